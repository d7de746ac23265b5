#pragma once

#include "platform/accessibility.h"
#include "tray/notification_list.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

// Reading notification banners out of the accessibility tree of the program that shows them.
namespace NotificationBanners {

// Subroles that mark a banner.
inline const QStringList bannerRoles{QStringLiteral("AXNotificationCenterBanner"),
                                     QStringLiteral("AXNotificationCenterAlert")};
// The program's own history list, which is not read.
inline const QString historyListIdentifier = QStringLiteral("AXNotificationListItems");
// The deepest level examined below the program's element (itself at 0).
constexpr int maxDepth = 7;

// The banners below `root`, in tree order: the walk stops at a banner, at the history list and
// below maxDepth.
QList<platform::AXElement> collect(platform::Accessibility& accessibility,
                                   const platform::AXElement& root);

// The entry a banner reads as (new id, dated `now`), or nothing when it has neither a
// description nor a title.
std::optional<TrayNotification> read(platform::Accessibility& accessibility,
                                     const platform::AXElement& banner, const QDateTime& now);

} // namespace NotificationBanners
