/*
 * Keeps a local picture of NetworkManager's Wi-Fi state and carries out scans and joins, all
 * through asynchronous D-Bus calls. Readings run from the manager to its first Wi-Fi device, then
 * to that device's access points, with the saved profiles read alongside; later signals update the
 * same fields through the same functions. Replies that fill this picture are checked against
 * generation_, which forget raises, so that an answer meant for an earlier run of the service is
 * dropped. Scans and joins wait in scanWaiters_ and activations_ until a signal, a reply, a timer
 * or forget ends them. The changed signal tells listeners to read the getters again.
 */
#include "platform/linux/network_manager_wifi.h"

#include "platform/linux/dbus_async.h"

#include <QDBusServiceWatcher>
#include <QTimer>
#include <QTimerEvent>

namespace platform {

namespace {

const QString nmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString nmInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString nmWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString nmAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString nmSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString nmSettings = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString nmConnection = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString nmActive = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString nmProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString nmWirelessSetting = QStringLiteral("802-11-wireless");

// NetworkManager's numbers that matter here.
constexpr uint nmDeviceTypeWifi = 2;
constexpr uint nmApFlagPrivacy = 0x1;
constexpr uint nmKeyMgmtPsk = 0x100;
constexpr uint nmKeyMgmtSae = 0x400;
constexpr uint nmMeteredYes = 1;
constexpr uint nmMeteredGuessYes = 3;
constexpr uint nmActiveActivated = 2;
constexpr uint nmActiveDeactivated = 4;

bool nmIsError(const QDBusMessage& reply)
{
    return reply.type() != QDBusMessage::ReplyMessage;
}

// Empty on an error reply or when the argument is missing, so callers need to test just the path.
QString nmFirstPath(const QDBusMessage& reply, int index = 0)
{
    if (nmIsError(reply) || reply.arguments().size() <= index)
        return {};
    return dbus_async::value<QDBusObjectPath>(reply.arguments().at(index)).path();
}

// Does not look at the reply's type; callers rule out errors first. A missing argument gives an
// empty map, which the functions that apply properties take as nothing changed.
QVariantMap nmMap(const QDBusMessage& reply, int index)
{
    if (reply.arguments().size() <= index)
        return {};
    return dbus_async::value<QVariantMap>(reply.arguments().at(index));
}

QList<QDBusObjectPath> nmPaths(const QVariant& variant)
{
    return dbus_async::value<QList<QDBusObjectPath>>(variant);
}

} // namespace

NetworkManagerWiFi::NetworkManagerWiFi(const QDBusConnection& systemBus, TimeOuts timeOuts,
                                       QObject* parent)
    : WiFi(parent), bus_(systemBus), timeOuts_(timeOuts)
{
    dbus_async::registerTypes();
    if (!bus_.isConnected())
        return;
    // The service restarting starts the readings afresh.
    watcher_ = dbus_async::followOwner(bus_, nmService, this, [this](bool owned) {
        // Comes before readAll because it raises generation_: replies still under way carry the
        // old number and are ignored, while the new readings carry the new one.
        forget();
        if (owned)
            readAll();
    });
    // The empty path matches every object of the service, since devices, access points and active
    // connections come and go. The slot sorts the signals by path and interface.
    bus_.connect(nmService, QString(), nmProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QDBusMessage)));
    bus_.connect(nmService, QString(), nmWireless, QStringLiteral("AccessPointAdded"), this,
                 SLOT(accessPointAdded(QDBusMessage)));
    bus_.connect(nmService, QString(), nmWireless, QStringLiteral("AccessPointRemoved"), this,
                 SLOT(accessPointRemoved(QDBusMessage)));
    bus_.connect(nmService, nmSettingsPath, nmSettings, QStringLiteral("NewConnection"), this,
                 SLOT(connectionsChanged(QDBusMessage)));
    bus_.connect(nmService, nmSettingsPath, nmSettings, QStringLiteral("ConnectionRemoved"), this,
                 SLOT(connectionsChanged(QDBusMessage)));
    // Reads after subscribing, so a change that happens between the two is still reported by a
    // signal.
    readAll();
}

