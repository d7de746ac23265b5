// The tap's mouse handlers on the simulated desktop: events go through EventTap::handle as the
// tap's thread would give them, with virtual time; what they hand to the main thread runs when
// the test drains the channel, into fakes of the neighbours that note each call.
#include "core/menu_bar_pointer.h"
#include "core/taskbar_middle_click.h"
#include "input/auto_scroller.h"
#include "input/button_engine.h"
#include "input/event_tap.h"
#include "input/front_app.h"
#include "input/hold_button.h"
#include "input/main_thread_channel.h"
#include "input/mouse_actions.h"
#include "input/mouse_devices.h"
#include "input/mouse_road.h"
#include "input/smooth_scroller.h"
#include "platform/key_codes.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_windows.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "windows/filled_window_memory.h"
#include "windows/green_button_layouts.h"
#include "windows/mover_test_support.h"
#include "windows/window_snapper.h"

#include <gtest/gtest.h>

using namespace platform;
namespace flag = platform::event_flags;
using Type = InputEventType;

namespace {

// The default number format prints whole coordinates without decimals, so QPointF(300, 300)
// becomes "300,300". The expected strings in the tests rely on that.
QString pointText(QPointF point)
{
    return QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
}

// Every neighbour the mouse steps reach, each call noted in `calls`.
class Neighbours final : public ButtonEngine,
                         public HoldButton,
                         public WindowSnapper,
                         public ScreenEdgeHold,
                         public AutoScroller,
                         public TaskbarMiddleClick,
                         public MenuBarReveal,
                         public MenuBarCommandDrag,
                         public GreenButtonLayouts,
                         public FrontApp {
public:
    // The bases have an `install` of the same name, so the calls are qualified, and `this`
    // converts to a different base pointer in each one.
    Neighbours()
    {
        ButtonEngine::install(this);
        HoldButton::install(this);
        WindowSnapper::install(this);
        ScreenEdgeHold::install(this);
        AutoScroller::install(this);
        TaskbarMiddleClick::install(this);
        MenuBarReveal::install(this);
        MenuBarCommandDrag::install(this);
        GreenButtonLayouts::install(this);
        FrontApp::install(this);
    }
    // Null takes the place of this object in all ten seats, so none keeps the address of a fake
    // that is gone when the next test starts.
    ~Neighbours() override
    {
        ButtonEngine::install(nullptr);
        HoldButton::install(nullptr);
        WindowSnapper::install(nullptr);
        ScreenEdgeHold::install(nullptr);
        AutoScroller::install(nullptr);
        TaskbarMiddleClick::install(nullptr);
        MenuBarReveal::install(nullptr);
        MenuBarCommandDrag::install(nullptr);
        GreenButtonLayouts::install(nullptr);
        FrontApp::install(nullptr);
    }

    // Kept in the order the calls came, since the tests compare whole lists.
    // MouseTapTest::handedOver() takes the list and leaves it empty.
    QStringList calls;
    // Scripting.
    QString frontBundle = QStringLiteral("com.example.browser");
    // What active() answers. A test sets it to pretend that autoscroll runs; stop() clears it,
    // while start() leaves it as it is.
    bool autoscrolling = false;
    bool autoscrollWanted = true;
    bool autoscrollEndsOnRelease = false;
    // Empty means the drag is not held at an edge; a value is the point drag() reports as the
    // place to hold it.
    std::optional<QPointF> edgeHold;
    // The taskbar's band in the screen space: the bottom 48 points.
    double taskbarHeight = 48;

    // ButtonEngine
    void down(qint64 button, const QList<ButtonMapping>& mappings) override
    {
        // Just the number of mappings is noted, which is enough to tell which ones the tap
        // selected: a press that matches two of five reads "ButtonEngine.down(1, 2 mappings)".
        calls << QStringLiteral("ButtonEngine.down(%1, %2 mappings)")
                     .arg(button)
                     .arg(mappings.size());
    }
    void up(qint64 button) override { calls << QStringLiteral("ButtonEngine.up(%1)").arg(button); }
    // HoldButton
    void down(const HoldButtonPrefs& prefs, const QList<ButtonMapping>& mappings) override
    {
        calls << QStringLiteral("HoldButton.down(%1, %2 mappings)")
                     .arg(prefs.button)
                     .arg(mappings.size());
    }
    void moved(double dx, double dy) override
    {
        calls << QStringLiteral("HoldButton.moved(%1, %2)").arg(dx).arg(dy);
    }
    void up() override { calls << QStringLiteral("HoldButton.up"); }
    // WindowSnapper
    void mouseDown(QPointF point) override { calls << "Snapper.down " + pointText(point); }
    void mouseDragged(QPointF point) override { calls << "Snapper.dragged " + pointText(point); }
    void mouseUp(QPointF point) override { calls << "Snapper.up " + pointText(point); }
    // ScreenEdgeHold
    void begin(QPointF) override {}
    // begin(), drag() and reset() note nothing, so the expected lists hold the snapper's own calls
    // without edge checks in between.
    std::optional<QPointF> drag(QPointF) override { return edgeHold; }
    void reset() override {}
    // AutoScroller
    bool wantsToStart(QPointF) override { return autoscrollWanted; }
    void start(QPointF point) override { calls << "AutoScroller.start " + pointText(point); }
    // Clearing the flag makes active() answer false from here on, so an event sent after the drain
    // meets a tap whose autoscroll has ended.
    void stop() override
    {
        calls << QStringLiteral("AutoScroller.stop");
        autoscrolling = false;
    }
    bool active() override { return autoscrolling; }
    bool endsOnRelease() override { return autoscrollEndsOnRelease; }
    // TaskbarMiddleClick
    bool handles(QPointF point) override { return point.y() < taskbarHeight; }
    // The point is in the same space as the one handles() compares with the band, with y counted
    // upwards from the bottom of the screen.
    void perform(QPointF point) override { calls << "Taskbar.middleClick " + pointText(point); }
    // MenuBarReveal, MenuBarCommandDrag, GreenButtonLayouts: on the tap thread or often; noted.
    void pointerMoved(QPointF point) override { moves << pointText(point); }
    void commandDrag(bool began, QPointF point) override
    {
        // A bool given to arg() prints as a number, so the start of a drag reads "commandDrag(1)"
        // and its end "commandDrag(0)".
        calls << QStringLiteral("MenuBar.commandDrag(%1) ").arg(began) + pointText(point);
    }
    // One pointerMoved() overrides the function of two bases, MenuBarReveal and
    // GreenButtonLayouts, so a move that reaches both is noted twice. handedOver() does not empty
    // this list; a test clears it itself.
    QStringList moves;
    // FrontApp
    void start() override {}
    std::optional<qint64> pid() override { return frontPid; }
    QString bundleID() override { return frontBundle; }
    // Zero until a test names a front program; pid() then still returns a filled optional, holding
    // 0.
    qint64 frontPid = 0;
};

// The wheel's smooth scrolling, stopped on the tap's thread.
class SmoothScrolling final : public SmoothScroller {
public:
    SmoothScrolling() { install(this); }
    ~SmoothScrolling() override { install(nullptr); }
    void add(double, double, ScrollStyle) override {}
    void stop() override { ++stops; }
    // A plain count, apart from the neighbours' call list, so it can be read without draining the
    // channel and does not disturb the expected strings.
    int stops = 0;
};

// The mice as the tap reads them: the last one used is set by the test.
class UsedMouse final : public MouseDevices {
public:
    UsedMouse() { install(this); }
    ~UsedMouse() override { install(nullptr); }
    // Lets a test choose the mouse through the base's setActive(). Until it is called the fixture
    // has no mouse in use, and per-mouse profiles do not apply.
    void use(std::optional<Device> device) { setActive(std::move(device)); }
};

// What became of an event: dropped, or delivered as this type, button, flags and place.
struct Handled {
    // The defaults describe a dropped event: when this is false the other fields carry no meaning.
    bool passed = false;
    Type type = Type::null;
    std::int64_t button = 0;
    std::uint64_t flags = 0;
    QPointF location;

