/*
 * Shows other programs' notifications as banners, either by being the session's notification
 * service or by listening to the program that is. `start` tries `serve` first and falls back to
 * `watch`, and `role_` then decides what `close` and `activate` do. While serving, bus calls enter
 * through `NotificationServerObject`, `notify` records each banner in `shown_` and `shownOrder_`,
 * and `closeShown` takes it out of both. While watching, the monitor's callbacks are queued to
 * this object's thread and dropped when `generation_` has moved on. `stop` undoes either role and
 * must run before a new start can take effect.
 */
#include "platform/linux/freedesktop_notifications.h"

#include "platform/linux/notification_monitor.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");

// The numbers are those the notification specification gives for the reason in
// `NotificationClosed`. The fixed `quint32` base matches the signal's "u" argument.
enum CloseReason : quint32 { closeExpired = 1, closeDismissed = 2, closeByCall = 3 };

// Must agree with the signatures `handleMessage` compares. The "in" types of `Notify` read in
// order, for example, give "susssasa{sv}i".
const char* const introspection = R"(<interface name="org.freedesktop.Notifications">
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="Notify">
    <arg name="app_name" type="s" direction="in"/>
    <arg name="replaces_id" type="u" direction="in"/>
    <arg name="app_icon" type="s" direction="in"/>
    <arg name="summary" type="s" direction="in"/>
    <arg name="body" type="s" direction="in"/>
    <arg name="actions" type="as" direction="in"/>
    <arg name="hints" type="a{sv}" direction="in"/>
    <arg name="expire_timeout" type="i" direction="in"/>
    <arg name="id" type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg name="id" type="u" direction="in"/></method>
  <method name="GetServerInformation">
    <arg name="name" type="s" direction="out"/>
    <arg name="vendor" type="s" direction="out"/>
    <arg name="version" type="s" direction="out"/>
    <arg name="spec_version" type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg name="id" type="u"/><arg name="reason" type="u"/></signal>
  <signal name="ActionInvoked"><arg name="id" type="u"/><arg name="action_key" type="s"/></signal>
</interface>
)";

// Reads a picture sent as raw pixels. A structure inside a variant arrives still packed as a
// `QDBusArgument`, and its signature is checked before reading because the fields are taken out
// strictly in order: three integers, a boolean, two integers and a byte array.
std::optional<NotifyCall::Pixels> pixelsOf(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(iiibiiay)"))
        return std::nullopt;
    NotifyCall::Pixels pixels;
    argument.beginStructure();
    argument >> pixels.width >> pixels.height >> pixels.rowstride >> pixels.hasAlpha >>
        pixels.bitsPerSample >> pixels.channels >> pixels.data;
    argument.endStructure();
    return pixels;
}

// Takes only a hint that was sent as a string. `toString` alone would also turn a number into
// text, so a hint of another type counts as absent, and a long one is cut to `length` characters.
QString stringHint(const QVariantMap& hints, const char* name, qsizetype length)
{
    const QVariant value = hints.value(QLatin1String(name));
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString().left(length)
                                                              : QString();
}

// The hints this program uses; nothing when they are not a{sv}.
bool readHints(const QVariant& value, NotifyCall& call)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return false;
    const QVariantMap hints = qdbus_cast<QVariantMap>(argument);
    call.desktopEntry = stringHint(hints, "desktop-entry", 512);
    call.imagePath = stringHint(hints, "image-path", 4096);
    // The spelling with the underscore is the older name of the same hint and is used only when
    // the current one gave nothing.
    if (call.imagePath.isEmpty())
        call.imagePath = stringHint(hints, "image_path", 4096);
    const QVariant urgency = hints.value(QStringLiteral("urgency"));
    // The urgency must come as a byte. With another type, or without the hint, `call.urgency`
    // keeps the value it started with.
    if (urgency.metaType() == QMetaType::fromType<uchar>())
        call.urgency = urgency.value<uchar>();
    // Tried in order of preference, and the first one that can be read wins. A malformed
    // "image-data" therefore still lets "image_data" or "icon_data" supply the picture.
    for (const char* name : {"image-data", "image_data", "icon_data"})
        if (!call.pixels)
            call.pixels = pixelsOf(hints.value(QLatin1String(name)));
    return true;
}

} // namespace

// The service's object on the bus: checks each call's arguments and hands it to the source.
class NotificationServerObject final : public QDBusVirtualObject {
public:
    explicit NotificationServerObject(FreedesktopNotifications& owner) : owner_(owner) {}

    QString introspect(const QString&) const override { return QString::fromLatin1(introspection); }

