/*
 * Moves the front program's focused window into layout zones, across displays and back to its
 * earlier frame. Most commands follow one path: `focused` reads the window, its frame and display,
 * `currentRegion` finds the zone it already fills, and `place` remembers the old frame before
 * setting the new one. `restoreFrames_` keeps those frames by process and window number until
 * `restore` uses them up. A second path leaves the tiling to the system by posting its shortcuts
 * and tracks just the latest one in `lastNativeTile_`. Some commands also check the frame again
 * after a delay, since a window may still change once the call has returned.
 */
#include "windows/window_mover.h"

#include "core/log.h"
#include "core/seam.h"
#include "core/synthetic_keys.h"
#include "platform/input_event.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/workspace.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/fill_suggest.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The zone test's tolerances: a frame's corner and its size may be this far off a zone's.
constexpr double cornerTolerance = 16;
// Both comparisons in `currentRegion` are strict, so a corner 16 points off or a size 24 points
// off no longer counts as the zone.
constexpr double sizeTolerance = 24;
// Late resizes this far off the target are put back.
constexpr double settleTolerance = 8;

// The smallest rectangle with whole-number edges that holds the rectangle. Edges within a
// rounding error of a whole number count as on it, so thirds of a whole width end on it.
QRectF integral(const QRectF& rect)
{
    const auto down = [](double value) {
        const double nearest = std::round(value);
        return std::abs(value - nearest) < 1e-6 ? nearest : std::floor(value);
    };
    // Without the rounding allowance a right edge computed as 480.0000000001 would go up to 481
    // and overlap its neighbour by a point.
    const auto up = [](double value) {
        const double nearest = std::round(value);
        return std::abs(value - nearest) < 1e-6 ? nearest : std::ceil(value);
    };
    const double left = down(rect.left());
    const double top = down(rect.top());
    // The size comes from the rounded edges, not from rounding the width itself. A middle third of
    // 1000 points runs from 333.33 to 666.67, so its edges become 333 and 667 and its width 334.
    return QRectF(left, top, up(rect.right()) - left, up(rect.bottom()) - top);
}

// The frame is compared along with the number, so a display that has been rearranged since its
// value was read no longer matches.
bool sameScreen(const platform::Display& a, const platform::Display& b)
{
    return a.frame == b.frame && a.number == b.number;
}

// Whether the manager's maximised frame is the fill zone's: its work areas are the usable
// frames, and no gap keeps a zone off their edges.
bool managerFills()
{
    return platform::Platform::current().displays().visibleFramesHoldPanels() &&
           PrefsStore::shared().config().snapping.gap <= 0;
}

// One value out of the four being off is enough. With a tolerance of 8, a width 8 points off still
// passes and one 9 points off does not.
bool farFrom(const QRectF& frame, const QRectF& target, double tolerance)
{
    return std::abs(frame.x() - target.x()) > tolerance ||
           std::abs(frame.y() - target.y()) > tolerance ||
           std::abs(frame.width() - target.width()) > tolerance ||
           std::abs(frame.height() - target.height()) > tolerance;
}

platform::Scheduler& scheduler()
{
    return platform::Platform::current().scheduler();
}

// The displays from left to right; equal left edges keep the system's order.
QList<platform::Display> displaysLeftToRight()
{
    QList<platform::Display> screens = platform::Platform::current().displays().screens();
    std::stable_sort(screens.begin(), screens.end(),
                     [](const platform::Display& a, const platform::Display& b) {
                         return a.frame.x() < b.frame.x();
                     });
    return screens;
}

