/*
 * Drives the recorder's live aids with fixed inputs and compares the answers: the countdown, the
 * control bar's place and look, its spoken texts and the shortcut settings. The countdown tests
 * run on a simulated desktop, where nothing ticks until a test advances the clock, and the
 * controller's window, speech and result callbacks write into fixture members that are read
 * afterwards. The layout, wording and look tests are mostly tables fed to static functions. The
 * shortcut tests pair a small action table with preferences that are changed between checks, so
 * the order of steps inside them matters.
 */
#include "platform/sim/memory_user_defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_sounds.h"
#include "platform/platform.h"
#include "recorder/recording_bar.h"
#include "recorder/recording_countdown.h"
#include "recorder/recording_shortcut_check.h"
#include "settings/app_prefs.h"
#include "settings/bar_prefs.h"
#include "support/test_support.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Sound = platform::SystemSounds::Sound;

// The third field stays empty. That does not affect the table lookup of the shortcut tests, which
// compares only the code and the modifiers.
HotKey key(int code, Mods mods)
{
    return HotKey{code, mods, std::nullopt};
}

// A countdown on the manual clock, its sounds going to the simulated desktop.
class CountdownTest : public testing_support::SimDesktopTest {
protected:
    // Window and speech calls end in the fixture's counters, while sounds go through the real
    // RecordingSounds::play. The lambdas capture the fixture, so the countdown must not outlive
    // it.
    std::unique_ptr<RecordingCountdownController> make(qint64 length, bool sounds)
    {
        RecordingCountdownController::Services services;
        services.scheduler = &platform().scheduler();
        services.showWindow = [this](RecordingCountdownController&) { ++shows; };
        services.closeWindow = [this] { ++closes; };
        services.announce = [this](const QString& text) { spoken.push_back(text); };
        services.play = &RecordingSounds::play;
        return std::make_unique<RecordingCountdownController>(length, sounds, services);
    }
    const std::vector<Sound>& played() { return desktop().systemSounds().played(); }

    int shows = 0;
    int closes = 0;
    QStringList spoken;
    // Gets one entry per completion call: true when the count reached zero, false when it was
    // cancelled. Its size therefore shows whether a report came twice.
    std::vector<bool> results;
};

TEST_F(CountdownTest, CountsDownWithATickAndAnAnnouncementPerNumberThenReportsZero)
{
    // A length of 3 shows, ticks and speaks 3 within run() itself, then 2 and 1 at one and two
    // seconds. Zero comes at the third second, which gives three sounds for three seconds.
    auto countdown = make(3, true);
    countdown->run([this](bool reached) { results.push_back(reached); });
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(countdown->number(), 3);
    advance(seconds(2));
    EXPECT_EQ(countdown->number(), 1);
    EXPECT_TRUE(results.empty());
    advance(seconds(1));
    EXPECT_EQ(countdown->model().state, RecordingCountdownModel::State::finished);
    EXPECT_EQ(countdown->model().remaining, 0);
    EXPECT_EQ(closes, 1);
    // The zero is neither ticked nor spoken.
    EXPECT_EQ(played(), (std::vector<Sound>{Sound::tink, Sound::tink, Sound::tink}));
    EXPECT_EQ(spoken,
              (QStringList{QStringLiteral("Recording in 3"), QStringLiteral("Recording in 2"),
                           QStringLiteral("Recording in 1")}));
    EXPECT_EQ(results, std::vector<bool>{true});
    // Time that passes after the finish must not produce a second report.
    advance(seconds(5));
    EXPECT_EQ(results.size(), 1U);
}

TEST_F(CountdownTest, ShortLengthsCountOneSecondAndSoundsOffStillSpeak)
{
    // Lengths below one are raised to one second, so 1, 0 and -4 all speak a single "Recording in
    // 1" and then report true.
    for (const qint64 length : {qint64(1), qint64(0), qint64(-4)}) {
        SCOPED_TRACE(length);
        // The three passes share one fixture, so the logs compared below have to be emptied first
        // or the second pass would also see the first one's entries.
        desktop().systemSounds().clear();
        spoken.clear();
        results.clear();
        auto countdown = make(length, false);
        countdown->run([this](bool reached) { results.push_back(reached); });
        advance(seconds(1));
        // Moves the clock by nothing, so the report has to arrive by the one-second mark and not
        // later.
        advance(milliseconds(0));
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_TRUE(played().empty());
        EXPECT_EQ(spoken, QStringList{QStringLiteral("Recording in 1")});
    }
}

