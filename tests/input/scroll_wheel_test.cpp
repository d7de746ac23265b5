// The tap's wheel and media keys: what a wheel event becomes under the settings (direction
// against the system's, lines, speed, acceleration, per mouse and per application, modifier
// actions, smooth scrolling and zoom handed on), and the volume keys with the overlay. Events
// go through EventTap::handle as the tap's thread gives them; what is handed to the main thread
// runs when the test drains the channel.
#include "core/osd.h"
#include "input/event_tap.h"
#include "input/main_thread_channel.h"
#include "input/scroll_fakes.h"
#include "platform/input_event.h"
#include "platform/sim/sim_output_volume.h"
#include "platform/user_defaults.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using input_testing::ScrollRequests;
using input_testing::ZoomSteps;
using Type = InputEventType;

namespace {

constexpr qint64 wheelFrontPid = 61;
// Application rules and the list of programs that keep their Ctrl keys are matched against this
// bundle identifier.
const QString wheelFrontApp = QStringLiteral("com.example.Reader");
// Event timestamps count nanoseconds, so times written in milliseconds are multiplied by this.
constexpr std::uint64_t ms = 1'000'000;

// The overlay's shows, counted; installed for its lifetime.
class OverlayCount final : public OSD {
public:
    OverlayCount() { install(this); }
    ~OverlayCount() override { install(nullptr); }
    void showVolume() override { ++shows; }
    int shows = 0;
};

// A notch of a wheel mouse: `dy` and `dx` lines, with the modifiers held, at `at`.
InputEvent notch(int dy, int dx = 0, Mods mods = {}, std::uint64_t at = 1000 * ms)
{
    // The event is built in lines, so it counts as a wheel notch and not as continuous scrolling.
    // Its pixel fields are filled in along with the lines, at 10 pixels a line, whereas a notch
    // rewritten by the tap carries 16.
    InputEvent event = InputEvent::scrollWheel(nullptr, ScrollEventUnit::line, 2, dy, dx);
    event.setFlags(EventTap::modifierFlags(mods));
    event.setLocation(QPointF(400, 300));
    event.setTimestamp(at);
    return event;
}

// What a wheel event became: dropped, or its two wheels' lines, fixed-point lines and pixels
// with its flags.
struct Wheels {
    // Stays false in the value returned for a swallowed event, where the zeros in the other fields
    // mean nothing. Tests have to check it before they read the rest.
    bool passed = false;
    std::int64_t lines1 = 0;
    std::int64_t lines2 = 0;
    double fixed1 = 0;
    double fixed2 = 0;
    std::int64_t pixels1 = 0;
    std::int64_t pixels2 = 0;
    std::uint64_t flags = 0;
};

class ScrollWheelTest : public testing_support::SimDesktopTest {
protected:
    ScrollWheelTest()
    {
        moverPrefs().setConfig(AppPrefs());
        // Work queued by an earlier test would otherwise run in the middle of this one.
        MainThreadChannel::shared().drain();
    }
    ~ScrollWheelTest() override
    {
        // Whatever is still queued runs now, while the tap and the fakes are still alive, since
        // members are destroyed only after this body.
        MainThreadChannel::shared().drain();
        moverPrefs().setConfig(AppPrefs());
        // The mouse used last is shared state. If it stayed set, its profile could change the
        // lines of a later test.
        input_testing::LastMouse::set(std::nullopt);
    }

    void prefs(const std::function<void(AppPrefs&)>& change) { moverPrefs().update(change); }
    // The system's natural-scrolling switch: nothing removes it.
    void systemSwitch(std::optional<bool> natural)
    {
        QVariantMap global;
        if (natural)
            global.insert(QStringLiteral("com.apple.swipescrolldirection"), *natural);
        // Replaces the whole global domain, so passing nothing really removes the switch instead
        // of leaving the value from an earlier call.
        platform().defaults().setPersistentDomain(global, QStringLiteral("NSGlobalDomain"));
    }
    // The classic system direction with the classic wheel: nothing inverted.
    void classicEverywhere() { systemSwitch(false); }

