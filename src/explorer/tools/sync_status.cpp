/*
 * Maps each comparison verdict to its text and back; the switch holds the only table of names, and
 * the reverse lookup searches through it.
 */
#include "explorer/tools/sync_status.h"

QString SyncStatus::rawValue(Value status)
{
    switch (status) {
    case identical:
        return QStringLiteral("identical");
    case onlyLeft:
        return QStringLiteral("onlyLeft");
    case onlyRight:
        return QStringLiteral("onlyRight");
    case newerLeft:
        return QStringLiteral("newerLeft");
    case newerRight:
        return QStringLiteral("newerRight");
    case conflict:
        return QStringLiteral("conflict");
    }
    return QString();
}

std::optional<SyncStatus::Value> SyncStatus::fromRawValue(const QString& raw)
{
    // A verdict left out of `all` would never be found here.
    for (Value status : all) {
        if (rawValue(status) == raw)
            return status;
    }
    return std::nullopt;
}
