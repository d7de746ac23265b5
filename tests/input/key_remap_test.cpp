// What a key-down becomes in the shell's tap: a global shortcut's action, or the press sent on
// (rewritten by the Ctrl remapping and the Finder's keys, or unchanged), for the settings,
// the application in front and the keyboard layout of the moment.
#include "input/event_tap.h"
#include "input/front_app.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/keyboard_tables.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_windows.h"
#include "settings/app_prefs.h"
#include "settings/chord.h"
#include "settings/key_layout.h"
#include "support/test_support.h"

#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>

using namespace platform;
namespace key = platform::key_code;
namespace flag = platform::event_flags;

namespace {

// Any distinct, nonzero numbers do: PinnedFrontApp reads 0 as no application, and bringForward
// finds the simulated application by this number.
constexpr qint64 editorPid = 601;
constexpr qint64 finderPid = 602;
constexpr qint64 terminalPid = 603;

// The front application as the tap reads it, set by the test.
class PinnedFrontApp final : public FrontApp {
public:
    // Zero means that nothing is in front, and pid() reports it as an empty optional. It stays
    // zero until a test calls bringForward, which sets it together with the bundle so that the two
    // describe the same application.
    qint64 pidValue = 0;
    QString bundle;
    // There is nothing to watch, because the test writes the values directly.
    void start() override {}
    std::optional<qint64> pid() override
    {
        return pidValue ? std::optional<qint64>(pidValue) : std::nullopt;
    }
    QString bundleID() override { return bundle; }
};

// finder and finderRenaming are the same process with the same bundle. They differ only in the
// role of the focused element, which bringForward sets.
enum class Front { editor, finder, finderRenaming, terminal };

// What became of a key-down: swallowed for an action, or sent on as this press.
struct Outcome {
    // When an action is set the other fields stay at their defaults, so two outcomes that perform
    // the same action compare equal whatever key led there.
    std::optional<Action> action;
    int code = 0;
    Mods mods;
    bool navigation = false;

    static Outcome sent(int code, Mods mods, bool navigation = false)
    {
        return {std::nullopt, code, mods, navigation};
    }
    static Outcome performs(Action action) { return {action, 0, Mods(), false}; }
    // All four fields count. Ctrl+Left must give the left arrow, with Alt, and with the navigation
    // mark; the right key and modifiers without the mark still fail.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest prints a failed comparison through this operator, which it finds because it stands in
// the same namespace as Outcome. The position is printed beside the action's name so that taskbar
// actions for position 0 and position 1 can be told apart.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    if (outcome.action)
        return out << "performs " << actionName(outcome.action->kind()) << "("
                   << outcome.action->position() << ")";
    return out << "sends key " << outcome.code << " with mods " << outcome.mods.rawValue()
               << (outcome.navigation ? " +navigation" : "");
}

// Sets up a simulated desktop with three applications, a pinned front application and the US
// layout, and runs presses through one tap. GoogleTest builds a new fixture for each test, so a
// pending cut or a kept shortcut table does not pass from one test to another, but it does pass
// between the presses of a single test.
class KeyPressTest : public testing_support::SimDesktopTest {
protected:
    KeyPressTest()
    {
        // Only the address is handed over. The member is already constructed when this body runs,
        // and the destructor takes the address back before the member goes.
        FrontApp::install(&front_);
        addApplication(editorPid, "com.apple.TextEdit", std::nullopt);
        addApplication(finderPid, "com.apple.finder", std::nullopt);
        addApplication(terminalPid, "com.apple.Terminal", std::nullopt);
        useLayout(keyboard_tables::usAnsi);
    }
    ~KeyPressTest() override
    {
        // This body runs before the members are destroyed, so the pinned application is withdrawn
        // while it still exists.
        FrontApp::install(nullptr);
        // The layout tables are reached through static functions and outlive the fixture. Without
        // this step a test that ended on AZERTY would leave its key positions to whatever runs
        // next in the process.
        desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(keyboard_tables::usAnsi));
        KeyLayout::rebuild();
    }

    // The bundle identifier doubles as the name, since the tests tell applications apart by pid
    // and bundle. The application must be added before bringForward can name it.
    void addApplication(qint64 pid, const char* bundle, std::optional<QString> focusedRole)
    {
        SimApplication application;
        application.pid = pid;
        application.name = QString::fromLatin1(bundle);
        application.bundleIdentifier = QString::fromLatin1(bundle);
        application.focusedElementRole = std::move(focusedRole);
        desktop().windows().addApplication(application);
    }

