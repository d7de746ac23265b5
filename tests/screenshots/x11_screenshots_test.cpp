// The shell's screenshots on a real X server, used through the pointer and the keyboard as a
// person would (XTest): the shell started in a home of its own freezes the screen under its
// overlay when the screenshot URL comes in; a region dragged over two clients of known colours,
// a click in window mode on a client that another window covers, Escape, the shell killed
// while its overlay holds the keyboard, a scrolling screenshot of a program's long page and a
// region of that page grown by the wheel.
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using namespace std::chrono_literals;

constexpr QRgb redClient = 0xffd02020;
constexpr QRgb blueClient = 0xff2040d0;
constexpr QRgb greenCover = 0xff20c040;
// X key codes (evdev).
constexpr std::uint8_t escapeKeyX = 9;
constexpr std::uint8_t aKeyX = 38;

bool closeTo(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <
           30;
}

// The first row where two pictures of the same size and format differ; -1 for none.
int firstDifferentRow(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.bytesPerLine())) != 0)
            return y;
    return -1;
}

class X11ScreenshotsTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(home_.isValid());
        const QString root = home_.path();
        environment_ = testing_support::programEnvironment(root, session());
        // Only the history keeps the picture: no editor, no toast, no clipboard.
        ASSERT_TRUE(QDir().mkpath(support()));
        QFile settings(support() + "/config.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"welcomeDone": true, "capture": {"copyAfterCapture": false,
            "editAfterCapture": false, "previewAfterCapture": false}})");
        settings.close();
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }

    void TearDown() override
    {
        if (pageProgram_.state() != QProcess::NotRunning) {
            pageProgram_.kill();
            pageProgram_.waitForFinished(30000);
        }
        if (shell_.state() != QProcess::NotRunning) {
            shell_.terminate();
            if (!shell_.waitForFinished(30000))
                shell_.kill();
            shell_.waitForFinished(30000);
        }
        if (connection_)
            xcb_disconnect(connection_);
    }

    QString support() const { return home_.path() + "/.local/share/Ostrevin"; }
    QString history() const { return support() + "/Screenshots"; }
    static QString program() { return testing_support::buildPath(u"bin/tavelin"); }

    // A window of one colour; managed by the window manager unless `cover`, which stays
    // where it is put, above the others, out of the manager's list.
    xcb_window_t client(QRect placed, QRgb colour, bool cover = false)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const uint32_t values[] = {colour & 0xffffff, cover ? 1u : 0u,
                                   XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root,
                          int16_t(placed.x()), int16_t(placed.y()), uint16_t(placed.width()),
                          uint16_t(placed.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        if (!cover) {
            // Placed where asked: the manager honours a program's own position.
            const uint32_t hints[18] = {1u | 4u, 0, 0, 0, 0}; // USPosition | PPosition
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window,
                                XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        }
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        if (!cover) {
            EXPECT_TRUE(testing_support::waitUntilManaged(connection_, window));
        }
        return window;
    }

    // Where the window's contents lie on the screen now.
    QRect placeOf(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        const QRect place = geometry && at
                                ? QRect(at->dst_x, at->dst_y, geometry->width, geometry->height)
                                : QRect();
        std::free(geometry);
        std::free(at);
        return place;
    }

    QRgb screenPixel(QPoint at) { return testing_support::rootPixel(connection_, root_, at); }

    // The shell, started by the screenshot URL as a first launch is; true once its overlay
    // dims `probe`, a point of a client of colour `colour`. A URL that came before the shell was
    // ready is handed to it again by a later launch.
    bool startCapture(QPoint probe, QRgb colour)
    {
        EXPECT_TRUE(QFileInfo::exists(program())) << program().toStdString();
        shell_.setProcessEnvironment(environment_);
        shell_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&shell_, &QProcess::readyRead, [this] { output_ += shell_.readAll(); });
        shell_.start(program(), {QStringLiteral("tavelin://screenshot")});
        if (!shell_.waitForStarted(60000))
            return false;
        const auto dimmed = [&] {
            const QRgb now = screenPixel(probe);
            return !closeTo(now, colour) && qRed(now) < qRed(colour) * 0.8;
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (testing_support::waitUntil(dimmed, 60s))
                return true;
            QProcess launch;
            launch.setProcessEnvironment(environment_);
            launch.start(program(), {QStringLiteral("tavelin://screenshot")});
            launch.waitForFinished(60000);
        }
        return false;
    }

    void move(QPoint to)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                            int16_t(to.x()), int16_t(to.y()), 0);
        xcb_flush(connection_);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    void button(bool down)
    {
        xcb_test_fake_input(connection_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1,
                            XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(connection_);
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    void key(std::uint8_t code)
    {
        for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE})
            xcb_test_fake_input(connection_, type, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(connection_);
    }
    // A drag as a hand makes it, in steps, each seen by the overlay before the next.
    void drag(QPoint from, QPoint to)
    {
        move(from);
        button(true);
        for (int step = 1; step <= 10; ++step)
            move(from + (to - from) * step / 10);
        button(false);
    }

    // The picture the history got, once it has one.
    QImage storedPicture()
    {
        QImage picture;
        testing_support::waitUntil(
            [&] {
                const QStringList files =
                    QDir(history()).entryList({QStringLiteral("*.png")}, QDir::Files);
                if (files.size() != 1)
                    return false;
                picture = QImage(QDir(history()).filePath(files.first()));
                return !picture.isNull();
            },
            60s);
        return picture;
    }

    xcb_window_t focusedWindow()
    {
        xcb_get_input_focus_reply_t* focus =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t window = focus ? focus->focus : XCB_NONE;
        std::free(focus);
        return window;
    }

    // Whether this test's own connection can take the keyboard (nobody holds it); it gives it
    // back at once.
    bool keyboardFree()
    {
        xcb_grab_keyboard_reply_t* reply =
            xcb_grab_keyboard_reply(connection_,
                                    xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (free)
            std::free(xcb_request_check(
                connection_, xcb_ungrab_keyboard_checked(connection_, XCB_CURRENT_TIME)));
        return free;
    }

    // The top-level window of another program whose title is `title`, once the manager has it.
    xcb_window_t managedWindowTitled(const QByteArray& title)
    {
        const auto atom = [this](const char* name) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
                nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return value;
        };
        const xcb_atom_t clients = atom("_NET_CLIENT_LIST");
        xcb_window_t found = XCB_NONE;
        testing_support::waitUntil(
            [&] {
                xcb_get_property_reply_t* list = xcb_get_property_reply(
                    connection_,
                    xcb_get_property(connection_, 0, root_, clients, XCB_ATOM_WINDOW, 0, 1024),
                    nullptr);
                const auto* windows =
                    list ? static_cast<const xcb_window_t*>(xcb_get_property_value(list)) : nullptr;
                const int count = list ? xcb_get_property_value_length(list) / 4 : 0;
                for (int i = 0; i < count && found == XCB_NONE; ++i) {
                    xcb_get_property_reply_t* name = xcb_get_property_reply(
                        connection_,
                        xcb_get_property(connection_, 0, windows[i], XCB_ATOM_WM_NAME,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                        nullptr);
                    if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                                           xcb_get_property_value_length(name)) == title)
                        found = windows[i];
                    std::free(name);
                }
                std::free(list);
                return found != XCB_NONE;
            },
            60s);
        return found;
    }

    // The long page's program at (100, 150), 420 x 360, once it shows its page's top; the page.
    QImage startPage()
    {
        const QString pagePath = home_.path() + "/page.png";
        QProcessEnvironment pageEnvironment = environment_;
        pageEnvironment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
        pageProgram_.setProcessEnvironment(pageEnvironment);
        pageProgram_.setProcessChannelMode(QProcess::ForwardedChannels);
        pageProgram_.start(testing_support::buildPath(u"bin/scroll_page_peer"),
                           {pagePath, "100", "150", "420", "360", "150"});
        if (!pageProgram_.waitForStarted(60000))
            return {};
        const xcb_window_t window = managedWindowTitled("Scroll page");
        if (window == XCB_WINDOW_NONE ||
            !testing_support::waitUntil([&] { return QFileInfo::exists(pagePath); }, 60s))
            return {};
        const QImage page = QImage(pagePath).convertToFormat(QImage::Format_RGB32);
        pagePlace_ = placeOf(window);
        EXPECT_EQ(page.size(), QSize(420, 3000));
        EXPECT_EQ(pagePlace_.size(), QSize(420, 360));
        // Drawn: its pixels are the page's top.
        if (!showsPage(page, 0))
            return {};
        return page;
    }
    // Whether the page's program shows its page `offset` rows down.
    bool showsPage(const QImage& page, int offset)
    {
        return testing_support::waitUntil(
            [&] {
                // Points within the columns the tests select, where the page shows through.
                for (const QPoint at : {QPoint(30, 105), QPoint(200, 45), QPoint(350, 250)})
                    if (!closeTo(screenPixel(pagePlace_.topLeft() + at),
                                 page.pixel(at + QPoint(0, offset))))
                        return false;
                return true;
            },
            60s);
    }
    void wheelDown()
    {
        for (const uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
            xcb_test_fake_input(connection_, type, 5, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(connection_);
    }

    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess shell_;
    QProcess pageProgram_;
    QRect pagePlace_;
    QByteArray output_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

TEST_F(X11ScreenshotsTest, ARegionDraggedOverTwoClientsHoldsTheirColoursWhereTheyWere)
{
    const xcb_window_t red = client({100, 200, 400, 300}, redClient);
    const xcb_window_t blue = client({600, 200, 400, 300}, blueClient);
    const QRect redPlace = placeOf(red);
    const QRect bluePlace = placeOf(blue);
    ASSERT_FALSE(redPlace.intersects(bluePlace));
    ASSERT_TRUE(startCapture(redPlace.center(), redClient)) << output_.toStdString();
    // From inside the red client to inside the blue one.
    const QPoint from = redPlace.center();
    const QPoint to = bluePlace.center() + QPoint(0, 60);
    drag(from, to);
    const QImage picture = storedPicture();
    ASSERT_FALSE(picture.isNull()) << output_.toStdString();
    EXPECT_EQ(picture.size(), QSize(to.x() - from.x(), to.y() - from.y()));
    EXPECT_TRUE(closeTo(picture.pixel(10, 10), redClient)) << std::hex << picture.pixel(10, 10);
    // The drag's end lies in the blue client.
    const QPoint inBlue = to - from - QPoint(10, 10);
    EXPECT_TRUE(closeTo(picture.pixel(inBlue), blueClient)) << std::hex << picture.pixel(inBlue);
    // The overlay is gone and the keyboard is free again.
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return closeTo(screenPixel(from), redClient); }, 30s));
    EXPECT_TRUE(testing_support::waitUntil([&] { return keyboardFree(); }, 30s));
}

