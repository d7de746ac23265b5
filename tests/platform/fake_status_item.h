/*
 * Plays a program with a tray icon towards the host under test, answering its D-Bus calls from
 * plain members that a test fills in. The structs at the top carry pictures, menus and tooltips,
 * and their stream operators fix the wire layout. Constructing the item opens a bus connection,
 * registers these types and serves one object at two paths; registerWith then announces it. Calls
 * from the host arrive in handleMessage, which replies and notes most of them for the test to
 * read. Leaving, or destruction, takes the item off the bus.
 */
#pragma once

// A program's status icon on a test bus: its properties, its clicks and its menu, served from
// the test's own connection. A hung item takes calls and never answers.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QRgb>
#include <QStringList>

#include <atomic>

namespace testing_support {

// Travels as (iiay): width, height, then the pixel bytes, four to a pixel.
struct FakePixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};

// Travels as (ia{sv}av). A D-Bus signature cannot refer to itself, so the children go as variants,
// each holding a node of the same form.
struct FakeMenuNode {
    int id = 0;
    QVariantMap properties;
    QList<FakeMenuNode> children;
};

struct FakeToolTip {
    QString title;
    QString description;
};

} // namespace testing_support

// The macro has to stand outside any namespace, and before the code that puts these types into a
// QVariant, which is why the namespace is closed here and opened again below.
Q_DECLARE_METATYPE(testing_support::FakePixmap)
Q_DECLARE_METATYPE(testing_support::FakeMenuNode)
Q_DECLARE_METATYPE(testing_support::FakeToolTip)