TEST_F(CountdownTest, CancelClosesAtOnceReportsOnceAndStopsTicking)
{
    auto countdown = make(5, true);
    countdown->run([this](bool reached) { results.push_back(reached); });
    // One second into a count of five, the numbers 5 and 4 have been ticked and spoken. That is
    // why both logs hold two entries at the end, even after ten more seconds.
    advance(seconds(1));
    countdown->cancel();
    EXPECT_EQ(closes, 1);
    // `done` comes on a later turn, never from cancel() itself.
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(countdown->model().state, RecordingCountdownModel::State::cancelled);
    // Cancelling again must be harmless: the results still hold a single false once the clock has
    // moved on.
    countdown->cancel();
    advance(seconds(10));
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(played().size(), 2U);
    EXPECT_EQ(spoken.size(), 2);
}

TEST_F(CountdownTest, ADroppedCountdownNeitherTicksNorReports)
{
    auto countdown = make(3, true);
    countdown->run([this](bool reached) { results.push_back(reached); });
    // Destroying a running countdown closes its window but drops the completion callback, unlike
    // cancel(), which reports false. The one sound left in the log is the tick for 3, made by
    // run().
    countdown.reset();
    EXPECT_EQ(closes, 1);
    advance(seconds(5));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(played().size(), 1U);
}

TEST_F(CountdownTest, StartAndStopSoundsAreTheKnock)
{
    // play() is called here without a controller; start and stop share the pop sound, and only the
    // tick is a tink.
    RecordingSounds::play(RecordingSounds::Kind::start);
    RecordingSounds::play(RecordingSounds::Kind::tick);
    RecordingSounds::play(RecordingSounds::Kind::stop);
    EXPECT_EQ(played(), (std::vector<Sound>{Sound::pop, Sound::tink, Sound::pop}));
}

TEST(RecordingCountdownLabel, OffForZeroElseSeconds)
{
    EXPECT_EQ(RecordingCountdownModel::label(0), QStringLiteral("Off"));
    EXPECT_EQ(RecordingCountdownModel::label(3), QStringLiteral("3 s"));
    EXPECT_EQ(RecordingCountdownModel::label(10), QStringLiteral("10 s"));
}

// A display of 1440 × 900 at the origin, and a second one to its right.
const QRectF mainFull(0, 0, 1440, 900);
// Starts at x 1440, where the main display ends, so a place mixed up between display and global
// coordinates shows as a wrong x.
const QRectF sideFull(1440, 0, 1280, 800);

TEST(RecordingBarLayout, DefaultPlaceSitsAboveTheHigherOfTaskbarAndPanel)
{
    // With height 40 and icon size 32 a docked taskbar reserves 52 and a floating one 10 more. A
    // disabled one reserves nothing, although its height is still set.
    BarPrefs taskbar;
    taskbar.enabled = true;
    taskbar.height = 40;
    taskbar.iconSize = 32;
    taskbar.floating = false;
    EXPECT_EQ(RecordingBarLayout::reserve(taskbar), 52);
    taskbar.floating = true;
    EXPECT_EQ(RecordingBarLayout::reserve(taskbar), 62);
    taskbar.enabled = false;
    EXPECT_EQ(RecordingBarLayout::reserve(taskbar), 0);

    struct Case {
        const char* name;
        QRectF visible;
        double reserve;
        double bottom;
    };
    // The bar's y is 24 above the larger of the reserve and the inset at the bottom of the visible
    // area; y grows upwards. A reserve of 52 gives 76, a panel of 70 beats 52 and gives 94, and a
    // panel of 30 without a taskbar gives 54.
    const Case cases[] = {
        {"taskbar, no panel", mainFull, 52, 76},
        {"panel higher than the taskbar", QRectF(0, 70, 1440, 830), 52, 94},
        {"no taskbar, panel", QRectF(0, 30, 1440, 870), 0, 54},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QRectF frame =
            RecordingBarLayout::frame(mainFull, each.visible, each.reserve, std::nullopt);
        // The default place is centred across the display: (1440 - 420) / 2 = 510.
        EXPECT_EQ(frame, QRectF(510, each.bottom, 420, 48));
    }
}

