/*
 * Keeps one press and, beside it, at most one of three drag values. `begin` stores the press,
 * `moveTo` fills the value that suits the pressed zone, `shown` and `drawnSpan` apply it to what
 * the row paints, and `finish` hands it all over and empties the state. Distances are taken from
 * the press, not from the last move, so nothing adds up over many moves.
 */
#include "editor/ui/rows/recording_row_gesture.h"

#include <algorithm>
#include <cmath>

RecordingRowDrag::Zone RecordingRowDrag::zoneIn(const QRectF& span, double x)
{
    // On a span from 100 to 122, x = 106 is the start, 107 the body and 115 the end; a span 21
    // wide is all body.
    if (span.width() >= handlesFrom) {
        if (x < span.left() + handleWidth)
            return Zone::start;
        if (x >= span.right() - handleWidth)
            return Zone::end;
    }
    return Zone::body;
}

void RecordingRowDrag::begin(Zone zone, const QUuid& id, QPointF at)
{
    clear();
    press_ = Press{zone, id, at};
}

RecordingRowDrag::Step RecordingRowDrag::moveTo(QPointF at)
{
    if (!press_)
        return Step::none;
    const double dx = at.x() - press_->at.x();
    const double gone = travel_ == Travel::across ? std::abs(dx) : std::hypot(dx, at.y() - press_->at.y());
    // Once a drag runs its threshold no longer counts, so it can be led back to a dx of 0.
    const bool running = moving_ || trimming_ || drawing_;
    switch (press_->zone) {
    case Zone::empty:
        if (!running && gone < drawDistance)
            return Step::none;
        drawing_ = Draw{press_->at.x(), at.x()};
        break;
    case Zone::body:
        if (!running && gone < moveDistance)
            return Step::none;
        moving_ = Move{press_->id, dx};
        break;
    case Zone::start:
    case Zone::end:
        if (!running && gone < trimDistance)
            return Step::none;
        trimming_ = Trim{press_->id, press_->zone == Zone::start ? Edge::start : Edge::end, dx};
        break;
    case Zone::still:
        return Step::none;
    }
    return running ? Step::followed : Step::started;
}

std::pair<double, double> RecordingRowDrag::shown(const QUuid& id, double left, double right) const
{
    if (moving_ && moving_->id == id) {
        left += moving_->dx;
        right += moving_->dx;
    }
    if (trimming_ && trimming_->id == id) {
        // Trimming the start of a span from 100 to 120 by 30 gives min(130, 114), so it stops at
        // 114.
        if (trimming_->edge == Edge::start)
            left = std::min(left + trimming_->dx, right - narrowest);
        else
            right = std::max(right + trimming_->dx, left + narrowest);
    }
    return {left, right};
}

std::optional<QRectF> RecordingRowDrag::drawnSpan(double top, double height) const
{
    if (!drawing_)
        return std::nullopt;
    // A span may be drawn leftwards: from 50 to 20 it starts at 20 and is 30 wide.
    return QRectF(std::min(drawing_->from, drawing_->to), top, std::max(std::abs(drawing_->to - drawing_->from), 2.0),
                  height);
}

std::optional<RecordingRowDrag::Outcome> RecordingRowDrag::finish()
{
    if (!press_)
        return std::nullopt;
    // The values are copied out first, as `clear` empties them.
    Outcome outcome{press_->zone, press_->id, moving_, trimming_, drawing_};
    clear();
    return outcome;
}

void RecordingRowDrag::clear()
{
    press_.reset();
    moving_.reset();
    trimming_.reset();
    drawing_.reset();
}
