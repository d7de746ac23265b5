// The X11 event stream against a real X server (Xvfb) and window manager (openbox) of the test's
// own, driven through XTest by the test as a person's keyboard and mouse would be.
#include "platform/key_codes.h"
#include "platform/linux/x11_event_stream.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QProcess>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using platform::EventField;
using platform::InputEvent;
using platform::InputEventType;
using platform::KeyChord;
using platform::X11EventStream;
namespace key = platform::key_code;
namespace flag = platform::event_flags;

namespace {

// X key codes of the server's keyboard (evdev numbering).
constexpr std::uint8_t xShiftL = 50;
// An X key code is the evdev code plus 8: left Control is 29 there and 37 here, and A is 30 there
// and 38 here.
constexpr std::uint8_t xControlL = 37;
constexpr std::uint8_t xAltL = 64;
constexpr std::uint8_t xAltR = 108;
constexpr std::uint8_t xSuperL = 133;
constexpr std::uint8_t xCapsLock = 66;
constexpr std::uint8_t xA = 38;
constexpr std::uint8_t xB = 56;
constexpr std::uint8_t xJ = 44;
constexpr std::uint8_t xK = 45;
constexpr std::uint8_t xL = 46;
constexpr std::uint8_t xTab = 23;
constexpr std::uint8_t xLeft = 113;
constexpr std::uint8_t xF5 = 71;

// Gives each test a stream under test and a separate X connection of its own. That connection
// plays several parts: it is the person at the keyboard through XTest, the program whose window
// receives what the taps let through, and the rival program that grabs keys. The tap's callback
// runs on another thread than the test, so what it records is reached through the locked helpers,
// and tests wait for events instead of expecting them at once.
class X11EventStreamTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        // An ASSERT or a skip in the base class returns from that function alone, so its outcome
        // has to be looked at here before the display is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        int screenNumber = 0;
        connection_ = xcb_connect(display().constData(), &screenNumber);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        stream_ = std::make_unique<X11EventStream>(display());
        ASSERT_TRUE(stream_->isAvailable());
    }

    // Runs even when SetUp skipped or failed, so the connection may still be null. The tap goes
    // first: it came from the stream, and its callback uses this fixture's members.
    void TearDown() override
    {
        tap_.reset();
        stream_.reset();
        if (connection_) {
            for (const xcb_window_t window : opened_)
                xcb_destroy_window(connection_, window);
            xcb_flush(connection_);
            xcb_disconnect(connection_);
        }
    }

    static const QByteArray& display() { return session().display(); }

    // Ten seconds is the limit, not the usual wait: it returns as soon as the condition holds, and
    // false when the time is up.
    bool waitFor(const std::function<bool()>& condition)
    {
        return testing_support::waitUntil(condition, std::chrono::seconds(10));
    }

    // A tap recording what it sees; it drops the events `drop` picks.
    void startTap(std::function<bool(const InputEvent&)> drop = {})
    {
        // Set before the tap exists, so the callback never sees it change. The inverted zero mask
        // then asks for all types of event.
        drop_ = std::move(drop);
        tap_ = stream_->createTap(QStringLiteral("test tap"), ~platform::EventMask{0},
                                  [this](InputEventType type, InputEvent& event) {
                                      // Held through the whole callback, so `drop` must not call
                                      // seen(), forget() or first(), which take the same lock.
                                      std::lock_guard lock(mutex_);
                                      if (type == InputEventType::tapDisabledByTimeout) {
                                          // A notice is counted, not recorded, so the lists of
                                          // seen events hold real input alone.
                                          ++notices_;
                                          if (reenable_)
                                              tapPort_.load()->setEnabled(true);
                                          return &event;
                                      }
                                      // Recorded before `drop` is asked, so seen() also holds the
                                      // events that are then kept from the other programs.
                                      // Returning null drops an event; returning its address
                                      // passes it on.
                                      seen_.push_back(event);
                                      return drop_ && drop_(event) ? nullptr : &event;
                                  });
        ASSERT_TRUE(tap_);
        tapPort_.store(tap_.get());
    }

    std::vector<InputEvent> seen()
    {
        // Returns a copy, so callers can walk through it while the callback goes on adding events.
        std::lock_guard lock(mutex_);
        return seen_;
    }
    void forget()
    {
        std::lock_guard lock(mutex_);
        seen_.clear();
    }
    // The first event seen of `type` (and key code, where given).
    std::optional<InputEvent> first(InputEventType type, int code = -1)
    {
        // Works on a snapshot in order of arrival. Without a code the first event of the type will
        // do; a code of 0 still counts as given, since just negative ones mean none.
        for (const InputEvent& event : seen()) {
            if (event.type() == type &&
                (code < 0 || event.integerField(EventField::keyboardEventKeycode) == code))
                return event;
        }
        return std::nullopt;
    }
    bool waitForEvent(InputEventType type, int code = -1)
    {
        return waitFor([&] { return first(type, code).has_value(); });
    }

    void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0)
    {
        // For a key or button `detail` is its number. For a motion it tells how to read x and y: 0
        // as a position on the root window, 1 as a distance from where the pointer is.
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, screen_->root, x, y,
                            XCB_NONE);
        // XCB keeps requests in a buffer; without the flush the input could sit there while the
        // test waits for it.
        xcb_flush(connection_);
    }
    void press(std::uint8_t key) { fake(XCB_KEY_PRESS, key); }
    void release(std::uint8_t key) { fake(XCB_KEY_RELEASE, key); }
    // Presses `keys` in order and lets go of them the other way round.
    void chord(std::initializer_list<std::uint8_t> keys)
    {
        // Modifiers therefore come first in the list: {Control, Alt, J} presses J last and
        // releases it first, so both of its events carry the modifiers.
        for (const std::uint8_t k : keys)
            press(k);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            release(*it);
    }
    void moveTo(std::int16_t x, std::int16_t y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }
    void click(std::uint8_t button)
    {
        fake(XCB_BUTTON_PRESS, button);
        fake(XCB_BUTTON_RELEASE, button);
    }

    // A window of this process, shown and (when `focused`) given the keyboard focus; it hears
    // its key presses.
    xcb_window_t openWindow(QRect frame, bool focused)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_create_window(
            connection_, XCB_COPY_FROM_PARENT, window, screen_->root, std::int16_t(frame.x()),
            std::int16_t(frame.y()), std::uint16_t(frame.width()), std::uint16_t(frame.height()), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_EVENT_MASK, &events);
        // Noted before it is shown, so TearDown destroys the window even when mapping it fails.
        opened_.push_back(window);
        // A manager that has just started may miss the first map: map again if so.
        bool shown = false;
        // Up to three attempts of four seconds each. The unmap makes the next map a new request,
        // since mapping a window that is already mapped does nothing.
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            xcb_unmap_window(connection_, window);
            xcb_map_window(connection_, window);
            xcb_flush(connection_);
            shown = testing_support::waitUntil(
                [&] {
                    auto* reply = xcb_get_window_attributes_reply(
                        connection_, xcb_get_window_attributes(connection_, window), nullptr);
                    // The reply is null when the request fails, and it belongs to the caller, who
                    // must free it either way.
                    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
                    std::free(reply);
                    return viewable;
                },
                std::chrono::seconds(4));
        }
        EXPECT_TRUE(shown);
        if (focused) {
            // The focus is asked for again at each look, because the window manager may move it
            // elsewhere after the window appears. It counts once the server names this very
            // window.
            EXPECT_TRUE(waitFor([&] {
                xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
                auto* reply = xcb_get_input_focus_reply(connection_,
                                                        xcb_get_input_focus(connection_), nullptr);
                const bool has = reply && reply->focus == window;
                std::free(reply);
                return has;
            }));
        }
        return window;
    }

    // The key codes of the presses the test's windows received so far (and keeps them).
    std::vector<std::uint8_t> windowKeyPresses()
    {
        // Empties the event queue, dropping whatever is not a key press. The presses gather in a
        // member over the whole test, so an earlier press is still found by a later call.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit marks events sent by another client; it is masked off to leave the bare
            // type.
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS)
                windowPresses_.push_back(reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
            std::free(event);
        }
        return windowPresses_;
    }
    bool windowGot(std::uint8_t key)
    {
        const std::vector<std::uint8_t> presses = windowKeyPresses();
        return std::find(presses.begin(), presses.end(), key) != presses.end();
    }

    // Whether this test's own connection can grab the chord (it lets go again at once).
    bool canGrab(std::uint8_t key, std::uint16_t modifiers)
    {
        // The server refuses a key and modifier pair that another client has grabbed, and the
        // checked request waits for that answer. Do not use it for a pair this connection holds
        // itself: the server lets a client replace its own grab, so the answer would be true and
        // the ungrab below would then give that grab away.
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 1, screen_->root, modifiers, key,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        if (!error) {
            xcb_ungrab_key(connection_, key, screen_->root, modifiers);
            xcb_flush(connection_);
        }
        return error == nullptr;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::vector<xcb_window_t> opened_;
    std::vector<std::uint8_t> windowPresses_;
    std::unique_ptr<X11EventStream> stream_;
    std::unique_ptr<platform::EventTapPort> tap_;
    // The callback's way back to its own tap. It is atomic because the test's thread stores it
    // while the callback may run on another.
    std::atomic<platform::EventTapPort*> tapPort_{nullptr};

    // Guards the recorded events, the notice count and the re-enable switch, which the test and
    // the callback both use.
    std::mutex mutex_;
    std::vector<InputEvent> seen_;
    std::function<bool(const InputEvent&)> drop_;
    int notices_ = 0;
    // Whether the callback turns its tap on again when told that it was disabled; change it under
    // the lock.
    bool reenable_ = true;
};

