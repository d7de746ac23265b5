// The image overlays drawn over a canvas: fades, place, order, mirroring and turning, and
// pictures that cannot be drawn.
#include "editor/composition/recording_scene.h"
#include "editor/tracks/images/recording_image_painter.h"
#include "editor/tracks/images/recording_images_family.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

const QColor grey(40, 40, 40);

QImage canvasOf(QSize size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(grey);
    return canvas;
}

// Left half red, right half blue; top and bottom alike.
QImage halves(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    return picture;
}

QColor at(const QImage& picture, int x, int y)
{
    // pixel() undoes the premultiplication and this QColor constructor ignores alpha, so the
    // result compares directly with the opaque grey.
    return QColor(picture.pixel(x, y));
}

bool near(const QColor& a, const QColor& b, int slack = 6)
{
    // Six levels per channel leave room for rounding and smoothing when a picture is scaled and
    // blended. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack &&
           std::abs(a.blue() - b.blue()) <= slack;
}

} // namespace

class RecordingImagesPainterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its pictures.
        ASSERT_TRUE(folder.isValid());
        package = folder.path();
        ASSERT_TRUE(halves({100, 100}).save(QDir(package).filePath("halves.png")));
        QImage green(100, 100, QImage::Format_RGB32);
        green.fill(Qt::green);
        ASSERT_TRUE(green.save(QDir(package).filePath("green.png")));
    }

    // On a 400 x 200 frame: 100 x 100 pixels, centred at (100, 100), shown from 1 s to 5 s, no
    // fades.
    static RecordingImage overlay(const char* file)
    {
        RecordingImage image;
        image.start = 1;
        image.end = 5;
        image.file = QString::fromLatin1(file);
        image.pixelWidth = 100;
        image.pixelHeight = 100;
        // The place is a fraction of each side, 0.25 x 400 and 0.5 x 200, but width and height are
        // both fractions of the shorter side: 0.5 x 200 = 100 pixels. The box therefore spans 50
        // to 150 on both axes, which is what the sampled points below rely on.
        image.x = 0.25;
        image.y = 0.5;
        image.width = 0.5;
        image.height = 0.5;
        image.fadeIn = 0;
        image.fadeOut = 0;
        return image;
    }

    QImage drawn(const RecordingImageList& images, double time = 2, QSize size = {400, 200}) const
    {
        QImage canvas = canvasOf(size);
        // The painter is told of a 400 x 200 frame whatever the canvas measures, so passing
        // another size exercises the scaling.
        RecordingImagesPainter(images, QSizeF(400, 200), package).draw(canvas, time, 1);
        return canvas;
    }

    // Deletes the directory when the fixture goes. Each test has its own fixture, so files written
    // by one do not reach another.
    QTemporaryDir folder;
    QString package;
};

