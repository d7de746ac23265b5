#pragma once

#include "tray/notification_list.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

// The texts the notification views show of an entry. Pure.
namespace NotificationTexts {

// The title, else the application's name.
QString title(const TrayNotification& entry);
// The non-empty ones of the subtitle and the body, joined by " — ".
QString detail(const TrayNotification& entry);
// "+1 notification", "+4 notifications".
QString more(int count);
// The entry's time of day in `locale` (hours with the AM/PM marker where the locale uses one,
// and minutes), whatever its day.
QString timeOfDay(const QDateTime& date, const QLocale& locale);
// How old the entry is at `now`: "now" under a minute (and for dates to come), minutes ago
// under an hour, else its time of day.
QString age(const QDateTime& date, const QDateTime& now, const QLocale& locale);

} // namespace NotificationTexts
