#pragma once

#include <QDateTime>
#include <QtGlobal>

// The notification feed. Until the feature exists, the stand-in logs "Notification feed: not
// available yet" and answers with nothing. Main thread only.
class NotificationFeed {
public:
    NotificationFeed() = default;
    virtual ~NotificationFeed() = default;
    Q_DISABLE_COPY_MOVE(NotificationFeed)

    // The installed instance, else the stand-in.
    static NotificationFeed& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(NotificationFeed* instance);

    virtual void clearAll();
    virtual void showDemo(const QDateTime& now);
};
