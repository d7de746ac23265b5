#include "platform/linux/logind_power_actions.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <unistd.h>

namespace platform {

namespace {

const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString loginPath = QStringLiteral("/org/freedesktop/login1");
const QString loginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString loginSession = QStringLiteral("org.freedesktop.login1.Session");

// The error a reply carries; empty for a reply that is no error.
QString replyError(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {};
    if (reply.type() != QDBusMessage::ErrorMessage)
        return QStringLiteral("no reply");
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

} // namespace

LogindPowerActions::Session LogindPowerActions::Session::current()
{
    return {qEnvironmentVariable("XDG_SESSION_ID"), qint64(::getpid())};
}

LogindPowerActions::LogindPowerActions(QDBusConnection systemBus, Session session,
                                       int callTimeout)
    : bus_(std::move(systemBus)), session_(std::move(session)), callTimeout_(callTimeout)
{}

bool LogindPowerActions::perform(PowerAction action, QString* reason)
{
    QString error;
    if (!bus_.isConnected()) {
        error = QStringLiteral("no system bus");
    } else if (QDBusConnectionInterface* names = bus_.interface();
               !names || !names->isServiceRegistered(loginService).value()) {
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
    if (reason) {
        *reason = QCoreApplication::translate("PowerActions",
                                              "The login manager refused the request (%1).")
                      .arg(error);
    }
    return false;
}

QString LogindPowerActions::callManager(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(loginService, loginPath, loginManager, method);
    call << true; // interactive: polkit may ask the user
    return replyError(bus_.call(call, QDBus::Block, callTimeout_));
}

QString LogindPowerActions::callSession(const QString& method)
{
    QDBusMessage find;
    if (!session_.id.isEmpty()) {
        find = QDBusMessage::createMethodCall(loginService, loginPath, loginManager,
                                              QStringLiteral("GetSession"));
        find << session_.id;
    } else {
        find = QDBusMessage::createMethodCall(loginService, loginPath, loginManager,
                                              QStringLiteral("GetSessionByPID"));
        find << quint32(session_.processId);
    }
    const QDBusMessage found = bus_.call(find, QDBus::Block, callTimeout_);
    if (const QString error = replyError(found); !error.isEmpty())
        return error;
    const QString path = found.arguments().value(0).value<QDBusObjectPath>().path();
    if (path.isEmpty())
        return QStringLiteral("logind named no session for this program");
    const QDBusMessage call = QDBusMessage::createMethodCall(loginService, path, loginSession, method);
    return replyError(bus_.call(call, QDBus::Block, callTimeout_));
}

} // namespace platform
