/*
 * Shows a calendar and clock in one of two forms, and remakes the whole page when the fold state
 * or the locale changes. rebuild makes the page and calls the builder for its form, then
 * refreshClock fills the labels that exist and sets a one-shot timer for the next change. The
 * timer leads back to refreshClock, a chain that hiding cuts and showing starts again. The fold
 * button only passes the wanted state to a service; the page changes when the store reports the
 * new value. The month on show lives outside the page, so it survives a rebuild.
 */
#include "tray/ui/calendar_flyout.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "settings/prefs_store.h"
#include "tray/calendar_month.h"
#include "tray/clock_schedule.h"
#include "tray/ui/flyout_widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One day of the grid: its number, 32 × 32, on an accent circle when it is today.
class CalendarDayCell final : public QWidget {
public:
    CalendarDayCell(const QDate& day, bool inMonth, bool today, const QLocale& locale,
                    QWidget* parent)
        : QWidget(parent), text_(locale.toString(day.day())), inMonth_(inMonth), today_(today)
    {
        setFixedSize(32, 32);
        // The name uses the ISO date and so is the same in every locale, while the painted number
        // follows the locale.
        setObjectName(QStringLiteral("day.%1").arg(day.toString(Qt::ISODate)));
        setProperty("inMonth", inMonth);
        setProperty("today", today);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor text = palette().color(QPalette::WindowText);
        // Today is tested before the month, so it keeps its circle even when it appears among the
        // days of a neighbouring month.
        if (today_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Brand::accent());
            // One point less on each side leaves a circle 30 across, whose smoothed edge stays
            // inside the cell.
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
            text = Qt::white;
        } else if (!inMonth_) {
            text = FlyoutWidgets::secondary(this);
            // Multiplying keeps whatever transparency the secondary colour already has.
            text.setAlphaF(text.alphaF() * 0.6);
        }
        painter.setPen(text);
        painter.setFont(FlyoutWidgets::font(this, 13));
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    bool inMonth_;
    bool today_;
};

} // namespace

CalendarFlyout::CalendarFlyout(PrefsStore& store, platform::Scheduler& scheduler,
                               Services services, QWidget* parent)
    : QWidget(parent), store_(store), scheduler_(scheduler), services_(std::move(services)),
      locale_(TrayClock::locale(QLocale().uiLanguages(), QLocale()))
{
    setObjectName(QStringLiteral("calendarContent"));
    // Set before rebuild, because filling the grid reads it.
    month_ = CalendarMonth::monthOf(today());
    connect(&store_, &PrefsStore::configChanged, this, [this] {
        // Changes to other preferences must not remake the page, so the stored fold state is
        // compared with the one on show.
        if (store_.config().tray.calendarCollapsed != collapsed_)
            rebuild();
    });
    rebuild();
}

CalendarFlyout::~CalendarFlyout()
{
    // Hidden first (the panels hide before they go), so the clock has stopped already.
    if (tick_ != platform::TimerId::none)
        scheduler_.cancel(tick_);
}

void CalendarFlyout::hideEvent(QHideEvent* event)
{
    // Clearing the id after the cancel tells the destructor that no timer is left to cancel.
    scheduler_.cancel(tick_);
    tick_ = platform::TimerId::none;
    QWidget::hideEvent(event);
}

void CalendarFlyout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The widget already counts as visible here, so this call can set the timer, and it brings
    // labels that went stale while hidden up to date.
    refreshClock();
}

void CalendarFlyout::setTimeZone(const QTimeZone& zone)
{
    // An invalid zone would make every converted time invalid, so UTC stands in for it. The month
    // on show stays as it is, even if the new zone puts today in another one.
    zone_ = zone.isValid() ? zone : QTimeZone::utc();
    refreshClock();
    fillMonth();
}

void CalendarFlyout::setLocale(const QLocale& locale)
{
    locale_ = locale;
    rebuild();
}

QDate CalendarFlyout::today() const
{
    return scheduler_.clock().wallNow().toTimeZone(zone_).date();
}

// A negative count goes back. While folded there is no grid to fill, so only the month moves, and
// the next open form shows it.
void CalendarFlyout::shift(int count)
{
    month_ = CalendarMonth::shifted(month_, count);
    fillMonth();
}