NetworkManagerWiFi::~NetworkManagerWiFi() = default;

// No value while the radio is off, while the active access point has not been read yet, or when
// its name is empty, as with a hidden network.
std::optional<QByteArray> NetworkManagerWiFi::currentSsid() const
{
    if (!isPowered())
        return std::nullopt;
    const auto point = points_.constFind(activePoint_);
    if (point == points_.cend() || point->reading.ssid.isEmpty())
        return std::nullopt;
    return point->reading.ssid;
}

bool NetworkManagerWiFi::isMetered() const
{
    // Both a configured and a guessed "yes" count as metered, but not without a current network.
    return currentSsid() && (metered_ == nmMeteredYes || metered_ == nmMeteredGuessYes);
}

QList<WiFiAccessPoint> NetworkManagerWiFi::accessPoints() const
{
    QList<WiFiAccessPoint> list;
    if (!isPowered())
        return list;
    for (const Point& point : points_)
        list.append(point.reading);
    return list;
}

QList<QByteArray> NetworkManagerWiFi::knownSsids() const
{
    QList<QByteArray> list;
    // Several profiles may name the same network, for example one per password; it is listed once.
    for (const QByteArray& ssid : connections_)
        if (!list.contains(ssid))
            list.append(ssid);
    return list;
}

// Returns to the state before the first reading and ends whatever is waiting. The fields are
// emptied first, so the callbacks run from here already see the empty state.
void NetworkManagerWiFi::forget()
{
    ++generation_;
    enabled_ = false;
    device_.clear();
    metered_ = 0;
    activePoint_.clear();
    points_.clear();
    connections_.clear();
    finishScan();
    // The table is taken out before any callback runs: a callback that starts another join then
    // can't alter the table being walked.
    const QHash<QString, Activation> activations = std::exchange(activations_, {});
    for (const Activation& activation : activations) {
        killTimer(activation.timer);
        activation.done(false);
    }
    emit changed();
}

void NetworkManagerWiFi::readAll()
{
    // Captured by value and compared in the reply; a difference means that forget ran in between.
    const quint64 generation = generation_;
    dbus_async::call(bus_, dbus_async::getAll(nmService, nmPath, nmInterface), timeOuts_.callMs,
                     this, [this, generation](const QDBusMessage& reply) {
                         if (generation != generation_ || nmIsError(reply))
                             return;
                         readManager(nmMap(reply, 0));
                     });
    readConnections();
}

// Takes the full map of GetAll as well as the partial one of PropertiesChanged. A key that is
// absent means unchanged, not false or empty, hence the contains checks.
void NetworkManagerWiFi::readManager(const QVariantMap& properties)
{
    if (properties.contains(QStringLiteral("WirelessEnabled")))
        enabled_ = properties.value(QStringLiteral("WirelessEnabled")).toBool();
    if (properties.contains(QStringLiteral("Devices"))) {
        const QList<QDBusObjectPath> devices = nmPaths(properties.value(QStringLiteral("Devices")));
        // A device already in use is kept as long as it is listed, even if another Wi-Fi device
        // now stands before it.
        if (device_.isEmpty() || !devices.contains(QDBusObjectPath(device_))) {
            // The access points belong to the device, so they go with it before a new one is
            // looked for.
            device_.clear();
            points_.clear();
            activePoint_.clear();
            readDevices(devices);
        }
    }
    emit changed();
}

