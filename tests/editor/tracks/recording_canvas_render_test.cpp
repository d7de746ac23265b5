#include "editor/tracks/canvas/recording_canvas_render.h"
#include "editor/composition/recording_kernels.h"

#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace canvas_render_test {

struct Pixel {
    int a, r, g, b;
};

Pixel at(const QImage& picture, int x, int y)
{
    const QRgb raw = reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x];
    return {qAlpha(raw), qRed(raw), qGreen(raw), qBlue(raw)};
}

QImage solid(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(size, format);
    picture.fill(colour);
    return picture;
}

// A 120 × 120 recording with a tenth of padding: a 150 × 150 canvas, the recording at
// (15, 15, 120, 120).
RecordingCanvas padded()
{
    RecordingCanvas canvas;
    canvas.background = RecordingCanvas::Background::colour;
    canvas.colour = {0, 1, 0, 1};
    canvas.padding = 0.1;
    return canvas;
}

std::unique_ptr<RecordingCanvasRender> renderOf(const RecordingCanvas& canvas, QSizeF recording, QSize size,
                                                const QString& package = {})
{
    return std::make_unique<RecordingCanvasRender>(canvas, recording, size, 1, package);
}

TEST(RecordingCanvasRender, GradientsRunAtTheirAngle)
{
    struct Case {
        double angle;
        QPoint from, to;
    };
    const QSize size(100, 50);
    for (const Case& c : {Case{0, {0, 25}, {99, 25}}, Case{90, {50, 49}, {50, 0}}, Case{180, {99, 25}, {0, 25}},
                          Case{315, {0, 0}, {99, 49}}, Case{45, {0, 49}, {99, 0}}}) {
        const QImage picture =
            RecordingCanvasRender::gradient({{1, 0, 0, 1}, {0, 0, 1, 1}, c.angle}, size);
        EXPECT_GT(at(picture, c.from.x(), c.from.y()).r, 240) << c.angle;
        EXPECT_LT(at(picture, c.from.x(), c.from.y()).b, 15) << c.angle;
        EXPECT_GT(at(picture, c.to.x(), c.to.y()).b, 240) << c.angle;
        EXPECT_LT(at(picture, c.to.x(), c.to.y()).r, 15) << c.angle;
        const Pixel middle = at(picture, 50, 25);
        EXPECT_NEAR(middle.r, 128, 8) << c.angle;
    }
}

