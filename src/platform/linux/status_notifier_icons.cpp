#include "platform/linux/status_notifier_icons.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>

namespace platform {

namespace {

constexpr const char* sniPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* sniLayoutSignature = "(ia{sv}av)";
constexpr const char* sniPixmapsSignature = "a(iiay)";
constexpr const char* sniToolTipSignature = "(sa(iiay)ss)";
constexpr int sniMaxLabelLength = 256;
constexpr int sniMaxNameLength = 255;

// The item signals after which its properties are read again.
constexpr const char* sniItemChangeSignals[] = {"NewTitle",       "NewIcon",    "NewAttentionIcon",
                                                "NewOverlayIcon", "NewToolTip", "NewStatus",
                                                "NewMenu"};

constexpr const char* sniWatcherIntrospection = R"(<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
  <signal name="StatusNotifierHostUnregistered"/>
 </interface>
</node>
)";

bool sniValidBusName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(:[A-Za-z0-9_.-]+|[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+)$"));
    return !name.isEmpty() && name.size() <= sniMaxNameLength && pattern.match(name).hasMatch();
}

bool sniValidObjectPath(const QString& path)
{
    static const QRegularExpression pattern(QStringLiteral("^(/|(/[A-Za-z0-9_]+)+)$"));
    return path.size() <= 1024 && pattern.match(path).hasMatch();
}

struct sniLayoutBudget {
    int left = StatusIcons::maxMenuEntries;
    QSet<int> seen;
};

std::optional<StatusMenuEntry> sniReadMenuNode(const QDBusArgument& argument, int depth,
                                               sniLayoutBudget& budget,
                                               QList<StatusMenuEntry>* rootChildren)
{
    argument.beginStructure();
    int id = 0;
    argument >> id;
    const bool root = rootChildren != nullptr;
    if (!root && (budget.left <= 0 || budget.seen.contains(id))) {
        // Reading a structure stacks a reader on the argument: leaving without closing it
        // leaks that reader and the message it holds.
        argument.endStructure();
        return std::nullopt;
    }
    budget.seen.insert(id);
    if (!root)
        --budget.left;
    QVariantMap properties;
    argument >> properties;
    QList<StatusMenuEntry> children;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        if (depth >= StatusIcons::maxMenuDepth || budget.left <= 0)
            continue;
        const QVariant inner = child.variant();
        if (inner.userType() != qMetaTypeId<QDBusArgument>())
            continue;
        const QDBusArgument childArgument = inner.value<QDBusArgument>();
        if (childArgument.currentSignature() != QLatin1String(sniLayoutSignature))
            continue;
        if (std::optional<StatusMenuEntry> entry =
                sniReadMenuNode(childArgument, depth + 1, budget, nullptr))
            children << *entry;
    }
    argument.endArray();
    argument.endStructure();
    if (root) {
        *rootChildren = children;
        return std::nullopt;
    }
    if (properties.contains(QStringLiteral("visible")) &&
        !properties.value(QStringLiteral("visible")).toBool())
        return std::nullopt;
    StatusMenuEntry entry;
    entry.id = id;
    entry.separator =
        properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
    entry.label = StatusNotifierIcons::menuLabel(
        properties.value(QStringLiteral("label")).toString().left(sniMaxLabelLength));
    if (properties.contains(QStringLiteral("enabled")))
        entry.enabled = properties.value(QStringLiteral("enabled")).toBool();
    const QString toggle = properties.value(QStringLiteral("toggle-type")).toString();
    if (toggle == QLatin1String("checkmark"))
        entry.toggle = StatusMenuEntry::Toggle::check;
    else if (toggle == QLatin1String("radio"))
        entry.toggle = StatusMenuEntry::Toggle::radio;
    entry.checked = entry.toggle != StatusMenuEntry::Toggle::none &&
                    properties.value(QStringLiteral("toggle-state")).toInt() == 1;
    if (!entry.separator)
        entry.children = children;
    return entry;
}

} // namespace

// The addresses registered with the watcher, in the order they came: read and written by the
// watcher's thread and the main thread.
struct StatusNotifierRegister {
    QMutex lock;
    QStringList addresses;
};

