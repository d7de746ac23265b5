// Carrying a window to another desktop with synthetic events, the instant desktop switch, and
// how the simulated desktop acts on those events.
#include "core/synthetic_keys.h"
#include "platform/input_event.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/desktop_swipe.h"
#include "windows/mover_test_support.h"
#include "windows/window_mover.h"

#include <QCoreApplication>

using platform::EventField;
using platform::InputEvent;
using platform::InputEventType;
using platform::SimWindow;

namespace {

// The tests here make a WindowMover carry a window between simulated desktops and compare the
// events it sends with a script of expected ones. The fixture sets up desktops 1 to 3 with desktop
// 2 shown, one program and one open window, then empties the delivery record. A carry sends its
// first event at once, and the rest follow as advance() moves the simulated clock. Each check then
// reads the delivery record, the shown desktop, the window's desktop or the pointer. The last
// tests post key presses and swipes directly, to pin down what the simulated desktop accepts as a
// switch.
constexpr qint64 carriedPid = 61;
const QRectF carriedFrame(200, 200, 800, 600);
// The first probe of the title bar: 80 points in, 10 down.
const QPointF carryGrab(280, 210);
// This lies outside the carried window and away from the grab point, so a carry that forgets to
// put the pointer back is noticed.
const QPointF carryPointerBefore(50, 60);

// Turns a delivery into short text such as "drag 283,210", so that a whole carry can be compared
// as one list of strings. A type without its own case still yields text, so an unexpected event
// shows up in the comparison and is not dropped.
QString describeCarryEvent(const platform::SimEventStream::Delivery& delivery)
{
    const InputEvent& event = delivery.event;
    const auto at = [&] {
        return QStringLiteral("%1,%2").arg(event.location().x()).arg(event.location().y());
    };
    switch (event.type()) {
    case InputEventType::mouseMoved:
        return QStringLiteral("move ") + at();
    case InputEventType::leftMouseDown:
        return QStringLiteral("down ") + at();
    case InputEventType::leftMouseDragged:
        return QStringLiteral("drag ") + at();
    case InputEventType::leftMouseUp:
        return QStringLiteral("up ") + at();
    case InputEventType::keyDown:
    case InputEventType::keyUp:
        // The flags are written in hexadecimal: control, numericPad and secondaryFn together give
        // 0xa40000.
        return QStringLiteral("%1 %2 0x%3")
            .arg(event.type() == InputEventType::keyDown ? QStringLiteral("keyDown")
                                                         : QStringLiteral("keyUp"))
            .arg(event.integerField(EventField::keyboardEventKeycode))
            .arg(event.flags(), 0, 16);
    default:
        return QStringLiteral("type %1").arg(static_cast<std::uint32_t>(event.type()));
    }
}

class CarryTest : public testing_support::SimDesktopTest {
protected:
    // The pointer move goes through the event stream like real input, so the deliveries are
    // cleared last. Otherwise each expected list would have to begin with this move.
    CarryTest()
    {
        moverPrefs().setConfig(AppPrefs());
        addProgram(carriedPid, QStringLiteral("Mailer"));
        windows().setSpaces({1, 2, 3}, 2);
        window_ = open(carriedFrame);
        user(InputEventType::mouseMoved, carryPointerBefore);
        desktop().eventStream().clearDeliveries();
    }

    platform::SimWindows& windows() { return desktop().windows(); }
    // Registers the program twice under the same pid and name: once as an owner of windows, once
    // in the workspace's list of running programs.
    void addProgram(qint64 pid, const QString& name)
    {
        platform::SimApplication application;
        application.pid = pid;
        application.name = name;
        windows().addApplication(application);
        platform::RunningApplication running;
        running.processId = pid;
        running.name = name;
        desktop().workspace().addRunning(running);
    }
    // Unless told otherwise, the window belongs to the carried program and lies on desktop 2, the
    // one the fixture shows. The returned number is what carry() takes.
    quint32 open(QRectF frame, qint64 pid = carriedPid, qint64 space = 2)
    {
        SimWindow window;
        window.pid = pid;
        window.frame = frame;
        window.space = space;
        return windows().addWindow(window);
    }
    // The user's own pointer event.
    void user(InputEventType type, QPointF at)
    {
        // Injected, not posted, so the event enters as device input does. The carry must tell such
        // a move from its own.
        desktop().eventStream().inject(
            InputEvent::mouse(nullptr, type, at, platform::mouse_button::left));
    }
    QStringList events()
    {
        // Holds everything delivered since the last clearDeliveries(), the injected user events
        // included.
        QStringList seen;
        for (const auto& delivery : desktop().eventStream().deliveries())
            seen.append(describeCarryEvent(delivery));
        return seen;
    }
    // The looked-up window is dereferenced unchecked, so the number must belong to a window that
    // is still open.
    qint64 spaceOf(quint32 number) { return windows().window(number)->space; }

