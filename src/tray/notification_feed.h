#pragma once

#include "platform/file_writer.h"
#include "platform/notification_source.h"
#include "platform/scheduler.h"
#include "tray/notification_list.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Workspace;
} // namespace platform

// The shell's notification list, fed from the desktop's banners: new entries go to the top
// (duplicates skipped, at most 50 kept), and every change is written to the list file at most
// once per second. The views read the list and the expanded groups and stacks here, and ask
// for every change (open, remove, clear, mark as seen). One instance in the shell role; main
// thread only.
class NotificationFeed : public QObject {
    Q_OBJECT
public:
    // Two entries with the same texts captured this close together are one message.
    static constexpr platform::Duration duplicateWindow = std::chrono::seconds(5);
    static constexpr platform::Duration saveDelay = std::chrono::seconds(1);
    // Longest texts kept from a banner: with them, a full list always fits the file's size cap,
    // even when every character needs an escape.
    static constexpr qsizetype maxBodyLength = 2000;
    static constexpr qsizetype maxFieldLength = 200;
    // Keys of demonstration entries start with this.
    static constexpr const char* demoKeyPrefix = "tavelin-demo-";

    // A feed with no file and no clock: nothing is loaded or saved, entries are dated by the
    // system clock.
    NotificationFeed();
    // A feed that keeps its list in `storePath` (empty: nowhere) and writes on `scheduler`.
    NotificationFeed(platform::Scheduler& scheduler, QString storePath);
    ~NotificationFeed() override;
    Q_DISABLE_COPY_MOVE(NotificationFeed)

    // The installed feed, else one with no file.
    static NotificationFeed& shared();
    // Installs `instance` (nullptr: the default again); the caller keeps it.
    static void install(NotificationFeed* instance);
    // notifications.json in the settings folder.
    static QString defaultStorePath();

    QString storePath() const { return storePath_; }

    // Takes the banners from `source` while started (starting and stopping it with the feed):
    // each one posted is received, each one gone forgotten; closing a banner and showing one
    // go to the source. `workspace` (may be null) names the apps and opens them: by the
    // desktop entry the notification named, else by a running app or desktop entry of the
    // sender's name; it must outlive the feed.
    void attach(platform::NotificationSource& source, platform::Workspace* workspace);
    // The picture the banner `key` carried, kept while its entry is listed; null without one.
    QImage picture(const QString& key) const { return pictures_.value(key); }
    // The icon of the app an entry names: the app its banners came from, else the first
    // running app of that name; null when none is found or it has no icon. Kept per name
    // until the next banner.
    QImage appIcon(const QString& app) const;

    // Loads the file (when it is valid) and takes banners from then on; nothing when started.
    void start();
    // Takes no more banners and forgets those on screen; `forget` also empties the list and the
    // expanded set, drops a pending write and deletes the file.
    void stop(bool forget);
    bool isStarted() const { return started_; }

    // Writes the pending list now, if one is pending. A file found at start that could not be
    // used (damaged, too large, not a regular file) is first set aside beside it as
    // "notifications.damaged-<n>.json", never replaced; when it cannot be set aside nothing is
    // written. The first save that fails after one that did not tells the user, once. Waits
    // until the file is written; saves the feed makes by itself are written on a thread of
    // their own, so the main thread never waits on the disk.
    virtual void saveNow();
    bool savePending() const { return pending_.has_value(); }

    const NotificationList& list() const { return list_; }
    // Replaces the list; a change schedules a write.
    void setList(const NotificationList& list);
    const QSet<QString>& expanded() const { return expanded_; }
    void setExpanded(const QSet<QString>& expanded);
    void toggleExpanded(const QString& key);
    // No entry unseen any more.
    void markSeen();

    // A banner read from the desktop, still on screen under `entry.key` while `onScreen`.
    // Dated now when it carries no date; its texts cut to the longest kept; skipped when it
    // repeats one already listed. Only taken while started.
    void receive(TrayNotification entry, bool onScreen = true);
    // The desktop took the banner `key` away.
    void bannerGone(const QString& key);
    bool isOnScreen(const QString& key) const { return onScreen_.contains(key); }

    // Shows the entry's banner (else opens its app) and removes the entry.
    virtual void open(const TrayNotification& entry);
    // Closes the entry's banner when it is on screen and removes the entry.
    virtual void remove(const TrayNotification& entry);
    // Removes the stack's entries (closing their banners) and its expanded key.
    void clear(const NotificationStack& stack);
    // Removes every entry of `app`, closing their banners.
    void clear(const QString& app);
    // Empties the list and the expanded set, closing every banner on screen.
    virtual void clearAll();
    // Replaces earlier demonstration entries with eight fresh ones dated before `now`.
    virtual void showDemo(const QDateTime& now);

    // What the feed asks of the desktop; unset ones do nothing and answer false.
    // Closes the banner shown under a key.
    std::function<void(const QString& key)> closeBanner;
    // Brings the banner's app forward as a click on the banner would; true when it did.
    std::function<bool(const QString& key)> showBanner;
    // Opens an application by its display name; true when one was found.
    std::function<bool(const QString& app)> openApp;

    // `text` cut to at most `length` UTF-16 units, never inside a surrogate pair.
    static QString truncated(const QString& text, qsizetype length);
    // The insertion rule: the list with `entry` on top, or the same list for a duplicate.
    static NotificationList inserted(const NotificationList& list, const TrayNotification& entry);

signals:
    void listChanged();
    void expandedChanged();

private:
    QDateTime now() const;
    void take(const platform::PostedNotification& notification);
    // The app's display name, remembering the app's identifier for opening it.
    QString appFor(const platform::PostedNotification& notification);
    QString lookUpApp(const platform::PostedNotification& notification);
    bool openByName(const QString& app);
    void scheduleSave();
    void writePending();
    bool setAsideUnusableFile();
    void tellSaveFailed();
    void closeBanners(const QList<TrayNotification>& entries);
    // Drops the entries `drop` selects, clamping `unseen`.
    template <class Pred> void removeWhere(Pred drop);

    platform::Scheduler* scheduler_ = nullptr;
    QString storePath_;
    NotificationList list_;
    QSet<QString> expanded_;
    QSet<QString> onScreen_;
    std::optional<NotificationList> pending_;
    platform::TimerId saveTimer_ = platform::TimerId::none;
    bool started_ = false;
    // The file found at start could not be used: it is set aside before the next write.
    bool setAside_ = false;
    // The last save failed and the user was told.
    bool toldSaveFailed_ = false;
    platform::FileWriter writer_{QStringLiteral("Tavelin.Notifications")};
    // The source may go first (it is a platform service).
    QPointer<platform::NotificationSource> source_;
    platform::Workspace* workspace_ = nullptr;
    QList<QMetaObject::Connection> sourceConnections_;
    QHash<QString, QImage> pictures_;
    // App display names to the identifiers they were last seen with; for the life of the feed.
    QHash<QString, QString> appIds_;
    mutable QHash<QString, QImage> appIcons_;
    // Desktop id, U+001F, sender's name, to the app's display name; at most 256, then afresh.
    QHash<QString, QString> appNames_;
};
