/*
 * Runs the Focus reader against a scripted Control Centre. ControlCentreFocus is tested directly
 * first: a script goes in, and the modes, the log line, the time waited and the recorded presses
 * are checked. The symbol table follows, then FocusModel, which wraps the same reader and delivers
 * its result later, so those tests wait for loading to end before they look at it. Both fixtures
 * share one simulated desktop, where accessibility access decides whether anything can be read.
 */
#include "platform/sim/sim_control_centre.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_windows.h"
#include "quicksettings/focus_model.h"
#include "support/test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::SimControlCentre;
using namespace std::chrono_literals;

namespace {

// Each mode is an id, a name and a checkbox value, where 1 means on. Work is the one that is on,
// and the tests below count on its being second.
SimControlCentre::Script focusScript()
{
    SimControlCentre::Script script;
    script.modes = {{"com.apple.donotdisturb.mode.default", "Do Not Disturb", qint64(0)},
                    {"com.apple.focus.work", "Work", qint64(1)},
                    {"com.apple.sleep.sleep-mode", "Sleep", qint64(0)}};
    return script;
}

class FocusDriverTest : public testing_support::SimDesktopTest {
protected:
    // Access is granted from the start, so a test that is about missing access has to take it away
    // itself.
    FocusDriverTest() { desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true); }

    // Installs the script anew each time. The presses seen afterwards are those of this run alone,
    // which the tests with several runs depend on.
    ControlCentreFocus::Result run(const SimControlCentre::Script& script,
                                   std::optional<QString> pressing = std::nullopt)
    {
        desktop().windows().setControlCentre(script);
        return ControlCentreFocus({}).run(SimControlCentre::processId, pressing);
    }
    QStringList presses()
    {
        QStringList list;
        // The simulated Control Centre is lent to the callback only, so the list is copied out for
        // use after the call.
        desktop().windows().withControlCentre(
            [&](SimControlCentre& centre) { list = centre.presses(); });
        return list;
    }
    bool open()
    {
        bool isOpen = false;
        desktop().windows().withControlCentre(
            [&](SimControlCentre& centre) { isOpen = centre.isOpen(); });
        return isOpen;
    }
};

TEST_F(FocusDriverTest, TheModesAreReadInOrderAndControlCentreIsClosedAgain)
{
    const ControlCentreFocus::Result result = run(focusScript());
    ASSERT_TRUE(result.modes) << result.logLine.toStdString();
    EXPECT_EQ(*result.modes,
              (QList<FocusMode>{{"com.apple.donotdisturb.mode.default", "Do Not Disturb", false},
                                {"com.apple.focus.work", "Work", true},
                                {"com.apple.sleep.sleep-mode", "Sleep", false}}));
    EXPECT_TRUE(result.logLine.isEmpty());
    // "item" is the menu bar item: the first press opens Control Centre and the last closes it
    // again. "details" opens the list from the Focus tile.
    EXPECT_EQ(presses(), (QStringList{"item", "details", "item"}));
    EXPECT_FALSE(open());
    EXPECT_EQ(result.waited, 100ms) << "one wait for the tile, one for the list";
}

TEST_F(FocusDriverTest, TheTreeIsSearchedDownToDepth25AndNoFurther)
{
    // The window is depth 0: a tile under 24 groups stands at depth 25 and is found, and so
    // are modes there.
    SimControlCentre::Script deep = focusScript();
    deep.tileDepth = 24;
    deep.modeDepth = 24;
    ControlCentreFocus::Result result = run(deep);
    ASSERT_TRUE(result.modes) << result.logLine.toStdString();
    EXPECT_EQ(result.modes->size(), 3);

    // One group more hides the tile; the driver gives up after 30 tries.
    deep.tileDepth = 25;
    result = run(deep);
    EXPECT_FALSE(result.modes);
    EXPECT_EQ(result.logLine, "Focus: Control Centre's Focus tile not found (1 windows)");
    // 30 tries of 50 ms each.
    EXPECT_EQ(result.waited, 1500ms);
    // The closing step searches as deep as the tile search, so it sees nothing open either.
    EXPECT_EQ(presses(), (QStringList{"item"}));

    // Modes below depth 25 are not collected: the list stays empty.
    deep.tileDepth = 3;
    deep.modeDepth = 25;
    result = run(deep);
    EXPECT_FALSE(result.modes);
    EXPECT_EQ(result.logLine, "Focus: Control Centre showed no Focus list");
    // The tile is found after one wait of 50 ms, then all 20 tries for the list pass at 50 ms
    // each.
    EXPECT_EQ(result.waited, 50ms + 1000ms);
    EXPECT_FALSE(open());
}

