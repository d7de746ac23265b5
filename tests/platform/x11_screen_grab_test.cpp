// Displays and areas read from a real X server (Xvfb, with a window manager): the screen's pixel
// size and a client's colour at its place, an area cut to one RandR monitor or to the screen,
// the pointer drawn at its hot spot, and pictures that keep their pixels while later grabs
// reuse the shared memory.
#include "platform/linux/x11_screen_capture.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

using platform::GrabDisplay;
using platform::ScreenGrab;
using platform::X11ScreenCapture;

namespace {

constexpr QRgb grabGreen = 0xff20b040;
constexpr QRgb grabRed = 0xffd02020;
constexpr QRgb grabBlue = 0xff2040c0;

class X11ScreenGrabTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        // Each connection hands out the same numbers from the start: the windows of this test
        // take numbers no earlier test's window had, so what the manager still does to those
        // (reparenting them into frames it then destroys) never falls on them.
        for (int i = 0; i < numbersUsed(); ++i)
            xcb_generate_id(connection_);
        capture_ = std::make_unique<X11ScreenCapture>(session().display(),
                                                      X11ScreenCapture::KeepApart::atFirstCapture);
        ASSERT_TRUE(capture_->isAvailable());
    }
    void TearDown() override
    {
        capture_.reset();
        if (connection_) {
            for (xcb_window_t window : opened_)
                xcb_destroy_window(connection_, window);
            std::free(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
            // The manager lets them go before the next test's connection, which may be given
            // the same window numbers, makes its own.
            EXPECT_TRUE(testing_support::waitUntil(
                [&] {
                    for (xcb_window_t window : opened_)
                        if (testing_support::isManaged(connection_, window))
                            return false;
                    return true;
                },
                testing_support::managerBound));
            xcb_disconnect(connection_);
        }
    }

    static int& numbersUsed()
    {
        static int used = 0;
        return used;
    }

    xcb_window_t create(QRect geometry, QRgb color, bool overrideRedirect)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        ++numbersUsed();
        const uint32_t values[] = {color & 0xffffff, overrideRedirect ? 1u : 0u};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root,
                          int16_t(geometry.x()), int16_t(geometry.y()), uint16_t(geometry.width()),
                          uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        opened_.append(window);
        return window;
    }

    // Where the window's top-left pixel lies on the root.
    QPoint placeOf(xcb_window_t window)
    {
        auto place = x11Reply(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0),
            nullptr));
        return place ? QPoint(place->dst_x, place->dst_y) : QPoint(-1, -1);
    }

    // Takes `area` until the picture passes `test` (the server paints a moment after a map).
    bool grabUntil(const QRectF& area, bool pointer, const std::function<bool(const QImage&)>& test,
                   QImage* last)
    {
        return testing_support::waitUntil(
            [&] {
                // A manager still letting go of an earlier connection's window of the same
                // number may unmap ours: mapping a shown window again changes nothing.
                for (xcb_window_t window : opened_)
                    xcb_map_window(connection_, window);
                std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_),
                                                    nullptr));
                const ScreenGrab grab = capture_->captureArea(area, pointer);
                *last = grab.image;
                return grab.ok() && test(grab.image);
            },
            testing_support::managerBound);
    }

    template <typename T> static std::unique_ptr<T, decltype(&std::free)> x11Reply(T* reply)
    {
        return {reply, &std::free};
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::unique_ptr<X11ScreenCapture> capture_;
    QList<xcb_window_t> opened_;
};

TEST_F(X11ScreenGrabTest, ADisplayHasTheScreensPixelSizeAndAClientsColourAtItsPlace)
{
    const xcb_window_t client = create({300, 200, 240, 160}, grabGreen, false);
    ASSERT_TRUE(testing_support::waitUntilManaged(connection_, client));
    const QList<GrabDisplay> displays = capture_->grabDisplays();
    ASSERT_FALSE(displays.isEmpty());
    EXPECT_EQ(displays.first().frame, QRectF(0, 0, 1280, 1024));
    QImage picture;
    QPoint middle;
    EXPECT_TRUE(grabUntil(
        displays.first().frame, false,
        [&](const QImage& image) {
            // The manager may have moved it when it framed it: read its place each time.
            middle = placeOf(client) + QPoint(120, 80);
            return image.rect().contains(middle) && image.pixel(middle) == grabGreen;
        },
        &picture))
        << "at " << middle.x() << ", " << middle.y();
    EXPECT_EQ(picture.size(), QSize(1280, 1024));
    EXPECT_FALSE(picture.hasAlphaChannel());
}

