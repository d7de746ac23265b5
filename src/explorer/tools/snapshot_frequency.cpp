/*
 * Gives each snapshot frequency its stored name and its interval in seconds. fromRawValue() tries
 * the cases in `all` against rawValue(), so a new case needs an entry in both.
 */
#include "explorer/tools/snapshot_frequency.h"

QString SnapshotFrequency::rawValue(Value frequency)
{
    switch (frequency) {
    case manual:
        return QStringLiteral("manual");
    case hourly:
        return QStringLiteral("hourly");
    case daily:
        return QStringLiteral("daily");
    case weekly:
        return QStringLiteral("weekly");
    }
    return QString();
}

std::optional<SnapshotFrequency::Value> SnapshotFrequency::fromRawValue(const QString& raw)
{
    for (Value frequency : all) {
        if (rawValue(frequency) == raw)
            return frequency;
    }
    return std::nullopt;
}

std::optional<qint64> SnapshotFrequency::interval(Value frequency)
{
    switch (frequency) {
    // No interval is what makes SnapshotConfig::isDue() answer false for manual rules, even for
    // one that never ran.
    case manual:
        return std::nullopt;
    case hourly:
        return 3600;
    case daily:
        return 86400;
    case weekly:
        return 604800;
    }
    return std::nullopt;
}
