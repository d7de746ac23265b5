/*
 * Turns two logind signals on the system bus into the events of PowerEvents. The constructor makes
 * the subscriptions, and from then on QtDBus calls the two private slots, which keep no state and
 * emit at once. The sleep subscription and the session subscription are independent, so one can
 * work without the other.
 */
#include "platform/linux/logind_power_events.h"

#include <QDBusConnection>
#include <QDebug>

namespace platform {

namespace {
const QString logind = QStringLiteral("org.freedesktop.login1");
} // namespace

LogindPowerEvents::LogindPowerEvents(const QDBusConnection& systemBus, QObject* parent)
    : PowerEvents(parent)
{
    // Subscribing is a non-const operation, hence the copy, which refers to the same underlying
    // connection.
    QDBusConnection bus = systemBus;
    if (!bus.isConnected()) {
        qInfo("PowerEvents: no system bus, sleep and wake will not be noticed");
        return;
    }
    const bool connected =
        bus.connect(logind, QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"),
                    QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    if (!connected)
        qInfo("PowerEvents: cannot follow logind, sleep and wake will not be noticed");

    const QString session = qEnvironmentVariable("XDG_SESSION_ID");
    // Without a session identifier there is no object to follow; sleep and wake still arrive.
    if (!session.isEmpty()) {
        bus.connect(logind, sessionPath(session), QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), this,
                    SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    }
}

QString LogindPowerEvents::sessionPath(const QString& sessionId)
{
    QString path = QStringLiteral("/org/freedesktop/login1/session/");
    if (sessionId.isEmpty())
        return path + QLatin1Char('_');
    const QByteArray bytes = sessionId.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        const bool digit = byte >= '0' && byte <= '9';
        // The digit rule looks at the position: "c2" stays "c2", while "12" becomes "_312", since
        // '1' is 0x31 and leads. The cast keeps bytes above 0x7f from being formatted as negative
        // numbers.
        if (letter || (digit && i > 0))
            path += QLatin1Char(byte);
        else
            path += QStringLiteral("_%1").arg(static_cast<uchar>(byte), 2, 16, QLatin1Char('0'));
    }
    return path;
}

void LogindPowerEvents::prepareForSleep(bool starting)
{
    if (starting)
        emit willSleep();
    else
        emit didWake();
}

void LogindPowerEvents::sessionPropertiesChanged(const QString& interface,
                                                 const QVariantMap& changed, const QStringList&)
{
    if (interface != QLatin1String("org.freedesktop.login1.Session"))
        return;
    const auto active = changed.constFind(QStringLiteral("Active"));
    // Becoming inactive, or a change of other properties, emits nothing.
    if (active != changed.constEnd() && active->toBool())
        emit sessionDidBecomeActive();
}

} // namespace platform
