/*
 * Turns presses, drags, ticks and releases into a selection and decides when a drag held at the
 * top or bottom edge scrolls the content beneath. `press` starts the state afresh, `drag` spans
 * the rectangle, `tick` times the stay in an edge band and answers with wheel pixels, and
 * `release` makes the outcome and ends the press. While the edge is held, `virtualPointer_`, moved
 * by mouse deltas, stands in for the real pointer. `start_` marks a live press: without it `drag`,
 * `tick` and `extend` change nothing.
 */
#include "screenshots/overlay_model.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// The ramp starts once the delay is over: 350 px/s up to 0.45 s, 925 at 1.7 s (halfway), and 1500
// from 2.95 s on.
double OverlayModel::edgeSpeed(double elapsed)
{
    const double ramp = std::clamp((elapsed - edgeDelay) / rampSeconds, 0.0, 1.0);
    return slowestSpeed + (fastestSpeed - slowestSpeed) * ramp;
}

// At 350 px/s a tick is worth 5.83 pixels: the first returns 5 and carries 0.83, the next has
// 6.67, returns 6 and carries 0.67.
int OverlayModel::tickPixels(double speed, double& rest)
{
    const double amount = speed / ticksPerSecond + rest;
    // Sums of sixtieths fall a hair short of whole pixels: without the tolerance a second at
    // 350 px/s would scroll 349.
    const double whole = std::floor(amount + 1e-9);
    // When the tolerance rounded up, `amount - whole` is a hair below zero, and that must not be
    // carried on.
    rest = std::max(0.0, amount - whole);
    return int(whole);
}

OverlayModel::OverlayModel(QSizeF viewSize, QPointF screenOrigin,
                           QList<Capture::WindowEntry> windows)
    : viewSize_(viewSize), screenOrigin_(screenOrigin), windows_(std::move(windows))
{}

void OverlayModel::press(QPointF point)
{
    start_ = point;
    dragPoint_ = point;
    selection_.reset();
    edgeSince_.reset();
    wheelRest_ = 0;
    extending_ = false;
    // This and `wheelLetThrough_` are the once-per-press flags; clearing them lets the new press
    // ask again.
    extensionTried_ = false;
    wheelLetThrough_ = false;
}

bool OverlayModel::drag(QPointF point, QPointF delta, CaptureKind mode)
{
    if (!start_ || mode == CaptureKind::window || mode == CaptureKind::fullScreen)
        return false;
    QPointF at = point;
    if (edgeHeld_) {
        if (pointerJustPut_) {
            // The park's own echo.
            pointerJustPut_ = false;
        } else if (std::abs(delta.x()) < largestStep && std::abs(delta.y()) < largestStep) {
            // From (400, 3) a delta of (5, -10) gives (405, 0): the virtual pointer stops at the
            // view's border instead of storing up distance beyond it.
            virtualPointer_ = {
                std::clamp(virtualPointer_.x() + delta.x(), 0.0, viewSize_.width()),
                std::clamp(virtualPointer_.y() + delta.y(), 0.0, viewSize_.height())};
        }
        at = virtualPointer_;
    }
    dragPoint_ = at;
    // Sorting the corners keeps width and height from going negative whichever way the drag runs:
    // a press at (300, 200) dragged to (100, 250) spans x 100 to 300 and y 200 to 250.
    selection_ = QRectF(QPointF(std::min(start_->x(), at.x()), std::min(start_->y(), at.y())),
                        QPointF(std::max(start_->x(), at.x()), std::max(start_->y(), at.y())));
    return true;
}

bool OverlayModel::takeWheelThrough(CaptureKind mode)
{
    if (mode != CaptureKind::region || wheelLetThrough_ || !selection_)
        return false;
    if (selection_->width() <= smallestScroll || selection_->height() <= smallestScroll)
        return false;
    wheelLetThrough_ = true;
    return true;
}

OverlayModel::Tick OverlayModel::tick(double now, QPointF pointer,
                                      const std::function<bool()>& beginExtension)
{
    Tick result;
    if (!start_ || !selection_ || selection_->width() <= smallestScroll ||
        selection_->height() <= smallestScroll)
        return result;
    const double y = edgeHeld_ ? virtualPointer_.y() : pointer.y();
    // The wider band once held keeps small movements from ending the scroll. In a view 800 tall
    // the bottom band starts at y 794 for a free pointer and at 760 for a parked one.
    const double band = edgeHeld_ ? heldEdgeBand : edgeBand;
    int direction = 0;
    if (y <= band)
        direction = 1;
    else if (y >= viewSize_.height() - band)
        direction = -1;
    if (direction == 0) {
        result.releaseEdge = releaseEdge();
        // Leaving the band forgets the time spent there, so coming back waits the full `edgeDelay`
        // and starts again at the slowest speed.
        edgeSince_.reset();
        wheelRest_ = 0;
        return result;
    }
    if (!edgeSince_)
        edgeSince_ = now;
    const double elapsed = now - *edgeSince_;
    if (elapsed < edgeDelay)
        return result;
    if (!extending_) {
        if (extensionTried_)
            return result;
        // Set before asking, so a refusal holds until the next press instead of being asked again
        // at 60 ticks a second.
        extensionTried_ = true;
        if (!beginExtension || !beginExtension())
            return result;
        extending_ = true;
    }
    if (!edgeHeld_) {
        // The virtual pointer takes over from where the real one is, so the selection does not
        // jump when the pointer is parked. `pointerJustPut_` makes `drag` skip the motion that the
        // parking itself causes.
        virtualPointer_ = pointer;
        edgeHeld_ = true;
        pointerJustPut_ = true;
        result.holdEdge = true;
    }
    const int pixels = tickPixels(edgeSpeed(elapsed), wheelRest_);
    result.wheel = direction * pixels;
    return result;
}

