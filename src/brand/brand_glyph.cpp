/*
 * Computes the glyph as four rounded rectangles, three tiles above a bar, and paints them in black
 * on a transparent image whose opacity tells on from off.
 */
#include "brand/brand_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace BrandGlyph {

// All measures are shares of the side `s`, and the group is centred. At 18 the tiles and gaps take
// 17.28, leaving 0.36 on each side; the bar starts at 12.87 and ends at 16.29, 1.71 from the
// bottom as the tiles are from the top.
std::array<Shape, 4> shapes(qreal s)
{
    const qreal w = 0.28 * s;
    const qreal h = 0.5 * s;
    const qreal g = 0.06 * s;
    const qreal x0 = (s - 3 * w - 2 * g) / 2;
    const qreal y0 = (s - 0.5 * s - 0.12 * s - 0.19 * s) / 2;
    const qreal barHeight = 0.19 * s;
    std::array<Shape, 4> result;
    for (int i = 0; i < 3; ++i)
        result[i] = {QRectF(x0 + i * (w + g), y0, w, h), 0.07 * s, i < 2 ? 0.55 : 1.0};
    result[3] = {QRectF(x0, y0 + h + 0.12 * s, 3 * w + 2 * g, barHeight), barHeight / 2, 1.0};
    return result;
}

QImage menuBarImage(bool on, qreal devicePixelRatio)
{
    constexpr qreal s = 18;
    const qreal strength = on ? 1.0 : 0.45;

    // Rounded up so that no part is cut off: at a ratio of 1.25, 22.5 becomes 23 pixels.
    const int pixels = qCeil(s * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Shape& shape : shapes(s)) {
        QPainterPath path;
        path.addRoundedRect(shape.rect, shape.radius, shape.radius);
        // The two strengths multiply: a fainter tile at 0.55 has an alpha of 0.2475 when off.
        painter.fillPath(path, QColor::fromRgbF(0, 0, 0, float(shape.opacity * strength)));
    }
    return image;
}

} // namespace BrandGlyph
