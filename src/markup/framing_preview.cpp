/*
 * Renders a framing's background and drop shadow into a bitmap at display resolution and remembers
 * the last result. A request first becomes a bitmap size, then a text key; a matching key returns
 * the stored image without painting. Otherwise the framing's own drawing methods paint a new
 * bitmap, which replaces the entry only at the end, so a refused size or failed allocation leaves
 * the old one in place.
 */
#include "markup/framing_preview.h"


#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Seventeen significant digits tell any two different doubles apart, so even the smallest slider
// change alters the key.
QString previewNumber(double value)
{
    return QString::number(value, 'g', 17);
}

QString previewColour(const RGBA& colour)
{
    return previewNumber(colour.red) + QLatin1Char(',') + previewNumber(colour.green) +
           QLatin1Char(',') + previewNumber(colour.blue) + QLatin1Char(',') +
           previewNumber(colour.opacity);
}

// Halves away from zero, then at least 1; nothing for a size no bitmap can have.
std::optional<int> previewSide(double length)
{
    // Has to come before the clamp: std::max(1.0, NaN) yields 1.0, so a NaN length would otherwise
    // pass as a one-pixel side.
    if (!std::isfinite(length))
        return std::nullopt;
    const double side = std::max(1.0, std::round(length));
    if (side > Framing::largestSide)
        return std::nullopt;
    return int(side);
}

} // namespace

FramingPreview& FramingPreview::shared()
{
    static FramingPreview preview;
    return preview;
}

// Values the current kind doesn't use are included too, so changing the colour behind a gradient
// background also causes a redraw.
QString FramingPreview::keyText(const Framing& framing)
{
    const Framing::Background& b = framing.background;
    // The image name last within its group and counted, so that no name can pass for others.
    return QStringLiteral("bg=%1;%2;%3;%4:%5|blur=%6|pad=%7|radius=%8|corners=%9|shadow=%10|"
                          "border=%11|format=%12")
        .arg(int(b.kind))
        .arg(previewColour(b.color))
        .arg(b.gradient)
        .arg(b.image.size())
        .arg(b.image)
        .arg(previewNumber(framing.blur))
        .arg(previewNumber(framing.padding))
        .arg(previewNumber(framing.cornerRadius))
        .arg(int(framing.corners))
        .arg(previewNumber(framing.shadow))
        .arg(previewNumber(framing.border))
        .arg(int(framing.format));
}

std::optional<QImage> FramingPreview::image(const Framing& framing, QSizeF canvas,
                                            const QRectF& picture, double pixelsPerPoint,
                                            double shownAt)
{
    const std::optional<int> width = previewSide(canvas.width() * shownAt);
    const std::optional<int> height = previewSide(canvas.height() * shownAt);
    // Four bytes per pixel, checked before anything is allocated: 1920 by 1080 takes 8,294,400
    // bytes.
    if (!width || !height || qint64(*width) * *height * 4 > Framing::largestBytes)
        return std::nullopt;
    const QString key = keyText(framing) + QStringLiteral("|%1x%2|%3,%4,%5,%6|%7")
                                               .arg(*width)
                                               .arg(*height)
                                               .arg(previewNumber(picture.x()))
                                               .arg(previewNumber(picture.y()))
                                               .arg(previewNumber(picture.width()))
                                               .arg(previewNumber(picture.height()))
                                               .arg(previewNumber(pixelsPerPoint));
    if (key_ == key && image_)
        return image_;

    QImage bitmap(*width, *height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised memory, and parts the framing leaves unpainted must stay
    // transparent.
    bitmap.fill(Qt::transparent);
    {
        // The block ends the painter before the bitmap is copied into the cache entry.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(shownAt, shownAt);
        framing.drawBackground(painter, canvas);
        // The outline below is already mapped to bitmap pixels. With the scale still set, a
        // picture 100 wide shown at 2 would be drawn 400 wide instead of 200.
        painter.resetTransform();
        const double strength = framing.shadow;
        if (strength > 0 && std::isfinite(strength) && std::isfinite(pixelsPerPoint)) {
            // The shadow's numbers are those of the framed picture, taken in the bitmap's own
            // pixels: on screen it spans as many device pixels as it spans picture pixels there.
            const QPainterPath shape =
                QTransform::fromScale(shownAt, shownAt)
                    .map(framing.outline(picture, pixelsPerPoint * framing.cornerRadius));
            framing.drawShadow(painter, shape, std::max(picture.width(), picture.height()));
        }
    }
    key_ = key;
    image_ = bitmap;
    return image_;
}
