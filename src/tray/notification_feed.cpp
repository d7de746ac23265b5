#include "tray/notification_feed.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "platform/file_system.h"
#include "platform/notification_source.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

NotificationFeed*& installedFeed()
{
    static NotificationFeed* installed = nullptr;
    return installed;
}

} // namespace

NotificationFeed::NotificationFeed()
{
    connect(&writer_, &platform::FileWriter::failed, this, &NotificationFeed::tellSaveFailed);
    connect(&writer_, &platform::FileWriter::written, this, [this] { toldSaveFailed_ = false; });
}

NotificationFeed::NotificationFeed(platform::Scheduler& scheduler, QString storePath)
    : NotificationFeed()
{
    scheduler_ = &scheduler;
    storePath_ = std::move(storePath);
}

NotificationFeed::~NotificationFeed()
{
    if (source_ && started_)
        source_->stop();
    if (scheduler_ && saveTimer_ != platform::TimerId::none)
        scheduler_->cancel(saveTimer_);
}

NotificationFeed& NotificationFeed::shared()
{
    if (NotificationFeed* installed = installedFeed())
        return *installed;
    static NotificationFeed fallback;
    return fallback;
}

void NotificationFeed::install(NotificationFeed* instance)
{
    installedFeed() = instance;
}

QString NotificationFeed::defaultStorePath()
{
    return PrefsStore::supportDirectory() + QStringLiteral("/notifications.json");
}

QDateTime NotificationFeed::now() const
{
    return scheduler_ ? scheduler_->clock().wallNow() : QDateTime::currentDateTimeUtc();
}

void NotificationFeed::attach(platform::NotificationSource& source,
                              platform::Workspace* workspace)
{
    for (const QMetaObject::Connection& connection : std::as_const(sourceConnections_))
        disconnect(connection);
    if (source_ && started_)
        source_->stop();
    source_ = &source;
    workspace_ = workspace;
    sourceConnections_ = {
        connect(&source, &platform::NotificationSource::posted, this, &NotificationFeed::take),
        connect(&source, &platform::NotificationSource::closed, this,
                &NotificationFeed::bannerGone),
    };
    closeBanner = [this](const QString& key) {
        if (source_)
            source_->close(key);
    };
    showBanner = [this](const QString& key) { return source_ && source_->activate(key); };
    openApp = [this](const QString& app) { return openByName(app); };
    if (started_)
        source.start();
}

void NotificationFeed::take(const platform::PostedNotification& notification)
{
    if (!started_)
        return;
    const QString app = appFor(notification);
    TrayNotification entry{QUuid::createUuid(),
                           app.isEmpty() ? notification.title : app,
                           notification.title,
                           {},
                           notification.body,
                           notification.date,
                           notification.bannerId};
    receive(entry);
    // Only a banner that made a new entry leaves its picture.
    if (!notification.picture.isNull() && !list_.items.isEmpty() &&
        list_.items.first().id == entry.id && !entry.key.isEmpty())
        pictures_.insert(entry.key, notification.picture);
}

QString NotificationFeed::appFor(const platform::PostedNotification& notification)
{
    if (!workspace_)
        return notification.appName;
    // A burst of notifications from one sender looks the app up once.
    const QString cacheKey = notification.desktopId + QChar(0x1F) + notification.appName;
    if (const auto known = appNames_.constFind(cacheKey); known != appNames_.cend())
        return *known;
    if (appNames_.size() >= 256)
        appNames_.clear();
    const QString app = lookUpApp(notification);
    appNames_.insert(cacheKey, app);
    return app;
}

QString NotificationFeed::lookUpApp(const platform::PostedNotification& notification)
{
    if (!notification.desktopId.isEmpty())
        if (const auto label = workspace_->applicationLabel(notification.desktopId)) {
            appIds_.insert(label->name, notification.desktopId);
            return label->name;
        }
    // The sender's name only ever names an app already known here, never a path.
    if (notification.appName.isEmpty())
        return notification.appName;
    for (const platform::RunningApplication& running : workspace_->runningApplications())
        if (running.bundleIdentifier &&
            running.name.compare(notification.appName, Qt::CaseInsensitive) == 0) {
            appIds_.insert(running.name, *running.bundleIdentifier);
            return running.name;
        }
    const QString asId = notification.appName.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    if (!asId.contains(QLatin1Char('/')))
        if (const auto label = workspace_->applicationLabel(asId)) {
            appIds_.insert(label->name, asId);
            return label->name;
        }
    return notification.appName;
}

