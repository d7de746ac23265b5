/*
 * Turns a toggle into a column of panels: it closes what is open, picks a screen, presents the
 * main panel and then stacks the companions on it from the bottom up. The panel pointers and
 * `current_` are the shared state: `dismiss` clears them, and the other methods read a null
 * pointer as a panel that is not open. Frames are worked out by `FlyoutLayout`; a fold or a change
 * in the feed afterwards goes through `animate`, which ends on a scheduler timer. The feed and the
 * swipes are followed only from `showNotifications` until `dismiss`.
 */
#include "tray/ui/flyout_manager.h"

#include "brand/brand.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "settings/prefs_store.h"
#include "tray/flyout_layout.h"
#include "tray/notification_feed.h"
#include "tray/notification_swipe.h"
#include "core/capture_library.h"
#include "tray/capture_images.h"
#include "tray/capture_peek.h"
#include "tray/ui/calendar_flyout.h"
#include "tray/ui/capture_peek_window.h"
#include "tray/ui/flyout_panel.h"
#include "tray/ui/notifications_flyout.h"
#include "tray/ui/recent_captures_flyout.h"

#include <QPropertyAnimation>

#include <cmath>

// `peek_` is built from `images_`, and the window attaches to `peek_`, so the members must stay
// declared in that order. Destruction runs the other way round and takes the window down before
// the peek it is attached to.
FlyoutManager::FlyoutManager(platform::Platform& platform, PrefsStore& store,
                             NotificationFeed& feed, NotificationSwipe& swipe, QObject* parent)
    : QObject(parent), platform_(platform), store_(store), feed_(feed), swipe_(swipe),
      images_(CaptureImages::shared()),
      peek_(std::make_unique<CapturePeek>(platform.scheduler(), images_)),
      peekWindow_(std::make_unique<CapturePeekWindow>())
{
    peekWindow_->attach(*peek_, platform_);
}

FlyoutManager::~FlyoutManager()
{
    dismiss();
    // The pending callbacks of `animate` hold a bare `this`, so none may outlive the manager.
    for (platform::TimerId timer : std::as_const(timers_))
        platform_.scheduler().cancel(timer);
    // Only its own registration is withdrawn; another manager installed in the meantime stays.
    if (&Flyouts::shared() == this)
        Flyouts::install(nullptr);
}

void FlyoutManager::toggle(FlyoutKind kind, std::optional<int> screenIndex)
{
    // Taken before `dismiss` clears it. With the calendar open, toggling the calendar closes it
    // and returns here, while toggling the quick settings closes the calendar, emits `closed` and
    // goes on to open the other kind.
    const std::optional<FlyoutKind> was = current_;
    dismiss();
    if (was == kind)
        return;

    const AppPrefs& config = store_.config();
    const QSizeF size =
        kind == FlyoutKind::quickSettings
            ? FlyoutLayout::quickSettingsSize(brightnessReadable && brightnessReadable(),
                                              keyboardLightReadable && keyboardLightReadable())
            : FlyoutLayout::calendarSize(config.tray.calendarCollapsed);
    const platform::Displays& displays = platform_.displays();
    const QList<platform::Display> screens = displays.screens();
    const std::optional<platform::Display> screen = FlyoutLayout::screenFor(
        screens, screenIndex, platform_.pointer().location(), displays.mainScreen());
    // With no screen to open on, the toggle ends with everything closed.
    if (!screen)
        return;
    // Kept beyond this call: `outsideClick` judges the pointer against the screen, and
    // `notificationsFrame` fits its panel into the visible area.
    screen_ = screen->frame;
    visible_ = screen->visibleFrame;
    const QRectF frame = FlyoutLayout::mainFrame(screen->frame, size, config.taskbar);
    const Panel which = kind == FlyoutKind::calendar ? Panel::calendar : Panel::quickSettings;
    panel_ = makePanel(which, frame, true);
    current_ = kind;
    panel_->present();
    // The screenshots come first because the notifications stand on top of them when they are
    // there, and otherwise directly on the calendar.
    if (kind == FlyoutKind::calendar) {
        if (config.tray.showRecentCaptures)
            showCaptures(frame);
        showNotifications();
    }
    emit opened(kind);
}

