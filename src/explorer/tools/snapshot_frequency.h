#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// How often the scheduler runs a snapshot rule. A case's raw value is its stored name; the
// sheet that lists the cases gives them their labels.
class SnapshotFrequency final {
public:
    enum Value : std::uint8_t { manual, hourly, daily, weekly };
    static constexpr std::array<Value, 4> all = {manual, hourly, daily, weekly};

    SnapshotFrequency() = delete;

    // "manual", "hourly", "daily", "weekly".
    static QString rawValue(Value frequency);
    // The case of a raw value, matched exactly.
    static std::optional<Value> fromRawValue(const QString& raw);
    // Seconds between two scheduled runs: 3,600, 86,400, 604,800; none for manual rules,
    // which run only when started by hand.
    static std::optional<qint64> interval(Value frequency);
};