TEST(RecordingCanvasRender, PaddingCornersBorderAndShadowAtKnownPoints)
{
    RecordingCanvas canvas = padded();
    canvas.radius = 10;
    canvas.corners = RecordingCanvas::Corners::round;
    canvas.border = true;
    canvas.borderWidth = 4;
    canvas.borderColour = {1, 0, 0, 1};
    canvas.borderOpacity = 1;
    canvas.shadow = 1;
    canvas.shadowOpacity = 1;
    canvas.shadowSize = 1;
    const auto render = renderOf(canvas, {120, 120}, {150, 150});
    ASSERT_EQ(render->window(), QRectF(15, 15, 120, 120));
    const QImage frame = render->compose(solid({120, 120}, Qt::blue));

    EXPECT_EQ(at(frame, 3, 3).g, 255);   // the padding shows the colour
    EXPECT_EQ(at(frame, 75, 75).b, 255); // the recording
    EXPECT_EQ(at(frame, 75, 75).r, 0);
    // The border covers the outer 4 pixels of the recording and follows the corners.
    EXPECT_EQ(at(frame, 75, 16).r, 255);
    EXPECT_EQ(at(frame, 17, 75).r, 255);
    EXPECT_EQ(at(frame, 75, 21).b, 255);
    EXPECT_EQ(at(frame, 75, 21).r, 0);
    // The corner itself lies outside the rounded shape: background and shadow, no recording.
    EXPECT_LT(at(frame, 15, 15).b, 10);
    EXPECT_LT(at(frame, 15, 15).r, 10);
    // The shadow falls downward: darker under the recording than over it.
    EXPECT_LT(at(frame, 75, 137).g, at(frame, 75, 12).g - 20);
    EXPECT_LT(at(frame, 75, 137).g, 230);

    // A translucent recording shows what lies under it.
    const QImage clear = render->compose(solid({120, 120}, QColor(0, 0, 255, 0), QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(at(clear, 75, 75).a, 255);
    EXPECT_LT(at(clear, 75, 75).b, 5);
}

TEST(RecordingCanvasRender, SmoothCornersCutMoreThanRoundOnes)
{
    for (const auto corners : {RecordingCanvas::Corners::round, RecordingCanvas::Corners::smooth}) {
        RecordingCanvas canvas = padded();
        canvas.radius = 20;
        canvas.corners = corners;
        const QImage frame = renderOf(canvas, {120, 120}, {150, 150})->compose(solid({120, 120}, Qt::blue));
        // Both meet the sides tangentially and leave the middle of each side whole.
        EXPECT_EQ(at(frame, 75, 15).b, 255);
        EXPECT_EQ(at(frame, 15, 75).b, 255);
        // Along the side just past the circle's reach only the smooth corner still bends.
        const int past = at(frame, 15 + 22, 15).b;
        if (corners == RecordingCanvas::Corners::round)
            EXPECT_EQ(past, 255);
        else
            EXPECT_LT(past, 255);
    }
}

TEST(RecordingCanvasRender, BackdropsOfEveryKind)
{
    RecordingCanvas none;
    const auto bare = renderOf(none, {40, 20}, {40, 20});
    const QImage backdrop = bare->backdrop(solid({40, 20}, Qt::blue));
    EXPECT_EQ(backdrop.size(), QSize(40, 20));
    EXPECT_EQ(at(backdrop, 5, 5).a, 0);
    EXPECT_FALSE(bare->hasBackground());
    EXPECT_EQ(at(bare->compose(solid({40, 20}, Qt::blue)), 0, 0).b, 255); // the recording fills it

    RecordingCanvas half = padded();
    half.colour = {0, 1, 0, 0.5};
    EXPECT_EQ(at(renderOf(half, {120, 120}, {150, 150})->compose(solid({120, 120}, Qt::blue)), 3, 3).a, 128);

    // A square picture fills a wide canvas and shows its middle rows.
    QTemporaryDir package;
    QImage square(40, 40, QImage::Format_RGB32);
    square.fill(Qt::red);
    QPainter(&square).fillRect(0, 20, 40, 20, Qt::blue);
    ASSERT_TRUE(QImageWriter(package.filePath("background-1.png")).write(square));
    RecordingCanvas pictured;
    pictured.background = RecordingCanvas::Background::image;
    pictured.imageFile = "background-1.png";
    const auto shown = renderOf(pictured, {80, 40}, {80, 40}, package.path());
    const QImage picture = shown->backdrop({});
    EXPECT_GT(at(picture, 40, 1).r, 240);
    EXPECT_GT(at(picture, 40, 38).b, 240);
    pictured.blur = 1;
    const QImage blurred = renderOf(pictured, {80, 40}, {80, 40}, package.path())->backdrop({});
    EXPECT_LT(at(blurred, 40, 19).r, 220);
    EXPECT_GT(at(blurred, 40, 19).b, 30);
    // A missing file, a missing name, or a name that leaves the package: the canvas colour.
    for (const std::optional<QString>& name : {std::optional<QString>("gone.png"), std::optional<QString>(),
                                               std::optional<QString>("../background-1.png")}) {
        pictured.imageFile = name;
        EXPECT_EQ(at(renderOf(pictured, {80, 40}, {80, 40}, package.path())->backdrop({}), 1, 1).b, 247);
    }

    // The blurred video: the recording's own colours, spread round it.
    RecordingCanvas video = padded();
    video.background = RecordingCanvas::Background::blurredVideo;
    QImage halves = solid({120, 120}, Qt::red);
    QPainter(&halves).fillRect(60, 0, 60, 120, Qt::blue);
    const QImage around = renderOf(video, {120, 120}, {150, 150})->compose(halves);
    EXPECT_GT(at(around, 2, 75).r, 150);
    EXPECT_GT(at(around, 147, 75).b, 150);
}

TEST(RecordingCanvasRender, ShapesAndShadowNumbers)
{
    const QPainterPath capsule =
        RecordingCanvasRender::outline({0, 0, 100, 40}, 30, RecordingCanvas::Corners::round);
    EXPECT_FALSE(capsule.contains(QPointF(2, 2)));
    EXPECT_TRUE(capsule.contains(QPointF(20, 20)));
    EXPECT_TRUE(capsule.contains(QPointF(50, 1)));
    EXPECT_TRUE(RecordingCanvasRender::outline({0, 0, 100, 40}, 0, RecordingCanvas::Corners::smooth)
                    .contains(QPointF(0.5, 0.5)));

    struct Case {
        double shadow, size, softness, opacity;
        double blur, drop, alpha;
    };
    for (const Case& c : {Case{0.6, 0.5, 0.5, 0.6, 49.5, 16.5, 0.432}, Case{1, 1, 1, 1, 112.5, 45, 1}}) {
        RecordingCanvas canvas;
        canvas.shadow = c.shadow;
        canvas.shadowSize = c.size;
        canvas.shadowSoftness = c.softness;
        canvas.shadowOpacity = c.opacity;
        const auto numbers = renderOf(canvas, {10, 10}, {10, 10})->shadowNumbers(1000);
        ASSERT_TRUE(numbers);
        EXPECT_NEAR(numbers->blur, c.blur, 1e-9);
        EXPECT_NEAR(numbers->drop, c.drop, 1e-9);
        EXPECT_NEAR(numbers->opacity, c.alpha, 1e-9);
    }
    EXPECT_FALSE(renderOf(RecordingCanvas(), {10, 10}, {10, 10})->shadowNumbers(1000));

    // Square corners: no mask, but the shadow and the border still follow the rectangle.
    RecordingCanvas square = padded();
    square.shadow = 0.5;
    square.border = true;
    const auto plain = renderOf(square, {120, 120}, {150, 150});
    EXPECT_FALSE(plain->own().mask);
    EXPECT_TRUE(plain->own().shadow);
    EXPECT_TRUE(plain->own().border);
}

TEST(RecordingCanvasRender, FramesRoundOnlyWhereTheWindowIsRound)
{
    RecordingCanvas canvas = padded();
    canvas.frame.kind = RecordingFrameStyle::Kind::macWindow;
    canvas.radius = 12;
    const auto render = renderOf(canvas, {120, 120}, {180, 180});
    const RecordingCanvasRender::Layer& mask = render->own().mask;
    ASSERT_TRUE(mask);
    const QRect content = render->content().toRect();
    ASSERT_LT(render->window().top() + 20, content.top()); // the title bar's room
    const auto coverage = [&](QPoint p) { return qAlpha(mask.image.pixel(p - mask.at)); };
    EXPECT_EQ(coverage(content.topLeft() + QPoint(1, 1)), 255);
    EXPECT_EQ(coverage(QPoint(content.right() - 1, content.top() + 1)), 255);
    EXPECT_LT(coverage(content.bottomLeft() + QPoint(1, -1)), 60);
    EXPECT_LT(coverage(content.bottomRight() + QPoint(-1, -1)), 60);

    // A laptop's screen is rounded only when the radius outgrows its bezel.
    RecordingCanvas laptop;
    laptop.frame.kind = RecordingFrameStyle::Kind::laptop;
    laptop.radius = 20;
    const QSize big(1600, 1000);
    const RecordingCanvasLayout layout(laptop, QSizeF(big), 1);
    const QSize output = layout.size.toSize();
    EXPECT_FALSE(renderOf(laptop, QSizeF(big), output)->own().mask);
    laptop.radius = 40;
    laptop.shadow = 0.5;
    const auto rounded = renderOf(laptop, QSizeF(big), output);
    EXPECT_TRUE(rounded->own().mask);
    EXPECT_TRUE(rounded->own().shadow);
}

// A large frame is composed in bands of rows on several threads: it comes out as the frame one
// thread composes (from within a band, where nothing is shared out again), whatever the
// screen's opaque format.
TEST(RecordingCanvasRender, AFrameComposedInBandsIsTheOneComposedWhole)
{
    RecordingCanvas canvas;
    canvas.background = RecordingCanvas::Background::gradient;
    canvas.padding = 0.08;
    canvas.radius = 12;
    canvas.shadow = 0.6;
    canvas.border = true;
    canvas.borderWidth = 3;
    const QSize size(1920, 1080);
    const auto render = renderOf(canvas, QSizeF(size), size);
    QImage screen = solid(size, QColor(30, 60, 120));
    {
        QPainter painter(&screen);
        for (int x = 0; x < size.width(); x += 7)
            painter.fillRect(QRect(x, 0, 3, size.height()), QColor::fromHsv((x * 5) % 360, 200, 230));
    }
    for (const QImage& picture : {screen, screen.convertToFormat(QImage::Format_RGB888)}) {
        const QImage banded = render->compose(picture);
        QImage whole;
        RecordingKernels::inBands(1, 1, [&](int, int) { whole = render->compose(picture).copy(); });
        EXPECT_EQ(banded, whole) << int(picture.format());
    }
}

TEST(RecordingCanvasRender, OtherWindowsGetLayersOfTheirOwnKeptForTheLastFour)
{
    RecordingCanvas canvas = padded();
    canvas.radius = 8;
    canvas.shadow = 0.5;
    const auto render = renderOf(canvas, {120, 120}, {150, 150});
    const QImage screen = solid({120, 120}, Qt::blue);

    QImage onto = solid({150, 150}, Qt::transparent, QImage::Format_ARGB32_Premultiplied);
    render->drawRecording(onto, screen, render->window().adjusted(0.005, 0.005, 0.005, 0.005), 1);
    EXPECT_TRUE(render->placed().empty()); // within 0.01 of its own window
    // Its own window drawn apart is the composed frame without its backdrop.
    QImage alone = solid({150, 150}, Qt::transparent, QImage::Format_ARGB32_Premultiplied);
    render->drawRecording(alone, screen, render->window(), 1);
    const QImage composed = render->compose(screen);
    for (const QPoint p : {QPoint(75, 75), QPoint(15, 15), QPoint(16, 75), QPoint(134, 134)})
        EXPECT_NEAR(at(alone, p.x(), p.y()).b, at(composed, p.x(), p.y()).b, 2) << p.x() << "," << p.y();

    std::vector<QRectF> rects;
    for (int i = 0; i < 5; ++i)
        rects.push_back(QRectF(10 + i, 10, 60, 60));
    for (int i = 0; i < 5; ++i) {
        render->drawRecording(onto, screen, rects[std::size_t(i)], 1);
        if (i == 2)
            render->drawRecording(onto, screen, rects[1], 1); // a hit does not move it forward
    }
    EXPECT_EQ(render->placed(), (std::vector<QRectF>{rects[4], rects[3], rects[2], rects[1]}));
    render->drawRecording(onto, screen, rects[1].adjusted(0.02, 0, 0.02, 0), 1);
    EXPECT_EQ(render->placed().front(), rects[1].adjusted(0.02, 0, 0.02, 0));

    // At a quarter of its opacity; nothing at all under a pixel wide or without opacity.
    QImage faint = solid({150, 150}, Qt::transparent, QImage::Format_ARGB32_Premultiplied);
    render->drawRecording(faint, screen, QRectF(20, 20, 100, 100), 0.25);
    EXPECT_NEAR(at(faint, 70, 70).a, 64, 1);
    QImage empty = solid({150, 150}, Qt::transparent, QImage::Format_ARGB32_Premultiplied);
    render->drawRecording(empty, screen, QRectF(20, 20, 0.5, 100), 1);
    render->drawRecording(empty, screen, QRectF(20, 20, 100, 100), 0);
    EXPECT_EQ(empty, solid({150, 150}, Qt::transparent, QImage::Format_ARGB32_Premultiplied));

    // Layers stop at the canvas's edge; a window wholly outside has none.
    const RecordingCanvasRender::Outline partly = render->outlineAt({-50, 20, 100, 100}, {-50, 20, 100, 100});
    ASSERT_TRUE(partly.mask);
    EXPECT_EQ(partly.mask.at.x(), 0);
    EXPECT_EQ(partly.mask.image.width(), 50);
    const RecordingCanvasRender::Outline outside = render->outlineAt({500, 20, 100, 100}, {500, 20, 100, 100});
    EXPECT_FALSE(outside.mask || outside.shadow || outside.border || outside.framePicture);
}

} // namespace canvas_render_test
