/*
 * Builds one bar panel for each chosen screen that yields a frame, and keeps the panels in step
 * with the settings, the screens, full-screen windows and auto-hide. apply() is the way in: it
 * switches the helper services on or off, then calls rebuild() or teardown(). panels_,
 * panelDisplays_ and shownFrames_ are parallel lists filled together in rebuild(), and the same
 * index addresses autoHide_ and the panel keys. shownFrames_ holds where a bar stands when it is
 * up, not where it is now; hidden and target frames are derived from it. publishBarFrames() passes
 * the frames of the bars that are up to BarMiddleClick, so it has to follow a change to them.
 */
#include "taskbar/ui/taskbar_controller.h"

#include "platform/displays.h"
#include "platform/panel_windows.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "settings/prefs_store.h"
#include "taskbar/bar_geometry.h"
#include "taskbar/bar_hover_card.h"
#include "taskbar/hover_tracking.h"
#include "taskbar/dock_tweaks.h"
#include "taskbar/taskbar_model.h"
#include "taskbar/ui/taskbar_view.h"
#include "tray/notification_feed.h"

#include <QApplication>
#include <QEasingCurve>
#include <QHash>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {

// The screen space (y up from the primary screen's bottom-left corner) flipped back into Qt's
// (y down from its top-left corner), where the panels stand; the primary screen is the first.
QRectF windowSpaceFrame(const QRectF& frame, const QList<platform::Display>& screens)
{
    // On a primary screen 1080 high, a frame at y 0 and 48 high lands at 1080 - 48 = 1032; a
    // screen 900 high standing on top of the primary one lands at -900.
    const double primaryHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    return {frame.x(), primaryHeight - (frame.y() + frame.height()), frame.width(), frame.height()};
}

// A screen in the display's pixels, as the window manager counts them.
QRect devicePixels(const platform::Display& screen, const QList<platform::Display>& screens)
{
    const QRectF frame = windowSpaceFrame(screen.frame, screens);
    // A scale of zero or less counts as 1. At 1.5, a screen of 1280 × 720 at the origin becomes
    // 1920 × 1080; fractions are rounded outwards to whole pixels.
    const double scale = screen.scale > 0 ? screen.scale : 1;
    return QRectF(frame.topLeft() * scale, frame.size() * scale).toAlignedRect();
}

// Gives 0 for an id that does not fit in 32 bits. winId() creates the native window when there is
// none yet, which is why retirePanels and reserveStrip test WA_WState_Created before they call
// this.
quint32 nativeWindow(QWidget& panel)
{
    const WId window = panel.winId();
    return window <= 0xFFFFFFFFu ? quint32(window) : 0;
}

// The object name under which a running slide is found again, so that it can be replaced or
// dropped.
const char* const slideName = "tavelin-bar-slide";

} // namespace

TaskbarController::TaskbarController(TaskbarModel& model, BarHoverCard* card)
    : model_(model), card_(card ? *card : BarHoverCard::shared())
{
    guard_.onFullScreen = [this](const QSet<quint32>& displays) { setFullScreen(displays); };
    connect(&badges_, &DockBadges::changed, this, &TaskbarController::showBadges);
    // The controller outlives the application object (it is a function's static): its windows
    // go while the application still runs, whichever way the event loop ended.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { deletePanels(); });
}

// Covers a controller destroyed while the application still runs. Once the application object is
// gone no widget may be touched, and aboutToQuit has already had the panels deleted.
TaskbarController::~TaskbarController()
{
    if (QCoreApplication::instance())
        deletePanels();
}

// The timer, the guard and the badges stop first, so that none of them calls back into lists being
// emptied. Retired panels are deleted here too, because their deleteLater needs an event loop that
// may not turn again. Deleting a null pointer does nothing, and a second call finds the lists
// empty.
void TaskbarController::deletePanels()
{
    setupAutoHide(false);
    guard_.setActive(false);
    badges_.stop();
    for (const QPointer<QWidget>& panel : std::as_const(panels_))
        delete panel.data();
    for (const QPointer<QWidget>& panel : std::as_const(retired_))
        delete panel.data();
    panels_.clear();
    retired_.clear();
}

