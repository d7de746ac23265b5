#include "explorer/delete_key_action.h"

#include <QCoreApplication>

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
    return action == trash
               ? QCoreApplication::translate("DeleteKeyAction", "Move to Trash")
               : QCoreApplication::translate("DeleteKeyAction",
                                             "Go back to the previous folder (like on a PC)");
}
