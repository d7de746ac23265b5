// Window pictures on a real X server (Xvfb) with a window manager (openbox) of the test's own:
// windows filled with a plain colour by the server, captured from the screen, and from their
// own pixmaps once the test plays a compositing manager.
#include "platform/linux/x11_screen_capture.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QCoreApplication>
#include <QPainter>

#include <cstdlib>
#include <xcb/composite.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

using platform::ShareableWindow;
using platform::X11ScreenCapture;

namespace {

constexpr QRgb red = 0xffd02020;
constexpr QRgb blue = 0xff2040c0;

class X11ScreenCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session() = new testing_support::X11Session;
        session()->start();
    }
    static void TearDownTestSuite()
    {
        delete session();
        session() = nullptr;
    }
    static testing_support::X11Session*& session()
    {
        static testing_support::X11Session* running = nullptr;
        return running;
    }

    void SetUp() override
    {
        if (!session()->skipReason().empty())
            GTEST_SKIP() << session()->skipReason();
        ASSERT_TRUE(session()->error().empty()) << session()->error();
        connection_ = xcb_connect(session()->display().constData(), &screenNumber_);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        ASSERT_TRUE(
            xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        capture_ = std::make_unique<X11ScreenCapture>(session()->display());
        ASSERT_TRUE(capture_->isAvailable());
    }

    // Whatever this connection redirected or owned goes with it. The windows go before it ends:
    // a later test's connection may be given the same window numbers.
    void TearDown() override
    {
        capture_.reset();
        if (connection_) {
            for (const xcb_window_t window : std::as_const(opened_))
                xcb_destroy_window(connection_, window);
            std::free(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
            if (ewmh_.connection)
                xcb_ewmh_connection_wipe(&ewmh_);
            xcb_disconnect(connection_);
        }
    }

    xcb_window_t create(QRect geometry, QRgb color, bool overrideRedirect = false)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        const uint32_t values[] = {color & 0xffffff, overrideRedirect ? 1u : 0u};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root,
                          int16_t(geometry.x()), int16_t(geometry.y()), uint16_t(geometry.width()),
                          uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        opened_.append(window);
        return window;
    }

    // A managed window of this process, shown and listed with its decorations.
    xcb_window_t open(const QByteArray& title, QSize size, QRgb color)
    {
        const xcb_window_t window = create({100, 100, size.width(), size.height()}, color);
        xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8, uint32_t(title.size()),
                              title.constData());
        const char wmClass[] = "capturetest\0CaptureTest\0";
        xcb_icccm_set_wm_class(connection_, window, sizeof wmClass - 1, wmClass);
        xcb_ewmh_set_wm_pid(&ewmh_, window, uint32_t(QCoreApplication::applicationPid()));
        // A manager that has just started may miss the first map: map again if so.
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            xcb_unmap_window(connection_, window);
            xcb_map_window(connection_, window);
            xcb_flush(connection_);
            shown = testing_support::waitUntil(
                [&] {
                    const std::optional<ShareableWindow> listed = find(window);
                    return listed && listed->onScreen && listed->frame.height() > size.height();
                },
                std::chrono::seconds(4));
        }
        EXPECT_TRUE(shown) << "not managed: " << title.constData();
        return window;
    }

    std::optional<ShareableWindow> find(xcb_window_t window)
    {
        for (const ShareableWindow& listed : capture_->shareableContent().windows)
            if (listed.windowID == window)
                return listed;
        return std::nullopt;
    }

    // The colour in the middle of the window's picture, once the server has painted it.
    bool showsInTheMiddle(xcb_window_t window, QSize size, QRgb color, QImage* picture)
    {
        return testing_support::waitUntil([&] {
            const platform::WindowCapture taken =
                capture_->captureWindow(window, size.width(), size.height());
            *picture = taken.image;
            return taken.ok() && taken.image.pixel(size.width() / 2, size.height() / 2) == color;
        });
    }

    // Plays a compositing manager: owns its selection and has the server keep every top-level
    // window's pixels apart (still drawing the screen itself).
    void becomeCompositingManager()
    {
        const xcb_window_t owner = create({0, 0, 1, 1}, 0, true);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber_);
        auto* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.constData()),
            nullptr);
        ASSERT_TRUE(atom);
        xcb_set_selection_owner(connection_, owner, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        auto* version = xcb_composite_query_version_reply(
            connection_, xcb_composite_query_version(connection_, 0, 4), nullptr);
        ASSERT_TRUE(version) << "no Composite extension";
        std::free(version);
        xcb_composite_redirect_subwindows(connection_, screen_->root,
                                          XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(connection_);
        ASSERT_TRUE(testing_support::waitUntil([&] { return capture_->isCompositing(); }));
    }

    xcb_connection_t* connection_ = nullptr;
    int screenNumber_ = 0;
    xcb_screen_t* screen_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    std::unique_ptr<X11ScreenCapture> capture_;
    QList<xcb_window_t> opened_;
};