// The watcher's object while this program keeps the register. It lives on a thread of its own
// and hands each new item to the main thread.
class StatusNotifierWatcherObject final : public QDBusVirtualObject {
public:
    StatusNotifierWatcherObject(StatusNotifierIcons& owner, QDBusConnection bus,
                                std::shared_ptr<StatusNotifierRegister> items, int generation)
        : owner_(&owner), bus_(std::move(bus)), items_(std::move(items)), generation_(generation)
    {}

    QString introspect(const QString&) const override
    {
        return QString::fromLatin1(sniWatcherIntrospection);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString interface = message.interface();
        const QString member = message.member();
        const QString signature = message.signature();
        const QList<QVariant> arguments = message.arguments();
        if (interface == QLatin1String(sniPropertiesInterface)) {
            if (member == QLatin1String("Get") && signature == QLatin1String("ss") &&
                arguments.at(0).toString() ==
                    QLatin1String(StatusNotifierIcons::watcherInterface)) {
                const QVariantMap all = properties();
                const QString name = arguments.at(1).toString();
                if (!all.contains(name))
                    return connection.send(message.createErrorReply(
                        QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), name));
                return connection.send(
                    message.createReply(QVariant::fromValue(QDBusVariant(all.value(name)))));
            }
            if (member == QLatin1String("GetAll") && signature == QLatin1String("s"))
                return connection.send(
                    message.createReply(arguments.at(0).toString() ==
                                                QLatin1String(StatusNotifierIcons::watcherInterface)
                                            ? properties()
                                            : QVariantMap()));
            return connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"), member));
        }
        if (!interface.isEmpty() &&
            interface != QLatin1String(StatusNotifierIcons::watcherInterface))
            return false;
        if (member == QLatin1String("RegisterStatusNotifierItem") &&
            signature == QLatin1String("s")) {
            const auto address =
                StatusNotifierIcons::itemAddress(arguments.at(0).toString(), message.service());
            if (!address)
                return connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                    QStringLiteral("Not a bus name or object path")));
            const QString kept = address->first + address->second;
            bool known = false;
            {
                const QMutexLocker locker(&items_->lock);
                known = items_->addresses.contains(kept);
                if (!known && items_->addresses.size() >= StatusIcons::maxIcons)
                    return connection.send(message.createErrorReply(
                        QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"),
                        QStringLiteral("Too many status icons")));
                if (!known)
                    items_->addresses << kept;
            }
            connection.send(message.createReply());
            if (!known) {
                QDBusMessage signal = QDBusMessage::createSignal(
                    QString::fromLatin1(StatusNotifierIcons::watcherPath),
                    QString::fromLatin1(StatusNotifierIcons::watcherInterface),
                    QStringLiteral("StatusNotifierItemRegistered"));
                signal.setArguments({kept});
                bus_.send(signal);
                QMetaObject::invokeMethod(
                    owner_,
                    [owner = owner_, service = address->first, path = address->second,
                     generation = generation_] {
                        owner->itemRegistered(service, path, generation);
                    },
                    Qt::QueuedConnection);
            }
            return true;
        }
        if (member == QLatin1String("RegisterStatusNotifierHost") &&
            signature == QLatin1String("s"))
            return connection.send(message.createReply());
        return false;
    }

private:
    QVariantMap properties() const
    {
        QStringList addresses;
        {
            const QMutexLocker locker(&items_->lock);
            addresses = items_->addresses;
        }
        return {{QStringLiteral("RegisteredStatusNotifierItems"), addresses},
                {QStringLiteral("IsStatusNotifierHostRegistered"), true},
                {QStringLiteral("ProtocolVersion"), 0}};
    }

    // Only posted to: it outlives this object's thread.
    StatusNotifierIcons* owner_;
    QDBusConnection bus_;
    std::shared_ptr<StatusNotifierRegister> items_;
    int generation_;
};

StatusNotifierIcons::StatusNotifierIcons(QDBusConnection bus, QString watcherAddress,
                                         QObject* parent)
    : StatusIcons(parent), bus_(std::move(bus)), watcherAddress_(std::move(watcherAddress))
{}

StatusNotifierIcons::~StatusNotifierIcons()
{
    stop();
}