    // The tap changes the event in place and returns a pointer to it, or null when the event is
    // swallowed. A test that needs the event as it was sent has to keep a copy.
    InputEvent* send(InputEvent& event) { return tap_.handle(event.type(), event); }
    // Takes the event by value, so the caller's event stays as it was and can be sent again.
    Wheels wheels(InputEvent event)
    {
        InputEvent* result = send(event);
        if (!result)
            return {};
        return {true,
                result->integerField(EventField::scrollWheelEventDeltaAxis1),
                result->integerField(EventField::scrollWheelEventDeltaAxis2),
                result->doubleField(EventField::scrollWheelEventFixedPtDeltaAxis1),
                result->doubleField(EventField::scrollWheelEventFixedPtDeltaAxis2),
                result->integerField(EventField::scrollWheelEventPointDeltaAxis1),
                result->integerField(EventField::scrollWheelEventPointDeltaAxis2),
                result->flags()};
    }

    // The tap is declared last and so destroyed first. The glide, zoom and front application fakes
    // therefore outlive it.
    ScrollRequests glide_;
    ZoomSteps zoom_;
    input_testing::FixedFrontApp front_{wheelFrontPid, wheelFrontApp};
    EventTap tap_;
};

// The vertical direction is turned when the wheel's setting and the system's differ, and left
// alone when they agree. With the system on natural and the wheel on classic, 2 lines become -2;
// with both on natural they stay 2.
TEST_F(ScrollWheelTest, WheelTurnsAgainstTheSystemOnlyWhenItsDirectionDiffers)
{
    const struct {
        std::optional<bool> systemNatural; // nothing: not set, which counts as natural
        WheelDirection wheel;
        bool horizontalReversed;
        bool inverted;
    } cases[] = {
        {std::nullopt, WheelDirection::classic, false, true},
        {std::nullopt, WheelDirection::natural, false, false},
        {true, WheelDirection::classic, false, true},
        {true, WheelDirection::natural, false, false},
        {false, WheelDirection::classic, false, false},
        {false, WheelDirection::natural, false, true},
        {false, WheelDirection::natural, true, true},
    };
    for (const auto& c : cases) {
        systemSwitch(c.systemNatural);
        prefs([&](AppPrefs& p) {
            p.pointer.mouse.wheelDirection = c.wheel;
            // Keeps the reported amount in the result. With line-by-line scrolling each notch
            // would become a fixed number of lines, and the 2 sent here could not be recognised.
            p.pointer.mouse.lineByLineScroll = false;
            p.pointer.mouse.horizontalReversed = c.horizontalReversed;
        });
        const InputEvent sent = notch(2, -1);
        InputEvent event = sent;
        const Wheels out = wheels(event);
        ASSERT_TRUE(out.passed);
        const auto label = testing::Message()
                           << "system " << (c.systemNatural ? int(*c.systemNatural) : -1)
                           << " wheel " << int(c.wheel) << " reversed " << c.horizontalReversed;
        if (!c.inverted) {
            // The notch goes on exactly as the system sent it.
            InputEvent again = sent;
            // Compares the whole event and not just its lines, so that a needless rewrite of any
            // field would show.
            EXPECT_EQ(*send(again), sent) << label;
            continue;
        }
        EXPECT_EQ(out.lines1, -2) << label;
        EXPECT_DOUBLE_EQ(out.fixed1, -2) << label;
        // Two lines at 16 pixels each.
        EXPECT_EQ(out.pixels1, -32) << label;
        // The horizontal wheel does not follow the vertical inversion. It turns only on its own
        // setting, from -1 to 1.
        EXPECT_EQ(out.lines2, c.horizontalReversed ? 1 : -1) << label;
    }
}

TEST_F(ScrollWheelTest, TrackpadOnlyGetsItsOwnDirection)
{
    // A trackpad's pixel scroll: continuous, with Control held (no zoom for it).
    InputEvent sent = InputEvent::scrollWheel(nullptr, ScrollEventUnit::pixel, 2, 40, -20);
    // The continuous flag marks this as a trackpad's scroll and so selects the trackpad settings
    // over the mouse's.
    sent.setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
    sent.setFlags(EventTap::modifierFlags(Mods::ctrl));
    // The vertical sign depends on the system against the trackpad setting, the horizontal one on
    // horizontalReversed alone. In the last row both would turn, but handling is switched off, so
    // the scroll stays at 40 and -20.
    const struct {
        std::optional<bool> systemNatural;
        WheelDirection trackpad;
        bool horizontalReversed;
        bool enabled;
        std::int64_t pixels1;
        std::int64_t pixels2;
    } cases[] = {
        {true, WheelDirection::natural, false, true, 40, -20},
        {false, WheelDirection::natural, false, true, -40, -20},
        {false, WheelDirection::natural, true, true, -40, 20},
        {std::nullopt, WheelDirection::classic, false, true, -40, -20},
        {false, WheelDirection::natural, true, false, 40, -20},
    };
    for (const auto& c : cases) {
        systemSwitch(c.systemNatural);
        prefs([&](AppPrefs& p) {
            p.pointer.enabled = c.enabled;
            p.pointer.trackpad.wheelDirection = c.trackpad;
            p.pointer.trackpad.horizontalReversed = c.horizontalReversed;
            // The mouse's smooth style never takes a trackpad's scroll.
            p.pointer.mouse.style = ScrollStyle::glide;
        });
        const Wheels out = wheels(sent);
        ASSERT_TRUE(out.passed);
        EXPECT_EQ(out.pixels1, c.pixels1) << int(c.trackpad) << " " << c.horizontalReversed;
        EXPECT_EQ(out.pixels2, c.pixels2) << int(c.trackpad) << " " << c.horizontalReversed;
        // Control has to stay on the event, because no zoom takes it up here.
        EXPECT_EQ(out.flags, sent.flags());
    }
    EXPECT_TRUE(glide_.requests().isEmpty());
    EXPECT_TRUE(zoom_.steps().isEmpty());
}

// The factor belongs to a run of quick notches. It grows by 1.3 with each one, so the sixth has
// 1.3^5 = 3.7129 and the seventh, at 4.83, is held at 4. The notch at 1420 comes 70 ms after the
// last and starts again at 1; the one at 1460 comes after 40 ms and has 1.3.
TEST_F(ScrollWheelTest, QuickNotchesSpeedTheWheelUpToFourTimes)
{
    classicEverywhere();
    prefs([](AppPrefs& p) {
        p.pointer.mouse.acceleration = true;
        // The glide receives fractional pixels, so the exact factor can be read from them. Whole
        // lines would round it away.
        p.pointer.mouse.style = ScrollStyle::glide;
    });
    // Notch times (ms) and the factor each notch scrolls with: 50 ms apart each grows by 1.3,
    // up to 4; 70 ms is no longer quick, nor is a pause.
    const struct {
        std::uint64_t at;
        double factor;
    } notches[] = {
        {1000, 1}, {1050, 1.3}, {1100, 1.69}, {1150, 2.197}, {1200, 2.8561}, {1250, 3.7129},
        {1300, 4}, {1350, 4},   {1420, 1},    {1460, 1.3},   {1700, 1},
    };
    for (const auto& n : notches) {
        InputEvent event = notch(-1, 0, {}, n.at * ms);
        EXPECT_EQ(send(event), nullptr);
    }
    const QList<ScrollRequests::Request> requests = glide_.requests();
    ASSERT_EQ(requests.size(), qsizetype(std::size(notches)));
    for (std::size_t i = 0; i < std::size(notches); ++i) {
        // Three lines of 12 pixels a notch.
        EXPECT_NEAR(requests[i].dy, -36 * notches[i].factor, 0.01) << notches[i].at;
        EXPECT_EQ(requests[i].style, ScrollStyle::glide);
    }

    // Without acceleration every notch is alike, however quick.
    prefs([](AppPrefs& p) { p.pointer.mouse.acceleration = false; });
    // These are 10 ms apart, well within what counted as quick above.
    for (const std::uint64_t at : {2000, 2010, 2020}) {
        InputEvent event = notch(-1, 0, {}, at * ms);
        send(event);
    }
    for (const ScrollRequests::Request& request :
         glide_.requests().mid(qsizetype(std::size(notches))))
        EXPECT_DOUBLE_EQ(request.dy, -36);
}

// The lines of a notch are multiplied by the mouse's speed and the application's speed, rounded
// with halves away from zero, and then held between 1 and 10000. The sign always comes from the
// notch. For example 2 x 1.5 x 0.5 = 1.5 becomes 2, and a downward notch makes it -2.
TEST_F(ScrollWheelTest, NotchesBecomeWholeLinesAtLeastOne)
{
    classicEverywhere();
    const struct {
        const char* name;
        // When on, the reported delta gives only the direction, so a delta of 5 still scrolls 3
        // lines. When off, the delta itself is multiplied by the speed: 5 x 0.5 = 2.5 becomes 3.
        bool lineByLine;
        qint64 linesPerNotch;
        // A low speed must not make the wheel go dead: 3 x 0.1 = 0.3 still scrolls one line. At
        // the other end the limit applies to the product, so 20000 lines at double speed also end
        // at 10000.
        double speed;
        double appSpeed; // 0: no rule
        int delta;
        std::int64_t lines;
    } cases[] = {
        {"three lines a notch, whatever the system reported", true, 3, 1, 0, 5, 3},
        {"down", true, 3, 1, 0, -1, -3},
        {"a tenth of the speed still scrolls", true, 3, 0.1, 0, 1, 1},
        {"a tenth of one line still scrolls", false, 3, 0.1, 0, -1, -1},
        {"halves round away from zero", false, 3, 0.5, 0, 5, 3},
        {"halves round away from zero, down", false, 3, 0.5, 0, -5, -3},
        {"the application's speed", true, 3, 1, 2, 1, 6},
        {"both speeds", true, 2, 1.5, 0.5, -1, -2},
        {"no lines a notch still scrolls one", true, 0, 1, 0, 1, 1},
        {"fewer than none still scrolls one", true, -4, 1, 0, -1, -1},
        {"at most ten thousand lines", true, 20000, 1, 0, -1, -10000},
        {"at most ten thousand lines, sped up", true, 20000, 2, 0, 1, 10000},
    };
    for (const auto& c : cases) {
        prefs([&](AppPrefs& p) {
            p.pointer.mouse.lineByLineScroll = c.lineByLine;
            p.pointer.mouse.linesPerNotch = c.linesPerNotch;
            p.pointer.mouse.speed = c.speed;
            // The preferences carry over from row to row, so an earlier row's rule would go on
            // multiplying the speed.
            p.pointer.appRules.clear();
            if (c.appSpeed > 0)
                p.pointer.appRules.append(
                    {wheelFrontApp, QStringLiteral("Reader"), false, c.appSpeed});
        });
        const Wheels out = wheels(notch(c.delta));
        ASSERT_TRUE(out.passed) << c.name;
        EXPECT_EQ(out.lines1, c.lines) << c.name;
        EXPECT_DOUBLE_EQ(out.fixed1, double(c.lines)) << c.name;
        // The lines, fixed-point lines and pixels have to describe the same distance, as a
        // receiving program may read any of the three.
        EXPECT_EQ(out.pixels1, c.lines * 16) << c.name;
        EXPECT_EQ(out.lines2, 0) << c.name;
    }
}

// The wheel that does not turn reads no lines, fixed-point lines or pixels after the rewrite,
// also when the event carried some on it.
TEST_F(ScrollWheelTest, TheStillWheelReadsNothingAfterTheRewrite)
{
    classicEverywhere();
    prefs([](AppPrefs& p) { p.pointer.mouse.linesPerNotch = 3; });
    InputEvent stale = notch(1);
    // Less than a whole line, so the horizontal line count still reads 0 while these two fields do
    // not. They have to be cleared explicitly.
    stale.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis2, 0.25);
    stale.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, 4);
    for (const InputEvent& event : {notch(1), stale}) {
        const Wheels out = wheels(event);
        ASSERT_TRUE(out.passed);
        EXPECT_EQ(out.lines1, 3);
        EXPECT_EQ(out.lines2, 0);
        EXPECT_DOUBLE_EQ(out.fixed2, 0);
        EXPECT_EQ(out.pixels2, 0);
    }
}

