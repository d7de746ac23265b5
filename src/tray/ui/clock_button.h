#pragma once

#include "platform/scheduler.h"

#include <QAbstractButton>
#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <optional>

class NotificationFeed;

// The tray's clock: the time over the date, right-aligned, in the tray's locale, and a badge
// with the number of unseen notifications ("9+" from ten) on the brand's accent colour. It
// reads the wall clock of `scheduler` at every whole minute (second, with seconds shown) and
// whenever it is told the time may have jumped. 40 points high, 8 points of padding each
// side, a rounded highlight under the pointer. Main thread.
class ClockButton final : public QAbstractButton {
    Q_OBJECT
public:
    ClockButton(bool showSeconds, bool showsCount, NotificationFeed& feed,
                platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~ClockButton() override;

    void setContentColor(const QColor& color);
    // The zone the time is shown in (the system's by default).
    void setTimeZone(const QTimeZone& zone);
    void setLocale(const QLocale& locale);
    // Reads the time again and waits for the next boundary from now: the zone changed, the
    // clock was set, the machine woke.
    void reschedule();

    QString timeText() const { return time_; }
    QString dateText() const { return date_; }
    std::optional<QString> badge() const { return badge_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void readFeed();

    bool showSeconds_;
    bool showsCount_;
    NotificationFeed& feed_;
    platform::Scheduler& scheduler_;
    platform::TimerId tick_ = platform::TimerId::none;
    QTimeZone zone_ = QTimeZone::systemTimeZone();
    QLocale locale_;
    QString time_;
    QString date_;
    std::optional<QString> badge_;
    QColor content_ = Qt::white;
    bool hovering_ = false;
};
