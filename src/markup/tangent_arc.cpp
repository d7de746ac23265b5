#include "markup/tangent_arc.h"

#include <cmath>

void addTangentArc(QPainterPath& path, QPointF corner, QPointF towards, double radius)
{
    if (path.elementCount() == 0) {
        path.moveTo(corner);
        return;
    }
    const QPointF from = path.currentPosition();
    const QPointF in = from - corner;
    const QPointF out = towards - corner;
    const double inLength = std::hypot(in.x(), in.y());
    const double outLength = std::hypot(out.x(), out.y());
    if (!(radius > 0) || inLength == 0 || outLength == 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = in / inLength;
    const QPointF u2 = out / outLength;
    // The angle between the two legs at the corner; a straight or folded-back corner has no arc.
    const double cross = u1.x() * u2.y() - u1.y() * u2.x();
    const double dot = u1.x() * u2.x() + u1.y() * u2.y();
    const double angle = std::atan2(std::abs(cross), dot);
    if (angle < 1e-9 || M_PI - angle < 1e-9) {
        path.lineTo(corner);
        return;
    }
    // The arc touches each leg at this distance from the corner and turns by pi - angle.
    const double reach = radius / std::tan(angle / 2);
    const QPointF t1 = corner + u1 * reach;
    const QPointF t2 = corner + u2 * reach;
    path.lineTo(t1);
    // One cubic per arc of less than a half turn: control points along the tangents.
    const double sweep = M_PI - angle;
    const double handle = 4.0 / 3.0 * std::tan(sweep / 4) * radius;
    path.cubicTo(t1 - u1 * handle, t2 - u2 * handle, t2);
}
