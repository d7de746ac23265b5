/*
 * Turns a drag of a window by its title band into a snap to a zone, and tracks how hard the
 * pointer pushes against edges between neighbouring displays. mouseDown picks the window and
 * starts a timer that feeds pointer moves to mouseDragged. Once the window itself has moved, its
 * remembered size may come back, ScreenEdgeHold starts, and drags update the preview and pending_.
 * mouseUp applies pending_, and timed looks then give the zone again if the window left it. While
 * window_ is empty, mouseDragged does nothing.
 */
#include "windows/window_snapper.h"

#include "core/seam.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/snap_panels.h"
#include "windows/snap_steps.h"
#include "windows/window_mover.h"

#include <cmath>

namespace {

// The screen whose frame holds the point (left and top edges in), and that frame in the
// accessibility space; nothing off every screen.
std::optional<std::pair<platform::Display, QRectF>> screenHolding(QPointF point)
{
    const QList<platform::Display> screens = platform::Platform::current().displays().screens();
    for (const platform::Display& screen : screens) {
        const QRectF frame = Coords::toAX(screen.frame);
        // Right and bottom edges are out, so where two screens meet at x = 1440 that column
        // belongs to the right one only.
        if (point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
            point.y() < frame.bottom())
            return std::make_pair(screen, frame);
    }
    return std::nullopt;
}

} // namespace

// Drags over one zone call this again and again; comparing with shown_ lets just a changed frame
// reach the panels. The inset comes off both sides, so a zone 720 wide is previewed at 720 minus
// twice the inset.
void SnapPreview::show(const QRectF& zoneFrame)
{
    const QRectF target = zoneFrame.adjusted(inset, inset, -inset, -inset);
    if (shown_ == target)
        return;
    shown_ = target;
    SnapPanels::shared().showPreview(target);
}

void SnapPreview::orderOut()
{
    if (!shown_)
        return;
    shown_.reset();
    SnapPanels::shared().hidePreview();
}

WindowSnapper::~WindowSnapper()
{
    stopFollowing();
}

WindowSnapper& WindowSnapper::shared()
{
    return Seam<WindowSnapper>::current();
}

void WindowSnapper::install(WindowSnapper* instance)
{
    Seam<WindowSnapper>::install(instance);
}

// Sides are tested before the top, and corners before halves. On a screen starting at (0, 0), the
// point (0, 0) therefore gives topLeft with corners on and leftHalf with them off, but not
// maximize, even when topFills is on.
std::optional<LayoutZone> WindowSnapper::zoneAt(QPointF point, const QRectF& screen, bool corners,
                                                bool topFills)
{
    const double x = point.x();
    const double y = point.y();
    const bool left = x <= screen.left() + sideBand;
    const bool right = x >= screen.right() - sideBand;
    if (left || right) {
        if (corners && y < screen.top() + topCorner)
            return left ? LayoutZone::topLeft : LayoutZone::topRight;
        if (corners && y >= screen.bottom() - bottomCorner)
            return left ? LayoutZone::bottomLeft : LayoutZone::bottomRight;
        return left ? LayoutZone::leftHalf : LayoutZone::rightHalf;
    }
    if (topFills && y <= screen.top() + topFill)
        return LayoutZone::maximize;
    return std::nullopt;
}

void WindowSnapper::mouseDown(QPointF point)
{
    // Counted even when no window is taken, because the looks left over from an earlier snap
    // compare this number and stop.
    ++*presses_;
    reset();
    const auto under = AX::windowAt(point);
    if (!under)
        return;
    const std::optional<QRectF> frame = AX::frame(under->first);
    if (!frame)
        return;
    // Only the title band: drags of the body, scroll bars or resize edges never snap.
    if (point.y() - frame->top() >= titleBand)
        return;
    window_ = under->first;
    pid_ = under->second;
    startFrame_ = *frame;
    startZoomed_ = WindowMover::zoomed(under->first);
    startPoint_ = point;
    followPointer();
}

// Polls the pointer, so a drag is followed even between calls of mouseDragged from elsewhere. The
// callback captures this, so the timer must be cancelled before the object goes; the destructor
// does that.
void WindowSnapper::followPointer()
{
    platform::Platform& platform = platform::Platform::current();
    followed_ = platform.pointer().location();
    followScheduler_ = &platform.scheduler();
    follow_ = followScheduler_->every(followInterval, [this] {
        if (!window_)
            return;
        const QPointF now = platform::Platform::current().pointer().location();
        // A resting pointer ends here, which spares the window queries of mouseDragged.
        if (now == followed_)
            return;
        followed_ = now;
        mouseDragged(now);
    });
}

void WindowSnapper::stopFollowing()
{
    // The id means something only to the scheduler that gave it. If the platform is gone or has
    // another scheduler by now, the id is just dropped.
    if (follow_ != platform::TimerId::none && platform::Platform::isInstalled() &&
        &platform::Platform::current().scheduler() == followScheduler_)
        followScheduler_->cancel(follow_);
    follow_ = platform::TimerId::none;
    followScheduler_ = nullptr;
}