// Unlike line-by-line steps, the glide takes the size of the delta into account: a horizontal 2
// gives 2 x 3 x 12 = 72 pixels by lines, or 2 x 60 = 120 by pixels. The event itself is swallowed,
// as the glide plays the scroll instead.
TEST_F(ScrollWheelTest, SmoothStylesHandTheirPixelsToTheGlide)
{
    classicEverywhere();
    const struct {
        ScrollStyle style;
        ScrollDistance distance;
        double dy;
        double dx;
    } cases[] = {
        // Three lines of 12 pixels, or 60 pixels, a notch.
        {ScrollStyle::smooth, ScrollDistance::lines, -36, 72},
        {ScrollStyle::fluid, ScrollDistance::pixels, -60, 120},
        {ScrollStyle::glide, ScrollDistance::pixels, -60, 120},
    };
    for (const auto& c : cases) {
        prefs([&](AppPrefs& p) {
            p.pointer.mouse.style = c.style;
            p.pointer.mouse.distance = c.distance;
        });
        InputEvent event = notch(-1, 2);
        EXPECT_EQ(send(event), nullptr);
    }
    const QList<ScrollRequests::Request> requests = glide_.requests();
    ASSERT_EQ(requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(requests[i].dy, cases[i].dy);
        EXPECT_DOUBLE_EQ(requests[i].dx, cases[i].dx);
        EXPECT_EQ(requests[i].style, cases[i].style);
    }
}

