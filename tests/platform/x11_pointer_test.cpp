// The X11 pointer against a real X server (Xvfb) and window manager of the test's own: warps
// read back, held buttons pressed through XTest on another connection, and the place kept
// while the event taps hear the pointer rest.
#include "platform/linux/x11_event_stream.h"
#include "platform/linux/x11_pointer.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xcb/xfixes.h>

#include <cstring>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using platform::X11EventStream;
using platform::X11Pointer;

namespace {

class X11PointerTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        pointer_ = std::make_unique<X11Pointer>(session().display());
        ASSERT_TRUE(pointer_->isAvailable());
    }

    std::unique_ptr<X11Pointer> pointer_;
};

TEST_F(X11PointerTest, WarpsAreReadBackWithinTheScreen)
{
    // The session's screen is 1280 x 1024: places off it end at its edge.
    const struct {
        QPointF to;
        QPointF read;
    } cases[] = {
        {{100, 200}, {100, 200}},
        {{1279, 1023}, {1279, 1023}},
        {{640.7, 12.2}, {640, 12}},
        {{5000, -40}, {1279, 0}},
    };
    for (const auto& warp : cases) {
        pointer_->warp(warp.to);
        EXPECT_EQ(pointer_->location(), warp.read) << warp.to.x() << "," << warp.to.y();
    }
    // A place that is not a number leaves the pointer where it is.
    pointer_->warp(QPointF(qQNaN(), 5));
    EXPECT_EQ(pointer_->location(), QPointF(1279, 0));
}

TEST_F(X11PointerTest, HeldButtonsAreReported)
{
    int screenNumber = 0;
    xcb_connection_t* other = xcb_connect(session().display().constData(), &screenNumber);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const auto press = [&](bool down, std::uint8_t button) {
        xcb_test_fake_input(other, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button,
                            XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(other);
    };
    EXPECT_EQ(pointer_->pressedButtons(), 0u);
    // X numbers left 1, middle 2, right 3; the interface left 0, right 1, middle 2.
    const struct {
        std::uint8_t button;
        std::uint32_t bits;
    } cases[] = {{1, 1u << 0}, {3, 1u << 1}, {2, 1u << 2}};
    for (const auto& held : cases) {
        press(true, held.button);
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return pointer_->pressedButtons() == held.bits; }))
            << int(held.button);
        press(false, held.button);
        EXPECT_TRUE(testing_support::waitUntil([&] { return pointer_->pressedButtons() == 0; }));
    }
    xcb_disconnect(other);
}

// The seed is read without fetching the picture: it stays while the cursor shown stays, and
// moves on when the pointer enters a window with a cursor of its own.
TEST_F(X11PointerTest, TheCursorSeedMovesOnWhenTheCursorShownChanges)
{
    xcb_connection_t* other = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const QRect placed(320, 200, 200, 160);
    const testing_support::TextCursorWindow window =
        testing_support::mapTextCursorWindow(other, screen, placed, 0xff3060c0);

    pointer_->warp({40, 40});
    const std::optional<std::uint32_t> outside = pointer_->cursorSeed();
    ASSERT_TRUE(outside);
    pointer_->warp({50, 45});
    EXPECT_EQ(pointer_->cursorSeed(), outside);
    pointer_->warp(QPointF(placed.center()));
    std::optional<std::uint32_t> inside;
    EXPECT_TRUE(testing_support::waitUntil([&] {
        inside = pointer_->cursorSeed();
        return inside && inside != outside;
    }));
    pointer_->warp(QPointF(placed.center()) + QPointF(10, 10));
    EXPECT_EQ(pointer_->cursorSeed(), inside);
    xcb_destroy_window(other, window.window);
    xcb_free_cursor(other, window.cursor);
    xcb_disconnect(other);
}

// The pointing hand is known by its name: a window's cursor named as the hand is it, the same
// cursor named otherwise and the root's are not.
TEST_F(X11PointerTest, TheCursorNamedAsTheHandIsThePointingHand)
{
    for (const char* name : {"pointer", "pointing_hand", "hand1", "hand2"})
        EXPECT_TRUE(X11Pointer::isPointingHandName(name)) << name;
    for (const char* name : {"", "left_ptr", "default", "text", "Pointer", "hand"})
        EXPECT_FALSE(X11Pointer::isPointingHandName(name)) << name;

    xcb_connection_t* other = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    free(xcb_xfixes_query_version_reply(other, xcb_xfixes_query_version(other, 4, 0), nullptr));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const QRect placed(320, 200, 200, 160);
    const testing_support::TextCursorWindow window =
        testing_support::mapTextCursorWindow(other, screen, placed, 0xff3060c0);
    pointer_->warp({40, 40});
    EXPECT_FALSE(pointer_->showsPointingHand());
    for (const auto& [name, hand] : {std::pair{"hand2", true}, std::pair{"xterm", false}}) {
        xcb_xfixes_set_cursor_name(other, window.cursor, std::uint16_t(strlen(name)), name);
        xcb_flush(other);
        pointer_->warp({40, 40});
        pointer_->warp(QPointF(placed.center()));
        EXPECT_TRUE(
            testing_support::waitUntil(
                [&, hand = hand] { return pointer_->showsPointingHand() == hand; }))
            << name;
    }
    xcb_destroy_window(other, window.window);
    xcb_free_cursor(other, window.cursor);
    xcb_disconnect(other);
}

