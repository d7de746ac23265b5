/*
 * Draws one piece of geometry in two forms: pixels through QPainter and text as SVG. Both forms
 * read the same canvas units and the same glyphShapes(), so a change to the layout reaches the
 * window icons and the theme files together. writeTheme() renders each form in memory first and
 * then puts it on disk.
 */
#include "brand/brand_icon.h"

#include "brand/brand.h"
#include "brand/brand_glyph.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

namespace BrandIcon {

namespace {

// The drawing is laid out on a canvas of this many units, scaled to the size asked for.
constexpr qreal canvas = 1024;
// The rounded square, with a small margin so the icon sits among others of its theme.
const QRectF square(64, 64, 896, 896);
constexpr qreal squareRadius = 200;
// The glyph's own square, centred.
const QRectF glyphBox(224, 224, 576, 576);

// The glyph is laid out for a square 576 wide, so its radii already have canvas size. Only the
// rectangles still need moving, by 224 in both directions.
std::array<BrandGlyph::Shape, 4> glyphShapes()
{
    auto shapes = BrandGlyph::shapes(glyphBox.width());
    for (BrandGlyph::Shape& shape : shapes)
        shape.rect.translate(glyphBox.topLeft());
    return shapes;
}

// QString::number writes a point as decimal separator whatever the user's locale, which SVG needs:
// 64 becomes "64.00".
QString number(qreal value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

QImage image(int side)
{
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the drawing below blends over what is there.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // From here on, coordinates are canvas units. At side 256 the factor is 0.25, so the rounded
    // square covers pixels 16 to 240.
    painter.scale(side / canvas, side / canvas);

    QPainterPath background;
    background.addRoundedRect(square, squareRadius, squareRadius);
    painter.fillPath(background, Brand::gradient(square));
    for (const BrandGlyph::Shape& shape : glyphShapes()) {
        QPainterPath path;
        path.addRoundedRect(shape.rect, shape.radius, shape.radius);
        painter.fillPath(path, QColor::fromRgbF(1, 1, 1, float(shape.opacity)));
    }
    return result;
}

QIcon icon()
{
    QIcon result;
    for (const int side : sizes)
        result.addPixmap(QPixmap::fromImage(image(side)));
    return result;
}

QByteArray svg()
{
    QString text;
    text += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                           "viewBox=\"0 0 %1 %1\">\n")
                .arg(canvas);
    // The gradient runs in canvas units from the square's top left (64, 64) to its bottom right
    // (960, 960).
    text += QStringLiteral("<defs><linearGradient id=\"brand\" gradientUnits=\"userSpaceOnUse\" "
                           "x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\">"
                           "<stop offset=\"0\" stop-color=\"%5\"/>"
                           "<stop offset=\"1\" stop-color=\"%6\"/></linearGradient></defs>\n")
                .arg(number(square.left()), number(square.top()), number(square.right()),
                     number(square.bottom()), Brand::violet().name(), Brand::pink().name());
    // `fill` is a run of whole attributes, so that a shape can bring its opacity along with its
    // colour. An `rx` without `ry` rounds both directions alike.
    const auto rect = [&](const QRectF& r, qreal radius, const QString& fill) {
        text += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
                               "%6/>\n")
                    .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()),
                         number(radius), fill);
    };
    rect(square, squareRadius, QStringLiteral("fill=\"url(#brand)\""));
    for (const BrandGlyph::Shape& shape : glyphShapes())
        rect(shape.rect, shape.radius,
             QStringLiteral("fill=\"#ffffff\" fill-opacity=\"%1\"").arg(number(shape.opacity)));
    text += QStringLiteral("</svg>\n");
    return text.toUtf8();
}

bool writeTheme(const QString& folder, const QString& name)
{
    const auto write = [&](const QString& subfolder, const QString& file, const QByteArray& data) {
        const QDir dir(folder + QLatin1Char('/') + subfolder);
        if (!dir.mkpath(QStringLiteral(".")))
            return false;
        // QSaveFile replaces the target only in commit(), so a failed write leaves an earlier icon
        // as it was.
        QSaveFile out(dir.filePath(file));
        return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
    };
    for (const int side : sizes) {
        QByteArray png;
        {
            // The inner scope ends the buffer's use of `png` before the bytes are written out.
            QBuffer buffer(&png);
            if (!buffer.open(QIODevice::WriteOnly) || !image(side).save(&buffer, "PNG"))
                return false;
        }
        if (!write(QStringLiteral("%1x%1/apps").arg(side), name + QStringLiteral(".png"), png))
            return false;
    }
    // Reached only once all the PNG files are in place. On failure, the files already written
    // stay.
    return write(QStringLiteral("scalable/apps"), name + QStringLiteral(".svg"), svg());
}

} // namespace BrandIcon