QString StatusNotifierIcons::hostName() const
{
    return QStringLiteral("org.kde.StatusNotifierHost-") +
           QString::number(QCoreApplication::applicationPid());
}

void StatusNotifierIcons::start()
{
    if (role_ != Role::off || !bus_.isConnected())
        return;
    ++generation_;
    owners_ = std::make_unique<QDBusServiceWatcher>();
    owners_->setConnection(bus_);
    owners_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(owners_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
            &StatusNotifierIcons::ownerGone);
    for (const char* name : sniItemChangeSignals)
        bus_.connect(QString(), QString(), QString::fromLatin1(itemInterface),
                     QString::fromLatin1(name), this, SLOT(itemSignal(QDBusMessage)));
    // A connection of its own delivers calls even before the main event loop runs, which the
    // program's usual session connection does not.
    watcherBus_ = bus_;
    if (!watcherAddress_.isEmpty()) {
        watcherConnectionName_ = QStringLiteral("tavelin-status-watcher-") +
                                 QString::number(quintptr(this), 16) + QLatin1Char('-') +
                                 QString::number(generation_);
        watcherBus_ = QDBusConnection::connectToBus(watcherAddress_, watcherConnectionName_);
    }
    register_ = std::make_shared<StatusNotifierRegister>();
    watcherThread_ = std::make_unique<QThread>();
    watcherThread_->setObjectName(QStringLiteral("Status icons watcher"));
    watcherObject_ =
        std::make_unique<StatusNotifierWatcherObject>(*this, watcherBus_, register_, generation_);
    watcherObject_->moveToThread(watcherThread_.get());
    watcherThread_->start();
    if (watcherBus_.isConnected() &&
        watcherBus_.registerVirtualObject(QString::fromLatin1(watcherPath), watcherObject_.get()) &&
        watcherBus_.registerService(QString::fromLatin1(watcherService))) {
        role_ = Role::watcher;
    } else {
        watcherBus_.unregisterObject(QString::fromLatin1(watcherPath));
        stopWatcherThread();
        role_ = Role::host;
        qInfo("Status icons: another program keeps the status icons' register; showing its "
              "icons");
        const QString owner = QString::fromLatin1(watcherService);
        owners_->addWatchedService(owner);
        bus_.connect(owner, QString::fromLatin1(watcherPath), QString::fromLatin1(watcherInterface),
                     QStringLiteral("StatusNotifierItemRegistered"), this,
                     SLOT(watcherItemRegistered(QString)));
        bus_.connect(owner, QString::fromLatin1(watcherPath), QString::fromLatin1(watcherInterface),
                     QStringLiteral("StatusNotifierItemUnregistered"), this,
                     SLOT(watcherItemUnregistered(QString)));
        becomeHostOf(owner);
    }
    bus_.registerService(hostName());
    if (role_ == Role::watcher)
        emitWatcherSignal("StatusNotifierHostRegistered", {});
    emit roleChanged(role_);
}

void StatusNotifierIcons::becomeHostOf(const QString& owner)
{
    QDBusMessage hello = QDBusMessage::createMethodCall(
        owner, QString::fromLatin1(watcherPath), QString::fromLatin1(watcherInterface),
        QStringLiteral("RegisterStatusNotifierHost"));
    hello.setArguments({hostName()});
    bus_.send(hello);
    QDBusMessage read = QDBusMessage::createMethodCall(owner, QString::fromLatin1(watcherPath),
                                                       QString::fromLatin1(sniPropertiesInterface),
                                                       QStringLiteral("Get"));
    read.setArguments(
        {QString::fromLatin1(watcherInterface), QStringLiteral("RegisteredStatusNotifierItems")});
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(read, callTimeoutMs), this);
    const int generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (generation != generation_ || reply.type() != QDBusMessage::ReplyMessage ||
            reply.arguments().isEmpty())
            return;
        const QVariant value = reply.arguments().at(0).value<QDBusVariant>().variant();
        const QStringList addresses = qdbus_cast<QStringList>(value);
        for (const QString& address : addresses)
            watcherItemRegistered(address);
    });
}

