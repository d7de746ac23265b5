/*
 * Carries out power and session requests through blocking logind calls on the system bus. Sleep,
 * restart and shutdown take one call to the manager, while lock and log out first look up the
 * session's object path and then call that object. The helpers return an error text, empty for
 * success, which the entry point turns into its result and a translated message.
 */
#include "platform/linux/logind_power_actions.h"

#include "platform/linux/logind_names.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <unistd.h>

namespace platform {

LogindPowerActions::Session LogindPowerActions::Session::current()
{
    // An unset variable gives an empty id, which makes the session lookup fall back on the process
    // id.
    return {qEnvironmentVariable("XDG_SESSION_ID"), qint64(::getpid())};
}

LogindPowerActions::LogindPowerActions(QDBusConnection systemBus, Session session, int callTimeout)
    : bus_(std::move(systemBus)), session_(std::move(session)), callTimeout_(callTimeout)
{}

bool LogindPowerActions::perform(PowerAction action, QString* reason)
{
    QString error;
    if (!bus_.isConnected()) {
        error = QStringLiteral("no system bus");
    } else if (QDBusConnectionInterface* names = bus_.interface();
               !names || !names->isServiceRegistered(logind::service).value()) {
        // A failed query ends here too, since an invalid reply reads as false.
        error = QStringLiteral("the login manager does not run");
    } else {
        switch (action) {
        case PowerAction::sleep:
            error = callManager(QStringLiteral("Suspend"));
            break;
        case PowerAction::restart:
            error = callManager(QStringLiteral("Reboot"));
            break;
        case PowerAction::shutDown:
            error = callManager(QStringLiteral("PowerOff"));
            break;
        case PowerAction::lock:
            error = callSession(QStringLiteral("Lock"));
            break;
        case PowerAction::logOut:
            error = callSession(QStringLiteral("Terminate"));
            break;
        }
    }
    if (error.isEmpty())
        return true;
    // May be null; on success the caller's string is left unchanged.
    if (reason) {
        *reason = QCoreApplication::translate("PowerActions",
                                              "The login manager refused the request (%1).")
                      .arg(error);
    }
    return false;
}

QString LogindPowerActions::callManager(const QString& method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager, method);
    call << true; // interactive: polkit may ask the user
    return logind::replyError(bus_.call(call, QDBus::Block, callTimeout_));
}

// Makes two calls, each with the full timeout: at 5000 ms, up to 10000 ms can pass before it
// fails. A lookup error is returned as it is, and the method is then not sent.
QString LogindPowerActions::callSession(const QString& method)
{
    QDBusMessage find;
    if (!session_.id.isEmpty()) {
        find = QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager,
                                              QStringLiteral("GetSession"));
        find << session_.id;
    } else {
        find = QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager,
                                              QStringLiteral("GetSessionByPID"));
        find << quint32(session_.processId);
    }
    const QDBusMessage found = bus_.call(find, QDBus::Block, callTimeout_);
    if (const QString error = logind::replyError(found); !error.isEmpty())
        return error;
    // A reply without arguments, or with one of another type, gives an empty path, caught below.
    const QString path = found.arguments().value(0).value<QDBusObjectPath>().path();
    if (path.isEmpty())
        return QStringLiteral("logind named no session for this program");
    const QDBusMessage call =
        QDBusMessage::createMethodCall(logind::service, path, logind::session, method);
    return logind::replyError(bus_.call(call, QDBus::Block, callTimeout_));
}

} // namespace platform
