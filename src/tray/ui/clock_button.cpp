/*
 * Paints the time above the date, with a capsule at the right counting unseen notifications. The
 * texts and the badge are kept up separately: reschedule formats the texts and sets a one-shot
 * timer that calls it again at the next change, while readFeed runs whenever the feed's list
 * changes. Each asks for a new layout only when what it keeps has changed. sizeHint and paintEvent
 * both work from these kept values and must measure them alike.
 */
#include "tray/ui/clock_button.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "tray/clock_schedule.h"
#include "tray/notification_feed.h"
#include "tray/tray_items.h"
#include "tray/ui/tray_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// These measures serve both sizeHint and paintEvent; a width counted in one and not in the other
// would cut the text or leave a gap.
constexpr double clockFontSize = 11.5;
constexpr double clockPadding = 8;
constexpr double clockBadgeGap = 6;
constexpr double clockBadgeSide = 18;
constexpr int clockHeight = 40;

QFont clockFont(QFont font)
{
    // The system font, whose digits are all of one width, so the text does not shift as the
    // minutes pass.
    return BrandFonts::system(clockFontSize, QFont::Normal, std::move(font));
}

QFont badgeFont(QFont font)
{
    return BrandFonts::system(10, QFont::DemiBold, std::move(font));
}

} // namespace

ClockButton::ClockButton(bool showSeconds, bool showsCount, NotificationFeed& feed,
                         platform::Scheduler& scheduler, QWidget* parent)
    : QAbstractButton(parent), showSeconds_(showSeconds), showsCount_(showsCount), feed_(feed),
      scheduler_(scheduler), locale_(TrayClock::locale(QLocale().uiLanguages(), QLocale()))
{
    connect(&feed_, &NotificationFeed::listChanged, this, &ClockButton::readFeed);
    readFeed();
    // Called once here so that the texts exist before the first layout, and to start the chain of
    // timers.
    reschedule();
}

ClockButton::~ClockButton()
{
    // The pending timer holds a pointer to this button and must not fire after it is gone.
    scheduler_.cancel(tick_);
}

void ClockButton::setContentColor(const QColor& color)
{
    content_ = color;
    update();
}

void ClockButton::setTimeZone(const QTimeZone& zone)
{
    zone_ = zone.isValid() ? zone : QTimeZone::utc();
    // The pending wait was worked out for the old zone, so the timer is set anew along with the
    // texts.
    reschedule();
}

void ClockButton::setLocale(const QLocale& locale)
{
    locale_ = locale;
    reschedule();
}

void ClockButton::reschedule()
{
    scheduler_.cancel(tick_);
    const QDateTime now = scheduler_.clock().wallNow().toTimeZone(zone_);
    const QString time = TrayClock::timeText(now, locale_, showSeconds_);
    const QString date = TrayClock::dateText(now, locale_);
    // A new layout can move the button's neighbours, so it is asked for only when a text differs.
    if (time != time_ || date != date_) {
        time_ = time;
        date_ = date;
        updateGeometry();
        update();
    }
    const qint64 wait = now.msecsTo(ClockSchedule(showSeconds_).next(now));
    // The wait is at least 1 ms: if the next change is already reached, the difference is zero or
    // less, and the timer would otherwise be set with no delay.
    tick_ = scheduler_.after(std::chrono::milliseconds(std::max<qint64>(wait, 1)), [this] {
        tick_ = platform::TimerId::none;
        reschedule();
    });
}

void ClockButton::readFeed()
{
    const int unseen = feed_.list().unseen;
    const std::optional<QString> badge = TrayItems::badgeText(unseen, showsCount_);
    // Past nine the badge stays "9+" while the tooltip still counts.
    if (!badge)
        setToolTip(QString());
    else if (unseen == 1)
        setToolTip(tr("1 new notification"));
    else
        setToolTip(tr("%1 new notifications").arg(unseen));
    // The tooltip has to be set before this return: going from 12 to 13 leaves the badge equal but
    // not the tooltip.
    if (badge == badge_)
        return;
    badge_ = badge;
    updateGeometry();
    update();
}

QSize ClockButton::sizeHint() const
{
    const QFontMetricsF metrics(clockFont(font()));
    double width = std::max(metrics.horizontalAdvance(time_), metrics.horizontalAdvance(date_));
    if (badge_) {
        const QFontMetricsF badgeMetrics(badgeFont(font()));
        // The digits get 10 points of room but the capsule is never narrower than it is high: a
        // digit 7 wide gives 17, raised to 18, and with the gap the button grows by 24.
        width +=
            clockBadgeGap + std::max(badgeMetrics.horizontalAdvance(*badge_) + 10, clockBadgeSide);
    }
    // Rounded up, since a width cut to a whole number could be a fraction too small for the text.
    return {int(std::ceil(width + 2 * clockPadding)), clockHeight};
}

void ClockButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering_)
        TrayButton::paintHover(painter, QRectF(rect()), content_);
    QRectF text = QRectF(rect()).adjusted(clockPadding, 0, -clockPadding, 0);
    if (badge_) {
        const QFontMetricsF badgeMetrics(badgeFont(font()));
        // The same sum as in sizeHint, so the capsule fills exactly the room reserved for it.
        const double width = std::max(badgeMetrics.horizontalAdvance(*badge_) + 10, clockBadgeSide);
        const QRectF capsule(text.right() - width, (height() - clockBadgeSide) / 2, width,
                             clockBadgeSide);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::accent());
        painter.drawRoundedRect(capsule, clockBadgeSide / 2, clockBadgeSide / 2);
        painter.setFont(badgeFont(font()));
        painter.setPen(Qt::white);
        painter.drawText(capsule, Qt::AlignCenter, *badge_);
        // The texts end before the capsule; without a badge they reach to the right padding.
        text.setRight(capsule.left() - clockBadgeGap);
    }
    const QFont font = clockFont(this->font());
    const QFontMetricsF metrics(font);
    // Two lines with one point between them, centred as a block: a line height of 14 gives 29,
    // which starts at 5.5 in a height of 40.
    const double lines = 2 * metrics.height() + 1;
    const double top = (height() - lines) / 2;
    painter.setFont(font);
    painter.setPen(content_);
    painter.drawText(QRectF(text.left(), top, text.width(), metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, time_);
    painter.drawText(
        QRectF(text.left(), top + metrics.height() + 1, text.width(), metrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, date_);
}

void ClockButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    // The hover shade takes no room, so a repaint is enough and the layout is left alone.
    update();
    QAbstractButton::enterEvent(event);
}

void ClockButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
