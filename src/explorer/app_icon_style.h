#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The look of the explorer's own icon: the one it comes with, or a generated picture in one of
// three colour schemes.
class AppIconStyle final {
public:
    enum Value : std::uint8_t { tavelin, windows, custom, gradient };
    static constexpr std::array<Value, 4> all = {tavelin, windows, custom, gradient};

    AppIconStyle() = delete;

    // "tavelin", "windows", "custom", "gradient".
    static QString rawValue(Value style);
    // The case of a raw value, matched exactly; none for anything else.
    static std::optional<Value> fromRawValue(const QString& raw);
    // The label of the settings window's choice, in the user's language.
    static QString label(Value style);
};