void CalendarFlyout::rebuild()
{
    // Read first, since the page's height, the fold button, the choice of form and the timer's
    // pace all depend on it.
    collapsed_ = store_.config().tray.calendarCollapsed;
    // The old form goes once its events are done: its fold button may be the one pressed.
    if (page_) {
        // Deletion waits for the event loop, so without hiding it the old page would still be on
        // screen beside the new one.
        page_->hide();
        page_->deleteLater();
    }
    // Null is how refreshClock and fillMonth know that the current form lacks a widget. Pointers
    // left from the old page would have them write to widgets that are about to be deleted.
    dayLabel_ = timeLabel_ = dateLabel_ = monthLabel_ = nullptr;
    grid_ = nullptr;
    page_ = new QWidget(this);
    placePage();
    // A child made after its parent was shown stays hidden until it is shown itself. It gets its
    // place first, so that it does not appear at the wrong spot.
    page_->show();
    // Made before either form is built, because both builders put it into their layouts.
    fold_ = new FoldButton(collapsed_, page_);
    fold_->setObjectName(QStringLiteral("calendarFold"));
    fold_->setToolTip(collapsed_ ? tr("Show calendar") : tr("Hide calendar"));
    connect(fold_, &QAbstractButton::clicked, this, [this] {
        // The new state is derived from the store and not from the form on show, so the store
        // stays the one source of the fold state.
        const bool now = store_.config().tray.calendarCollapsed;
        if (services_.setCollapsed)
            services_.setCollapsed(!now);
    });
    if (collapsed_)
        buildCollapsed(page_);
    else
        buildExpanded(page_);
    refreshClock();
}

void CalendarFlyout::buildCollapsed(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(18, 0, 18, 0);
    dayLabel_ = FlyoutWidgets::label(QString(), BrandFonts::headline(font()), false, page);
    dayLabel_->setObjectName(QStringLiteral("calendarDay"));
    row->addWidget(dayLabel_);
    row->addStretch(1);
    row->addWidget(fold_);
}

void CalendarFlyout::buildExpanded(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* clock = new QVBoxLayout;
    clock->setSpacing(2);
    const QFont timeFont = FlyoutWidgets::font(this, 30, QFont::Light);
    timeLabel_ = FlyoutWidgets::label(QString(), timeFont, false, page);
    timeLabel_->setObjectName(QStringLiteral("calendarTime"));
    dateLabel_ = FlyoutWidgets::label(QString(), FlyoutWidgets::font(this, 13), true, page);
    dateLabel_->setObjectName(QStringLiteral("calendarDate"));
    clock->addWidget(timeLabel_);
    clock->addWidget(dateLabel_);
    header->addLayout(clock);
    header->addStretch(1);
    header->addWidget(fold_, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* divider = new QFrame(page);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(128, 128, 128, 0.35); border: none;"));
    column->addWidget(divider);

    auto* monthLine = new QHBoxLayout;
    monthLabel_ = FlyoutWidgets::label(QString(), BrandFonts::headline(font()), false, page);
    monthLabel_->setObjectName(QStringLiteral("calendarMonth"));
    monthLine->addWidget(monthLabel_);
    monthLine->addStretch(1);
    auto* previous = new SymbolButton(QStringLiteral("chevron.up"), QSize(26, 22), 12, page);
    previous->setObjectName(QStringLiteral("previousMonth"));
    auto* next = new SymbolButton(QStringLiteral("chevron.down"), QSize(26, 22), 12, page);
    next->setObjectName(QStringLiteral("nextMonth"));
    connect(previous, &QAbstractButton::clicked, this, [this] { shift(-1); });
    connect(next, &QAbstractButton::clicked, this, [this] { shift(1); });
    monthLine->addWidget(previous);
    monthLine->addWidget(next);
    column->addLayout(monthLine);

    grid_ = new QWidget(page);
    grid_->setObjectName(QStringLiteral("calendarGrid"));
    auto* gridLayout = new QGridLayout(grid_);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(2);
    gridLayout->setVerticalSpacing(6);
    column->addWidget(grid_);
    // Takes up the height left over, so the rows above keep their spacing.
    column->addStretch(1);

    // Offered where the desktop has a calendar application to open.
    if (services_.openCalendar) {
        auto* open = new LinkButton(tr("Open Calendar"), page);
        open->setObjectName(QStringLiteral("openCalendar"));
        connect(open, &QAbstractButton::clicked, this, [this] {
            // The local copy keeps both callbacks usable even if opening the calendar leads to
            // this flyout being destroyed before the second call.
            const Services services = services_;
            services.openCalendar();
            if (services.dismiss)
                services.dismiss();
        });
        column->addWidget(open, 0, Qt::AlignLeft);
    }
    // Comes last: it needs the month label, the grid and the grid's layout in place.
    fillMonth();
}

void CalendarFlyout::fillMonth()
{
    // Folded, there is no grid, and callers such as setTimeZone need not check for that.
    if (!grid_)
        return;
    monthLabel_->setText(CalendarMonth::monthTitle(month_, locale_));
    auto* layout = static_cast<QGridLayout*>(grid_->layout());
    // takeAt gives up the layout item but not its widget, which still belongs to the grid, so both
    // are deleted. This can happen at once, because the month buttons whose clicks lead here sit
    // outside the grid.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString weekdays[] = {tr("Mo"), tr("Tu"), tr("We"), tr("Th"),
                                tr("Fr"), tr("Sa"), tr("Su")};
    for (int column = 0; column < 7; ++column) {
        QLabel* name =
            FlyoutWidgets::label(weekdays[column], BrandFonts::caption(font()), true, grid_);
        name->setAlignment(Qt::AlignCenter);
        layout->addWidget(name, 0, column, Qt::AlignCenter);
        layout->setColumnStretch(column, 1);
    }
    const QDate now = today();
    const QList<QDate> days = CalendarMonth::days(month_);
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QDate& day = days[i];
        const bool inMonth = day.year() == month_.year() && day.month() == month_.month();
        auto* cell = new CalendarDayCell(day, inMonth, day == now, locale_, grid_);
        // Row 0 holds the weekday names. Day index 9 goes to row 9 / 7 + 1 = 2 and column 9 % 7 =
        // 2, the Wednesday of the second week.
        layout->addWidget(cell, int(i / 7) + 1, int(i % 7), Qt::AlignCenter);
    }
}