void NetworkManagerWiFi::readDevices(const QList<QDBusObjectPath>& devices)
{
    // Ends the search with device_ still empty; a later change of the manager's Devices starts it
    // again.
    if (devices.isEmpty())
        return;
    // One at a time, so the first Wi-Fi device in the manager's order is the one taken.
    const quint64 generation = generation_;
    const QString path = devices.first().path();
    // Each answer either settles the device or passes the rest of the list on. With a wired
    // device, then two Wi-Fi devices, the second call finds the first Wi-Fi device and the third
    // is not asked about.
    dbus_async::call(
        bus_, dbus_async::getAll(nmService, path, nmDevice), timeOuts_.callMs, this,
        [this, generation, path, rest = devices.mid(1)](const QDBusMessage& reply) {
            // Two searches can overlap when Devices changes quickly; the first to find a device
            // wins and the other stops here.
            if (generation != generation_ || !device_.isEmpty())
                return;
            // An error gives an empty map, whose type reads as 0, so a device that vanished
            // meanwhile is passed over and the search goes on.
            const QVariantMap properties = nmIsError(reply) ? QVariantMap{} : nmMap(reply, 0);
            if (properties.value(QStringLiteral("DeviceType")).toUInt() == nmDeviceTypeWifi) {
                // Set before the device's own properties are requested, because the signal slots
                // compare against it and would otherwise ignore what arrives meanwhile.
                device_ = path;
                metered_ = properties.value(QStringLiteral("Metered")).toUInt();
                readDevice(path);
                emit changed();
            } else {
                readDevices(rest);
            }
        });
}

void NetworkManagerWiFi::readDevice(const QString& path)
{
    const quint64 generation = generation_;
    dbus_async::call(bus_, dbus_async::getAll(nmService, path, nmWireless), timeOuts_.callMs, this,
                     [this, generation](const QDBusMessage& reply) {
                         if (generation != generation_ || nmIsError(reply))
                             return;
                         const QVariantMap properties = nmMap(reply, 0);
                         // Stored before applyWireless sees the same map; otherwise this first
                         // value would look like a scan that has just finished.
                         lastScan_ = properties.value(QStringLiteral("LastScan")).toLongLong();
                         for (const QDBusObjectPath& point :
                              nmPaths(properties.value(QStringLiteral("AccessPoints"))))
                             readAccessPoint(point.path(), {});
                         applyWireless(properties);
                     });
}

// Refreshes the whole list after a scan and calls `then` when that has ended, also if the list
// can't be read.
void NetworkManagerWiFi::readAccessPoints(std::function<void()> then)
{
    const quint64 generation = generation_;
    QDBusMessage get =
        QDBusMessage::createMethodCall(nmService, device_, nmProperties, QStringLiteral("Get"));
    get << nmWireless << QStringLiteral("AccessPoints");
    dbus_async::call(bus_, get, timeOuts_.callMs, this,
                     [this, generation, then = std::move(then)](const QDBusMessage& reply) {
                         if (generation != generation_ || nmIsError(reply) ||
                             reply.arguments().isEmpty()) {
                             then();
                             return;
                         }
                         const QList<QDBusObjectPath> paths = nmPaths(reply.arguments().first());
                         // Points no longer listed are dropped, while the others keep their old
                         // readings until the new ones arrive, so the list doesn't go blank in
                         // between. The active point is kept even if the device doesn't list it.
                         QMap<QString, Point> kept;
                         for (const QDBusObjectPath& path : paths)
                             if (points_.contains(path.path()))
                                 kept.insert(path.path(), points_.value(path.path()));
                         if (activePoint_.size() && points_.contains(activePoint_))
                             kept.insert(activePoint_, points_.value(activePoint_));
                         points_ = kept;
                         // Every point read afresh; `then` once the last answer is in.
                         auto left = std::make_shared<qsizetype>(paths.size());
                         // With no paths there is no callback to count down, so the end has to be
                         // reported here.
                         if (*left == 0) {
                             emit changed();
                             then();
                             return;
                         }
                         for (const QDBusObjectPath& path : paths)
                             readAccessPoint(path.path(), [left, then] {
                                 if (--*left == 0)
                                     then();
                             });
                     });
}

// Runs `then` on an error or an outdated reply too; readAccessPoints counts on that to reach zero.
// `then` may be empty.
void NetworkManagerWiFi::readAccessPoint(const QString& path, std::function<void()> then)
{
    const quint64 generation = generation_;
    dbus_async::call(bus_, dbus_async::getAll(nmService, path, nmAccessPoint), timeOuts_.callMs,
                     this,
                     [this, generation, path, then = std::move(then)](const QDBusMessage& reply) {
                         if (generation == generation_ && !nmIsError(reply)) {
                             // Starts from a blank point because applyPoint merges: a value
                             // missing from this full reading must not survive from the previous
                             // one.
                             points_[path] = Point{};
                             applyPoint(path, nmMap(reply, 0));
                         }
                         if (then)
                             then();
                     });
}

