/*
 * Locks the user's session by trying two services in turn. lock() first asks the screen saver on
 * the session bus and turns to logind on the system bus only when that fails. Both helpers report
 * by text: an empty string is success, anything else is the cause of the failure. The calls block
 * the calling thread.
 */
#include "platform/linux/dbus_screen_lock.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <unistd.h>

namespace platform {

namespace {

const QString logind = QStringLiteral("org.freedesktop.login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

// The error a reply carries; empty for a reply that is no error.
QString errorOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return {};
    // An error without a message falls back to its name, since an empty text would be taken as
    // success.
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

} // namespace

DBusScreenLock::Session DBusScreenLock::Session::current()
{
    // An unset variable gives an empty identifier, and lockThroughLogind() then searches by
    // process id instead.
    return {qEnvironmentVariable("XDG_SESSION_ID"), qint64(::getpid())};
}

DBusScreenLock::DBusScreenLock(QDBusConnection systemBus, QDBusConnection sessionBus,
                               Session session, int callTimeout)
    : systemBus_(std::move(systemBus)), sessionBus_(std::move(sessionBus)),
      session_(std::move(session)), callTimeout_(callTimeout)
{}

bool DBusScreenLock::lock(QString* reason)
{
    const QString saver = lockThroughScreenSaver();
    if (saver.isEmpty())
        return true;
    const QString login = lockThroughLogind();
    if (login.isEmpty())
        return true;
    // `reason` may be null, and it is left untouched when the session was locked.
    if (reason) {
        *reason = QCoreApplication::translate(
                      "ScreenLock", "Neither the desktop's screen saver nor the login manager "
                                    "could lock the session (%1; %2).")
                      .arg(saver, login);
    }
    return false;
}

QString DBusScreenLock::lockThroughScreenSaver()
{
    if (!sessionBus_.isConnected())
        return QStringLiteral("no session bus");
    QDBusConnectionInterface* names = sessionBus_.interface();
    // Asking first keeps the call from making the bus start a screen saver that is not running.
    if (!names || !names->isServiceRegistered(screenSaver).value())
        return QStringLiteral("no screen saver on the session bus");
    const QDBusMessage call = QDBusMessage::createMethodCall(
        screenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"), screenSaver,
        QStringLiteral("Lock"));
    // Waits up to callTimeout_. Without a session identifier, lock() can make three such calls in
    // a row: at 5000 ms each, 15 seconds.
    return errorOf(sessionBus_.call(call, QDBus::Block, callTimeout_));
}

QString DBusScreenLock::lockThroughLogind()
{
    if (!systemBus_.isConnected())
        return QStringLiteral("no system bus");
    const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    // A known identifier needs one call; otherwise logind is asked for the session's object first
    // and that object is then told to lock.
    if (!session_.id.isEmpty()) {
        QDBusMessage call = QDBusMessage::createMethodCall(logind, managerPath, logindManager,
                                                           QStringLiteral("LockSession"));
        call << session_.id;
        return errorOf(systemBus_.call(call, QDBus::Block, callTimeout_));
    }
    QDBusMessage find = QDBusMessage::createMethodCall(logind, managerPath, logindManager,
                                                       QStringLiteral("GetSessionByPID"));
    // GetSessionByPID takes an unsigned 32-bit number, so the 64-bit id is narrowed to match the
    // method's signature.
    find << quint32(session_.processId);
    const QDBusMessage found = systemBus_.call(find, QDBus::Block, callTimeout_);
    if (const QString error = errorOf(found); !error.isEmpty())
        return error;
    // value(0) of an empty argument list is an invalid variant, which ends up as an empty path and
    // is reported below.
    const QDBusObjectPath path = found.arguments().value(0).value<QDBusObjectPath>();
    if (path.path().isEmpty())
        return QStringLiteral("logind named no session for this program");
    const QDBusMessage call =
        QDBusMessage::createMethodCall(logind, path.path(), QStringLiteral("org.freedesktop.login1.Session"),
                                       QStringLiteral("Lock"));
    return errorOf(systemBus_.call(call, QDBus::Block, callTimeout_));
}

} // namespace platform
