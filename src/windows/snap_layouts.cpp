/*
 * Runs the layouts picker from opening to the finished move. toggle() finds the front program's
 * focused window and its display, keeps them in shown_, has SnapPanels draw the picker and starts
 * an Escape monitor. The panel answers through pick(), which closes the picker and then works on
 * the window kept at the opening, not on whichever has the focus by then. shown_ alone decides
 * whether the picker counts as open.
 */
#include "windows/snap_layouts.h"

#include "core/seam.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/snap_panels.h"
#include "windows/snap_steps.h"
#include "windows/window_mover.h"

#include <QPointer>

#include <algorithm>

namespace {

// The largest fraction a hit test looks at, so that a point on the far edge still hits.
constexpr double lastFraction = 0.999;
// How far the picker stays inside the screen and below the top of its visible frame, and how
// far its top stands below the window's.
constexpr double screenMargin = 8;
constexpr double belowWindowTop = 10;

} // namespace

// The lists are built on the first call and stay for the rest of the run, so a caller may keep the
// reference.
const std::array<QList<LayoutZone>, 6>& SnapLayouts::layouts()
{
    using Z = LayoutZone;
    static const std::array<QList<LayoutZone>, 6> all{{
        {Z::leftHalf, Z::rightHalf},
        {Z::leftTwoThirds, Z::rightThird},
        {Z::leftThird, Z::centerThird, Z::rightThird},
        {Z::leftHalf, Z::topRight, Z::bottomRight},
        {Z::topLeft, Z::topRight, Z::bottomLeft, Z::bottomRight},
        {Z::maximize},
    }};
    return all;
}

std::optional<LayoutZone> SnapLayouts::zoneAt(const QList<LayoutZone>& layout, QPointF point,
                                              QSizeF size)
{
    // Guards the divisions below against a size without area.
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    // A click at x = 100 on a thumbnail 100 wide gives 1.0, which no zone contains because right
    // edges are out; clamped to 0.999 it hits the right half.
    const QPointF unit(std::clamp(point.x() / size.width(), 0.0, lastFraction),
                       std::clamp(point.y() / size.height(), 0.0, lastFraction));
    for (const LayoutZone zone : layout) {
        const QRectF r = LayoutZones::fractions(zone);
        // Left and top edges in, right and bottom edges out.
        if (unit.x() >= r.left() && unit.x() < r.right() && unit.y() >= r.top() &&
            unit.y() < r.bottom())
            return zone;
    }
    return std::nullopt;
}

QRectF SnapLayouts::placement(const QRectF& window, const platform::Display& screen)
{
    // Screen space, y up: the window's top is its maxY.
    const QRectF w = Coords::toNS(window);
    const QRectF& f = screen.frame;
    const QRectF& v = screen.visibleFrame;
    // The left margin is applied first and the right one second, so the right one wins on a screen
    // too narrow for both (under 436).
    double x = std::max(w.center().x() - panelSize.width() / 2, f.left() + screenMargin);
    x = std::min(x, f.right() - panelSize.width() - screenMargin);
    // With the window's top at 900 the panel's top would stand at 890 (y = 690); a visible frame
    // ending at 875 lowers it to 867 (y = 667).
    double y = w.bottom() - panelSize.height() - belowWindowTop;
    y = std::min(y, v.bottom() - panelSize.height() - screenMargin);
    return Coords::toAX(QRectF(QPointF(x, y), panelSize));
}

SnapLayouts::SnapLayouts() : context_(std::make_unique<QObject>()) {}

SnapLayouts::~SnapLayouts()
{
    dismiss();
}

SnapLayouts& SnapLayouts::shared()
{
    return Seam<SnapLayouts>::current();
}

void SnapLayouts::install(SnapLayouts* instance)
{
    Seam<SnapLayouts>::install(instance);
}

std::optional<QRectF> SnapLayouts::shownFrame() const
{
    if (!shown_)
        return std::nullopt;
    return shown_->frame;
}

void SnapLayouts::toggle()
{
    if (shown_) {
        dismiss();
        return;
    }
    const std::optional<platform::RunningApplication> front = WindowMover::targetApp();
    if (!front)
        return;
    const std::optional<platform::AXElement> window = AX::focusedWindow(front->processId);
    if (!window)
        return;
    const std::optional<QRectF> frame = AX::frame(*window);
    if (!frame)
        return;
    const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
    if (!screen)
        return;
    // Set before the panel is presented, so that a pick finds its window and screen.
    shown_ = Shown{placement(*frame, *screen), *window, front->processId, *screen};
    // The callback holds a plain `this`; context_ dies with this object, which empties the pointer
    // and turns a late pick into nothing.
    QPointer<QObject> context(context_.get());
    SnapPanels::shared().presentLayoutPicker(shown_->frame,
                                             [this, context](std::optional<LayoutZone> zone) {
                                                 if (context)
                                                     pick(zone);
                                             });
    monitor_ = std::make_unique<EscapeMonitor>([this] { dismiss(); });
}

void SnapLayouts::dismiss()
{
    // The state is cleared before the panel is told, so a call that comes back here finds nothing
    // left to close.
    if (shown_) {
        shown_.reset();
        SnapPanels::shared().dismissLayoutPicker();
    }
    monitor_.reset();
}

void SnapLayouts::pick(std::optional<LayoutZone> zone)
{
    // Copied first, because dismiss() empties shown_.
    const std::optional<Shown> shown = shown_;
    dismiss();
    if (!zone || !shown)
        return;
    // Has to come before setZone(): it reads the window's present frame, which the move replaces.
    SnapSteps::rememberFreeFrame(shown->window, shown->pid);
    WindowMover::setZone(shown->window, *zone, shown->screen);
    SnapSteps::offerRest(*zone, shown->screen, shown->window);
    SnapSteps::bringForward(shown->window, shown->pid);
}