TEST(RecordingImagesPainterFades, theAlphaEasesInAndOutOverPlaybackSeconds)
{
    RecordingImage image;
    image.start = 10;
    image.end = 20;
    image.opacity = 0.8;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both fades keep their default of 0.4 s. At 10.2 the fade in is half done, giving 0.5 x 0.8 =
    // 0.4. At speed 2, 0.4 s of recording plays in 0.2 s, so 10.4 is the half-way point instead. A
    // speed of zero or NaN counts as 1, and a NaN time gives 0.
    const struct {
        double time, speed, alpha;
    } cases[] = {
        {10, 1, 0},         {10.2, 1, 0.4},   {10.4, 1, 0.8},  {15, 1, 0.8},   {19.8, 1, 0.4},
        {20, 1, 0},         {9.99, 1, 0},     {10.4, 2, 0.4},  {10.8, 2, 0.8}, {10.2, 0, 0.4},
        {10.2, nan, 0.4},   {nan, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RecordingImagesPainter::alpha(image, c.time, c.speed), c.alpha, 1e-9)
            << c.time << " at speed " << c.speed;
    // Just before the end the fade out has all but finished, so the overlay does not vanish with a
    // jump.
    EXPECT_LT(RecordingImagesPainter::alpha(image, 19.9999, 1), 0.001);

    // A span shorter than both fades shares itself between them.
    image.end = 10.5;
    // The span is 0.5 s and the two fades ask for 0.8 s, so each gets 0.25 s. Full opacity is
    // reached at 10.25 alone, with half of it at 10.125 and 10.375.
    EXPECT_NEAR(RecordingImagesPainter::alpha(image, 10.125, 1), 0.4, 1e-9);
    EXPECT_NEAR(RecordingImagesPainter::alpha(image, 10.25, 1), 0.8, 1e-9);
    EXPECT_NEAR(RecordingImagesPainter::alpha(image, 10.375, 1), 0.4, 1e-9);

    // Opacity is held between 0 and 1. With both fades at zero there is no ramp, so the held value
    // comes back exactly.
    image.opacity = 3;
    image.fadeIn = 0;
    image.fadeOut = 0;
    EXPECT_EQ(RecordingImagesPainter::alpha(image, 10.1, 1), 1);
    image.opacity = -1;
    EXPECT_EQ(RecordingImagesPainter::alpha(image, 10.1, 1), 0);
}

TEST_F(RecordingImagesPainterTest, anOverlayCoversItsBoxDuringItsSpan)
{
    const QImage canvas = drawn({overlay("halves.png")});
    EXPECT_TRUE(near(at(canvas, 60, 100), Qt::red));
    EXPECT_TRUE(near(at(canvas, 140, 100), Qt::blue));
    // Four points lie 5 pixels beyond an edge of the box. The comparison is exact, so no smoothing
    // may spill that far.
    for (const QPoint outside : {QPoint(45, 100), QPoint(155, 100), QPoint(100, 45), QPoint(100, 155), QPoint(300, 100)})
        EXPECT_EQ(at(canvas, outside.x(), outside.y()), grey) << outside.x() << ", " << outside.y();

    // At its end, and before its start, nothing.
    EXPECT_EQ(drawn({overlay("halves.png")}, 5), canvasOf({400, 200}));
    EXPECT_EQ(drawn({overlay("halves.png")}, 0.5), canvasOf({400, 200}));

    // Half opacity: half way between the picture and the canvas.
    RecordingImage faint = overlay("halves.png");
    faint.opacity = 0.5;
    // Red 255 over grey 40 at one half is 147.5; green and blue fall from 40 to 20.
    EXPECT_TRUE(near(at(drawn({faint}), 60, 100), QColor(148, 20, 20)));

    // A canvas of another size gets the overlay in proportion.
    const QImage small = drawn({overlay("halves.png")}, 2, {200, 100});
    // At half scale the box spans 25 to 75, so x = 30 is in its red half and x = 80 is outside.
    EXPECT_TRUE(near(at(small, 30, 50), Qt::red));
    EXPECT_EQ(at(small, 80, 50), grey);
}

TEST_F(RecordingImagesPainterTest, laterOverlaysCoverEarlierOnes)
{
    RecordingImage later = overlay("green.png");
    // This moves the box to 70 to 170: x = 60 belongs to the first overlay alone, while x = 140
    // lies in both and shows which one is on top.
    later.x = 0.3;
    const QImage canvas = drawn({overlay("halves.png"), later});
    EXPECT_TRUE(near(at(canvas, 60, 100), Qt::red));
    EXPECT_TRUE(near(at(canvas, 140, 100), Qt::green));
    const QImage other = drawn({later, overlay("halves.png")});
    EXPECT_TRUE(near(at(other, 140, 100), Qt::blue));
}

TEST_F(RecordingImagesPainterTest, mirroringHappensBeforeTurning)
{
    // An invalid QColor marks the pair of sides a case does not sample. A positive turn is
    // clockwise, so red moves from left to top at 90 degrees. The case with both is the one that
    // fixes the order: mirrored first, blue is on the left and turns to the top; turned first, red
    // would stay there.
    const struct {
        bool flip;
        double rotation;
        QColor left, right, top, bottom;
    } cases[] = {
        {true, 0, Qt::blue, Qt::red, QColor(), QColor()},
        {false, 90, QColor(), QColor(), Qt::red, Qt::blue},
        {true, 90, QColor(), QColor(), Qt::blue, Qt::red},
        {false, 180, Qt::blue, Qt::red, QColor(), QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flip " << c.flip << ", turned " << c.rotation);
        RecordingImage image = overlay("halves.png");
        image.flipHorizontally = c.flip;
        image.rotation = c.rotation;
        const QImage canvas = drawn({image});
        if (c.left.isValid()) {
            EXPECT_TRUE(near(at(canvas, 60, 100), c.left));
            EXPECT_TRUE(near(at(canvas, 140, 100), c.right));
        } else {
            EXPECT_TRUE(near(at(canvas, 100, 60), c.top));
            EXPECT_TRUE(near(at(canvas, 100, 140), c.bottom));
        }
    }
}

TEST_F(RecordingImagesPainterTest, aTurnedOverlayByTheEdgeIsPushedInside)
{
    RecordingImage image = overlay("green.png");
    image.x = 0;
    image.y = 0;
    image.rotation = 45;
    const QImage canvas = drawn({image});
    // The turned box is about 141 pixels wide: its centre sits 70.7 pixels from both edges.
    EXPECT_TRUE(near(at(canvas, 71, 71), Qt::green));
    // The upper corner of the turned square touches the top edge near x = 70.7, so it is only a
    // few pixels wide at y = 3. The larger slack allows for its smoothed edges.
    EXPECT_TRUE(near(at(canvas, 71, 3), Qt::green, 40));
    // Inside the turned box but outside the square itself, so the canvas must show through.
    EXPECT_EQ(at(canvas, 3, 3), grey);
}

TEST_F(RecordingImagesPainterTest, picturesThatCannotBeDrawnLeaveTheFrameAsItWas)
{
    QFile damaged(QDir(package).filePath("damaged.png"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Starts like a PNG but holds no picture, so it fails while being decoded, not while being
    // found.
    damaged.write("\x89PNG\r\n\x1a\n broken");
    damaged.close();
    QTemporaryDir outside;
    ASSERT_TRUE(halves({10, 10}).save(QDir(outside.path()).filePath("outside.png")));
    // Both temporary directories share a parent, so this path leads to a real, readable picture.
    // An unchanged canvas then means the name was refused, not that the file was absent.
    const QString climbing = "../" + QFileInfo(outside.path()).fileName() + "/outside.png";
    for (const QString& file : {QString("damaged.png"), QString("missing.png"), climbing, QString()}) {
        RecordingImage image = overlay("halves.png");
        image.file = file;
        EXPECT_EQ(drawn({image}), canvasOf({400, 200})) << file.toStdString();
    }
    // Beside a damaged one, a sound overlay still draws.
    RecordingImage bad = overlay("damaged.png");
    EXPECT_TRUE(near(at(drawn({bad, overlay("green.png")}), 100, 100), Qt::green));

    QImage canvas = canvasOf({400, 200});
    // Without a package directory nothing is drawn, even for an overlay that is otherwise valid.
    RecordingImagesPainter({overlay("halves.png")}, QSizeF(400, 200), QString()).draw(canvas, 2, 1);
    EXPECT_EQ(canvas, canvasOf({400, 200}));
}

TEST_F(RecordingImagesPainterTest, theFamilyPaintsOnlyAShownTrackWithOverlays)
{
    const RecordingCanvas canvas;
    RecordingEffects effects;
    // Captures effects by reference and starts from an empty scene, so each call reflects the
    // current track and no painter is left from the call before.
    const auto install = [&] {
        RecordingScene scene;
        const RecordingSceneBuild build{canvas, effects, QSizeF(800, 400), 2, package, QSize(400, 200)};
        recordingImagesFamily()->install(scene, build);
        return scene.images;
    };
    EXPECT_FALSE(install());
    // Both flags are false and the track still gets a painter; setting hidden further down is
    // enough to take it away.
    effects.images = RecordingImageTrack{{overlay("halves.png")}, false, false}.toTrack();
    const auto painter = install();
    ASSERT_TRUE(painter);
    QImage picture = canvasOf({400, 200});
    painter->draw(picture, 2, 1);
    EXPECT_TRUE(near(at(picture, 60, 100), Qt::red));
    effects.images.hidden = true;
    EXPECT_FALSE(install());
}
