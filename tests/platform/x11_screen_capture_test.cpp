// Window pictures on a real X server (Xvfb) with a window manager (openbox) of the test's own:
// windows filled with a plain colour by the server, captured from their own pixmaps (kept by the
// server for the service, or by a compositing manager the test plays), and from the screen on a
// server without the Composite extension.
#include "platform/linux/x11_screen_capture.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QCoreApplication>
#include <QPainter>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <xcb/composite.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

using platform::ShareableWindow;
using platform::X11ScreenCapture;

namespace {

constexpr QRgb red = 0xffd02020;
constexpr QRgb blue = 0xff2040c0;

template <typename T> std::unique_ptr<T, decltype(&std::free)> capturedReply(T* pointer)
{
    return {pointer, &std::free};
}

// A compositing manager of the test's own, on a connection of its own: owns the screen's
// selection and redirects the root's children by hand, as such managers do (drawing nothing:
// the screen stands still while it runs). Everything goes with its connection.
class CompositingManager {
public:
    explicit CompositingManager(const QByteArray& display)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.constData(), &screenNumber);
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        auto version = capturedReply(xcb_composite_query_version_reply(
            connection_, xcb_composite_query_version(connection_, 0, 4), nullptr));
        if (!version)
            return;
        auto refused = capturedReply(
            xcb_request_check(connection_, xcb_composite_redirect_subwindows_checked(
                                               connection_, root, XCB_COMPOSITE_REDIRECT_MANUAL)));
        if (refused)
            return;
        const xcb_window_t owner = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
        auto atom = capturedReply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.constData()),
            nullptr));
        if (!atom)
            return;
        xcb_set_selection_owner(connection_, owner, atom->atom, XCB_CURRENT_TIME);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        running_ = true;
    }
    ~CompositingManager() { leave(); }
    CompositingManager(const CompositingManager&) = delete;
    CompositingManager& operator=(const CompositingManager&) = delete;

    // Whether it redirects the windows and owns the selection.
    bool running() const { return running_; }
    void leave()
    {
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
        running_ = false;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    bool running_ = false;
};

// A server of the suite's own, with the server options given.
template <const char* const* options> class SuiteSession {
public:
    static void start()
    {
        running() = new testing_support::X11Session;
        QStringList given;
        for (const char* const* option = options; *option; ++option)
            given.append(QString::fromLatin1(*option));
        running()->start({1280, 1024}, given);
    }
    static void stop()
    {
        delete running();
        running() = nullptr;
    }
    static testing_support::X11Session*& running()
    {
        static testing_support::X11Session* session = nullptr;
        return session;
    }
};

constexpr const char* const fullServer[] = {nullptr};
constexpr const char* const serverWithoutComposite[] = {"-extension", "Composite", nullptr};
// Xvfb takes the last size given for a screen: 10 bits a channel.
constexpr const char* const serverOf30Bits[] = {"-screen", "0", "1280x1024x30", nullptr};