TEST_F(X11EventStreamTest, KeysArriveWithMacCodesAndModifierFlags)
{
    startTap();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> modifiers;
        std::uint8_t key;
        int code;
        std::uint64_t flags;
    };
    // The flags are those expected at the key's own press: the general flag of each modifier
    // together with the one for its side. Arrow and function keys add flags of their own, so
    // Win+Left carries numericPad and secondaryFn although no such modifier is pressed.
    const Case cases[] = {
        {"a alone", {}, xA, key::a, 0},
        {"Shift+A", {xShiftL}, xA, key::a, flag::shift | flag::deviceLeftShift},
        {"right Option+Tab", {xAltR}, xTab, key::tab, flag::alternate | flag::deviceRightAlternate},
        {"Win+Left",
         {xSuperL},
         xLeft,
         key::leftArrow,
         flag::command | flag::deviceLeftCommand | flag::numericPad | flag::secondaryFn},
        {"Control+Shift+F5",
         {xControlL, xShiftL},
         xF5,
         key::f5,
         flag::control | flag::deviceLeftControl | flag::shift | flag::deviceLeftShift |
             flag::secondaryFn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        for (const std::uint8_t modifier : c.modifiers)
            press(modifier);
        press(c.key);
        release(c.key);
        for (auto it = c.modifiers.rbegin(); it != c.modifiers.rend(); ++it)
            release(*it);
        // A press and a release for the key and for each modifier: 2 events for A alone, 4 for
        // Win+Left, 6 for Control+Shift+F5. Waiting for the last one to carry no flags makes sure
        // nothing is left held for the next case.
        ASSERT_TRUE(waitFor([&] {
            const std::vector<InputEvent> events = seen();
            return events.size() == 2 + 2 * c.modifiers.size() && events.back().flags() == 0;
        }));
        const std::optional<InputEvent> down = first(InputEventType::keyDown, c.code);
        ASSERT_TRUE(down);
        EXPECT_EQ(down->flags(), c.flags);
        // The key is pressed once and not by a program's post, so it is no repeat and carries no
        // marker.
        EXPECT_EQ(down->integerField(EventField::keyboardEventAutorepeat), 0);
        EXPECT_EQ(down->integerField(EventField::eventSourceUserData), 0);
        ASSERT_TRUE(first(InputEventType::keyUp, c.code));
        if (!c.modifiers.empty()) {
            const std::optional<InputEvent> changed = first(InputEventType::flagsChanged);
            ASSERT_TRUE(changed);
            // The first change comes after the first modifier alone, so for Control+Shift it holds
            // just Control. Hence the check for some shared flag, with the bits for the side left
            // out, instead of for equality.
            EXPECT_NE(changed->flags() & c.flags & ~flag::deviceMask, 0u);
        }
    }
}