// Builds a panel without showing it. The panel has no parent, so `dismiss` has to delete it. Only
// the main one is wired to close the flyouts, as the companions never become active and so have no
// focus to lose.
FlyoutPanel* FlyoutManager::makePanel(Panel kind, const QRectF& frame, bool main)
{
    auto* panel = new FlyoutPanel(main);
    panel->setObjectName(kind == Panel::calendar        ? QStringLiteral("calendarFlyout")
                         : kind == Panel::quickSettings ? QStringLiteral("quickSettingsFlyout")
                         : kind == Panel::captures      ? QStringLiteral("capturesFlyout")
                                                        : QStringLiteral("notificationsFlyout"));
    // Set before the content is made, so a view that reads its parent's palette while it is being
    // built already finds the accent colour.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Highlight, Brand::accent());
    panel->setPalette(palette);
    QWidget* content = makeContent ? makeContent(kind, panel) : nullptr;
    // A `makeContent` that returns null for a kind falls back to the manager's own view, and where
    // that is null too the panel stays empty.
    panel->setContent(content ? content : ownContent(kind, panel));
    // Rounds outwards to whole pixels: x 10.4 with width 100 becomes 10 to 111, so no part of the
    // content's frame is cut off.
    panel->setGeometry(frame.toAlignedRect());
    if (main) {
        connect(panel, &FlyoutPanel::escapePressed, this, &FlyoutManager::dismiss);
        // The event does not say where the click fell, so the pointer's position at this moment
        // stands for it. A focus change made from the keyboard is judged the same way.
        connect(panel, &FlyoutPanel::deactivated, this,
                [this] { outsideClick(platform_.pointer().location()); });
    }
    return panel;
}

QWidget* FlyoutManager::ownContent(Panel kind, QWidget* parent)
{
    switch (kind) {
    case Panel::quickSettings:
        return nullptr;
    case Panel::calendar: {
        CalendarFlyout::Services services;
        services.setCollapsed = [this](bool collapsed) { setCalendarCollapsed(collapsed); };
        // Copied into the view as it is built, so a later assignment counts from the next opening;
        // `editCapture` below is looked up at each use instead.
        if (openCalendar)
            services.openCalendar = openCalendar;
        services.dismiss = [this] { dismiss(); };
        return new CalendarFlyout(store_, platform_.scheduler(), std::move(services), parent);
    }
    case Panel::captures: {
        RecentCapturesFlyout::Services services;
        services.setCollapsed = [this](bool collapsed) { setCapturesCollapsed(collapsed); };
        services.dismiss = [this] { dismiss(); };
        services.showLibrary = [] { CaptureLibrary::shared().show(); };
        services.edit = [this](const QString& path) {
            if (editCapture)
                editCapture(path);
        };
        return new RecentCapturesFlyout(captures_, capturesRows_, store_, peek_.get(),
                                        std::move(services), parent);
    }
    case Panel::notifications: {
        NotificationViewServices services;
        services.dismiss = [this] { dismiss(); };
        if (openFocus)
            services.openFocus = [this] {
                // The copy lives on the stack, so the call after `dismiss` depends neither on the
                // closing view nor on what a listener of `closed` does to `openFocus`.
                const std::function<void()> open = openFocus;
                dismiss();
                open();
            };
        services.swipe = &swipe_;
        return new NotificationsFlyout(feed_, store_, platform_.scheduler(), std::move(services),
                                       parent);
    }
    }
    return nullptr;
}

// An empty history opens no panel, which leaves `capturesPanel_` null and lets the notifications
// stand on the calendar.
void FlyoutManager::showCaptures(const QRectF& calendar)
{
    const QStringList items = captureItems ? captureItems() : QStringList();
    if (items.isEmpty())
        return;
    // Both members must be set before `makePanel`, since `ownContent` hands them to the new view.
    // The rows are worked out from the full count, not from the shortened list.
    captures_ = items.mid(0, FlyoutLayout::capturesShown);
    capturesRows_ = FlyoutLayout::capturesRows(items.size());
    const double height =
        FlyoutLayout::capturesHeight(capturesRows_, store_.config().tray.capturesCollapsed);
    capturesPanel_ =
        makePanel(Panel::captures, FlyoutLayout::stackedAbove(calendar, height), false);
    capturesPanel_->present();
}