TEST_F(X11ScreenCaptureTest, SharesTheManagersWindowsWithTheirFrames)
{
    const xcb_window_t window = open("Captured", {300, 200}, red);
    const std::optional<ShareableWindow> listed = find(window);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->title, QStringLiteral("Captured"));
    EXPECT_EQ(listed->ownerName, QStringLiteral("CaptureTest"));
    EXPECT_EQ(listed->ownerPid, QCoreApplication::applicationPid());
    EXPECT_TRUE(listed->onScreen);
    // The decorations lie around the window.
    EXPECT_GE(listed->frame.width(), 300);
    EXPECT_GT(listed->frame.height(), 200);

    xcb_unmap_window(connection_, window);
    xcb_flush(connection_);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !find(window); }))
        << "a withdrawn window is no longer the manager's";
    EXPECT_FALSE(capture_->captureWindow(window, 10, 10).ok());
}

TEST_F(X11ScreenCaptureTest, TakesTheScreensPixelsUnderTheWindowWithoutACompositor)
{
    ASSERT_FALSE(capture_->isCompositing());
    const xcb_window_t window = open("Plain", {400, 300}, red);
    const QSizeF frame = find(window)->frame.size();
    const QSize half(int(frame.width() / 2), int(frame.height() / 2));
    QImage picture;
    EXPECT_TRUE(showsInTheMiddle(window, half, red, &picture))
        << std::hex << picture.pixel(half.width() / 2, half.height() / 2);
    EXPECT_EQ(picture.size(), half);
    // At its own size, drawn over a transparent picture, it covers it.
    const QSize whole = frame.toSize();
    QImage canvas(whole, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, capture_->captureWindow(window, whole.width(), whole.height()).image);
    painter.end();
    EXPECT_EQ(canvas.pixel(whole.width() / 2, whole.height() / 2), red);
    EXPECT_FALSE(capture_->captureWindow(window, 0, 10).ok());
}

TEST_F(X11ScreenCaptureTest, WhatLiesBeyondTheScreensEdgeStaysTransparent)
{
    ASSERT_FALSE(capture_->isCompositing());
    // Half of it left of the screen, outside the manager's hands so it stays there.
    const xcb_window_t window = create({-100, 300, 200, 100}, blue, true);
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
    QImage picture;
    EXPECT_TRUE(testing_support::waitUntil([&] {
        picture = capture_->captureWindow(window, 200, 100).image;
        return !picture.isNull() && picture.pixel(150, 50) == blue;
    })) << std::hex
        << picture.pixel(150, 50);
    EXPECT_EQ(picture.size(), QSize(200, 100));
    EXPECT_EQ(qAlpha(picture.pixel(50, 50)), 0);

    const xcb_window_t gone = create({-300, 300, 200, 100}, blue, true);
    xcb_map_window(connection_, gone);
    // Mapped by the server before the capture asks.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    EXPECT_EQ(capture_->captureWindow(gone, 200, 100).error,
              QStringLiteral("the window is off the screen"));
}

TEST_F(X11ScreenCaptureTest, TakesTheWindowsOwnPixelsUnderACompositor)
{
    const xcb_window_t window = open("Covered", {400, 300}, red);
    const QRectF frame = find(window)->frame;
    const QSize size = frame.size().toSize();
    QImage picture;
    ASSERT_TRUE(showsInTheMiddle(window, size, red, &picture));
    // A window over it, outside the manager's hands: the screen shows that one.
    const xcb_window_t cover = create(frame.toRect(), blue, true);
    xcb_map_window(connection_, cover);
    xcb_flush(connection_);
    EXPECT_TRUE(showsInTheMiddle(window, size, blue, &picture));

    becomeCompositingManager();
    EXPECT_TRUE(showsInTheMiddle(window, size, red, &picture))
        << std::hex << picture.pixel(size.width() / 2, size.height() / 2);
    EXPECT_EQ(picture.size(), size);
    const QSize smaller(size.width() / 3, size.height() / 3);
    EXPECT_EQ(capture_->captureWindow(window, smaller.width(), smaller.height()).image.size(),
              smaller);
}

} // namespace
