#include "windows/window_mover.h"

#include "core/log.h"
#include "core/seam.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/fill_suggest.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The zone test's tolerances: a frame's corner and its size may be this far off a zone's.
constexpr double cornerTolerance = 16;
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
    const auto up = [](double value) {
        const double nearest = std::round(value);
        return std::abs(value - nearest) < 1e-6 ? nearest : std::ceil(value);
    };
    const double left = down(rect.left());
    const double top = down(rect.top());
    return QRectF(left, top, up(rect.right()) - left, up(rect.bottom()) - top);
}

bool sameScreen(const platform::Display& a, const platform::Display& b)
{
    return a.frame == b.frame && a.number == b.number;
}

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

} // namespace

struct WindowMover::Focused {
    platform::AXElement window;
    qint64 pid = 0;
    QRectF frame;
    platform::Display screen;
};

WindowMover::WindowMover() : alive_(std::make_shared<char>()) {}

WindowMover::~WindowMover() = default;

WindowMover& WindowMover::shared()
{
    return Seam<WindowMover>::current();
}

void WindowMover::install(WindowMover* instance)
{
    Seam<WindowMover>::install(instance);
}

QRectF WindowMover::usableFrame(const platform::Display& screen)
{
    const BarPrefs& bar = PrefsStore::shared().config().taskbar;
    QRectF visible = screen.visibleFrame;
    const QList<platform::Display> screens = platform::Platform::current().displays().screens();
    const bool withMenuBar = !screens.isEmpty() && sameScreen(screens.first(), screen);
    if (bar.enabled && !bar.autoHide && (bar.allDisplays || withMenuBar)) {
        const double thickness = std::max(bar.height, bar.iconSize + 20) + (bar.floating ? 10 : 0);
        // Screen space: y grows upwards, so the frame's y is its bottom edge.
        const double barTop = screen.frame.y() + thickness;
        const double cut = std::max(0.0, barTop - visible.y());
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
    if (gap > 0)
        frame.adjust(gap / 2, gap / 2, -gap / 2, -gap / 2);
    return integral(frame);
}

std::optional<LayoutZone> WindowMover::currentRegion(const QRectF& frame,
                                                     const platform::Display& screen)
{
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

std::optional<WindowMover::Focused> WindowMover::focused()
{
    platform::Platform& platform = platform::Platform::current();
    const std::optional<platform::RunningApplication> front =
        platform.workspace().frontmostApplication();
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
    if (!screen || currentRegion(*frame, *screen))
        return;
    restoreFrames_.insert(key(window, pid), *frame);
}

void WindowMover::place(const Focused& target, LayoutZone zone, const platform::Display& screen)
{
    remember(target.window, target.pid);
    AX::setFrame(target.window, rect(zone, screen));
}

void WindowMover::minimize(const platform::AXElement& window)
{
    platform::Platform::current().accessibility().setAttributeValue(
        window, QStringLiteral("AXMinimized"), true);
}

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
        const QRectF before = *remembered;
        restoreFrames_.erase(remembered);
        AX::setFrame(window, before);
        return;
    }
    const QRectF usable = usableFrame(*screen);
    const QSizeF size(usable.width() * 0.6, usable.height() * 0.7);
    const QPointF origin = usable.center() - QPointF(size.width() / 2, size.height() / 2);
    AX::setFrame(window, integral(QRectF(origin, size)));
}

void WindowMover::snapFocused(Action::Kind action)
{
    if (action != Action::snapLeft && action != Action::snapRight && action != Action::snapUp &&
        action != Action::snapDown)
        return;
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    const std::optional<LayoutZone> current = currentRegion(target->frame, target->screen);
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
        switch (current.value_or(LayoutZone::maximize)) {
        case LayoutZone::leftHalf:
            step = left ? Step::otherDisplay : Step::restore;
            zone = LayoutZone::rightHalf;
            break;
        case LayoutZone::rightHalf:
            step = left ? Step::restore : Step::otherDisplay;
            zone = LayoutZone::leftHalf;
            break;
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
                step = up ? Step::none : Step::restore;
                break;
            case LayoutZone::topLeft:
                to(up ? LayoutZone::maximize : LayoutZone::leftHalf);
                break;
            case LayoutZone::topRight:
                to(up ? LayoutZone::maximize : LayoutZone::rightHalf);
                break;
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
        return moveFocused(action == Action::snapLeft ? MoveDirection::left : MoveDirection::right,
                           zone);
    case Step::zone:
        break;
    }
    place(*target, zone, target->screen);
    if (horizontal && PrefsStore::shared().config().snapping.fillSuggestions) {
        if (const std::optional<LayoutZone> rest = LayoutZones::complement(zone))
            FillSuggest::shared().offer(*rest, target->screen, AX::windowNumber(target->window));
    }
}

