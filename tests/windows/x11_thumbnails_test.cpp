// Window pictures of real windows: the window list's loads through the X11 capture service,
// against an X server (Xvfb) and a window manager of the test's own.
#include "platform/linux/x11_screen_capture.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_privacy.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "windows/mover_test_support.h"
#include "windows/window_list.h"
#include "windows/window_thumbnails.h"

#include <QCoreApplication>

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

namespace {

// Runs the thumbnail loads in a simulated desktop where only screen capture is real. Windows are
// created over connection_ and pictured through capture_, both given the same display name, so
// window ids from one are valid in the other.
class X11ThumbnailsTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        // A skip or fatal failure in the base set-up only leaves that function, so it is checked
        // here. TearDown still runs afterwards, with connection_ null and the pointers empty.
        if (IsSkipped() || HasFatalFailure())
            return;
        moverPrefs().setConfig(AppPrefs());
        WindowThumbnails::forget();
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        capture_ = std::make_shared<platform::X11ScreenCapture>(session().display());
        ASSERT_TRUE(capture_->isAvailable());

        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path());
        desktop_->privacy().setGranted(platform::PrivacyAccess::screenRecording, true);
        platform::Platform::Services services = desktop_->services(platform::Bundle::main());
        // Replaces one service and leaves the rest simulated. The pointer is shared, so frame()
        // asks the same object that the loads use.
        services.screenCapture = capture_;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
    }

    void TearDown() override
    {
        // Loads must have ended before the cache is emptied, or a late one could fill it again for
        // the next test.
        EXPECT_TRUE(
            testing_support::waitUntil([] { return WindowThumbnails::loadsInFlight() == 0; }));
        WindowThumbnails::forget();
        // Reverse order of SetUp: the installation refers to the platform, which holds services
        // taken from the desktop.
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        capture_.reset();
        if (connection_) {
            // Gone before the connection ends: a later one may be given the same numbers.
            for (const xcb_window_t window : std::as_const(opened_))
                xcb_destroy_window(connection_, window);
            // The reply is awaited only for its timing: the server handles a connection's requests
            // in order, so the destroys before it are done once it arrives. The caller owns the
            // reply, hence the free.
            std::free(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
            xcb_disconnect(connection_);
        }
    }

    // A managed window filled with `color` by the server, shown with its decorations.
    xcb_window_t open(QSize size, QRgb color)
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        // Drops the alpha byte, so 0xff30a050 becomes the pixel value 0x30a050.
        const uint32_t background = color & 0xffffff;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                          uint16_t(size.width()), uint16_t(size.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          &background);
        const char title[] = "Pictured";
        xcb_icccm_set_wm_name(connection_, window, XCB_ATOM_STRING, 8, sizeof title - 1, title);
        // Noted before any wait, so TearDown destroys the window even when the checks below fail.
        opened_.append(window);
        // The session's manager is past its start-up: it takes the window, in its own time.
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        // ASSERT_ macros need a void function, so failures here are recorded and the window is
        // still returned.
        EXPECT_TRUE(testing_support::waitUntilManaged(connection_, window))
            << "the window was not managed";
        const bool shown = testing_support::waitUntil(
            [&] {
                const std::optional<QRectF> found = frame(window);
                // A frame taller than the content shows that the decorations are counted: for a
                // 200 by 150 window, a height of 150 keeps waiting.
                return found && found->height() > size.height();
            },
            testing_support::managerBound);
        EXPECT_TRUE(shown) << "the window was not shown with its decorations";
        return window;
    }
    std::optional<QRectF> frame(xcb_window_t window)
    {
        // Asks for a fresh list on every call. A window that is listed but off screen gives
        // nullopt, just like one not listed.
        for (const platform::ShareableWindow& listed : capture_->shareableContent().windows)
            if (listed.windowID == window && listed.onScreen)
                return listed.frame;
        return std::nullopt;
    }
    QHash<quint32, QImage> load(const QList<quint32>& windows, double maxSide)
    {
        // The optional tells "no answer yet" from an empty answer. After a timeout the caller gets
        // an empty hash, whose value() is a null image.
        std::optional<QHash<quint32, QImage>> answer;
        WindowList::loadThumbnails(
            windows, maxSide, nullptr,
            [&answer](QHash<quint32, QImage> pictures) { answer = std::move(pictures); });
        EXPECT_TRUE(testing_support::waitUntil([&answer] { return answer.has_value(); }));
        return answer.value_or(QHash<quint32, QImage>());
    }

    QTemporaryDir folder_;
    xcb_connection_t* connection_ = nullptr;
    std::shared_ptr<platform::X11ScreenCapture> capture_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    QList<xcb_window_t> opened_;
};

TEST_F(X11ThumbnailsTest, ARealWindowsPictureHasItsSizeAndColour)
{
    constexpr QRgb green = 0xff30a050;
    const xcb_window_t window = open({200, 150}, green);
    const std::optional<QRectF> shown = frame(window);
    ASSERT_TRUE(shown);
    // Small enough for two pixels per point.
    const QSize expected = WindowThumbnails::pictureSize(shown->size(), 480);
    // Guards the premise of the test: 200 points across become 400 pixels, within the limit of
    // 480.
    ASSERT_EQ(expected, (shown->size() * 2).toSize());

    // The server paints the window's background as it maps it; ask again until it has.
    QImage picture;
    EXPECT_TRUE(testing_support::waitUntil([&] {
        // Without this, a picture cached before the background was painted could be returned on
        // every try.
        WindowThumbnails::forget();
        picture = load({window}, 480).value(window);
        return !picture.isNull() &&
               picture.pixel(picture.width() / 2, picture.height() / 2) == green;
    })) << std::hex
        << picture.pixel(picture.width() / 2, picture.height() / 2);
    EXPECT_EQ(picture.size(), expected);
    // The cache was emptied just before the last load, so this picture can only come from that
    // load.
    EXPECT_EQ(WindowList::cachedThumbnail(window), picture);
}

} // namespace