// A delta this large is not multiplied or handed to the glide but passed on unchanged, in the
// stepped and the smooth style alike.
TEST_F(ScrollWheelTest, OutlandishDeltasPassAsTheyCame)
{
    classicEverywhere();
    for (const ScrollStyle style : {ScrollStyle::steps, ScrollStyle::glide}) {
        prefs([&](AppPrefs& p) {
            p.pointer.mouse.style = style;
            // A speed other than 1, so that a handled notch would not come out equal by chance.
            p.pointer.mouse.speed = 2;
        });
        for (const int huge : {1'000'000'000, -1'000'000'000}) {
            const InputEvent sent = notch(huge, 1);
            InputEvent event = sent;
            // Getting the same event back is not enough, because the tap edits it in place. The
            // comparison with the copy shows that nothing in it was changed.
            ASSERT_EQ(send(event), &event);
            EXPECT_EQ(event, sent);
        }
    }
    EXPECT_TRUE(glide_.requests().isEmpty());

    // A speed read as infinite leaves the notch alone too.
    prefs([](AppPrefs& p) {
        p.pointer.mouse.style = ScrollStyle::steps;
        // An infinite product cannot become a line count, so the notch takes the same way out as
        // the huge deltas.
        p.pointer.mouse.speed = std::numeric_limits<double>::infinity();
    });
    const InputEvent sent = notch(1);
    InputEvent event = sent;
    ASSERT_EQ(send(event), &event);
    EXPECT_EQ(event, sent);
}