void StatusNotifierIcons::stop()
{
    if (role_ == Role::off)
        return;
    ++generation_;
    for (const char* name : sniItemChangeSignals)
        bus_.disconnect(QString(), QString(), QString::fromLatin1(itemInterface),
                        QString::fromLatin1(name), this, SLOT(itemSignal(QDBusMessage)));
    if (role_ == Role::watcher) {
        watcherBus_.unregisterService(QString::fromLatin1(watcherService));
        watcherBus_.unregisterObject(QString::fromLatin1(watcherPath));
        stopWatcherThread();
    } else {
        const QString owner = QString::fromLatin1(watcherService);
        bus_.disconnect(owner, QString::fromLatin1(watcherPath),
                        QString::fromLatin1(watcherInterface),
                        QStringLiteral("StatusNotifierItemRegistered"), this,
                        SLOT(watcherItemRegistered(QString)));
        bus_.disconnect(owner, QString::fromLatin1(watcherPath),
                        QString::fromLatin1(watcherInterface),
                        QStringLiteral("StatusNotifierItemUnregistered"), this,
                        SLOT(watcherItemUnregistered(QString)));
    }
    bus_.unregisterService(hostName());
    owners_.reset();
    items_.clear();
    order_.clear();
    role_ = Role::off;
    emit roleChanged(role_);
}

QList<StatusIcon> StatusNotifierIcons::icons() const
{
    QList<StatusIcon> icons;
    for (const QString& address : order_) {
        const Item& item = items_[address];
        if (item.loaded)
            icons << item.icon;
    }
    return icons;
}

void StatusNotifierIcons::stopWatcherThread()
{
    // Whatever the thread still handles ends before its object goes.
    if (watcherThread_) {
        watcherThread_->quit();
        watcherThread_->wait();
    }
    watcherObject_.reset();
    watcherThread_.reset();
    register_.reset();
    watcherBus_ = QDBusConnection(QString());
    if (!watcherConnectionName_.isEmpty()) {
        QDBusConnection::disconnectFromBus(watcherConnectionName_);
        watcherConnectionName_.clear();
    }
}

void StatusNotifierIcons::itemRegistered(const QString& service, const QString& path,
                                         int generation)
{
    if (generation != generation_ || role_ != Role::watcher)
        return;
    if (addItem(service, path).isEmpty()) {
        const QMutexLocker locker(&register_->lock);
        register_->addresses.removeAll(service + path);
    }
}

QString StatusNotifierIcons::addItem(const QString& service, const QString& path)
{
    const QString address = service + path;
    if (items_.contains(address))
        return address;
    if (items_.size() >= maxIcons)
        return {};
    Item item;
    item.service = service;
    item.path = path;
    item.icon.id = address;
    items_.insert(address, item);
    order_ << address;
    owners_->addWatchedService(service);
    fetch(address);
    return address;
}

void StatusNotifierIcons::removeItem(const QString& address)
{
    const auto found = items_.constFind(address);
    if (found == items_.constEnd())
        return;
    const bool shown = found->loaded;
    const QString service = found->service;
    items_.erase(found);
    order_.removeAll(address);
    if (register_) {
        const QMutexLocker locker(&register_->lock);
        register_->addresses.removeAll(address);
    }
    bool serviceUsed = false;
    for (const Item& item : std::as_const(items_))
        serviceUsed = serviceUsed || item.service == service;
    if (!serviceUsed && service != QLatin1String(watcherService))
        owners_->removeWatchedService(service);
    if (role_ == Role::watcher)
        emitWatcherSignal("StatusNotifierItemUnregistered", {address});
    if (shown)
        emit changed();
}

void StatusNotifierIcons::ownerGone(const QString& service)
{
    if (role_ == Role::host && service == QLatin1String(watcherService)) {
        // The other watcher left: start over, keeping the register this time if the name is
        // free. On the next turn, as the service watcher that tells it goes with the stop.
        QTimer::singleShot(0, this, [this, generation = generation_] {
            if (generation != generation_)
                return;
            stop();
            start();
        });
        return;
    }
    QStringList gone;
    for (auto item = items_.cbegin(); item != items_.cend(); ++item)
        if (item->service == service)
            gone << item.key();
    for (const QString& address : std::as_const(gone))
        removeItem(address);
}

