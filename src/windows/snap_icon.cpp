#include "windows/snap_icon.h"

#include "brand/symbols.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace SnapIcon {

namespace {

constexpr qreal pixelRatio = 2;

// A rounded square in the brand's colours with the white camera viewfinder symbol.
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

    // The camera viewfinder in white at its own size, centred on the whole picture (not the
    // inset square); painted straight into the picture, which needs no window system.
    const QRectF place((side - symbolSide) / 2, (side - symbolSide) / 2, symbolSide, symbolSide);
    Symbols::paint(painter, place, QStringLiteral("camera.viewfinder"), Qt::white);
    return icon;
}

} // namespace

const QImage& image()
{
    static const QImage icon = draw();
    return icon;
}

} // namespace SnapIcon