// Without an anchor the topmost open panel below the notifications is used. A caller about to move
// that panel must pass its future frame, because `geometry()` still gives the old one.
std::optional<QRectF> FlyoutManager::notificationsFrame(std::optional<QRectF> anchor) const
{
    if (!anchor) {
        if (capturesPanel_)
            anchor = QRectF(capturesPanel_->geometry());
        else if (panel_)
            anchor = QRectF(panel_->geometry());
    }
    if (!anchor || !visible_)
        return std::nullopt;
    const NotificationList& list = feed_.list();
    const QSet<QString>& expanded = feed_.expanded();
    const bool centre = store_.config().tray.notificationStyle == NotificationStyle::mac;
    const double width = anchor->width();
    return FlyoutLayout::notificationsFrame(*anchor, *visible_, [&](double room) {
        // Measured on a temporary view that is never shown. With a room of 500, a natural height
        // of 320 gives 320 and one of 700 gives 500.
        if (centre) {
            // The notification-centre look at its natural height for the panel's width.
            NotificationCentre measure(feed_, platform_.scheduler(), {}, false);
            const int natural = measure.hasHeightForWidth()
                                    ? measure.heightForWidth(int(width))
                                    : measure.sizeHint().height();
            return std::min(room, double(natural));
        }
        return std::ceil(NotificationList::panelHeight(list.groups(), expanded, room));
    });
}

void FlyoutManager::showNotifications()
{
    if (!feed_.isStarted())
        return;
    const std::optional<QRectF> frame = notificationsFrame(std::nullopt);
    if (!frame)
        return;
    // Done before the feed is watched, so a change this call reports does not come back through
    // `feedChanged`.
    feed_.markSeen();
    notificationsPanel_ = makePanel(Panel::notifications, *frame, false);
    notificationsPanel_->present();
    swipe_.start();
    feedWatch_ << connect(&feed_, &NotificationFeed::listChanged, this,
                          &FlyoutManager::feedChanged);
    feedWatch_ << connect(&feed_, &NotificationFeed::expandedChanged, this,
                          &FlyoutManager::feedChanged);
}

void FlyoutManager::feedChanged()
{
    if (!notificationsPanel_)
        return;
    // A null anchor is right here: the panels underneath are not being moved by this call, so
    // their present geometry counts.
    if (const std::optional<QRectF> frame = notificationsFrame(std::nullopt))
        animate({{notificationsPanel_, *frame}}, resizeFor, nullptr);
    // New arrivals count as seen while the panel is open. The call is handed to the scheduler
    // rather than made inside the feed's own signal, and the check for unseen ones keeps it from
    // being posted again once none are left.
    if (feed_.list().unseen > 0) {
        // This timer is not in `timers_`, so the destructor does not cancel it; the guarded
        // pointer covers a manager that is gone by then.
        const QPointer<FlyoutManager> self(this);
        platform_.scheduler().after(platform::Duration::zero(), [self] {
            if (self)
                self->feed_.markSeen();
        });
    }
}

void FlyoutManager::dismiss()
{
    // Hiding a panel may take the focus from it, which closes the flyouts again from within
    // this: the state is cleared first, so that inner call finds nothing left to close.
    const bool wasOpen = current_.has_value();
    current_.reset();
    for (QPointer<FlyoutPanel>* panel : {&panel_, &capturesPanel_, &notificationsPanel_}) {
        // The member is nulled before `hide`, so an `outsideClick` set off by the lost focus
        // returns at its first check.
        FlyoutPanel* const shown = panel->data();
        *panel = nullptr;
        if (shown) {
            shown->hide();
            // The call often comes from the panel itself, by Escape or a button in its view, so
            // the deletion must wait until that handler has returned.
            shown->deleteLater();
        }
    }
    swipe_.stop();
    for (const QMetaObject::Connection& connection : std::as_const(feedWatch_))
        disconnect(connection);
    feedWatch_.clear();
    // Emitted last, when no panel is left, and only if a flyout was open; calling `dismiss` with
    // nothing open is silent.
    if (wasOpen)
        emit closed();
}

void FlyoutManager::outsideClick(QPointF pointer)
{
    if (!panel_)
        return;
    QList<QRectF> panels;
    for (const QPointer<FlyoutPanel>& panel : {panel_, capturesPanel_, notificationsPanel_})
        if (panel)
            panels << QRectF(panel->geometry());
    const QList<platform::Display> screens = platform_.displays().screens();
    // The height of the first listed screen, or 0 when there is none.
    const double primaryBottom = screens.isEmpty() ? 0 : screens.first().frame.height();
    if (FlyoutLayout::outsideClickCloses(pointer, panels, screen_, primaryBottom,
                                         store_.config().taskbar, holdOpen_))
        dismiss();
}