TEST_F(X11EventStreamTest, CapsLockTogglesAtEachPress)
{
    startTap();
    chord({xCapsLock});
    chord({xA});
    chord({xCapsLock});
    chord({xB});
    // B comes last, so once it is seen the press of A is there too, and the lookups below cannot
    // come back empty.
    ASSERT_TRUE(waitForEvent(InputEventType::keyDown, key::b));
    EXPECT_EQ(first(InputEventType::keyDown, key::a)->flags(), flag::alphaShift);
    // The second press of Caps Lock switched it off again. The flag follows the lock's state, not
    // whether the key is down, for it was up during both letters.
    EXPECT_EQ(first(InputEventType::keyDown, key::b)->flags(), 0u);
}

TEST_F(X11EventStreamTest, PointerEventsCarryRootLocationsButtonsAndWheels)
{
    // Reaches from 100 to 600 across and from 100 to 500 down, so the points used below all lie on
    // this window and the clicks do not land on the desktop.
    openWindow(QRect(100, 100, 500, 400), false);
    startTap();
    moveTo(200, 300);
    // The pointer has to be known to be at its start before the list is emptied, or this move
    // could turn up among the events compared below.
    ASSERT_TRUE(waitFor([&] {
        const std::optional<InputEvent> moved = first(InputEventType::mouseMoved);
        return moved && moved->location() == QPointF(200, 300);
    }));
    forget();
    fake(XCB_BUTTON_PRESS, 1);
    moveTo(240, 310);
    fake(XCB_BUTTON_RELEASE, 1);
    click(1);
    click(1);
    click(3);
    click(2);
    click(9);
    click(4);
    click(5);
    click(7);
    // The wheel clicks were sent last and events arrive in order, so with three of them seen the
    // earlier ones are all there.
    ASSERT_TRUE(waitFor([&] {
        const std::vector<InputEvent> events = seen();
        return std::count_if(events.begin(), events.end(), [](const InputEvent& event) {
                   return event.type() == InputEventType::scrollWheel;
               }) == 3;
    }));
    const std::vector<InputEvent> events = seen();
    struct Expected {
        InputEventType type;
        QPointF at;
        int button;
        int clicks;
    };
    // A click count of 0 means that it is not compared, as for the drag. The release after the
    // drag still belongs to the first press; the next press, 40 pixels across from it, counts as 1
    // again and the one after that as 2. X button 2 arrives as the center button and button 9 as
    // number 4.
    const Expected expected[] = {
        {InputEventType::leftMouseDown, {200, 300}, platform::mouse_button::left, 1},
        {InputEventType::leftMouseDragged, {240, 310}, platform::mouse_button::left, 0},
        {InputEventType::leftMouseUp, {240, 310}, platform::mouse_button::left, 1},
        // Away from the first press: a new click.
        {InputEventType::leftMouseDown, {240, 310}, platform::mouse_button::left, 1},
        {InputEventType::leftMouseUp, {240, 310}, platform::mouse_button::left, 1},
        {InputEventType::leftMouseDown, {240, 310}, platform::mouse_button::left, 2},
        {InputEventType::leftMouseUp, {240, 310}, platform::mouse_button::left, 2},
        {InputEventType::rightMouseDown, {240, 310}, platform::mouse_button::right, 1},
        {InputEventType::rightMouseUp, {240, 310}, platform::mouse_button::right, 1},
        {InputEventType::otherMouseDown, {240, 310}, platform::mouse_button::center, 1},
        {InputEventType::otherMouseUp, {240, 310}, platform::mouse_button::center, 1},
        {InputEventType::otherMouseDown, {240, 310}, 4, 1},
        {InputEventType::otherMouseUp, {240, 310}, 4, 1},
    };
    // 13 expected events and 3 of the wheel; the indexing below relies on at least 16 being there.
    ASSERT_GE(events.size(), std::size(expected) + 3);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type(), expected[i].type);
        EXPECT_EQ(events[i].location(), expected[i].at);
        EXPECT_EQ(events[i].integerField(EventField::mouseEventButtonNumber), expected[i].button);
        if (expected[i].clicks > 0) {
            EXPECT_EQ(events[i].integerField(EventField::mouseEventClickState), expected[i].clicks);
        }
    }
    // The wheel events follow straight after the buttons: X button 4 is one step of +1 on the
    // first axis, 5 one of -1, and 7 one of -1 on the second.
    const InputEvent* wheel = &events[std::size(expected)];
    EXPECT_EQ(wheel[0].integerField(EventField::scrollWheelEventDeltaAxis1), 1);
    EXPECT_EQ(wheel[1].integerField(EventField::scrollWheelEventDeltaAxis1), -1);
    EXPECT_EQ(wheel[2].integerField(EventField::scrollWheelEventDeltaAxis2), -1);
    EXPECT_EQ(wheel[2].location(), QPointF(240, 310));
}