    // Both steps are needed here: the first changes the desktop's input source, the second
    // rebuilds the key tables from it. Only a test that has called KeyLayout::followInputSource
    // can change the source alone and expect the tables to keep up.
    void useLayout(const char* layout)
    {
        desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(layout));
        KeyLayout::rebuild();
    }

    void bringForward(Front front)
    {
        // Both Finder values fall through to finderPid, so a new value of Front would also mean
        // the Finder unless it gets its own branch.
        const qint64 pid = front == Front::editor     ? editorPid
                           : front == Front::terminal ? terminalPid
                                                      : finderPid;
        front_.pidValue = pid;
        // Both dereferences rely on the constructor having added this pid with a bundle
        // identifier.
        front_.bundle = *desktop().windows().application(pid)->bundleIdentifier;
        // The Finder's focus is written on every call, even when another application comes
        // forward. Otherwise a renaming case would leave its text field behind, and a later
        // Backspace in the Finder would be taken as editing a name instead of going back.
        desktop().windows().changeApplication(finderPid, [&](SimApplication& finder) {
            finder.focusedElementRole = front == Front::finderRenaming
                                            ? std::optional(QStringLiteral("AXTextField"))
                                            : std::nullopt;
        });
    }

    // Builds a snapshot from the default settings plus one change. An empty function means the
    // plain defaults, and it has to be tested first because calling an empty std::function throws.
    // Each call allocates a new snapshot, which the tests of the kept table depend on.
    static std::shared_ptr<const AppPrefs> snapshotOf(const std::function<void(AppPrefs&)>& change)
    {
        AppPrefs prefs;
        if (change)
            change(prefs);
        // The tap is given what effective() makes of the settings, not the struct as the change
        // left it. The expectations for pages that are switched off are therefore about this
        // resolved copy.
        return std::make_shared<const AppPrefs>(prefs.effective());
    }

    // A key-down through the steps the tap gives it: PC mode, the global shortcuts, then the
    // remapping.
    Outcome press(const std::shared_ptr<const AppPrefs>& cfg, int code, Mods mods,
                  bool fnHeld = false)
    {
        // With PC mode off the tap is not asked at all, so neither the shortcuts nor the remapping
        // see the press and it leaves with its own key and modifiers.
        if (!cfg->pcMode)
            return Outcome::sent(code, mods);
        // Shortcuts are asked before the remapping, so they win where both know a combination.
        // Ctrl+Alt+End performs thirdRight by default; with ctrlAltThirds off no shortcut takes
        // it, and the same press reaches remapKey and becomes the down arrow with Win and Alt.
        if (std::optional<Action> action =
                tap_.cachedHotKeyAction(code, mods, cfg, fnHeld, /*recordingLive=*/false))
            return Outcome::performs(*action);
        // The remapping can also end in an action: Backspace with files selected in the Finder
        // gives finderBack and sends no key. Otherwise the variant holds the key to send, which
        // may be the one that came in.
        const EventTap::FinderResult result = tap_.remapKey(code, mods, *cfg);
        if (const Action* action = std::get_if<Action>(&result))
            return Outcome::performs(*action);
        const auto& sent = std::get<EventTap::KeyResult>(result);
        return Outcome::sent(sent.code, sent.mods, sent.navigation);
    }

    // Carries state from press to press: the Finder's pending cut and the shortcut table kept for
    // the last snapshot. Tests of a sequence must send all their presses through this one object.
    EventTap tap_;
    PinnedFrontApp front_;
};

// One row of the table below. An empty settings function means the defaults, and code is a key
// position, not the character it types.
struct PressCase {
    const char* name;
    std::function<void(AppPrefs&)> settings;
    Front front;
    const char* layout;
    int code;
    Mods mods;
    bool fnHeld;
    Outcome expected;
};

// These stand above pressCases because namespace-scope objects that need run-time initialisation
// are set up in the order they are written, and the table copies these values. Mods::win is the
// Command key: a rewritten press that carries it gets the command flag.
const Mods ctrl = Mods::ctrl;
const Mods win = Mods::win;
const Mods alt = Mods::alt;
const Mods shift = Mods::shift;
const Mods none;
const Mods winShift{Mods::win, Mods::shift};
const Mods ctrlAlt{Mods::ctrl, Mods::alt};

void everywhere(AppPrefs& prefs)
{
    prefs.keyboard.mode = CtrlKeysMode::everywhere;
}

// Both settings are needed for Command+C to become Ctrl+C. In everywhere mode alone the press
// stays Command+C, because Win shortcuts are still left to the Mac.
void everywhereWithWinShortcuts(AppPrefs& prefs)
{
    prefs.keyboard.mode = CtrlKeysMode::everywhere;
    prefs.keyboard.leaveCommandShortcutsAlone = false;
}

// Win+digits are the Mac's too while Win shortcuts are left to it, unless asked for.
void taskbarNumbers(AppPrefs& prefs)
{
    prefs.winKeys.taskbarNumbersOverMacShortcuts = true;
}

void pcModeOff(AppPrefs& prefs)
{
    prefs.pcMode = false;
}

const char* const us = keyboard_tables::usAnsi;
const char* const fr = keyboard_tables::french;
const char* const de = keyboard_tables::german;