void NetworkManagerWiFi::applyPoint(const QString& path, const QVariantMap& properties)
{
    // Creates the point if it is new. Signals get here only for known paths, since
    // propertiesChanged checks that first.
    Point& point = points_[path];
    if (properties.contains(QStringLiteral("Ssid")))
        point.reading.ssid =
            dbus_async::value<QByteArray>(properties.value(QStringLiteral("Ssid")));
    if (properties.contains(QStringLiteral("Strength")))
        point.reading.strength = int(properties.value(QStringLiteral("Strength")).toUInt());
    if (properties.contains(QStringLiteral("Frequency")))
        point.reading.frequency = int(properties.value(QStringLiteral("Frequency")).toUInt());
    if (properties.contains(QStringLiteral("WpaFlags")))
        point.wpaFlags = properties.value(QStringLiteral("WpaFlags")).toUInt();
    if (properties.contains(QStringLiteral("RsnFlags")))
        point.rsnFlags = properties.value(QStringLiteral("RsnFlags")).toUInt();
    if (properties.contains(QStringLiteral("Flags")))
        point.flags = properties.value(QStringLiteral("Flags")).toUInt();
    // Worked out from the stored flags, not from the map, since a signal may bring just the
    // strength. All three at 0 means open; the privacy bit alone, with both others at 0, means
    // protected.
    point.reading.open =
        !(point.flags & nmApFlagPrivacy) && point.wpaFlags == 0 && point.rsnFlags == 0;
    emit changed();
}

void NetworkManagerWiFi::applyWireless(const QVariantMap& properties)
{
    if (properties.contains(QStringLiteral("ActiveAccessPoint"))) {
        activePoint_ = dbus_async::value<QDBusObjectPath>(
                           properties.value(QStringLiteral("ActiveAccessPoint")))
                           .path();
        // D-Bus has no empty object path, so "/" stands for no access point.
        if (activePoint_ == QLatin1String("/"))
            activePoint_.clear();
        // The active point can be announced before it has been read; until its answer is in,
        // currentSsid has no value.
        if (!activePoint_.isEmpty() && !points_.contains(activePoint_))
            readAccessPoint(activePoint_, {});
    }
    if (properties.contains(QStringLiteral("LastScan"))) {
        const qlonglong scanned = properties.value(QStringLiteral("LastScan")).toLongLong();
        // A new LastScan is the sign that a scan has finished. The waiters are released after the
        // list has been read again, so that they find the new results. Without waiters the list is
        // left to the signals about single points.
        if (scanned != lastScan_) {
            lastScan_ = scanned;
            if (!scanWaiters_.isEmpty())
                readAccessPoints([this] { finishScan(); });
        }
    }
    emit changed();
}

void NetworkManagerWiFi::readConnections()
{
    const quint64 generation = generation_;
    const QDBusMessage list = QDBusMessage::createMethodCall(nmService, nmSettingsPath, nmSettings,
                                                             QStringLiteral("ListConnections"));
    dbus_async::call(
        bus_, list, timeOuts_.callMs, this, [this, generation](const QDBusMessage& reply) {
            if (generation != generation_ || nmIsError(reply) || reply.arguments().isEmpty())
                return;
            // Cleared once the new list is here, so a failed call leaves the known networks as
            // they were. The profiles then come in one by one, each with its own changed signal.
            connections_.clear();
            for (const QDBusObjectPath& path : nmPaths(reply.arguments().first())) {
                const QDBusMessage get = QDBusMessage::createMethodCall(
                    nmService, path.path(), nmConnection, QStringLiteral("GetSettings"));
                dbus_async::call(
                    bus_, get, timeOuts_.callMs, this,
                    [this, generation, path](const QDBusMessage& settings) {
                        if (generation != generation_ || nmIsError(settings) ||
                            settings.arguments().isEmpty())
                            return;
                        // Two levels: the name of a settings group, then the key within it.
                        const auto nested = dbus_async::value<dbus_async::InterfaceProperties>(
                            settings.arguments().first());
                        const QByteArray ssid = dbus_async::value<QByteArray>(
                            nested.value(nmWirelessSetting).value(QStringLiteral("ssid")));
                        // Wired, VPN and other profiles have no such name and are left out.
                        if (ssid.isEmpty())
                            return;
                        connections_.insert(path.path(), ssid);
                        emit changed();
                    });
            }
            emit changed();
        });
}