// The display next to `from` in that direction, wrapping round; nothing with fewer than two
// displays or when `from` is not among them.
std::optional<platform::Display> nextDisplay(const platform::Display& from, Direction direction)
{
    const QList<platform::Display> screens = displaysLeftToRight();
    const auto current =
        std::find_if(screens.cbegin(), screens.cend(),
                     [&](const platform::Display& screen) { return sameScreen(screen, from); });
    if (screens.size() < 2 || current == screens.cend())
        return std::nullopt;
    const qsizetype count = screens.size();
    const qsizetype step = direction == Direction::left ? -1 : 1;
    // Adding `count` keeps the left operand from going negative, which `%` would carry over into
    // the index. With three displays, going left from the first gives (0 - 1 + 3) % 3 = 2, the
    // last one. With two displays both directions lead to the other.
    return screens[((current - screens.cbegin()) + step + count) % count];
}

// The window number of a focused window, as the hand-offs to the system's tiling compare them.
std::optional<quint32> nativeTiledNumber(const std::optional<platform::AXElement>& window)
{
    return window ? AX::windowNumber(*window) : std::nullopt;
}

// How far the system's tiling may leave a window from its old frame before it is put back.
constexpr double nativeRestoreTolerance = 8;
// The system's own restore gets this long to finish before the frame is compared with the old one.
constexpr std::chrono::milliseconds nativeRestoreDelay{450};

} // namespace

namespace NativeTiling {

int keyCode(NativeTileCommand command)
{
    switch (command) {
    case NativeTileCommand::tileLeft:
        return 87;
    case NativeTileCommand::tileRight:
        return 88;
    case NativeTileCommand::fill:
        return KeyLayout::code(QStringLiteral("f"), 3);
    case NativeTileCommand::restorePrevious:
        return KeyLayout::code(QStringLiteral("r"), 15);
    }
    return 0;
}

void post(NativeTileCommand command)
{
    namespace flag = platform::event_flags;
    // The commands share the same three modifiers and differ only in the key.
    SyntheticKeys::post(keyCode(command), flag::command | flag::alternate | flag::shift,
                        platform::EventTapLocation::session);
}

} // namespace NativeTiling

// What `focused` read at one moment. The frame and display are copies and don't follow the window,
// so they are out of date once a command has moved it.
struct WindowMover::Focused {
    platform::AXElement window;
    qint64 pid = 0;
    QRectF frame;
    platform::Display screen;
};

// The token's only use is its lifetime: delayed callbacks hold a weak pointer to it and give up
// once this object, and with it the token, is gone.
WindowMover::WindowMover() : alive_(std::make_shared<char>()) {}

WindowMover::~WindowMover()
{
    // A carry still holding a window lets go of it.
    endCarry(false);
}

WindowMover& WindowMover::shared()
{
    return Seam<WindowMover>::current();
}

void WindowMover::install(WindowMover* instance)
{
    Seam<WindowMover>::install(instance);
}

// Returns the part of a display that windows may fill, in the top-down coordinates of the
// accessibility calls. Zone frames, moves between displays and the taskbar check all build on it,
// so a change here shifts what `currentRegion` recognises too.
QRectF WindowMover::usableFrame(const platform::Display& screen)
{
    QRectF visible = screen.visibleFrame;
    const platform::Displays& displays = platform::Platform::current().displays();
    // There the taskbar, like every panel, reserves its band with the desktop.
    if (displays.visibleFramesHoldPanels())
        return Coords::toAX(visible);
    const BarPrefs& bar = PrefsStore::shared().config().taskbar;
    const QList<platform::Display> screens = displays.screens();
    // The first display in the system's list is taken as the one with the menu bar; a taskbar not
    // shown on all displays is counted there only.
    const bool withMenuBar = !screens.isEmpty() && sameScreen(screens.first(), screen);
    if (bar.enabled && !bar.autoHide && (bar.allDisplays || withMenuBar)) {
        // The bar is at least 20 points taller than its icons. A height of 40 with icons of 32
        // gives 52, and a floating bar adds 10 for 62.
        const double thickness = std::max(bar.height, bar.iconSize + 20) + (bar.floating ? 10 : 0);
        // Screen space: y grows upwards, so the frame's y is its bottom edge.
        const double barTop = screen.frame.y() + thickness;
        // Takes off only what the visible frame doesn't already leave free. For a display starting
        // at 0 and a bar of 52, a visible frame from 30 loses 22 more, and one from 70 loses
        // nothing.
        const double cut = std::max(0.0, barTop - visible.y());
        // Raising the bottom edge and shortening the height by the same amount leaves the top edge
        // where it was.
        visible = QRectF(visible.x(), visible.y() + cut, visible.width(),
                         std::max(0.0, visible.height() - cut));
    }
    return Coords::toAX(visible);
}