void StatusNotifierIcons::itemSignal(const QDBusMessage& message)
{
    // Only the item's own signals: another program's must not make every icon be read again.
    const QString path = message.path();
    const QString sender = message.service();
    QStringList changedItems;
    for (auto item = items_.cbegin(); item != items_.cend(); ++item)
        if (item->path == path && (item->service == sender || item->owner == sender))
            changedItems << item.key();
    for (const QString& address : std::as_const(changedItems))
        fetch(address);
}

void StatusNotifierIcons::watcherItemRegistered(const QString& registered)
{
    if (role_ != Role::host)
        return;
    if (const auto address = itemAddress(registered, QString()))
        addItem(address->first, address->second);
}

void StatusNotifierIcons::watcherItemUnregistered(const QString& registered)
{
    if (role_ != Role::host)
        return;
    if (const auto address = itemAddress(registered, QString()))
        removeItem(address->first + address->second);
}

void StatusNotifierIcons::fetch(const QString& address)
{
    auto item = items_.find(address);
    if (item == items_.end())
        return;
    if (item->fetching) {
        item->fetchAgain = true;
        return;
    }
    item->fetching = true;
    QDBusMessage message = QDBusMessage::createMethodCall(
        item->service, item->path, QString::fromLatin1(sniPropertiesInterface),
        QStringLiteral("GetAll"));
    message.setArguments({QString::fromLatin1(itemInterface)});
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, callTimeoutMs), this);
    const int generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, generation, address] {
                watcher->deleteLater();
                if (generation == generation_)
                    fetched(address, watcher->reply());
            });
}

void StatusNotifierIcons::fetched(const QString& address, const QDBusMessage& reply)
{
    auto item = items_.find(address);
    if (item == items_.end())
        return;
    item->fetching = false;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        // One that showed keeps what it last had. One that never did goes, unless its owner only
        // did not answer in time (a busy program): asked again, less and less often, while its
        // name stays on the bus.
        if (item->loaded)
            return;
        const QDBusError::ErrorType error = QDBusError(reply).type();
        if (error != QDBusError::NoReply && error != QDBusError::Timeout &&
            error != QDBusError::TimedOut) {
            removeItem(address);
            return;
        }
        const int wait = std::min(retryMostMs, retryFirstMs << std::min(item->unanswered, 6));
        ++item->unanswered;
        QTimer::singleShot(wait, this, [this, address, generation = generation_] {
            if (generation == generation_)
                fetch(address);
        });
        return;
    }
    item->unanswered = 0;
    item->owner = reply.service();
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().at(0));
    StatusIcon& icon = item->icon;
    icon.name = properties.value(QStringLiteral("Id")).toString().left(sniMaxNameLength);
    icon.title = plainText(properties.value(QStringLiteral("Title")).toString());
    const QString status = properties.value(QStringLiteral("Status")).toString();
    icon.status = status == QLatin1String("Passive")          ? StatusIcon::Status::passive
                  : status == QLatin1String("NeedsAttention") ? StatusIcon::Status::needsAttention
                                                              : StatusIcon::Status::active;
    // Only names of the theme: a path would have the bar read files an outside program names.
    const QString iconName = properties.value(QStringLiteral("IconName")).toString();
    icon.iconName = iconName.size() <= sniMaxNameLength && !iconName.contains(QLatin1Char('/'))
                        ? iconName
                        : QString();
    icon.pixmap = QImage();
    const QVariant pixmaps = properties.value(QStringLiteral("IconPixmap"));
    if (pixmaps.userType() == qMetaTypeId<QDBusArgument>())
        icon.pixmap = pickPixmap(readPixmaps(pixmaps.value<QDBusArgument>()), preferredIconSide);
    icon.toolTip.clear();
    const QVariant toolTip = properties.value(QStringLiteral("ToolTip"));
    if (toolTip.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = toolTip.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String(sniToolTipSignature)) {
            QString iconName;
            QString title;
            QString description;
            argument.beginStructure();
            argument >> iconName;
            readPixmaps(argument);
            argument >> title >> description;
            argument.endStructure();
            title = plainText(title);
            description = plainText(description);
            icon.toolTip = description.isEmpty() || title.isEmpty()
                               ? title + description
                               : title + QLatin1Char('\n') + description;
        }
    }
    icon.itemIsMenu = properties.value(QStringLiteral("ItemIsMenu")).toBool();
    const QVariant menu = properties.value(QStringLiteral("Menu"));
    item->menuPath = menu.userType() == qMetaTypeId<QDBusObjectPath>()
                         ? menu.value<QDBusObjectPath>().path()
                         : QString();
    if (item->menuPath == QLatin1String("/") || !sniValidObjectPath(item->menuPath))
        item->menuPath.clear();
    icon.hasMenu = !item->menuPath.isEmpty();
    item->loaded = true;
    const bool again = item->fetchAgain;
    item->fetchAgain = false;
    emit changed();
    if (again)
        fetch(address);
}

