/*
 * Keeps a local picture of one Bluetooth adapter and the known devices, fed by D-Bus messages from
 * BlueZ. The constructor subscribes to the signals and then asks for the full object list; add()
 * and apply() turn both the list and later signals into the same adapter_, powered_ and devices_
 * state. When the service changes owner, forget() empties that state and raises generation_, so
 * that a late answer to an earlier reading is dropped. Commands do not touch the picture
 * themselves: their effect shows up when BlueZ reports the changed property.
 */
#include "platform/linux/bluez_bluetooth.h"

#include "platform/linux/dbus_async.h"

#include <QDBusServiceWatcher>

namespace platform {

namespace {

const QString bluezService = QStringLiteral("org.bluez");
const QString bluezAdapter = QStringLiteral("org.bluez.Adapter1");
const QString bluezDevice = QStringLiteral("org.bluez.Device1");
const QString bluezObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString bluezProperties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

// Without a bus connection the object stays empty: no watcher, no subscriptions, and isAvailable()
// remains false.
BluezBluetooth::BluezBluetooth(const QDBusConnection& systemBus, TimeOuts timeOuts, QObject* parent)
    : Bluetooth(parent), bus_(systemBus), timeOuts_(timeOuts)
{
    // The nested map types must be known to QtDBus before a reply holding them is read.
    dbus_async::registerTypes();
    if (!bus_.isConnected())
        return;
    // The service restarting starts the readings afresh.
    watcher_ = dbus_async::followOwner(bus_, bluezService, this, [this](bool owned) {
        // Runs on a direct handover from one owner to another as well, so nothing read from the
        // old owner survives into the new reading.
        forget();
        if (owned)
            readAll();
    });
    // The subscriptions come before the first reading, so a device that appears while the reading
    // is under way is not missed. If it arrives by both ways, the later one replaces the earlier
    // under the same path.
    bus_.connect(bluezService, QStringLiteral("/"), bluezObjectManager,
                 QStringLiteral("InterfacesAdded"), this, SLOT(interfacesAdded(QDBusMessage)));
    bus_.connect(bluezService, QStringLiteral("/"), bluezObjectManager,
                 QStringLiteral("InterfacesRemoved"), this, SLOT(interfacesRemoved(QDBusMessage)));
    // An empty path matches the signal from whatever object sent it; the adapter and each device
    // have paths of their own, and propertiesChanged() sorts them out.
    bus_.connect(bluezService, QString(), bluezProperties, QStringLiteral("PropertiesChanged"),
                 this, SLOT(propertiesChanged(QDBusMessage)));
    readAll();
}

BluezBluetooth::~BluezBluetooth() = default;

QList<BluetoothDevice> BluezBluetooth::devices() const
{
    // Devices can still be in the map when the adapter is gone, so they are withheld here until an
    // adapter is present.
    return isAvailable() ? devices_.values() : QList<BluetoothDevice>{};
}

void BluezBluetooth::forget()
{
    // Makes replies to readings already under way count as stale. A reading sent at generation 0
    // that is answered after this step finds 1 and is ignored.
    ++generation_;
    adapter_.clear();
    powered_ = false;
    devices_.clear();
    emit changed();
}

void BluezBluetooth::readAll()
{
    // Copied into the callback, since the member may have moved on by the time the reply comes.
    const quint64 generation = generation_;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        bluezService, QStringLiteral("/"), bluezObjectManager, QStringLiteral("GetManagedObjects"));
    dbus_async::call(
        bus_, call, timeOuts_.callMs, this, [this, generation](const QDBusMessage& reply) {
            if (generation != generation_ || reply.type() != QDBusMessage::ReplyMessage ||
                reply.arguments().isEmpty())
                return;
            const auto objects =
                dbus_async::value<dbus_async::ManagedObjects>(reply.arguments().first());
            // The map is walked in order of object path, so with adapters at /org/bluez/hci0 and
            // /org/bluez/hci1 the first one is taken.
            for (auto object = objects.cbegin(); object != objects.cend(); ++object)
                add(object.key().path(), object.value());
            emit changed();
        });
}

void BluezBluetooth::add(const QString& path, const QMap<QString, QVariantMap>& interfaces)
{
    // An adapter already chosen is kept; a second one that turns up later changes neither the path
    // nor the power state.
    if (interfaces.contains(bluezAdapter) && adapter_.isEmpty()) {
        adapter_ = path;
        powered_ = interfaces.value(bluezAdapter).value(QStringLiteral("Powered")).toBool();
    }
    if (interfaces.contains(bluezDevice)) {
        // Starts from an empty reading, so an object announced again replaces the stored one
        // completely instead of merging with it.
        BluetoothDevice device;
        apply(device, interfaces.value(bluezDevice));
        devices_.insert(path, device);
    }
}

// Properties that are absent leave their fields as they are. A change that carries Connected alone
// therefore keeps the address, name and icon read earlier.
void BluezBluetooth::apply(BluetoothDevice& device, const QVariantMap& properties)
{
    if (properties.contains(QStringLiteral("Address")))
        device.address = properties.value(QStringLiteral("Address")).toString();
    // The user's alias wins; BlueZ makes one from the name or address when none is set.
    if (properties.contains(QStringLiteral("Alias")))
        device.name = properties.value(QStringLiteral("Alias")).toString();
    else if (properties.contains(QStringLiteral("Name")) && device.name.isEmpty())
        device.name = properties.value(QStringLiteral("Name")).toString();
    if (properties.contains(QStringLiteral("Class"))) {
        // A value that does not convert to a number leaves the class unset, which keeps it apart
        // from a real class of 0.
        bool read = false;
        const uint deviceClass = properties.value(QStringLiteral("Class")).toUInt(&read);
        device.deviceClass = read ? std::optional<quint32>(deviceClass) : std::nullopt;
    }
    if (properties.contains(QStringLiteral("Icon")))
        device.icon = properties.value(QStringLiteral("Icon")).toString();
    if (properties.contains(QStringLiteral("Paired")))
        device.paired = properties.value(QStringLiteral("Paired")).toBool();
    if (properties.contains(QStringLiteral("Connected")))
        device.connected = properties.value(QStringLiteral("Connected")).toBool();
}

void BluezBluetooth::interfacesAdded(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    add(dbus_async::value<QDBusObjectPath>(arguments.at(0)).path(),
        dbus_async::value<dbus_async::InterfaceProperties>(arguments.at(1)));
    emit changed();
}

void BluezBluetooth::interfacesRemoved(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString path = dbus_async::value<QDBusObjectPath>(arguments.at(0)).path();
    const QStringList interfaces = dbus_async::value<QStringList>(arguments.at(1));
    // One object can lose some of its interfaces and keep others, so the device goes only when
    // Device1 is among those named.
    if (interfaces.contains(bluezDevice))
        devices_.remove(path);
    if (interfaces.contains(bluezAdapter) && path == adapter_) {
        adapter_.clear();
        powered_ = false;
    }
    emit changed();
}

void BluezBluetooth::propertiesChanged(const QDBusMessage& message)
{
    const std::optional<dbus_async::PropertiesChange> change =
        dbus_async::propertiesChange(message);
    if (!change)
        return;
    const auto& [path, interface, properties] = *change;
    // Power changes of an adapter other than the chosen one are ignored.
    if (interface == bluezAdapter && path == adapter_ &&
        properties.contains(QStringLiteral("Powered"))) {
        powered_ = properties.value(QStringLiteral("Powered")).toBool();
        emit changed();
    } else if (interface == bluezDevice && devices_.contains(path)) {
        // The contains() test above matters here: operator[] would otherwise create a blank device
        // from a partial change.
        apply(devices_[path], properties);
        emit changed();
    }
}

void BluezBluetooth::setPowered(bool on)
{
    if (!isAvailable())
        return;
    // The reply is dropped on purpose: powered_ follows the PropertiesChanged signal, so a refused
    // request leaves the shown state unchanged.
    dbus_async::call(bus_,
                     dbus_async::setProperty(bluezService, adapter_, bluezAdapter,
                                             QStringLiteral("Powered"), on),
                     timeOuts_.callMs, this, [](const QDBusMessage&) {});
}

// False means that nothing was sent and `done` will not run. True means the request was handed on;
// `done` then gets the outcome, unless this object is destroyed first.
bool BluezBluetooth::setConnected(const QString& address, bool connect,
                                  std::function<void(bool ok)> done)
{
    if (address.isEmpty() || !isAvailable())
        return false;
    QString path;
    // Devices are keyed by path, so the address has to be searched for; the walk stops at the
    // first match.
    for (auto device = devices_.cbegin(); device != devices_.cend() && path.isEmpty(); ++device)
        if (device->address == address)
            path = device.key();
    if (path.isEmpty())
        return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        bluezService, path, bluezDevice,
        connect ? QStringLiteral("Connect") : QStringLiteral("Disconnect"));
    dbus_async::call(bus_, call, timeOuts_.connectMs, this,
                     [done = std::move(done)](const QDBusMessage& reply) {
                         // An error reply, a time-out among them, counts as a failure.
                         done(reply.type() == QDBusMessage::ReplyMessage);
                     });
    return true;
}

} // namespace platform
