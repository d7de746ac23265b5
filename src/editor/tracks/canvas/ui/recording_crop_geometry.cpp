/*
 * Works out the crop rectangle with functions that hold no state: each takes a rectangle and the
 * bounds and returns a new rectangle. fitted and dragged both end in clamp, so its limits hold for
 * their results too. dragged first moves the edges that the handle names, then, with a ratio,
 * derives one side from the other, and turns to fitted only when the result is larger than the
 * bounds.
 */
#include "editor/tracks/canvas/ui/recording_crop_geometry.h"

#include <algorithm>
#include <cmath>

namespace RecordingCropGeometry {

namespace {

using Handle = RecordingAreaHandle;

bool onMinX(Handle h)
{
    return h == Handle::minXminY || h == Handle::minXmaxY || h == Handle::minXmidY;
}
bool onMaxX(Handle h)
{
    return h == Handle::maxXminY || h == Handle::maxXmidY || h == Handle::maxXmaxY;
}
bool onMinY(Handle h)
{
    return h == Handle::minXminY || h == Handle::midXminY || h == Handle::maxXminY;
}
bool onMaxY(Handle h)
{
    return h == Handle::maxXmaxY || h == Handle::midXmaxY || h == Handle::minXmaxY;
}

} // namespace

QRectF clamp(const QRectF& rect, const QRectF& bounds)
{
    const QRectF r = rect.normalized();
    // Size is limited before place: with the width at most that of the bounds, right() - width
    // can't fall left of them. Rounding goes outward, so x 10.4 and width 20.2 become 10 to 31,
    // and the intersection cuts off what that adds past the bounds.
    const double width = std::min(std::max(r.width(), smallest), bounds.width());
    const double height = std::min(std::max(r.height(), smallest), bounds.height());
    const double x = std::min(bounds.right() - width, std::max(bounds.left(), r.left()));
    const double y = std::min(bounds.bottom() - height, std::max(bounds.top(), r.top()));
    const double left = std::floor(x), top = std::floor(y);
    const QRectF whole(left, top, std::ceil(x + width) - left, std::ceil(y + height) - top);
    return whole.intersected(bounds);
}

QRectF fitted(const QRectF& rect, std::optional<double> ratio, const QRectF& bounds)
{
    QRectF r = rect.normalized();
    if (ratio && *ratio > 0) {
        // The lower limit on the area keeps width above 0 for the divisions below. 400 × 100 at
        // ratio 1 gives 200 × 200; one shrink factor for both sides keeps the ratio.
        const double area = std::max(r.width() * r.height(), 256.0);
        double width = std::sqrt(area * *ratio);
        double height = width / *ratio;
        const double shrink = std::min({bounds.width() / width, bounds.height() / height, 1.0});
        width *= shrink;
        height *= shrink;
        r = QRectF(r.center().x() - width / 2, r.center().y() - height / 2, width, height);
    }
    return clamp(r, bounds);
}

QRectF dragged(const QRectF& start, std::optional<RecordingAreaHandle> handle, QPointF by,
               std::optional<double> ratio, const QRectF& bounds)
{
    const double dx = by.x(), dy = by.y();
    // A move goes by whole pixels, so that making the rectangle whole never changes its size.
    if (!handle)
        return clamp(start.translated(std::round(dx), std::round(dy)), bounds);
    const Handle h = *handle;
    double minX = start.left(), maxX = start.right(), minY = start.top(), maxY = start.bottom();
    // With start from 100 to 300, a dx of 250 asks for 350 and gets 284, which leaves 16 pixels.
    if (onMinX(h))
        minX = std::min(std::max(bounds.left(), start.left() + dx), start.right() - smallest);
    if (onMaxX(h))
        maxX = std::max(std::min(bounds.right(), start.right() + dx), start.left() + smallest);
    if (onMinY(h))
        minY = std::min(std::max(bounds.top(), start.top() + dy), start.bottom() - smallest);
    if (onMaxY(h))
        maxY = std::max(std::min(bounds.bottom(), start.bottom() + dy), start.top() + smallest);
    const QRectF edges(minX, minY, maxX - minX, maxY - minY);
    if (!ratio || *ratio <= 0)
        return clamp(edges, bounds);

    const double k = *ratio;
    const bool corner = (onMinX(h) || onMaxX(h)) && (onMinY(h) || onMaxY(h));
    // At a corner the larger movement leads, at an edge the side it moves. From 200 × 100 at ratio
    // 2, dragging maxXmaxY by (40, 10) gives 240 × 110, then 240 × 120 with the top kept.
    const bool widthLeads = corner ? std::abs(dx) >= std::abs(dy) : (onMinX(h) || onMaxX(h));
    QRectF kept;
    if (widthLeads) {
        const double height = edges.width() / k;
        const double y = onMinY(h)   ? edges.bottom() - height
                         : onMaxY(h) ? edges.top()
                                     : edges.center().y() - height / 2;
        kept = QRectF(edges.left(), y, edges.width(), height);
    } else {
        const double width = edges.height() * k;
        const double x = onMinX(h)   ? edges.right() - width
                         : onMaxX(h) ? edges.left()
                                     : edges.center().x() - width / 2;
        kept = QRectF(x, edges.top(), width, edges.height());
    }
    // clamp limits each side on its own, which would lose the ratio here; fitted shrinks both
    // together.
    if (kept.width() > bounds.width() || kept.height() > bounds.height())
        return fitted(kept, k, bounds);
    return clamp(kept, bounds);
}

} // namespace RecordingCropGeometry
