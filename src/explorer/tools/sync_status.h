#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The verdict of a folder comparison for one relative path. The raw value is the case's name.
class SyncStatus final {
public:
    enum Value : std::uint8_t { identical, onlyLeft, onlyRight, newerLeft, newerRight, conflict };
    static constexpr std::array<Value, 6> all = {identical, onlyLeft,   onlyRight,
                                                 newerLeft, newerRight, conflict};

    SyncStatus() = delete;

    static QString rawValue(Value status);
    static std::optional<Value> fromRawValue(const QString& raw);
};
