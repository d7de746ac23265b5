#include "explorer/delete_key_action.h"

QString DeleteKeyAction::rawValue(Value action)
{
    return action == trash ? QStringLiteral("trash") : QStringLiteral("navigateBack");
}

DeleteKeyAction::Value DeleteKeyAction::fromRawValue(const QString& raw)
{
    return raw == QLatin1String("trash") ? trash : navigateBack;
}

QString DeleteKeyAction::label(Value action)
{
    // Shown as it stands, in every language, like the other pickers' choices.
    return action == trash ? QStringLiteral("Move to Trash")
                           : QStringLiteral("Go back to the previous folder (like on a PC)");
}