QImage NotificationFeed::appIcon(const QString& app) const
{
    if (!workspace_ || app.isEmpty())
        return {};
    if (const auto known = appIcons_.constFind(app); known != appIcons_.cend())
        return *known;
    std::optional<QString> identifier;
    if (const auto found = appIds_.constFind(app); found != appIds_.cend())
        identifier = *found;
    std::optional<qint64> processId;
    for (const platform::RunningApplication& running : workspace_->runningApplications())
        if (running.name == app && (!identifier || running.bundleIdentifier == identifier)) {
            processId = running.processId;
            if (!identifier)
                identifier = running.bundleIdentifier;
            break;
        }
    QImage icon;
    if (identifier)
        if (const auto label = workspace_->applicationLabel(*identifier))
            icon = label->icon;
    if (icon.isNull() && processId)
        icon = workspace_->applicationIcon(*processId);
    appIcons_.insert(app, icon);
    return icon;
}

bool NotificationFeed::openByName(const QString& app)
{
    const auto found = appIds_.constFind(app);
    if (!workspace_ || found == appIds_.cend())
        return false;
    for (const platform::RunningApplication& running : workspace_->runningApplications())
        if (running.bundleIdentifier == *found)
            return workspace_->activateAllWindows(running.processId);
    return workspace_->launchApplication(*found);
}

void NotificationFeed::start()
{
    if (started_)
        return;
    started_ = true;
    // A change still waiting to be written is newer than the file.
    if (pending_)
        saveNow();
    if (!storePath_.isEmpty()) {
        bool unusable = false;
        if (auto stored = NotificationList::load(storePath_, &unusable))
            setList(*stored);
        else if (unusable)
            setAside_ = true;
    }
    if (source_)
        source_->start();
}

void NotificationFeed::stop(bool forget)
{
    if (source_ && started_)
        source_->stop();
    started_ = false;
    onScreen_.clear();
    if (!forget)
        return;
    setList(NotificationList());
    setExpanded({});
    pending_.reset();
    if (scheduler_ && saveTimer_ != platform::TimerId::none)
        scheduler_->cancel(saveTimer_);
    saveTimer_ = platform::TimerId::none;
    if (!storePath_.isEmpty()) {
        // A write still on its way would bring the file back.
        writer_.flush();
        QFile::remove(storePath_);
    }
}

void NotificationFeed::setList(const NotificationList& list)
{
    if (list == list_)
        return;
    list_ = list;
    if (!pictures_.isEmpty()) {
        QSet<QString> listed;
        for (const TrayNotification& item : std::as_const(list_.items))
            listed.insert(item.key);
        pictures_.removeIf([&](const auto& picture) { return !listed.contains(picture.key()); });
    }
    scheduleSave();
    emit listChanged();
}

void NotificationFeed::setExpanded(const QSet<QString>& expanded)
{
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    emit expandedChanged();
}

void NotificationFeed::toggleExpanded(const QString& key)
{
    QSet<QString> next = expanded_;
    if (!next.remove(key))
        next.insert(key);
    setExpanded(next);
}

void NotificationFeed::markSeen()
{
    if (list_.unseen < 1)
        return;
    NotificationList next = list_;
    next.unseen = 0;
    setList(next);
}

void NotificationFeed::scheduleSave()
{
    if (storePath_.isEmpty() || !scheduler_)
        return;
    const bool wasPending = pending_.has_value();
    pending_ = list_;
    if (wasPending)
        return;
    // The first change fixes the moment of writing; later ones ride along.
    saveTimer_ = scheduler_->after(saveDelay, [self = QPointer<NotificationFeed>(this)] {
        if (!self)
            return;
        self->saveTimer_ = platform::TimerId::none;
        self->writePending();
    });
}

