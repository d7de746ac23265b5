#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

// The calendar flyout's month grid and its texts: six weeks that always start on a Monday,
// months moved by a signed count, and dates written in the tray's locale with every word
// capitalised. Pure.
namespace CalendarMonth {

inline constexpr int gridDays = 42;

// Day 1 of the month of `day`.
QDate monthOf(const QDate& day);
// The 42 days shown for `month` (any day of it): the days of the previous month that fill the
// first week up to day 1 (none when the month starts on a Monday, six when on a Sunday), the
// month, then the next month's first days.
QList<QDate> days(const QDate& month);
// Day 1 of the month `count` months after `month` (before it when negative); `month` itself
// when that date cannot be formed.
QDate shifted(const QDate& month, int count);
// Every word of `text` starting with its capital in `locale`.
QString capitalised(const QString& text, const QLocale& locale);
// "Monday 15 September" in the folded strip.
QString dayText(const QDate& day, const QLocale& locale);
// "Monday 15 September 2025" under the large clock.
QString fullDateText(const QDate& day, const QLocale& locale);
// "September 2025" over the grid.
QString monthTitle(const QDate& month, const QLocale& locale);

} // namespace CalendarMonth