TEST_F(ScrollWheelTest, ModifierActions)
{
    classicEverywhere();
    prefs([](AppPrefs& p) {
        p.pointer.modifiers.shift = WheelModifierAction::horizontal;
        p.pointer.modifiers.option = WheelModifierAction::faster;
        p.pointer.modifiers.command = WheelModifierAction::slower;
        // Two lines a notch make each action visible: three times as far gives 6, and slower gives
        // 1.
        p.pointer.mouse.linesPerNotch = 2;
    });
    // An action takes its modifier off the event, so the program in front sees a plain scroll.
    // With two modifiers held neither action applies: the notch scrolls its 2 lines and keeps both
    // flags.
    const struct {
        const char* name;
        Mods mods;
        std::int64_t lines1;
        std::int64_t lines2;
        std::uint64_t flags;
    } cases[] = {
        {"Shift scrolls sideways, unseen", Mods::shift, 0, -2, 0},
        {"Option scrolls three times as far", Mods::alt, -6, 0, 0},
        {"Command scrolls slower, still a line", Mods::win, -1, 0, 0},
        {"two modifiers have no action",
         {Mods::shift, Mods::alt},
         -2,
         0,
         EventTap::modifierFlags({Mods::shift, Mods::alt})},
    };
    for (const auto& c : cases) {
        const Wheels out = wheels(notch(-1, 0, c.mods));
        ASSERT_TRUE(out.passed) << c.name;
        EXPECT_EQ(out.lines1, c.lines1) << c.name;
        EXPECT_EQ(out.lines2, c.lines2) << c.name;
        EXPECT_EQ(out.flags, c.flags) << c.name;
    }

    // With the wheel's own handling off, sideways still swaps every delta, and the other
    // actions only lose their modifier.
    prefs([](AppPrefs& p) { p.pointer.enabled = false; });
    const Wheels sideways = wheels(notch(-1, 0, Mods::shift));
    ASSERT_TRUE(sideways.passed);
    EXPECT_EQ(sideways.lines1, 0);
    EXPECT_EQ(sideways.lines2, -1);
    EXPECT_DOUBLE_EQ(sideways.fixed2, -1);
    // The 10 pixels of the event as sent, moved to the other axis. A rewritten line would read 16
    // instead.
    EXPECT_EQ(sideways.pixels2, -10);
    EXPECT_EQ(sideways.flags, 0u);
    const Wheels faster = wheels(notch(-1, 0, Mods::alt));
    // One line as sent: with the handling off, the factor of three is not applied although Option
    // is still removed.
    EXPECT_EQ(faster.lines1, -1);
    EXPECT_EQ(faster.flags, 0u);
    EXPECT_TRUE(zoom_.steps().isEmpty());
}