TEST_F(FocusDriverTest, LateTilesAndListsAreWaitedForWithinTheirTries)
{
    SimControlCentre::Script late = focusScript();
    late.tileDelay = 29; // the 30th look finds it
    late.listDelay = 19; // the 20th look finds it
    ControlCentreFocus::Result result = run(late);
    ASSERT_TRUE(result.modes) << result.logLine.toStdString();
    EXPECT_EQ(result.waited, 1500ms + 1000ms);

    // One miss more than above, which uses up all 30 tries.
    late.tileDelay = 30;
    result = run(late);
    EXPECT_FALSE(result.modes);
    EXPECT_TRUE(result.logLine.startsWith("Focus: Control Centre's Focus tile not found"));
}

TEST_F(FocusDriverTest, AModeListedTwiceKeepsItsFirstValuesAndOddValuesReadAsMissing)
{
    // The second "work" is dropped with its name and state. "reading" has no name and a text where
    // a number is expected, so it comes out with an empty name and as off.
    SimControlCentre::Script script;
    script.modes = {{"work", "Work", qint64(1)},
                    {"work", "Work again", qint64(0)},
                    {"reading", std::nullopt, QStringLiteral("on")}};
    const ControlCentreFocus::Result result = run(script);
    ASSERT_TRUE(result.modes);
    EXPECT_EQ(*result.modes, (QList<FocusMode>{{"work", "Work", true}, {"reading", "", false}}));
}

TEST_F(FocusDriverTest, FailuresSayWhyAndLeaveControlCentreClosed)
{
    // Not running: nothing said.
    ControlCentreFocus::Result result = ControlCentreFocus({}).run(std::nullopt, std::nullopt);
    EXPECT_FALSE(result.modes);
    EXPECT_TRUE(result.logLine.isEmpty());

    SimControlCentre::Script script = focusScript();
    script.menuBarReadable = false;
    result = run(script);
    EXPECT_EQ(result.logLine,
              "Focus: Control Centre's menu bar items can't be read (accessibility: true)");

    // Gives the same message as the unreadable menu bar above except for the flag at its end,
    // which tells a missing permission from other causes.
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, false);
    result = run(focusScript());
    EXPECT_EQ(result.logLine,
              "Focus: Control Centre's menu bar items can't be read (accessibility: false)");
    // The runs below need access again to get past the menu bar.
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);

    script = focusScript();
    script.itemPresent = false;
    result = run(script);
    EXPECT_EQ(result.logLine, "Focus: no Control Centre item among [\"com.apple.menuextra.clock\"]");
    EXPECT_TRUE(presses().isEmpty());

    script = focusScript();
    // A Focus tile without its details button doesn't count as found. Control Centre was opened
    // all the same, so it is closed by a second press of the item.
    script.tileHasDetails = false;
    result = run(script);
    EXPECT_EQ(result.logLine, "Focus: Control Centre's Focus tile not found (1 windows)");
    EXPECT_EQ(presses(), (QStringList{"item", "item"}));
}

TEST_F(FocusDriverTest, PressingAModeReadsTheListBack)
{
    ControlCentreFocus::Result result = run(focusScript(), QStringLiteral("com.apple.focus.work"));
    ASSERT_TRUE(result.modes);
    // Work was on in the script, so pressing it turns it off. The result shows the list as read
    // after the press, not before it.
    EXPECT_FALSE(result.modes->at(1).on);
    EXPECT_EQ(presses(), (QStringList{"item", "details", "mode com.apple.focus.work", "item"}));
    // The usual two waits of 50 ms, and 300 ms more for the press and the second reading.
    EXPECT_EQ(result.waited, 100ms + 300ms);

    // A mode no longer listed: nothing pressed, the list read is returned.
    result = run(focusScript(), QStringLiteral("gone"));
    ASSERT_TRUE(result.modes);
    EXPECT_EQ(presses(), (QStringList{"item", "details", "item"}));

    // The list comes back empty after the press: the one read before stands, old state and all.
    SimControlCentre::Script emptied = focusScript();
    emptied.emptyAfterPress = true;
    result = run(emptied, QStringLiteral("com.apple.focus.work"));
    ASSERT_TRUE(result.modes);
    EXPECT_TRUE(result.modes->at(1).on);

    // Control Centre closes by itself after the press: it is not opened again.
    SimControlCentre::Script closing = focusScript();
    closing.closesAfterPress = true;
    result = run(closing, QStringLiteral("com.apple.focus.work"));
    EXPECT_EQ(presses(), (QStringList{"item", "details", "mode com.apple.focus.work"}));
    EXPECT_FALSE(open());
}