void TaskbarController::retirePanels()
{
    // A rebuild may come from a click in one of the bars: the old panels stop following the
    // model and the settings at once and go on the next turn.
    retired_.removeAll(nullptr);
    platform::PanelWindows* panelWindows =
        platform::Platform::isInstalled() ? platform::Platform::current().panelWindows() : nullptr;
    for (const QPointer<QWidget>& panel : std::as_const(panels_)) {
        if (!panel)
            continue;
        // The band goes back to the other windows with the bar.
        if (panelWindows && panel->testAttribute(Qt::WA_WState_Created))
            panelWindows->release(nativeWindow(*panel));
        for (TaskbarView* view : panel->findChildren<TaskbarView*>()) {
            disconnect(&model_, nullptr, view, nullptr);
            disconnect(view, nullptr, this, nullptr);
        }
        // Nothing in a retired bar (its view, the tray's) rebuilds on a settings change.
        for (QObject* part : panel->findChildren<QObject*>())
            disconnect(&PrefsStore::shared(), nullptr, part, nullptr);
        // Hidden at once, so that the old bars do not show beside the new ones until they are
        // deleted.
        panel->hide();
        panel->deleteLater();
        // Kept in a list so that deletePanels can still reach a panel whose deferred deletion has
        // not run.
        retired_.append(panel);
    }
    panels_.clear();
}

TaskbarController& TaskbarController::shared()
{
    static TaskbarController controller(TaskbarModel::shared());
    return controller;
}

// May be called again after any change of settings: while the bars are active it builds them anew
// each time, and otherwise it takes them down.
void TaskbarController::apply()
{
    const AppPrefs config = PrefsStore::shared().config();
    active_ = config.pcMode && config.taskbar.enabled;
    DockTweaks::setHidden(active_ && config.taskbar.hidesDock);
    guard_.setActive(active_);
    if (active_ && config.taskbar.notificationBadges)
        badges_.start();
    else
        badges_.stop();
    // The tray's notification feed runs with the bars; with the tray's option off it also
    // forgets what it collected, while a taskbar switched off keeps it.
    NotificationFeed& feed = NotificationFeed::shared();
    if (active_ && config.tray.notifications)
        feed.start();
    else
        feed.stop(!config.tray.notifications);
    if (!active_) {
        teardown();
        return;
    }
    model_.refresh();
    rebuild();
    // The connections are made once and stay through a teardown, so the handlers test active_
    // themselves.
    if (!observing_) {
        observing_ = true;
        // The work area changes as the bars reserve their strips: only a change of the screens
        // themselves builds the bars again.
        connect(&platform::Platform::current().displays(), &platform::Displays::screensChanged,
                this, [this] {
                    // A work area that changed (a bar's own strip coming or going) leaves the
                    // screens as they were: the bars stay.
                    if (active_ && screenPlaces() != builtFor_)
                        rebuild();
                });
        // A compositing manager that starts or stops changes how the glass looks are drawn.
        if (platform::PanelWindows* panelWindows = platform::Platform::current().panelWindows()) {
            // These callbacks are plain functions with no receiver to disconnect them, unlike the
            // connection above, so they check through a guarded pointer that the controller still
            // exists.
            QPointer<TaskbarController> self(this);
            panelWindows->followBlending([self] {
                if (self)
                    self->applyBlending();
            });
            // A manager that starts (or restarts) has not seen the bars come: they are made
            // again, so that it takes their kind, band and stacking as it does a new dock's.
            panelWindows->followManager([self] {
                if (self && self->active_)
                    self->rebuild();
            });
        }
    }
}

// The timer goes before the lists, since a tick indexes them. With shownFrames_ empty, publishing
// hands over an empty list, and the signal comes last, when the state is settled.
void TaskbarController::teardown()
{
    setupAutoHide(false);
    retirePanels();
    panels_.clear();
    shownFrames_.clear();
    publishBarFrames();
    card_.hide();
    emit panelsChanged();
}

