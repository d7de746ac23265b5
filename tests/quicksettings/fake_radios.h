/*
 * Plays NetworkManager and BlueZ on a private bus from an in-memory tree of object path, interface
 * and property. The base class records each incoming call, answers property calls from the tree
 * and passes the rest to the derived class's handle(). The derived fakes fill the tree on
 * construction and mostly follow one order when a call alters state: reply, then update the tree,
 * then signal. Tests steer them through public flags and read back the recorded calls. serveOn has
 * to come before any change that clients should hear of, since it supplies the connection used for
 * signals.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QSet>
#include <QStringList>

namespace testing_support {

using FakeInterfaces = QMap<QString, QVariantMap>;
using FakeObjects = QMap<QDBusObjectPath, FakeInterfaces>;

// Objects with properties on a private bus, answering Properties.Get, GetAll and Set and
// sending PropertiesChanged, for the fakes of the system's radio services below. Every call
// is kept as "path member arguments" text. Methods named in `silentMembers` get no answer,
// as from a service that hangs.
class FakePropertyService : public QDBusVirtualObject {
public:
    // Qt can't marshal these nested types into a message until they are registered, so this has to
    // happen before the first reply that carries one.
    FakePropertyService()
    {
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        qDBusRegisterMetaType<FakeInterfaces>();
        qDBusRegisterMetaType<FakeObjects>();
    }

    // SubPath makes this one object answer for its root and all paths below it, such as
    // .../AccessPoint/1 under NetworkManager's root. Returns false when the service name can't be
    // had, in which case the object isn't registered at all, or when the path is already in use.
    bool serveOn(QDBusConnection connection, const QString& service, const QString& root)
    {
        connection_ = connection;
        return connection.registerService(service) &&
               connection.registerVirtualObject(root, this, QDBusConnection::SubPath);
    }

    QString introspect(const QString&) const override { return {}; }

    // Works in a fixed order: record the call, drop it if its member is silenced, answer property
    // calls on known paths, and leave the rest to handle(). A property call on an unknown path
    // therefore also reaches handle() and ends in its error reply.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QStringList arguments;
        for (const QVariant& argument : message.arguments())
            arguments.append(describe(argument));
        // Recorded before the silent check, so tests can see calls that got no answer. Switching
        // Wi-Fi off reads "/org/freedesktop/NetworkManager Set
        // org.freedesktop.NetworkManager,WirelessEnabled,false".
        calls.append(message.path() + " " + message.member() + " " + arguments.join(','));
        // Returning true without a reply keeps Qt from sending an error, so the caller waits until
        // its own timeout.
        if (silentMembers.contains(message.member()))
            return true;
        const QString path = message.path();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            const QList<QVariant> args = message.arguments();
            const QString interface = args.value(0).toString();
            if (message.member() == QLatin1String("GetAll") && objects.contains(path)) {
                // An interface that the object lacks gives an empty map, not an error.
                connection.send(
                    message.createReply(QVariant::fromValue(objects.value(path).value(interface))));
                return true;
            }
            if (message.member() == QLatin1String("Get") && objects.contains(path)) {
                // Properties.Get is declared to return a variant, hence the QDBusVariant around
                // the stored value.
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(
                    objects.value(path).value(interface).value(args.value(1).toString())))));
                return true;
            }
            if (message.member() == QLatin1String("Set") && objects.contains(path)) {
                // The new value arrives wrapped in a variant. It is stored bare, because Get and
                // the signal wrap it again.
                const QVariant value = args.value(2).value<QDBusVariant>().variant();
                // A refused Set leaves the tree as it was and sends no signal.
                if (refuseSets) {
                    connection.send(message.createErrorReply(QStringLiteral("org.example.Refused"),
                                                             QStringLiteral("refused")));
                    return true;
                }
                // The reply goes out ahead of PropertiesChanged, so a client sees its Set succeed
                // before it hears of the new value.
                connection.send(message.createReply());
                change(path, interface, {{args.value(1).toString(), value}});
                return true;
            }
        }
        return handle(message, connection);
    }

    // Sets properties and tells the bus.
    void change(const QString& path, const QString& interface, const QVariantMap& properties)
    {
        // Missing paths and interfaces are created on the way. The tree is updated before the
        // signal is sent, so a client that reads again on hearing it gets the new values. The
        // signal goes out even if the values are equal to the old ones.
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            objects[path][interface][it.key()] = it.value();
        QDBusMessage signal =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        // The empty list at the end is the one for invalidated properties: nothing needs fetching,
        // as the new values are in the signal itself.
        signal << interface << properties << QStringList();
        connection_.send(signal);
    }

    // The calls whose text mentions `text`.
    QStringList callsWith(const QString& text) const
    {
        // A plain, case-sensitive substring search over path, member and arguments, in the order
        // of arrival. "Connect" thus also finds "ActivateConnection", so tests need a text that is
        // specific enough.
        QStringList found;
        for (const QString& call : calls)
            if (call.contains(text))
                found.append(call);
        return found;
    }

    QMap<QString, FakeInterfaces> objects;
    QStringList calls;
    // Compared with the member name alone: "Get" silences property reads on all paths and
    // interfaces.
    QSet<QString> silentMembers;
    bool refuseSets = false;

protected:
    // Gets what handleMessage hasn't answered. An implementation has to send the reply itself, and
    // its return value goes back to Qt as the result of handleMessage.
    virtual bool handle(const QDBusMessage& message, const QDBusConnection& connection) = 0;

    static QString describe(const QVariant& value)
    {
        // Containers that Qt doesn't unpack arrive as a raw QDBusArgument. Connection settings are
        // spelt out, for example
        // "{802-11-wireless.ssid=486f6d65;connection.type=802-11-wireless}", in the maps' sorted
        // order, so the text doesn't depend on how the client filled them. Other containers are
        // shown by their signature.
        if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            if (argument.currentSignature() == QLatin1String("a{sa{sv}}")) {
                const auto nested = qdbus_cast<FakeInterfaces>(argument);
                QStringList parts;
                for (auto group = nested.cbegin(); group != nested.cend(); ++group)
                    for (auto it = group->cbegin(); it != group->cend(); ++it)
                        parts.append(group.key() + "." + it.key() + "=" + describe(it.value()));
                return "{" + parts.join(';') + "}";
            }
            return argument.currentSignature();
        }
        if (value.userType() == qMetaTypeId<QDBusObjectPath>())
            return value.value<QDBusObjectPath>().path();
        if (value.userType() == qMetaTypeId<QDBusVariant>())
            return describe(value.value<QDBusVariant>().variant());
        // Network names travel as bytes and needn't be valid text, so they are written in hex:
        // "Home" becomes 486f6d65.
        if (value.userType() == QMetaType::QByteArray)
            return QString::fromLatin1(value.toByteArray().toHex());
        return value.toString();
    }

    // A copy of the handle given to serveOn, kept because signals are also sent outside of any
    // incoming call.
    QDBusConnection connection_{QString()};
};

// NetworkManager with one Wi-Fi device, its access points, saved profiles and activations.
// A join activates its connection (the device moves onto the access point) unless
// `failActivations` is set, when the connection ends deactivated.
class FakeNetworkManager final : public FakePropertyService {
public:
    static inline const QString service = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString root = QStringLiteral("/org/freedesktop/NetworkManager");
    // Built from root, so it has to stay below it: these members are initialised in the order of
    // their declaration.
    static inline const QString device = root + QStringLiteral("/Devices/1");
    static inline const QString wireless =
        QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");

    struct Point {
        QByteArray ssid;
        uint strength = 0;
        bool secured = true;
    };

    FakeNetworkManager()
    {
        // The Wi-Fi device comes second in the list, so a client has to look at DeviceType and
        // can't simply take the first entry.
        objects[root]["org.freedesktop.NetworkManager"] = {
            {"WirelessEnabled", true},
            {"Devices", QVariant::fromValue(QList<QDBusObjectPath>{
                            QDBusObjectPath(root + "/Devices/0"), QDBusObjectPath(device)})}};
        objects[root + "/Devices/0"]["org.freedesktop.NetworkManager.Device"] = {
            {"DeviceType", 1u}}; // a wired one first
        objects[device]["org.freedesktop.NetworkManager.Device"] = {{"DeviceType", 2u},
                                                                    {"Metered", 0u}};
        // Gives the device its wireless interface with an empty list, so that it can be read
        // before a test sets any points.
        setPoints({});
    }

    // The access points in range, /AccessPoint/1 onwards.
    void setPoints(const QList<Point>& points)
    {
        // Writes straight into the tree without a signal, so points set after a client has read
        // the list show up on its next read. The device also goes back to no active access point
        // and a LastScan of 1000.
        QList<QDBusObjectPath> paths;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QString path = root + QStringLiteral("/AccessPoint/%1").arg(i + 1);
            const bool secured = points[i].secured;
            // A secured point differs from an open one in Flags and RsnFlags alone. Strength is
            // cast to uchar because the type held by the variant decides the type on the bus, here
            // a byte.
            objects[path]["org.freedesktop.NetworkManager.AccessPoint"] = {
                {"Ssid", points[i].ssid},
                {"Strength", QVariant::fromValue(uchar(points[i].strength))},
                {"Flags", secured ? 1u : 0u},
                {"WpaFlags", 0u},
                {"RsnFlags", secured ? 0x188u : 0u},
                {"Frequency", 2412u}};
            paths.append(QDBusObjectPath(path));
        }
        // "/" is the usual D-Bus path for "no object": the device isn't joined to any point.
        objects[device][wireless] = {
            {"AccessPoints", QVariant::fromValue(paths)},
            {"ActiveAccessPoint", QVariant::fromValue(QDBusObjectPath("/"))},
            {"LastScan", qlonglong(1000)}};
    }
    // A saved Wi-Fi profile, /Settings/N.
    void addProfile(const QByteArray& ssid) { profiles.append(ssid); }

    // The position gives the path: the first profile is /Settings/1. The same name added twice
    // gives two profiles.
    QList<QByteArray> profiles;
    bool failActivations = false;

protected:
    bool handle(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (member == QLatin1String("ListConnections")) {
            QList<QDBusObjectPath> paths;
            for (qsizetype i = 0; i < profiles.size(); ++i)
                paths.append(QDBusObjectPath(root + QStringLiteral("/Settings/%1").arg(i + 1)));
            connection.send(message.createReply(QVariant::fromValue(paths)));
            return true;
        }
        if (member == QLatin1String("GetSettings")) {
            // Turns the path back into a position: /Settings/2 gives index 1. A number outside the
            // list, such as the 99 handed out below, is answered with an empty ssid instead of an
            // error.
            const int index = message.path().section('/', -1).toInt() - 1;
            FakeInterfaces settings;
            settings["connection"]["type"] = QStringLiteral("802-11-wireless");
            settings["802-11-wireless"]["ssid"] = profiles.value(index);
            connection.send(message.createReply(QVariant::fromValue(settings)));
            return true;
        }
        if (member == QLatin1String("RequestScan")) {
            connection.send(message.createReply());
            // A scan finds nothing new. It moves LastScan on, from 1000 to 1001 the first time,
            // which tells a waiting client that the scan is over.
            const qlonglong last = objects[device][wireless]["LastScan"].toLongLong();
            change(device, wireless, {{"LastScan", last + 1}});
            return true;
        }
        if (member == QLatin1String("ActivateConnection") ||
            member == QLatin1String("AddAndActivateConnection")) {
            const bool added = member == QLatin1String("AddAndActivateConnection");
            const QString active =
                root + QStringLiteral("/ActiveConnection/%1").arg(++activations_);
            // The third argument of AddAndActivateConnection is the access point to join. For
            // ActivateConnection the path stays empty, and ActiveAccessPoint is then left as it
            // was.
            const QString point =
                added ? message.arguments().value(2).value<QDBusObjectPath>().path() : QString();
            // In the tree before the reply names its path, so the client can read it at once. The
            // states are NetworkManager's own: 1 activating, 2 activated, 4 deactivated.
            objects[active]["org.freedesktop.NetworkManager.Connection.Active"] = {{"State", 1u}};
            // The two calls reply differently: adding returns the new profile's path and then the
            // active connection's, activating just the latter. /Settings/99 is a fixed path that
            // isn't added to the profiles, so ListConnections doesn't show it.
            if (added)
                connection.send(message.createReply(
                    {QVariant::fromValue(QDBusObjectPath(root + "/Settings/99")),
                     QVariant::fromValue(QDBusObjectPath(active))}));
            else
                connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(active))));
            // The call itself has already succeeded by now. A client learns of the failure from
            // the State change alone.
            if (failActivations) {
                change(active, "org.freedesktop.NetworkManager.Connection.Active", {{"State", 4u}});
                return true;
            }
            // The access point changes before the state becomes 2, so a client that reacts to the
            // activation already finds the device on its new point.
            if (!point.isEmpty())
                change(device, wireless,
                       {{"ActiveAccessPoint", QVariant::fromValue(QDBusObjectPath(point))}});
            change(active, "org.freedesktop.NetworkManager.Connection.Active", {{"State", 2u}});
            return true;
        }
        connection.send(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        return true;
    }

private:
    // Counts up and is never reset, so each activation gets a path of its own, starting with
    // /ActiveConnection/1.
    int activations_ = 0;
};

// BlueZ with one adapter and its devices under /org/bluez/hci0. Connect and Disconnect
// switch the device's Connected unless `failConnects` is set.
class FakeBluez final : public FakePropertyService {
public:
    static inline const QString service = QStringLiteral("org.bluez");
    static inline const QString adapter = QStringLiteral("/org/bluez/hci0");

    struct Device {
        QString address;
        QString alias;
        // Left empty, the Class property is missing from the device altogether instead of being 0.
        std::optional<uint> deviceClass;
        QString icon;
        bool paired = true;
        bool connected = false;
    };

    FakeBluez() { objects[adapter]["org.bluez.Adapter1"] = {{"Powered", true}}; }

    static QString pathOf(const QString& address)
    {
        // Colons aren't allowed in a D-Bus path: 00:11:22:33:44:55 becomes
        // /org/bluez/hci0/dev_00_11_22_33_44_55. The copy is needed because replace() changes the
        // string in place.
        return adapter + "/dev_" + QString(address).replace(':', '_');
    }
    static QVariantMap propertiesOf(const Device& device)
    {
        QVariantMap properties{{"Address", device.address},
                               {"Alias", device.alias},
                               {"Icon", device.icon},
                               {"Paired", device.paired},
                               {"Connected", device.connected}};
        if (device.deviceClass)
            properties["Class"] = *device.deviceClass;
        return properties;
    }
    void add(const Device& device)
    {
        // Sends no signal, so a client learns of the device from its next GetManagedObjects.
        // Adding the same address again replaces the earlier properties.
        objects[pathOf(device.address)]["org.bluez.Device1"] = propertiesOf(device);
    }
    // Takes the device away and tells the bus.
    void remove(const QString& address)
    {
        const QString path = pathOf(address);
        // Removed before the signal is sent, so a client that lists the objects on hearing it no
        // longer finds the device.
        objects.remove(path);
        QDBusMessage signal = QDBusMessage::createSignal("/", "org.freedesktop.DBus.ObjectManager",
                                                         "InterfacesRemoved");
        signal << QVariant::fromValue(QDBusObjectPath(path)) << QStringList{"org.bluez.Device1"};
        connection_.send(signal);
    }

    bool failConnects = false;

protected:
    bool handle(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (member == QLatin1String("GetManagedObjects")) {
            FakeObjects managed;
            // The whole tree is returned, adapter included. Its string keys are turned into object
            // paths because the reply's type asks for them.
            for (auto it = objects.cbegin(); it != objects.cend(); ++it)
                managed.insert(QDBusObjectPath(it.key()), it.value());
            connection.send(message.createReply(QVariant::fromValue(managed)));
            return true;
        }
        if ((member == QLatin1String("Connect") || member == QLatin1String("Disconnect")) &&
            objects.contains(message.path())) {
            // Applies to Disconnect as well as Connect. Connected keeps its value and no signal
            // follows.
            if (failConnects) {
                connection.send(message.createErrorReply(QStringLiteral("org.bluez.Error.Failed"),
                                                         QStringLiteral("Page Timeout")));
                return true;
            }
            connection.send(message.createReply());
            change(message.path(), "org.bluez.Device1",
                   {{"Connected", member == QLatin1String("Connect")}});
            return true;
        }
        // Reached by Connect and Disconnect on an unknown path, and by any other method.
        connection.send(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), message.path()));
        return true;
    }
};

} // namespace testing_support
