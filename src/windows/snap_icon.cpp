#include "windows/snap_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace SnapIcon {

namespace {

constexpr qreal pixelRatio = 2;

// A rounded square in the brand's colours with a white viewfinder: four corner brackets around a
// small filled frame.
QImage draw()
{
    const int pixels = int(side * pixelRatio);
    QImage icon(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    icon.setDevicePixelRatio(pixelRatio);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF square(4, 4, side - 8, side - 8);
    // The brand's violet to pink, running across the square towards its lower right at 55
    // degrees below the horizontal, from corner to corner of the square along that line.
    const qreal angle = qDegreesToRadians(55.0);
    const QPointF along(std::cos(angle), std::sin(angle));
    const qreal reach =
        (square.width() * std::abs(along.x()) + square.height() * std::abs(along.y())) / 2;
    QLinearGradient fill(square.center() - along * reach, square.center() + along * reach);
    fill.setColorAt(0, QColor::fromRgbF(0.45f, 0.30f, 0.98f));
    fill.setColorAt(1, QColor::fromRgbF(0.93f, 0.30f, 0.75f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(square, 13, 13);

    QPen bracket(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(bracket);
    painter.setBrush(Qt::NoBrush);
    const QRectF finder = square.adjusted(11, 11, -11, -11);
    const qreal arm = 9;
    QPainterPath corners;
    const QPointF points[] = {finder.topLeft(), finder.topRight(), finder.bottomRight(),
                              finder.bottomLeft()};
    for (const QPointF& corner : points) {
        const qreal dx = corner.x() < finder.center().x() ? arm : -arm;
        const qreal dy = corner.y() < finder.center().y() ? arm : -arm;
        corners.moveTo(corner + QPointF(dx, 0));
        corners.lineTo(corner);
        corners.lineTo(corner + QPointF(0, dy));
    }
    painter.drawPath(corners);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(finder.adjusted(8, 10, -8, -10), 2, 2);
    return icon;
}

} // namespace

const QImage& image()
{
    static const QImage icon = draw();
    return icon;
}

} // namespace SnapIcon