// Starts from nothing: the old panels are retired, and the state kept by index is cleared, since
// an index may now mean another screen. The new panels are placed first; known content widths,
// badges and auto-hide follow, as they work on the finished lists.
void TaskbarController::rebuild()
{
    retirePanels();
    panels_.clear();
    panelDisplays_.clear();
    shownFrames_.clear();
    autoHide_.reset();
    // Noted before the new panels reserve their strips, so that a screensChanged which they cause
    // compares equal and does not set off another rebuild.
    builtFor_ = screenPlaces();
    HoverTracker::shared().reset();

    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const platform::Displays& displays = platform::Platform::current().displays();
    QList<platform::Display> screens = displays.screens();
    // Only the first screen, the primary one, gets a bar. The monitor list below still takes in
    // all the screens, as the strip's reservation is given the whole layout.
    if (!prefs.allDisplays && screens.size() > 1)
        screens = screens.mid(0, 1);
    const QList<platform::Display> allScreens = displays.screens();
    QList<QRect> monitors;
    for (const platform::Display& screen : allScreens)
        monitors.append(devicePixels(screen, allScreens));
    platform::PanelWindows* panelWindows = platform::Platform::current().panelWindows();
    const bool several = screens.size() > 1;
    for (const platform::Display& screen : screens) {
        const std::optional<QRectF> frame =
            BarGeometry::panelFrame(windowSpaceFrame(screen.frame, allScreens), prefs);
        // A skipped screen uses up no index: if the second of three screens yields no frame, the
        // third one's bar has index 1. An index therefore counts bars, and panelDisplays_ tells
        // which screen each belongs to.
        if (!frame)
            continue;
        const int index = int(panels_.size());
        // A screen without a number goes by the main display's id. displayOf and setContentWidth
        // use the same fallback, and have to, or they would not find the bar's screen again.
        const quint32 displayID = screen.number.value_or(displays.mainDisplayID());
        auto* panel =
            new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                     Qt::WindowDoesNotAcceptFocus);
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view =
            new TaskbarView(model_, index == 0, BarGeometry::panelKey(index), displayID, panel);
        view->setScreen(screen.frame.width(), several);
        // The glass looks show the desktop through them only where something blends them.
        if (panelWindows)
            view->setTranslucent(panelWindows->blendsTranslucency(), view->desktopColor());
        layout->addWidget(view);
        connect(view, &TaskbarView::contentWidthChanged, this, &TaskbarController::setContentWidth);
        panel->setGeometry(frame->toAlignedRect());
        if (panelWindows) {
            // A dock on every desktop that keeps its strip from maximised windows; the manager
            // reads the window's kind as it first maps it.
            const quint32 window = nativeWindow(*panel);
            panelWindows->makePanel(window);
            const double scale = screen.scale > 0 ? screen.scale : 1;
            // An auto-hidden bar starts hidden: it reserves nothing.
            panelWindows->reserveBottom(
                window, devicePixels(screen, allScreens), monitors,
                prefs.autoHide ? 0 : int(std::ceil(BarGeometry::reservedHeight(prefs) * scale)));
        }
        panel->show();
        // hiddenForFullScreen_ outlives a rebuild, so a bar made anew while a window fills its
        // screen comes up invisible and lets clicks through.
        applyFullScreenLook(panel, hiddenForFullScreen_.contains(displayID));
        panels_.append(panel);
        panelDisplays_.append(displayID);
        shownFrames_.append(*frame);
        // The tracker asks for the state when it needs it and so sees a bar in mid-slide where it
        // really is. The guarded pointer gives an empty state once the panel is deleted.
        HoverTracker::shared().registerPanel(
            view->panelKey(), [window = QPointer<QWidget>(panel)]() -> HoverTracker::PanelState {
                if (!window)
                    return {};
                return {QRectF(window->geometry()), window->isVisible(), window->windowOpacity()};
            });
        if (prefs.floating && view->contentWidth() > 0)
            contentWidths_.insert(view->panelKey(), view->contentWidth());
    }
    // Works on a copy, because setContentWidth inserts into contentWidths_ during the loop. Widths
    // are kept from one build to the next, so a floating bar takes its last known width at once;
    // keys of bars that no longer exist drop out at its index check.
    const QHash<QString, double> widths = contentWidths_;
    for (auto width = widths.cbegin(); width != widths.cend(); ++width)
        setContentWidth(width.value(), width.key());
    showBadges();
    // Comes after the widths, so that the hidden frames are worked out from the final ones.
    setupAutoHide(prefs.autoHide);
    publishBarFrames();
    emit panelsChanged();
}

// Passes the new state to the existing views without rebuilding the panels.
void TaskbarController::applyBlending()
{
    platform::PanelWindows* panelWindows =
        platform::Platform::isInstalled() ? platform::Platform::current().panelWindows() : nullptr;
    if (!active_ || !panelWindows)
        return;
    const bool blends = panelWindows->blendsTranslucency();
    for (const QPointer<QWidget>& panel : std::as_const(panels_))
        if (panel)
            for (TaskbarView* view : panel->findChildren<TaskbarView*>())
                view->setTranslucent(blends, view->desktopColor());
}