void NotificationFeed::saveNow()
{
    writePending();
    writer_.flush();
}

void NotificationFeed::writePending()
{
    if (storePath_.isEmpty() || !pending_)
        return;
    if (scheduler_ && saveTimer_ != platform::TimerId::none)
        scheduler_->cancel(saveTimer_);
    saveTimer_ = platform::TimerId::none;
    const NotificationList list = std::move(*pending_);
    pending_.reset();
    QDir().mkpath(QFileInfo(storePath_).absolutePath());
    if (setAside_ && !setAsideUnusableFile()) {
        tellSaveFailed();
        return;
    }
    setAside_ = false;
    // A failed write is tried again with the next change. The texts may hold one-time codes
    // and private messages.
    writer_.write(storePath_, list.toJson(), {QFileDevice::ReadOwner | QFileDevice::WriteOwner, {}});
}

bool NotificationFeed::setAsideUnusableFile()
{
    const QFileInfo file(storePath_);
    const QString base = file.completeBaseName();
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    for (int number = 1; number < 1000; ++number) {
        const QString aside =
            file.dir().filePath(QStringLiteral("%1.damaged-%2%3").arg(base).arg(number).arg(suffix));
        const int code = platform::renameNoReplace(storePath_, aside);
        if (code == 0) {
            Log::error(QStringLiteral("Unreadable notification list kept as ") + QFileInfo(aside).fileName());
            return true;
        }
        // Gone meanwhile: nothing is left to keep.
        if (code == ENOENT)
            return true;
        if (code != EEXIST) {
            Log::error(QStringLiteral("Could not set the unreadable notification list aside: ") +
                       QString::fromLocal8Bit(std::strerror(code)));
            return false;
        }
    }
    Log::error(QStringLiteral("Could not set the unreadable notification list aside: no free name"));
    return false;
}

void NotificationFeed::tellSaveFailed()
{
    if (toldSaveFailed_)
        return;
    toldSaveFailed_ = true;
    Log::error(QStringLiteral("The notification list cannot be written to ") + storePath_);
    CaptureToast::shared().show(QImage(), tr("Notifications can't be saved"),
                                tr("They stay in the list until you quit."));
}

NotificationList NotificationFeed::inserted(const NotificationList& list,
                                            const TrayNotification& entry)
{
    const qint64 windowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(duplicateWindow).count();
    for (const TrayNotification& item : list.items) {
        if (item.key == entry.key)
            return list;
        if (item.app == entry.app && item.title == entry.title && item.subtitle == entry.subtitle &&
            item.body == entry.body && std::abs(item.date.msecsTo(entry.date)) < windowMs)
            return list;
    }
    NotificationList next = list;
    next.items.prepend(entry);
    if (next.items.size() > NotificationList::capacity)
        next.items.resize(NotificationList::capacity);
    next.unseen = int(std::min<qsizetype>(qsizetype(next.unseen) + 1, next.items.size()));
    return next;
}

void NotificationFeed::receive(TrayNotification entry, bool onScreen)
{
    // A banner may come from an app found or started since: its icon is looked up again.
    appIcons_.clear();
    if (!started_)
        return;
    if (entry.id.isNull())
        entry.id = QUuid::createUuid();
    if (!entry.date.isValid())
        entry.date = now();
    for (QString* field : {&entry.app, &entry.title, &entry.subtitle, &entry.key})
        *field = truncated(*field, maxFieldLength);
    entry.body = truncated(entry.body, maxBodyLength);
    if (onScreen && !entry.key.isEmpty())
        onScreen_.insert(entry.key);
    setList(inserted(list_, entry));
}