    static Handled dropped() { return {}; }
    static Handled as(Type type, std::int64_t button, std::uint64_t flags = 0, QPointF at = {})
    {
        return {true, type, button, flags, at};
    }
    // Two dropped events are equal whatever their other fields hold. For delivered ones the type,
    // button and flags must match exactly, and the place by QPointF's own comparison, which
    // tolerates rounding.
    bool operator==(const Handled& other) const
    {
        return passed == other.passed &&
               (!passed || (type == other.type && button == other.button && flags == other.flags &&
                            location == other.location));
    }
};

// GoogleTest finds this operator through the namespace of Handled and prints both sides of a
// failed EXPECT_EQ with it, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Handled& outcome)
{
    if (!outcome.passed)
        return out << "dropped";
    // Flags are printed in hexadecimal to be read as bits. std::hex stays set on a stream, so
    // std::dec follows at once to keep later integers decimal.
    return out << "type " << int(outcome.type) << " button " << outcome.button << " flags 0x"
               << std::hex << outcome.flags << std::dec << " at " << outcome.location.x() << ","
               << outcome.location.y();
}

// The default place of the events: on the first screen and well above the taskbar's band, so a
// middle click here is not the taskbar's.
const QPointF tapSpot(300, 300);

// The members are built before the constructor's body runs and destroyed after the destructor's
// body, so the fakes are in place during both drains.
class MouseTapTest : public testing_support::SimDesktopTest {
protected:
    MouseTapTest()
    {
        // The preferences outlive a single test, so each one starts from the defaults and the
        // destructor puts them back.
        moverPrefs().setConfig(AppPrefs());
        // The channel is shared as well: whatever still waits in it runs here and not in the
        // middle of the test.
        MainThreadChannel::shared().drain();
        FilledWindowMemory::install(&memory_);
        tap_.followDesktop();
    }
    ~MouseTapTest() override
    {
        // Drained while the fakes are still alive and installed. Work left waiting would otherwise
        // run later, after the neighbours it was meant for are gone.
        MainThreadChannel::shared().drain();
        moverPrefs().setConfig(AppPrefs());
        FilledWindowMemory::install(nullptr);
    }

    // Changes the current preferences in place, so successive calls within a test add up. A loop
    // whose cases must not affect one another calls setConfig(AppPrefs()) first.
    void prefs(const std::function<void(AppPrefs&)>& change) { moverPrefs().update(change); }
    // Moves the simulated clock and does not sleep, so time limits can be tested to the
    // millisecond.
    void wait(double by) { advance(platform::seconds(by)); }

    static InputEvent mouse(Type type, int button = 0, Mods mods = {}, QPointF at = tapSpot)
    {
        InputEvent event = InputEvent::mouse(nullptr, type, at, button);
        // The modifiers go through the tap's own translation, so an event that passes unchanged
        // can be compared with the same flag bits.
        event.setFlags(EventTap::modifierFlags(mods));
        return event;
    }
    // Takes the event by value because the tap may rewrite it in place. A test can therefore keep
    // one event, such as `drag` in the hold button test, and send it again unchanged.
    Handled send(InputEvent event)
    {
        InputEvent* result = tap_.handle(event.type(), event);
        if (!result)
            return Handled::dropped();
        // The outcome is read from the event the tap returned, not from what was sent: a swapped
        // or pinned event shows its new type, button and place.
        return Handled::as(result->type(), result->integerField(EventField::mouseEventButtonNumber),
                           result->flags(), result->location());
    }
    Handled send(Type type, int button = 0, Mods mods = {}, QPointF at = tapSpot)
    {
        return send(mouse(type, button, mods, at));
    }
    // The expected outcome for an event sent with the same defaults. The third argument is raw
    // flag bits here, while send() takes Mods.
    static Handled passed(Type type, int button = 0, std::uint64_t flags = 0, QPointF at = tapSpot)
    {
        return Handled::as(type, button, flags, at);
    }
    // What the main thread was handed since the last look.
    QStringList handedOver()
    {
        // The drain has to come first, as the notes are made when the handed-over work runs. The
        // exchange then empties the list, so the next look starts from nothing.
        MainThreadChannel::shared().drain();
        return std::exchange(neighbours_.calls, {});
    }

