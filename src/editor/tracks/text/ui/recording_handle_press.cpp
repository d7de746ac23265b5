/*
 * Draws the selection frame and its corner squares, and tests whether a point is on a corner.
 */
#include "editor/tracks/text/ui/recording_handle_press.h"

#include "brand/brand.h"

#include <QPainter>

#include <cmath>

namespace RecordingHandleLook {

namespace {

constexpr double hit = 8;
constexpr double side = 8;

} // namespace

QPen outline()
{
    QPen dashed(Brand::accent(), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in pen widths, so dividing by 1.5 gives dashes of 5 points and gaps of 3.
    dashed.setDashPattern({5 / 1.5, 3 / 1.5});
    return dashed;
}

void paintCorner(QPainter& painter, QPointF at)
{
    painter.setPen(QPen(Brand::accent(), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
}

QRect cornerTarget(QPointF at)
{
    // The extra 1 covers the far edge, which onCorner includes: a corner at 20 takes pixels 12 to
    // 28.
    return QRectF(at.x() - hit, at.y() - hit, 2 * hit + 1, 2 * hit + 1).toAlignedRect();
}

bool onCorner(QPointF pointer, QPointF corner)
{
    return std::abs(pointer.x() - corner.x()) <= hit && std::abs(pointer.y() - corner.y()) <= hit;
}

} // namespace RecordingHandleLook