// True only for the call that ends a hold, so the pointer is given back once. `virtualPointer_` is
// left as it was for the caller to read.
bool OverlayModel::releaseEdge()
{
    if (!edgeHeld_)
        return false;
    edgeHeld_ = false;
    pointerJustPut_ = false;
    return true;
}

void OverlayModel::markExtending()
{
    extending_ = true;
    extensionTried_ = true;
}

// `scrolled` is the total since the press, not one step's share, because `start_` itself is never
// moved. With a press at y 300, 200 scrolled and the drag point at 590 in a view 600 tall, the
// selection runs from 100 to 590.
void OverlayModel::extend(double scrolled, double left, double right)
{
    if (!start_)
        return;
    const double a = std::clamp(start_->y() - scrolled, 0.0, viewSize_.height());
    const double b = std::clamp(dragPoint_.y(), 0.0, viewSize_.height());
    selection_ = QRectF(left, std::min(a, b), right - left, std::abs(b - a));
}

// The press is not clamped here, unlike in `extend`. With the press at 300, the drag point at 590
// and 400 scrolled, this gives 690 while the visible selection is 590 tall.
double OverlayModel::extendedHeight(double scrolled) const
{
    if (!start_)
        return selection_ ? selection_->height() : 0;
    return std::abs(start_->y() - scrolled - std::clamp(dragPoint_.y(), 0.0, viewSize_.height()));
}

// Needs a live press: after `release` it returns 0.
int OverlayModel::startRow(double scale) const
{
    return start_ ? int(std::round(start_->y() * scale)) : 0;
}

int OverlayModel::dragRow(double scale) const
{
    return int(std::round(std::clamp(dragPoint_.y(), 0.0, viewSize_.height()) * scale));
}

OverlayModel::Outcome OverlayModel::release(QPointF point, CaptureKind mode)
{
    Outcome outcome;
    // While parked, `point` is merely where the pointer was put, so the last virtual position
    // stays the drag point.
    if (!edgeHeld_)
        dragPoint_ = point;
    switch (mode) {
    case CaptureKind::region:
        if (selection_ && selection_->width() > smallestCapture &&
            selection_->height() > smallestCapture)
            outcome = {Outcome::Kind::region, *selection_, 0};
        break;
    case CaptureKind::window:
        // Looks again at the release point, so a click counts even if no move came before it.
        hover(point);
        if (hovered_)
            outcome = {Outcome::Kind::window, {}, hovered_->windowID};
        break;
    case CaptureKind::fullScreen:
        outcome.kind = Outcome::Kind::fullScreen;
        break;
    case CaptureKind::scrolling:
        outcome.kind = Outcome::Kind::scrolling;
        if (selection_ && selection_->width() > smallestScroll &&
            selection_->height() > smallestScroll)
            outcome.rect = *selection_;
        break;
    }
    start_.reset();
    return outcome;
}

bool OverlayModel::hover(QPointF point)
{
    const QPointF global = screenOrigin_ + point;
    // Takes the first match, so the order of `windows_` decides between overlapping windows.
    const auto found =
        std::find_if(windows_.cbegin(), windows_.cend(),
                     [global](const Capture::WindowEntry& w) { return w.frame.contains(global); });
    if (found == windows_.cend()) {
        if (!hovered_)
            return false;
        hovered_.reset();
        return true;
    }
    if (hovered_ && hovered_->windowID == found->windowID)
        return false;
    hovered_ = *found;
    return true;
}

// A live press is kept, so a following drag can build a new selection from the same start.
void OverlayModel::clear()
{
    selection_.reset();
    hovered_.reset();
}

// Sizes are cut, not rounded: 99.9 by 50.2 reads "99 × 50".
QString OverlayModel::sizeText(const QRectF& selection, const QString& hint)
{
    QString text = QStringLiteral("%1 × %2")
                       .arg(qint64(std::trunc(selection.width())))
                       .arg(qint64(std::trunc(selection.height())));
    if (!hint.isEmpty())
        text += QStringLiteral(" · ") + hint;
    return text;
}

QRectF OverlayModel::sizeBox(const QRectF& selection, QSizeF textSize, QSizeF viewSize)
{
    const QSizeF box(textSize.width() + 12, textSize.height() + 6);
    // The left margin is applied last, so in a view too narrow for the box it wins and the box
    // runs over on the right.
    const double x = std::max(4.0, std::min(selection.left(), viewSize.width() - box.width() - 4));
    // A box 20 tall under a selection ending at 590 in a view 600 tall moves up from 594 to 576,
    // over the selection.
    const double y = std::min(selection.bottom() + 4, viewSize.height() - box.height() - 4);
    return {QPointF(x, std::max(0.0, y)), box};
}