void WindowMover::moveFocused(MoveDirection toDisplay, LayoutZone landing)
{
    if (toDisplay == MoveDirection::none)
        return;
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    QList<platform::Display> screens = platform::Platform::current().displays().screens();
    std::stable_sort(screens.begin(), screens.end(),
                     [](const platform::Display& a, const platform::Display& b) {
                         return a.frame.x() < b.frame.x();
                     });
    const auto current =
        std::find_if(screens.cbegin(), screens.cend(), [&](const platform::Display& screen) {
            return sameScreen(screen, target->screen);
        });
    if (screens.size() < 2 || current == screens.cend())
        return;
    const qsizetype count = screens.size();
    const qsizetype step = toDisplay == MoveDirection::left ? -1 : 1;
    const qsizetype next = ((current - screens.cbegin()) + step + count) % count;
    place(*target, landing, screens[next]);
}

void WindowMover::moveFocused(MoveDirection)
{
    seamNotAvailable("Window mover");
}

bool WindowMover::moveQuarter(QChar direction)
{
    const std::optional<Focused> target = focused();
    if (!target)
        return false;
    const std::optional<LayoutZone> current = currentRegion(target->frame, target->screen);
    if (!current)
        return false;
    const std::optional<LayoutZone> next = quarterMove(*current, direction);
    if (!next)
        return false;
    lastNativeTile_.reset();
    place(*target, *next, target->screen);
    return true;
}

void WindowMover::toggleHalf(LayoutZone zone)
{
    // The hand-off to the system's own tiling is not there yet: the zones are placed here
    // whatever nativeTiling says.
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    if (currentRegion(target->frame, target->screen) == zone)
        return restore(target->window, target->pid);
    place(*target, zone, target->screen);
}

void WindowMover::restoreFocused()
{
    const std::optional<Focused> target = focused();
    if (target && currentRegion(target->frame, target->screen))
        restore(target->window, target->pid);
}

void WindowMover::cycleThird(MoveDirection direction)
{
    QList<LayoutZone> sequence;
    switch (direction) {
    case MoveDirection::left:
        sequence = {LayoutZone::leftThird, LayoutZone::leftTwoThirds};
        break;
    case MoveDirection::right:
        sequence = {LayoutZone::rightThird, LayoutZone::rightTwoThirds};
        break;
    case MoveDirection::none:
        sequence = {LayoutZone::centerThird};
        break;
    }
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    const std::optional<LayoutZone> current = currentRegion(target->frame, target->screen);
    const qsizetype at = current ? sequence.indexOf(*current) : -1;
    if (at == sequence.size() - 1)
        return restore(target->window, target->pid);
    place(*target, sequence[at + 1], target->screen);
}

void WindowMover::snapQuarter(LayoutZone zone)
{
    lastNativeTile_.reset();
    const std::optional<Focused> target = focused();
    if (!target)
        return;
    remember(target->window, target->pid);
    const QRectF frame = rect(zone, target->screen);
    AX::setFrame(target->window, frame);
    Log::info(QStringLiteral("Quarter ") + LayoutZones::rawValue(zone));
    const platform::AXElement window = target->window;
    for (const int delay : {250, 500, 800}) {
        scheduler().after(std::chrono::milliseconds(delay), [window, frame] {
            const std::optional<QRectF> now = AX::frame(window);
            if (now && farFrom(*now, frame, settleTolerance))
                AX::setFrame(window, frame);
        });
    }
}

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
            if (frame->bottom() <= usable.bottom() + 1)
                return;
            const double top = std::max(frame->top(), usable.top());
            AX::setFrame(window, QRectF(frame->left(), top, frame->width(), usable.bottom() - top));
        });
    }
}

void WindowMover::toggleShowDesktop()
{
    seamNotAvailable("Window mover");
}

void WindowMover::hideAllWindows()
{
    seamNotAvailable("Window mover");
}

bool WindowMover::carry(qint64, int, std::function<void()>)
{
    seamNotAvailable("Window mover");
    return false;
}