// Sends each change to the function for its object and ignores the rest. Changes of an access
// point not yet in points_ are skipped, because a partial map would make a point without a name;
// the full reading adds it.
void NetworkManagerWiFi::propertiesChanged(const QDBusMessage& message)
{
    const std::optional<dbus_async::PropertiesChange> change =
        dbus_async::propertiesChange(message);
    if (!change)
        return;
    const auto& [path, interface, properties] = *change;
    if (path == nmPath && interface == nmInterface)
        readManager(properties);
    else if (path == device_ && interface == nmDevice &&
             properties.contains(QStringLiteral("Metered"))) {
        metered_ = properties.value(QStringLiteral("Metered")).toUInt();
        emit changed();
    } else if (path == device_ && interface == nmWireless)
        applyWireless(properties);
    else if (interface == nmAccessPoint && points_.contains(path))
        applyPoint(path, properties);
    else if (interface == nmActive && activations_.contains(path) &&
             properties.contains(QStringLiteral("State")))
        activationState(path, properties.value(QStringLiteral("State")).toUInt());
}

void NetworkManagerWiFi::accessPointAdded(const QDBusMessage& message)
{
    // A signal's path is not empty, so while no device is chosen this turns all of them away.
    if (message.path() != device_ || message.arguments().isEmpty())
        return;
    readAccessPoint(dbus_async::value<QDBusObjectPath>(message.arguments().first()).path(), {});
}

void NetworkManagerWiFi::accessPointRemoved(const QDBusMessage& message)
{
    if (message.path() != device_ || message.arguments().isEmpty())
        return;
    const QString path = dbus_async::value<QDBusObjectPath>(message.arguments().first()).path();
    // If this was the active point, activePoint_ still names it, but currentSsid finds no reading
    // and has no value.
    if (points_.remove(path) > 0)
        emit changed();
}

void NetworkManagerWiFi::connectionsChanged(const QDBusMessage&)
{
    // Added or removed, the whole list is read again, so the message itself isn't needed.
    readConnections();
}

// `done` carries no result: a finished, refused or timed-out scan, or a radio that is off, simply
// ends the wait, and the caller then reads accessPoints.
void NetworkManagerWiFi::scan(std::function<void()> done)
{
    scanWaiters_.append(std::move(done));
    if (scanWaiters_.size() > 1)
        return; // one scan answers every waiter
    if (!isPowered()) {
        // Deferred to the event loop, so that `done` does not run before this function has
        // returned.
        QTimer::singleShot(0, this, [this] { finishScan(); });
        return;
    }
    QDBusMessage request = QDBusMessage::createMethodCall(nmService, device_, nmWireless,
                                                          QStringLiteral("RequestScan"));
    request << QVariantMap{};
    // Bounds the wait. A successful reply means just that the request was accepted; the end shows
    // as a change of LastScan in applyWireless, which might not come.
    scanTimer_ = startTimer(timeOuts_.scanMs);
    dbus_async::call(bus_, request, timeOuts_.callMs, this, [this](const QDBusMessage& reply) {
        // A refused scan (NetworkManager refuses one right after another) leaves the list
        // as fresh as it gets.
        if (nmIsError(reply))
            finishScan();
    });
}