// A press lands where the pointer is, however it got there: warped by a program (no raw move at
// all) or moved by XTest relative to where it was (a raw move that holds the deltas).
TEST_F(X11EventStreamTest, PressesLandWhereThePointerIsAfterAWarpOrARelativeMove)
{
    openWindow(QRect(100, 100, 500, 400), false);
    startTap();
    moveTo(200, 300);
    ASSERT_TRUE(waitFor([&] {
        const std::optional<InputEvent> moved = first(InputEventType::mouseMoved);
        return moved && moved->location() == QPointF(200, 300);
    }));
    struct Case {
        const char* how;
        std::function<void()> move;
        QPointF at;
    };
    // The cases build on each other: the warp puts the pointer at 420, 260, and the relative move
    // takes it from there to 435, 265. Changing their order would change the expected points.
    const Case cases[] = {
        {"warped",
         [&] {
             xcb_warp_pointer(connection_, XCB_NONE, screen_->root, 0, 0, 0, 0, 420, 260);
             xcb_flush(connection_);
         },
         {420, 260}},
        {"moved by 15, 5", [&] { fake(XCB_MOTION_NOTIFY, 1, 15, 5); }, {435, 265}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        forget();
        c.move();
        click(2);
        ASSERT_TRUE(waitForEvent(InputEventType::otherMouseUp));
        EXPECT_EQ(first(InputEventType::otherMouseDown)->location(), c.at);
        EXPECT_EQ(first(InputEventType::otherMouseUp)->location(), c.at);
        // A move need not be reported, since a warp gives no raw one; but if there is one it has
        // to name the new place.
        if (const std::optional<InputEvent> moved = first(InputEventType::mouseMoved)) {
            EXPECT_EQ(moved->location(), c.at);
        }
    }
}

// The whole pixels a glide of `pixels` sends at 120 ticks a second, its distance left decaying
// with the time constant `tau` (seconds), as a smooth scroll sends one notch.
std::vector<int> glideSteps(int pixels, double tau)
{
    std::vector<int> steps;
    // The share of the remaining distance covered in one tick. With tau 0.1 it is 1 - exp(-1/12),
    // about 0.08, so a glide of 36 pixels starts with about 2.9.
    const double share = 1 - std::exp(-1.0 / (120 * tau));
    double left = pixels;
    double carried = 0;
    int sent = 0;
    while (sent != pixels) {
        const double part = left * share;
        left -= part;
        carried += part;
        // Whole pixels are sent and the fraction is carried over: 2.9 sends 2 and keeps 0.9, the
        // next tick adds about 2.6 and sends 3. Cutting towards zero treats glides up and down
        // alike.
        int whole = int(std::trunc(carried));
        // The decay never quite reaches zero, so below half a pixel the rest is sent in one go.
        // That makes the steps add up to `pixels` exactly, which is also what ends the loop.
        if (std::abs(left) < 0.5)
            whole = pixels - sent;
        carried -= whole;
        // Slow ticks near the end may have no whole pixel to send, and those add no step.
        if (whole != 0)
            steps.push_back(whole);
        sent += whole;
    }
    return steps;
}

InputEvent continuousScroll(int vertical, int horizontal)
{
    InputEvent event = InputEvent::scrollWheel(nullptr, platform::ScrollEventUnit::pixel, 2,
                                               vertical, horizontal);
    event.setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
    return event;
}

// A notch of the wheel sent as a glide of small continuous scrolls reaches the server as one
// wheel click, whatever the glide's length; pixels left over add up.
TEST_F(X11EventStreamTest, ContinuousScrollsBecomeAClickPerClicksWorthOfPixels)
{
    startTap();
    // One notch as the shell sends it in a smooth style: three lines of 12 pixels.
    const int notch = 36;
    // The cases count on a click being worth exactly one notch, so a changed constant stops the
    // test here instead of failing them one by one.
    ASSERT_EQ(X11EventStream::pixelsPerClick, notch);
    enum Click : std::int8_t { up = 1, down = -1 };
    struct Case {
        const char* name;
        std::vector<InputEvent> scrolls;
        std::vector<std::int8_t> clicks;
    };
    const auto glide = [](int pixels, double tau) {
        std::vector<InputEvent> scrolls;
        for (const int step : glideSteps(pixels, tau))
            scrolls.push_back(continuousScroll(step, 0));
        return scrolls;
    };
    const auto joined = [](std::vector<InputEvent> first, const std::vector<InputEvent>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    // The stream keeps leftover pixels between posts, so the order matters: 36 / 3 = 12 pixels
    // give no click, and the following 24 complete the 36 for one. The other cases use up whole
    // notches and leave nothing over for their successors. The glides of different lengths have
    // the same sum and so must give the same clicks.
    const std::vector<Case> cases = {
        {"a notch up, gliding briefly", glide(notch, 0.06), {up}},
        {"a notch up, gliding longer", glide(notch, 0.1), {up}},
        {"a notch up, gliding longest", glide(notch, 0.14), {up}},
        {"two notches down", glide(-2 * notch, 0.1), {down, down}},
        {"a notch a pixel at a time", std::vector<InputEvent>(notch, continuousScroll(1, 0)), {up}},
        {"less than half a notch", glide(notch / 3, 0.1), {}},
        {"the rest of that notch", glide(notch - notch / 3, 0.1), {up}},
        {"a notch up and one down", joined(glide(notch, 0.1), glide(-notch, 0.1)), {up, down}},
        {"lines are clicks",
         {InputEvent::scrollWheel(nullptr, platform::ScrollEventUnit::line, 1, -3)},
         {down, down, down}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        for (const InputEvent& scroll : c.scrolls)
            stream_->post(scroll, platform::EventTapLocation::session);
        // A click to the left after them: once it is seen, every click before it is.
        stream_->post(InputEvent::scrollWheel(nullptr, platform::ScrollEventUnit::line, 2, 0, 1),
                      platform::EventTapLocation::session);
        const auto horizontal = [](const InputEvent& event) {
            return event.integerField(EventField::scrollWheelEventDeltaAxis2) != 0;
        };
        ASSERT_TRUE(waitFor([&] {
            const std::vector<InputEvent> events = seen();
            return std::any_of(events.begin(), events.end(), horizontal);
        }));
        // Just the vertical clicks are compared; the closing one to the side is left out. Each
        // click arrives as an event of its own, so a scroll of three lines down appears as three
        // times -1.
        std::vector<std::int8_t> clicks;
        for (const InputEvent& event : seen()) {
            if (event.type() == InputEventType::scrollWheel && !horizontal(event))
                clicks.push_back(
                    std::int8_t(event.integerField(EventField::scrollWheelEventDeltaAxis1)));
        }
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(X11EventStreamTest, PostedEventsComeBackWithTheirMarker)
{
    openWindow(QRect(100, 100, 500, 400), true);
    startTap();
    // The marker travels in the event source and must come back in the user data of whatever the
    // server reports for these posts.
    const platform::EventSource source{.userData = 0x7A11E};
    stream_->post(InputEvent::keyboard(&source, key::b, true), platform::EventTapLocation::hid);
    stream_->post(InputEvent::keyboard(&source, key::b, false), platform::EventTapLocation::hid);
    ASSERT_TRUE(waitForEvent(InputEventType::keyUp, key::b));
    // The same key from the keyboard is nobody's own.
    chord({xB});
    // Waits for the second release of B, so that the key from the keyboard is complete before more
    // events are posted.
    ASSERT_TRUE(waitFor([&] {
        const std::vector<InputEvent> events = seen();
        return std::count_if(events.begin(), events.end(), [](const InputEvent& event) {
                   return event.type() == InputEventType::keyUp;
               }) == 2;
    }));
    InputEvent commandC = InputEvent::keyboard(&source, key::c, true);
    // Just the press of C names Command. The stream has to hold the modifier itself, and the
    // release, posted with no flags, must still find it down.
    commandC.setFlags(flag::command);
    stream_->post(commandC, platform::EventTapLocation::session);
    stream_->post(InputEvent::keyboard(&source, key::c, false),
                  platform::EventTapLocation::session);
    stream_->post(InputEvent::mouse(&source, InputEventType::leftMouseDown, {300, 250}, 0),
                  platform::EventTapLocation::hid);
    stream_->post(InputEvent::mouse(&source, InputEventType::leftMouseUp, {300, 250}, 0),
                  platform::EventTapLocation::hid);
    ASSERT_TRUE(waitForEvent(InputEventType::leftMouseUp));

    std::vector<std::int64_t> bMarkers;
    for (const InputEvent& event : seen()) {
        if (event.type() == InputEventType::keyDown &&
            event.integerField(EventField::keyboardEventKeycode) == key::b)
            bMarkers.push_back(event.integerField(EventField::eventSourceUserData));
    }
    // In order of arrival: the posted press has its marker, the one from the keyboard has none,
    // although both are the same key.
    EXPECT_EQ(bMarkers, (std::vector<std::int64_t>{0x7A11E, 0}));
    const std::optional<InputEvent> c = first(InputEventType::keyDown, key::c);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->flags() & flag::command, flag::command);
    EXPECT_EQ(c->integerField(EventField::eventSourceUserData), 0x7A11E);
    // The Command pressed around it is the program's own too, and let go after it.
    const std::optional<InputEvent> command = first(InputEventType::flagsChanged, key::command);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->integerField(EventField::eventSourceUserData), 0x7A11E);
    // The location is the one given to the posted click, which shows that the pointer was taken
    // there.
    EXPECT_EQ(seen().back().location(), QPointF(300, 250));
    EXPECT_EQ(first(InputEventType::leftMouseDown)->integerField(EventField::eventSourceUserData),
              0x7A11E);
    EXPECT_EQ(first(InputEventType::keyUp, key::c)->flags() & flag::command, flag::command);
    // Command pressed reports the flag as set, so a flagsChanged without it can be nothing but the
    // release. It is waited for because it need not have come by the time the click is seen.
    ASSERT_TRUE(waitFor([&] {
        const std::vector<InputEvent> events = seen();
        return std::any_of(events.begin(), events.end(), [](const InputEvent& event) {
            return event.type() == InputEventType::flagsChanged &&
                   (event.flags() & flag::command) == 0;
        });
    }));
    EXPECT_TRUE(stream_->postsPointerEvents());
}

TEST_F(X11EventStreamTest, AnOverrunningCallbackGetsItsTapDisabledAndHearsOfIt)
{
    // Every callback runs longer than no time at all.
    stream_->setCallbackLimit(platform::Duration(0));
    startTap();
    chord({xA});
    // One notice for the press, one for the release.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex_);
        return notices_ == 2;
    }));
    // The callback enabled it again at the notice.
    EXPECT_TRUE(tap_->isEnabled());
    {
        // The callback reads the switch on another thread, so it is changed under the same lock.
        std::lock_guard lock(mutex_);
        reenable_ = false;
    }
    forget();
    chord({xB});
    // The event is recorded by the very callback that overruns, so this press is still seen; the
    // tap is disabled after it.
    ASSERT_TRUE(waitForEvent(InputEventType::keyDown, key::b));
    // Left disabled, it stays so until enabled again.
    ASSERT_TRUE(waitFor([&] { return !tap_->isEnabled(); }));
    // The limit is raised before the tap is enabled, or the next event would overrun and disable
    // it again.
    stream_->setCallbackLimit(std::chrono::seconds(10));
    tap_->setEnabled(true);
    chord({xJ});
    ASSERT_TRUE(waitForEvent(InputEventType::keyUp, key::j));
    EXPECT_TRUE(tap_->isEnabled());
}