TEST_F(X11ScreenshotsTest, AClickInWindowModeTakesACoveredClientWithoutItsCover)
{
    const xcb_window_t red = client({100, 200, 400, 300}, redClient);
    const QRect redPlace = placeOf(red);
    // A window over the middle of the red client, which the window's picture must not show.
    const QRect covering(redPlace.center() - QPoint(100, 80), QSize(400, 300));
    client(covering, greenCover, true);
    ASSERT_TRUE(startCapture(redPlace.topLeft() + QPoint(30, 30), redClient))
        << output_.toStdString();
    // The toolbar's Window button: second of the kinds on the bar centred 36 points from the
    // top of the 1280-point screen.
    move({591, 63});
    button(true);
    button(false);
    const QPoint visible = redPlace.topLeft() + QPoint(30, 30);
    move(visible);
    move(visible + QPoint(5, 5));
    button(true);
    button(false);
    const QImage picture = storedPicture();
    ASSERT_FALSE(picture.isNull()) << output_.toStdString();
    EXPECT_GE(picture.width(), redPlace.width());
    EXPECT_GE(picture.height(), redPlace.height());
    EXPECT_TRUE(closeTo(picture.pixel(picture.width() / 2, picture.height() / 2), redClient))
        << std::hex << picture.pixel(picture.width() / 2, picture.height() / 2);
    int green = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            green += closeTo(picture.pixel(x, y), greenCover) ? 1 : 0;
    EXPECT_EQ(green, 0);
}

