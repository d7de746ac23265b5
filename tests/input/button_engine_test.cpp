// The button engine and the hold button on the main thread, on virtual time: which action a
// press, a double press or a held press of a mapped button carries out, what is given back as
// a click, and what holding the hold button and moving does.
#include "input/button_engine.h"
#include "input/hold_button.h"
#include "input/mouse_road.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using mouse_testing::Effects;

namespace {

// The button of the table's rows; a press of it that is given back shows in the effects as "down
// 3" and "up 3".
constexpr qint64 engineButton = 3;

ButtonMapping mapping(qint64 button, PressKind press, MouseActionKind kind)
{
    ButtonMapping made;
    made.button = button;
    made.press = press;
    made.action = MouseAction{kind, std::nullopt, QString()};
    return made;
}

// The button's click, double-click and long-press mappings, as the table's rows pick them.
const ButtonMapping clickMapping =
    mapping(engineButton, PressKind::click, MouseActionKind::missionControl);
const ButtonMapping doubleMapping =
    mapping(engineButton, PressKind::doubleClick, MouseActionKind::showDesktop);
const ButtonMapping longMapping =
    mapping(engineButton, PressKind::longPress, MouseActionKind::desktopLeft);

// Runs the engine with a double-click interval of 0.3 s. The presses of a pair below lie 0.15 s
// apart and the pauses between gestures last 1 s, so neither is near the limit.
class ButtonEngineTest : public testing_support::SimDesktopTest {
protected:
    ButtonEngineTest()
    {
        desktop().pointer().setDoubleClickInterval(0.3);
        desktop().pointer().warp(QPointF(40, 50));
    }

    // Moves virtual time, so that the engine's timers come due without real waiting and at exact
    // moments.
    void wait(double seconds) { advance(platform::seconds(seconds)); }
    void press(qint64 button, const QList<ButtonMapping>& mappings)
    {
        engine_.down(button, mappings);
    }
    void release(qint64 button) { engine_.up(button); }

    ButtonEngine engine_;
    // Collects what the engine does to the desktop; take() answers what came since the last take.
    Effects effects_{desktop()};
};

// Each row goes through three gestures with the same mappings: a press of 0.1 s, two presses of
// 0.05 s with 0.1 s between them, and a hold of 0.6 s.
TEST_F(ButtonEngineTest, EachMixOfMappingsTellsItsPressesApart)
{
    // What a press looks like when no mapping claims it: the button's own click, handed back. With
    // just a long press mapped, two quick presses come back as two such clicks.
    const QStringList click = {"down 3", "up 3"};
    const struct {
        const char* name;
        QList<ButtonMapping> mappings;
        QStringList single;
        QStringList twice;
        QStringList held;
    } rows[] = {
        {"click only",
         {clickMapping},
         {"missionControl"},
         {"missionControl", "missionControl"},
         {"missionControl"}},
        {"double click only", {doubleMapping}, click, {"showDesktop"}, click},
        {"long press only", {longMapping}, click, click + click, {"desktopLeft"}},
        {"click and double click",
         {clickMapping, doubleMapping},
         {"missionControl"},
         {"showDesktop"},
         {"missionControl"}},
        {"click and long press",
         {clickMapping, longMapping},
         {"missionControl"},
         {"missionControl", "missionControl"},
         {"desktopLeft"}},
        {"all three",
         {clickMapping, doubleMapping, longMapping},
         {"missionControl"},
         {"showDesktop"},
         {"desktopLeft"}},
    };
    // The engine lives on from row to row. The 1 s after each gesture lets pending timers run out,
    // so that a late action counts for its own gesture and not for the next one.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        press(engineButton, row.mappings);
        wait(0.1);
        release(engineButton);
        wait(1);
        EXPECT_EQ(effects_.take(), row.single) << "single click";

        press(engineButton, row.mappings);
        wait(0.05);
        release(engineButton);
        wait(0.1);
        press(engineButton, row.mappings);
        wait(0.05);
        release(engineButton);
        wait(1);
        EXPECT_EQ(effects_.take(), row.twice) << "double click";

        press(engineButton, row.mappings);
        // Past the 0.5 s of a long press. A row without a long press treats the hold as a single
        // click.
        wait(0.6);
        release(engineButton);
        wait(1);
        EXPECT_EQ(effects_.take(), row.held) << "held";
    }
}