// Key codes name positions on the US keyboard, while chords go by the character the layout puts
// there. On AZERTY the key at key::q types A, so Ctrl with it is Ctrl+A and leaves as Command on
// the same position. Ctrl+Y there must become Command+Shift+Z, and Z sits at key::w, hence the
// expected key::w with winShift. On QWERTZ Y and Z change places, so Ctrl+Y arrives as key::z and
// leaves as key::y. Expected codes in new rows must be positions too.
const PressCase pressCases[] = {
    // Ctrl shortcuts in an ordinary application.
    {"ctrl C copies", {}, Front::editor, us, key::c, ctrl, false, Outcome::sent(key::c, win)},
    {"ctrl H is history", {}, Front::editor, us, key::h, ctrl, false, Outcome::sent(key::y, win)},
    {"ctrl Y redoes", {}, Front::editor, us, key::y, ctrl, false,
     Outcome::sent(key::z, winShift)},
    {"ctrl shift Z keeps shift", {}, Front::editor, us, key::z, {Mods::ctrl, Mods::shift}, false,
     Outcome::sent(key::z, winShift)},
    {"ctrl enter sends", {}, Front::editor, us, key::returnKey, ctrl, false,
     Outcome::sent(key::returnKey, win)},
    {"ctrl S switched off stays",
     [](AppPrefs& p) { p.keyboard.ctrlCombos[QStringLiteral("ctrl-s")] = false; }, Front::editor,
     us, key::s, ctrl, false, Outcome::sent(key::s, ctrl)},
    {"ctrl left with ctrl S off is a word left",
     [](AppPrefs& p) { p.keyboard.ctrlCombos[QStringLiteral("ctrl-s")] = false; }, Front::editor,
     us, key::leftArrow, ctrl, false, Outcome::sent(key::leftArrow, alt, true)},
    {"command C passes in auto mode", {}, Front::editor, us, key::c, win, false,
     Outcome::sent(key::c, win)},
    // Text navigation.
    {"home goes to line start", {}, Front::editor, us, key::home, none, false,
     Outcome::sent(key::leftArrow, win, true)},
    {"shift end selects to line end", {}, Front::editor, us, key::end, shift, false,
     Outcome::sent(key::rightArrow, winShift, true)},
    {"ctrl home goes to the top", {}, Front::editor, us, key::home, ctrl, false,
     Outcome::sent(key::upArrow, win, true)},
    {"ctrl backspace deletes a word", {}, Front::editor, us, key::deleteKey, ctrl, false,
     Outcome::sent(key::deleteKey, alt)},
    {"ctrl alt end snaps a third", {}, Front::editor, us, key::end, ctrlAlt, false,
     Outcome::performs(Action::thirdRight)},
    {"ctrl alt end without thirds goes to the bottom",
     [](AppPrefs& p) { p.snapping.ctrlAltThirds = false; }, Front::editor, us, key::end, ctrlAlt,
     false, Outcome::sent(key::downArrow, {Mods::win, Mods::alt}, true)},
    {"home without text navigation",
     [](AppPrefs& p) { p.keyboard.textNavigation = false; }, Front::editor, us, key::home, none,
     false, Outcome::sent(key::home, none)},
    // F5.
    {"F5 reloads", {}, Front::editor, us, key::f5, none, false, Outcome::sent(key::r, win)},
    {"ctrl F5 reloads", {}, Front::editor, us, key::f5, ctrl, false, Outcome::sent(key::r, win)},
    {"shift F5 stays", {}, Front::editor, us, key::f5, shift, false,
     Outcome::sent(key::f5, shift)},
    {"F5 without function keys", [](AppPrefs& p) { p.keyboard.functionKeys = false; },
     Front::editor, us, key::f5, none, false, Outcome::sent(key::f5, none)},
    // Everywhere mode.
    {"everywhere: ctrl C is command C", everywhere, Front::editor, us, key::c, ctrl, false,
     Outcome::sent(key::c, win)},
    {"everywhere: command C stays while Win shortcuts are the Mac's", everywhere, Front::editor,
     us, key::c, win, false, Outcome::sent(key::c, win)},
    {"everywhere: command C becomes ctrl C", everywhereWithWinShortcuts, Front::editor, us,
     key::c, win, false, Outcome::sent(key::c, ctrl)},
    {"everywhere: no text navigation", everywhere, Front::editor, us, key::home, none, false,
     Outcome::sent(key::home, none)},
    {"keyboard page off leaves ctrl C", [](AppPrefs& p) { p.keyboard.enabled = false; },
     Front::editor, us, key::c, ctrl, false, Outcome::sent(key::c, ctrl)},
    // Applications that keep their Ctrl keys.
    {"terminal keeps ctrl C", {}, Front::terminal, us, key::c, ctrl, false,
     Outcome::sent(key::c, ctrl)},
    {"terminal keeps home", {}, Front::terminal, us, key::home, none, false,
     Outcome::sent(key::home, none)},
    // The Finder, files selected.
    {"finder: ctrl X copies for a cut", {}, Front::finder, us, key::x, ctrl, false,
     Outcome::sent(key::c, win)},
    {"finder: backspace goes back", {}, Front::finder, us, key::deleteKey, none, false,
     Outcome::performs(Action::finderBack)},
    {"finder: forward delete trashes", {}, Front::finder, us, key::forwardDelete, none, false,
     Outcome::sent(key::deleteKey, win)},
    {"finder: F2 renames", {}, Front::finder, us, key::f2, none, false,
     Outcome::sent(key::returnKey, none)},
    {"finder: return opens", {}, Front::finder, us, key::returnKey, none, false,
     Outcome::sent(key::downArrow, win, true)},
    {"finder: alt up encloses", {}, Front::finder, us, key::upArrow, alt, false,
     Outcome::sent(key::upArrow, win, true)},
    {"finder: alt left goes back", {}, Front::finder, us, key::leftArrow, alt, false,
     Outcome::performs(Action::finderBack)},
    {"finder: alt right goes forward", {}, Front::finder, us, key::rightArrow, alt, false,
     Outcome::performs(Action::finderForward)},
    {"finder: ctrl L opens go-to-folder", {}, Front::finder, us, key::l, ctrl, false,
     Outcome::sent(key::g, winShift)},
    {"finder: alt D opens go-to-folder", {}, Front::finder, us, key::d, alt, false,
     Outcome::sent(key::g, winShift)},
    {"finder: ctrl alt N makes a text file", {}, Front::finder, us, key::n, ctrlAlt, false,
     Outcome::performs(Action::finderNewTextFile)},
    {"finder: home keeps its navigation mark", {}, Front::finder, us, key::home, none, false,
     Outcome::sent(key::leftArrow, win, true)},
    {"finder: keys off", [](AppPrefs& p) { p.finder.enabled = false; }, Front::finder, us,
     key::deleteKey, none, false, Outcome::sent(key::deleteKey, none)},
    // The Finder while a name is edited.
    {"renaming: ctrl X cuts text", {}, Front::finderRenaming, us, key::x, ctrl, false,
     Outcome::sent(key::x, win)},
    {"renaming: backspace deletes", {}, Front::finderRenaming, us, key::deleteKey, none, false,
     Outcome::sent(key::deleteKey, none)},
    {"renaming: return stays", {}, Front::finderRenaming, us, key::returnKey, none, false,
     Outcome::sent(key::returnKey, none)},
    // Other layouts: chords follow the characters.
    {"AZERTY: ctrl A on the A key", {}, Front::editor, fr, key::q, ctrl, false,
     Outcome::sent(key::q, win)},
    {"AZERTY: the US A key types Q, no chord", {}, Front::editor, fr, key::a, ctrl, false,
     Outcome::sent(key::a, ctrl)},
    {"AZERTY: ctrl Y redoes on the Z key", {}, Front::editor, fr, key::y, ctrl, false,
     Outcome::sent(key::w, winShift)},
    {"AZERTY: finder cut on X", {}, Front::finder, fr, key::x, ctrl, false,
     Outcome::sent(key::c, win)},
    {"QWERTZ: ctrl Z on the Z key", {}, Front::editor, de, key::y, ctrl, false,
     Outcome::sent(key::y, win)},
    {"QWERTZ: ctrl Y redoes", {}, Front::editor, de, key::z, ctrl, false,
     Outcome::sent(key::y, winShift)},
    // Global shortcuts and the taskbar's Win+digits.
    {"win 1 is the first taskbar app", taskbarNumbers, Front::editor, us, key::digit1, win, false,
     Outcome::performs(Action::taskbarAppAt(0))},
    {"win shift 9 opens a new window", taskbarNumbers, Front::editor, us, key::digit9, winShift, false,
     Outcome::performs(Action::taskbarAppNewWindowAt(8))},
    {"win shift 3 is the Mac's screenshot", taskbarNumbers, Front::editor, us, key::digit3, winShift, false,
     Outcome::sent(key::digit3, winShift)},
    {"win 1 with fn held", taskbarNumbers, Front::editor, us, key::digit1, win, true,
     Outcome::sent(key::digit1, win)},
    {"AZERTY: win on the & key", taskbarNumbers, Front::editor, fr, key::digit1, win, false,
     Outcome::performs(Action::taskbarAppAt(0))},
    {"AZERTY: win keypad 2 types 2", taskbarNumbers, Front::editor, fr, key::keypad2, win, false,
     Outcome::performs(Action::taskbarAppAt(1))},
    {"win digits left to the Mac", {}, Front::editor, us, key::digit1, win, false,
     Outcome::sent(key::digit1, win)},
    {"win digits off",
     [](AppPrefs& p) {
         // Win+digits are first claimed from the Mac, so that the press passes because
         // taskbarNumbers is off and not because of the default that leaves it to the Mac.
         taskbarNumbers(p);
         p.winKeys.taskbarNumbers = false;
     },
     Front::editor, us, key::digit1, win, false, Outcome::sent(key::digit1, win)},
    {"win digits with Win shortcuts ours",
     [](AppPrefs& p) { p.keyboard.leaveCommandShortcutsAlone = false; }, Front::editor, us,
     key::digit2, win, false, Outcome::performs(Action::taskbarAppAt(1))},
    {"win left snaps", {}, Front::editor, us, key::leftArrow, win, false,
     Outcome::performs(Action::snapLeft)},
    {"win E is the Mac's", {}, Front::editor, us, key::e, win, false, Outcome::sent(key::e, win)},
    {"ctrl alt V is clipboard history", {}, Front::editor, us, key::v, ctrlAlt, false,
     Outcome::performs(Action::clipboardHistory)},
    {"ctrl escape opens the start menu", {}, Front::finder, us, key::escape, ctrl, false,
     Outcome::performs(Action::launcherToggle)},
    // PC mode off: nothing is taken or rewritten.
    {"PC mode off: ctrl C", pcModeOff, Front::editor, us, key::c, ctrl, false,
     Outcome::sent(key::c, ctrl)},
    {"PC mode off: win 1", pcModeOff, Front::editor, us, key::digit1, win, false,
     Outcome::sent(key::digit1, win)},
    {"PC mode off: finder backspace", pcModeOff, Front::finder, us, key::deleteKey, none, false,
     Outcome::sent(key::deleteKey, none)},
};