    quint32 window_ = 0;
    // As a member of the derived fixture it is destroyed before the base class, so the simulated
    // desktop still exists if the mover has to release the button on its way out.
    WindowMover mover_;
};

// The function is static and takes the frame from its caller, so no carry is needed and the second
// check can pass a frame 120 points wide for a window that is really 800 wide. An empty result
// means there is no point to grab.
TEST_F(CarryTest, TheGrabPointIsTheFirstDraggableProbeOfTheTitleBar)
{
    EXPECT_EQ(WindowMover::titleBarGrabPoint(
                  {carriedPid, platform::SimWindows::windowHandle(window_), 0}, carriedFrame),
              carryGrab);
    // 80 points in from the left and 40 from the right leave nothing to probe.
    EXPECT_FALSE(WindowMover::titleBarGrabPoint(
        {carriedPid, platform::SimWindows::windowHandle(window_), 0}, QRectF(200, 200, 120, 300)));
    // The program's own windows are never grabbed.
    EXPECT_FALSE(WindowMover::titleBarGrabPoint(
        {QCoreApplication::applicationPid(), platform::SimWindows::windowHandle(window_), 0},
        carriedFrame));
}

TEST_F(CarryTest, TwoDesktopsLeftHoldTheButtonThroughTwoSwitches)
{
    // Two steps to the left need two desktops there, so both the display and the window start on
    // desktop 3: the way is 3, 2, 1.
    windows().setSpaces({1, 2, 3}, 3);
    windows().changeWindow(window_, [](SimWindow& w) { w.space = 3; });
    int done = 0;
    // A negative count goes left, and each desktop on the way takes one press of key 123.
    ASSERT_TRUE(mover_.carry(window_, -2, [&] { ++done; }));
    EXPECT_TRUE(mover_.carrying());

    // The button goes down once and comes up once, with both key pairs between, since the window
    // follows only while it is held. The drag ends 3 points right of the grab, at 280 + 3 = 283,
    // and the release happens there too.
    const QStringList all = {
        "move 280,210",         "down 280,210",       "drag 283,210",
        "keyDown 123 0xa40000", "keyUp 123 0xa40000", "keyDown 123 0xa40000",
        "keyUp 123 0xa40000",   "up 283,210",         "move 50,60",
    };
    // Milliseconds since the start, and how many of the events went out by then.
    const struct {
        // Most steps are checked 1 ms early and again on time, so a late and an early event both
        // fail. The first switch comes at 90 ms, each switch takes 450 ms, hence the release at 90
        // + 2 * 450 = 990 ms, and the pointer returns 30 ms later.
        int at;
        int sent;
    } timeline[] = {{0, 1},   {9, 1},   {10, 2},  {39, 2},  {40, 3},   {89, 3},  {90, 5},
                    {539, 5}, {540, 7}, {989, 7}, {990, 8}, {1019, 8}, {1020, 9}};
    int now = 0;
    for (const auto& step : timeline) {
        // The table holds times since the start while advance() takes a step, so the difference is
        // passed: from 40 to 89 it is 49 ms.
        advance(std::chrono::milliseconds(step.at - now));
        now = step.at;
        EXPECT_EQ(events(), all.mid(0, step.sent)) << "at " << step.at << " ms";
        // The completion runs together with the last event, the pointer's return at 1020 ms, and
        // not already at the release.
        EXPECT_EQ(done, step.at < 1020 ? 0 : 1) << "at " << step.at << " ms";
    }
    EXPECT_FALSE(mover_.carrying());

    // Every event is the program's own, and enters where the devices' do.
    for (const auto& delivery : desktop().eventStream().deliveries()) {
        // The marker lets the program recognise its own events when they come back through the
        // stream.
        EXPECT_EQ(delivery.event.integerField(EventField::eventSourceUserData),
                  SyntheticKeys::ownEventMarker);
        EXPECT_EQ(delivery.enteredAt, platform::EventTapLocation::hid);
        if (delivery.event.type() == InputEventType::keyDown) {
            EXPECT_EQ(delivery.event.integerField(EventField::eventSourceStateID),
                      qint64(platform::EventSourceState::hidSystem));
        }
    }
    // The simulated system took the held window along.
    EXPECT_EQ(windows().currentSpace(), 1);
    EXPECT_EQ(spaceOf(window_), 1);
    // The 3-point drag picks the window up but leaves its frame where it was.
    EXPECT_EQ(windows().window(window_)->frame, carriedFrame);
    EXPECT_EQ(desktop().pointer().location(), carryPointerBefore);
    EXPECT_EQ(desktop().pointer().pressedButtons(), 0u);
    // Two more seconds would bring out a leftover timer, a second completion or a stray event.
    advance(std::chrono::seconds(2));
    EXPECT_EQ(events().size(), all.size());
    EXPECT_EQ(done, 1);
}

TEST_F(CarryTest, WhatCannotBeCarriedIsRefusedWithoutAnEvent)
{
    // The test's own process has to be a known program before a window can be opened under its
    // pid.
    addProgram(QCoreApplication::applicationPid(), QStringLiteral("Tavelin"));
    const quint32 own = open({300, 300, 600, 400}, QCoreApplication::applicationPid());
    const quint32 panel = open({300, 300, 600, 400});
    windows().changeWindow(panel,
                           [](SimWindow& w) { w.subrole = QStringLiteral("AXFloatingWindow"); });
    // At 110 points it is narrower than the 80 + 40 points kept clear at the two ends of the title
    // bar.
    const quint32 narrow = open({300, 300, 110, 400});
    struct Case {
        const char* name;
        // A signed 64-bit number lets -1 reach carry() as it is, without turning into a large
        // window number.
        qint64 window;
        int desktops;
    } const cases[] = {
        {"no desktops", window_, 0},          {"a floating panel", panel, 1},
        {"the program's own window", own, 1}, {"no title-bar point", narrow, 1},
        {"no such window", 9999, 1},          {"not a window number", -1, 1},
    };
    for (const Case& c : cases) {
        // One mover serves all the cases, so a refusal must also leave it idle; a half-started
        // carry would spoil the next case.
        EXPECT_FALSE(mover_.carry(c.window, c.desktops)) << c.name;
        EXPECT_FALSE(mover_.carrying()) << c.name;
    }
    // Where posted presses reach no application, no carry can hold a window.
    desktop().eventStream().setPostsPointerEvents(false);
    // The same window and direction are accepted in the next test, so the refusal here comes from
    // the pointer setting alone.
    EXPECT_FALSE(mover_.carry(window_, 1)) << "pointer events reach nobody";
    EXPECT_FALSE(mover_.carrying());
    // Waits longer than a carry takes, so an event that was merely delayed would be seen too. The
    // record was not cleared in between and covers all the refusals above.
    advance(std::chrono::seconds(2));
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(windows().currentSpace(), 2);
}

TEST_F(CarryTest, CarriesNeverOverlap)
{
    // Its left edge is at 1000, where the carried window ends (200 + 800), so neither window
    // covers the other's title bar.
    const quint32 other = open({1000, 700, 300, 150});
    int done = 0;
    ASSERT_TRUE(mover_.carry(window_, 1, [&] { ++done; }));
    // While a carry runs, a second one is refused for the same window and for another one alike.
    EXPECT_FALSE(mover_.carry(window_, 1));
    EXPECT_FALSE(mover_.carry(other, -1));
    // One switch takes 90 + 450 ms up to the release and 30 ms more until the pointer is back.
    advance(std::chrono::milliseconds(570));
    EXPECT_EQ(done, 1);
    // A single press of key 124 shows that the two refused calls added nothing to the running
    // carry.
    EXPECT_EQ(events().count(QStringLiteral("keyDown 124 0xa40000")), 1);
    EXPECT_EQ(windows().currentSpace(), 3);
    EXPECT_EQ(spaceOf(window_), 3);
    EXPECT_EQ(spaceOf(other), 2);

    // Once it ended, the next one runs; the completion may start it.
    windows().bringToFront(window_);
    bool chained = false;
    // By the time the completion runs the mover must already count as idle, or the inner call
    // would be refused. The two carries lead from desktop 3 to 2 and on to 1, in 2 * 570 = 1140
    // ms.
    ASSERT_TRUE(mover_.carry(window_, -1, [&] { chained = mover_.carry(window_, -1); }));
    advance(std::chrono::seconds(2));
    EXPECT_TRUE(chained);
    EXPECT_EQ(spaceOf(window_), 1);
    EXPECT_EQ(desktop().pointer().pressedButtons(), 0u);
}

TEST_F(CarryTest, TheUsersPointerStopsTheCarryAndTheButtonIsLetGo)
{
    int done = 0;
    // The carry is accepted although just one desktop lies to the right of desktop 2.
    ASSERT_TRUE(mover_.carry(window_, 2, [&] { ++done; }));
    // At 40 ms the press and the drag are out and the first key press is still 50 ms away.
    advance(std::chrono::milliseconds(40));
    EXPECT_EQ(desktop().pointer().pressedButtons(), 1u);
    user(InputEventType::mouseMoved, {500, 500});
    // Clearing after the user's move leaves the list to what the mover sends next. The release
    // still appears in it, so it is sent at a later step and not while the user's event is
    // delivered.
    desktop().eventStream().clearDeliveries();
    advance(std::chrono::milliseconds(50));
    // Let go where the user put the pointer; no switch, no move back.
    EXPECT_EQ(events(), QStringList{"up 500,500"});
    EXPECT_EQ(desktop().pointer().pressedButtons(), 0u);
    EXPECT_EQ(desktop().pointer().location(), QPointF(500, 500));
    EXPECT_FALSE(mover_.carrying());
    // The completion also runs for a carry that was stopped, so it does not mean that the window
    // arrived.
    EXPECT_EQ(done, 1);
    advance(std::chrono::seconds(2));
    EXPECT_EQ(events().size(), 1);
    EXPECT_EQ(windows().currentSpace(), 2);
    EXPECT_EQ(spaceOf(window_), 2);

    // Before the button went down the carry stops as well, with nothing to let go.
    ASSERT_TRUE(mover_.carry(window_, 1));
    // The first move goes out inside carry() itself, before the clock advances. The press follows
    // 10 ms later, which leaves room for the user's move.
    EXPECT_EQ(events().last(), "move 280,210");
    user(InputEventType::mouseMoved, {600, 600});
    desktop().eventStream().clearDeliveries();
    advance(std::chrono::seconds(1));
    EXPECT_TRUE(events().isEmpty());
    EXPECT_FALSE(mover_.carrying());
}

TEST_F(CarryTest, AMoverThatGoesLetsGoOfTheButton)
{
    int done = 0;
    {
        WindowMover gone;
        ASSERT_TRUE(gone.carry(window_, 1, [&] { ++done; }));
        // At 20 ms the press is out and the drag, due at 40 ms, is not, so the release is expected
        // at x = 280 and not at 283.
        advance(std::chrono::milliseconds(20));
        EXPECT_EQ(desktop().pointer().pressedButtons(), 1u);
    }
    // No time passes between the end of the scope and this check: the destructor itself sends the
    // release.
    EXPECT_EQ(events().last(), "up 280,210");
    EXPECT_EQ(desktop().pointer().pressedButtons(), 0u);
    const qsizetype sent = events().size();
    advance(std::chrono::seconds(2));
    EXPECT_EQ(events().size(), sent);
    // Unlike a stopped carry, a destroyed mover drops its completion, so nothing that captured
    // state runs afterwards.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(spaceOf(window_), 2);
}

TEST_F(CarryTest, ADesktopOfAnotherDisplaySwitchesThere)
{
    // The second display has desktops 7 and 8 and shows 7. One step to the right must be counted
    // in that display's own list.
    windows().setOtherDisplaySpaces({{QStringLiteral("second"), {7, 8}, 7}});
    windows().changeWindow(window_, [](SimWindow& w) { w.space = 7; });
    ASSERT_TRUE(mover_.carry(window_, 1));
    advance(std::chrono::seconds(1));
    EXPECT_EQ(spaceOf(window_), 8);
    EXPECT_TRUE(windows().isSpaceShown(8));
    EXPECT_EQ(windows().currentSpace(), 2) << "the main display's desktop stays";
}

// Ctrl+arrow presses as the keyboard sends them: which switch the simulated desktop.
TEST_F(CarryTest, OnlyTheKeyboardsControlArrowSwitchesTheDesktop)
{
    namespace flag = platform::event_flags;
    // The arrow keys carry these two bits besides the modifiers, and the simulated desktop insists
    // on them.
    const std::uint64_t arrows = flag::numericPad | flag::secondaryFn;
    struct Case {
        const char* name;
        int key;
        std::uint64_t flags;
        bool posted; // at the session level, not the devices'
        // The desktop shown after the case. The cases build on each other, starting from desktop
        // 2, so they cannot be reordered: 1, 1, 2, then four that leave it at 2, then 3 and 3.
        qint64 shown;
    } const cases[] = {
        {"left", 123, flag::control | arrows, false, 1},
        {"left past the first desktop", 123, flag::control | arrows, false, 1},
        {"right", 124, flag::control | arrows, false, 2},
        {"posted in the session", 124, flag::control | arrows, true, 2},
        {"without the arrow bits", 124, flag::control, false, 2},
        {"with Shift", 124, flag::control | flag::shift | arrows, false, 2},
        {"another key", 125, flag::control | arrows, false, 2},
        {"right again", 124, flag::control | arrows, false, 3},
        {"right past the last", 124, flag::control | arrows, false, 3},
    };
    for (const Case& c : cases) {
        // Both halves of the press are sent, and together they may switch just once: "right" leads
        // from desktop 1 to 2, not to 3.
        for (const bool down : {true, false}) {
            InputEvent event = InputEvent::keyboard(nullptr, c.key, down);
            event.setFlags(c.flags);
            if (c.posted)
                desktop().eventStream().post(event, platform::EventTapLocation::session);
            else
                desktop().eventStream().inject(event);
        }
        EXPECT_EQ(windows().currentSpace(), c.shown) << c.name;
    }
    // Without the window server's desktop calls nothing switches.
    windows().setSpacesAvailable(false);
    // The same keys at the device level would otherwise lead from desktop 3 to 2.
    SyntheticKeys::post(123, flag::control | arrows, platform::EventTapLocation::hid);
    EXPECT_EQ(windows().currentSpace(), 3);
}

TEST_F(CarryTest, TheSwipePostsTheGestureBeforeItsFrame)
{
    DesktopSwipe swipe;
    // The arguments are phase, progress and velocity, as the expected table below shows. Each call
    // posts two events, so two calls give the four that are checked.
    swipe.post(1, 0, 0);
    swipe.post(4, 2, 400);
    EXPECT_EQ(windows().currentSpace(), 3);
    const QList<platform::SimEventStream::Delivery> sent = desktop().eventStream().deliveries();
    // Asserted, not just expected, because the loop below indexes four entries.
    ASSERT_EQ(sent.size(), 4);
    const struct {
        std::uint32_t type;
        qint64 phase;
        double progress;
        double velocity;
    } expected[] = {{30, 1, 0, 0}, {29, 0, 0, 0}, {30, 4, 2, 400}, {29, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const InputEvent& event = sent[i].event;
        EXPECT_EQ(static_cast<std::uint32_t>(event.type()), expected[i].type) << i;
        // The type is repeated in field 55, and the hand-made events at the end of this test set
        // it as well.
        EXPECT_EQ(event.integerField(EventField(55)), expected[i].type) << i;
        EXPECT_EQ(event.integerField(EventField::eventSourceUserData),
                  SyntheticKeys::ownEventMarker)
            << i;
        // Swipes enter at the session level, whereas the key presses of a carry enter at the
        // device level.
        EXPECT_EQ(sent[i].enteredAt, platform::EventTapLocation::session) << i;
        // The swipe's values are checked on the events of type 30; those of type 29 just have to
        // follow them.
        if (expected[i].type != 30)
            continue;
        EXPECT_EQ(event.integerField(EventField(110)), 23) << i;
        EXPECT_EQ(event.integerField(EventField(132)), expected[i].phase) << i;
        EXPECT_EQ(event.integerField(EventField(123)), 1) << i;
        EXPECT_EQ(event.doubleField(EventField(124)), expected[i].progress) << i;
        EXPECT_EQ(event.doubleField(EventField(129)), expected[i].velocity) << i;
        EXPECT_EQ(event.doubleField(EventField(130)), 0) << i;
    }
    swipe.post(1, 0, 0);
    // The sign of the progress gives the direction: 2 went from desktop 2 to 3, and -2 goes back.
    swipe.post(4, -2, -400);
    EXPECT_EQ(windows().currentSpace(), 2);

    // The frame before the gesture is no swipe.
    desktop().eventStream().clearDeliveries();
    // Type 29 goes first here, so no frame follows the gesture. Were it accepted, the progress of
    // 2 would lead to desktop 3 again.
    for (const std::uint32_t type : {29u, 30u}) {
        InputEvent event{InputEventType(type)};
        event.setIntegerField(EventField(55), type);
        event.setIntegerField(EventField(110), 23);
        event.setIntegerField(EventField(132), 4);
        event.setDoubleField(EventField(124), 2);
        desktop().eventStream().post(event, platform::EventTapLocation::session);
    }
    EXPECT_EQ(windows().currentSpace(), 2);
}

} // namespace