TEST_F(ButtonEngineTest, EachPressActsAtItsOwnMoment)
{
    // A click mapping alone acts on the press, and its release does nothing.
    press(engineButton, {clickMapping});
    EXPECT_EQ(effects_.take(), QStringList{"missionControl"});
    release(engineButton);
    wait(1);
    EXPECT_TRUE(effects_.take().isEmpty());

    // With a double click mapped, a single click acts one double-click interval after its
    // release, once.
    press(engineButton, {clickMapping, doubleMapping});
    wait(0.1);
    release(engineButton);
    // 0.29 s is just short of the 0.3 s interval and the next 0.01 s completes it. Counted from
    // the press, 0.1 s earlier, the action would already have come.
    wait(0.29);
    EXPECT_TRUE(effects_.take().isEmpty());
    wait(0.01);
    EXPECT_EQ(effects_.take(), QStringList{"missionControl"});

    // With a long press mapped, a release before 0.5 s acts on the release...
    press(engineButton, {clickMapping, longMapping});
    wait(0.49);
    EXPECT_TRUE(effects_.take().isEmpty());
    release(engineButton);
    EXPECT_EQ(effects_.take(), QStringList{"missionControl"});
    // ...and a hold of 0.5 s carries out the long press only, at 0.5 s.
    press(engineButton, {clickMapping, longMapping});
    wait(0.5);
    EXPECT_EQ(effects_.take(), QStringList{"desktopLeft"});
    release(engineButton);
    // Long enough for a click that was still waiting to show itself after the long press.
    wait(1);
    EXPECT_TRUE(effects_.take().isEmpty());
}

TEST_F(ButtonEngineTest, APressGivenBackClicksWhereThePointerIsAtTheRelease)
{
    press(engineButton, {longMapping});
    // The pointer moves from the fixture's (40, 50) while the button is down, so the two places
    // can be told apart.
    desktop().pointer().warp(QPointF(300, 200));
    release(engineButton);
    EXPECT_TRUE(desktop().eventStream().waitUntilDelivered());
    const QList<platform::SimEventStream::Delivery> deliveries =
        desktop().eventStream().deliveries();
    // Fatal, because the list is indexed below.
    ASSERT_EQ(deliveries.size(), 2);
    for (const platform::SimEventStream::Delivery& delivery : deliveries) {
        EXPECT_EQ(delivery.event.location(), QPointF(300, 200));
        EXPECT_EQ(delivery.enteredAt, platform::EventTapLocation::hid);
        // The marker lets the event tap recognise the click as its own and pass it on. Without it
        // the click would come back as a new press of the mapped button.
        EXPECT_EQ(delivery.event.integerField(platform::EventField::eventSourceUserData),
                  EventTap::ownEventMarker);
    }
    EXPECT_EQ(deliveries[0].event.type(), platform::InputEventType::otherMouseDown);
    EXPECT_EQ(deliveries[1].event.type(), platform::InputEventType::otherMouseUp);
}

// Timeline: button 3 goes down at 0 with its long press due at 0.5 s, button 4 goes down at 0.2 s,
// and the wait ends at 0.6 s. A timer left running would have fired in between.
TEST_F(ButtonEngineTest, ALongPressTimedForAnEarlierPressNeverActsOnANewerOne)
{
    // Button 3 waits for its long press; button 4, pressed meanwhile, waits for a second click.
    const QList<ButtonMapping> forward = {
        mapping(4, PressKind::click, MouseActionKind::showDesktop),
        mapping(4, PressKind::doubleClick, MouseActionKind::appWindows),
    };
    press(engineButton, {longMapping});
    wait(0.2);
    press(4, forward);
    // The earlier press ended with the newer one: given back as a click.
    EXPECT_EQ(effects_.take(), (QStringList{"down 3", "up 3"}));
    // Its long press would have come due here, taking the newer press's click with it.
    wait(0.4);
    EXPECT_TRUE(effects_.take().isEmpty());
    // Button 4 has no long press mapped, so after 0.4 s of holding its release still counts as a
    // first click, and the action follows 0.3 s later.
    release(4);
    wait(0.3);
    EXPECT_EQ(effects_.take(), QStringList{"showDesktop"});
}

TEST_F(ButtonEngineTest, AVolumeButtonStepsOnTheGridOfSixteen)
{
    // 0.53 × 16 is 8.48, so the next step up is 9/16 = 0.5625. Adding a sixteenth to the old value
    // would give 0.5925 instead.
    desktop().outputVolume().setState(0.53, false);
    press(2, {mapping(2, PressKind::click, MouseActionKind::volumeUp)});
    release(2);
    EXPECT_EQ(effects_.take(), (QStringList{"overlay", "volume 0.5625"}));
}

class HoldButtonTest : public testing_support::SimDesktopTest {
protected:
    HoldButtonTest() { desktop().pointer().warp(QPointF(500, 400)); }

    static HoldButtonPrefs prefs(HoldMode mode)
    {
        HoldButtonPrefs made;
        made.mode = mode;
        made.button = 4;
        return made;
    }
    // Feeds movements relative to the last one, not positions, so the hold button has to add them
    // up itself.
    void move(const QList<QPointF>& steps)
    {
        for (const QPointF& step : steps)
            hold_.moved(step.x(), step.y());
    }

    HoldButton hold_;
    Effects effects_{desktop()};
};