QRectF WindowMover::rect(LayoutZone zone, const platform::Display& screen)
{
    const QRectF usable = usableFrame(screen);
    const QRectF f = LayoutZones::fractions(zone);
    QRectF frame(usable.x() + usable.width() * f.x(), usable.y() + usable.height() * f.y(),
                 usable.width() * f.width(), usable.height() * f.height());
    const double gap = PrefsStore::shared().config().snapping.gap;
    // Each side gives up half the gap, so two neighbouring zones end up a full gap apart while a
    // display edge keeps half. A gap of 10 leaves 10 between windows and 5 at the edge.
    if (gap > 0)
        frame.adjust(gap / 2, gap / 2, -gap / 2, -gap / 2);
    return integral(frame);
}

std::optional<LayoutZone> WindowMover::currentRegion(const QRectF& frame,
                                                     const platform::Display& screen)
{
    // The zones are worked out anew with the present settings, so a window placed before the gap
    // or taskbar changed may no longer be recognised. Where several zones lie within the
    // tolerances, the first in `allCases` wins.
    for (const LayoutZone zone : LayoutZones::allCases) {
        const QRectF r = rect(zone, screen);
        if (std::abs(frame.x() - r.x()) < cornerTolerance &&
            std::abs(frame.y() - r.y()) < cornerTolerance &&
            std::abs(frame.width() - r.width()) < sizeTolerance &&
            std::abs(frame.height() - r.height()) < sizeTolerance)
            return zone;
    }
    return std::nullopt;
}

// An unreadable attribute counts as not zoomed, and the frame comparison decides then.
bool WindowMover::zoomed(const platform::AXElement& window)
{
    return AX::attr<bool>(window, QStringLiteral("AXZoomed")).value_or(false);
}

std::optional<LayoutZone> WindowMover::currentRegion(const platform::AXElement& window,
                                                     const QRectF& frame,
                                                     const platform::Display& screen)
{
    // The attribute goes first because a maximised window counts as filling its display whatever
    // its frame, even one outside the tolerances.
    if (zoomed(window))
        return LayoutZone::maximize;
    return currentRegion(frame, screen);
}

// Sets the zone's frame, except that a window to be maximised is handed to the window manager when
// the manager's result would be the same rectangle. Nothing is remembered here; callers that want
// the old frame back go through `remember` first.
void WindowMover::setZone(const platform::AXElement& window, LayoutZone zone,
                          const platform::Display& screen)
{
    const QRectF target = rect(zone, screen);
    if (zone == LayoutZone::maximize && managerFills()) {
        // The manager maximises a window on the display it is on.
        const std::optional<QRectF> frame = AX::frame(window);
        const std::optional<platform::Display> now =
            frame ? Coords::screenForAX(*frame) : std::nullopt;
        // The window must be on the wanted display before it is zoomed. An unknown display is
        // treated like the wrong one.
        if (!now || !sameScreen(*now, screen))
            AX::setFrame(window, target);
        // If the attribute is refused, the plain frame below does the job instead.
        if (platform::Platform::current().accessibility().setAttributeValue(
                window, QStringLiteral("AXZoomed"), true) == platform::AXError::success)
            return;
    }
    AX::setFrame(window, target);
}

// Process 512 and window 77 give "512-77"; a missing window number is written as 0. `remember` and
// `restore` have to build the key the same way to find each other's entries.
QString WindowMover::key(const platform::AXElement& window, qint64 pid)
{
    return QStringLiteral("%1-%2").arg(pid).arg(AX::windowNumber(window).value_or(0));
}