const StatusNotifierIcons::Item* StatusNotifierIcons::itemFor(const QString& id) const
{
    const auto found = items_.constFind(id);
    return found != items_.constEnd() && found->loaded ? &*found : nullptr;
}

void StatusNotifierIcons::call(const Item& item, const char* method,
                               const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        item.service, item.path, QString::fromLatin1(itemInterface), QString::fromLatin1(method));
    message.setArguments(arguments);
    message.setAutoStartService(false);
    bus_.send(message);
}

void StatusNotifierIcons::menuCall(const Item& item, const char* method,
                                   const QList<QVariant>& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(item.service, item.menuPath,
                                                          QString::fromLatin1(menuInterface),
                                                          QString::fromLatin1(method));
    message.setArguments(arguments);
    message.setAutoStartService(false);
    bus_.send(message);
}

void StatusNotifierIcons::activate(const QString& id, QPoint at)
{
    if (const Item* item = itemFor(id))
        call(*item, "Activate", {at.x(), at.y()});
}

void StatusNotifierIcons::secondaryActivate(const QString& id, QPoint at)
{
    if (const Item* item = itemFor(id))
        call(*item, "SecondaryActivate", {at.x(), at.y()});
}

void StatusNotifierIcons::scroll(const QString& id, int delta, Qt::Orientation orientation)
{
    if (const Item* item = itemFor(id))
        call(*item, "Scroll",
             {delta, orientation == Qt::Vertical ? QStringLiteral("vertical")
                                                 : QStringLiteral("horizontal")});
}

void StatusNotifierIcons::contextMenu(const QString& id, QPoint at)
{
    if (const Item* item = itemFor(id))
        call(*item, "ContextMenu", {at.x(), at.y()});
}

void StatusNotifierIcons::requestMenu(const QString& id)
{
    const Item* item = itemFor(id);
    if (!item || item->menuPath.isEmpty()) {
        if (item)
            emit menuReady(id, {});
        return;
    }
    // The owner may fill the menu when told it opens; it answers in order, so the layout
    // asked for next has it.
    menuCall(*item, "AboutToShow", {0});
    QDBusMessage message = QDBusMessage::createMethodCall(item->service, item->menuPath,
                                                          QString::fromLatin1(menuInterface),
                                                          QStringLiteral("GetLayout"));
    message.setArguments({0, -1, QStringList()});
    message.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, callTimeoutMs), this);
    const int generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation, id] {
        watcher->deleteLater();
        if (generation != generation_ || !items_.contains(id))
            return;
        const QDBusMessage reply = watcher->reply();
        QList<StatusMenuEntry> entries;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2 &&
            reply.arguments().at(1).userType() == qMetaTypeId<QDBusArgument>())
            entries = readLayout(reply.arguments().at(1).value<QDBusArgument>());
        emit menuReady(id, entries);
    });
}

void StatusNotifierIcons::menuOpening(const QString& id, int entry)
{
    if (const Item* item = itemFor(id); item && !item->menuPath.isEmpty())
        menuCall(*item, "AboutToShow", {entry});
}

void StatusNotifierIcons::menuClicked(const QString& id, int entry)
{
    if (const Item* item = itemFor(id); item && !item->menuPath.isEmpty())
        menuCall(*item, "Event",
                 {entry, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)),
                  QVariant::fromValue(0U)});
}