void TaskbarController::showBadges()
{
    QHash<QString, QString> badges;
    for (auto badge = badges_.badges().cbegin(); badge != badges_.badges().cend(); ++badge)
        badges.insert(badge.key(), badge.value());
    for (const QPointer<QWidget>& panel : std::as_const(panels_))
        if (panel)
            for (TaskbarView* view : panel->findChildren<TaskbarView*>()) {
                view->setBadges(badges);
                view->setAttention(badges_.attention());
            }
}

// Cancels the earlier timer before starting another, so that repeated rebuilds leave a single one
// running. When switched on, the bars go down without a slide.
void TaskbarController::setupAutoHide(bool on)
{
    if (autoHideTimer_ != platform::TimerId::none && platform::Platform::isInstalled())
        platform::Platform::current().scheduler().cancel(autoHideTimer_);
    autoHideTimer_ = platform::TimerId::none;
    if (!on)
        return;
    for (int i = 0; i < panels_.size(); ++i)
        hide(i, false);
    autoHideTimer_ = platform::Platform::current().scheduler().every(
        BarAutoHide::tickInterval, [this] { autoHideTick(); });
}

// Lets autoHide_ decide from the pointer, the time and the bars' raised frames, and then carries
// out the changes it returns.
void TaskbarController::autoHideTick()
{
    const platform::Platform& platform = platform::Platform::current();
    const QPointF pointer = platform.pointer().location();
    // A menu of this program (an app button's, the bar's), the hover card or the start menu
    // keeps the bars up while it is open.
    const bool keep = QApplication::activePopupWidget() != nullptr || card_.isShown() ||
                      (keepsBarsUp_ && keepsBarsUp_());
    // The order matters: the position in this list comes back as `change.panel` and indexes
    // panels_ and shownFrames_.
    QList<BarAutoHide::Panel> panels;
    for (int i = 0; i < shownFrames_.size(); ++i)
        panels.append({shownFrames_.at(i), screenOf(i)});
    const QList<BarAutoHide::Change> changes =
        autoHide_.tick(panels, pointer, keep, platform.clock().now());
    for (const BarAutoHide::Change& change : changes) {
        if (change.hide) {
            moveTo(change.panel, BarAutoHide::hiddenFrame(shownFrames_.at(change.panel),
                                                          screenOf(change.panel)),
                   BarAutoHide::slideDown, true);
            reserveStrip(change.panel, false);
        } else {
            moveTo(change.panel, shownFrames_.at(change.panel), BarAutoHide::slideUp, false);
            reserveStrip(change.panel, true);
        }
    }
    // Published once after all the changes, rather than once for each bar.
    if (!changes.isEmpty())
        publishBarFrames();
}

// Does nothing for an index out of range or when autoHide_ reports no change. Without animation
// the duration is zero, which makes moveTo place the bar directly.
void TaskbarController::hide(int panel, bool animated)
{
    if (panel < 0 || panel >= panels_.size() || !autoHide_.hide(panel))
        return;
    moveTo(panel, BarAutoHide::hiddenFrame(shownFrames_.at(panel), screenOf(panel)),
           animated ? BarAutoHide::slideDown : platform::Duration::zero(), true);
    reserveStrip(panel, false);
    publishBarFrames();
}

void TaskbarController::show(int panel)
{
    if (panel < 0 || panel >= panels_.size() ||
        !autoHide_.show(panel, platform::Platform::current().clock().now()))
        return;
    moveTo(panel, shownFrames_.at(panel), BarAutoHide::slideUp, false);
    reserveStrip(panel, true);
    publishBarFrames();
}

// Only raises the bars; the tick keeps running and decides when they go down again.
void TaskbarController::reveal()
{
    if (!active_ || !PrefsStore::shared().config().taskbar.autoHide)
        return;
    for (int i = 0; i < panels_.size(); ++i)
        show(i);
}

// Where the bar belongs now, hidden or up, even while a slide is still on its way there.
std::optional<QRectF> TaskbarController::targetFrame(int panel) const
{
    if (panel < 0 || panel >= shownFrames_.size())
        return std::nullopt;
    if (autoHide_.isHidden(panel))
        return BarAutoHide::hiddenFrame(shownFrames_.at(panel), screenOf(panel));
    return shownFrames_.at(panel);
}