std::optional<LayoutZone> WindowMover::quarterMove(LayoutZone from, QChar letter)
{
    struct Move {
        LayoutZone from;
        char letter;
        LayoutZone to;
    };
    // Each quarter has two entries, one for each neighbour. A letter pointing at an edge the
    // quarter already touches finds nothing: from the top left, 'r' leads to the top right, while
    // 'l' gives no move.
    static constexpr std::array<Move, 8> moves{{
        {LayoutZone::topLeft, 'r', LayoutZone::topRight},
        {LayoutZone::topLeft, 'd', LayoutZone::bottomLeft},
        {LayoutZone::topRight, 'l', LayoutZone::topLeft},
        {LayoutZone::topRight, 'd', LayoutZone::bottomRight},
        {LayoutZone::bottomLeft, 'r', LayoutZone::bottomRight},
        {LayoutZone::bottomLeft, 'u', LayoutZone::topLeft},
        {LayoutZone::bottomRight, 'l', LayoutZone::bottomLeft},
        {LayoutZone::bottomRight, 'u', LayoutZone::topRight},
    }};
    for (const Move& move : moves) {
        if (move.from == from && QLatin1Char(move.letter) == letter)
            return move.to;
    }
    return std::nullopt;
}

std::optional<platform::RunningApplication> WindowMover::targetApp()
{
    std::optional<platform::RunningApplication> front =
        platform::Platform::current().workspace().frontmostApplication();
    // With this program itself in front, `appInFront` picks the target, so commands given from one
    // of its own windows don't move that window.
    if (front && front->processId == QCoreApplication::applicationPid())
        front = appInFront();
    return front;
}

// Gathers everything a command needs, or nothing at all: if the program, window, frame or display
// is missing, the result is empty and the callers leave without changing a window.
std::optional<WindowMover::Focused> WindowMover::focused()
{
    const std::optional<platform::RunningApplication> front = targetApp();
    if (!front)
        return std::nullopt;
    const std::optional<platform::AXElement> window = AX::focusedWindow(front->processId);
    if (!window)
        return std::nullopt;
    const std::optional<QRectF> frame = AX::frame(*window);
    if (!frame)
        return std::nullopt;
    const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
    if (!screen)
        return std::nullopt;
    return Focused{*window, front->processId, *frame, *screen};
}

void WindowMover::remember(const platform::AXElement& window, qint64 pid)
{
    const std::optional<QRectF> frame = AX::frame(window);
    if (!frame)
        return;
    const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
    // A window already in a zone is not recorded, which keeps the frame from before the first
    // snap. Going from a free position to the left half and on to the top left stores one frame,
    // the free one. A window that has left its zones gets a new entry in place of the old.
    if (!screen || currentRegion(window, *frame, *screen))
        return;
    restoreFrames_.insert(key(window, pid), *frame);
}

// The order matters: `remember` reads the live frame, which `setZone` replaces.
void WindowMover::place(const Focused& target, LayoutZone zone, const platform::Display& screen)
{
    remember(target.window, target.pid);
    setZone(target.window, zone, screen);
}

void WindowMover::minimize(const platform::AXElement& window)
{
    platform::Platform::current().accessibility().setAttributeValue(
        window, QStringLiteral("AXMinimized"), true);
}

// Tries three ways in turn: the remembered frame, then undoing the zoom, then a centred default
// size.
void WindowMover::restore(const platform::AXElement& window, qint64 pid)
{
    const std::optional<QRectF> frame = AX::frame(window);
    if (!frame)
        return;
    const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
    if (!screen)
        return;
    const auto remembered = restoreFrames_.find(key(window, pid));
    if (remembered != restoreFrames_.end()) {
        // The frame is copied out because `erase` invalidates the iterator. The entry serves once;
        // the next snap from a free position makes a new one.
        const QRectF before = *remembered;
        restoreFrames_.erase(remembered);
        AX::setFrame(window, before);
        return;
    }
    if (zoomed(window)) {
        platform::Platform::current().accessibility().setAttributeValue(
            window, QStringLiteral("AXZoomed"), false);
        return;
    }
    const QRectF usable = usableFrame(*screen);
    // With a usable frame of 1000 by 800 at the origin this gives 600 by 560 at 200, 120.
    const QSizeF size(usable.width() * 0.6, usable.height() * 0.7);
    const QPointF origin = usable.center() - QPointF(size.width() / 2, size.height() / 2);
    AX::setFrame(window, integral(QRectF(origin, size)));
}