// Another program's connection: it moves the pointer as a mouse does (XTest), warps it, and
// can hold the server, which then answers no one else.
class OtherProgram {
public:
    explicit OtherProgram(const QByteArray& display)
        : connection_(xcb_connect(display.constData(), nullptr))
    {
        if (!xcb_connection_has_error(connection_))
            root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherProgram() { xcb_disconnect(connection_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool connected() const { return root_ != 0; }
    void move(QPoint to)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                            std::int16_t(to.x()), std::int16_t(to.y()), 0);
        sync();
    }
    void warp(QPoint to)
    {
        xcb_warp_pointer(connection_, XCB_NONE, root_, 0, 0, 0, 0, std::int16_t(to.x()),
                         std::int16_t(to.y()));
        sync();
    }
    void holdServer(bool held)
    {
        if (held)
            xcb_grab_server(connection_);
        else
            xcb_ungrab_server(connection_);
        sync();
    }

private:
    void sync()
    {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

platform::EventStream::TapCallback passAll()
{
    return [](platform::InputEventType, platform::InputEvent& event) { return &event; };
}

// While a tap hears the session, a resting pointer is read from the place last told: the read
// comes back while another program holds the server (a question would wait for it to let go),
// and a move of the mouse is read at once.
TEST_F(X11PointerTest, ARestingPointerIsReadWithoutAskingTheServerAndAMoveAtOnce)
{
    OtherProgram other(session().display());
    ASSERT_TRUE(other.connected());
    X11EventStream stream(session().display());
    ASSERT_TRUE(stream.isAvailable());
    EXPECT_FALSE(stream.pointerEventsHeard());
    std::unique_ptr<platform::EventTapPort> tap =
        stream.createTap(QStringLiteral("pointer test"), ~platform::EventMask{0}, passAll());
    ASSERT_TRUE(tap);
    ASSERT_TRUE(stream.pointerEventsHeard());
    // Only what the tap hears makes the place be asked again here.
    pointer_->followPointerEvents([&stream] { return stream.pointerEventsHeard(); },
                                  std::chrono::hours(1));

    pointer_->warp({100, 120});
    EXPECT_EQ(pointer_->location(), QPointF(100, 120));
    for (const QPoint to : {QPoint(300, 200), QPoint(301, 200), QPoint(40, 1000)}) {
        other.move(to);
        EXPECT_TRUE(
            testing_support::waitUntil([&] { return pointer_->location() == QPointF(to); }))
            << to.x() << "," << to.y();

        // Resting: the reads need nothing of the server. Should one ask, the server is let go
        // of after a while so that the test ends, and the read counts as failed.
        other.holdServer(true);
        std::mutex mutex;
        std::condition_variable readDone;
        bool done = false;
        bool letGo = false;
        std::thread guard([&] {
            std::unique_lock lock(mutex);
            if (!readDone.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
                letGo = true;
                other.holdServer(false);
            }
        });
        QPointF read;
        for (int i = 0; i < 25; ++i)
            read = pointer_->location();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        readDone.notify_one();
        guard.join();
        EXPECT_FALSE(letGo) << "a resting pointer's read waited for the server";
        EXPECT_EQ(read, QPointF(to));
        other.holdServer(false);
    }

    // With no tap left, each read asks the server again.
    tap.reset();
    EXPECT_FALSE(stream.pointerEventsHeard());
    other.warp({700, 500});
    EXPECT_EQ(pointer_->location(), QPointF(700, 500));
}

// A warp by another program makes no raw event: the thread the place is kept for reads it once
// the place is asked again, another thread at once.
TEST_F(X11PointerTest, AWarpByAnotherProgramIsReadAtTheNextQuestion)
{
    OtherProgram other(session().display());
    ASSERT_TRUE(other.connected());
    X11EventStream stream(session().display());
    ASSERT_TRUE(stream.isAvailable());
    std::unique_ptr<platform::EventTapPort> tap =
        stream.createTap(QStringLiteral("pointer test"), ~platform::EventMask{0}, passAll());
    ASSERT_TRUE(tap);
    pointer_->followPointerEvents([&stream] { return stream.pointerEventsHeard(); });

    pointer_->warp({200, 200});
    EXPECT_EQ(pointer_->location(), QPointF(200, 200));
    other.warp({640, 480});
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return pointer_->location() == QPointF(640, 480); }));
    other.warp({900, 100});
    EXPECT_EQ(std::async(std::launch::async, [this] { return pointer_->location(); }).get(),
              QPointF(900, 100));
    // A warp of its own is read at once.
    pointer_->warp({10, 20});
    EXPECT_EQ(pointer_->location(), QPointF(10, 20));
}

TEST(X11PointerWithoutDisplay, StaysAtTheOriginWithNothingHeld)
{
    X11Pointer pointer(QByteArrayLiteral(":4099"));
    EXPECT_FALSE(pointer.isAvailable());
    pointer.warp(QPointF(10, 10));
    EXPECT_EQ(pointer.location(), QPointF());
    EXPECT_EQ(pointer.pressedButtons(), 0u);
    EXPECT_FALSE(pointer.cursorSeed());
    EXPECT_FALSE(pointer.showsPointingHand());
}

} // namespace