TEST_F(X11ScreenGrabTest, AnAreaIsCutToTheScreenAndToTheMonitorThatHoldsMostOfIt)
{
    create({0, 0, 640, 1024}, grabRed, true);
    create({640, 0, 640, 1024}, grabBlue, true);
    QImage picture;
    // Over the screen's right edge: only what the screen has.
    EXPECT_TRUE(grabUntil(
        {1200, 10, 200, 50}, false,
        [](const QImage& image) { return image.pixel(0, 0) == grabBlue; }, &picture))
        << "edge: " << picture.width() << " x " << picture.height() << ", " << std::hex
        << (picture.isNull() ? 0u : picture.pixel(0, 0));
    EXPECT_EQ(picture.size(), QSize(80, 50));
    EXPECT_FALSE(capture_->captureArea({1300, 10, 100, 50}).ok()) << "off the screen";
    EXPECT_FALSE(capture_->captureArea({100, 10, 0, 50}).ok()) << "zero-sized";

    // Two monitors side by side, each half of the screen, set as a person would: the left one
    // takes the server's only output, so the monitor of the whole screen goes.
    const QString xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    if (xrandr.isEmpty())
        GTEST_SKIP() << "no xrandr to set monitors with";
    auto run = [&](const QStringList& arguments) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session().display()));
        tool.setProcessEnvironment(environment);
        tool.start(xrandr, arguments);
        return tool.waitForFinished(30000) && tool.exitCode() == 0;
    };
    ASSERT_TRUE(run({"--setmonitor", "GRAB-LEFT", "640/170x1024/270+0+0", "screen"}));
    ASSERT_TRUE(run({"--setmonitor", "GRAB-RIGHT", "640/170x1024/270+640+0", "none"}));
    // The suite's later tests see the whole screen again.
    struct Restore {
        std::function<bool(const QStringList&)> run;
        ~Restore()
        {
            run({"--delmonitor", "GRAB-RIGHT"});
            run({"--delmonitor", "GRAB-LEFT"});
        }
    } restore{run};
    const QList<GrabDisplay> displays = capture_->grabDisplays();
    if (displays.size() != 2)
        GTEST_SKIP() << "this X server lists no monitors set by its clients (" << displays.size()
                     << " listed)";
    EXPECT_EQ(displays.first().frame, QRectF(0, 0, 640, 1024)) << "the primary first";
    struct Case {
        QRectF area;
        QSize size;
        QRgb color;
    };
    const Case cases[] = {
        {{600, 100, 200, 100}, {160, 100}, grabBlue}, // most on the right one
        {{500, 100, 180, 100}, {140, 100}, grabRed},  // most on the left one
    };
    for (const Case& c : cases) {
        // The windows under it may still be painting.
        EXPECT_TRUE(grabUntil(
            c.area, false,
            [&](const QImage& image) {
                return image.size() == c.size && image.pixel(0, 0) == c.color &&
                       image.pixel(c.size.width() - 1, c.size.height() - 1) == c.color;
            },
            &picture))
            << c.area.x() << ": " << picture.width() << " x " << picture.height() << ", "
            << std::hex << (picture.isNull() ? 0u : picture.pixel(0, 0)) << " to "
            << (picture.isNull() ? 0u : picture.pixel(picture.width() - 1, picture.height() - 1));
    }
}