// Works in two stages: the current zone and the arrow first decide a `step` and perhaps a `zone`,
// and only the second switch touches the window. Actions other than the four snaps are ignored.
void WindowMover::snapFocused(Action::Kind action)
{
    if (action != Action::snapLeft && action != Action::snapRight && action != Action::snapUp &&
        action != Action::snapDown)
        return;
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    const std::optional<LayoutZone> current =
        currentRegion(target->window, target->frame, target->screen);
    const bool corners = PrefsStore::shared().config().snapping.snapToCorners;

    enum class Step { none, restore, minimize, zone, otherDisplay };
    Step step = Step::zone;
    LayoutZone zone = LayoutZone::maximize;
    const auto to = [&](LayoutZone next) {
        step = Step::zone;
        zone = next;
    };
    const bool horizontal = action == Action::snapLeft || action == Action::snapRight;
    if (horizontal) {
        const bool left = action == Action::snapLeft;
        // A window in no zone is treated like a maximised one, and both reach the default case, as
        // do the zones not named here: the arrow puts them in the half on its side.
        switch (current.value_or(LayoutZone::maximize)) {
        // Pressing on towards the edge carries the window to the next display's opposite half, as
        // if it had crossed the border. The other arrow restores it, and `zone` is then not used.
        case LayoutZone::leftHalf:
            step = left ? Step::otherDisplay : Step::restore;
            zone = LayoutZone::rightHalf;
            break;
        case LayoutZone::rightHalf:
            step = left ? Step::restore : Step::otherDisplay;
            zone = LayoutZone::leftHalf;
            break;
        // Within a row the arrow first goes to the other quarter, and at the outer side the
        // quarter grows into the half: left from the top right gives the top left, then the left
        // half.
        case LayoutZone::topLeft:
            to(left ? LayoutZone::leftHalf : LayoutZone::topRight);
            break;
        case LayoutZone::topRight:
            to(left ? LayoutZone::topLeft : LayoutZone::rightHalf);
            break;
        case LayoutZone::bottomLeft:
            to(left ? LayoutZone::leftHalf : LayoutZone::bottomRight);
            break;
        case LayoutZone::bottomRight:
            to(left ? LayoutZone::bottomLeft : LayoutZone::rightHalf);
            break;
        default:
            to(left ? LayoutZone::leftHalf : LayoutZone::rightHalf);
            break;
        }
    } else {
        const bool up = action == Action::snapUp;
        // Where no zone of its own applies: up fills the display, down minimises.
        const auto fillOrMinimize = [&] {
            if (up)
                to(LayoutZone::maximize);
            else
                step = Step::minimize;
        };
        if (!current) {
            fillOrMinimize();
        } else {
            switch (*current) {
            case LayoutZone::leftHalf:
                // With corner snapping off, a half behaves like a window in no zone.
                if (corners)
                    to(up ? LayoutZone::topLeft : LayoutZone::bottomLeft);
                else
                    fillOrMinimize();
                break;
            case LayoutZone::rightHalf:
                if (corners)
                    to(up ? LayoutZone::topRight : LayoutZone::bottomRight);
                else
                    fillOrMinimize();
                break;
            case LayoutZone::maximize:
                // A maximised window can't go further up, so nothing happens; down gives the old
                // frame back.
                step = up ? Step::none : Step::restore;
                break;
            case LayoutZone::topLeft:
                to(up ? LayoutZone::maximize : LayoutZone::leftHalf);
                break;
            case LayoutZone::topRight:
                to(up ? LayoutZone::maximize : LayoutZone::rightHalf);
                break;
            // Up climbs in stages: the bottom left becomes the left half, with corner snapping on
            // then the top left, and after that the whole display.
            case LayoutZone::bottomLeft:
                if (up)
                    to(LayoutZone::leftHalf);
                else
                    step = Step::minimize;
                break;
            case LayoutZone::bottomRight:
                if (up)
                    to(LayoutZone::rightHalf);
                else
                    step = Step::minimize;
                break;
            // Takes in the zones not named above; up fills the display and down minimises.
            default:
                if (up)
                    to(LayoutZone::maximize);
                else
                    step = Step::minimize;
                break;
            }
        }
    }

    switch (step) {
    case Step::none:
        return;
    case Step::restore:
        return restore(target->window, target->pid);
    case Step::minimize:
        return minimize(target->window);
    case Step::otherDisplay:
        // `moveFocused` looks the focused window up again and does nothing when there is no second
        // display, so the window then stays in its half.
        return moveFocused(action == Action::snapLeft ? Direction::left : Direction::right,
                           zone);
    case Step::zone:
        break;
    }
    place(*target, zone, target->screen);
    // Restoring, minimising and changing displays have returned by now, so an offer follows only a
    // left or right arrow that set a zone here. A zone without a complement makes none.
    if (horizontal && PrefsStore::shared().config().snapping.fillSuggestions) {
        if (const std::optional<LayoutZone> rest = LayoutZones::complement(zone))
            FillSuggest::shared().offer(*rest, target->screen, AX::windowNumber(target->window));
    }
}