TEST_F(X11ScreenshotsTest, EscapeCancelsAndTheClientGetsTheKeyboardBack)
{
    const xcb_window_t red = client({100, 200, 400, 300}, redClient);
    const QRect redPlace = placeOf(red);
    // The client has the keyboard before the capture.
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, red, XCB_CURRENT_TIME);
    ASSERT_TRUE(testing_support::waitUntil([&] { return focusedWindow() == red; }, 30s));
    ASSERT_TRUE(startCapture(redPlace.center(), redClient)) << output_.toStdString();
    // The overlay holds the keyboard.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !keyboardFree(); }, 30s));
    key(escapeKeyX);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return closeTo(screenPixel(redPlace.center()), redClient); }, 30s));
    EXPECT_TRUE(QDir(history()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
    // A key typed then reaches the client, which nobody gave the focus again by hand.
    bool typed = false;
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            key(aKeyX);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                if ((event->response_type & 0x7f) == XCB_KEY_PRESS &&
                    reinterpret_cast<xcb_key_press_event_t*>(event)->event == red)
                    typed = true;
                std::free(event);
            }
            return typed;
        },
        30s));
}

TEST_F(X11ScreenshotsTest, AShellKilledMidCaptureLeavesNoGrab)
{
    const xcb_window_t red = client({100, 200, 400, 300}, redClient);
    const QRect redPlace = placeOf(red);
    ASSERT_TRUE(startCapture(redPlace.center(), redClient)) << output_.toStdString();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !keyboardFree(); }, 30s));
    ::kill(pid_t(shell_.processId()), SIGKILL);
    ASSERT_TRUE(shell_.waitForFinished(30000));
    EXPECT_TRUE(testing_support::waitUntil([&] { return keyboardFree(); }, 30s));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return closeTo(screenPixel(redPlace.center()), redClient); }, 30s));
}