TEST(RecordingBarLayout, StoredPlaceIsKeptInsideADisplayThatShrank)
{
    struct Case {
        const char* name;
        QPointF offset;
        QRectF full;
        QPointF origin;
    };
    // A stored offset counts from the display's own origin and is clamped so that the whole 420 by
    // 48 bar fits. On the shrunken 1024 by 768 display the limits are 1024 - 420 = 604 and 768 -
    // 48 = 720; on the second display 10 becomes 1440 + 10 = 1450.
    const Case cases[] = {
        {"inside", {100, 300}, mainFull, {100, 300}},
        {"over the top right after shrinking", {1300, 880}, QRectF(0, 0, 1024, 768), {604, 720}},
        {"below the left edge", {-50, -20}, mainFull, {0, 0}},
        {"second display", {10, 10}, sideFull, {1450, 10}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QRectF frame = RecordingBarLayout::frame(each.full, each.full, 0, each.offset);
        EXPECT_EQ(frame.topLeft(), each.origin);
        EXPECT_EQ(frame.size(), QSizeF(420, 48));
        // offset() undoes frame() for the place actually used, so a clamped bar yields the clamped
        // offset and not the one passed in.
        EXPECT_EQ(RecordingBarLayout::offset(frame, each.full), each.origin - each.full.topLeft());
    }
}

TEST(RecordingBarPlaces, RemembersOnePlacePerDisplayAndReadsLeniently)
{
    platform::MemoryUserDefaults defaults(QStringLiteral("test.bar"));
    RecordingBarPlaces places(defaults);
    EXPECT_EQ(places.offset(QStringLiteral("display-1")), std::nullopt);
    places.save({12, 40.5}, QStringLiteral("display-1"));
    places.save({3, 4}, QStringLiteral("display-2"));
    // Saving again for a display replaces its earlier place and must leave the other display's
    // entry alone.
    places.save({20, 30}, QStringLiteral("display-1"));
    EXPECT_EQ(places.offset(QStringLiteral("display-1")), QPointF(20, 30));
    EXPECT_EQ(places.offset(QStringLiteral("display-2")), QPointF(3, 4));
    // All places live in one map under a single key, each as text of the form "{x, y}" under its
    // display's name.
    EXPECT_EQ(defaults.value(QStringLiteral("recordingBarPlaces"))
                  .toMap()
                  .value(QStringLiteral("display-2")),
              QStringLiteral("{3, 4}"));

    // toMap() returns a copy, so the damaged entries reach the reader only through the setValue()
    // below.
    QVariantMap stored = defaults.value(QStringLiteral("recordingBarPlaces")).toMap();
    stored.insert(QStringLiteral("number"), 7);
    stored.insert(QStringLiteral("junk"), QStringLiteral("{x, 9}"));
    defaults.setValue(QStringLiteral("recordingBarPlaces"), stored);
    // A value that is not text counts as no stored place. Text that is only partly readable still
    // gives a point: in "{x, 9}" the one number found becomes x, and the missing y becomes 0.
    EXPECT_EQ(places.offset(QStringLiteral("number")), std::nullopt);
    EXPECT_EQ(places.offset(QStringLiteral("junk")), QPointF(9, 0));
    EXPECT_EQ(RecordingBarPlaces::pointOfText(QStringLiteral("{-1.5, 2e1}")), QPointF(-1.5, 20));
}

TEST(RecordingSpoken, DurationsInWordsDropZeroUnits)
{
    // Fractions are cut off, not rounded, so 59.9 gives 59 seconds, and negative input counts as
    // zero. 3602 is one hour, no minutes and two seconds, and the empty minutes are left out; only
    // a total of zero names a zero unit.
    const std::pair<double, const char*> cases[] = {
        {0, "0 seconds"},
        {-3, "0 seconds"},
        {1, "1 second"},
        {59.9, "59 seconds"},
        {60, "1 minute"},
        {65, "1 minute, 5 seconds"},
        {303, "5 minutes, 3 seconds"},
        {3602, "1 hour, 2 seconds"},
        {7322, "2 hours, 2 minutes, 2 seconds"},
    };
    // The name seconds is the table's number here and hides the chrono type inside the loop.
    for (const auto& [seconds, words] : cases)
        EXPECT_EQ(RecordingSpoken::duration(seconds), QString::fromUtf8(words)) << seconds;
    EXPECT_EQ(RecordingSpoken::state(false, 65), QStringLiteral("Recording, 1 minute, 5 seconds"));
    EXPECT_EQ(RecordingSpoken::state(true, 3602), QStringLiteral("Paused, 1 hour, 2 seconds"));
}

TEST(RecordingBarLook, EachPhaseEnablesItsControls)
{
    using Phase = RecordingBarState::Phase;
    struct Case {
        const char* name;
        // The flags after the phase are, in order, an open question, a restart under way and a
        // deletion under way, as the case names below show.
        RecordingBarState bar;
        bool mic;
        QString pill;
        bool stop, micOn, pause, restart, more, menu;
    };
    // An open question or a restart blocks pause, restart and discard but leaves stop and the
    // microphone usable. Stopping turns everything off, including the menu. Starting and idle keep
    // only the More button and the menu.
    const Case cases[] = {
        {"starting", {Phase::starting}, true, "0:07", false, false, false, false, true, true},
        {"recording", {Phase::recording}, true, "0:07", true, true, true, true, true, true},
        {"recording without microphone",
         {Phase::recording},
         false,
         "0:07",
         true,
         false,
         true,
         true,
         true,
         true},
        {"asking", {Phase::recording, true}, true, "0:07", true, true, false, false, true, true},
        {"restarting",
         {Phase::paused, false, true},
         true,
         "0:07",
         true,
         true,
         false,
         false,
         true,
         true},
        {"saving", {Phase::stopping}, true, "Saving…", false, false, false, false, false, false},
        {"deleting",
         {Phase::stopping, false, false, true},
         true,
         "Deleting…",
         false,
         false,
         false,
         false,
         false,
         false},
        {"idle", {Phase::idle}, true, "0:07", false, false, false, false, true, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The elapsed 7.5 seconds must read "0:07", so the pill cuts fractions as well. The fourth
        // value is the mute flag, off in this loop.
        const RecordingBarLook look =
            RecordingBarLook::of({each.bar, 7.5, each.mic, false, /*more=*/true});
        EXPECT_EQ(look.pillText, each.pill);
        EXPECT_EQ(look.stopEnabled, each.stop);
        // The pill's opacity follows the stop button, and discard below follows restart, so
        // neither needs a column of its own in the table.
        EXPECT_EQ(look.pillOpacity, each.stop ? 0.9 : 0.4);
        EXPECT_EQ(look.micEnabled, each.micOn);
        EXPECT_EQ(look.pauseEnabled, each.pause);
        EXPECT_EQ(look.restartEnabled, each.restart);
        EXPECT_EQ(look.discardEnabled, each.restart);
        EXPECT_EQ(look.moreEnabled, each.more);
        EXPECT_EQ(look.showsMenu, each.menu);
    }
    const RecordingBarLook paused = RecordingBarLook::of({{Phase::paused}, 65, true, true, false});
    EXPECT_TRUE(paused.paused);
    EXPECT_EQ(paused.mic, RecordingMicState::muted);
    EXPECT_EQ(recordingMicHelp(paused.mic), QStringLiteral("Microphone muted (click to unmute)"));
    EXPECT_EQ(paused.spokenValue, QStringLiteral("Paused, 1 minute, 5 seconds"));
    // While stopping, the spoken value is the progress word alone, and the 65 seconds passed in
    // are left out.
    EXPECT_EQ(RecordingBarLook::of({{Phase::stopping}, 65}).spokenValue, QStringLiteral("Saving…"));
    // A recording without a microphone says so even when the mute flag is set; absence wins over
    // muting.
    EXPECT_EQ(recordingMicHelp(recordingMicState(false, true)),
              QStringLiteral("No microphone in this recording"));
}

// The collisions of a recorder shortcut, against a small table standing for the suite's.
class ShortcutCheckTest : public ::testing::Test {
protected:
    // Sets the starting preferences for the collision table: Win combinations are left alone and
    // the switcher is on without claiming Win+Tab. The test turns both settings round after the
    // table.
    ShortcutCheckTest()
    {
        cfg.keyboard.masterToggleKey = HotKey{40, {Mods::ctrl, Mods::alt}, std::nullopt};
        cfg.keyboard.leaveCommandShortcutsAlone = true;
        cfg.altTab.enabled = true;
        cfg.altTab.takesOverCmdTab = false;
        // Returns the action that owns the keys, not just a yes, so that the check can tell the
        // shortcut's own entry from somebody else's. It captures the fixture and reads the table
        // at each call.
        lookup = [this](int code, Mods mods) -> std::optional<Action> {
            for (const auto& [key, action] : table) {
                if (key.keyCode == code && key.modifiers == mods)
                    return action;
            }
            return std::nullopt;
        };
    }

    AppPrefs cfg;
    std::vector<std::pair<HotKey, Action>> table{
        {HotKey{35, {Mods::win, Mods::alt}, std::nullopt}, Action(Action::recordPause)},
        {HotKey{9, {Mods::win}, std::nullopt}, Action(Action::recordCamera)},
    };
    RecordingShortcutCheck::Lookup lookup;
    QList<HotKey> held{HotKey{7, {Mods::ctrl, Mods::shift}, std::nullopt}};
};

TEST_F(ShortcutCheckTest, FindsTheFirstCollision)
{
    using Problem = RecordingShortcutCheck::Problem;
    struct Case {
        const char* name;
        HotKey key;
        Action::Kind action;
        std::optional<Problem> problem;
    };
    // The same keys can pass or fail depending on the action: code 35 with Win and Alt is taken
    // for recordRestart but free for recordPause, its owner. Owning an entry also lifts the plain
    // Win rule, as code 9 shows. Arrows and F-keys with Win are exempt from that rule, while
    // Win+Tab falls under it as long as the switcher leaves it alone.
    const Case cases[] = {
        {"master toggle", key(40, {Mods::ctrl, Mods::alt}), Action::recordWindow, Problem::taken},
        {"Alt+Tab", key(48, {Mods::alt}), Action::recordWindow, Problem::taken},
        {"Alt+Shift+Tab", key(48, {Mods::alt, Mods::shift}), Action::recordWindow, Problem::taken},
        {"Win+Tab, switcher leaves it", key(48, {Mods::win}), Action::recordWindow,
         Problem::plainCommand},
        {"Ctrl+Alt+Tab", key(48, {Mods::ctrl, Mods::alt}), Action::recordWindow, std::nullopt},
        {"another entry", key(35, {Mods::win, Mods::alt}), Action::recordRestart, Problem::taken},
        {"its own entry", key(35, {Mods::win, Mods::alt}), Action::recordPause, std::nullopt},
        {"own plain Win entry", key(9, {Mods::win}), Action::recordCamera, std::nullopt},
        {"plain Win letter", key(40, {Mods::win}), Action::recordWindow, Problem::plainCommand},
        {"plain Win arrow", key(123, {Mods::win}), Action::recordWindow, std::nullopt},
        {"plain Win F2", key(120, {Mods::win}), Action::recordWindow, std::nullopt},
        {"held by another program", key(7, {Mods::ctrl, Mods::shift}), Action::recordWindow,
         Problem::heldElsewhere},
        {"free", key(7, {Mods::ctrl, Mods::alt}), Action::recordWindow, std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(RecordingShortcutCheck::problem(each.key, Action(each.action), cfg, lookup, held),
                  each.problem);
    }
    // The letter refused as a plain Win key in the table becomes free once this setting is off.
    cfg.keyboard.leaveCommandShortcutsAlone = false;
    EXPECT_EQ(RecordingShortcutCheck::problem(key(40, {Mods::win}), Action(Action::recordWindow),
                                              cfg, lookup, held),
              std::nullopt);
    // Now the switcher claims Win+Tab, and its variant with Shift is taken along with it.
    cfg.altTab.takesOverCmdTab = true;
    EXPECT_EQ(RecordingShortcutCheck::problem(key(48, {Mods::win, Mods::shift}),
                                              Action(Action::recordWindow), cfg, lookup, held),
              Problem::taken);
}

TEST(RecordingShortcutCheck, TheMessagesKeepTheMacsWordsWhereTheMacIsPlayed)
{
    using Problem = RecordingShortcutCheck::Problem;
    // The Mac wording is expected when no platform is installed, so the test stops here if one
    // still is.
    ASSERT_EQ(platform::Platform::currentIfInstalled(), nullptr);
    EXPECT_EQ(RecordingShortcutCheck::text(Problem::taken),
              QStringLiteral("Another Tavelin shortcut already uses these keys."));
    EXPECT_EQ(RecordingShortcutCheck::text(Problem::plainCommand),
              QStringLiteral("Plain \u2318 + key: left to the Mac while \u201cLet all Mac \u2318 "
                             "shortcuts through\u201d is on (Keyboard). Pick another shortcut, for "
                             "example with \u2325."));
    EXPECT_EQ(RecordingShortcutCheck::text(Problem::heldElsewhere),
              QStringLiteral("macOS already uses these keys (System Settings \u203a Keyboard \u203a "
                             "Keyboard Shortcuts)."));
}

TEST(RecordingShortcutCheck, AcceptsAModifierOrAFunctionKeyAlone)
{
    // Code 0 is a real key, a letter, and not a sign for no key: it is refused alone and accepted
    // once Shift is held.
    EXPECT_FALSE(RecordingShortcutCheck::accepts(0, {}));
    EXPECT_TRUE(RecordingShortcutCheck::accepts(96, {}));
    EXPECT_TRUE(RecordingShortcutCheck::accepts(0, {Mods::shift}));
}

TEST(RecordingShortcutRowModel, RecordsClearsAndRefuses)
{
    using Outcome = RecordingShortcutRowModel::Outcome;
    // Carries a text, unlike the shortcuts the row stores below, because press() receives only a
    // code and modifiers.
    const HotKey old{35, {Mods::win, Mods::alt}, QStringLiteral("p")};
    struct Case {
        const char* name;
        bool clearable;
        int code;
        Mods mods;
        Outcome outcome;
        std::optional<HotKey> after;
        // A refusal keeps the row listening so that another key can be tried; storing, clearing
        // and cancelling end it.
        bool listening;
    };
    // Codes 51, 117 and 53 have their special meaning only when pressed alone: the first two clear
    // and 53 cancels. With Shift, 53 is stored like any other key. On a row that cannot be
    // cleared, Delete cancels and the old shortcut stays.
    const Case cases[] = {
        {"letter alone", true, 0, {}, Outcome::refused, old, true},
        {"F6 alone", true, 97, {}, Outcome::stored, HotKey{97, {}, std::nullopt}, false},
        {"Delete clears", true, 51, {}, Outcome::cleared, std::nullopt, false},
        {"Forward Delete clears", true, 117, {}, Outcome::cleared, std::nullopt, false},
        {"Delete on a fixed row", false, 51, {}, Outcome::cancelled, old, false},
        {"Esc keeps", true, 53, {}, Outcome::cancelled, old, false},
        {"Shift+Esc is a shortcut",
         true,
         53,
         {Mods::shift},
         Outcome::stored,
         HotKey{53, {Mods::shift}, std::nullopt},
         false},
        {"all four, no letter",
         true,
         40,
         {Mods::win, Mods::alt, Mods::ctrl, Mods::shift},
         Outcome::stored,
         HotKey{40, {Mods::win, Mods::alt, Mods::ctrl, Mods::shift}, std::nullopt},
         false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        RecordingShortcutRowModel row(old, each.clearable);
        // The same press is made before and after start(). The first must be ignored, otherwise it
        // would already have changed the row that the later checks look at.
        EXPECT_EQ(row.press(each.code, each.mods), Outcome::ignored);
        row.start();
        EXPECT_EQ(row.buttonText(), QStringLiteral("Press the keys…"));
        EXPECT_EQ(row.press(each.code, each.mods), each.outcome);
        EXPECT_EQ(row.shortcut(), each.after);
        EXPECT_EQ(row.listening(), each.listening);
        EXPECT_EQ(row.refused(), each.outcome == Outcome::refused);
    }
    RecordingShortcutRowModel row(std::nullopt, true);
    EXPECT_EQ(row.buttonText(), QStringLiteral("None"));
    row.start();
    row.press(0, {});
    // No lookup and no held keys are given, so this warning comes from the refused press and not
    // from a collision.
    EXPECT_EQ(row.warning(Action(Action::recordPause), AppPrefs(), {}, {}),
              QStringLiteral("Add Ctrl, Alt, Shift or Win (F-keys work alone)."));
    // stop() also forgets the refusal, so the same question now has no warning to give.
    row.stop();
    EXPECT_EQ(row.warning(Action(Action::recordPause), AppPrefs(), {}, {}), std::nullopt);
}

} // namespace
