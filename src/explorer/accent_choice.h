#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The accent colour of the explorer's windows: the system's own, or one of the standard
// colours.
class AccentChoice final {
public:
    enum Value : std::uint8_t { system, blue, purple, pink, orange, green, graphite };
    static constexpr std::array<Value, 7> all = {system, blue,  purple,  pink,
                                                 orange, green, graphite};

    AccentChoice() = delete;

    // The case's name: "system", "blue"...
    static QString rawValue(Value choice);
    // The case of a raw value, matched exactly; none for anything else.
    static std::optional<Value> fromRawValue(const QString& raw);
    // The label of the settings window's choice, the same in every language.
    static QString label(Value choice);
    // The colour; none for the system's accent, which the window leaves as it is.
    static std::optional<QColor> color(Value choice);
};