namespace testing_support {

inline QDBusArgument& operator<<(QDBusArgument& argument, const FakePixmap& pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, FakePixmap& pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

inline QDBusArgument& operator<<(QDBusArgument& argument, const FakeMenuNode& node)
{
    argument.beginStructure();
    argument << node.id << node.properties;
    // Naming the element type gives the array its signature even when it is empty, so a node
    // without children still goes out as "av".
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    // Wrapping a child in a QVariant makes Qt call this operator again for it through the
    // registered type, so the tree is written depth first.
    for (const FakeMenuNode& child : node.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, FakeMenuNode& node)
{
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    // Children are read only to move past them to the end of the array; node.children is left as
    // it was. Reading a menu back thus gives its top node alone.
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Travels as (sa(iiay)ss). The icon name and picture list that come first are sent empty, since
// the fields are told apart by position; the reader takes both and drops them.
inline QDBusArgument& operator<<(QDBusArgument& argument, const FakeToolTip& tip)
{
    argument.beginStructure();
    argument << QString() << QList<FakePixmap>() << tip.title << tip.description;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, FakeToolTip& tip)
{
    QString icon;
    QList<FakePixmap> pixmaps;
    argument.beginStructure();
    argument >> icon >> pixmaps >> tip.title >> tip.description;
    argument.endStructure();
    return argument;
}

// Qt can marshal these types only once they are registered. The list of pixmaps needs an entry of
// its own because the tooltip carries one. Calling this again for a further item does no harm.
inline void registerFakeStatusTypes()
{
    qDBusRegisterMetaType<FakePixmap>();
    qDBusRegisterMetaType<QList<FakePixmap>>();
    qDBusRegisterMetaType<FakeMenuNode>();
    qDBusRegisterMetaType<FakeToolTip>();
}

// A square picture of one colour, in the bus's byte order (A, R, G, B).
inline FakePixmap solidPixmap(int side, QRgb colour)
{
    // The bytes are appended one by one, so the order does not depend on the machine's own. A side
    // of 2 gives 16 bytes, and a side of 0 an empty picture.
    FakePixmap pixmap{side, side, {}};
    for (int i = 0; i < side * side; ++i) {
        pixmap.argb.append(char(qAlpha(colour)));
        pixmap.argb.append(char(qRed(colour)));
        pixmap.argb.append(char(qGreen(colour)));
        pixmap.argb.append(char(qBlue(colour)));
    }
    return pixmap;
}

class FakeStatusItem final : public QDBusVirtualObject {
public:
    static constexpr const char* itemPath = "/StatusNotifierItem";
    static constexpr const char* menuPath = "/MenuBar";

    // Serves the item on a connection of its own named `connectionName`.
    FakeStatusItem(const QString& busAddress, const QString& connectionName)
        : name_(connectionName), bus_(QDBusConnection::connectToBus(busAddress, connectionName))
    {
        registerFakeStatusTypes();
        // Kept as a copy because leave() gives up the connection, and a test may still need the
        // name to check that the host dropped the item.
        unique_ = bus_.baseService();
        bus_.registerVirtualObject(QString::fromLatin1(itemPath), this);
        bus_.registerVirtualObject(QString::fromLatin1(menuPath), this);
    }
    ~FakeStatusItem() override { leave(); }

    // The item's connection closes: its name leaves the bus.
    void leave()
    {
        // The destructor calls this too, so a test that has already made the item leave gets no
        // second disconnect.
        if (left_)
            return;
        left_ = true;
        bus_.unregisterObject(QString::fromLatin1(itemPath));
        bus_.unregisterObject(QString::fromLatin1(menuPath));
        // The connection closes with its last handle.
        bus_ = QDBusConnection(QString());
        // Qt keeps a handle of its own under the connection's name. Both that and bus_ must go
        // before the connection closes.
        QDBusConnection::disconnectFromBus(name_);
    }

    QString uniqueName() const { return unique_; }
    QDBusConnection& bus() { return bus_; }

    // Asks the watcher to take the item (without waiting for its answer).
    void registerWith(const QString& registered)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                           QStringLiteral("/StatusNotifierWatcher"),
                                           QStringLiteral("org.kde.StatusNotifierWatcher"),
                                           QStringLiteral("RegisterStatusNotifierItem"));
        message.setArguments({registered});
        // The pending call is dropped, so a refusal by the watcher goes unnoticed here.
        bus_.asyncCall(message);
    }
    // Tells the host a property changed.
    void signal(const char* name)
    {
        // The signal carries no value; the host has to read the properties again, which shows in
        // `reads`. Set `properties` before sending it, or the host may fetch the old ones.
        bus_.send(QDBusMessage::createSignal(QString::fromLatin1(itemPath),
                                             QStringLiteral("org.kde.StatusNotifierItem"),
                                             QString::fromLatin1(name)));
    }

    // Sent whole as the answer to GetAll. Only `hung` and `unanswered` are atomic: the other
    // members have no lock, so do not touch them while another thread may be in handleMessage.
    QVariantMap properties;
    FakeMenuNode layout;
    std::atomic<bool> hung = false;
    // Calls it took while hung.
    std::atomic<int> unanswered = 0;
    // How often its properties were read.
    int reads = 0;
    // What the host asked, in order: "Activate 10,20", "Event 3 clicked", "AboutToShow 0"...
    QStringList calls;

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells Qt that the message was dealt with, and false makes it answer with an
    // error. The hung case returns true without a reply, which leaves the caller waiting until its
    // own timeout.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString member = message.member();
        const QList<QVariant> arguments = message.arguments();
        if (hung) {
            ++unanswered;
            return true;
        }
        if (member == QLatin1String("GetAll")) {
            ++reads;
            return connection.send(message.createReply(properties));
        }
        if (member == QLatin1String("Activate") || member == QLatin1String("SecondaryActivate") ||
            member == QLatin1String("ContextMenu")) {
            // A missing argument reads as an empty string, so a call without coordinates is noted
            // as "Activate ," rather than failing.
            calls << member + QLatin1Char(' ') + arguments.value(0).toString() + QLatin1Char(',') +
                         arguments.value(1).toString();
            return connection.send(message.createReply());
        }
        if (member == QLatin1String("Scroll")) {
            calls << member + QLatin1Char(' ') + arguments.value(0).toString() + QLatin1Char(' ') +
                         arguments.value(1).toString();
            return connection.send(message.createReply());
        }
        // Gives a revision number, 1 each time, and the whole layout, whatever parent, depth or
        // property names were asked for.
        if (member == QLatin1String("GetLayout"))
            return connection.send(
                message.createReply(QList<QVariant>{1U, QVariant::fromValue(layout)}));
        if (member == QLatin1String("Event")) {
            calls << QStringLiteral("Event ") + arguments.value(0).toString() + QLatin1Char(' ') +
                         arguments.value(1).toString();
            return connection.send(message.createReply());
        }
        if (member == QLatin1String("AboutToShow")) {
            calls << QStringLiteral("AboutToShow ") + arguments.value(0).toString();
            // False says that the menu needs no update before it is shown.
            return connection.send(message.createReply(QVariant(false)));
        }
        return false;
    }

private:
    QString name_;
    QDBusConnection bus_;
    QString unique_;
    bool left_ = false;
};

} // namespace testing_support
