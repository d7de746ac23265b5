/*
 * Computes the calendar's day grid, moves between months and writes its date texts, with no state
 * kept. The grid and the month moves both reduce their date to day 1 through `monthOf`, so callers
 * may pass any day. The three texts differ only in their format string and share `formatted`,
 * which lets the locale write the date and then capitalises it.
 */
#include "tray/calendar_month.h"

namespace CalendarMonth {

QDate monthOf(const QDate& day)
{
    return day.isValid() ? QDate(day.year(), day.month(), 1) : QDate();
}

QList<QDate> days(const QDate& month)
{
    const QDate first = monthOf(month);
    QList<QDate> result;
    if (!first.isValid())
        return result;
    // Qt numbers Monday 1 to Sunday 7: the days before day 1 in its week.
    const int lead = first.dayOfWeek() - 1;
    // 1 October 2025 is a Wednesday, so `lead` is 2 and the grid starts on Monday 29 September.
    // With a lead of at most 6 and 31 days, a month needs 37 cells at most and fits in the 42.
    const QDate start = first.addDays(-lead);
    result.reserve(gridDays);
    for (int i = 0; i < gridDays; ++i) {
        const QDate day = start.addDays(i);
        if (day.isValid())
            result << day;
    }
    return result;
}

QDate shifted(const QDate& month, int count)
{
    const QDate first = monthOf(month);
    if (!first.isValid())
        return month;
    // Counting from day 1 keeps the target day in existence for every month length: 31 January
    // moved by 1 gives 1 February.
    const QDate moved = first.addMonths(count);
    return moved.isValid() ? moved : first;
}

QString capitalised(const QString& text, const QLocale& locale)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (wordStart && c.isLetter()) {
            result += locale.toUpper(QString(c));
            wordStart = false;
        } else {
            result += c;
            // An apostrophe does not end a word, so "aujourd'hui" becomes "Aujourd'hui", while a
            // space or a hyphen does. A leading digit counts as the word's start, which leaves
            // "1er" as it is.
            wordStart = !c.isLetterOrNumber() && c != QLatin1Char('\'');
        }
    }
    return result;
}

namespace {

QString formatted(const QDate& day, const QLocale& locale, const QString& format)
{
    return capitalised(locale.toString(day, format), locale);
}

} // namespace

QString dayText(const QDate& day, const QLocale& locale)
{
    return formatted(day, locale, QStringLiteral("dddd d MMMM"));
}

QString fullDateText(const QDate& day, const QLocale& locale)
{
    return formatted(day, locale, QStringLiteral("dddd d MMMM yyyy"));
}

QString monthTitle(const QDate& month, const QLocale& locale)
{
    return formatted(month, locale, QStringLiteral("MMMM yyyy"));
}

} // namespace CalendarMonth
