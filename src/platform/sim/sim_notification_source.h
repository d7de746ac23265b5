#pragma once

#include "platform/notification_source.h"

#include <QSet>
#include <QStringList>

namespace platform {

// The simulated desktop's notification service: tests post banners and take them away, and
// see what the program asked of them.
class SimNotificationSource final : public NotificationSource {
    Q_OBJECT
public:
    using NotificationSource::NotificationSource;

    void start() override { started_ = true; }
    void stop() override
    {
        started_ = false;
        shown_.clear();
    }
    Role role() const override { return started_ ? Role::serving : Role::off; }
    void close(const QString& bannerId) override;
    bool activate(const QString& bannerId) override;

    // Shows a banner, told to the program while it is started.
    void post(const PostedNotification& notification);
    // The banner leaves the screen on its own.
    void dismiss(const QString& bannerId);

    bool isShown(const QString& bannerId) const { return shown_.contains(bannerId); }
    // The banners the program closed and activated, in order.
    const QStringList& closeRequests() const { return closeRequests_; }
    const QStringList& activations() const { return activations_; }

private:
    bool started_ = false;
    QSet<QString> shown_;
    QStringList closeRequests_;
    QStringList activations_;
};

} // namespace platform
