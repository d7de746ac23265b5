#pragma once

#include "editor/tracks/text/ui/recording_text_handles.h"

#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QRect>

#include <optional>
#include <utility>

class QPainter;

// One press on a handle over the preview: what it landed on and the view's points per canvas
// unit at the press, kept until the release, and the drag it becomes once the pointer has gone a
// point. The view applies the drag live; let go, it is one undo step, or a click when it never
// became one.
template <typename Hit> class RecordingHandlePress final {
public:
    struct Done {
        Hit hit;
        bool dragged = false;
    };

    void press(Hit hit, QPointF at, double fit)
    {
        press_ = Press{std::move(hit), at, fit};
        dragging_ = false;
    }
    bool pressed() const { return press_.has_value(); }
    // What the press is on, while pressed.
    const Hit* hit() const { return press_ ? &press_->hit : nullptr; }
    double fit() const { return press_ ? press_->fit : 1; }
    // How far the pointer at `at` has gone from the press, once it has gone a point and from
    // then on; none before, or without a press.
    std::optional<QPointF> dragTo(QPointF at)
    {
        if (!press_)
            return std::nullopt;
        const QPointF by = at - press_->from;
        if (!dragging_ && QLineF(QPointF(), by).length() < 1)
            return std::nullopt;
        dragging_ = true;
        return by;
    }
    // Ends the press: what it was on and whether it became a drag; none without a press.
    std::optional<Done> release()
    {
        std::optional<Done> done;
        if (press_)
            done = Done{std::move(press_->hit), dragging_};
        press_.reset();
        dragging_ = false;
        return done;
    }

private:
    struct Press {
        Hit hit;
        QPointF from;
        double fit = 1;
    };
    std::optional<Press> press_;
    bool dragging_ = false;
};

// The pointer over what a handle's press would land on: a cross on a corner, an open hand on
// the selected box, an arrow elsewhere.
template <typename Hit> Qt::CursorShape recordingHandleCursor(const std::optional<Hit>& hit)
{
    return !hit ? Qt::ArrowCursor : hit->corner ? Qt::CrossCursor : hit->selected ? Qt::OpenHandCursor : Qt::ArrowCursor;
}

// What the handles over the preview show round the selected box and where its corners take
// presses.
namespace RecordingHandleLook {

using Corner = RecordingTextHandles::Corner;
inline constexpr Corner corners[] = {Corner::topLeft, Corner::topRight, Corner::bottomLeft, Corner::bottomRight};

// The accent's dashed line round the selected box.
QPen outline();
// The white square with the accent's edge of a corner at `at`, 8 points a side.
void paintCorner(QPainter& painter, QPointF at);
// Where a corner at `at` takes presses: 8 points round it each way.
QRect cornerTarget(QPointF at);
bool onCorner(QPointF pointer, QPointF corner);

} // namespace RecordingHandleLook