// All rows share one tap, so a row must not depend on what an earlier one left there. Sequences
// such as a cut followed by a paste have their own tests in FinderCutTest.
TEST_F(KeyPressTest, EachPressBecomesItsShortcutOrRewrittenKey)
{
    for (const PressCase& test : pressCases) {
        SCOPED_TRACE(test.name);
        // Layout and front application are set again for every row, since the previous row may
        // have changed either. Both have to be in place before the press is looked up.
        useLayout(test.layout);
        bringForward(test.front);
        EXPECT_EQ(press(snapshotOf(test.settings), test.code, test.mods, test.fnHeld),
                  test.expected);
    }
}

// The rewritten press keeps the event's other flags; its key-up is rewritten with the same
// flags, whatever modifiers are still held then.
TEST_F(KeyPressTest, RewrittenFlagsReplaceOnlyTheModifiers)
{
    bringForward(Front::editor);
    const auto cfg = snapshotOf({});
    // Caps Lock and the device bit for the left Control key are added to show what survives the
    // rewriting. Only the general control flag may give way to command.
    const std::uint64_t pressed = flag::control | flag::deviceLeftControl | flag::alphaShift;
    const auto copy = std::get<EventTap::KeyResult>(tap_.remapKey(key::c, ctrl, *cfg));
    EXPECT_EQ(EventTap::rewrittenFlags(pressed, copy.mods, copy.navigation),
              flag::command | flag::deviceLeftControl | flag::alphaShift);
    // Shift+Home becomes the left arrow with Win and Shift and the navigation mark. The mark is
    // what adds secondaryFn and numericPad, the flags macOS puts on real arrow keys; the copy
    // above has no mark and gets neither.
    const auto home = std::get<EventTap::KeyResult>(tap_.remapKey(key::home, shift, *cfg));
    EXPECT_EQ(EventTap::rewrittenFlags(flag::shift, home.mods, home.navigation),
              flag::shift | flag::command | flag::secondaryFn | flag::numericPad);
}