    // Returning false leaves the message to QtDBus as not handled here, while true means that a
    // reply was sent. Each method is matched by name and by exact signature, and this is what
    // makes the fixed indexes into `arguments` below valid.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        // D-Bus lets a caller leave the interface out of a method call, so an empty one is
        // accepted.
        if (!message.interface().isEmpty() && message.interface() != notificationsInterface)
            return false;
        const QString member = message.member();
        const QString signature = message.signature();
        const QList<QVariant> arguments = message.arguments();
        if (member == QLatin1String("GetCapabilities") && signature.isEmpty()) {
            const QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup"),
                                           QStringLiteral("icon-static")};
            return connection.send(message.createReply(QVariant(capabilities)));
        }
        if (member == QLatin1String("GetServerInformation") && signature.isEmpty())
            return connection.send(message.createReply(
                QList<QVariant>{QStringLiteral("Tavelin"), QStringLiteral("Tavelin"),
                                QStringLiteral("1.0"), QStringLiteral("1.2")}));
        if (member == QLatin1String("CloseNotification") && signature == QLatin1String("u")) {
            // A number that is not shown is ignored by `closeShown`, and the caller gets the same
            // empty reply.
            owner_.closeShown(arguments.at(0).toUInt(), closeByCall);
            return connection.send(message.createReply());
        }
        if (member == QLatin1String("Notify") && signature == QLatin1String("susssasa{sv}i")) {
            NotifyCall call;
            // Texts are cut on arrival, so a sender cannot make this program keep strings of
            // unlimited length.
            call.appName = arguments.at(0).toString().left(NotifyCall::maxTextLength);
            call.replacesId = arguments.at(1).toUInt();
            call.appIcon = arguments.at(2).toString().left(4096);
            call.summary = arguments.at(3).toString().left(NotifyCall::maxTextLength);
            call.body = arguments.at(4).toString().left(NotifyCall::maxTextLength);
            const QStringList actions = arguments.at(5).toStringList();
            readHints(arguments.at(6), call);
            call.expireTimeout = arguments.at(7).toInt();
            // The number returned is the one the sender later uses to replace or close the
            // notification, and the one that `NotificationClosed` and `ActionInvoked` carry.
            const quint32 id = owner_.notify(call, actions);
            return connection.send(message.createReply(QVariant(id)));
        }
        // Reached by a known method with the wrong signature as well as by an unknown name, so the
        // two get different errors.
        const bool known = QStringList{QStringLiteral("GetCapabilities"),
                                       QStringLiteral("GetServerInformation"),
                                       QStringLiteral("CloseNotification"),
                                       QStringLiteral("Notify")}
                               .contains(member);
        return connection.send(message.createErrorReply(
            known ? QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")
                  : QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
            known ? QStringLiteral("Wrong arguments for %1").arg(member.left(64))
                  : QStringLiteral("No method %1").arg(member.left(64))));
    }

private:
    FreedesktopNotifications& owner_;
};

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QByteArray busAddress,
                                                   QObject* parent)
    : NotificationSource(parent), bus_(std::move(bus)), busAddress_(std::move(busAddress))
{}

FreedesktopNotifications::~FreedesktopNotifications()
{
    // Gives back the service name and ends the monitor while the members they use still exist.
    stop();
}

QByteArray FreedesktopNotifications::sessionBusAddress()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (runtime.isEmpty())
        return {};
    // With a runtime folder of /run/user/1000 this gives "unix:path=/run/user/1000/bus", provided
    // that the socket exists.
    const QString socket = QDir(runtime).filePath(QStringLiteral("bus"));
    return QFileInfo::exists(socket) ? "unix:path=" + QFile::encodeName(socket) : QByteArray();
}

void FreedesktopNotifications::start()
{
    // A second call while serving or watching changes nothing, so a restart needs `stop` first.
    if (role_ != Role::off)
        return;
    token_ = QString::number(QRandomGenerator::global()->generate(), 16);
    ++generation_;
    if (serve())
        return;
    watch();
}

// Tries to become the notification service. On failure it takes back whatever it registered and
// leaves `role_` alone, so the caller decides what follows.
bool FreedesktopNotifications::serve()
{
    if (!bus_.isConnected() || !bus_.interface())
        return false;
    server_ = std::make_unique<NotificationServerObject>(*this);
    // The object is registered before the name is requested, so a program that calls as soon as
    // the name appears finds something to answer it.
    if (!bus_.registerVirtualObject(QString::fromLatin1(objectPath), server_.get())) {
        server_.reset();
        return false;
    }
    // Without queueing, the request fails at once when another program holds the name, and `watch`
    // can take over. Without replacement, no other program can take the name from this one while
    // it serves.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus_.interface()->registerService(QString::fromLatin1(serviceName),
                                          QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        role_ = Role::serving;
        return true;
    }
    bus_.unregisterObject(QString::fromLatin1(objectPath));
    server_.reset();
    return false;
}