// Puts the window into a given zone on the next display, remembering its old frame if it was free.
void WindowMover::moveFocused(Direction toDisplay, LayoutZone landing)
{
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    if (const std::optional<platform::Display> next = nextDisplay(target->screen, toDisplay))
        place(*target, landing, *next);
}

// Keeps a window's zone on the next display. A free window instead keeps its relative position and
// share of the usable frame.
void WindowMover::moveFocused(Direction toDisplay)
{
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    const std::optional<platform::Display> next = nextDisplay(target->screen, toDisplay);
    if (!next)
        return;
    if (const std::optional<LayoutZone> zone =
            currentRegion(target->window, target->frame, target->screen)) {
        // The remembered frame stays the one from before the first snap.
        setZone(target->window, *zone, *next);
        return;
    }
    // The same place and share of the usable frame, never more than all of it.
    const QRectF s = usableFrame(target->screen);
    const QRectF t = usableFrame(*next);
    // The widths and heights are divisors below, so an empty usable frame ends the move.
    if (s.width() <= 0 || s.height() <= 0)
        return;
    const QRectF& frame = target->frame;
    // Going from 1000 points wide to 2000, both starting at 0, a window at 250 and 500 wide lands
    // at 500 and 1000 wide. One 1200 wide would have a share of 1.2, which is held to 1.0 and so
    // gives 2000.
    const QRectF moved(t.x() + t.width() * (frame.x() - s.x()) / s.width(),
                       t.y() + t.height() * (frame.y() - s.y()) / s.height(),
                       t.width() * std::min(1.0, frame.width() / s.width()),
                       t.height() * std::min(1.0, frame.height() / s.height()));
    AX::setFrame(target->window, integral(moved));
}

// The result tells whether a quarter move was made. On false neither the window nor
// `lastNativeTile_` has changed.
bool WindowMover::moveQuarter(QChar direction)
{
    const std::optional<Focused> target = focused();
    if (!target)
        return false;
    const std::optional<LayoutZone> current =
        currentRegion(target->window, target->frame, target->screen);
    if (!current)
        return false;
    const std::optional<LayoutZone> next = quarterMove(*current, direction);
    if (!next)
        return false;
    // The window is leaving the place the system's tiling gave it. Were the record kept, the next
    // toggle of the same half would count as a second press and undo instead of tile.
    lastNativeTile_.reset();
    place(*target, *next, target->screen);
    return true;
}