void CalendarFlyout::refreshClock()
{
    // Calls also come from outside the timer, as from setTimeZone and rebuild; cancelling first
    // keeps them from leaving two timers running.
    scheduler_.cancel(tick_);
    tick_ = platform::TimerId::none;
    const QDateTime now = scheduler_.clock().wallNow().toTimeZone(zone_);
    if (dayLabel_)
        dayLabel_->setText(CalendarMonth::dayText(now.date(), locale_));
    if (timeLabel_)
        timeLabel_->setText(TrayClock::timeText(now, QLocale(), true));
    if (dateLabel_)
        dateLabel_->setText(CalendarMonth::fullDateText(now.date(), locale_));
    scheduleTick();
}

void CalendarFlyout::scheduleTick()
{
    // Only a calendar on screen keeps time.
    if (!isVisible())
        return;
    const QDateTime now = scheduler_.clock().wallNow().toTimeZone(zone_);
    // The open form needs a tick for each second, the folded one for each minute. A change 700 ms
    // away gives a wait of 700, and one already reached gives 1, so the delay is never zero or
    // negative.
    const qint64 wait = now.msecsTo(ClockSchedule(!collapsed_).next(now));
    // Remembered when the timer is set, so that the tick can tell whether midnight passed in
    // between.
    const QDate shownDay = today();
    tick_ = scheduler_.after(std::chrono::milliseconds(std::max<qint64>(wait, 1)), [this,
                                                                                   shownDay] {
        // This timer has fired, so its id is dropped before refreshClock would cancel it.
        tick_ = platform::TimerId::none;
        // Past midnight the grid marks the new day.
        if (today() != shownDay)
            fillMonth();
        refreshClock();
    });
}

int CalendarFlyout::pageHeight() const
{
    return collapsed_ ? 64 : 440;
}

// With the panel at 200 on its way to 440, the open page starts at 200 - 440 = -240 and its lowest
// 200 points show.
void CalendarFlyout::placePage()
{
    // Pinned to the panel's bottom: while the panel moves between its heights, the top is cut.
    if (page_)
        page_->setGeometry(0, height() - pageHeight(), width(), pageHeight());
}

void CalendarFlyout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The page is in no layout of this widget, so it has to be moved by hand at each new size.
    placePage();
}