// The sign of a notch depends on the system's direction, so zooming cannot go by the sign alone.
// With natural scrolling, or with the switch unset, -1 zooms in; with classic scrolling 1 does.
TEST_F(ScrollWheelTest, ControlZoomsAwayFromTheUserUnderEitherSystemDirection)
{
    const struct {
        std::optional<bool> systemNatural;
        int delta;
        bool zoomIn;
    } cases[] = {
        {std::nullopt, -1, true}, {std::nullopt, 1, false}, {true, -3, true},
        {true, 2, false},         {false, 1, true},         {false, -1, false},
    };
    for (const auto& c : cases) {
        systemSwitch(c.systemNatural);
        InputEvent event = notch(c.delta, 0, Mods::ctrl);
        EXPECT_EQ(send(event), nullptr);
        // Has to stop the test when there is no step, because last() on an empty list is
        // undefined.
        ASSERT_FALSE(zoom_.steps().isEmpty());
        EXPECT_EQ(zoom_.steps().last(), c.zoomIn)
            << (c.systemNatural ? int(*c.systemNatural) : -1) << " " << c.delta;
    }
    const qsizetype steps = zoom_.steps().size();
    // A sideways turn with Control is swallowed without a step.
    InputEvent sideways = notch(0, 2, Mods::ctrl);
    // Passing it on would give the program a Control-scroll, although Control is taken for
    // zooming.
    EXPECT_EQ(send(sideways), nullptr);
    EXPECT_EQ(zoom_.steps().size(), steps);
    EXPECT_TRUE(glide_.requests().isEmpty());
}