void FreedesktopNotifications::watch()
{
    // Set before the monitor starts, because the callbacks do their work only while the role is
    // watching.
    role_ = Role::watching;
    // Work is tied to the start that queued it. If this is generation 3, `stop` makes it 4 and the
    // next `start` 5, so work still queued from 3 is dropped even though the source is watching
    // again.
    const quint64 generation = generation_;
    QPointer<FreedesktopNotifications> self(this);
    // Each callback comes on the monitor's thread and runs here on the main thread, unless the
    // source stopped or started over since.
    const auto onMain = [self, generation](auto work) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, work = std::move(work)] {
                if (self && self->generation_ == generation && self->role_ == Role::watching)
                    work(*self);
            },
            Qt::QueuedConnection);
    };
    NotificationMonitor::Callbacks callbacks;
    // The number and the call are copied into the queued work, since it runs after the monitor's
    // callback has returned.
    callbacks.posted = [onMain](quint32 id, const NotifyCall& call) {
        onMain([id, call](FreedesktopNotifications& source) {
            emit source.posted(call.posted(source.bannerIdFor(id)));
        });
    };
    callbacks.closed = [onMain](quint32 id) {
        onMain([id](FreedesktopNotifications& source) { emit source.closed(source.bannerIdFor(id)); });
    };
    // When the retry succeeds, `role_` becomes serving, and the check in `onMain` then drops
    // whatever the monitor still reports. The role is settled before the signal, so a slot that
    // reads `role()` sees the outcome.
    callbacks.started = [onMain](bool watching) {
        onMain([watching](FreedesktopNotifications& source) {
            // The server may have gone between the two tries: the name is tried once more.
            if (!watching && !source.serve())
                source.role_ = Role::off;
            emit source.watchingChanged(watching);
        });
    };
    // The restart draws a new token, so banner ids from the previous owner of the name no longer
    // match in `numberOf`.
    callbacks.ownerChanged = [onMain] {
        onMain([](FreedesktopNotifications& source) {
            source.stop();
            source.start();
        });
    };
    callbacks.lost = [onMain] {
        onMain([](FreedesktopNotifications& source) {
            qWarning("Notifications: the connection watching the notification service dropped "
                     "(the session bus went away); other programs' notifications are no longer "
                     "seen");
            // Stopping first means that the role is already off when the signal goes out. Nothing
            // here tries again, so watching resumes only with another `start`.
            source.stop();
            emit source.watchingChanged(false);
        });
    };
    monitor_ = std::make_unique<NotificationMonitor>(busAddress_, std::move(callbacks));
    monitor_->start();
}

// Can be called in any role, also when already off. The generation moves on first, so callbacks
// already queued do nothing when they run. `lastId_` is kept, so numbering continues after a
// restart.
void FreedesktopNotifications::stop()
{
    ++generation_;
    if (monitor_) {
        monitor_->stop();
        monitor_.reset();
    }
    if (role_ == Role::serving) {
        if (bus_.isConnected() && bus_.interface())
            bus_.interface()->unregisterService(QString::fromLatin1(serviceName));
        // The bus holds a plain pointer to the server object, so the object is unregistered before
        // `server_` is reset.
        bus_.unregisterObject(QString::fromLatin1(objectPath));
    }
    server_.reset();
    for (const Shown& shown : std::as_const(shown_))
        delete shown.timer;
    shown_.clear();
    shownOrder_.clear();
    role_ = Role::off;
}

// With the token "9f3a", number 12 becomes "9f3a-12", and `numberOf` turns it back into 12.
QString FreedesktopNotifications::bannerIdFor(quint32 id) const
{
    return token_ + QLatin1Char('-') + QString::number(id);
}

