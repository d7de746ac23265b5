/*
 * Turns a tray entry into the short strings its views show, without keeping any state: empty
 * fields are replaced or left out, and the current time comes in as an argument.
 */
#include "tray/notification_texts.h"

#include "tray/clock_schedule.h"

#include <QCoreApplication>
#include <QStringList>

namespace NotificationTexts {

QString title(const TrayNotification& entry)
{
    return entry.title.isEmpty() ? entry.app : entry.title;
}

QString detail(const TrayNotification& entry)
{
    // Empty parts are dropped before the join, so a lone body gets no dash.
    QStringList parts;
    for (const QString& part : {entry.subtitle, entry.body})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" \u2014 "));
}

QString more(int count)
{
    if (count == 1)
        return QCoreApplication::translate("NotificationTexts", "+1 notification");
    return QCoreApplication::translate("NotificationTexts", "+%1 notifications").arg(count);
}

QString timeOfDay(const QDateTime& date, const QLocale& locale)
{
    return TrayClock::timeText(date.toLocalTime(), locale, false);
}

QString age(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    // Whole seconds, negative for a date after `now`, which the first test takes too. 3599 gives
    // 59 minutes, as the division drops the remainder.
    const qint64 elapsed = date.secsTo(now);
    if (elapsed < 60)
        return QCoreApplication::translate("NotificationTexts", "now");
    if (elapsed < 3600)
        return QCoreApplication::translate("NotificationTexts", "%1 min ago")
            .arg(locale.toString(elapsed / 60));
    return timeOfDay(date, locale);
}

} // namespace NotificationTexts