TEST_F(X11EventStreamTest, ClaimedChordsAreKeptOrPassedOnAndHeldOnesReported)
{
    openWindow(QRect(100, 100, 500, 400), true);
    // Control+Option+J the tap keeps; Control+Option+K it lets pass.
    startTap([](const InputEvent& event) {
        return (event.type() == InputEventType::keyDown || event.type() == InputEventType::keyUp) &&
               event.integerField(EventField::keyboardEventKeycode) == key::j;
    });
    // Another program holds Control+Option+L already.
    const std::uint16_t controlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    // A null answer means that the grab succeeded. It is made before the stream claims its chords,
    // so that the stream finds this one taken.
    ASSERT_FALSE(xcb_request_check(
        connection_, xcb_grab_key_checked(connection_, 1, screen_->root, controlAlt, xL,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    const std::uint64_t controlOption = flag::control | flag::alternate;
    stream_->setClaimedChords(
        {{key::j, controlOption}, {key::k, controlOption}, {key::l, controlOption}});
    // The server gives a key and modifier pair to one client at a time, so of the three claimed
    // just the one grabbed above is missing.
    EXPECT_EQ(stream_->unavailableChords(), (std::vector<KeyChord>{{key::l, controlOption}}));
    // Only what the stream took is the taps' to keep.
    const struct {
        KeyChord chord;
        bool held;
    } holds[] = {
        {{key::j, controlOption}, true},
        {{key::k, controlOption}, true},
        {{key::l, controlOption}, false},
        {{key::j, flag::control}, false},
        {{key::a, controlOption}, false},
    };
    for (const auto& hold : holds)
        EXPECT_EQ(stream_->holdsChord(hold.chord), hold.held) << hold.chord.keyCode;

    chord({xControlL, xAltL, xJ});
    chord({xControlL, xAltL, xK});
    // K was pressed after J and reaches the window in order, so once it has arrived the missing J
    // was kept back and is not merely late.
    ASSERT_TRUE(waitFor([&] { return windowGot(xK); }));
    EXPECT_FALSE(windowGot(xJ));
    EXPECT_FALSE(canGrab(xJ, controlAlt));
    // With Caps Lock on, too.
    chord({xCapsLock});
    // The server matches a grab's modifiers exactly, and Caps Lock adds one of its own. A grab
    // without that variant would miss this press and let J through to the window.
    chord({xControlL, xAltL, xJ});
    chord({xCapsLock});
    chord({xControlL, xAltL, xK});
    ASSERT_TRUE(waitFor([&] {
        const std::vector<std::uint8_t> presses = windowKeyPresses();
        return std::count(presses.begin(), presses.end(), xK) == 2;
    }));
    EXPECT_FALSE(windowGot(xJ));
    // The tap saw the chord another program holds, and every J.
    const std::vector<InputEvent> events = seen();
    // Two presses, one without and one with Caps Lock. The tap saw both although it kept them from
    // the window.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const InputEvent& event) {
                                return event.type() == InputEventType::keyDown &&
                                       event.integerField(EventField::keyboardEventKeycode) ==
                                           key::j;
                            }),
              2);

    // Claiming less gives the rest back.
    stream_->setClaimedChords({{key::k, controlOption}});
    EXPECT_TRUE(stream_->unavailableChords().empty());
    EXPECT_FALSE(stream_->holdsChord({key::j, controlOption}));
    EXPECT_TRUE(canGrab(xJ, controlAlt));
    EXPECT_FALSE(canGrab(xK, controlAlt));
    xcb_ungrab_key(connection_, xL, screen_->root, controlAlt);
    xcb_flush(connection_);
}