// Each row takes away one condition for zooming. The notch is then handled like any other, with
// Control left on it for the program to interpret.
TEST_F(ScrollWheelTest, ControlScrollsWhereZoomIsNotWanted)
{
    classicEverywhere();
    const struct {
        const char* name;
        std::function<void(AppPrefs&)> change;
    } cases[] = {
        {"an application that keeps its Ctrl keys",
         [](AppPrefs& p) { p.keyboard.nativeCtrlApps.append(wheelFrontApp); }},
        {"zooming with Control off", [](AppPrefs& p) { p.mouse.controlWheelZooms = false; }},
        {"Control's action is the system's",
         [](AppPrefs& p) { p.pointer.modifiers.control = WheelModifierAction::system; }},
    };
    for (const auto& c : cases) {
        // Each row has to fail zooming for its own reason, so the previous row's change is undone
        // first.
        moverPrefs().setConfig(AppPrefs());
        prefs(c.change);
        const Wheels out = wheels(notch(-1, 0, Mods::ctrl));
        ASSERT_TRUE(out.passed) << c.name;
        // A Control-scroll of the wheel's three lines.
        EXPECT_EQ(out.lines1, -3) << c.name;
        EXPECT_EQ(out.flags, EventTap::modifierFlags(Mods::ctrl)) << c.name;
    }
    EXPECT_TRUE(zoom_.steps().isEmpty());
}

// The rule's flag outranks the rest: its own speed of 3, the glide, the zoom on Control and the
// Shift action all stay out. The system counts as natural here, so even the usual inversion of a
// classic wheel would show up as a difference.
TEST_F(ScrollWheelTest, ApplicationLeftAloneGetsTheWheelAsSent)
{
    systemSwitch(std::nullopt);
    prefs([](AppPrefs& p) {
        p.pointer.appRules.append({wheelFrontApp, QStringLiteral("Reader"), true, 3});
        p.pointer.mouse.style = ScrollStyle::glide;
    });
    for (const Mods mods : {Mods(), Mods(Mods::ctrl), Mods(Mods::shift)}) {
        const InputEvent sent = notch(-2, 1, mods);
        InputEvent event = sent;
        ASSERT_EQ(send(event), &event);
        EXPECT_EQ(event, sent);
    }
    EXPECT_TRUE(glide_.requests().isEmpty());
    EXPECT_TRUE(zoom_.steps().isEmpty());

    // Another application in front is handled again.
    front_.set(wheelFrontPid + 1, QStringLiteral("com.example.Other"));
    InputEvent event = notch(-2);
    EXPECT_EQ(send(event), nullptr);
    EXPECT_EQ(glide_.requests().size(), 1);
}

// Profiles are found by the identifier of the mouse used last. With no known mouse, or one without
// a profile, the general three lines a notch apply.
TEST_F(ScrollWheelTest, TheMouseUsedLastBringsItsProfile)
{
    classicEverywhere();
    MouseProfile profile;
    profile.name = QStringLiteral("Travel mouse");
    // The profile brings its own scroll settings. Seven differs from the general three, so the
    // result tells which of them was used.
    profile.scroll.linesPerNotch = 7;
    prefs([&](AppPrefs& p) { p.pointer.perMouse.insert(QStringLiteral("1133:49291"), profile); });

    const struct {
        std::optional<MouseDevices::Device> device;
        std::int64_t lines;
    } cases[] = {
        {std::nullopt, 3},
        {MouseDevices::Device{QStringLiteral("1133:49291"), QStringLiteral("Travel mouse")}, 7},
        {MouseDevices::Device{QStringLiteral("1452:777"), QStringLiteral("Other")}, 3},
    };
    for (const auto& c : cases) {
        input_testing::LastMouse::set(c.device);
        const Wheels out = wheels(notch(1));
        ASSERT_TRUE(out.passed);
        EXPECT_EQ(out.lines1, c.lines) << (c.device ? c.device->id.toStdString() : "none");
    }
}

