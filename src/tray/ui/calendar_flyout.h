#pragma once

#include "platform/scheduler.h"

#include <QDate>
#include <QLocale>
#include <QTimeZone>
#include <QWidget>

#include <functional>

class FoldButton;
class PrefsStore;
class QLabel;

// The calendar flyout: folded, a 64-point strip with the day's date (changing at every whole
// minute) and a fold button; open, 440 points with a large clock that shows seconds, the full
// date, the month title with buttons to the previous and next month, a grid of six weeks that
// starts on a Monday (today in the accent colour) and a link to the desktop's calendar. The
// form follows `TrayPrefs.calendarCollapsed` at once; each opening starts on the current
// month. Main thread.
class CalendarFlyout final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // Stores the new folded state and moves the panel (the flyout manager).
        std::function<void(bool collapsed)> setCollapsed;
        // Opens the desktop's calendar application.
        std::function<void()> openCalendar;
        // Closes every flyout.
        std::function<void()> dismiss;
    };

    CalendarFlyout(PrefsStore& store, platform::Scheduler& scheduler, Services services,
                   QWidget* parent = nullptr);
    ~CalendarFlyout() override;

    void setTimeZone(const QTimeZone& zone);
    void setLocale(const QLocale& locale);

    bool collapsed() const { return collapsed_; }
    // Day 1 of the month on show.
    QDate month() const { return month_; }
    // Moves the month on show by `count` months.
    void shift(int count);
    // The day the clock is on.
    QDate today() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    int pageHeight() const;
    void placePage();
    void refreshClock();
    void scheduleTick();
    void buildCollapsed(QWidget* page);
    void buildExpanded(QWidget* page);
    void fillMonth();

    PrefsStore& store_;
    platform::Scheduler& scheduler_;
    Services services_;
    QLocale locale_;
    QTimeZone zone_ = QTimeZone::systemTimeZone();
    QDate month_;
    bool collapsed_ = false;
    platform::TimerId tick_ = platform::TimerId::none;
    QWidget* page_ = nullptr;
    FoldButton* fold_ = nullptr;
    QLabel* dayLabel_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* monthLabel_ = nullptr;
    QWidget* grid_ = nullptr;
};
