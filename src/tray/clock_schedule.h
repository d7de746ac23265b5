#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

// When the tray's clock texts change: at every whole minute (every whole second when seconds
// are shown) of the reference clock, counted from 1 January 2001 00:00:00 UTC, which are the
// local minutes in every zone whose offset is a whole number of minutes. Pure.
class ClockSchedule final {
public:
    explicit ClockSchedule(bool showSeconds) : showSeconds_(showSeconds) {}

    bool showSeconds() const { return showSeconds_; }
    // The first boundary strictly after `after`.
    QDateTime next(const QDateTime& after) const;
    // `from` itself, then the next `count - 1` boundaries.
    QList<QDateTime> entries(const QDateTime& from, int count) const;

private:
    bool showSeconds_;
};

// The locale and zone of the tray's clock and calendar texts. Pure.
namespace TrayClock {

// French ("fr_FR") when the first preferred language is French, whatever the region; else
// `system`.
QLocale locale(const QStringList& preferredLanguages, const QLocale& system);
// The zone of that IANA name; UTC, with one log line, for a name that does not exist.
QTimeZone zone(const QByteArray& name);
// The clock's time: hours (with the locale's AM/PM marker where it uses one) and minutes, and
// seconds when asked.
QString timeText(const QDateTime& moment, const QLocale& locale, bool seconds);
// The clock's date: two-digit day and month and the full year, in the locale's order and
// separators; in the ISO order (2026-03-04) where the locale has no numeric date (C).
QString dateText(const QDateTime& moment, const QLocale& locale);

} // namespace TrayClock