// The Finder's cut is a copy that the next paste turns into a move, as long as the pasteboard
// still holds what the cut copied.
class FinderCutTest : public KeyPressTest {
protected:
    // The base constructor has already added the Finder, so it can be brought forward here, with
    // files selected and no name being edited.
    FinderCutTest() { bringForward(Front::finder); }

    // Reads the current cfg_, so a test can replace the settings before its first press.
    Outcome pressIn(int code, Mods mods) { return press(cfg_, code, mods); }
    // The Finder answers the copy that a cut sends by putting the files on the pasteboard.
    void finderCopies() { desktop().pasteboard().setString(QStringLiteral("/Users/me/a.txt")); }

    // Kept for the whole test, so successive presses come with the same snapshot, as they do while
    // the user changes no setting.
    std::shared_ptr<const AppPrefs> cfg_ = snapshotOf({});
};

TEST_F(FinderCutTest, PasteAfterCutMovesOnce)
{
    // The cut goes out as Command+C, so the Finder only copies at this point. That the files are
    // to be moved is remembered in the tap until the paste.
    EXPECT_EQ(pressIn(key::x, ctrl), Outcome::sent(key::c, win));
    finderCopies();
    // Command+Option+V is the Finder's own shortcut for moving copied files. It is sent only
    // because finderCopies() put something on the pasteboard after the cut; the case without a
    // selection below shows the plain paste that follows when nothing arrives.
    EXPECT_EQ(pressIn(key::v, ctrl), Outcome::sent(key::v, {Mods::win, Mods::alt}));
    // The cut is spent: a second paste copies.
    EXPECT_EQ(pressIn(key::v, ctrl), Outcome::sent(key::v, win));
}