// Volume steps lie on a grid of sixteenths. From 0.52 the nearest point is 8/16, so up leads to
// 9/16 = 0.5625 and down to 7/16 = 0.4375. Muting leaves the level at 0.52.
TEST_F(ScrollWheelTest, VolumeKeysStepTheVolumeAndShowTheOverlay)
{
    OverlayCount overlay;
    auto& volume = desktop().outputVolume();
    // A volume key in a system-defined event: the key, and its state (10 down, 11 up).
    const auto mediaKey = [](std::int64_t key, bool down) {
        return InputEvent::systemDefined(QPointF(), 0, 8, (key << 16) | ((down ? 10 : 11) << 8),
                                         -1);
    };
    const struct {
        const char* name;
        std::int64_t key;
        double levelAfter;
        bool mutedAfter;
    } cases[] = {
        {"up, from the grid point nearest", 0, 0.5625, false},
        {"down", 1, 0.4375, false},
        {"mute", 7, 0.52, true},
    };
    for (const auto& c : cases) {
        // Set again for each key, because the level and the mute state would otherwise carry over.
        volume.setState(0.52, false);
        const int shows = overlay.shows;
        InputEvent down = mediaKey(c.key, true);
        InputEvent up = mediaKey(c.key, false);
        EXPECT_EQ(send(down), nullptr) << c.name;
        // The release is swallowed along with the press, so the system does not see half a key
        // stroke. It does not act a second time, which the single overlay show below confirms.
        EXPECT_EQ(send(up), nullptr) << c.name;
        // The tap only queues the volume change and the overlay. Neither has happened before this
        // call.
        MainThreadChannel::shared().drain();
        EXPECT_DOUBLE_EQ(volume.level(), c.levelAfter) << c.name;
        EXPECT_EQ(volume.isMuted(), c.mutedAfter) << c.name;
        EXPECT_EQ(overlay.shows, shows + 1) << c.name;
    }

    // Other media keys, and every key with the overlay off or PC mode off, reach the system.
    volume.setState(0.52, false);
    const int shows = overlay.shows;
    // True only if the tap returns the same event with nothing in it changed.
    const auto passes = [&](InputEvent sent) {
        InputEvent event = sent;
        return send(event) == &event && event == sent;
    };
    EXPECT_TRUE(passes(mediaKey(16, true)));
    // A system-defined event of another subtype, 7 instead of 8, is not a media key, so its data
    // must not be read as one.
    EXPECT_TRUE(passes(InputEvent::systemDefined(QPointF(), 0, 7, 0, 0)));
    prefs([](AppPrefs& p) { p.tray.volumeOverlay = false; });
    EXPECT_TRUE(passes(mediaKey(0, true)));
    EXPECT_TRUE(passes(mediaKey(0, false)));
    prefs([](AppPrefs& p) {
        // Switched on again, so that PC mode is the only reason left for the key to pass.
        p.tray.volumeOverlay = true;
        p.pcMode = false;
    });
    EXPECT_TRUE(passes(mediaKey(1, true)));
    // Work queued by mistake would stay unnoticed without this. After it, the level and the
    // overlay count have to be as they were.
    MainThreadChannel::shared().drain();
    EXPECT_DOUBLE_EQ(volume.level(), 0.52);
    EXPECT_EQ(overlay.shows, shows);
}

// The glide is chosen and Control is held in one round, so both ways of swallowing a notch would
// be open if PC mode were on.
TEST_F(ScrollWheelTest, PCModeOffPassesTheWheelAsItIs)
{
    prefs([](AppPrefs& p) {
        p.pcMode = false;
        p.pointer.mouse.style = ScrollStyle::glide;
    });
    for (const Mods mods : {Mods(), Mods(Mods::ctrl)}) {
        const InputEvent sent = notch(-1, 0, mods);
        InputEvent event = sent;
        ASSERT_EQ(send(event), &event);
        EXPECT_EQ(event, sent);
    }
    EXPECT_TRUE(glide_.requests().isEmpty());
    EXPECT_TRUE(zoom_.steps().isEmpty());
}

} // namespace