// A chord another program held when it was claimed is the stream's once that program lets go
// of it, within 10 s and without being claimed again; it is reported held no more.
TEST_F(X11EventStreamTest, AChordAnotherProgramLetsGoOfIsTakenSoonAfter)
{
    // The focused window is what would receive the chord if the taps did not keep it.
    openWindow(QRect(100, 100, 500, 400), true);
    startTap([](const InputEvent& event) {
        return event.integerField(EventField::keyboardEventKeycode) == key::l;
    });
    const std::uint16_t controlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    ASSERT_FALSE(xcb_request_check(
        connection_, xcb_grab_key_checked(connection_, 1, screen_->root, controlAlt, xL,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    const KeyChord controlOptionL{key::l, flag::control | flag::alternate};
    stream_->setClaimedChords({controlOptionL});
    ASSERT_EQ(stream_->unavailableChords(), std::vector<KeyChord>{controlOptionL});
    EXPECT_FALSE(stream_->holdsChord(controlOptionL));

    // The rival's grab ends here. The stream is given no new call, so it has to find out and try
    // again by itself.
    xcb_ungrab_key(connection_, xL, screen_->root, controlAlt);
    xcb_flush(connection_);
    EXPECT_TRUE(waitFor([&] { return stream_->unavailableChords().empty(); }))
        << "the chord let go of was not taken";
    EXPECT_TRUE(stream_->holdsChord(controlOptionL));
    EXPECT_FALSE(canGrab(xL, controlAlt));
    // Now the taps keep it from the window.
    chord({xControlL, xAltL, xL});
    // K with these modifiers is not claimed in this test, so it goes to the window and marks the
    // point by which L would have arrived.
    chord({xControlL, xAltL, xK});
    ASSERT_TRUE(waitFor([&] { return windowGot(xK); }));
    EXPECT_FALSE(windowGot(xL));
}

TEST_F(X11EventStreamTest, TheKeyboardIsHeldOnlyWhileAsked)
{
    startTap();
    // Asks the server instead of the stream: a grab of the whole keyboard fails while another
    // client has it. One that succeeds is undone at once, so that the question changes nothing.
    const auto canGrabKeyboard = [&] {
        auto* reply = xcb_grab_keyboard_reply(
            connection_,
            xcb_grab_keyboard(connection_, 0, screen_->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (grabbed) {
            xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
            xcb_flush(connection_);
        }
        return grabbed;
    };
    // Tab was never claimed, so the stream holds it just for as long as it holds the whole
    // keyboard.
    EXPECT_FALSE(stream_->holdsChord({key::tab, 0}));
    stream_->holdKeyboard(true);
    EXPECT_TRUE(stream_->holdsKeyboard());
    EXPECT_FALSE(canGrabKeyboard());
    // Every key is the taps' meanwhile.
    EXPECT_TRUE(stream_->holdsChord({key::tab, 0}));
    // Keys still reach the tap meanwhile.
    chord({xTab});
    EXPECT_TRUE(waitForEvent(InputEventType::keyDown, key::tab));
    stream_->holdKeyboard(false);
    EXPECT_FALSE(stream_->holdsKeyboard());
    EXPECT_TRUE(canGrabKeyboard());
    EXPECT_FALSE(stream_->holdsChord({key::tab, 0}));
}

TEST_F(X11EventStreamTest, AKeyboardAnotherClientHeldIsTakenOnceItIsLetGoAndOnlyWhileWanted)
{
    startTap();
    // Unlike a mere question, this keeps the keyboard when it succeeds; letGo() has to follow.
    const auto grabKeyboard = [&] {
        auto* reply = xcb_grab_keyboard_reply(
            connection_,
            xcb_grab_keyboard(connection_, 0, screen_->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                              XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        return grabbed;
    };
    // The checked request waits for the server, so the keyboard is free by the time this returns.
    const auto letGo = [&] {
        std::free(xcb_request_check(connection_,
                                    xcb_ungrab_keyboard_checked(connection_, XCB_CURRENT_TIME)));
    };
    // Another client has the keyboard as the switcher opens (a manager at the modifier's press).
    ASSERT_TRUE(grabKeyboard());
    stream_->holdKeyboard(true);
    // The request is not granted but stays wanted: the wait below succeeds with no second call to
    // holdKeyboard.
    EXPECT_FALSE(stream_->holdsKeyboard());
    letGo();
    EXPECT_TRUE(testing_support::waitUntil([&] { return stream_->holdsKeyboard(); }));
    EXPECT_FALSE(grabKeyboard());
    stream_->holdKeyboard(false);
    // Letting go takes effect before holdKeyboard(false) returns, so the grab is tried without
    // waiting.
    EXPECT_TRUE(grabKeyboard());
    letGo();

    // Closed before the other client let go: the keyboard stays the programs'.
    ASSERT_TRUE(grabKeyboard());
    stream_->holdKeyboard(true);
    // The wish is withdrawn while the rival still has the keyboard, so its release must no longer
    // lead to a grab.
    stream_->holdKeyboard(false);
    letGo();
    // The tap's thread has looked again (a key went through it) and took nothing.
    chord({xTab});
    ASSERT_TRUE(waitForEvent(InputEventType::keyDown, key::tab));
    EXPECT_FALSE(stream_->holdsKeyboard());
    EXPECT_TRUE(grabKeyboard());
    letGo();
}

TEST_F(X11EventStreamTest, AKilledProgramLeavesNoGrabBehind)
{
    const std::uint16_t control = XCB_MOD_MASK_CONTROL;
    // Mod4 is the modifier the Windows key sets here, which the stream knows as Command.
    const std::uint16_t controlWin = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4;
    QProcess peer;
    // The peer is a separate process, so that it can be killed without ending the test. It gets
    // the display and two chords, each as a key code and flags joined by a colon.
    peer.start(testing_support::buildPath(u"bin/x11_grab_peer"),
               {QString::fromLatin1(display()),
                QStringLiteral("%1:%2").arg(key::j).arg(flag::control),
                QStringLiteral("%1:%2").arg(key::k).arg(flag::control | flag::command)});
    ASSERT_TRUE(peer.waitForStarted());
    // A peer that ends early also stops the wait, so a failed start shows up at the next line and
    // not after ten seconds.
    ASSERT_TRUE(waitFor([&] { return peer.canReadLine() || peer.state() != QProcess::Running; }));
    ASSERT_EQ(peer.readLine().trimmed(), "ready");
    EXPECT_FALSE(canGrab(xJ, control));
    // The variants with Caps Lock, and with Mod2 for Num Lock, have to be taken as well, or the
    // chord would fail while a lock is on.
    EXPECT_FALSE(canGrab(xJ, control | XCB_MOD_MASK_LOCK));
    EXPECT_FALSE(canGrab(xK, controlWin | XCB_MOD_MASK_2));
    // A kill gives the peer no chance to release anything itself. The server drops a client's
    // grabs when its connection closes.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished());
    // The process may be gone a moment before the server notices the closed connection, hence the
    // wait for the first chord; the other grabs end with the same connection.
    EXPECT_TRUE(waitFor([&] { return canGrab(xJ, control); }));
    EXPECT_TRUE(canGrab(xJ, control | XCB_MOD_MASK_LOCK));
    EXPECT_TRUE(canGrab(xK, controlWin | XCB_MOD_MASK_2));
}

} // namespace
