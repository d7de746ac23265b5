#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

namespace platform {

// A notification another program posted, as the desktop's notification service showed it.
struct PostedNotification {
    // The service's name for the banner while it is shown; closing and activating use it.
    QString bannerId;
    // The sender's name for itself, as it gave it.
    QString appName;
    // The desktop entry the sender named (without ".desktop"); empty when it named none or one
    // that is not an identifier.
    QString desktopId;
    QString title;
    // Plain text: markup the sender put in is gone.
    QString body;
    // When it was posted; invalid when the service does not tell (the receiver dates it).
    QDateTime date;
    // At most maxPictureSide pixels either way; null when the notification carries none.
    QImage picture;
};

// Where the other programs' notifications come from: each one posted arrives as `posted`, and
// `closed` tells that its banner left the screen. Signals arrive on the main thread, only
// between start and stop. Main thread.
class NotificationSource : public QObject {
    Q_OBJECT
public:
    // Longest side of a picture kept from a notification.
    static constexpr int maxPictureSide = 256;

    enum class Role {
        // Not started, or nothing to watch.
        off,
        // Another program shows the banners; this one only sees them go by.
        watching,
        // This program shows the banners itself.
        serving,
    };

    using QObject::QObject;
    ~NotificationSource() override;

    virtual void start() = 0;
    // Stops taking notifications and gives back whatever was claimed for them.
    virtual void stop() = 0;
    virtual Role role() const = 0;

    // Asks for the banner to be taken off the screen.
    virtual void close(const QString& bannerId) = 0;
    // Acts as a click on the banner would; false when nothing could (the banner is gone, or
    // another program shows it).
    virtual bool activate(const QString& bannerId) = 0;

signals:
    void posted(const platform::PostedNotification& notification);
    void closed(const QString& bannerId);
};

} // namespace platform
