/*
 * Asks logind about sessions and the lid, and holds or requests sleep, through blocking calls on
 * the system bus. The one thing kept between calls is the inhibitor's descriptor in lock_: hold
 * fills it, release empties it, and its validity is what isHeld reports. The other answers are
 * read afresh each time. Failures come back as false, as no value, or as a text for the caller.
 */
#include "platform/linux/logind_sleep_prevention.h"

#include "platform/linux/logind_names.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace platform {

namespace {

const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// A variant of a reply, unwrapped from the D-Bus variant it may come in.
QVariant unwrapped(const QVariant& value)
{
    if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

LogindSleepPrevention::LogindSleepPrevention(QDBusConnection systemBus, uid_t user, int callTimeout)
    : bus_(std::move(systemBus)), user_(user), callTimeout_(callTimeout)
{}

// Blocks the caller: one call lists the sessions, then one follows for each candidate until an
// active one is found. With the default 5000 ms and two sessions on a seat, that is up to 1 + 2
// calls, or 15 seconds. A failed call counts as not in front.
bool LogindSleepPrevention::userInFront()
{
    if (!bus_.isConnected())
        return false;
    const QDBusMessage reply =
        bus_.call(QDBusMessage::createMethodCall(logind::service, logind::path, logind::manager,
                                                 QStringLiteral("ListSessions")),
                  QDBus::Block, callTimeout_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        !reply.arguments().first().canConvert<QDBusArgument>()) {
        return false;
    }
    // a(susso): id, user, user name, seat, object path.
    QList<QDBusObjectPath> ours;
    // The const matters: it selects the reading overloads of beginArray and beginStructure instead
    // of the writing ones.
    const QDBusArgument sessions = reply.arguments().first().value<QDBusArgument>();
    // The extraction below reads fixed types in a fixed order, so another layout has to be turned
    // away first.
    if (sessions.currentSignature() != QLatin1String("a(susso)"))
        return false;
    sessions.beginArray();
    while (!sessions.atEnd()) {
        QString id, name, seat;
        uint user = 0;
        QDBusObjectPath path;
        sessions.beginStructure();
        // The argument is a stream, so the fields of other users' sessions must be read too, to
        // reach the next structure.
        sessions >> id >> user >> name >> seat >> path;
        sessions.endStructure();
        // A session without a seat (a remote login) is never the one in front.
        if (user == user_ && !seat.isEmpty())
            ours.append(path);
    }
    sessions.endArray();

    for (const QDBusObjectPath& path : ours) {
        QDBusMessage get = QDBusMessage::createMethodCall(logind::service, path.path(), properties,
                                                          QStringLiteral("Get"));
        get << logind::session << QStringLiteral("Active");
        const QDBusMessage active = bus_.call(get, QDBus::Block, callTimeout_);
        if (active.type() == QDBusMessage::ReplyMessage && active.arguments().size() == 1) {
            const QVariant value = unwrapped(active.arguments().first());
            // The type is compared as well, because toBool would also accept numbers and most
            // non-empty strings.
            if (value.metaType() == QMetaType::fromType<bool>() && value.toBool())
                return true;
        }
    }
    return false;
}

bool LogindSleepPrevention::hold(const QString& reason, QString* error)
{
    // An existing lock is kept as it is; the new reason is not sent to logind.
    if (lock_.isValid())
        return true;
    QString failure;
    if (!bus_.isConnected()) {
        failure = QStringLiteral("no system bus");
    } else {
        QDBusMessage call = QDBusMessage::createMethodCall(
            logind::service, logind::path, logind::manager, QStringLiteral("Inhibit"));
        call << QStringLiteral("sleep:idle:handle-lid-switch") << QStringLiteral("Tavelin")
             << reason << QStringLiteral("block");
        const QDBusMessage reply = bus_.call(call, QDBus::Block, callTimeout_);
        failure = logind::replyError(reply);
        if (failure.isEmpty()) {
            const QVariant lock =
                reply.arguments().isEmpty() ? QVariant() : reply.arguments().first();
            // The copy in lock_ shares the descriptor with the reply, which keeps it open once the
            // reply is gone.
            if (lock.metaType() == QMetaType::fromType<QDBusUnixFileDescriptor>())
                lock_ = lock.value<QDBusUnixFileDescriptor>();
            if (!lock_.isValid())
                failure = QStringLiteral("the login manager handed out no lock");
        }
    }
    if (failure.isEmpty())
        return true;
    if (error)
        *error = failure;
    return false;
}

void LogindSleepPrevention::release()
{
    // Dropping the last reference closes the descriptor, and that is how logind learns that the
    // lock has ended. With nothing held this changes nothing.
    lock_ = QDBusUnixFileDescriptor();
}

std::optional<SleepPrevention::Lid> LogindSleepPrevention::lid()
{
    if (!bus_.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(logind::service, logind::path, properties,
                                                       QStringLiteral("GetAll"));
    call << logind::manager;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, callTimeout_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    QVariantMap values;
    const QVariant all = reply.arguments().first();
    // The map may arrive still marshalled or already converted, so both forms are handled.
    if (all.canConvert<QDBusArgument>())
        all.value<QDBusArgument>() >> values;
    else
        values = all.toMap();
    const QVariant closed = unwrapped(values.value(QStringLiteral("LidClosed")));
    // LidClosed decides whether there is an answer at all. The other three may be missing and then
    // read as false or an empty string.
    if (closed.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    Lid lid;
    lid.closed = closed.toBool();
    lid.docked = unwrapped(values.value(QStringLiteral("Docked"))).toBool();
    lid.action = unwrapped(values.value(QStringLiteral("HandleLidSwitch"))).toString();
    lid.actionOnExternalPower =
        unwrapped(values.value(QStringLiteral("HandleLidSwitchExternalPower"))).toString();
    return lid;
}

bool LogindSleepPrevention::sleepNow(QString* error)
{
    // Stands as the reason when the call below is skipped; otherwise the reply replaces it, with
    // an empty text on success.
    QString failure = QStringLiteral("no system bus");
    if (bus_.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            logind::service, logind::path, logind::manager, QStringLiteral("Suspend"));
        // Not interactive: polkit is not to ask the user for a password.
        call << false;
        failure = logind::replyError(bus_.call(call, QDBus::Block, callTimeout_));
    }
    if (failure.isEmpty())
        return true;
    if (error)
        *error = failure;
    return false;
}

} // namespace platform