class X11ScreenCaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SuiteSession<fullServer>::start(); }
    static void TearDownTestSuite() { SuiteSession<fullServer>::stop(); }
    virtual testing_support::X11Session* session() const
    {
        return SuiteSession<fullServer>::running();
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
            // The manager lets them go too: what it still does to a number it has not yet
            // forgotten would fall on the next test's window.
            EXPECT_TRUE(testing_support::waitUntil([&] { return !managesAny(opened_); }));
            if (ewmh_.connection)
                xcb_ewmh_connection_wipe(&ewmh_);
            xcb_disconnect(connection_);
        }
    }

    bool managesAny(const QList<xcb_window_t>& windows)
    {
        xcb_ewmh_get_windows_reply_t list;
        if (!xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, screenNumber_),
                                            &list, nullptr))
            return false;
        bool found = false;
        for (uint32_t i = 0; i < list.windows_len; ++i)
            found = found || windows.contains(list.windows[i]);
        xcb_ewmh_get_windows_reply_wipe(&list);
        return found;
    }

    xcb_window_t create(QRect geometry, QRgb color, bool overrideRedirect = false)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        // The server's pixel for the colour at the display's depth.
        auto allocated = capturedReply(xcb_alloc_color_reply(
            connection_,
            xcb_alloc_color(connection_, screen_->default_colormap, uint16_t(qRed(color) * 257),
                            uint16_t(qGreen(color) * 257), uint16_t(qBlue(color) * 257)),
            nullptr));
        const uint32_t values[] = {allocated ? allocated->pixel : color & 0xffffff,
                                   overrideRedirect ? 1u : 0u};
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

    // The colour the screen shows at that point.
    std::optional<QRgb> screenColor(QPoint point)
    {
        auto image = capturedReply(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root,
                                              int16_t(point.x()), int16_t(point.y()), 1, 1, ~0u),
                                nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < 4)
            return std::nullopt;
        quint32 pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(image.get()), sizeof pixel);
        return 0xff000000u | (pixel & 0xffffffu);
    }

    // Puts a window in `color` over the middle of `frame`, the manager's or one outside its
    // hands (like the switcher's panel), and waits until the screen shows it there.
    void cover(QRectF frame, QRgb color, bool managed)
    {
        const QRect over = frame.toRect();
        xcb_window_t window = XCB_NONE;
        if (managed) {
            window = open("Cover", over.size(), color);
            const uint32_t place[] = {uint32_t(over.x()), uint32_t(over.y())};
            xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                                 place);
        } else {
            window = create(over, color, true);
            xcb_map_window(connection_, window);
        }
        xcb_flush(connection_);
        std::optional<QRgb> shown;
        EXPECT_TRUE(testing_support::waitUntil([&] {
            shown = screenColor(over.center());
            return shown == color;
        })) << std::hex
            << shown.value_or(0);
    }

    // The manager's frame around a client of this connection.
    xcb_window_t frameOf(xcb_window_t window)
    {
        for (;;) {
            auto tree = capturedReply(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            if (!tree || tree->parent == tree->root || tree->parent == XCB_NONE)
                return tree ? window : XCB_NONE;
            window = tree->parent;
        }
    }

    // Whether the server keeps the window's pixels off the screen for someone.
    bool keptApart(xcb_window_t top)
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
        auto failed = capturedReply(xcb_request_check(
            connection_, xcb_composite_name_window_pixmap_checked(connection_, top, pixmap)));
        if (!failed)
            xcb_free_pixmap(connection_, pixmap);
        return !failed;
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

TEST_F(X11ScreenCaptureTest, CoveredWindowsComeBackInTheirOwnColourWithoutACompositor)
{
    ASSERT_FALSE(capture_->isCompositing());
    const xcb_window_t window = open("Covered", {400, 300}, red);
    const QRectF frame = find(window)->frame;
    const QSize size = frame.size().toSize();
    const struct {
        const char* cover;
        bool managed;
    } covers[] = {{"a managed window", true}, {"a window outside the manager's hands", false}};
    for (const auto& over : covers) {
        SCOPED_TRACE(over.cover);
        cover(frame, blue, over.managed);
        QImage picture;
        EXPECT_TRUE(showsInTheMiddle(window, size, red, &picture))
            << std::hex << picture.pixel(size.width() / 2, size.height() / 2);
        EXPECT_EQ(picture.size(), size);
    }
    // At its own size, drawn over a transparent picture, it covers it.
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, capture_->captureWindow(window, size.width(), size.height()).image);
    painter.end();
    EXPECT_EQ(canvas.pixel(size.width() / 2, size.height() / 2), red);
    EXPECT_FALSE(capture_->captureWindow(window, 0, 10).ok());
}

TEST_F(X11ScreenCaptureTest, KeepsTheWindowsShownBeforeItStartedUntilItEnds)
{
    const xcb_window_t window = open("Earlier", {300, 200}, red);
    const QRectF frame = find(window)->frame;
    const QSize size = frame.size().toSize();
    cover(frame, blue, false);
    const xcb_window_t top = frameOf(window);
    ASSERT_NE(top, XCB_NONE);
    EXPECT_TRUE(keptApart(top));

    // Nobody else asked the server to keep the windows apart: it stops when the service ends.
    capture_.reset();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !keptApart(top); }));
    EXPECT_EQ(screenColor(frame.toRect().center()), blue) << "the screen is drawn all along";

    capture_ = std::make_unique<X11ScreenCapture>(session()->display());
    QImage picture;
    EXPECT_TRUE(showsInTheMiddle(window, size, red, &picture))
        << std::hex << picture.pixel(size.width() / 2, size.height() / 2);
    EXPECT_EQ(screenColor(frame.toRect().center()), blue);
}

