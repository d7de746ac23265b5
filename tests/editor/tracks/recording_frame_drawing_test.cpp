/*
 * Paints window frames, a laptop and small preview tiles into pictures and compares chosen pixels
 * with expected greys. The tests for single kinds go through framed(), which asks for the room a
 * frame needs, builds its place and draws it on a clear picture; isGrey() then reads one pixel and
 * inked() asks whether an area holds anything but its background. framed() puts the window's
 * corner at (20, 20), so sample points are written as 20 plus a distance. The last two tests reach
 * the same drawing through the kept tiles and the canvas's full rendering.
 */
#include "editor/tracks/canvas/recording_canvas_render.h"
#include "editor/tracks/canvas/recording_frame_drawing.h"
#include "support/test_paths.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace frame_drawing_test {

using Kind = RecordingFrameStyle::Kind;
using Look = RecordingFrameStyle::Look;

// Rounds to the nearest level instead of cutting off: 0.925 * 255 is 235.875 and gives 236.
int greyOf(double value)
{
    return int(std::lround(value * 255));
}

// Whether the pixel at `p` is the grey `value`, within a step or two of rounding.
::testing::AssertionResult isGrey(const QImage& picture, QPoint p, double value)
{
    const QColor c = picture.pixelColor(p);
    const int g = greyOf(value);
    // Full opacity is asked for exactly, so a half-clear pixel fails even where its colour
    // matches. The three channels are tested apart, which also turns down a tinted pixel of the
    // right brightness.
    if (c.alpha() == 255 && std::abs(c.red() - g) <= 2 && std::abs(c.green() - g) <= 2 && std::abs(c.blue() - g) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x() << ", " << p.y() << ") is " << c.name(QColor::HexArgb).toStdString()
                                         << ", not the grey " << g;
}

// `style`'s frame drawn round a recording of `screen` pixels at (20, 20) with `unit`, on a
// clear picture of the window's size and 20 more round it. The place is kept in `place`.
QImage framed(const RecordingFrameStyle& style, QSizeF screen, double unit, RecordingFramePlace* place = nullptr,
              double radius = 0)
{
    // The content is set in by the insets and the window let out by the same ones, so the window
    // starts at (20, 20) for each kind. With an inset of 28 on top, the content starts at y = 48.
    const RecordingFrameInsets i = RecordingFrameStyle::insets(style.kind, screen, unit);
    const QRectF content(QPointF(20 + i.left, 20 + i.top), screen);
    const QRectF window = content.adjusted(-i.left, -i.top, i.right, i.bottom);
    const RecordingFramePlace made =
        RecordingFramePlace::made(style, window, content, radius, RecordingCanvas::Corners::smooth, unit);
    if (place)
        *place = made;
    // Forty more each way leaves 20 clear pixels on each side of the window; toSize() rounds where
    // insets make its size fractional.
    QImage picture((window.size() + QSizeF(40, 40)).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    made.draw(painter);
    return picture;
}

// Whether any pixel of `area` differs from the grey `value`.
bool inked(const QImage& picture, const QRect& area, double value)
{
    // QRect's bottom() and right() are the last row and column inside it, hence `<=`. An area
    // without pixels counts as not inked.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!isGrey(picture, {x, y}, value))
                return true;
    return false;
}

// Saves a picture for a person to look at. Neither the folder's making nor the saving is checked,
// so a disk that can't be written to leaves the test's result alone.
void keep(const QImage& picture, const QString& name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    picture.save(testing_support::buildPath(u"screenshots/frame-%1.png").arg(name));
}

TEST(RecordingFrameDrawing, SitesAndTopRoundedShapes)
{
    // Blanks at the ends, the scheme and everything from the first slash, question mark or hash
    // drop out, while a port stays part of the site. An empty address gives an empty site.
    const struct {
        const char* address;
        const char* site;
    } sites[] = {{" \thttps://www.example.com/docs/a?q=1 ", "www.example.com"},
                 {"localhost:8080#top", "localhost:8080"},
                 {"example.org?x", "example.org"},
                 {"", ""}};
    for (const auto& s : sites)
        EXPECT_EQ(RecordingFrameDrawing::site(QString::fromUtf8(s.address)), QString::fromUtf8(s.site)) << s.address;

    using RecordingFrameDrawing::topRounded;
    // The radius is held to what the rectangle has room for: its full height, here 4, since only
    // the upper corners are round, and half its width, 5 of 10 in the third check. The second
    // check shows that the limit isn't drawn tighter than 4.
    EXPECT_EQ(topRounded({0, 0, 10, 4}, 8), topRounded({0, 0, 10, 4}, 4));
    EXPECT_NE(topRounded({0, 0, 10, 4}, 8), topRounded({0, 0, 10, 4}, 3));
    EXPECT_EQ(topRounded({0, 0, 10, 40}, 8), topRounded({0, 0, 10, 40}, 5));
    // The lower corners stay square, the upper ones are cut.
    const QPainterPath tab = topRounded({0, 0, 40, 20}, 8);
    // The corner's circle of radius 8 has its centre at (8, 8). The point (0.5, 0.5) is about 10.6
    // from it and so cut away, while the same distance in from the lower corner is still inside.
    EXPECT_TRUE(tab.contains(QPointF(0.5, 19.5)));
    EXPECT_FALSE(tab.contains(QPointF(0.5, 0.5)));
}

TEST(RecordingFrameDrawing, NothingForAWindowUnderAPixelAndThePainterAsItWas)
{
    const RecordingFramePlace place = RecordingFramePlace::made({Kind::macWindow, Look::light, "T", {}},
                                                                {10, 10, 100, 0.5}, {10, 10, 100, 0.5}, 0,
                                                                RecordingCanvas::Corners::smooth, 1);
    QImage picture(120, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Starting from a moved painter tells a state that was put back from one merely reset: a
    // drawing that left the identity transform behind would fail below.
    painter.translate(3, 4);
    place.draw(painter);
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(3, 4));
    painter.end();
    // ASSERT ends the test at the first inked pixel; EXPECT could report up to 4800 of them.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(qAlpha(picture.pixel(x, y)), 0) << x << ", " << y;
}

TEST(RecordingFrameDrawing, MacWindowBarLightsAndTitleInItsSpace)
{
    // Two hundred wide letters can't fit a window of 400 points, so this title has to be
    // shortened. The areas checked below rely on that.
    const QImage light = framed({Kind::macWindow, Look::light, QString(200, u'W'), {}}, {400, 200}, 1);
    keep(light, "macWindow-light");
    // The window from (20, 20): its 28-point bar, the lights 20, 40 and 60 in, the separator.
    EXPECT_TRUE(isGrey(light, {240, 22}, 0.925));
    // Row 47 is 20 + 27, the last of the bar's 28 rows; the recording's place begins right under
    // it.
    EXPECT_TRUE(isGrey(light, {240, 47}, 0.8));
    EXPECT_TRUE(isGrey(light, {240, 100}, 0.925)); // the background under the recording
    const std::array<QColor, 3>& dots = RecordingFrameDrawing::dots();
    // The lights' centres are at x = 40, 60 and 80, on the middle of the bar: 20 + 14 = 34.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(light.pixelColor(40 + 20 * i, 34).rgb(), dots[std::size_t(i)].rgb()) << i;
    // A title too long for its space ends inside it, 76 points from either edge.
    EXPECT_FALSE(inked(light, QRect(86, 22, 9, 22), 0.925));
    EXPECT_FALSE(inked(light, QRect(420 - 75, 22, 74, 22), 0.925));
    // Without ink here the two checks above would also pass for a title that was never drawn.
    EXPECT_TRUE(inked(light, QRect(100, 22, 300, 22), 0.925));

    const QImage dark = framed({Kind::macWindow, Look::dark, {}, {}}, {400, 200}, 1);
    EXPECT_TRUE(isGrey(dark, {240, 22}, 0.17));
    EXPECT_TRUE(isGrey(dark, {240, 47}, 0.06));
    // At a twentieth of a point the title would be under a pixel: bar and lights alone.
    const QImage tiny = framed({Kind::macWindow, Look::light, QStringLiteral("Title"), {}}, {400, 200}, 0.05);
    EXPECT_EQ(tiny, framed({Kind::macWindow, Look::light, {}, {}}, {400, 200}, 0.05));
    // The bar is only 28 * 0.05 = 1.4 pixels high, so row 30 is already below it and shows the
    // background under the recording.
    EXPECT_TRUE(isGrey(tiny, {200, 30}, 0.925));
}

TEST(RecordingFrameDrawing, PCWindowCaptionButtonsAndTitleFromTheLeft)
{
    const QImage picture = framed({Kind::pcWindow, Look::light, QStringLiteral("Notes — a long title"), {}}, {400, 200}, 1);
    keep(picture, "pcWindow-light");
    // The window's right edge is 20 + 400, and the caption of 32 points has its middle 16 down.
    // The signs are centred 105, 63 and 21 points in from that edge, 42 apart, and each 3 by 3
    // area sits on such a centre.
    const int right = 420, middle = 20 + 16;
    EXPECT_TRUE(isGrey(picture, {240, 51}, 0.86));
    EXPECT_TRUE(inked(picture, QRect(right - 106, middle - 1, 3, 3), 0.975)); // minimise
    EXPECT_TRUE(inked(picture, QRect(right - 22, middle - 1, 3, 3), 0.975));  // the close cross's middle
    EXPECT_TRUE(isGrey(picture, {right - 63 - 5, middle}, 0.12)); // the maximise square's side
    EXPECT_TRUE(isGrey(picture, {right - 63, middle}, 0.975));    // and its inside
    // The title from 12 points in, ending before the buttons' room.
    EXPECT_FALSE(inked(picture, QRect(20, 22, 11, 28), 0.975));
    EXPECT_TRUE(inked(picture, QRect(32, 22, 40, 28), 0.975));
    // Columns 282 to 306, between the title's end and the minimise sign, whose checked area starts
    // at 314.
    EXPECT_FALSE(inked(picture, QRect(right - 138, 22, 25, 28), 0.975));
    const QImage dark = framed({Kind::pcWindow, Look::dark, {}, {}}, {400, 200}, 1);
    EXPECT_TRUE(isGrey(dark, {right - 63 - 5, middle}, 0.92));
    EXPECT_TRUE(isGrey(dark, {240, 22}, 0.125));
}

TEST(RecordingFrameDrawing, BrowserTabsAndAddressFieldAsWideAsTheWindowAllows)
{
    const RecordingFrameStyle style{Kind::browser, Look::light, {}, QStringLiteral("https://example.org/page")};
    // The tab's width by the window's: 240 for 1000, 120 for 200, none for 100.
    const struct {
        // `tab` is empty where no tab is expected, and `field` says whether the address field is.
        double width;
        std::optional<double> tab;
        bool field;
    } cases[] = {{1000, 240, true}, {200, 120, true}, {128, 72, false},
                 {100, std::nullopt, false}};
    for (const auto& c : cases) {
        const QImage picture = framed(style, {c.width, 120}, 1);
        keep(picture, QStringLiteral("browser-%1").arg(c.width));
        // The strip is 34 points high and the toolbar below it 38. tabRow is three rows above
        // where they meet, toolRow 19 into the toolbar, its middle: 51 and 73.
        const int tabRow = 20 + 34 - 3, toolRow = 20 + 34 + 19;
        if (c.tab) {
            // The tab starts 8 points in. For a width of 240 it ends at 268, so the samples at 265
            // and 271 lie on either side of its edge.
            const int end = 20 + 8 + int(*c.tab);
            EXPECT_TRUE(isGrey(picture, {end - 3, tabRow}, 0.985)) << c.width; // the tab joins the toolbar
            EXPECT_TRUE(isGrey(picture, {end + 3, tabRow}, 0.865)) << c.width; // then the strip
            EXPECT_TRUE(isGrey(picture, {20 + 8 + 18, 20 + 34 - 14}, 0.64)) << c.width; // the site's icon
        } else {
            // The very point where a tab would have its icon shows the plain strip.
            EXPECT_TRUE(isGrey(picture, {20 + 8 + 18, 20 + 34 - 14}, 0.865)) << c.width;
        }
        // Back, forward and reload always: ink where the back arrow's tip is.
        EXPECT_TRUE(inked(picture, QRect(20 + 14, toolRow - 1, 3, 3), 0.985)) << c.width;
        EXPECT_TRUE(inked(picture, QRect(20 + 60, toolRow - 7, 12, 14), 0.985)) << c.width;
        // The address field, a capsule from 86 points in.
        EXPECT_EQ(isGrey(picture, {20 + 86 + 8, toolRow}, 0.925), c.field) << c.width;
        EXPECT_TRUE(isGrey(picture, {20 + 5, 20 + 34 + 37}, 0.82)) << c.width; // the toolbar's lower edge
    }
}

TEST(RecordingFrameDrawing, LaptopLidGlassCameraAndBaseFromThePicturesSize)
{
    const QSizeF screen(1600, 900); // s = 1200
    RecordingFramePlace place;
    const QImage light = framed({Kind::laptop, Look::light, {}, {}}, screen, 1, &place, 12);
    keep(light, "laptop-light");
    const QRectF c = place.content;
    // The device's parts are measured in shares of this length. The lid's edge is sampled 0.02 *
    // 1200 = 24 pixels left of the screen and the glass 9.6 left of it.
    const double s = 1200;
    // The device's outline reaches exactly to the room the frame's insets keep.
    const QRectF bounds = place.outline.boundingRect();
    EXPECT_NEAR(bounds.left(), place.window.left(), 1e-6);
    EXPECT_NEAR(bounds.right(), place.window.right(), 1e-6);
    EXPECT_NEAR(bounds.top(), place.window.top(), 1e-6);
    EXPECT_NEAR(bounds.bottom(), place.window.bottom(), 1e-6);
    const int midY = int(c.center().y());
    EXPECT_TRUE(isGrey(light, {int(c.left() - 0.02 * s), midY}, 0.86));   // the lid's edge
    EXPECT_TRUE(isGrey(light, {int(c.left() - 0.008 * s), midY}, 0.055)); // the glass
    const double lidTop = c.top() - 0.022 * s;
    // Halfway between the glass's upper edge, 7.2 below the lid's top, and the screen's top, 26.4
    // below it: 9.6 pixels above the screen.
    EXPECT_TRUE(isGrey(light, {int(c.center().x()), int((lidTop + 0.006 * s + c.top()) / 2)}, 0.17)); // camera
    // The base starts 43.2 pixels under the screen and is 38.4 high; a quarter and four fifths of
    // the way down fall in its lighter and its darker part.
    const double baseTop = c.bottom() + 0.036 * s, h = 0.032 * s;
    EXPECT_TRUE(isGrey(light, {int(c.left()), int(baseTop + 0.25 * h)}, 0.86));
    EXPECT_TRUE(isGrey(light, {int(c.left()), int(baseTop + 0.8 * h)}, 0.73));
    EXPECT_TRUE(isGrey(light, {int(c.center().x()), int(baseTop + 0.2 * h)}, 0.78)); // the notch
    // The insets are asked for by kind, size and unit, not by look, so the positions measured on
    // the light laptop hold for the dark one.
    const QImage dark = framed({Kind::laptop, Look::dark, {}, {}}, screen, 1, nullptr, 12);
    EXPECT_TRUE(isGrey(dark, {int(c.left() - 0.02 * s), midY}, 0.27));
    EXPECT_TRUE(isGrey(dark, {int(c.left()), int(baseTop + 0.8 * h)}, 0.17));
}

TEST(RecordingFrameDrawing, TilesShowEachFrameRoundAStandInScreenAndAreKept)
{
    using RecordingFrameDrawing::tile;
    const QImage mac = tile(Kind::macWindow, Look::light);
    // ASSERT, as the pixels read below must lie inside the picture.
    ASSERT_EQ(mac.size(), QSize(132, 80));
    // Equal cache keys mean that both calls share one picture's data; a second drawing with the
    // same pixels would have another key.
    EXPECT_EQ(tile(Kind::macWindow, Look::light).cacheKey(), mac.cacheKey());
    // The device at (16, 0, 100, 80), its bar on top of the screen at (16, 17.5, 100, 62.5).
    EXPECT_EQ(qAlpha(mac.pixel(8, 40)), 0);
    EXPECT_TRUE(isGrey(mac, {100, 5}, 0.925));
    EXPECT_EQ(mac.pixelColor(60, 70).rgb(), QColor::fromRgbF(0.84f, 0.87f, 0.95f).rgb());
    // The same kind asked for in the other look must not get the light tile kept above.
    EXPECT_TRUE(isGrey(tile(Kind::macWindow, Look::dark), {100, 5}, 0.17));
    // No frame: the stand-in screen alone at (2, 0, 128, 80), its corners rounded.
    const QImage none = tile(Kind::none, Look::light);
    // The corner pixel is more than half cut away by the rounding, whereas a square corner would
    // be opaque.
    EXPECT_LT(qAlpha(none.pixel(2, 0)), 128);
    EXPECT_EQ(none.pixelColor(66, 75).rgb(), QColor::fromRgbF(0.84f, 0.87f, 0.95f).rgb());
    for (const Kind kind : RecordingFrameStyle::kinds())
        for (const Look look : RecordingFrameStyle::looks())
            keep(tile(kind, look), QStringLiteral("tile-%1-%2").arg(RecordingFrameStyle::raw(kind),
                                                                   RecordingFrameStyle::raw(look)));
}

TEST(RecordingFrameDrawing, TheCanvasDrawsTheFrameRoundTheRecording)
{
    RecordingCanvas canvas;
    canvas.background = RecordingCanvas::Background::colour;
    // Green behind, blue for the recording and greys for the frame: a pixel's colour tells which
    // layer it came from.
    canvas.colour = {0, 1, 0, 1};
    canvas.padding = 0.1;
    canvas.frame = {Kind::macWindow, Look::dark, QStringLiteral("Report"), {}};
    const RecordingCanvasLayout layout(canvas, {200, 120}, 1);
    const QSize size = layout.size.toSize();
    const RecordingCanvasRender render(canvas, {200, 120}, size, 1, {});
    QImage screen(200, 120, QImage::Format_RGB32);
    screen.fill(Qt::blue);
    const QImage frame = render.compose(screen);
    keep(frame, "canvas-macWindow-dark");
    const QRectF window = render.window(), content = render.content();
    EXPECT_TRUE(isGrey(frame, QPoint(int(window.center().x()), int(window.top() + 3)), 0.17));
    // The first light is 20 points in and 14 down, as in the frame drawn alone, but the rendering
    // has its own scale, so both are multiplied by unit().
    EXPECT_EQ(frame.pixelColor(int(window.left() + 20 * render.unit()), int(window.top() + 14 * render.unit())).rgb(),
              RecordingFrameDrawing::dots()[0].rgb());
    EXPECT_EQ(frame.pixelColor(content.center().toPoint()).rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(frame.pixelColor(2, 2).rgb(), QColor(Qt::green).rgb());

    // Drawn at another place (a scene's layout) too.
    QImage placed = render.backdrop(screen).copy();
    // The same corner at half the size. The bar shrinks with it, so the sample is taken two pixels
    // down instead of three.
    const QRectF half(window.left(), window.top(), window.width() / 2, window.height() / 2);
    render.drawRecording(placed, screen, half, 1);
    EXPECT_TRUE(isGrey(placed, QPoint(int(half.center().x()), int(half.top() + 2)), 0.17));
}

} // namespace frame_drawing_test