    // Declared before `tap_`, so the fakes are installed when the tap is built and are still there
    // when it is destroyed.
    Neighbours neighbours_;
    SmoothScrolling smooth_;
    UsedMouse mice_;
    FilledWindowMemory memory_;
    EventTap tap_;
};

TEST_F(MouseTapTest, ASwappedPressKeepsItsSwapUntilItsRelease)
{
    // The first field is the key under which the profile is stored in `perMouse`; it must be the
    // same "4:4" in both places for the swap to apply.
    const MouseDevices::Device wheel{"4:4", "Wheel Mouse", false};
    prefs([](AppPrefs& p) {
        MouseProfile profile;
        profile.swapButtons = true;
        p.pointer.perMouse.insert("4:4", profile);
    });
    // Without a mouse in use, the trackpad's buttons stay as they are.
    EXPECT_EQ(send(Type::rightMouseDown, 1), passed(Type::rightMouseDown, 1));
    EXPECT_EQ(send(Type::rightMouseUp, 1), passed(Type::rightMouseUp, 1));

    // From here on the profile applies. A swap changes both the event type and the button number:
    // right, 1, becomes left, 0.
    mice_.use(wheel);
    EXPECT_EQ(send(Type::rightMouseDown, 1), passed(Type::leftMouseDown, 0));
    EXPECT_EQ(send(Type::rightMouseDragged, 1), passed(Type::leftMouseDragged, 0));
    // The setting changes while the button is held: its release still matches its press.
    prefs([](AppPrefs& p) { p.pointer.perMouse["4:4"].swapButtons = false; });
    // The swap is decided at the press and kept for the release. Read afresh here, the program
    // would get a left press followed by a right release, and its left button would stay down.
    EXPECT_EQ(send(Type::rightMouseUp, 1), passed(Type::leftMouseUp, 0));
    EXPECT_EQ(send(Type::rightMouseDown, 1), passed(Type::rightMouseDown, 1));
    // Turned on while held, it waits for the next press.
    prefs([](AppPrefs& p) { p.pointer.perMouse["4:4"].swapButtons = true; });
    // The opposite case: the press went out as a right one, so the release stays right although
    // the swap is on again. The left press after it is the first to be swapped.
    EXPECT_EQ(send(Type::rightMouseUp, 1), passed(Type::rightMouseUp, 1));
    EXPECT_EQ(send(Type::leftMouseDown, 0), passed(Type::rightMouseDown, 1));
    EXPECT_EQ(send(Type::leftMouseUp, 0), passed(Type::rightMouseUp, 1));

    // A mouse without a profile follows the global setting.
    mice_.use(MouseDevices::Device{"5:5", "Other Mouse", false});
    // "5:5" has no entry in `perMouse`, so `mouse.swapButtons` decides. It is off by default, and
    // the swap set for "4:4" does not carry over.
    EXPECT_EQ(send(Type::leftMouseDown, 0), passed(Type::leftMouseDown, 0));
    EXPECT_EQ(send(Type::leftMouseUp, 0), passed(Type::leftMouseUp, 0));
    prefs([](AppPrefs& p) { p.mouse.swapButtons = true; });
    EXPECT_EQ(send(Type::leftMouseDown, 0), passed(Type::rightMouseDown, 1));
    EXPECT_EQ(send(Type::leftMouseUp, 0), passed(Type::rightMouseUp, 1));
    // PC mode off: nothing is swapped.
    prefs([](AppPrefs& p) { p.pcMode = false; });
    // The global swap is still on from the step above, so this shows that `pcMode` overrules it.
    EXPECT_EQ(send(Type::leftMouseDown, 0), passed(Type::leftMouseDown, 0));
}

TEST_F(MouseTapTest, ABounceIsDroppedWithItsRelease)
{
    prefs([](AppPrefs& p) {
        p.mouse.debounce = true;
        p.mouse.debounceMilliseconds = 60;
        // Without snapping, left presses hand nothing to the main thread, which the empty list at
        // the end depends on.
        p.snapping.snapToEdges = false;
    });
    // The limit itself is outside the bounce window: with 60 ms set, a press 59 ms after the
    // release is dropped and one after exactly 60 ms passes.
    const struct {
        double after; // seconds since the last release
        bool bounce;
    } cases[] = {{0.001, true}, {0.059, true}, {0.060, false}, {0.2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        EXPECT_EQ(send(Type::leftMouseDown), passed(Type::leftMouseDown));
        // This release starts the clock for the case; the press that follows is measured from it.
        EXPECT_EQ(send(Type::leftMouseUp), passed(Type::leftMouseUp));
        wait(c.after);
        if (c.bounce) {
            EXPECT_EQ(send(Type::leftMouseDown), Handled::dropped());
            // The release of a dropped press must be dropped too, or the program would see a
            // release without a press.
            EXPECT_EQ(send(Type::leftMouseUp), Handled::dropped());
            // The bounce's release counts as no release: the next press is timed from before.
            wait(0.1);
        } else {
            EXPECT_EQ(send(Type::leftMouseDown), passed(Type::leftMouseDown));
            EXPECT_EQ(send(Type::leftMouseUp), passed(Type::leftMouseUp));
        }
        // Long enough that the opening press of the next case is not itself taken for a bounce of
        // this one.
        wait(1);
    }
    // Each button is timed on its own.
    EXPECT_EQ(send(Type::rightMouseUp, 1), passed(Type::rightMouseUp, 1));
    // Passes right after the right button's release, since the last left release lies a second
    // back. The right press below comes 0 ms after its own release and is dropped.
    EXPECT_EQ(send(Type::leftMouseDown), passed(Type::leftMouseDown));
    EXPECT_EQ(send(Type::rightMouseDown, 1), Handled::dropped());
    EXPECT_TRUE(handedOver().isEmpty());
}

TEST_F(MouseTapTest, ClickLockHoldsAPressHeldLongEnoughWithoutMoving)
{
    prefs([](AppPrefs& p) {
        p.mouse.clickLock = true;
        p.mouse.clickLockSeconds = 1.0;
        // Keeps left presses and drags away from the window snapper, so the click lock is tested
        // alone.
        p.snapping.snapToEdges = false;
    });
    // The rows stand on both sides of two limits. 1.0 s locks and 0.99 s does not; a move of 4
    // points still locks, while the offset (3, 4.1), about 5.08 points long, does not.
    const struct {
        const char* name;
        double held;
        QPointF dragTo;
        bool locks;
    } cases[] = {
        {"held 1 s", 1.0, tapSpot, true},
        {"held 1 s, moved 4 points", 1.0, tapSpot + QPointF(4, 0), true},
        {"held 1 s, moved 5 points", 1.0, tapSpot + QPointF(3, 4.1), false},
        {"held 0.99 s", 0.99, tapSpot, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(Type::leftMouseDown), passed(Type::leftMouseDown));
        // The drag comes before the wait, and the release is sent back at `tapSpot`. In the
        // 5-point case it is therefore the distance reached during the press that prevents the
        // lock, not the place of the release.
        EXPECT_EQ(send(Type::leftMouseDragged, 0, {}, c.dragTo),
                  passed(Type::leftMouseDragged, 0, 0, c.dragTo));
        wait(c.held);
        if (!c.locks) {
            EXPECT_EQ(send(Type::leftMouseUp), passed(Type::leftMouseUp));
            continue;
        }
        // Dropping the release is what holds the button: the program has seen a press and no end
        // to it.
        EXPECT_EQ(send(Type::leftMouseUp), Handled::dropped());
        // The button stays down: moves drag.
        const QPointF there(500, 420);
        // With the button still down for the program, a plain move has to go out as a left drag,
        // or a selection or a dragged window would not follow.
        EXPECT_EQ(send(Type::mouseMoved, 0, {}, there),
                  passed(Type::leftMouseDragged, 0, 0, there));
        // The next press is dropped and its release ends the lock.
        EXPECT_EQ(send(Type::leftMouseDown, 0, {}, there), Handled::dropped());
        // The program thus gets one press, its drags and one release. Letting the second press
        // through would give it two presses in a row.
        EXPECT_EQ(send(Type::leftMouseUp, 0, {}, there), passed(Type::leftMouseUp, 0, 0, there));
        // Moves are plain again, so the lock is gone before the next case starts.
        EXPECT_EQ(send(Type::mouseMoved), passed(Type::mouseMoved));
    }
}

TEST_F(MouseTapTest, ACtrlClickSelectsWhereThatIsAProgramsHabit)
{
    SimWindows& windows = desktop().windows();
    // Adds a program and one window that belongs to it through the same pid. By default the window
    // is on layer 0 and opaque.
    const auto addProgram = [&](qint64 pid, const char* bundle, QRectF frame, qint64 layer = 0,
                                double alpha = 1) {
        SimApplication program;
        program.pid = pid;
        program.name = QString::fromLatin1(bundle);
        program.bundleIdentifier = QString::fromLatin1(bundle);
        windows.addApplication(program);
        SimWindow window;
        window.pid = pid;
        window.frame = frame;
        window.layer = layer;
        window.alpha = alpha;
        windows.addWindow(window);
    };
    // The frames do not overlap, apart from the transparent one, so each case's point picks out
    // one program. Points outside all frames, such as (1300, 800), lie on the desktop picture.
    addProgram(20, "com.example.notes", QRectF(0, 0, 400, 400));
    addProgram(21, "com.apple.finder", QRectF(500, 0, 400, 400));
    addProgram(22, "com.apple.Terminal", QRectF(1000, 0, 400, 400));
    // Layer 3 instead of 0 makes this the floating panel, where Ctrl+click is left alone.
    addProgram(23, "com.example.palette", QRectF(0, 500, 200, 200), 3);
    // A transparent window over the notes is looked through.
    addProgram(24, "com.example.overlay", QRectF(0, 0, 100, 100), 0, 0);
    // Added without addApplication(), so its pid leads to no bundle identifier.
    SimWindow anonymous;
    anonymous.pid = 25; // a program the workspace does not list
    anonymous.frame = QRectF(600, 500, 200, 200);
    windows.addWindow(anonymous);
    // The fixture's first call came before these programs and windows were there.
    tap_.followDesktop();

    const std::uint64_t ctrl = flag::control;
    const std::uint64_t asCommand = flag::command;
    // `change` adjusts the default preferences and may be empty; `flags` is what the press should
    // carry when it leaves the tap. Two rows cross the switches: the Finder obeys its own option
    // and ignores the general one. Only Control is exchanged for Command, so Shift stays beside
    // it, while Option prevents the exchange.
    const struct {
        const char* name;
        QPointF at;
        Mods mods;
        std::function<void(AppPrefs&)> change;
        std::uint64_t flags;
    } cases[] = {
        {"in a program", QPointF(50, 50), Mods::ctrl, {}, asCommand},
        {"with Shift", QPointF(200, 200), {Mods::ctrl, Mods::shift}, {}, asCommand | flag::shift},
        {"with Option", QPointF(200, 200), {Mods::ctrl, Mods::alt}, {}, ctrl | flag::alternate},
        {"in the Finder", QPointF(600, 50), Mods::ctrl, {}, asCommand},
        {"in the Finder with its option off", QPointF(600, 50), Mods::ctrl,
         [](AppPrefs& p) { p.finder.ctrlClickAddsToSelection = false; }, ctrl},
        {"in the Finder with the general option off", QPointF(600, 50), Mods::ctrl,
         [](AppPrefs& p) { p.keyboard.ctrlClickSelects = false; }, asCommand},
        {"in a program with the option off", QPointF(50, 50), Mods::ctrl,
         [](AppPrefs& p) { p.keyboard.ctrlClickSelects = false; }, ctrl},
        {"with the Ctrl keys off", QPointF(50, 50), Mods::ctrl,
         [](AppPrefs& p) { p.keyboard.mode = CtrlKeysMode::off; }, ctrl},
        {"in a program that keeps its Ctrl keys", QPointF(1100, 50), Mods::ctrl, {}, ctrl},
        {"on a floating panel", QPointF(50, 550), Mods::ctrl, {}, ctrl},
        {"on a program without identifier", QPointF(650, 550), Mods::ctrl, {}, ctrl},
        {"on the desktop picture", QPointF(1300, 800), Mods::ctrl, {}, ctrl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the defaults, so an option turned off in one row is on again in
        // the next.
        moverPrefs().setConfig(AppPrefs());
        // Calling an empty std::function throws, and most rows have nothing to change.
        if (c.change)
            prefs(c.change);
        // The flags the press arrives with. If the expected flags are the same, the tap is not
        // supposed to touch this click.
        const std::uint64_t pressed = EventTap::modifierFlags(c.mods);
        EXPECT_EQ(send(Type::leftMouseDown, 0, c.mods, c.at),
                  passed(Type::leftMouseDown, 0, c.flags, c.at));
        // Its drags and release go out alike, even with Ctrl let go.
        EXPECT_EQ(send(Type::leftMouseDragged, 0, {}, c.at),
                  passed(Type::leftMouseDragged, 0, c.flags == pressed ? 0 : flag::command, c.at));
        EXPECT_EQ(send(Type::leftMouseUp, 0, c.mods, c.at),
                  passed(Type::leftMouseUp, 0, c.flags, c.at));
    }
}

TEST_F(MouseTapTest, MappedPressesGoToTheButtonEngine)
{
    // Sets the button and modifiers only; press kind and action keep their defaults, as the test
    // is about which mappings match.
    const auto map = [](qint64 button, Mods mods) {
        ButtonMapping mapping;
        mapping.button = button;
        mapping.modifiers = mods;
        return mapping;
    };
    prefs([&](AppPrefs& p) {
        // The same Shift mapping is listed twice on purpose: both must reach the engine, while the
        // plain mapping of button 1 must not be counted with them.
        p.mouse.mappings = {map(0, {}), map(1, {}), map(1, Mods::shift), map(1, Mods::shift),
                            map(5, {})};
        p.mouse.sideButtonsNavigate = false;
        p.snapping.snapToEdges = false;
    });
    // A plain left or right click is never taken by a mapping.
    EXPECT_EQ(send(Type::leftMouseDown), passed(Type::leftMouseDown));
    EXPECT_EQ(send(Type::leftMouseUp), passed(Type::leftMouseUp));
    EXPECT_EQ(send(Type::rightMouseDown, 1), passed(Type::rightMouseDown, 1));
    EXPECT_EQ(send(Type::rightMouseUp, 1), passed(Type::rightMouseUp, 1));
    EXPECT_TRUE(handedOver().isEmpty());
    // Shift+right click is, and its release goes the same way with Shift let go.
    EXPECT_EQ(send(Type::rightMouseDown, 1, Mods::shift), Handled::dropped());
    // The press was taken but the drag still passes, as the engine is told of presses and
    // releases, not of moves.
    EXPECT_EQ(send(Type::rightMouseDragged, 1, Mods::shift),
              passed(Type::rightMouseDragged, 1, flag::shift));
    // Shift is up by now, so matching the mappings again would find none. The release is taken
    // because its press was.
    EXPECT_EQ(send(Type::rightMouseUp, 1), Handled::dropped());
    // Two mappings, the pair with Shift; the plain one for the same button does not match a press
    // with Shift held.
    EXPECT_EQ(handedOver(),
              (QStringList{"ButtonEngine.down(1, 2 mappings)", "ButtonEngine.up(1)"}));
    // A mapping of another button, without modifiers; with Option held it is nobody's.
    EXPECT_EQ(send(Type::otherMouseDown, 5), Handled::dropped());
    EXPECT_EQ(send(Type::otherMouseUp, 5), Handled::dropped());
    // Modifiers have to match exactly: a mapping without any does not take a press with Option
    // held. Its release passes as well, because the press did.
    EXPECT_EQ(send(Type::otherMouseDown, 5, Mods::alt),
              passed(Type::otherMouseDown, 5, flag::alternate));
    EXPECT_EQ(send(Type::otherMouseUp, 5), passed(Type::otherMouseUp, 5));
    EXPECT_EQ(handedOver(),
              (QStringList{"ButtonEngine.down(5, 1 mappings)", "ButtonEngine.up(5)"}));
    // A program the mouse features leave alone gets its presses as they are.
    prefs([](AppPrefs& p) {
        AppMouseRule rule;
        // The same identifier as the default `frontBundle`, so the rule applies to the program in
        // front.
        rule.bundleID = QStringLiteral("com.example.browser");
        rule.leaveAlone = true;
        p.pointer.appRules = {rule};
    });
    // Button 5 is still mapped from the first step, so it is the rule alone that lets this press
    // through.
    EXPECT_EQ(send(Type::otherMouseDown, 5), passed(Type::otherMouseDown, 5));
    EXPECT_EQ(send(Type::otherMouseUp, 5), passed(Type::otherMouseUp, 5));
    EXPECT_TRUE(handedOver().isEmpty());
}

// A mapping whose feature is only a stand-in so far does nothing: the press is the programs' as
// if the button were not mapped, while a working mapping of the same button still takes it.
TEST_F(MouseTapTest, AMappingWhoseFeatureIsAStandInLeavesThePressToThePrograms)
{
    // Builds mappings for one button that differ in press kind and action, with no modifiers.
    const auto map = [](PressKind press, MouseActionKind kind) {
        ButtonMapping mapping;
        mapping.button = 5;
        mapping.press = press;
        mapping.action.kind = kind;
        return mapping;
    };
    // Every mapped feature may be built one day: the stand-ins are whatever is left.
    std::vector<MouseActionKind> standIns;
    // Collected from the table and not written out, so the test keeps up when a feature gets
    // built. With none left, the loop below does nothing and the last part still checks the
    // working mappings.
    for (const auto& [kind, name] : EnumNames<MouseActionKind>::table) {
        if (!MouseActions::hasFeature(kind))
            standIns.push_back(kind);
    }
    for (const MouseActionKind kind : standIns) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        prefs([&](AppPrefs& p) {
            // Two press kinds for the same feature, so a tap that checked just one of them would
            // still take the press and fail here.
            p.mouse.mappings = {map(PressKind::click, kind), map(PressKind::longPress, kind)};
            p.mouse.sideButtonsNavigate = false;
        });
        EXPECT_EQ(send(Type::otherMouseDown, 5), passed(Type::otherMouseDown, 5));
        EXPECT_EQ(send(Type::otherMouseUp, 5), passed(Type::otherMouseUp, 5));
        EXPECT_TRUE(handedOver().isEmpty());
    }
    // Beside the stand-ins, the working mappings of the button are the engine's, and only they.
    prefs([&](AppPrefs& p) {
        p.mouse.mappings = {map(PressKind::click, MouseActionKind::clipboardHistory),
                            map(PressKind::doubleClick, MouseActionKind::closeWindow)};
        // Added beside the two working mappings. The engine must be told of 2, however many kinds
        // are in `standIns`.
        for (const MouseActionKind kind : standIns)
            p.mouse.mappings.append(map(PressKind::longPress, kind));
    });
    // The count of 2 below rests on both features being built. If one is not, the test stops here
    // instead of failing on the count.
    ASSERT_TRUE(MouseActions::hasFeature(MouseActionKind::closeWindow));
    ASSERT_TRUE(MouseActions::hasFeature(MouseActionKind::clipboardHistory));
    EXPECT_EQ(send(Type::otherMouseDown, 5), Handled::dropped());
    EXPECT_EQ(send(Type::otherMouseUp, 5), Handled::dropped());
    EXPECT_EQ(handedOver(),
              (QStringList{"ButtonEngine.down(5, 2 mappings)", "ButtonEngine.up(5)"}));
}

TEST_F(MouseTapTest, TheSideButtonsGoBackAndForward)
{
    mouse_testing::Effects effects(desktop());
    constexpr qint64 browserPid = 31;
    // The front program is named in two places, the FrontApp fake and the simulated event stream,
    // and both must give the same pid.
    neighbours_.frontPid = browserPid;
    desktop().eventStream().setFrontProcess(browserPid);
    // Puts the program in front in one of two forms: with a History menu whose items carry the
    // shortcuts "[" and "]", or without any menu.
    const auto browser = [&](bool historyMenu) {
        SimApplication program;
        program.pid = browserPid;
        program.name = QStringLiteral("Browser");
        if (historyMenu) {
            SimMenuItem back;
            back.title = QStringLiteral("Back");
            back.commandChar = QStringLiteral("[");
            SimMenuItem forward;
            forward.title = QStringLiteral("Forward");
            forward.commandChar = QStringLiteral("]");
            program.menuBar = {SimMenu{QStringLiteral("History"), {back, forward}}};
        }
        // The old entry goes first, so the pid belongs to one program in the form this case needs.
        desktop().windows().removeApplication(browserPid);
        desktop().windows().addApplication(program);
    };
    // A row expects either a menu item or a typed key, not both: the keys are the way taken when
    // the menu is missing.
    const struct {
        const char* name;
        bool historyMenu;
        int button;
        QStringList menuItems;
        QStringList effects;
    } cases[] = {
        {"back through the menu", true, 3, {"History/Back"}, {}},
        {"forward through the menu", true, 4, {"History/Forward"}, {}},
        {"back typed", false, 3, {}, {"key 33 flags 0x100000"}},
        {"forward typed", false, 4, {}, {"key 30 flags 0x100000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        browser(c.historyMenu);
        // The list of pressed items grows over the whole test, so a case compares just the part
        // added after this point.
        const qsizetype pressedBefore = desktop().windows().pressedMenuItems().size();
        EXPECT_EQ(send(Type::otherMouseDown, c.button), Handled::dropped());
        EXPECT_EQ(send(Type::otherMouseUp, c.button), Handled::dropped());
        // The navigation runs on the main thread; before this drain neither the menu nor the keys
        // have been touched.
        MainThreadChannel::shared().drain();
        EXPECT_EQ(desktop().windows().pressedMenuItems().mid(pressedBefore), c.menuItems);
        EXPECT_EQ(effects.take(), c.effects);
    }
    // In a program that keeps its Ctrl keys, or with the option off, the buttons are its own.
    neighbours_.frontBundle = QStringLiteral("com.apple.Terminal");
    EXPECT_EQ(send(Type::otherMouseDown, 3), passed(Type::otherMouseDown, 3));
    EXPECT_EQ(send(Type::otherMouseUp, 3), passed(Type::otherMouseUp, 3));
    // Back to a program where the buttons navigate, so that the next check depends on the option
    // alone.
    neighbours_.frontBundle = QStringLiteral("com.example.browser");
    prefs([](AppPrefs& p) { p.mouse.sideButtonsNavigate = false; });
    EXPECT_EQ(send(Type::otherMouseDown, 4), passed(Type::otherMouseDown, 4));
    EXPECT_EQ(send(Type::otherMouseUp, 4), passed(Type::otherMouseUp, 4));
    MainThreadChannel::shared().drain();
    EXPECT_TRUE(effects.take().isEmpty());
}

TEST_F(MouseTapTest, TheMiddleButtonClicksTheTaskbarOrStartsAutoscroll)
{
    prefs([](AppPrefs& p) { p.pointer.autoscroll = true; });
    // On the taskbar (the first screen is 900 points high): the taskbar's click, never
    // autoscroll.
    const QPointF onBar(100, 880);
    EXPECT_EQ(send(Type::otherMouseDown, 2, {}, onBar), Handled::dropped());
    EXPECT_EQ(send(Type::otherMouseUp, 2, {}, onBar), Handled::dropped());
    // The event's y counts from the top and the taskbar's from the bottom: 900 - 880 = 20, which
    // is under the band's 48.
    EXPECT_EQ(handedOver(), QStringList{"Taskbar.middleClick 100,20"});
    // Elsewhere: autoscroll, and a wheel's smooth scrolling stops.
    EXPECT_EQ(send(Type::otherMouseDown, 2), Handled::dropped());
    EXPECT_EQ(handedOver(), QStringList{"AutoScroller.start 300,300"});
    // One stop, from the autoscroll press; the click on the taskbar before it left smooth
    // scrolling alone.
    EXPECT_EQ(smooth_.stops, 1);
    // The fake's start() does not turn `autoscrolling` on, so this release is dropped on account
    // of its press.
    EXPECT_EQ(send(Type::otherMouseUp, 2), Handled::dropped());
    // Where autoscroll is not wanted, in a program keeping its Ctrl keys, with the taskbar
    // off, the middle click is the program's.
    const struct {
        const char* name;
        std::function<void()> change;
        QPointF at;
    } cases[] = {
        {"no scroll view", [&] { neighbours_.autoscrollWanted = false; }, tapSpot},
        {"a program keeping its Ctrl keys",
         [&] { neighbours_.frontBundle = QStringLiteral("com.apple.Terminal"); }, tapSpot},
        {"the taskbar off",
         [&] {
             // Autoscroll has to be refused too, or it could take the click that the taskbar no
             // longer wants and the event would not pass.
             neighbours_.autoscrollWanted = false;
             prefs([](AppPrefs& p) { p.taskbar.enabled = false; });
         },
         onBar},
        {"the taskbar's click off",
         [&] {
             neighbours_.autoscrollWanted = false;
             prefs([](AppPrefs& p) { p.mouse.middleClickTaskbar = false; });
         },
         onBar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Covers the preferences; the fake's scripting is no part of them and is put back
        // separately below.
        moverPrefs().setConfig(AppPrefs());
        prefs([](AppPrefs& p) { p.pointer.autoscroll = true; });
        neighbours_.autoscrollWanted = true;
        neighbours_.frontBundle = QStringLiteral("com.example.browser");
        c.change();
        EXPECT_EQ(send(Type::otherMouseDown, 2, {}, c.at),
                  passed(Type::otherMouseDown, 2, 0, c.at));
        EXPECT_EQ(send(Type::otherMouseUp, 2, {}, c.at), passed(Type::otherMouseUp, 2, 0, c.at));
        EXPECT_TRUE(handedOver().isEmpty());
    }
}

TEST_F(MouseTapTest, PressesAndEscapeStopAutoscrollWithoutReachingTheProgram)
{
    const struct {
        const char* name;
        std::function<InputEvent()> press;
        std::function<InputEvent()> release;
        bool endsOnRelease;
        QStringList calls;
    } cases[] = {
        {"a left press",
         [] { return mouse(Type::leftMouseDown); },
         [] { return mouse(Type::leftMouseUp); },
         false,
         {"AutoScroller.stop"}},
        {"a right press",
         [] { return mouse(Type::rightMouseDown, 1); },
         [] { return mouse(Type::rightMouseUp, 1); },
         false,
         {"AutoScroller.stop"}},
        {"a side button",
         [] { return mouse(Type::otherMouseDown, 3); },
         [] { return mouse(Type::otherMouseUp, 3); },
         false,
         {"AutoScroller.stop"}},
        {"Escape",
         [] { return InputEvent::keyboard(nullptr, key_code::escape, true); },
         [] { return InputEvent::keyboard(nullptr, key_code::escape, false); },
         false,
         {"AutoScroller.stop"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly, as the fake's start() would not do it.
        neighbours_.autoscrolling = true;
        EXPECT_EQ(send(c.press()), Handled::dropped());
        // Stopped on the main thread before the release comes.
        EXPECT_EQ(handedOver(), c.calls);
        // With autoscroll already over when the release comes, the tap must remember that it
        // dropped the press. Looking at active() would let the release through.
        EXPECT_FALSE(neighbours_.autoscrolling);
        EXPECT_EQ(send(c.release()), Handled::dropped());
        // Only that release.
        InputEvent again = c.release();
        // The same release once more passes: what the tap remembers is used up by one release.
        EXPECT_TRUE(send(again).passed);
        // Throws away what the passed release may have handed over, such as the snapper's mouseUp
        // for the left button, so the next case's list starts empty.
        handedOver();
    }
    // The middle button's release ends autoscroll only when held, moved and let go late.
    for (const bool ends : {false, true}) {
        neighbours_.autoscrolling = true;
        neighbours_.autoscrollEndsOnRelease = ends;
        // Dropped in both rounds, because autoscroll runs and the program saw no press.
        // endsOnRelease() just decides whether stop() is called.
        EXPECT_EQ(send(Type::otherMouseUp, 2), Handled::dropped());
        EXPECT_EQ(handedOver(), ends ? QStringList{"AutoScroller.stop"} : QStringList{});
        EXPECT_EQ(neighbours_.autoscrolling, !ends);
    }
    // Moves and other keys go on while it runs.
    neighbours_.autoscrolling = true;
    EXPECT_EQ(send(Type::mouseMoved), passed(Type::mouseMoved));
    EXPECT_TRUE(send(InputEvent::keyboard(nullptr, key_code::a, true)).passed);
}

TEST_F(MouseTapTest, DragsReachWindowSnappingAtMostEveryThirtyMilliseconds)
{
    EXPECT_EQ(send(Type::leftMouseDown), passed(Type::leftMouseDown));
    EXPECT_EQ(handedOver(), QStringList{"Snapper.down 300,300"});
    // Added up, the drags come at 0, 0.01, 0.02, 0.031, 0.05 and 0.07 s. The one at 0.05 s is
    // 0.019 s after the last one handed over, so it is left out.
    const double steps[] = {0, 0.01, 0.01, 0.011, 0.019, 0.02};
    for (int i = 0; i < 6; ++i) {
        wait(steps[i]);
        // The x coordinate carries the step's index, so "303,300" in the list is the fourth drag.
        const QPointF at(300 + i, 300);
        // The limit holds for the snapper alone: the program receives all six drags.
        EXPECT_EQ(send(Type::leftMouseDragged, 0, {}, at),
                  passed(Type::leftMouseDragged, 0, 0, at));
    }
    // At 0, 0.031 and 0.07 s: each more than 0.03 s after the one before.
    EXPECT_EQ(handedOver(), (QStringList{"Snapper.dragged 300,300", "Snapper.dragged 303,300",
                                         "Snapper.dragged 305,300"}));
    // The release is not held to the limit. It comes 0 s after a drag that was handed over and
    // still arrives.
    EXPECT_EQ(send(Type::leftMouseUp), passed(Type::leftMouseUp));
    EXPECT_EQ(handedOver(), QStringList{"Snapper.up 300,300"});

    prefs([](AppPrefs& p) { p.snapping.snapToEdges = false; });
    // Rules out the 30 ms limit as the reason for a missing drag, so the empty list is due to the
    // setting.
    wait(1);
    send(Type::leftMouseDown);
    send(Type::leftMouseDragged);
    send(Type::leftMouseUp);
    EXPECT_TRUE(handedOver().isEmpty());
}

TEST_F(MouseTapTest, TheEdgeHoldPinsThePointerAndTheDrag)
{
    SimPointer& pointer = desktop().pointer();
    send(Type::leftMouseDown);
    neighbours_.edgeHold = QPointF(1439, 320);
    // The count so far, so the checks below measure the warps made by the drags.
    const int warps = pointer.warpCount();
    // Parted from the mouse beforehand, so the check for association below shows that the tap
    // joined them again after the warp.
    pointer.associateMouse(false);
    // The mouse is past the edge at 1460, yet the program and the snapper both get the held point,
    // in agreement with where the pointer is put.
    EXPECT_EQ(send(Type::leftMouseDragged, 0, {}, QPointF(1460, 330)),
              passed(Type::leftMouseDragged, 0, 0, QPointF(1439, 320)));
    EXPECT_EQ(pointer.warpCount(), warps + 1);
    EXPECT_EQ(pointer.location(), QPointF(1439, 320));
    EXPECT_TRUE(pointer.isMouseAssociated());
    EXPECT_EQ(handedOver(), (QStringList{"Snapper.down 300,300", "Snapper.dragged 1439,320"}));
    // Let go, the drag goes where the mouse goes.
    neighbours_.edgeHold.reset();
    wait(0.1);
    EXPECT_EQ(send(Type::leftMouseDragged, 0, {}, QPointF(1500, 330)),
              passed(Type::leftMouseDragged, 0, 0, QPointF(1500, 330)));
    // No second warp: a drag that is not held leaves the pointer to the mouse.
    EXPECT_EQ(pointer.warpCount(), warps + 1);
}

TEST_F(MouseTapTest, ATitleBarDoubleClickThatRestoresDropsThePressAndItsRelease)
{
    SimApplication editor;
    editor.pid = 41;
    editor.name = QStringLiteral("Editor");
    desktop().windows().addApplication(editor);
    const QRectF before(200, 150, 700, 500);
    const QRectF shortened(0, 25, 1440, 827);
    SimWindow window;
    window.pid = 41;
    window.frame = before;
    const quint32 number = desktop().windows().addWindow(window);

    // Sends a whole click and then the second press, marked by a click count of 2, and returns the
    // outcome of that press. Its release is left to the caller.
    const auto doubleClick = [&](QPointF at) {
        send(Type::leftMouseDown, 0, {}, at);
        send(Type::leftMouseUp, 0, {}, at);
        InputEvent second = mouse(Type::leftMouseDown, 0, {}, at);
        second.setIntegerField(EventField::mouseEventClickState, 2);
        return send(second);
    };
    // The first double-click is the system's; the guard then shortens the filled window.
    EXPECT_TRUE(doubleClick(QPointF(400, 160)).passed);
    EXPECT_TRUE(send(Type::leftMouseUp, 0, {}, QPointF(400, 160)).passed);
    // Plays the guard's part: the window takes the filled frame, and the memory is told the
    // number, frame and time.
    desktop().windows().changeWindow(number, [&](SimWindow& w) { w.frame = shortened; });
    memory_.didShorten(number, shortened, platform().clock().now());
    // Clears the snapper's calls from the first double-click, so the list below holds just the
    // second one's.
    handedOver();

    EXPECT_EQ(doubleClick(QPointF(400, 40)), Handled::dropped());
    EXPECT_EQ(send(Type::leftMouseUp, 0, {}, QPointF(400, 40)), Handled::dropped());
    // The first press and release of the pair went to snapping; the second did not.
    EXPECT_EQ(handedOver(), (QStringList{"Snapper.down 400,40", "Snapper.up 400,40"}));
    // The test does not give `before` to the memory itself; it has to be picked up before the
    // window's frame is changed above.
    EXPECT_EQ(desktop().windows().window(number)->frame, before);
    // A further release passes: only the one belonging to the dropped press was to be swallowed.
    EXPECT_EQ(send(Type::leftMouseUp, 0, {}, QPointF(400, 40)),
              passed(Type::leftMouseUp, 0, 0, QPointF(400, 40)));
}

TEST_F(MouseTapTest, TheHoldButtonTakesItsPressMovesAndRelease)
{
    // Button 4 gets a mapping besides the hold, so the lists also show that the hold comes first:
    // HoldButton is called with that mapping, and ButtonEngine is not.
    const auto hold = [&](HoldMode mode) {
        prefs([mode](AppPrefs& p) {
            p.mouse.holdButton.mode = mode;
            p.mouse.holdButton.button = 4;
            ButtonMapping click;
            click.button = 4;
            p.mouse.mappings = {click};
        });
    };
    InputEvent drag = mouse(Type::otherMouseDragged, 4);
    // The hold is fed the movement from these fields and not from the event's place, which stays
    // at `tapSpot`.
    drag.setDoubleField(EventField::mouseEventDeltaX, 2.5);
    drag.setDoubleField(EventField::mouseEventDeltaY, -1);

    hold(HoldMode::gestures);
    EXPECT_EQ(send(Type::otherMouseDown, 4), Handled::dropped());
    // In gestures mode the pointer moves on.
    EXPECT_EQ(send(drag), passed(Type::otherMouseDragged, 4));
    EXPECT_EQ(send(Type::otherMouseUp, 4), Handled::dropped());
    EXPECT_EQ(handedOver(), (QStringList{"HoldButton.down(4, 1 mappings)",
                                         "HoldButton.moved(2.5, -1)", "HoldButton.up"}));

    hold(HoldMode::scroll);
    EXPECT_EQ(send(Type::otherMouseDown, 4), Handled::dropped());
    // In scroll mode the drag is dropped so that the pointer stays put, but its movement is still
    // handed over.
    EXPECT_EQ(send(drag), Handled::dropped());
    // The setting changes while held: the release still ends the hold.
    hold(HoldMode::off);
    // The mode is off by now, so the tap goes by the hold that has begun. Without that, HoldButton
    // would wait for an up() that does not come.
    EXPECT_EQ(send(Type::otherMouseUp, 4), Handled::dropped());
    EXPECT_EQ(handedOver(), (QStringList{"HoldButton.down(4, 1 mappings)",
                                         "HoldButton.moved(2.5, -1)", "HoldButton.up"}));
    // Not holding, drags pass; with a modifier held the button is not held.
    EXPECT_EQ(send(drag), passed(Type::otherMouseDragged, 4));
    hold(HoldMode::gestures);
    // Shift rules out the hold and also the mapping, which has no modifiers, so neither HoldButton
    // nor ButtonEngine is called.
    EXPECT_EQ(send(Type::otherMouseDown, 4, Mods::shift), Handled::dropped());
    EXPECT_EQ(send(Type::otherMouseUp, 4), Handled::dropped());
    // Forward went to the side-button step instead.
    EXPECT_TRUE(handedOver().isEmpty());
}

TEST_F(MouseTapTest, MovesFeedTheMenuBarAndTheZoomButtonLayouts)
{
    EXPECT_EQ(send(Type::mouseMoved, 0, {}, QPointF(10, 2)),
              passed(Type::mouseMoved, 0, 0, QPointF(10, 2)));
    // One move, noted once for the menu bar and once for the button layouts. There is no drain
    // before this check, so both were called while the event was being handled.
    EXPECT_EQ(neighbours_.moves, (QStringList{"10,2", "10,2"}));
    neighbours_.moves.clear();
    // With the mac style the layouts are no longer told of moves, which leaves the menu bar's
    // single note.
    prefs([](AppPrefs& p) { p.snapping.greenButton = GreenButtonStyle::mac; });
    send(Type::mouseMoved, 0, {}, QPointF(11, 2));
    EXPECT_EQ(neighbours_.moves, QStringList{"11,2"});

    // Command-presses in the menu bar reach the icon hider while it is on.
    prefs([](AppPrefs& p) { p.menuBar.enabled = true; });
    send(Type::leftMouseDown, 0, Mods::win, QPointF(1200, 10));
    // The release comes without the modifier and still ends the drag. The plain press after it
    // starts none.
    send(Type::leftMouseUp, 0, {}, QPointF(1210, 10));
    send(Type::leftMouseDown, 0, {}, QPointF(1200, 10));
    // Snapping is on by default and notes the same presses, so the list is narrowed to the menu
    // bar's calls.
    const QStringList calls = handedOver().filter(QStringLiteral("MenuBar"));
    EXPECT_EQ(calls,
              (QStringList{"MenuBar.commandDrag(1) 1200,10", "MenuBar.commandDrag(0) 1210,10"}));
}

} // namespace