// The first press places the window and the second restores it, judged by where the window is now.
// With the system's tiling switched on, the whole decision passes to `toggleNativeTile`.
void WindowMover::toggleHalf(LayoutZone zone)
{
    if (PrefsStore::shared().config().snapping.nativeTiling)
        return toggleNativeTile(zone);
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    if (currentRegion(target->window, target->frame, target->screen) == zone)
        return restore(target->window, target->pid);
    place(*target, zone, target->screen);
}

void WindowMover::restoreFocused()
{
    if (PrefsStore::shared().config().snapping.nativeTiling)
        return restoreNativeTile();
    const std::optional<Focused> target = focused();
    // A window in no zone is left alone; `restore` would otherwise give it the default centred
    // size.
    if (target && currentRegion(target->window, target->frame, target->screen))
        restore(target->window, target->pid);
}

void WindowMover::toggleNativeTile(LayoutZone zone)
{
    const std::optional<platform::RunningApplication> front = targetApp();
    const std::optional<platform::AXElement> window =
        front ? AX::focusedWindow(front->processId) : std::nullopt;
    const std::optional<quint32> number = nativeTiledNumber(window);
    // Unlike `toggleHalf`, a second press is recognised by the recorded zone and window number,
    // not by the window's present frame.
    if (lastNativeTile_ && lastNativeTile_->region == zone && lastNativeTile_->window == number) {
        // Copied first, since `reset` destroys the record it comes from.
        const std::optional<QRectF> original = lastNativeTile_->original;
        lastNativeTile_.reset();
        std::optional<std::pair<platform::AXElement, qint64>> owned;
        if (window)
            owned.emplace(*window, front->processId);
        return restoreAfterNativeTile(owned, original);
    }
    // Must be read before the shortcut is posted, as the system may move the window at any time
    // after that. The shortcut goes out even when no window was found.
    const std::optional<QRectF> before = window ? AX::frame(*window) : std::nullopt;
    lastNativeTile_ = NativeTile{number, zone, before};
    switch (zone) {
    case LayoutZone::leftHalf:
        NativeTiling::post(NativeTileCommand::tileLeft);
        break;
    case LayoutZone::rightHalf:
        NativeTiling::post(NativeTileCommand::tileRight);
        break;
    // Zones other than the two halves are all sent as the fill command.
    default:
        NativeTiling::post(NativeTileCommand::fill);
        break;
    }
    if (window)
        keepAboveTaskbar(*window);
}

void WindowMover::restoreNativeTile()
{
    const std::optional<platform::RunningApplication> front = targetApp();
    const std::optional<platform::AXElement> window =
        front ? AX::focusedWindow(front->processId) : std::nullopt;
    std::optional<QRectF> before;
    // The old frame is used only if the last recorded tile belongs to this very window. Without it
    // the system's restore shortcut is still posted, but no later check follows.
    if (lastNativeTile_ && lastNativeTile_->window == nativeTiledNumber(window))
        before = lastNativeTile_->original;
    lastNativeTile_.reset();
    std::optional<std::pair<platform::AXElement, qint64>> owned;
    if (window)
        owned.emplace(*window, front->processId);
    restoreAfterNativeTile(owned, before);
}