void FlyoutManager::setCalendarCollapsed(bool collapsed)
{
    // With no calendar on screen there is nothing to move, so the setting is stored at once for
    // the next opening.
    if (current_ != FlyoutKind::calendar || !panel_) {
        store_.update([collapsed](AppPrefs& prefs) { prefs.tray.calendarCollapsed = collapsed; });
        return;
    }
    if (!collapsed)
        store_.update([](AppPrefs& prefs) { prefs.tray.calendarCollapsed = false; });
    // As a `QRectF` the bottom is y plus height, where `QRect::bottom()` would be one less. A
    // panel at y 500, 440 high, has its bottom at 940, so folding to 64 puts its top at 876.
    const QRectF now(panel_->geometry());
    const double height =
        collapsed ? FlyoutLayout::calendarFoldedHeight : FlyoutLayout::calendarHeight;
    // The panel keeps its bottom edge and grows or shrinks at the top.
    const QRectF calendar(now.x(), now.bottom() - height, FlyoutLayout::calendarWidth, height);
    QList<std::pair<QPointer<FlyoutPanel>, QRectF>> frames{{panel_, calendar}};
    // The screenshots keep their height and only move. The notifications are laid out anew on the
    // frame below them, as their room changes with it.
    if (capturesPanel_) {
        const QRectF captures =
            FlyoutLayout::stackedAbove(calendar, capturesPanel_->geometry().height());
        frames.append({capturesPanel_, captures});
        if (notificationsPanel_)
            if (const std::optional<QRectF> above = notificationsFrame(captures))
                frames.append({notificationsPanel_, *above});
    } else if (notificationsPanel_) {
        if (const std::optional<QRectF> above = notificationsFrame(calendar))
            frames.append({notificationsPanel_, *above});
    }
    // The callback also runs if the flyouts are dismissed during the move, so a fold followed at
    // once by Escape is still stored.
    animate(frames, foldFor, [this, collapsed] {
        if (collapsed)
            store_.update([](AppPrefs& prefs) { prefs.tray.calendarCollapsed = true; });
    });
}

void FlyoutManager::setCapturesCollapsed(bool collapsed)
{
    if (!capturesPanel_) {
        store_.update([collapsed](AppPrefs& prefs) { prefs.tray.capturesCollapsed = collapsed; });
        return;
    }
    if (!collapsed)
        store_.update([](AppPrefs& prefs) { prefs.tray.capturesCollapsed = false; });
    // The calendar below stays where it is; only this panel and the notifications above it change.
    const QRectF now(capturesPanel_->geometry());
    const double height = FlyoutLayout::capturesHeight(capturesRows_, collapsed);
    const QRectF captures(now.x(), now.bottom() - height, now.width(), height);
    QList<std::pair<QPointer<FlyoutPanel>, QRectF>> frames{{capturesPanel_, captures}};
    if (notificationsPanel_)
        if (const std::optional<QRectF> above = notificationsFrame(captures))
            frames.append({notificationsPanel_, *above});
    animate(frames, foldFor, [this, collapsed] {
        if (collapsed)
            store_.update([](AppPrefs& prefs) { prefs.tray.capturesCollapsed = true; });
    });
}

void FlyoutManager::animate(const QList<std::pair<QPointer<FlyoutPanel>, QRectF>>& frames,
                            platform::Duration duration, std::function<void()> done)
{
    const int milliseconds =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    QList<QPointer<QPropertyAnimation>> animations;
    for (const auto& [panel, frame] : frames) {
        if (!panel)
            continue;
        // A child of the panel, so it dies with it. No start value is set, so Qt starts from the
        // geometry the panel has at that moment.
        auto* animation = new QPropertyAnimation(panel, "geometry", panel);
        animation->setDuration(milliseconds);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setEndValue(frame.toAlignedRect());
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        animations << animation;
    }
    // The end is timed on the platform's scheduler: the panels stand at their frames then,
    // whatever the animations managed.
    auto timer = std::make_shared<platform::TimerId>();
    *timer = platform_.scheduler().after(duration, [this, frames, animations, done, timer] {
        // The id exists only once `after` has returned, hence the shared holder that the callback
        // reads it from.
        timers_.removeAll(*timer);
        // Stopped before the frames are set, or an animation still running would move the panel
        // off its final place again. Those that already finished have deleted themselves and read
        // as null.
        for (const QPointer<QPropertyAnimation>& animation : animations)
            if (animation)
                animation->stop();
        for (const auto& [panel, frame] : frames)
            if (panel)
                panel->setGeometry(frame.toAlignedRect());
        if (done)
            done();
    });
    // Kept so that the destructor can cancel it.
    timers_ << *timer;
}