void WindowSnapper::mouseDragged(QPointF point)
{
    if (!window_)
        return;
    if (!moving_) {
        // Straight-line distance from the press: 3 across and 4 down counts as 5.
        if (std::hypot(point.x() - startPoint_.x(), point.y() - startPoint_.y()) <= dragThreshold)
            return;
        const std::optional<QRectF> frame = AX::frame(*window_);
        if (!frame)
            return;
        // The pointer moved but not the window: a resize, a click in a field of the title bar.
        if (frame->topLeft() == startFrame_.topLeft())
            return;
        // Set first and kept until reset, so the two calls below run once per drag.
        moving_ = true;
        restoreSizeIfSnapped(point);
        ScreenEdgeHold::shared().begin(point);
    }
    const LayoutPrefs& prefs = PrefsStore::shared().config().snapping;
    const auto screen = screenHolding(point);
    // Off every screen the last preview and pending zone stay, so letting go there can still snap.
    if (!screen)
        return;
    const std::optional<LayoutZone> zone =
        zoneAt(point, screen->second, prefs.snapToCorners, prefs.dragToTopFills);
    // Back in the middle of a screen the earlier choice is dropped, and letting go leaves the
    // window where it is.
    if (!zone) {
        preview_.orderOut();
        pending_.reset();
        return;
    }
    preview_.show(WindowMover::rect(*zone, screen->first));
    pending_ = std::make_pair(*zone, screen->first);
}

void WindowSnapper::mouseUp(QPointF point)
{
    // The drags reach here thinned out: the place the button came up at is the last one, and
    // chooses the zone (a quick drag lets go at an edge no drag before it reached).
    if (window_)
        mouseDragged(point);
    if (window_ && moving_ && pending_) {
        const auto [zone, screen] = *pending_;
        const QString key = WindowMover::key(*window_, pid_);
        QHash<QString, QRectF>& remembered = WindowMover::shared().restoreFrames();
        if (!remembered.contains(key))
            remembered.insert(key, startFrame_);
        WindowMover::setZone(*window_, zone, screen);
        settle(*window_, zone, screen);
        SnapSteps::offerRest(zone, screen, *window_);
    }
    reset();
}

namespace {

// Looks at the snapped window `looks` more times, settleDelay apart, giving it the zone again
// when it is elsewhere (for the fill zone: neither at its frame nor maximised by the manager);
// stops at the next press.
void lookAgain(std::weak_ptr<std::uint64_t> presses, std::uint64_t press,
               platform::AXElement window, LayoutZone zone, platform::Display screen, int looks)
{
    platform::Platform::current().scheduler().after(
        WindowSnapper::settleDelay, [presses, press, window, zone, screen, looks] {
            // The lock fails once the snapper is gone, and the count differs after a new press;
            // either way the chain ends.
            const std::shared_ptr<std::uint64_t> now = presses.lock();
            if (!now || *now != press)
                return;
            const std::optional<QRectF> frame = AX::frame(window);
            // A frame that cannot be read changes nothing, but the remaining looks still run.
            if (frame && *frame != WindowMover::rect(zone, screen) &&
                !(zone == LayoutZone::maximize && WindowMover::zoomed(window)))
                WindowMover::setZone(window, zone, screen);
            // Started with 3, the looks run with 3, 2 and 1, and the last schedules no other.
            if (looks > 1)
                lookAgain(presses, press, window, zone, screen, looks - 1);
        });
}

} // namespace

// Passes the press count of now. The reset at the end of mouseUp leaves that count alone, so the
// looks outlive the drag.
void WindowSnapper::settle(const platform::AXElement& window, LayoutZone zone,
                           const platform::Display& screen)
{
    lookAgain(presses_, *presses_, window, zone, screen, settleLooks);
}

// Runs at both ends of a drag, so a press whose release never came leaves no timer or preview
// behind. The start values stay, but are not read while window_ is empty.
void WindowSnapper::reset()
{
    stopFollowing();
    ScreenEdgeHold::shared().reset();
    preview_.orderOut();
    window_.reset();
    moving_ = false;
    restoredDuringDrag_ = false;
    pending_.reset();
}

void WindowSnapper::restoreSizeIfSnapped(QPointF cursor)
{
    if (restoredDuringDrag_)
        return;
    QHash<QString, QRectF>& remembered = WindowMover::shared().restoreFrames();
    const QString key = WindowMover::key(*window_, pid_);
    const auto entry = remembered.constFind(key);
    if (entry == remembered.constEnd())
        return;
    // Judged by the frame at the press, since the window has already moved out of its zone.
    // startZoomed_ covers a maximised frame that matches no zone. A window in no zone keeps its
    // entry and its size.
    const std::optional<platform::Display> screen = Coords::screenForAX(startFrame_);
    if (!screen || (!startZoomed_ && !WindowMover::currentRegion(startFrame_, *screen)))
        return;
    restoredDuringDrag_ = true;
    // Keeps the grab at the same share of the width. Pressed 250 into a window 1000 wide, the
    // ratio is 0.25; back at 600 wide, the left edge lands 150 left of the cursor. The floor of 1
    // avoids dividing by zero.
    const double ratio =
        (startPoint_.x() - startFrame_.left()) / std::max(1.0, startFrame_.width());
    const QSizeF size = entry->size();
    AX::setFrame(*window_,
                 QRectF(QPointF(cursor.x() - size.width() * ratio, cursor.y() - grabDrop), size));
    remembered.remove(key);
}