TEST(FocusModeTest, SymbolsGoByTheFirstMatchingWord)
{
    // The order that counts is that of the known words, not their place in the id:
    // "work-and-personal" gives the person, though "work" comes first in it. Likewise
    // "donotdisturb" wins over "driving". Matching is case-sensitive, so "Work" falls back to
    // moon.circle.fill, as does an empty id.
    const struct {
        const char* id;
        const char* symbol;
    } cases[] = {
        {"com.apple.donotdisturb.mode.default", "moon.fill"},
        {"com.apple.focus.personal-time", "person.fill"},
        {"work-and-personal", "person.fill"},
        {"com.apple.focus.work", "briefcase.fill"},
        {"com.apple.sleep.sleep-mode", "bed.double.fill"},
        {"com.apple.donotdisturb.mode.driving", "moon.fill"},
        {"driving", "car.fill"},
        {"Work", "moon.circle.fill"},
        {"com.apple.focus.reduce-interruptions", "sparkles"},
        {"", "moon.circle.fill"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((FocusMode{c.id, {}, false}.symbol()), c.symbol) << c.id;
}

class FocusModelTest : public FocusDriverTest {
protected:
    // The second callback records each request to hold the flyout open or let it go. It captures
    // the fixture, so a model must not outlive its test; the tests keep theirs in a local pointer.
    std::unique_ptr<FocusModel> makeModel()
    {
        return std::make_unique<FocusModel>(
            [] { return FocusModel::findControlCentre(); }, [this](bool on) { holds_.append(on); },
            ControlCentreFocus::Wait{});
    }
    // Waits for the model's result to come back to this thread.
    static bool settled(FocusModel& model)
    {
        // False if loading doesn't end in time. Tests assert on it, because the model's values
        // mean little while a read is under way.
        return testing_support::waitUntil([&] { return !model.loading(); });
    }

    QList<bool> holds_;
};

TEST_F(FocusModelTest, AReadFillsTheModesAndHoldsTheFlyoutOpenMeanwhile)
{
    desktop().windows().setControlCentre(focusScript());
    const std::unique_ptr<FocusModel> model = makeModel();
    EXPECT_TRUE(model->isAvailable());
    EXPECT_FALSE(model->anyOn());
    model->refresh();
    EXPECT_TRUE(model->loading());
    // A second call while the first runs is dropped.
    model->refresh();
    // Dropped like the second refresh. The single pair of holds and the presses without a mode
    // below show that just one read took place.
    model->toggle({"com.apple.focus.work", "Work", true});
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->modes().size(), 3);
    EXPECT_TRUE(model->anyOn());
    EXPECT_EQ(model->message(), std::nullopt);
    EXPECT_EQ(holds_, (QList<bool>{true, false}));
    EXPECT_EQ(presses(), (QStringList{"item", "details", "item"})) << "no mode pressed";

    // With nothing running, the same request goes through: Work is pressed, and the modes are
    // replaced by the list read back, where it is off.
    model->toggle(model->modes().at(1));
    ASSERT_TRUE(settled(*model));
    EXPECT_FALSE(model->anyOn());
}

TEST_F(FocusModelTest, AFailedReadKeepsTheModesAndShowsTheMessageUntilAReadSucceeds)
{
    desktop().windows().setControlCentre(focusScript());
    const std::unique_ptr<FocusModel> model = makeModel();
    model->refresh();
    ASSERT_TRUE(settled(*model));
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, false);
    model->refresh();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->modes().size(), 3);
    ASSERT_TRUE(model->message());
    EXPECT_EQ(*model->message(), "Control Centre didn't answer. Check that Tavelin is allowed in "
                                 "Privacy & Security › Accessibility.");
    // A failed press leaves the message as it was.
    desktop().privacy().setGranted(platform::PrivacyAccess::accessibility, true);
    // Access is back by now, but the message still stands after this toggle. The refresh that
    // follows is what clears it.
    model->toggle(model->modes().at(0));
    ASSERT_TRUE(settled(*model));
    EXPECT_TRUE(model->message());
    model->refresh();
    ASSERT_TRUE(settled(*model));
    EXPECT_EQ(model->message(), std::nullopt);
}

TEST_F(FocusModelTest, WithoutControlCentreTheReadFailsQuietly)
{
    // No script is installed here, so there is no Control Centre process to find.
    const std::unique_ptr<FocusModel> model = makeModel();
    EXPECT_FALSE(model->isAvailable());
    QSignalSpy changed(model.get(), &FocusModel::changed);
    model->refresh();
    ASSERT_TRUE(settled(*model));
    EXPECT_TRUE(model->modes().isEmpty());
    // The user still gets a message, although the reader itself leaves its log line empty in this
    // case.
    EXPECT_TRUE(model->message());
    // The spy is set up just before the refresh, so it counts that one read: two signals, even
    // though the modes stay empty throughout.
    EXPECT_EQ(changed.size(), 2);
}

} // namespace
