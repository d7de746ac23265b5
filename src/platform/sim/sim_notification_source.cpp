/*
 * Tracks the shown banners; closing and activating both end in dismiss, which emits closed only
 * for a banner that was shown.
 */
#include "platform/sim/sim_notification_source.h"

namespace platform {

void SimNotificationSource::close(const QString& bannerId)
{
    // Recorded even for an unknown banner, whereas activate records only shown ones.
    closeRequests_.append(bannerId);
    dismiss(bannerId);
}

bool SimNotificationSource::activate(const QString& bannerId)
{
    if (!shown_.contains(bannerId))
        return false;
    activations_.append(bannerId);
    dismiss(bannerId);
    return true;
}

void SimNotificationSource::post(const PostedNotification& notification)
{
    if (!started_)
        return;
    shown_.insert(notification.bannerId);
    emit posted(notification);
}

void SimNotificationSource::dismiss(const QString& bannerId)
{
    if (shown_.remove(bannerId) && started_)
        emit closed(bannerId);
}

} // namespace platform