void NetworkManagerWiFi::finishScan()
{
    if (scanTimer_) {
        killTimer(scanTimer_);
        scanTimer_ = 0;
    }
    // Emptied before the callbacks run. One that calls scan again is then the first waiter of a
    // new scan, instead of joining a list nobody will go through again.
    const QList<std::function<void()>> waiters = std::exchange(scanWaiters_, {});
    for (const std::function<void()>& done : waiters)
        done();
}

void NetworkManagerWiFi::setPowered(bool on, std::function<void(bool ok)> done)
{
    // Reports whether the service accepted the value. enabled_ is not touched here; it follows
    // through the manager's PropertiesChanged.
    dbus_async::call(bus_,
                     dbus_async::setProperty(nmService, nmPath, nmInterface,
                                             QStringLiteral("WirelessEnabled"), on),
                     timeOuts_.callMs, this, [done = std::move(done)](const QDBusMessage& reply) {
                         done(!nmIsError(reply));
                     });
}

void NetworkManagerWiFi::joinKnown(const QByteArray& ssid, std::function<void(bool ok)> done)
{
    // Looks from the name back to a profile's path. If several profiles share the name, one of
    // them is taken; if none does, the path is empty and the join fails.
    const QString profile = connections_.key(ssid);
    if (profile.isEmpty() || !isPowered()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false); });
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(nmService, nmPath, nmInterface,
                                                       QStringLiteral("ActivateConnection"));
    // Profile, device, and "/" in place of an access point, which leaves that choice to
    // NetworkManager.
    call << QVariant::fromValue(QDBusObjectPath(profile))
         << QVariant::fromValue(QDBusObjectPath(device_))
         << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")));
    activate(call, false, std::move(done));
}

// Builds the nested settings that AddAndActivateConnection takes. Without a password, or for an
// open network, the security group is left out altogether.
QMap<QString, QVariantMap>
NetworkManagerWiFi::newConnectionSettings(const QByteArray& ssid, const WiFiAccessPoint& point,
                                          uint wpaFlags, uint rsnFlags,
                                          const std::optional<QString>& password)
{
    QMap<QString, QVariantMap> settings;
    settings[QStringLiteral("connection")] = {
        {QStringLiteral("type"), nmWirelessSetting},
        {QStringLiteral("id"), QString::fromUtf8(ssid)},
    };
    // The name goes in as raw bytes, since an SSID need not be valid text; the profile's id above
    // is merely its readable form.
    settings[nmWirelessSetting] = {
        {QStringLiteral("ssid"), ssid},
        {QStringLiteral("mode"), QStringLiteral("infrastructure")},
    };
    if (point.open || !password)
        return settings;
    QVariantMap security;
    // An access point may announce its key management in either set of flags, so both are joined.
    const uint management = wpaFlags | rsnFlags;
    if (management == 0) {
        // Privacy without WPA: the old shared key.
        security[QStringLiteral("key-mgmt")] = QStringLiteral("none");
        security[QStringLiteral("wep-key0")] = *password;
    } else {
        // SAE is chosen when the pre-shared key is not offered as well: 0x400 alone gives "sae",
        // while 0x100 | 0x400 = 0x500 gives "wpa-psk".
        const bool saeOnly = (management & nmKeyMgmtSae) && !(management & nmKeyMgmtPsk);
        security[QStringLiteral("key-mgmt")] =
            saeOnly ? QStringLiteral("sae") : QStringLiteral("wpa-psk");
        security[QStringLiteral("psk")] = *password;
    }
    settings[QStringLiteral("802-11-wireless-security")] = security;
    return settings;
}

