#pragma once

#include "platform/status_icons.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QDBusArgument;
class QDBusMessage;
class QDBusServiceWatcher;
class QThread;

namespace platform {

class StatusNotifierWatcherObject;
struct StatusNotifierRegister;

// The other programs' status icons on the session bus (org.kde.StatusNotifierItem). When no
// program owns the watcher's name (org.kde.StatusNotifierWatcher), this one takes it and keeps
// the register itself: it answers `RegisterStatusNotifierItem`, `RegisterStatusNotifierHost`
// and the properties `RegisteredStatusNotifierItems`, `IsStatusNotifierHostRegistered` and
// `ProtocolVersion`, tells the registered and unregistered signals, and drops an icon when its
// owner's name leaves the bus. Otherwise it only shows the other watcher's icons (logged once
// per start). Either way it is a host, under org.kde.StatusNotifierHost-<pid>. The watcher
// answers on a connection and a thread of its own, so the blocking calls this program itself
// makes to it (Qt's own tray icon looking for a tray, before the event loop runs) are answered
// at once.
//
// Every value from the bus is outside input: pictures whose sizes do not match their bytes or
// that exceed StatusIcons::maxIconSide are skipped, menus are cut at maxMenuDepth and
// maxMenuEntries (a line repeating a number already seen is dropped), texts are taken as plain
// text, and at most maxIcons icons are kept. Every call is asynchronous with a time-out, so an
// owner that never answers blocks nothing: an icon whose properties never come is not shown.
// Its properties are asked again (after retryFirstMs, then twice as long each time up to
// retryMostMs) while its owner stays on the bus: a program too busy to answer the first time
// shows its icon once it does.
class StatusNotifierIcons final : public StatusIcons {
    Q_OBJECT
public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";
    static constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";
    static constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
    static constexpr const char* itemPath = "/StatusNotifierItem";
    static constexpr const char* menuInterface = "com.canonical.dbusmenu";
    static constexpr int callTimeoutMs = 3000;
    static constexpr int retryFirstMs = 500;
    static constexpr int retryMostMs = 30000;
    static constexpr int maxTextLength = 1024;
    // Pictures offered per icon that are looked at.
    static constexpr int maxPixmaps = 32;

    enum class Role {
        off,
        // This program keeps the register.
        watcher,
        // Another program keeps it; this one shows its icons.
        host,
    };

    // One picture as an owner sends it: ARGB32 pixels, 4 bytes each in network byte order.
    struct RawPixmap {
        int width = 0;
        int height = 0;
        QByteArray argb;
    };

    // Works on `bus`; the watcher takes a connection of its own to `watcherAddress` (the same
    // bus's address) when one is given, else `bus` too.
    explicit StatusNotifierIcons(QDBusConnection bus, QString watcherAddress = {},
                                 QObject* parent = nullptr);
    ~StatusNotifierIcons() override;

    void start() override;
    void stop() override;
    QList<StatusIcon> icons() const override;
    void activate(const QString& id, QPoint at) override;
    void secondaryActivate(const QString& id, QPoint at) override;
    void scroll(const QString& id, int delta, Qt::Orientation orientation) override;
    void contextMenu(const QString& id, QPoint at) override;
    void requestMenu(const QString& id) override;
    void menuOpening(const QString& id, int entry) override;
    void menuClicked(const QString& id, int entry) override;

    Role role() const { return role_; }
    QString hostName() const;
    // The registered addresses, in the order they came ("<bus name><object path>").
    QStringList registered() const { return order_; }

    // The picture to show: of the pictures whose bytes match their sizes and whose sides are
    // within maxIconSide, the largest with both sides at most `wanted`, else the smallest.
    // Null when none is sound.
    static QImage pickPixmap(const QList<RawPixmap>& pixmaps, int wanted);
    // The pictures of an "a(iiay)" value (at most maxPixmaps); none for another type.
    static QList<RawPixmap> readPixmaps(const QDBusArgument& argument);
    // The lines under the root of a dbusmenu layout "(ia{sv}av)"; none for another type.
    static QList<StatusMenuEntry> readLayout(const QDBusArgument& layout);
    // A dbusmenu label ('_' marks the access letter, "__" is a lone '_') as a Qt menu text.
    static QString menuLabel(const QString& label);
    // Text with any markup taken out, cut to maxTextLength.
    static QString plainText(const QString& text);
    // The bus name and object path an item registered as: "<name>", "<name>/<path>" or, with
    // the caller's name `sender`, "/<path>". Nothing for a malformed one.
    static std::optional<std::pair<QString, QString>> itemAddress(const QString& registered,
                                                                  const QString& sender);

signals:
    // Tests and the log follow it.
    void roleChanged(platform::StatusNotifierIcons::Role role);

private slots:
    void ownerGone(const QString& service);
    void itemSignal(const QDBusMessage& message);
    void watcherItemRegistered(const QString& address);
    void watcherItemUnregistered(const QString& address);

private:
    friend class StatusNotifierWatcherObject;

    struct Item {
        QString service;
        QString path;
        // The unique name that answered for it: its signals come from there.
        QString owner;
        StatusIcon icon;
        QString menuPath;
        bool loaded = false;
        bool fetching = false;
        bool fetchAgain = false;
        // Reads of its properties in a row that got no answer in time.
        int unanswered = 0;
    };

    // From the register (ours or the other watcher's). Returns the address kept, or empty.
    QString addItem(const QString& service, const QString& path);
    // Registered with the watcher (its thread hands it over) in run `generation`.
    void itemRegistered(const QString& service, const QString& path, int generation);
    void removeItem(const QString& address);
    void fetch(const QString& address);
    void fetched(const QString& address, const QDBusMessage& reply);
    const Item* itemFor(const QString& id) const;
    void call(const Item& item, const char* method, const QList<QVariant>& arguments);
    void menuCall(const Item& item, const char* method, const QList<QVariant>& arguments);
    void becomeHostOf(const QString& owner);
    void stopWatcherThread();
    void emitWatcherSignal(const char* name, const QList<QVariant>& arguments);

    QDBusConnection bus_;
    QString watcherAddress_;
    // The watcher's connection while it keeps the register, and its name when its own.
    QDBusConnection watcherBus_{QString()};
    QString watcherConnectionName_;
    Role role_ = Role::off;
    std::unique_ptr<QThread> watcherThread_;
    std::unique_ptr<StatusNotifierWatcherObject> watcherObject_;
    // The watcher's register, shared with its thread.
    std::shared_ptr<StatusNotifierRegister> register_;
    std::unique_ptr<QDBusServiceWatcher> owners_;
    QHash<QString, Item> items_;
    QStringList order_;
    // Bumped by each start and stop: replies to an earlier run are dropped.
    int generation_ = 0;
};

} // namespace platform
