/*
 * Supplies the table of crop ratios and paints a small icon for a ratio on first request. Icons
 * are kept in a static table under the ratio's text, so later calls share the same pixels.
 */
#include "markup/crop_ratios.h"

#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cmath>

namespace {

constexpr QSizeF ratioIconSize(20, 18);
constexpr double ratioIconScale = 2;

// The rectangle inside a ratio's picture: a square for free and 1:1, then wide, less wide or
// tall.
QSizeF ratioBox(std::optional<double> ratio)
{
    if (!ratio || *ratio == 1)
        return {12, 12};
    // 16:9, 27:16 and 21:9 share this widest box; 3:2, 4:3 and 9:8 fall through to the next one.
    if (*ratio > 1.6)
        return {18, 11};
    if (*ratio > 1)
        return {17, 13.5};
    return {13.5, 17};
}

} // namespace

const std::vector<CropRatios::Ratio>& CropRatios::all()
{
    static const std::vector<Ratio> ratios{
        {"1:1", 1.0},          {"3:2", 1.5},         {"2:3", 2.0 / 3},     {"16:9", 16.0 / 9},
        {"9:16", 0.5625},      {"4:3", 4.0 / 3},     {"3:4", 0.75},        {"21:9", 7.0 / 3},
        {"27:16", 1.6875},     {"16:27", 16.0 / 27}, {"9:8", 1.125},       {"8:9", 8.0 / 9},
    };
    return ratios;
}

QImage CropRatios::icon(std::optional<double> ratio)
{
    // A ratio that is not a number has no shape of its own: it is drawn as free.
    if (ratio && !std::isfinite(*ratio))
        ratio.reset();
    static QHash<QString, QImage> icons;
    // The shortest text that reads back as the same number, so different ratios never share a key.
    const QString key = ratio ? QString::number(*ratio, 'g', QLocale::FloatingPointShortest)
                              : QStringLiteral("free");
    if (const auto cached = icons.constFind(key); cached != icons.cend())
        return *cached;

    QImage image((ratioIconSize * ratioIconScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratioIconScale);
    image.fill(Qt::transparent);
    const QSizeF box = ratioBox(ratio);
    // Halving a whole number puts the box on half points, which are whole pixels at twice the
    // scale. A 17 × 13.5 box starts at (1.5, 2).
    const QPointF origin(std::floor(ratioIconSize.width() - box.width()) / 2,
                         std::floor(ratioIconSize.height() - box.height()) / 2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 1);
    pen.setCapStyle(Qt::FlatCap);
    if (!ratio)
        pen.setDashPattern({2, 1.5});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so the stroke stays inside the box.
    painter.drawRoundedRect(QRectF(origin, box).adjusted(0.5, 0.5, -0.5, -0.5), 1.25, 1.25);
    painter.end();
    icons.insert(key, image);
    return image;
}