void NetworkManagerWiFi::joinNew(const QByteArray& ssid, std::optional<QString> password,
                                 std::function<void(bool ok)> done)
{
    // The strongest access point of that name carries the join.
    QString chosen;
    // The strict comparison keeps the earlier point on a tie: strengths 40, 70, 70 choose the
    // second.
    for (auto point = points_.cbegin(); point != points_.cend(); ++point)
        if (point->reading.ssid == ssid &&
            (chosen.isEmpty() || point->reading.strength > points_.value(chosen).reading.strength))
            chosen = point.key();
    if (chosen.isEmpty() || !isPowered()) {
        if (password)
            password->fill(QChar(0));
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false); });
        return;
    }
    // A copy, kept alive by the reference, so it doesn't depend on the entry staying in points_.
    const Point& point = points_.value(chosen);
    QDBusMessage call = QDBusMessage::createMethodCall(nmService, nmPath, nmInterface,
                                                       QStringLiteral("AddAndActivateConnection"));
    call << QVariant::fromValue(newConnectionSettings(ssid, point.reading, point.wpaFlags,
                                                      point.rsnFlags, password))
         << QVariant::fromValue(QDBusObjectPath(device_))
         << QVariant::fromValue(QDBusObjectPath(chosen));
    if (password)
        password->fill(QChar(0));
    activate(call, true, std::move(done));
}

void NetworkManagerWiFi::activate(const QDBusMessage& call, bool added,
                                  std::function<void(bool ok)> done)
{
    const quint64 generation = generation_;
    dbus_async::call(bus_, call, timeOuts_.callMs, this,
                     [this, generation, added, done = std::move(done)](const QDBusMessage& reply) {
                         // AddAndActivateConnection answers with the new profile first and the
                         // active connection second, ActivateConnection with the active connection
                         // alone; hence index 1 or 0.
                         const QString active = nmFirstPath(reply, added ? 1 : 0);
                         if (generation != generation_ || active.isEmpty()) {
                             done(false);
                             return;
                         }
                         // The reply means that the activation has begun; whether the join
                         // succeeds is known later, from the state.
                         watchActivation(active, done);
                     });
}

void NetworkManagerWiFi::watchActivation(const QString& path, std::function<void(bool ok)> done)
{
    // There is one entry per active connection. A second join that gets the same path takes it
    // over, and the earlier caller is told that it failed.
    if (const auto earlier = activations_.constFind(path); earlier != activations_.cend()) {
        killTimer(earlier->timer);
        earlier->done(false);
    }
    // Entered before the state is asked for, so a State signal that arrives first already finds
    // its entry.
    activations_.insert(path, {std::move(done), startTimer(timeOuts_.activationMs)});
    QDBusMessage get =
        QDBusMessage::createMethodCall(nmService, path, nmProperties, QStringLiteral("Get"));
    // The connection may have reached its final state before it was watched, and then no further
    // signal would come. An error here is ignored: a signal or the timer still ends the wait.
    get << nmActive << QStringLiteral("State");
    dbus_async::call(bus_, get, timeOuts_.callMs, this, [this, path](const QDBusMessage& reply) {
        if (!nmIsError(reply) && !reply.arguments().isEmpty())
            activationState(path, dbus_async::value<uint>(reply.arguments().first()));
    });
}

void NetworkManagerWiFi::activationState(const QString& path, uint state)
{
    // Intermediate states keep the entry and its timer.
    if (state != nmActiveActivated && state != nmActiveDeactivated)
        return;
    const auto found = activations_.find(path);
    // The signal, the reply to Get and the timer can all report the end. The first removes the
    // entry, and the later ones stop here, so `done` is called once.
    if (found == activations_.end())
        return;
    // Copied because erasing destroys the entry, and erased before `done` runs because that
    // callback may start another join and change the table.
    const Activation activation = *found;
    activations_.erase(found);
    killTimer(activation.timer);
    activation.done(state == nmActiveActivated);
}

void NetworkManagerWiFi::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == scanTimer_) {
        // Waiters are released with whatever points are known by now. finishScan also stops the
        // timer, which would otherwise fire again and again.
        finishScan();
        return;
    }
    for (auto activation = activations_.begin(); activation != activations_.end(); ++activation)
        if (activation->timer == event->timerId()) {
            const Activation ended = *activation;
            activations_.erase(activation);
            killTimer(ended.timer);
            // Neither activated nor deactivated in time counts as a failure for the caller;
            // NetworkManager is not told to stop trying. Returning right after is needed, as the
            // erased iterator can't be advanced.
            ended.done(false);
            return;
        }
    // Timers not started here belong to the base class.
    WiFi::timerEvent(event);
}

} // namespace platform
