/*
 * Hands out the installed feed through Seam; the base class's own methods just report the feature
 * as not available and ignore the date.
 */
#include "app/notification_feed.h"

#include "core/seam.h"

NotificationFeed& NotificationFeed::shared()
{
    return Seam<NotificationFeed>::current();
}

void NotificationFeed::install(NotificationFeed* instance)
{
    Seam<NotificationFeed>::install(instance);
}

void NotificationFeed::clearAll()
{
    seamNotAvailable("Notification feed");
}

void NotificationFeed::showDemo(const QDateTime&)
{
    seamNotAvailable("Notification feed");
}