void TaskbarController::moveTo(int panel, const QRectF& frame, platform::Duration duration,
                               bool easeIn)
{
    // value() gives null for an index out of range, so a missing panel and a deleted one end here
    // alike.
    QWidget* window = panels_.value(panel);
    if (!window)
        return;
    // Two slides at once would both write the geometry. The old one is deleted where it stands,
    // and since the new one is given no start value it begins at the window's present place: a bar
    // called back halfway down turns round there without a jump.
    delete window->findChild<QPropertyAnimation*>(QLatin1String(slideName),
                                                  Qt::FindDirectChildrenOnly);
    const QRect to = frame.toAlignedRect();
    const auto milliseconds =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    // A slide on an invisible window would show nothing, so the end place is set directly.
    if (milliseconds <= 0 || !window->isVisible()) {
        window->setGeometry(to);
        return;
    }
    auto* slide = new QPropertyAnimation(window, "geometry", window);
    slide->setObjectName(QLatin1String(slideName));
    slide->setDuration(milliseconds);
    // A bar going down gathers speed as it leaves; one coming up slows as it arrives.
    slide->setEasingCurve(easeIn ? QEasingCurve::InQuad : QEasingCurve::OutQuad);
    slide->setEndValue(to);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// The value that tells a real change of screens from a change of work area, as it leaves the work
// area out. Order counts too: another screen in first place means another primary one.
QList<std::tuple<QRectF, std::optional<quint32>, double>> TaskbarController::screenPlaces()
{
    QList<std::tuple<QRectF, std::optional<quint32>, double>> places;
    for (const platform::Display& screen : platform::Platform::current().displays().screens())
        places.append({screen.frame, screen.number, screen.scale});
    return places;
}

// Searches the present screens by the id noted when the bar was built, so it gives nothing for a
// screen that has been unplugged but not yet rebuilt for.
std::optional<platform::Display> TaskbarController::displayOf(int panel) const
{
    if (panel < 0 || panel >= panelDisplays_.size())
        return std::nullopt;
    const platform::Displays& displays = platform::Platform::current().displays();
    for (const platform::Display& screen : displays.screens())
        if (screen.number.value_or(displays.mainDisplayID()) == panelDisplays_.at(panel))
            return screen;
    return std::nullopt;
}

std::optional<QRectF> TaskbarController::screenOf(int panel) const
{
    const std::optional<platform::Display> screen = displayOf(panel);
    if (!screen)
        return std::nullopt;
    return windowSpaceFrame(screen->frame, platform::Platform::current().displays().screens());
}

// Called as a bar goes down or comes up, so that maximised windows can use the strip while it is
// hidden. Without a panel service, a created window or a known screen it leaves things as they
// are.
void TaskbarController::reserveStrip(int panel, bool reserve)
{
    platform::PanelWindows* panelWindows = platform::Platform::current().panelWindows();
    QWidget* window = panels_.value(panel);
    if (!panelWindows || !window || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const std::optional<platform::Display> screen = displayOf(panel);
    if (!screen)
        return;
    const QList<platform::Display> allScreens = platform::Platform::current().displays().screens();
    QList<QRect> monitors;
    for (const platform::Display& each : allScreens)
        monitors.append(devicePixels(each, allScreens));
    // The bar's height is in logical units and the reservation in device pixels, rounded up so
    // that the strip is not too short: 45 at a scale of 1.5 is 67.5 and reserves 68.
    const double scale = screen->scale > 0 ? screen->scale : 1;
    // Withdrawn, the window stays a panel that reserves nothing.
    const int reserved =
        reserve ? int(std::ceil(BarGeometry::reservedHeight(PrefsStore::shared().config().taskbar) *
                                scale))
                : 0;
    panelWindows->reserveBottom(nativeWindow(*window), devicePixels(*screen, allScreens),
                                monitors, reserved);
}

void TaskbarController::setFullScreen(const QSet<quint32>& displays)
{
    const bool changed = displays != hiddenForFullScreen_;
    // Stored before publishBarFrames, which reads it to leave out the bars on these displays.
    hiddenForFullScreen_ = displays;
    // The look is applied again on each report, changed or not; only the hover card depends on a
    // real change.
    for (int i = 0; i < panels_.size() && i < panelDisplays_.size(); ++i)
        if (QWidget* panel = panels_.at(i))
            applyFullScreenLook(panel, displays.contains(panelDisplays_.at(i)));
    publishBarFrames();
    // A window that has just gone full screen takes the card down, unless the pointer is on it.
    if (changed && !displays.isEmpty())
        card_.hideUnlessPointerOn();
}

void TaskbarController::applyFullScreenLook(QWidget* panel, bool hidden)
{
    // Made transparent rather than hidden, so the window stays mapped and its reserved strip is
    // not touched.
    panel->setWindowOpacity(hidden ? 0.0 : 1.0);
    // The window system's input shape goes empty: clicks reach the window below.
    QWindow* window = panel->windowHandle();
    // The flag is written only when it differs, since each write means making the window a panel
    // again. It is set on the QWindow because QWidget::setWindowFlags would hide the widget.
    if (window && window->flags().testFlag(Qt::WindowTransparentForInput) != hidden) {
        window->setFlag(Qt::WindowTransparentForInput, hidden);
        // The toolkit writes the window's kind anew from its flags: it is made a panel again.
        if (platform::PanelWindows* panelWindows = platform::Platform::current().panelWindows())
            panelWindows->makePanel(nativeWindow(*panel));
    }
    panel->setAttribute(Qt::WA_TransparentForMouseEvents, hidden);
    if (!hidden && !panel->isVisible())
        panel->show();
}

void TaskbarController::setContentWidth(double width, const QString& panelKey)
{
    // Written this way round, the test also turns away NaN.
    if (!(width > 0))
        return;
    // Remembered even while the bar is not floating, so that a later rebuild with floating on can
    // use it.
    contentWidths_.insert(panelKey, width);
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    if (!prefs.floating)
        return;
    const std::optional<int> index = BarGeometry::panelIndex(panelKey);
    if (!index || *index < 0 || *index >= panels_.size())
        return;
    std::optional<platform::Display> screen;
    const platform::Displays& displays = platform::Platform::current().displays();
    for (const platform::Display& candidate : displays.screens())
        if (candidate.number.value_or(displays.mainDisplayID()) == panelDisplays_.at(*index))
            screen = candidate;
    if (!screen)
        return;
    const std::optional<QRectF> frame = BarGeometry::floatingFrame(
        windowSpaceFrame(screen->frame, displays.screens()), width, prefs);
    if (!frame)
        return;
    // Has to be stored before targetFrame is called, which derives both the raised and the hidden
    // place from it.
    shownFrames_[*index] = *frame;
    // An auto-hidden bar stays down, at the hidden frame of its new width.
    const QRect target = targetFrame(*index).value_or(*frame).toAlignedRect();
    QWidget* panel = panels_.at(*index);
    if (!panel || panel->geometry() == target)
        return;
    // A slide still running would go on towards the frame of the old width, so it is dropped and
    // the bar takes its new place at once.
    delete panel->findChild<QPropertyAnimation*>(QLatin1String(slideName),
                                                 Qt::FindDirectChildrenOnly);
    panel->setGeometry(target);
    publishBarFrames();
}

void TaskbarController::publishBarFrames()
{
    QList<QRectF> frames;
    const QList<platform::Display> screens = platform::Platform::current().displays().screens();
    const double primary = screens.isEmpty() ? 0 : screens.first().frame.height();
    for (int i = 0; i < shownFrames_.size(); ++i) {
        // Leaves out the bars that are down or made transparent for a full-screen window. The
        // frames are the raised ones, so a bar still sliding up already counts at its final place.
        if (autoHide_.isHidden(i) ||
            (i < panelDisplays_.size() && hiddenForFullScreen_.contains(panelDisplays_.at(i))))
            continue;
        frames.append(BarMiddleClick::flipped(shownFrames_.at(i), primary));
    }
    BarMiddleClick::shared().setBarFrames(frames);
}

// Gives nothing for a key that cannot be read as an index, or for one from an earlier build with
// more bars.
std::optional<quint32> TaskbarController::display(const QString& panelKey) const
{
    const std::optional<int> index = BarGeometry::panelIndex(panelKey);
    if (!index || *index < 0 || *index >= panelDisplays_.size())
        return std::nullopt;
    return panelDisplays_.at(*index);
}

QList<QWidget*> TaskbarController::panels() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& panel : panels_)
        if (panel)
            result.append(panel.data());
    return result;
}