// Each case puts a different event between the cut and the paste, and each must end in a plain
// Command+V. A move here would take files the user did not cut.
TEST_F(FinderCutTest, PasteOfOtherContentIsNeverAMove)
{
    struct Case {
        const char* name;
        std::function<void()> between;
    };
    const Case cases[] = {
        {"another program copied after the cut",
         [this] {
             // The cut's own copy lands first, then the text replaces it, so the pasteboard has
             // changed once more than the cut accounts for.
             finderCopies();
             desktop().pasteboard().setString(QStringLiteral("some text"));
         }},
        {"the cut copied nothing (no selection)", [] {}},
        {"a copy in the Finder after the cut",
         [this] {
             // The same path is put on the pasteboard both times, so the content alone cannot tell
             // the cut from the copy. The Ctrl+C in between has to end the cut.
             finderCopies();
             EXPECT_EQ(pressIn(key::c, ctrl), Outcome::sent(key::c, win));
             finderCopies();
         }},
    };
    // The cases run on the same tap and pasteboard, so the closing pastes also make sure that no
    // cut is pending when the next case starts.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(pressIn(key::x, ctrl), Outcome::sent(key::c, win));
        test.between();
        EXPECT_EQ(pressIn(key::v, ctrl), Outcome::sent(key::v, win));
        // Nothing of that cut is left for a later paste either.
        finderCopies();
        // This matters most for the cut that copied nothing: the files reach the pasteboard only
        // now, and the earlier paste must already have ended the cut, or they would be moved.
        EXPECT_EQ(pressIn(key::v, ctrl), Outcome::sent(key::v, win));
    }
}

TEST_F(FinderCutTest, CutWithCutAndPasteOffIsACut)
{
    // With the switch off Ctrl+X follows the ordinary rule and leaves as Command+X. No cut is
    // remembered, so the paste after it stays a plain Command+V even though the pasteboard has
    // changed.
    cfg_ = snapshotOf([](AppPrefs& p) { p.finder.cutAndPaste = false; });
    EXPECT_EQ(pressIn(key::x, ctrl), Outcome::sent(key::x, win));
    finderCopies();
    EXPECT_EQ(pressIn(key::v, ctrl), Outcome::sent(key::v, win));
}

// The shortcut table: its order, the fixed window tables and the switches that choose them.
class ShortcutTableTest : public KeyPressTest {
protected:
    // Asks the shortcut table alone, without PC mode, the remapping or the kept table. An empty
    // result means only that no shortcut takes the combination; the remapping may still rewrite
    // it. Fn counts as not held.
    std::optional<Action> lookUp(const std::function<void(AppPrefs&)>& change, int code, Mods mods,
                                 bool recordingLive = false)
    {
        return tap_.hotKeyAction(code, mods, *snapshotOf(change), false, recordingLive);
    }
};