// Gives nothing for an id from an earlier start or another source, for text after the dash that is
// not a number, and for 0, which the service never uses as a number.
std::optional<quint32> FreedesktopNotifications::numberOf(const QString& bannerId) const
{
    const QString prefix = token_ + QLatin1Char('-');
    if (token_.isEmpty() || !bannerId.startsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const quint32 id = bannerId.mid(prefix.size()).toUInt(&ok);
    return ok && id != 0 ? std::optional(id) : std::nullopt;
}

// Records a new notification or replaces one still on show, restarts its time and announces it. It
// returns the number for the reply to the sender.
quint32 FreedesktopNotifications::notify(const NotifyCall& call, const QStringList& actions)
{
    quint32 id = call.replacesId;
    // A replacement keeps its number only while that banner is open. If 7 is asked for but already
    // closed, the notification gets a fresh number instead.
    if (id == 0 || !shown_.contains(id)) {
        // The counter wraps to 0 after the largest 32-bit value. The loop skips 0, which means
        // "replaces nothing" in a call, and numbers still on show.
        do
            id = ++lastId_;
        while (id == 0 || shown_.contains(id));
    }
    Shown& shown = shown_[id];
    // A replaced notification moves to the end and counts as the newest when the limit below
    // closes the oldest.
    shownOrder_.removeOne(id);
    shownOrder_.append(id);
    // Actions come in pairs of key and label; "default" is a click on the banner.
    shown.hasDefaultAction = false;
    // An odd last key without a label is ignored: {"default", "Open", "x"} is read as one pair.
    for (qsizetype i = 0; i + 1 < actions.size(); i += 2)
        shown.hasDefaultAction = shown.hasDefaultAction || actions.at(i) == QLatin1String("default");
    // The earlier timer must go, or a replaced banner would still close at its old time.
    delete shown.timer;
    shown.timer = nullptr;
    // Zero means no timer, so the banner stays until something closes it: critical ones always,
    // others when the sender asks for 0. A timeout of -1 becomes 5000 ms, and 7200000 ms is held
    // to 3600000.
    const int timeout = call.urgency >= NotifyCall::critical ? 0
                        : call.expireTimeout < 0         ? defaultTimeoutMs
                                                         : std::min(call.expireTimeout, maxTimeoutMs);
    if (timeout > 0) {
        shown.timer = new QTimer(this);
        shown.timer->setSingleShot(true);
        connect(shown.timer, &QTimer::timeout, this, [this, id] { closeShown(id, closeExpired); });
        shown.timer->start(timeout);
    }
    // The new number is last in the order, so the 101st banner closes the first one and not
    // itself.
    while (shownOrder_.size() > maxShown)
        closeShown(shownOrder_.first(), closeExpired);
    emit posted(call.posted(bannerIdFor(id)));
    return id;
}

// Does nothing for a number that is not shown, so closing twice sends the signals once. `id` must
// stay a value: callers pass an element of `shownOrder_` or the capture of a timer's lambda, and
// both can go away during this call.
void FreedesktopNotifications::closeShown(quint32 id, quint32 reason)
{
    const auto found = shown_.find(id);
    if (found == shown_.end())
        return;
    // This may be running inside that timer's own timeout signal, where deleting it directly would
    // destroy the sender, so its deletion waits for the event loop.
    if (found->timer)
        found->timer->deleteLater();
    // Removed before the signals, so a slot that closes the same banner again finds nothing.
    shown_.erase(found);
    shownOrder_.removeOne(id);
    bus_.send(QDBusMessage::createSignal(QString::fromLatin1(objectPath), notificationsInterface,
                                         QStringLiteral("NotificationClosed"))
              << id << reason);
    emit closed(bannerIdFor(id));
}

// Ids that `numberOf` does not recognise are ignored, as are all ids while the source is off.
void FreedesktopNotifications::close(const QString& bannerId)
{
    const std::optional<quint32> id = numberOf(bannerId);
    if (!id)
        return;
    if (role_ == Role::serving) {
        closeShown(*id, closeDismissed);
    } else if (role_ == Role::watching) {
        // Not waited for: the server's NotificationClosed tells when it is gone.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(serviceName), QString::fromLatin1(objectPath),
            notificationsInterface, QStringLiteral("CloseNotification"));
        call << *id;
        bus_.send(call);
    }
}

// Works only while serving, since the server itself has to send `ActionInvoked`. It returns false
// when the banner is gone or offered no "default" action.
bool FreedesktopNotifications::activate(const QString& bannerId)
{
    const std::optional<quint32> id = numberOf(bannerId);
    if (role_ != Role::serving || !id || !shown_.contains(*id) || !shown_[*id].hasDefaultAction)
        return false;
    // Sent before the close, so the sender hears of the click while the notification's number is
    // still valid.
    bus_.send(QDBusMessage::createSignal(QString::fromLatin1(objectPath), notificationsInterface,
                                         QStringLiteral("ActionInvoked"))
              << *id << QStringLiteral("default"));
    closeShown(*id, closeDismissed);
    return true;
}

} // namespace platform
