#pragma once

#include <QDBusMessage>
#include <QString>

namespace platform::logind {

// The login manager's bus names.
inline const QString service = QStringLiteral("org.freedesktop.login1");
inline const QString path = QStringLiteral("/org/freedesktop/login1");
inline const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
inline const QString session = QStringLiteral("org.freedesktop.login1.Session");

// The error a reply carries; empty for a reply that is no error.
inline QString replyError(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    if (reply.type() != QDBusMessage::ErrorMessage)
        return QStringLiteral("no reply");
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

} // namespace platform::logind