TEST_F(HoldButtonTest, ASwipeNeedsMoreThanSixtyPointsAndComesOncePerHold)
{
    // Steps add up within a hold: 30 + 31 = 61 is a swipe, 30 + 30 = 60 is not. y grows downwards,
    // so -61 goes up. The two rows that move down leave the log empty and are told by the count of
    // opened applications at the end.
    const struct {
        const char* name;
        QList<QPointF> steps;
        QStringList effects;
    } cases[] = {
        {"61 to the right", {{30, 0}, {31, 0}}, {"desktopRight"}},
        {"on and on to the right", {{61, 0}, {100, 0}, {0, -200}}, {"desktopRight"}},
        {"60 to the right: a click", {{30, 0}, {30, 0}}, {"down 4", "up 4"}},
        {"61 to the left", {{-61, 3}}, {"desktopLeft"}},
        {"61 up", {{5, -61}}, {"missionControl"}},
        {"61 down, the action of another program", {{0, 61}}, {}},
        {"as far across as down: vertical", {{70, 70}}, {}},
        {"as far across as up: vertical", {{-70, -70}}, {"missionControl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hold_.down(prefs(HoldMode::gestures), {});
        move(c.steps);
        hold_.up();
        EXPECT_EQ(effects_.take(), c.effects);
        EXPECT_FALSE(hold_.isHolding());
    }
    // The application-windows swipe opens a system application, nothing the log shows; the
    // release after it clicks nothing.
    EXPECT_EQ(desktop().workspace().openedApplications().size(), 2);
}

TEST_F(HoldButtonTest, AReleaseWithoutSwipeCarriesOutTheClickMapping)
{
    // The double-click mapping stands first to show that the click mapping is picked by its kind,
    // not by its place in the list.
    hold_.down(prefs(HoldMode::gestures),
               {mapping(4, PressKind::doubleClick, MouseActionKind::closeWindow),
                mapping(4, PressKind::click, MouseActionKind::showDesktop)});
    // Well below the swipe distance, so the release still counts as a click.
    move({{10, 10}});
    hold_.up();
    EXPECT_EQ(effects_.take(), QStringList{"showDesktop"});
}

TEST_F(HoldButtonTest, ScrollingRoundsEachMovementTwiceOverAwayFromZero)
{
    // Each axis is doubled, then rounded with halves away from zero: 0.2 gives 0.4 and so 0, 0.25
    // gives 0.5 and so 1, -0.24 gives -0.48 and so 0. The log names the vertical amount first:
    // (-1.5, 4) becomes "scroll 8 -3".
    const struct {
        QPointF delta;
        QStringList effects;
    } cases[] = {
        {{0.2, 0.2}, {}}, {{0.3, 0}, {"scroll 0 1"}},   {{0.25, -0.25}, {"scroll -1 1"}},
        {{0, -0.24}, {}}, {{-1.5, 4}, {"scroll 8 -3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta.x());
        hold_.down(prefs(HoldMode::scroll), {});
        move({c.delta});
        EXPECT_EQ(effects_.take(), c.effects);
        hold_.up();
        // A hold that moved very little gives a click back on release; it is thrown away so that
        // the next row starts with an empty log.
        effects_.take();
    }
}

TEST_F(HoldButtonTest, ScrollingHoldsThePointerAndClicksAfterThreePointsOrLess)
{
    platform::SimPointer& pointer = desktop().pointer();
    hold_.down(prefs(HoldMode::scroll), {});
    // While scrolling, the mouse is cut off from the pointer, which stays where it is. Each way of
    // ending the hold has to join them again, or the pointer would remain stuck.
    EXPECT_FALSE(pointer.isMouseAssociated());
    move({{1, 1}, {0.5, 0.5}});
    EXPECT_EQ(effects_.take(), (QStringList{"scroll 2 2", "scroll 1 1"}));
    hold_.up();
    EXPECT_TRUE(pointer.isMouseAssociated());
    // 3 points in all is still a click.
    EXPECT_EQ(effects_.take(), (QStringList{"down 4", "up 4"}));

    hold_.down(prefs(HoldMode::scroll), {});
    // 2 + 1.5 = 3.5 points, counted along both axes, is too far for a click. The straight distance
    // would be 2.5 and would still pass for one.
    move({{2, 1.5}});
    hold_.up();
    EXPECT_EQ(effects_.take(), QStringList{"scroll 3 4"});
    EXPECT_TRUE(pointer.isMouseAssociated());
}

TEST_F(HoldButtonTest, MovesAndReleasesWithoutAPressDoNothing)
{
    // Far enough for a swipe, had a button been down.
    move({{100, 0}});
    hold_.up();
    EXPECT_TRUE(effects_.take().isEmpty());
    EXPECT_TRUE(desktop().pointer().isMouseAssociated());
}

} // namespace