void StatusNotifierIcons::emitWatcherSignal(const char* name, const QList<QVariant>& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(watcherPath),
                                                     QString::fromLatin1(watcherInterface),
                                                     QString::fromLatin1(name));
    signal.setArguments(arguments);
    watcherBus_.send(signal);
}

QImage StatusNotifierIcons::pickPixmap(const QList<RawPixmap>& pixmaps, int wanted)
{
    const RawPixmap* best = nullptr;
    bool bestFits = false;
    for (const RawPixmap& pixmap : pixmaps) {
        if (pixmap.width <= 0 || pixmap.height <= 0 || pixmap.width > maxIconSide ||
            pixmap.height > maxIconSide ||
            qint64(pixmap.argb.size()) != qint64(pixmap.width) * pixmap.height * 4)
            continue;
        const bool fits = pixmap.width <= wanted && pixmap.height <= wanted;
        const qint64 area = qint64(pixmap.width) * pixmap.height;
        if (!best) {
            best = &pixmap;
            bestFits = fits;
            continue;
        }
        const qint64 bestArea = qint64(best->width) * best->height;
        if (fits ? (!bestFits || area > bestArea) : (!bestFits && area < bestArea)) {
            best = &pixmap;
            bestFits = fits;
        }
    }
    if (!best)
        return {};
    QImage image(best->width, best->height, QImage::Format_ARGB32);
    const auto* bytes = reinterpret_cast<const uchar*>(best->argb.constData());
    for (int y = 0; y < best->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < best->width; ++x)
            line[x] = qFromBigEndian<quint32>(bytes + 4 * (qsizetype(y) * best->width + x));
    }
    return image;
}

QList<StatusNotifierIcons::RawPixmap>
StatusNotifierIcons::readPixmaps(const QDBusArgument& argument)
{
    QList<RawPixmap> pixmaps;
    if (argument.currentSignature() != QLatin1String(sniPixmapsSignature))
        return pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        RawPixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.argb;
        argument.endStructure();
        if (pixmaps.size() < maxPixmaps)
            pixmaps << pixmap;
    }
    argument.endArray();
    return pixmaps;
}

QList<StatusMenuEntry> StatusNotifierIcons::readLayout(const QDBusArgument& layout)
{
    QList<StatusMenuEntry> entries;
    if (layout.currentSignature() != QLatin1String(sniLayoutSignature))
        return entries;
    sniLayoutBudget budget;
    sniReadMenuNode(layout, 0, budget, &entries);
    return entries;
}

QString StatusNotifierIcons::menuLabel(const QString& label)
{
    QString text;
    bool marked = false;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label.at(i);
        if (c == QLatin1Char('&')) {
            text += QStringLiteral("&&");
        } else if (c == QLatin1Char('_') && i + 1 < label.size()) {
            const QChar next = label.at(i + 1);
            if (next == QLatin1Char('_')) {
                text += QLatin1Char('_');
            } else if (!marked && next != QLatin1Char('&')) {
                text += QLatin1Char('&');
                text += next;
                marked = true;
            } else {
                text += next == QLatin1Char('&') ? QStringLiteral("&&") : QString(next);
            }
            ++i;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) {
            text += QLatin1Char(' ');
        } else {
            text += c;
        }
    }
    return text;
}

QString StatusNotifierIcons::plainText(const QString& text)
{
    QString plain = text.left(maxTextLength);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    plain.remove(tag);
    plain.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return plain.trimmed();
}

std::optional<std::pair<QString, QString>>
StatusNotifierIcons::itemAddress(const QString& registered, const QString& sender)
{
    QString service;
    QString path;
    if (registered.startsWith(QLatin1Char('/'))) {
        service = sender;
        path = registered;
    } else {
        const qsizetype slash = registered.indexOf(QLatin1Char('/'));
        service = slash < 0 ? registered : registered.left(slash);
        path = slash < 0 ? QString::fromLatin1(itemPath) : registered.mid(slash);
    }
    if (!sniValidBusName(service) || !sniValidObjectPath(path))
        return std::nullopt;
    return std::make_pair(service, path);
}

} // namespace platform