// The scrolling kind chosen on the bar, an area dragged inside a program's long page: the shell
// scrolls the page with wheel clicks until it stops moving and stitches one picture that holds
// the page's rows from the area's top down to its end, each once, in order.
TEST_F(X11ScreenshotsTest, AScrollingScreenshotOfALongPageHoldsItsRowsOnceInOrder)
{
    const QImage page = startPage();
    ASSERT_FALSE(page.isNull());
    const QRect place = pagePlace_;

    // A white point of the page, which the overlay dims.
    QPoint white(2, 2);
    ASSERT_EQ(page.pixel(white) & 0xffffff, 0xffffffu);
    ASSERT_TRUE(startCapture(place.topLeft() + white, 0xffffffff)) << output_.toStdString();
    // The toolbar's Scrolling button: the fourth kind on the bar.
    move({687, 63});
    button(true);
    button(false);
    const QPoint from = place.topLeft() + QPoint(20, 30);
    // Its lower edge across the lines' blocks: rows that stay the same at the area's edge in
    // every frame would be a fixed band, kept once.
    const QPoint to = place.topLeft() + QPoint(370, 287);
    drag(from, to);

    const QImage picture = storedPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull()) << output_.toStdString();
    // The page moves 60 rows a click until its last 360 rows show: the area's rows from its
    // first place to its last.
    const QImage expected = page.copy(20, 30, 350, (3000 - 360) + 257);
    ASSERT_EQ(picture.size(), expected.size()) << output_.toStdString();
    const int firstWrong = firstDifferentRow(picture, expected);
    EXPECT_EQ(firstWrong, -1) << "the stitched rows differ from the page's from row " << firstWrong;
}

// A region dragged inside the long page and grown by the wheel: the first turn opens the
// overlay over the region's column, where the page shows live and takes the next turns; the
// picture holds the page's rows from the press down to the pointer, what scrolled by included.
TEST_F(X11ScreenshotsTest, ARegionGrownByTheWheelHoldsThePageFromThePressToThePointer)
{
    const QImage page = startPage();
    ASSERT_FALSE(page.isNull());
    const QRect place = pagePlace_;
    const QPoint white(2, 2);
    ASSERT_TRUE(startCapture(place.topLeft() + white, 0xffffffff)) << output_.toStdString();
    const QPoint from = place.topLeft() + QPoint(20, 30);
    const QPoint to = place.topLeft() + QPoint(370, 287);
    move(from);
    button(true);
    for (int step = 1; step <= 10; ++step)
        move(from + (to - from) * step / 10);
    // The first turn begins growing: the column shows the live page, undimmed.
    const QPoint inColumn(200, 1);
    ASSERT_EQ(page.pixel(inColumn) & 0xffffff, 0xffffffu);
    wheelDown();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return closeTo(screenPixel(place.topLeft() + inColumn), 0xffffffff); }, 60s))
        << output_.toStdString();
    // Three more scroll the page 60 rows each.
    for (int turn = 1; turn <= 3; ++turn) {
        wheelDown();
        ASSERT_TRUE(showsPage(page, 60 * turn)) << turn;
    }
    button(false);

    const QImage picture = storedPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull()) << output_.toStdString();
    const QImage expected = page.copy(20, 30, 350, 257 + 180);
    ASSERT_EQ(picture.size(), expected.size());
    const int firstWrong = firstDifferentRow(picture, expected);
    EXPECT_EQ(firstWrong, -1) << "the stitched rows differ from the page's from row " << firstWrong;
}

} // namespace