TEST_F(X11ScreenCaptureTest, AProgramThatShowsNoPicturesKeepsTheWindowsApartFromItsFirstCapture)
{
    const xcb_window_t window = open("Later", {300, 200}, red);
    const xcb_window_t top = frameOf(window);
    ASSERT_NE(top, XCB_NONE);
    capture_.reset();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !keptApart(top); }));

    capture_ = std::make_unique<X11ScreenCapture>(session()->display(),
                                                  X11ScreenCapture::KeepApart::atFirstCapture);
    EXPECT_FALSE(keptApart(top));
    EXPECT_TRUE(capture_->captureWindow(window, 30, 20).ok());
    EXPECT_TRUE(keptApart(top));
}

TEST_F(X11ScreenCaptureTest, AWindowPartlyOffTheScreenComesBackWhole)
{
    const xcb_window_t window = create({-100, 300, 200, 100}, blue, true);
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
    QImage picture;
    EXPECT_TRUE(testing_support::waitUntil([&] {
        picture = capture_->captureWindow(window, 200, 100).image;
        return !picture.isNull() && picture.pixel(50, 50) == blue && picture.pixel(150, 50) == blue;
    })) << std::hex
        << picture.pixel(50, 50);
}

TEST_F(X11ScreenCaptureTest, ACompositingManagerStartingLaterTakesOverAndHandsBack)
{
    const xcb_window_t window = open("Composited", {400, 300}, red);
    const QRectF frame = find(window)->frame;
    const QSize size = frame.size().toSize();
    cover(frame, blue, false);
    QImage picture;
    ASSERT_TRUE(showsInTheMiddle(window, size, red, &picture));

    // Its redirection by hand is not refused for the service's.
    CompositingManager manager(session()->display());
    ASSERT_TRUE(manager.running());
    EXPECT_TRUE(testing_support::waitUntil([&] { return capture_->isCompositing(); }));
    EXPECT_TRUE(showsInTheMiddle(window, size, red, &picture))
        << std::hex << picture.pixel(size.width() / 2, size.height() / 2);
    const QSize smaller(size.width() / 3, size.height() / 3);
    EXPECT_EQ(capture_->captureWindow(window, smaller.width(), smaller.height()).image.size(),
              smaller);

    // Once it leaves, the server draws the screen again and the service keeps its pictures.
    manager.leave();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !capture_->isCompositing(); }));
    EXPECT_TRUE(showsInTheMiddle(window, size, red, &picture))
        << std::hex << picture.pixel(size.width() / 2, size.height() / 2);
    const xcb_window_t fresh = create({600, 600, 50, 50}, red, true);
    xcb_map_window(connection_, fresh);
    xcb_flush(connection_);
    EXPECT_TRUE(testing_support::waitUntil([&] { return screenColor({625, 625}) == red; }));
}

TEST_F(X11ScreenCaptureTest, TakesOverFromACompositingManagerThatLeaves)
{
    CompositingManager manager(session()->display());
    ASSERT_TRUE(manager.running());
    capture_ = std::make_unique<X11ScreenCapture>(session()->display());
    ASSERT_TRUE(capture_->isCompositing());
    const xcb_window_t window = open("Handed over", {400, 300}, red);
    const QRectF frame = find(window)->frame;
    const QSize size = frame.size().toSize();
    const xcb_window_t cover = create(frame.toRect(), blue, true);
    xcb_map_window(connection_, cover);
    xcb_flush(connection_);
    QImage picture;
    EXPECT_TRUE(showsInTheMiddle(window, size, red, &picture));

    manager.leave();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !capture_->isCompositing(); }));
    EXPECT_EQ(screenColor(frame.toRect().center()), blue);
    EXPECT_TRUE(showsInTheMiddle(window, size, red, &picture))
        << std::hex << picture.pixel(size.width() / 2, size.height() / 2);
}

// The same tests' fixture on a server of the suite's own, started with other options.
template <const char* const* options> class X11ScreenCaptureOn : public X11ScreenCaptureTest {
protected:
    static void SetUpTestSuite() { SuiteSession<options>::start(); }
    static void TearDownTestSuite() { SuiteSession<options>::stop(); }
    testing_support::X11Session* session() const override
    {
        return SuiteSession<options>::running();
    }
};

// The same on a server without the Composite extension: the screen's pixels under the window.
using X11ScreenCaptureWithoutCompositeTest = X11ScreenCaptureOn<serverWithoutComposite>;

TEST_F(X11ScreenCaptureWithoutCompositeTest, TakesTheScreensPixelsUnderTheWindowWithoutACompositor)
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
    // What covers it shows, there being nothing else to take.
    cover(find(window)->frame, blue, false);
    EXPECT_TRUE(showsInTheMiddle(window, half, blue, &picture));
}

TEST_F(X11ScreenCaptureWithoutCompositeTest, WhatLiesBeyondTheScreensEdgeStaysTransparent)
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