TEST_F(ShortcutTableTest, FixedTablesFollowTheirSwitches)
{
    const auto ctrlArrows = [](AppPrefs& p) { p.snapping.ctrlArrowSnap = true; };
    // In this mode the arrows are divided: left switches desktops and up opens Mission Control,
    // while down goes on snapping.
    const auto desktopArrows = [](AppPrefs& p) { p.snapping.winArrows = WinArrowMode::desktops; };
    struct Case {
        const char* name;
        std::function<void(AppPrefs&)> settings;
        int code;
        Mods mods;
        // Empty where the combination must not be a shortcut under these settings.
        std::optional<Action> expected;
    };
    const Case cases[] = {
        {"ctrl home halves left", ctrlArrows, key::home, ctrl, Action::halfLeft},
        {"ctrl page down restores", ctrlArrows, key::pageDown, ctrl, Action::restoreSize},
        {"ctrl left off by default", {}, key::leftArrow, ctrl, std::nullopt},
        {"ctrl alt page up: centre third", {}, key::pageUp, ctrlAlt, Action::thirdCenter},
        {"win ctrl shift right carries the window",
         {},
         key::rightArrow,
         {Mods::win, Mods::ctrl, Mods::shift},
         Action::windowToDesktopRight},
        {"ctrl shift end: next display",
         [](AppPrefs& p) { p.snapping.ctrlShiftMovesDisplay = true; },
         key::end,
         {Mods::ctrl, Mods::shift},
         Action::moveDisplayRight},
        {"win arrows on desktops: left switches", desktopArrows, key::leftArrow, win,
         Action::desktopLeft},
        {"win arrows on desktops: up is mission control", desktopArrows, key::upArrow, win,
         Action::missionControl},
        {"win arrows on desktops: down still snaps", desktopArrows, key::downArrow, win,
         Action::snapDown},
        {"win up snaps", {}, key::upArrow, win, Action::snapUp},
        {"no keyboard snap", [](AppPrefs& p) { p.snapping.keyboardSnap = false; }, key::leftArrow,
         win, std::nullopt},
        {"win shift left: next display", {}, key::leftArrow, winShift, Action::moveDisplayLeft},
        {"snapping page off: win left still snaps",
         [](AppPrefs& p) {
             p.snapping.winArrows = WinArrowMode::desktops;
             p.snapping.enabled = false;
         },
         key::leftArrow, win, std::nullopt},
        {"win E with Win shortcuts ours",
         [](AppPrefs& p) { p.keyboard.leaveCommandShortcutsAlone = false; }, key::e, win,
         Action::openExplorer},
        {"win tab is task view", [](AppPrefs& p) { p.keyboard.leaveCommandShortcutsAlone = false; },
         key::tab, win, Action::missionControl},
        {"layout picker needs its switch",
         [](AppPrefs& p) {
             // Win shortcuts are taken over first, so that a missing Win+Z is due to the layout
             // picker's switch and not to the combination being left to the Mac.
             p.keyboard.leaveCommandShortcutsAlone = false;
             p.snapping.layoutPicker = false;
         },
         key::z, win, std::nullopt},
        {"win 3 left to the Mac", {}, key::digit3, win, std::nullopt},
        {"win 3 over the Mac's shortcuts", taskbarNumbers, key::digit3, win,
         Action::taskbarAppAt(2)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(lookUp(test.settings, test.code, test.mods), test.expected);
    }
}

TEST_F(ShortcutTableTest, TheEarlierPairOfASharedCombinationWins)
{
    // The clipboard's shortcut comes first, before the start menu's.
    const auto shared = [](AppPrefs& p) {
        // Ctrl+Escape is the start menu's combination by default, so this gives two entries of the
        // table the same keys.
        p.clipboard.hotKey = HotKey{key::escape, Mods::ctrl, std::nullopt};
    };
    EXPECT_EQ(lookUp(shared, key::escape, ctrl), Action(Action::clipboardHistory));
    // The table is an ordered list of pairs of shortcut and action, and a lookup takes the first
    // match. Moving an entry therefore changes which action wins when a user gives two the same
    // keys.
    const auto table = EventTap::shortcutTable(*snapshotOf({}), false);
    // An assertion that ends the test is needed, since front() on an empty table is undefined.
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front().second, Action(Action::clipboardHistory));
}

TEST_F(ShortcutTableTest, LetterShortcutsMoveWithTheLayout)
{
    // Ctrl+Alt+Win+S saves the window layout: on AZERTY "s" stays, "a" and "q" swap.
    const auto ctrlAltWin = Mods{Mods::ctrl, Mods::alt, Mods::win};
    EXPECT_EQ(lookUp({}, key::r, ctrlAltWin), Action(Action::windowLayoutRestore));
    const auto clipboardOnA = [](AppPrefs& p) {
        // The third field names the letter, which is what lets the shortcut move with the layout.
        // The code beside it is the position of that letter on the US keyboard.
        p.clipboard.hotKey = HotKey{key::a, {Mods::ctrl, Mods::alt}, QStringLiteral("a")};
    };
    EXPECT_EQ(lookUp(clipboardOnA, key::a, ctrlAlt), Action(Action::clipboardHistory));
    useLayout(keyboard_tables::french);
    // AZERTY has A at the position key::q, so the shortcut is now found there. The old position
    // types Q and must be free again, or two keys would open the history.
    EXPECT_EQ(lookUp(clipboardOnA, key::q, ctrlAlt), Action(Action::clipboardHistory));
    EXPECT_EQ(lookUp(clipboardOnA, key::a, ctrlAlt), std::nullopt);
}

TEST_F(ShortcutTableTest, RecorderShortcutsWhileRecording)
{
    // Only the modifiers, in spite of the name: they serve the pause and the discard shortcut
    // alike.
    const auto pauseKey = Mods{Mods::alt, Mods::win};
    const auto withDiscard = [](AppPrefs& p) {
        p.recording.shortcuts.discard = HotKey{key::d, {Mods::alt, Mods::win}, std::nullopt};
    };
    // Pause is in the table only while a recording runs, so at other times Win+Alt+P stays free
    // for the application in front.
    EXPECT_EQ(lookUp({}, key::p, pauseKey, false), std::nullopt);
    EXPECT_EQ(lookUp({}, key::p, pauseKey, true), Action(Action::recordPause));
    EXPECT_EQ(lookUp(withDiscard, key::d, pauseKey, true), Action(Action::recordDiscard));
    // Opening the recorder does not wait for a recording, but it does go away with the recording
    // page, as the last check shows.
    EXPECT_EQ(lookUp({}, key::r, {Mods::alt, Mods::shift, Mods::win}, false),
              Action(Action::recorderOpen));
    EXPECT_EQ(lookUp([](AppPrefs& p) { p.recording.enabled = false; }, key::r,
                     {Mods::alt, Mods::shift, Mods::win}, false),
              std::nullopt);
}

