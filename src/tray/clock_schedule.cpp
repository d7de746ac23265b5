/*
 * Works out the moments when the clock's text changes, and writes its time and date. `next` does
 * its arithmetic in milliseconds from the 2001 reference, and `entries` chains it to build a
 * timeline. The text functions start from the locale's own short formats and edit the pattern
 * before formatting, so order and separators stay the locale's.
 */
#include "tray/clock_schedule.h"

#include "core/log.h"

#include <QRegularExpression>

namespace {

// 1 January 2001, 00:00:00 UTC, in milliseconds since the Unix epoch.
constexpr qint64 referenceMilliseconds = 978307200000;

// C++ division truncates toward zero, which would round moments before the reference the wrong
// way: -1500 / 1000 is -1, and this gives -2. The divisor must be positive.
qint64 floorDivide(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

QDateTime ClockSchedule::next(const QDateTime& after) const
{
    const qint64 period = showSeconds_ ? 1000 : 60000;
    const qint64 t = after.toMSecsSinceEpoch() - referenceMilliseconds;
    // With a period of 60000, t = 90000 gives 1 × 60000 + 60000 = 120000. A moment exactly on a
    // boundary moves a full period on, so the result is always later than `after` and a chain of
    // calls advances.
    const qint64 boundary = floorDivide(t, period) * period + period;
    return QDateTime::fromMSecsSinceEpoch(boundary + referenceMilliseconds, after.timeZone());
}

QList<QDateTime> ClockSchedule::entries(const QDateTime& from, int count) const
{
    QList<QDateTime> dates;
    if (count <= 0)
        return dates;
    dates << from;
    while (dates.size() < count)
        dates << next(dates.last());
    return dates;
}

namespace TrayClock {

QLocale locale(const QStringList& preferredLanguages, const QLocale& system)
{
    if (!preferredLanguages.isEmpty() &&
        QLocale(preferredLanguages.first()).language() == QLocale::French)
        return QLocale(QStringLiteral("fr_FR"));
    return system;
}

QTimeZone zone(const QByteArray& name)
{
    if (!name.isEmpty()) {
        QTimeZone zone(name);
        if (zone.isValid())
            return zone;
    }
    Log::info(QStringLiteral("Clock: no time zone \"%1\", showing UTC")
                  .arg(QString::fromUtf8(name).left(80)));
    return QTimeZone::utc();
}

QString timeText(const QDateTime& moment, const QLocale& locale, bool seconds)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!seconds) {
        // Some locales' short times carry seconds, which a clock turning each minute would
        // leave standing.
        static const QRegularExpression secondsField(QStringLiteral("[^A-Za-z ]?s+"));
        // The separator before the seconds goes with them: "h:mm:ss AP" becomes "h:mm AP". Letters
        // and spaces are excluded from that optional character so that neighbouring fields and
        // spacing survive.
        format.remove(secondsField);
    } else if (!format.contains(QLatin1Char('s'))) {
        // Seconds reuse the character in front of the minutes as their separator, so "HH.mm"
        // becomes "HH.mm.ss" and "h:mm AP" becomes "h:mm:ss AP", with the marker still last.
        const qsizetype minutes = format.indexOf(QLatin1String("mm"));
        if (minutes >= 1)
            format.insert(minutes + 2, format.at(minutes - 1) + QStringLiteral("ss"));
        else
            format += QStringLiteral(":ss");
    }
    return locale.toString(moment, format);
}

QString dateText(const QDateTime& moment, const QLocale& locale)
{
    // The C locale has no date of its own (its short one names the month): the date reads in
    // the ISO order then.
    QString format = locale.language() == QLocale::C ? QString()
                                                     : locale.dateFormat(QLocale::ShortFormat);
    // A month name has to be caught here, since the replacement of "M+" below would silently turn
    // it into a number.
    if (format.isEmpty() || format.contains(QLatin1String("MMM")))
        return locale.toString(moment, QStringLiteral("yyyy-MM-dd"));
    static const QRegularExpression days(QStringLiteral("d+"));
    static const QRegularExpression months(QStringLiteral("M+"));
    static const QRegularExpression years(QStringLiteral("y+"));
    // Each pattern takes a whole run of letters, so "d/M/yy" becomes "dd/MM/yyyy" and a field
    // already at full width is unchanged.
    format.replace(days, QStringLiteral("dd"));
    format.replace(months, QStringLiteral("MM"));
    format.replace(years, QStringLiteral("yyyy"));
    return locale.toString(moment, format);
}

} // namespace TrayClock
