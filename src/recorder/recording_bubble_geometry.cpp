#include "recorder/recording_bubble_geometry.h"

#include "platform/user_defaults.h"
#include "recorder/recording_area_editor.h"

#include <QLineF>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace RecordingBubbleGeometry {

namespace {

QPointF cornerOrigin(Corner corner, double side, const QRectF& area)
{
    const double left = area.left() + cornerMargin;
    const double right = area.right() - cornerMargin - side;
    const double low = area.top() + cornerMargin;
    const double high = area.bottom() - cornerMargin - side;
    switch (corner) {
    case Corner::bottomLeft:
        return {left, low};
    case Corner::bottomRight:
        return {right, low};
    case Corner::topLeft:
        return {left, high};
    case Corner::topRight:
        return {right, high};
    }
    return {left, low};
}

QRectF kept(QPointF origin, double side, const QRectF& area)
{
    return RecordingAreaEditor::clamp(QRectF(origin, QSizeF(side, side)), area);
}

} // namespace

double side(double wanted, const QRectF& area)
{
    if (!std::isfinite(wanted))
        return 200;
    const double upper =
        std::max(smallestSide, std::min(0.6 * std::min(area.width(), area.height()), largestSide));
    return std::min(std::max(wanted, smallestSide), upper);
}

QRectF frame(double wanted, Corner corner, const QRectF& area)
{
    const double s = side(wanted, area);
    return kept(cornerOrigin(corner, s, area), s, area);
}

Corner nearestCorner(const QRectF& bubble, const QRectF& area)
{
    Corner best = Corner::bottomLeft;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Corner corner : corners) {
        const double distance =
            QLineF(frame(bubble.width(), corner, area).topLeft(), bubble.topLeft()).length();
        if (distance < nearest) {
            nearest = distance;
            best = corner;
        }
    }
    return best;
}

QRectF withSide(double wanted, const QRectF& bubble, const QRectF& area)
{
    const double s = side(wanted, area);
    const Corner corner = nearestCorner(bubble, area);
    if (QLineF(frame(bubble.width(), corner, area).topLeft(), bubble.topLeft()).length() < 0.5)
        return frame(s, corner, area);
    QRectF centred(0, 0, s, s);
    centred.moveCenter(bubble.center());
    return kept(centred.topLeft(), s, area);
}

QRectF resized(const QRectF& start, QPointF point, const QRectF& area)
{
    const bool rightward = point.x() >= start.center().x();
    const bool upward = point.y() >= start.center().y();
    const QPointF anchor(rightward ? start.left() : start.right(),
                         upward ? start.top() : start.bottom());
    const double wanted =
        side(std::max(std::abs(point.x() - anchor.x()), std::abs(point.y() - anchor.y())), area);
    const double across = rightward ? area.right() - anchor.x() : anchor.x() - area.left();
    const double along = upward ? area.bottom() - anchor.y() : anchor.y() - area.top();
    const double s = std::min(std::max(std::min(across, along), smallestSide), wanted);
    const QPointF origin(rightward ? anchor.x() : anchor.x() - s,
                         upward ? anchor.y() : anchor.y() - s);
    return kept(origin, s, area);
}

QRectF dropped(const QRectF& bubble, const QRectF& area)
{
    const double s = side(bubble.width(), area);
    const QRectF inside = kept(bubble.topLeft(), s, area);
    const QRectF corner = frame(s, nearestCorner(inside, area), area);
    if (QLineF(corner.topLeft(), inside.topLeft()).length() <= snapDistance)
        return corner;
    return inside;
}

} // namespace RecordingBubbleGeometry

std::optional<QRectF> RecordingBubblePlaces::frame(const QString& key, const QRectF& display,
                                                   const QRectF& area) const
{
    const QVariant stored = defaults_.value(defaultsKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant entry = stored.toMap().value(key);
    if (entry.typeId() != QMetaType::QString)
        return std::nullopt;
    const std::optional<QRectF> place = RecordingLastArea::rectOfText(entry.toString());
    if (!place || !(place->width() > 0) || !(place->height() > 0) || !std::isfinite(place->x()) ||
        !std::isfinite(place->y()))
        return std::nullopt;
    const double s = RecordingBubbleGeometry::side(place->width(), area);
    return RecordingAreaEditor::clamp(QRectF(display.topLeft() + place->topLeft(), QSizeF(s, s)),
                                      area);
}

void RecordingBubblePlaces::save(const QRectF& frame, const QString& key, const QRectF& display)
{
    const QVariant stored = defaults_.value(defaultsKey);
    QVariantMap places =
        stored.typeId() == QMetaType::QVariantMap ? stored.toMap() : QVariantMap();
    places.insert(key, RecordingLastArea::rectText(
                           QRectF(frame.topLeft() - display.topLeft(), frame.size())));
    defaults_.setValue(defaultsKey, places);
}

namespace RecordingCameraPlacement {

std::optional<QRectF> rect(const QRectF& bubble, const QRectF& target, QSizeF video,
                           double margin)
{
    if (!(target.width() > 0) || !(target.height() > 0) || !(bubble.width() > 0) ||
        !(video.width() > 0) || !(video.height() > 0))
        return std::nullopt;
    double s = bubble.width();
    double dx = bubble.left() - target.left();
    // From the target's upper edge down to the bubble's.
    double dy = target.bottom() - bubble.bottom();
    const bool inside =
        dx >= 0 && dy >= 0 && dx + s <= target.width() && dy + s <= target.height();
    if (!inside) {
        const double inset =
            std::min(margin, std::max(0.0, (std::min(target.width(), target.height()) - 8) / 2));
        s = std::min({s, target.width() - 2 * inset, target.height() - 2 * inset});
        if (s < 4)
            return std::nullopt;
        dx = std::min(std::max(dx, inset), target.width() - inset - s);
        dy = std::min(std::max(dy, inset), target.height() - inset - s);
    }
    const double across = video.width() / target.width();
    const double down = video.height() / target.height();
    const double side = std::round(s * std::min(across, down));
    if (side < 4)
        return std::nullopt;
    return QRectF(std::round(dx * across), std::round(dy * down), side, side);
}

} // namespace RecordingCameraPlacement