// Lets the system restore the window first and corrects the result only if it ends up elsewhere.
void WindowMover::restoreAfterNativeTile(
    const std::optional<std::pair<platform::AXElement, qint64>>& window,
    const std::optional<QRectF>& original)
{
    NativeTiling::post(NativeTileCommand::restorePrevious);
    if (!window || !original)
        return;
    // The callback may run after this object is gone; the weak pointer tells it so without keeping
    // the token alive.
    const std::weak_ptr<char> alive = alive_;
    scheduler().after(nativeRestoreDelay, [alive, element = window->first, frame = *original] {
        if (alive.expired())
            return;
        const std::optional<QPointF> position =
            AX::attr<QPointF>(element, QStringLiteral("AXPosition"));
        const std::optional<QSizeF> size = AX::attr<QSizeF>(element, QStringLiteral("AXSize"));
        if (!position || !size)
            return;
        // All four values must be less than 8 points off. A window 5 points to the side stays as
        // the system left it, and one 8 points off is put back to the recorded frame.
        const bool close = std::abs(position->x() - frame.x()) < nativeRestoreTolerance &&
                           std::abs(position->y() - frame.y()) < nativeRestoreTolerance &&
                           std::abs(size->width() - frame.width()) < nativeRestoreTolerance &&
                           std::abs(size->height() - frame.height()) < nativeRestoreTolerance;
        if (!close)
            AX::setFrame(element, frame);
    });
}

// Each press goes one step along a short list, and the press after the last step restores. Left
// gives the left third, the left two thirds, then the old frame; without a direction the centre
// third simply toggles.
void WindowMover::cycleThird(std::optional<Direction> direction)
{
    QList<LayoutZone> sequence{LayoutZone::centerThird};
    if (direction == Direction::left)
        sequence = {LayoutZone::leftThird, LayoutZone::leftTwoThirds};
    else if (direction == Direction::right)
        sequence = {LayoutZone::rightThird, LayoutZone::rightTwoThirds};
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    const std::optional<LayoutZone> current =
        currentRegion(target->window, target->frame, target->screen);
    // A window outside the sequence gets -1, so the `at + 1` below picks the first step. The
    // sequence is never empty, so -1 can't be mistaken for its last index.
    const qsizetype at = current ? sequence.indexOf(*current) : -1;
    if (at == sequence.size() - 1)
        return restore(target->window, target->pid);
    place(*target, sequence[at + 1], target->screen);
}

void WindowMover::snapQuarter(LayoutZone zone)
{
    // Cleared before the window is looked up, so the record is dropped even when there is nothing
    // to move.
    lastNativeTile_.reset();
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    remember(target->window, target->pid);
    // The same frame is kept for the later checks, so a settings change in between doesn't shift
    // the target.
    const QRectF frame = rect(zone, target->screen);
    AX::setFrame(target->window, frame);
    Log::info(QStringLiteral("Quarter ") + LayoutZones::rawValue(zone));
    const platform::AXElement window = target->window;
    // Some windows change size again after the frame was set, so it is checked three times. Until
    // the last check, a move of more than 8 points found by one of them is undone. The callbacks
    // hold copies and use no member, which is why they need no `alive_` token.
    for (const int delay : {250, 500, 800}) {
        scheduler().after(std::chrono::milliseconds(delay), [window, frame] {
            const std::optional<QRectF> now = AX::frame(window);
            if (now && farFrom(*now, frame, settleTolerance))
                AX::setFrame(window, frame);
        });
    }
}

// The system's tiling may let a window reach down behind this program's taskbar. Two delayed
// checks look at where it ended up and cut off what is too low; the second changes nothing if the
// first was enough.
void WindowMover::keepAboveTaskbar(const platform::AXElement& window)
{
    const std::weak_ptr<char> alive = alive_;
    for (const int delay : {350, 800}) {
        scheduler().after(std::chrono::milliseconds(delay), [alive, window] {
            if (alive.expired())
                return;
            const std::optional<QRectF> frame = AX::frame(window);
            if (!frame)
                return;
            const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
            if (!screen)
                return;
            const QRectF usable = usableFrame(*screen);
            // One point of slack keeps rounding from setting off a resize.
            if (frame->bottom() <= usable.bottom() + 1)
                return;
            // The bottom edge moves up to the usable one while the top stays, unless it lies above
            // the usable frame. With a usable frame from 25 to 1000, a window from 25 to 1080
            // becomes 975 high. Its left edge and width don't change.
            const double top = std::max(frame->top(), usable.top());
            AX::setFrame(window, QRectF(frame->left(), top, frame->width(), usable.bottom() - top));
        });
    }
}