QString NotificationFeed::truncated(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

void NotificationFeed::bannerGone(const QString& key)
{
    onScreen_.remove(key);
}

void NotificationFeed::closeBanners(const QList<TrayNotification>& entries)
{
    for (const TrayNotification& entry : entries) {
        if (!onScreen_.remove(entry.key))
            continue;
        if (closeBanner)
            closeBanner(entry.key);
    }
}

template <class Pred> void NotificationFeed::removeWhere(Pred drop)
{
    NotificationList next = list_;
    next.items.removeIf(drop);
    next.unseen = int(std::min<qsizetype>(next.unseen, next.items.size()));
    setList(next);
}

void NotificationFeed::open(const TrayNotification& entry)
{
    if (!(onScreen_.contains(entry.key) && showBanner && showBanner(entry.key)))
        if (openApp)
            openApp(entry.app);
    removeWhere([&](const TrayNotification& item) { return item.id == entry.id; });
}

void NotificationFeed::remove(const TrayNotification& entry)
{
    const auto same = [&](const TrayNotification& item) { return item.id == entry.id; };
    QList<TrayNotification> gone;
    std::copy_if(list_.items.cbegin(), list_.items.cend(), std::back_inserter(gone), same);
    closeBanners(gone.isEmpty() ? QList<TrayNotification>{entry} : gone);
    removeWhere(same);
}

void NotificationFeed::clear(const NotificationStack& stack)
{
    if (stack.items.isEmpty())
        return;
    const QString key = stack.identity();
    const auto inStack = [&](const TrayNotification& item) {
        return NotificationList::stackKey(item) == key;
    };
    QList<TrayNotification> gone;
    std::copy_if(list_.items.cbegin(), list_.items.cend(), std::back_inserter(gone), inStack);
    closeBanners(gone);
    removeWhere(inStack);
    QSet<QString> next = expanded_;
    next.remove(key);
    setExpanded(next);
}

void NotificationFeed::clear(const QString& app)
{
    const auto ofApp = [&](const TrayNotification& item) { return item.app == app; };
    QList<TrayNotification> gone;
    std::copy_if(list_.items.cbegin(), list_.items.cend(), std::back_inserter(gone), ofApp);
    closeBanners(gone);
    removeWhere(ofApp);
}

void NotificationFeed::clearAll()
{
    closeBanners(list_.items);
    setList(NotificationList());
    setExpanded({});
}

void NotificationFeed::showDemo(const QDateTime& now)
{
    const QString prefix = QString::fromLatin1(demoKeyPrefix);
    removeWhere([&](const TrayNotification& item) { return item.key.startsWith(prefix); });

    // The people's names are not translated.
    const QString sender = QStringLiteral("Claire Morel");
    const QString friendName = QStringLiteral("Hugo");
    const QString contact = QStringLiteral("Léa Martin");
    struct Row {
        QString app, title, subtitle, body;
        int minutes;
    };
    const Row rows[] = {
        {tr("Photos"), tr("New memory"), {}, tr("Summer by the sea: watch your memory movie."), 52},
        {tr("Reminders"), tr("Reminder"), {}, tr("Call the dentist to move the appointment"), 41},
        {tr("Mail"), sender, tr("Project kick-off"),
         tr("Here are the slides for tomorrow's meeting. Can you take a look before 10 am?"), 33},
        {tr("Calendar"), tr("Team meeting"), {}, tr("In 15 minutes · Room 2"), 24},
        {tr("Messages"),
         friendName,
         {},
         tr("Are you coming for lunch? We're at the usual place."),
         12},
        {tr("Mail"), tr("Delivery"), tr("Your parcel is on its way"),
         tr("Expected today between 2 pm and 6 pm."), 7},
        {tr("Messages"), friendName, {}, tr("Ok, saving you a seat 🙂"), 3},
        {tr("Calendar"), tr("Birthday"), {}, tr("Today is %1's birthday.").arg(contact), 1},
    };
    NotificationList next = list_;
    int index = 0;
    for (const Row& row : rows) {
        TrayNotification entry{QUuid::createUuid(),
                               row.app,
                               row.title,
                               row.subtitle,
                               row.body,
                               now.addSecs(-qint64(row.minutes) * 60),
                               prefix + QString::number(index++)};
        next = inserted(next, entry);
    }
    setList(next);
}