// The table kept for the tap's snapshot answers for the settings, the layout and the
// recorder's state of the moment.
TEST_F(ShortcutTableTest, KeptTableFollowsSettingsLayoutAndRecorder)
{
    // Has to come before the layout changes below, because this test does not rebuild the tables
    // itself.
    KeyLayout::followInputSource();
    const auto clipboardOnA = [](AppPrefs& p) {
        p.clipboard.hotKey = HotKey{key::a, {Mods::ctrl, Mods::alt}, QStringLiteral("a")};
    };
    // Held to the end of the test, because the lookups return to it after another snapshot has
    // been used.
    const auto first = snapshotOf(clipboardOnA);
    EXPECT_EQ(tap_.cachedHotKeyAction(key::a, ctrlAlt, first, false, false),
              Action(Action::clipboardHistory));

    // A new snapshot: the clipboard is off.
    const auto second = snapshotOf([&](AppPrefs& p) {
        // The same shortcut is set again so that the two snapshots differ only in whether the
        // clipboard is enabled.
        clipboardOnA(p);
        p.clipboard.enabled = false;
    });
    // The tap still has the table it built for the first snapshot. Answering from that one would
    // open a clipboard history that has been switched off.
    EXPECT_EQ(tap_.cachedHotKeyAction(key::a, ctrlAlt, second, false, false), std::nullopt);
    // The earlier snapshot, passed as plain settings, still answers for itself.
    EXPECT_EQ(tap_.hotKeyAction(key::a, ctrlAlt, *first, false, false),
              Action(Action::clipboardHistory));

    // The input source changes: the tables follow without being asked.
    desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(keyboard_tables::french));
    // Set directly instead of through useLayout, whose rebuild would hide whether the change was
    // noticed. The snapshot is one seen before, but its letter has moved from key::a to key::q, so
    // a table kept for the snapshot alone would be stale.
    EXPECT_EQ(tap_.cachedHotKeyAction(key::q, ctrlAlt, first, false, false),
              Action(Action::clipboardHistory));
    EXPECT_EQ(tap_.cachedHotKeyAction(key::a, ctrlAlt, first, false, false), std::nullopt);

    // The recorder starts.
    EXPECT_EQ(tap_.cachedHotKeyAction(key::p, {Mods::alt, Mods::win}, first, false, true),
              Action(Action::recordPause));
    // Snapshot and layout are unchanged and only the recorder's state goes back. The kept table
    // has to depend on that state too, or pause would stay taken after the recording ends.
    EXPECT_EQ(tap_.cachedHotKeyAction(key::p, {Mods::alt, Mods::win}, first, false, false),
              std::nullopt);
    // Without a snapshot there are no settings to look in, and the answer is no action.
    EXPECT_EQ(tap_.cachedHotKeyAction(key::a, ctrlAlt, nullptr, false, false), std::nullopt);
}

// Uses a layouts object of its own, so it needs no fixture and leaves the simulated desktop's
// layout alone.
TEST(KeyboardLayouts, ChangeIsToldOnceAndOnlyForAnotherLayout)
{
    FixedKeyboardLayouts layouts(QString::fromLatin1(keyboard_tables::usAnsi));
    // The spy counts from here on, so choosing the first layout in the constructor is not
    // included. Setting that layout again must not signal, since listeners would rebuild their
    // tables for nothing.
    QSignalSpy changes(&layouts, &KeyboardLayouts::currentLayoutChanged);
    layouts.setCurrentLayout(QString::fromLatin1(keyboard_tables::usAnsi));
    EXPECT_EQ(changes.count(), 0);
    layouts.setCurrentLayout(QString::fromLatin1(keyboard_tables::german));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(KeyPressTest, ChordsFollowTheLayout)
{
    // Stops the test before the list is indexed. The count and the position of the history chord
    // are fixed here, so adding, removing or reordering chords means updating both.
    ASSERT_EQ(Chord::all().size(), 25u);
    const Chord& history = Chord::all()[5];
    ASSERT_EQ(history.id, QStringLiteral("ctrl-h"));
    EXPECT_EQ(history.title(), QStringLiteral("History (Ctrl+H)"));
    // Trigger and target are separate keys: Ctrl+H comes in on H and leaves as Command+Y, the
    // shortcut browsers on the Mac use for history. Both are worked out when asked for, so the
    // same reference gives new positions after the layout changes.
    EXPECT_EQ(history.triggerKeyCode(), key::h);
    EXPECT_EQ(history.targetKeyCode(), key::y);
    useLayout(keyboard_tables::german);
    EXPECT_EQ(history.targetKeyCode(), key::z); // y sits where the US layout has z
    // Without a layout every chord is on its ANSI keys.
    useLayout("");
    EXPECT_EQ(history.triggerKeyCode(), key::h);
    EXPECT_EQ(history.targetKeyCode(), key::y);
    EXPECT_EQ(Chord::all().back().triggerKeyCode(), key::returnKey);
}

} // namespace