// The same on a display of 30 bits a pixel (10 bits a channel): pictures of 8 bits a channel
// in the colours the windows show.
using X11ScreenCapture30BitTest = X11ScreenCaptureOn<serverOf30Bits>;

TEST_F(X11ScreenCapture30BitTest, AWindowAndTheScreenAroundItComeInTheirColours)
{
    ASSERT_EQ(screen_->root_depth, 30);
    const xcb_window_t window = open("Deep", {400, 300}, red);
    const QRectF frame = find(window)->frame;
    const QSize half(int(frame.width() / 2), int(frame.height() / 2));
    QImage picture;
    EXPECT_TRUE(showsInTheMiddle(window, half, red, &picture))
        << std::hex << picture.pixel(half.width() / 2, half.height() / 2);
    // An area from the window's middle to that of another window beside it.
    const QPoint middle = frame.center().toPoint();
    const xcb_window_t beside =
        create({int(frame.right()) + 40, middle.y() - 100, 200, 200}, blue, true);
    xcb_map_window(connection_, beside);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    const QRect area(middle.x(), middle.y() - 50, int(frame.right()) + 140 - middle.x(), 100);
    platform::ScreenGrab grab;
    EXPECT_TRUE(testing_support::waitUntil([&] {
        grab = capture_->captureArea(QRectF(area));
        return !grab.image.isNull() && grab.image.pixel(0, 50) == red &&
               grab.image.pixel(grab.image.width() - 1, 50) == blue;
    })) << grab.error.toStdString() << std::hex << " "
        << (grab.image.isNull() ? 0u : grab.image.pixel(0, 50));
}

TEST_F(X11ScreenCaptureTest, TheDesktopPictureIsThePixmapABackgroundSetterPublished)
{
    auto intern = [&](const char* name) {
        auto reply = capturedReply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    };
    const xcb_atom_t published = intern("_XROOTPMAP_ID");
    ASSERT_NE(published, xcb_atom_t(XCB_NONE));
    xcb_delete_property(connection_, screen_->root, published);
    xcb_delete_property(connection_, screen_->root, intern("ESETROOT_PMAP_ID"));
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    EXPECT_TRUE(capture_->desktopPicture().isNull()) << "none published";

    // Red on the left half, blue on the right, as large as the screen.
    const uint16_t width = screen_->width_in_pixels, height = screen_->height_in_pixels;
    const xcb_pixmap_t picture = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen_->root_depth, picture, screen_->root, width, height);
    const xcb_gcontext_t brush = xcb_generate_id(connection_);
    uint32_t colour[] = {red & 0xffffff};
    xcb_create_gc(connection_, brush, picture, XCB_GC_FOREGROUND, colour);
    const xcb_rectangle_t left{0, 0, uint16_t(width / 2), height};
    xcb_poly_fill_rectangle(connection_, picture, brush, 1, &left);
    colour[0] = blue & 0xffffff;
    xcb_change_gc(connection_, brush, XCB_GC_FOREGROUND, colour);
    const xcb_rectangle_t right{int16_t(width / 2), 0, uint16_t(width - width / 2), height};
    xcb_poly_fill_rectangle(connection_, picture, brush, 1, &right);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, screen_->root, published,
                        XCB_ATOM_PIXMAP, 32, 1, &picture);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));

    const QImage shown = capture_->desktopPicture();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(width, height));
    EXPECT_EQ(shown.pixel(10, height / 2), red);
    EXPECT_EQ(shown.pixel(width - 10, height / 2), blue);
    // Read again later by the name it had, from another thread.
    const QString source = capture_->desktopPictureSource();
    EXPECT_EQ(source, QStringLiteral("pixmap:%1").arg(picture));
    QImage named;
    std::thread([&] { named = capture_->desktopPicture(source); }).join();
    EXPECT_EQ(named, shown);
    EXPECT_TRUE(capture_->desktopPicture(QStringLiteral("pixmap:")).isNull());
    EXPECT_TRUE(capture_->desktopPicture(QStringLiteral("sim:1")).isNull());

    // The setter's pixmap gone, its name left behind: none.
    xcb_free_gc(connection_, brush);
    xcb_free_pixmap(connection_, picture);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    EXPECT_TRUE(capture_->desktopPicture().isNull());
    EXPECT_TRUE(capture_->desktopPicture(source).isNull());
    xcb_delete_property(connection_, screen_->root, published);
    xcb_flush(connection_);
}

} // namespace
