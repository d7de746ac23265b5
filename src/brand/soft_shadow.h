#pragma once

#include <QPointF>

class QColor;
class QImage;
class QPainter;
class QPainterPath;

// Blurred shadows and glows under a shape, for the brand's styles.
namespace SoftShadow {

// Paints `shape`, moved by `offset`, in `color` and blurred so that it fades out over about
// `blurRadius` points, at the painter's resolution.
void paint(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal blurRadius,
           QPointF offset);
// The same for wide shadows under large pictures: blurred at a resolution where the blur spans a
// few pixels and drawn back up smoothly, so its cost hardly grows with the radius.
void paintReduced(QPainter& painter, const QPainterPath& shape, const QColor& color,
                  qreal blurRadius, QPointF offset);

// Blurs a premultiplied picture in place with a Gaussian of about that sigma in pixels (three
// box passes each way); beyond its edges the picture counts as clear.
void blur(QImage& image, qreal sigma);

} // namespace SoftShadow
