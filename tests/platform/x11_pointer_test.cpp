// The X11 pointer against a real X server (Xvfb) and window manager of the test's own: warps
// read back, held buttons pressed through XTest on another connection.
#include "platform/linux/x11_pointer.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xcb/xfixes.h>

#include <cstring>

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
        const bool wanted = hand;
        EXPECT_TRUE(
            testing_support::waitUntil([&] { return pointer_->showsPointingHand() == wanted; }))
            << name;
    }
    xcb_destroy_window(other, window.window);
    xcb_free_cursor(other, window.cursor);
    xcb_disconnect(other);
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