ScreenEdgeHold& ScreenEdgeHold::shared()
{
    return Seam<ScreenEdgeHold>::current();
}

void ScreenEdgeHold::install(ScreenEdgeHold* instance)
{
    Seam<ScreenEdgeHold>::install(instance);
}

// Finds vertical borders only. Every ordered pair is tried, so the order of the list does not
// matter. A display at (0, 0) of 1440 by 900 and one at (1440, 100) of 1920 by 1080 share x = 1440
// from y = 100 to 900.
QList<ScreenEdgeHold::Edge> ScreenEdgeHold::edgesBetween(const QList<QRectF>& screens)
{
    QList<Edge> edges;
    for (const QRectF& a : screens) {
        for (const QRectF& b : screens) {
            // b stands directly right of a.
            if (std::abs(a.right() - b.left()) >= 1)
                continue;
            // Displays that do not meet vertically give a negative overlap and drop out with those
            // that barely touch.
            const double top = std::max(a.top(), b.top());
            const double bottom = std::min(a.bottom(), b.bottom());
            if (bottom - top > minimumOverlap)
                edges.append(Edge{b.left(), top, bottom});
        }
    }
    return edges;
}

void ScreenEdgeHold::begin(QPointF point)
{
    const QList<platform::Display> screens = platform::Platform::current().displays().screens();
    const double height = screens.isEmpty() ? 0 : screens.first().frame.height();
    QList<QRectF> frames;
    for (const platform::Display& screen : screens) {
        const QRectF& frame = screen.frame;
        // Flips y from bottom-up to top-down using the first screen's height. With a height of
        // 900, a display at y = 100 that is 800 high gets top 0.
        frames.append(QRectF(frame.x(), height - (frame.y() + frame.height()), frame.width(),
                             frame.height()));
    }
    QList<Edge> edges = edgesBetween(frames);
    // Taken after the screens are read and the edges computed, so a concurrent drag waits only for
    // the assignments.
    std::lock_guard hold(lock_);
    edges_ = std::move(edges);
    active_ = !edges_.isEmpty();
    last_ = point;
    pushed_ = 0;
    released_ = false;
}

// Returns where the pointer should be held, or nothing when it may stay. With a single armed edge
// at 1440, going from 1430 to 1445 pins it at 1439 and adds a push of 6; going on to 1442 adds 3,
// making 9. Once the sum passes pushLimit the pointer goes through.
std::optional<QPointF> ScreenEdgeHold::drag(QPointF point)
{
    std::lock_guard hold(lock_);
    if (!active_ || !last_)
        return std::nullopt;
    const double x = point.x();
    const double y = point.y();
    double held = x;
    for (const Edge& edge : std::as_const(edges_)) {
        if (y < edge.top || y >= edge.bottom)
            continue;
        const double e = edge.x;
        const double lastX = last_->x();
        // After a release the edge lets the pointer by until it is more than rearmDistance away,
        // so it is not caught again right after crossing.
        if (released_) {
            if (std::abs(x - e) <= rearmDistance)
                continue;
            released_ = false;
            pushed_ = 0;
        }
        double pin = 0;
        double push = 0;
        // Going right pins on the last column before the edge, going left on the edge itself, so
        // the pointer stays on the display it came from.
        if (lastX < e && e <= x) {
            pin = e - 1;
            push = x - (e - 1);
        } else if (x < e && e <= lastX) {
            pin = e;
            push = e - x;
        } else {
            if (std::abs(x - e) > play)
                pushed_ = 0;
            continue;
        }
        pushed_ += push;
        if (pushed_ > pushLimit) {
            released_ = true;
            pushed_ = 0;
            held = x;
        } else {
            held = pin;
        }
    }
    // Stores the held place, not the raw one, so the next push starts from the near side and
    // counts as a crossing again.
    last_ = QPointF(held, y);
    if (held == x)
        return std::nullopt;
    return QPointF(held, y);
}

// Leaves pushed_ and released_ as they are; begin clears them for the next drag.
void ScreenEdgeHold::reset()
{
    std::lock_guard hold(lock_);
    active_ = false;
    edges_.clear();
    last_.reset();
}

// Copied under the lock, so the caller's list does not change with a later begin or reset.
QList<ScreenEdgeHold::Edge> ScreenEdgeHold::edges() const
{
    std::lock_guard hold(lock_);
    return edges_;
}

bool ScreenEdgeHold::active() const
{
    std::lock_guard hold(lock_);
    return active_;
}

double ScreenEdgeHold::pushed() const
{
    std::lock_guard hold(lock_);
    return pushed_;
}

bool ScreenEdgeHold::released() const
{
    std::lock_guard hold(lock_);
    return released_;
}
