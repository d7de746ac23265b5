#include "brand/soft_shadow.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <vector>

namespace SoftShadow {

namespace {

// One box-blur pass over premultiplied pixels, along rows (or columns when `vertical`).
void boxBlur(QImage& image, int radius, bool vertical)
{
    if (radius <= 0)
        return;
    const int lines = vertical ? image.width() : image.height();
    const int length = vertical ? image.height() : image.width();
    const int window = 2 * radius + 1;
    std::vector<QRgb> copy(length);
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) -> QRgb& {
            return vertical ? reinterpret_cast<QRgb*>(image.scanLine(i))[line]
                            : reinterpret_cast<QRgb*>(image.scanLine(line))[i];
        };
        for (int i = 0; i < length; ++i)
            copy[i] = at(i);
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb p = copy[i];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        for (int i = -radius; i < radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            at(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
        }
    }
}

} // namespace

void paint(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal blurRadius,
           QPointF offset)
{
    if (color.alpha() == 0 || shape.isEmpty())
        return;
    // The engine's device is the real target, also while a widget is rendered elsewhere.
    const QPaintEngine* engine = painter.paintEngine();
    const qreal scale =
        engine && engine->paintDevice() ? engine->paintDevice()->devicePixelRatioF() : 1.0;
    // A Gaussian of sigma = blurRadius / 2, as three box passes, reaches about 1.5 radii out.
    const qreal sigma = blurRadius / 2 * scale;
    const int boxRadius = qMax(0, qRound((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    const qreal margin = 3 * (boxRadius + 1) / scale;

    const QRectF bounds =
        shape.boundingRect().translated(offset).adjusted(-margin, -margin, margin, margin);
    QImage image(qCeil(bounds.width() * scale), qCeil(bounds.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shadow(&image);
        shadow.setRenderHint(QPainter::Antialiasing);
        shadow.scale(scale, scale);
        shadow.translate(-bounds.topLeft() + offset);
        shadow.fillPath(shape, color);
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, boxRadius, false);
        boxBlur(image, boxRadius, true);
    }
    painter.drawImage(
        QRectF(bounds.topLeft(), QSizeF(image.width() / scale, image.height() / scale)), image);
}

} // namespace SoftShadow
