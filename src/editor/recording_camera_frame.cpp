/*
 * Works out where the camera's square lies in a frame, and turns a dragged centre back into a
 * style. A style either names a corner or is free with its centre as shares of the frame, so both
 * hold at other frame sizes. square() is the one place that does the layout; dropped() takes the
 * style from moved() and measures it against the corners through square(), so snapping agrees with
 * what is laid out.
 */
#include "editor/recording_camera_frame.h"

#include <algorithm>
#include <cmath>

namespace {

double sizeShare(const RecordingCameraStyle& style)
{
    // A share of the frame's shorter side.
    return std::isfinite(style.size) ? std::clamp(style.size, 0.0, 1.0) : 0.2;
}

// Points in pixels: 1 when the scale is not finite, 0 when it is negative.
double points(double pixelsPerPoint)
{
    return std::isfinite(pixelsPerPoint) ? std::max(pixelsPerPoint, 0.0) : 1.0;
}

bool usable(QSizeF frame)
{
    return std::isfinite(frame.width()) && std::isfinite(frame.height()) && frame.width() > 0 &&
           frame.height() > 0;
}

} // namespace

namespace RecordingCameraFrame {

QRectF square(const RecordingCameraStyle& style, QSizeF frame, double pixelsPerPoint, double shrink)
{
    if (!usable(frame))
        return QRectF(0, 0, 0, 0);
    const double w = frame.width(), h = frame.height();
    const double full = std::min(w, h) * sizeShare(style);
    // Positions below are limited by the `full` side, so shrinking neither shifts a free square's
    // centre nor changes a corner's margin.
    const double side = full * (std::isfinite(shrink) ? std::clamp(shrink, 0.0, 1.0) : 1.0);
    using Position = RecordingCameraStyle::Position;
    if (style.position == Position::free) {
        const double r = full / 2;
        const double cx = std::min(w - r, std::max(style.centreX * w, r));
        const double cy = std::min(h - r, std::max(style.centreY * h, r));
        return QRectF(cx - side / 2, cy - side / 2, side, side);
    }
    // The margin is 24 points but gives way for large squares: at full size 1080 in a 1920 × 1080
    // frame it is 0. With size 0.2 and 2 pixels per point, full is 216 and the margin 48; in a
    // right-hand corner shrunk by half, x is 1920 - 48 - 108 = 1764.
    const double margin = std::min(24 * points(pixelsPerPoint), std::max(0.0, (std::min(w, h) - full) / 2));
    const double x = RecordingCameraStyle::isLeft(style.position) ? margin : w - margin - side;
    const double y = RecordingCameraStyle::isTop(style.position) ? margin : h - margin - side;
    return QRectF(x, y, side, side);
}

RecordingCameraStyle moved(const RecordingCameraStyle& style, QPointF centre, QSizeF frame)
{
    if (!usable(frame) || !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return style;
    const double w = frame.width(), h = frame.height();
    const double r = std::min(w, h) * sizeShare(style) * 0.5;
    RecordingCameraStyle result = style;
    result.position = RecordingCameraStyle::Position::free;
    // Kept half a side from the edges, then stored as a share: x = 50 with a side of 216 becomes
    // 108 / 1920 = 0.05625.
    result.centreX = std::min(w - r, std::max(centre.x(), r)) / w;
    result.centreY = std::min(h - r, std::max(centre.y(), r)) / h;
    return result;
}

RecordingCameraStyle dropped(const RecordingCameraStyle& style, QPointF centre, QSizeF frame,
                             double pixelsPerPoint)
{
    RecordingCameraStyle result = moved(style, centre, frame);
    if (result.position != RecordingCameraStyle::Position::free)
        return result;
    // Measured from the centre after it was kept inside the frame, not from the raw point, so a
    // drop beyond a corner still counts as near it.
    const QPointF at = square(result, frame, pixelsPerPoint).center();
    using Position = RecordingCameraStyle::Position;
    std::optional<Position> nearest;
    double best = 0;
    for (Position corner : {Position::topLeft, Position::topRight, Position::bottomLeft, Position::bottomRight}) {
        RecordingCameraStyle there = result;
        there.position = corner;
        const QPointF d = square(there, frame, pixelsPerPoint).center() - at;
        const double distance = std::hypot(d.x(), d.y());
        // The strict comparison lets the earlier corner win a tie.
        if (!nearest || distance < best) {
            nearest = corner;
            best = distance;
        }
    }
    // Distances are in pixels, hence the scaled limit. In 1920 × 1080 with size 0.2, scale 1 and
    // no shrinking, the top left centre is (132, 132): a drop at (200, 150) is about 70 away and
    // snaps, one at (300, 150) is about 169 away and stays free. Snapping changes the position
    // only; the free centre remains in the style.
    if (nearest && best <= 96 * points(pixelsPerPoint))
        result.position = *nearest;
    return result;
}

} // namespace RecordingCameraFrame
