/*
 * Checks the application icon in each form it is delivered in: raster image, SVG, window icon and
 * icon theme files. The raster at 256 pixels is compared with colours computed here from the
 * brand's two end colours, and then serves as the reference for the rendered SVG. The window icon
 * and theme files are checked against the same list of sizes, so a size added there is tested too.
 */
#include "brand/brand.h"
#include "brand/brand_icon.h"
#include "screenshot.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The brand gradient's colour at a point of a 256-pixel icon (square from 16 to 240).
QColor backgroundAt(QPointF p)
{
    // Runs from 0 at the square's top left corner (16, 16) to 1 at its bottom right (240, 240),
    // constant along the other diagonal. The point (128, 40) gives (112 + 24) / 448, about 0.30.
    const qreal t = ((p.x() - 16) + (p.y() - 16)) / (2 * 224);
    const QColor from = Brand::violet();
    const QColor to = Brand::pink();
    return QColor::fromRgbF(float(from.redF() + t * (to.redF() - from.redF())),
                            float(from.greenF() + t * (to.greenF() - from.greenF())),
                            float(from.blueF() + t * (to.blueF() - from.blueF())));
}

// Blends each channel towards white: at opacity 0.55 a channel of 0.4 becomes 0.55 + 0.45 * 0.4 =
// 0.73.
QColor whiteOver(const QColor& background, qreal opacity)
{
    const auto mix = [&](float c) { return float(opacity + (1 - opacity) * c); };
    return QColor::fromRgbF(mix(background.redF()), mix(background.greenF()),
                            mix(background.blueF()));
}

void expectColour(const QImage& image, QPointF p, const QColor& expected, int tolerance = 3)
{
    // Rounding to a whole pixel moves the point by at most half a pixel each way, which shifts the
    // gradient by at most 1/448, less than one colour level, so the tolerance absorbs it.
    const QColor actual = QColor::fromRgba(image.pixel(p.toPoint()));
    EXPECT_EQ(actual.alpha(), 255) << p.x() << "," << p.y();
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << p.x() << "," << p.y();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << p.x() << "," << p.y();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << p.x() << "," << p.y();
}

TEST(BrandIcon, TheGlyphInWhiteOnARoundedSquareOfTheBrandGradient)
{
    const QImage image = BrandIcon::image(256);
    ASSERT_EQ(image.size(), QSize(256, 256));
    brand_testing::save(image, QStringLiteral("icon-256"));

    // Around the square, and in its rounded corners, nothing.
    for (const QPoint p :
         {QPoint(4, 4), QPoint(250, 128), QPoint(128, 251), QPoint(20, 20), QPoint(236, 236)})
        EXPECT_EQ(qAlpha(image.pixel(p)), 0) << p.x() << "," << p.y();

    // The gradient around the glyph and between its shapes (glyph units are 8 pixels from 56).
    for (const QPointF p : {QPointF(128, 40), QPointF(128, 220), QPointF(30, 128),
                            QPointF(103.5, 105.7), QPointF(128, 148.8)})
        expectColour(image, p, backgroundAt(p));

    // The two dim windows at 55 % white, the third window and the bar white.
    for (const QPointF p : {QPointF(79.04, 105.68), QPointF(128, 105.68)})
        expectColour(image, p, whiteOver(backgroundAt(p), 0.55));
    // Glyph coordinates map as 56 + 8 * x, so the full window's centre at 15.12 lands on 176.96.
    for (const QPointF p : {QPointF(176.96, 105.68), QPointF(128, 172.64)})
        expectColour(image, p, Qt::white);
}

TEST(BrandIcon, TheScalableFormDrawsTheSamePicture)
{
    QSvgRenderer renderer(BrandIcon::svg());
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(1024, 1024));

    const QImage raster = BrandIcon::image(256);
    QImage scalable(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the SVG leaves its surroundings unpainted.
    scalable.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved and read.
        QPainter painter(&scalable);
        renderer.render(&painter);
    }
    brand_testing::save(scalable, QStringLiteral("icon-256-svg"));
    // Edges may be smoothed differently; the inside must match.
    int different = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb a = raster.pixel(x, y);
            const QRgb b = scalable.pixel(x, y);
            // The worst channel decides, so a pixel counts once however many channels differ.
            const int distance =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (distance > 4)
                ++different;
        }
    // Integer division makes the limit 655, so at most 654 of the 65536 pixels may differ.
    EXPECT_LT(different, 256 * 256 / 100) << "pixels differing by more than 4 levels";
}

TEST(BrandIcon, TheWindowIconHasEverySize)
{
    const QIcon icon = BrandIcon::icon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> available = icon.availableSizes();
    for (const int side : BrandIcon::sizes)
        EXPECT_TRUE(available.contains(QSize(side, side))) << side;
    // QImage equality also depends on the pixel format, hence the conversion before comparing.
    EXPECT_EQ(icon.pixmap(48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              BrandIcon::image(48));
}

TEST(BrandIcon, WritesTheIconThemesFiles)
{
    QTemporaryDir root;
    const QString theme = root.filePath(QStringLiteral("icons/hicolor"));
    ASSERT_TRUE(BrandIcon::writeTheme(theme, QStringLiteral("app.example")));
    for (const int side : BrandIcon::sizes) {
        // One arg call fills both %2 places, so 48 gives 48x48.
        QImageReader reader(QStringLiteral("%1/%2x%2/apps/app.example.png").arg(theme).arg(side));
        EXPECT_EQ(reader.format(), QByteArray("png")) << side;
        EXPECT_EQ(reader.size(), QSize(side, side)) << side;
    }
    QFile svg(theme + QStringLiteral("/scalable/apps/app.example.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_EQ(svg.readAll(), BrandIcon::svg());

    // A theme folder that cannot be made is reported.
    QFile blocker(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent is a plain file, so no folder can be created beneath it, whatever the user's
    // permissions.
    EXPECT_FALSE(BrandIcon::writeTheme(blocker.fileName() + QStringLiteral("/hicolor"),
                                       QStringLiteral("app.example")));
}

} // namespace