TEST_F(X11ScreenGrabTest, WithThePointerItsPixelsLieAtItsHotSpot)
{
    // A plain field for the pointer to stand on, with a cursor of its own.
    const xcb_window_t field = create({200, 200, 400, 400}, grabGreen, true);
    const xcb_font_t font = xcb_generate_id(connection_);
    ++numbersUsed();
    xcb_open_font(connection_, font, 6, "cursor");
    const xcb_cursor_t cursor = xcb_generate_id(connection_);
    ++numbersUsed();
    // The arrow of the cursor font (68: left_ptr), black on white.
    xcb_create_glyph_cursor(connection_, cursor, font, font, 68, 69, 0, 0, 0, 0xffff, 0xffff,
                            0xffff);
    xcb_change_window_attributes(connection_, field, XCB_CW_CURSOR, &cursor);
    xcb_warp_pointer(connection_, XCB_NONE, screen_->root, 0, 0, 0, 0, 400, 400);
    xcb_flush(connection_);

    x11Reply(xcb_xfixes_query_version_reply(connection_,
                                            xcb_xfixes_query_version(connection_, 4, 0), nullptr));
    // What the server says the pointer looks like now: its pixels and its hot spot.
    QImage shape;
    QPoint topLeft;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            auto reply = x11Reply(xcb_xfixes_get_cursor_image_reply(
                connection_, xcb_xfixes_get_cursor_image(connection_), nullptr));
            if (!reply || reply->x != 400 || reply->y != 400 || reply->width == 0)
                return false;
            shape = QImage(reinterpret_cast<const uchar*>(
                               xcb_xfixes_get_cursor_image_cursor_image(reply.get())),
                           reply->width, reply->height, qsizetype(reply->width) * 4,
                           QImage::Format_ARGB32_Premultiplied)
                        .copy();
            topLeft = QPoint(reply->x - reply->xhot, reply->y - reply->yhot);
            return true;
        },
        testing_support::managerBound));

    const QRectF area(350, 350, 100, 100);
    QImage without;
    ASSERT_TRUE(grabUntil(
        area, false, [](const QImage& image) { return image.pixel(50, 50) == grabGreen; },
        &without));
    const ScreenGrab with = capture_->captureArea(area, true);
    ASSERT_TRUE(with.ok());
    // Every opaque pixel of the shape shows where the hot spot puts it; the field elsewhere.
    int opaque = 0;
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            const QPoint at = topLeft + QPoint(x, y) - area.topLeft().toPoint();
            if (!with.image.rect().contains(at))
                continue;
            if (qAlpha(shape.pixel(x, y)) == 255) {
                ++opaque;
                EXPECT_EQ(with.image.pixel(at), shape.pixel(x, y)) << x << ", " << y;
            } else if (qAlpha(shape.pixel(x, y)) == 0) {
                EXPECT_EQ(with.image.pixel(at), grabGreen) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(opaque, 10);
    EXPECT_EQ(without.pixel(topLeft - area.topLeft().toPoint() + QPoint(1, 1)), grabGreen);
    xcb_free_cursor(connection_, cursor);
    xcb_close_font(connection_, font);
}

TEST_F(X11ScreenGrabTest, APictureKeepsItsPixelsWhileLaterGrabsReuseTheSharedMemory)
{
    const xcb_window_t field = create({100, 100, 300, 200}, grabRed, true);
    const QRectF display(0, 0, 1280, 1024);
    const QPoint inside(250, 200);
    // Repaints the field in `color`.
    auto paint = [&](QRgb color) {
        const uint32_t pixel = color & 0xffffff;
        xcb_change_window_attributes(connection_, field, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(connection_, 0, field, 0, 0, 0, 0);
        xcb_flush(connection_);
    };
    auto shows = [&](QRgb color) {
        return [color, inside](const QImage& image) {
            return image.rect().contains(inside) && image.pixel(inside) == color;
        };
    };

    QImage first;
    ASSERT_TRUE(grabUntil(display, false, shows(grabRed), &first));
    // While the first picture lives, the next grabs read elsewhere.
    paint(grabBlue);
    QImage second;
    ASSERT_TRUE(grabUntil(display, false, shows(grabBlue), &second));
    EXPECT_EQ(first.pixel(inside), grabRed);
    // The first one gone, its memory serves the next grab, a smaller one too; the second
    // picture keeps its own pixels.
    first = QImage();
    paint(grabGreen);
    QImage third;
    ASSERT_TRUE(grabUntil(display, false, shows(grabGreen), &third));
    EXPECT_EQ(second.pixel(inside), grabBlue);
    third = QImage();
    QImage part;
    ASSERT_TRUE(grabUntil(
        {200, 150, 100, 100}, false,
        [](const QImage& image) {
            return image.size() == QSize(100, 100) && image.pixel(0, 0) == grabGreen &&
                   image.pixel(99, 99) == grabGreen;
        },
        &part));
    EXPECT_EQ(second.pixel(inside), grabBlue);
    // A picture may outlive the service that took it.
    capture_.reset();
    EXPECT_EQ(part.pixel(50, 50), grabGreen);
    EXPECT_EQ(second.pixel(inside), grabBlue);
}

} // namespace
