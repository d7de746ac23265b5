/*
 * Runs mouse actions on a simulated desktop and compares what they caused, written out as lines of
 * text, with the lines expected. A table row may first adjust the desktop, then its action goes
 * through MouseActions::perform, and effects() waits for the event stream before gathering the
 * lines from the recorders and the simulated services. The fixture puts its recorders into
 * program-wide slots and empties them when it ends, so one row's recorders do not reach the next.
 * Lines are grouped by source, not by time, so their order in a row does not show which effect
 * came first. Two tests after the tables call the code directly, for the log and for the event
 * types of clicks.
 */
#include "core/action_sink.h"
#include "core/osd.h"
#include "input/event_tap.h"
#include "input/front_app.h"
#include "input/mouse_actions.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_output_volume.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "settings/key_layout.h"
#include "support/test_support.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The same number serves as the front app's pid, the event stream's front process and the
// simulated browser's pid, so all three refer to one program.
constexpr qint64 browserPid = 701;

// These three strings are built at start-up and spliced into the expected lines of the tables
// below. Initialisation within a source file follows the order of definition, so they have to stay
// above the tables.
const QString missionControl = QStringLiteral("/System/Applications/Mission Control.app");
const QString launchpad = QStringLiteral("/System/Applications/Launchpad.app");
const QString apps = QStringLiteral("/System/Applications/Apps.app");

// The dispatcher and the volume overlay, as the application layer would install them.
class RecordingSink final : public ActionSink {
public:
    // Lines are stored with their prefix already on, so effects() can start its list from a plain
    // copy.
    QStringList performed;

protected:
    // Only the name of the action's kind is kept, so a row compares which command was sent. The
    // startMenu row, for example, expects "action launcherToggle".
    void carryOut(const Action& action) override
    {
        performed << QStringLiteral("action ") + QString::fromLatin1(actionName(action.kind()));
    }
};

class RecordingOsd final : public OSD {
public:
    // A count rather than a flag: effects() adds one "overlay" line for each call, so an overlay
    // shown twice fails a row that expects it once.
    int shown = 0;
    void showVolume() override { ++shown; }
};

// Stands in for the watch over the front program with fixed answers, so start() has nothing to do
// and the front program cannot change during a test.
class FrontBrowser final : public FrontApp {
public:
    void start() override {}
    std::optional<qint64> pid() override { return browserPid; }
    QString bundleID() override { return QStringLiteral("com.example.browser"); }
};

class MouseActionsFixture : public testing_support::SimDesktopTest {
public:
    MouseActionsFixture()
    {
        // The recorders are members and already constructed when this body runs, so their
        // addresses can be handed out here.
        ActionSink::install(&sink_);
        OSD::install(&osd_);
        FrontApp::install(&front_);
        desktop().eventStream().setFrontProcess(browserPid);
    }
    ~MouseActionsFixture() override
    {
        // The slots are emptied in the destructor's body, before the members are destroyed, so no
        // slot is left pointing at a dead recorder.
        ActionSink::install(nullptr);
        OSD::install(nullptr);
        FrontApp::install(nullptr);
        // A row may have switched to another layout, as the French one does. KeyLayout is rebuilt
        // through a static call and its state outlives the fixture, so the US layout is put back
        // for the tests that follow.
        useLayout(keyboard_tables::usAnsi);
    }

    using SimDesktopTest::desktop;

    void useLayout(const char* layout)
    {
        // The switch comes first because the rebuild has to work from the new layout.
        desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(layout));
        KeyLayout::rebuild();
    }

    // The front program, with or without a History menu holding Back (Command-[) and
    // Forward (Command-]).
    void addBrowser(bool historyMenu)
    {
        // With historyMenu false the application has no menus at all, which drives back and
        // forward to their other route, typing the key combination. With it true the same actions
        // press an item, listed by its path, such as "History/Back".
        SimApplication browser;
        browser.pid = browserPid;
        browser.name = QStringLiteral("Browser");
        if (historyMenu) {
            SimMenuItem back;
            back.title = QStringLiteral("Back");
            back.commandChar = QStringLiteral("[");
            SimMenuItem forward;
            forward.title = QStringLiteral("Forward");
            forward.commandChar = QStringLiteral("]");
            browser.menuBar = {SimMenu{QStringLiteral("History"), {back, forward}}};
        }
        desktop().windows().addApplication(browser);
    }

    // Everything the action did that the desktop shows, one line per effect.
    QStringList effects()
    {
        // Posted events arrive later than the call that posts them, so reading the deliveries
        // without this wait could miss some. It is EXPECT and not ASSERT because the ASSERT macros
        // only work in functions that return void.
        EXPECT_TRUE(desktop().eventStream().waitUntilDelivered());
        QStringList lines = sink_.performed;
        for (const SimEventStream::Delivery& delivery : desktop().eventStream().deliveries())
            lines << describe(delivery);
        for (const QString& item : desktop().windows().pressedMenuItems())
            lines << QStringLiteral("menu ") + item;
        // The bar between arguments shows where each one ends: "[-lc|true]" is two arguments and
        // "[]" is none. Passing both strings to one arg() call fills them in together, so a
        // percent sign followed by a digit in the text is not taken for a placeholder.
        for (const SimWorkspace::ApplicationOpen& open : desktop().workspace().openedApplications())
            lines << QStringLiteral("open %1 [%2]").arg(open.path, open.arguments.join(u'|'));
        for (const SimCommandRunner::Call& launch : desktop().commands().launches())
            lines << QStringLiteral("launch %1 [%2]").arg(launch.path, launch.arguments.join(u'|'));
        const SimOutputVolume& volume = desktop().outputVolume();
        // The line appears when a level was written, even if it is the same level, or when only
        // the mute state changed. A desktop whose volume was left alone adds nothing, which is why
        // the other tables never mention it.
        if (volume.writes() > 0 || volume.isMuted() != mutedAtStart_)
            lines << QStringLiteral("volume %1%2")
                         .arg(volume.level())
                         .arg(volume.isMuted() ? QStringLiteral(" muted") : QString());
        for (int i = 0; i < osd_.shown; ++i)
            lines << QStringLiteral("overlay");
        return lines;
    }

    void setVolume(double level, bool muted)
    {
        // The starting mute state is remembered so that a row which begins muted does not report
        // that as an effect. Rows should set the volume through this method, or mutedAtStart_
        // stays false.
        desktop().outputVolume().setState(level, muted);
        mutedAtStart_ = muted;
    }

private:
    // Turns one delivered event into a line that starts with where it entered the stream; any
    // place other than hid reads as "session".
    static QString describe(const SimEventStream::Delivery& delivery)
    {
        const InputEvent& event = delivery.event;
        QString line = delivery.enteredAt == EventTapLocation::hid ? QStringLiteral("hid ")
                                                                   : QStringLiteral("session ");
        switch (event.type()) {
        case InputEventType::systemDefined:
            // data1 is in hexadecimal because its parts can then be told apart: in the rows below,
            // 0x100a00 and 0x100b00 are the two halves of one press, and 0x110a00 belongs to a
            // different key. data2 stays decimal and reads -1.
            line += QStringLiteral("media subtype %1 data1 0x%2 data2 %3 flags 0x%4")
                        .arg(event.subtype())
                        .arg(event.data1(), 0, 16)
                        .arg(event.data2())
                        .arg(event.flags(), 0, 16);
            break;
        case InputEventType::keyDown:
        case InputEventType::keyUp:
            // The key code is decimal and the flags are hexadecimal, so a hot key given as 0x7A
            // shows up as 122.
            line += QStringLiteral("key%1 %2 flags 0x%3")
                        .arg(event.type() == InputEventType::keyDown ? u"Down" : u"Up")
                        .arg(event.integerField(EventField::keyboardEventKeycode))
                        .arg(event.flags(), 0, 16);
            break;
        default:
            // Every remaining type lands here with its raw number, so an unexpected kind of event
            // still yields a line and fails the comparison instead of vanishing.
            line += QStringLiteral("mouse type %1 button %2 at %3,%4")
                        .arg(int(event.type()))
                        .arg(event.integerField(EventField::mouseEventButtonNumber))
                        .arg(event.location().x())
                        .arg(event.location().y());
            break;
        }
        // The mark is looked for on every kind of event. The rows expect " own" on each event
        // posted, so one sent without the marker fails its row.
        if (event.integerField(EventField::eventSourceUserData) == EventTap::ownEventMarker)
            line += QStringLiteral(" own");
        return line;
    }

    RecordingSink sink_;
    RecordingOsd osd_;
    FrontBrowser front_;
    bool mutedAtStart_ = false;
};

// One row of the table: the action, the desktop before it, and what it must do.
struct MouseActionCase {
    // Becomes the end of the test's name, so GoogleTest requires it to be made of letters, digits
    // and underscores and to be unique within its table.
    const char* name;
    MouseAction action;
    // Left empty when the action runs on the desktop as the fixture made it.
    std::function<void(MouseActionsFixture&)> setUp;
    // The complete list in order, not a selection: an extra line fails the row, and an empty list
    // means the action must do nothing that effects() can see.
    QStringList effects;
};

MouseAction kind(MouseActionKind kind)
{
    return {kind, std::nullopt, QString()};
}

// A nullopt stands for a shortcut action that has no key yet; its row expects no key events.
MouseAction shortcut(std::optional<HotKey> hotKey)
{
    return {MouseActionKind::keyboardShortcut, std::move(hotKey), QString()};
}

MouseAction command(const char* text)
{
    return {MouseActionKind::shellCommand, std::nullopt, QString::fromUtf8(text)};
}

// The fixture already derives from GoogleTest's Test class, so the parameter is added through
// WithParamInterface. TestWithParam would bring in a second Test base.
class MouseActionKinds : public MouseActionsFixture,
                         public testing::WithParamInterface<MouseActionCase> {};

// The commands of the program go to its dispatcher, and nothing else happens.
const MouseActionCase dispatched[] = {
    {"nothing", kind(MouseActionKind::nothing), {}, {}},
    {"missionControl", kind(MouseActionKind::missionControl), {}, {"action missionControl"}},
    {"showDesktop", kind(MouseActionKind::showDesktop), {}, {"action showDesktop"}},
    {"desktopLeft", kind(MouseActionKind::desktopLeft), {}, {"action desktopLeft"}},
    {"desktopRight", kind(MouseActionKind::desktopRight), {}, {"action desktopRight"}},
    {"startMenu", kind(MouseActionKind::startMenu), {}, {"action launcherToggle"}},
    {"screenshot", kind(MouseActionKind::screenshot), {}, {"action screenshotRegion"}},
    {"clipboardHistory", kind(MouseActionKind::clipboardHistory), {}, {"action clipboardHistory"}},
    {"closeWindow", kind(MouseActionKind::closeWindow), {}, {"action closeWindow"}},
    {"lockScreen", kind(MouseActionKind::lockScreen), {}, {"action lockScreen"}},
};

// These actions open an application instead of going to the dispatcher. The appWindows row opens
// Mission Control with the argument 2, while the missionControl kind in the table above sends a
// command.
const MouseActionCase applications[] = {
    {"appWindows", kind(MouseActionKind::appWindows), {}, {"open " + missionControl + " [2]"}},
    {"launchpadWhereOnlyLaunchpadExists",
     kind(MouseActionKind::launchpad),
     {},
     {"open " + launchpad + " []"}},
    {"launchpadPrefersApps",
     kind(MouseActionKind::launchpad),
     [](MouseActionsFixture& f) {
         // Launchpad is listed first and Apps still wins, so the preference does not come from the
         // order of this list.
         f.desktop().workspace().setInstalledApplications({launchpad, apps});
     },
     {"open " + apps + " []"}},
    {"launchpadWithNeither",
     kind(MouseActionKind::launchpad),
     [](MouseActionsFixture& f) { f.desktop().workspace().setInstalledApplications({}); },
     {}},
};

// Clicks and media keys are expected at the hid entry, typed keys at the session entry. Flags add
// up: control 0x40000 and shift 0x20000 give 0x60000. A shortcut with a letter is looked up in the
// current layout: "a" was recorded with key code 0 but is typed as 12 on the French one. If the
// layout has no such letter, the recorded code is used, as with 33 for "ü".
const MouseActionCase pointerAndKeys[] = {
    {"middleClick",
     kind(MouseActionKind::middleClick),
     [](MouseActionsFixture& f) { f.desktop().pointer().warp(QPointF(300, 200)); },
     {"hid mouse type 25 button 2 at 300,200 own", "hid mouse type 26 button 2 at 300,200 own"}},
    {"playPause",
     kind(MouseActionKind::playPause),
     {},
     {"hid media subtype 8 data1 0x100a00 data2 -1 flags 0xa00 own",
      "hid media subtype 8 data1 0x100b00 data2 -1 flags 0xb00 own"}},
    {"nextTrack",
     kind(MouseActionKind::nextTrack),
     {},
     {"hid media subtype 8 data1 0x110a00 data2 -1 flags 0xa00 own",
      "hid media subtype 8 data1 0x110b00 data2 -1 flags 0xb00 own"}},
    {"previousTrack",
     kind(MouseActionKind::previousTrack),
     {},
     {"hid media subtype 8 data1 0x120a00 data2 -1 flags 0xa00 own",
      "hid media subtype 8 data1 0x120b00 data2 -1 flags 0xb00 own"}},
    {"brightnessUp",
     kind(MouseActionKind::brightnessUp),
     {},
     {"hid media subtype 8 data1 0x20a00 data2 -1 flags 0xa00 own",
      "hid media subtype 8 data1 0x20b00 data2 -1 flags 0xb00 own"}},
    {"brightnessDown",
     kind(MouseActionKind::brightnessDown),
     {},
     {"hid media subtype 8 data1 0x30a00 data2 -1 flags 0xa00 own",
      "hid media subtype 8 data1 0x30b00 data2 -1 flags 0xb00 own"}},
    {"backPressesTheMenuItem",
     kind(MouseActionKind::back),
     [](MouseActionsFixture& f) { f.addBrowser(true); },
     {"menu History/Back"}},
    {"forwardPressesTheMenuItem",
     kind(MouseActionKind::forward),
     [](MouseActionsFixture& f) { f.addBrowser(true); },
     {"menu History/Forward"}},
    {"backWithoutMenuItemTypesCommandLeftBracket",
     kind(MouseActionKind::back),
     [](MouseActionsFixture& f) { f.addBrowser(false); },
     {"session keyDown 33 flags 0x100000 own", "session keyUp 33 flags 0x100000 own"}},
    {"forwardWithoutMenuItemTypesCommandRightBracket",
     kind(MouseActionKind::forward),
     [](MouseActionsFixture& f) { f.addBrowser(false); },
     {"session keyDown 30 flags 0x100000 own", "session keyUp 30 flags 0x100000 own"}},
    {"shortcutWithoutHotKey", shortcut(std::nullopt), {}, {}},
    {"shortcutOfAKeyCode",
     shortcut(HotKey{0x7A, {Mods::ctrl, Mods::shift}, std::nullopt}),
     {},
     {"session keyDown 122 flags 0x60000 own", "session keyUp 122 flags 0x60000 own"}},
    {"shortcutFollowsItsLetterToAnotherLayout",
     shortcut(HotKey{0, Mods::win, QStringLiteral("a")}),
     [](MouseActionsFixture& f) { f.useLayout(keyboard_tables::french); },
     {"session keyDown 12 flags 0x100000 own", "session keyUp 12 flags 0x100000 own"}},
    {"shortcutWithALetterTheLayoutLacksTypesItsKeyCode",
     shortcut(HotKey{33, Mods::alt, QStringLiteral("ü")}),
     {},
     {"session keyDown 33 flags 0x80000 own", "session keyUp 33 flags 0x80000 own"}},
};

// Levels move on a grid of sixteenths: round to the nearest step, then go one up or down. 0.53 is
// 8.48 steps, so 8, giving 9/16 = 0.5625 up and 7/16 = 0.4375 down; 0.3 is 4.8 steps, so 5, then
// 6/16 = 0.375. The ends hold at 0 and 1. Turning up clears mute, turning down keeps it.
const MouseActionCase volumeAndCommands[] = {
    {"volumeUpSnapsToTheGrid",
     kind(MouseActionKind::volumeUp),
     [](MouseActionsFixture& f) { f.setVolume(0.53, false); },
     {"volume 0.5625", "overlay"}},
    {"volumeDownSnapsToTheGrid",
     kind(MouseActionKind::volumeDown),
     [](MouseActionsFixture& f) { f.setVolume(0.53, false); },
     {"volume 0.4375", "overlay"}},
    // 8.5 sixteenths: halves round away from zero, to 9, then one step up.
    {"volumeUpRoundsHalfStepsUp",
     kind(MouseActionKind::volumeUp),
     [](MouseActionsFixture& f) { f.setVolume(0.53125, false); },
     {"volume 0.625", "overlay"}},
    {"volumeUpAtTheTopStays",
     kind(MouseActionKind::volumeUp),
     [](MouseActionsFixture& f) { f.setVolume(1.0, false); },
     {"volume 1", "overlay"}},
    {"volumeDownAtZeroStays",
     kind(MouseActionKind::volumeDown),
     [](MouseActionsFixture& f) { f.setVolume(0, false); },
     {"volume 0", "overlay"}},
    {"volumeDownToZeroStaysMuted",
     kind(MouseActionKind::volumeDown),
     [](MouseActionsFixture& f) { f.setVolume(0.0625, true); },
     {"volume 0 muted", "overlay"}},
    {"volumeUpUnmutes",
     kind(MouseActionKind::volumeUp),
     [](MouseActionsFixture& f) { f.setVolume(0.3, true); },
     {"volume 0.375", "overlay"}},
    {"muteToggles",
     kind(MouseActionKind::mute),
     [](MouseActionsFixture& f) { f.setVolume(0.3, false); },
     {"volume 0.3 muted", "overlay"}},
    {"shellCommandTrimmedInTheLoginShell",
     command(" \n open -a 'Notes' ; echo \"$HOME\"\t\n"),
     {},
     {"launch /bin/zsh [-lc|open -a 'Notes' ; echo \"$HOME\"]"}},
    {"shellCommandOfTheUsersShell",
     command("true"),
     [](MouseActionsFixture& f) {
         // Only the path follows the user's shell; the arguments keep the form they have with the
         // default one.
         f.desktop().systemInfo().setLoginShell(QStringLiteral("/usr/bin/fish"));
     },
     {"launch /usr/bin/fish [-lc|true]"}},
    {"shellCommandOfSpacesAndNewlinesDoesNothing", command("  \n \t \n "), {}, {}},
};

// Each row runs on a desktop of its own.
TEST_P(MouseActionKinds, DoWhatTheTableSays)
{
    const MouseActionCase& c = GetParam();
    // Calling an empty std::function throws, and many rows have none.
    if (c.setUp)
        c.setUp(*this);
    MouseActions::perform(c.action);
    // effects() clears nothing it reads, so anything setUp made the desktop record would be listed
    // too.
    EXPECT_EQ(effects(), c.effects);
}

// Gives names such as "Dispatched/MouseActionKinds.DoWhatTheTableSays/nothing" in place of a row
// index.
std::string caseName(const testing::TestParamInfo<MouseActionCase>& info)
{
    return info.param.name;
}

// Each table has its own prefix, which keeps the full test names apart.
INSTANTIATE_TEST_SUITE_P(Dispatched, MouseActionKinds, testing::ValuesIn(dispatched), caseName);
INSTANTIATE_TEST_SUITE_P(Applications, MouseActionKinds, testing::ValuesIn(applications), caseName);
INSTANTIATE_TEST_SUITE_P(PointerAndKeys, MouseActionKinds, testing::ValuesIn(pointerAndKeys),
                         caseName);
INSTANTIATE_TEST_SUITE_P(VolumeAndCommands, MouseActionKinds, testing::ValuesIn(volumeAndCommands),
                         caseName);

// A suite without a parameter for tests that do not fit a table row; TEST_F could not supply one
// to MouseActionKinds.
class MouseActionsTest : public MouseActionsFixture {};

TEST_F(MouseActionsTest, TheShellCommandsTextIsNeverLogged)
{
    const QString secret = QStringLiteral("curl -H 'Authorization: token-1234' example.org");
    // The temporary byte array lives until the end of this statement, long enough for command() to
    // copy the text into a QString.
    MouseActions::perform(command(secret.toUtf8().constData()));
    // Shows that the command did reach the runner; without a launch, its absence from the log
    // would prove nothing.
    ASSERT_EQ(desktop().commands().launches().size(), 1);
    // The search is for one part of the text, so a message quoting only a piece that includes it
    // is caught as well.
    for (const QString& message : desktop().systemLog().messages())
        EXPECT_FALSE(message.contains(QStringLiteral("token-1234"))) << message.toStdString();
}

TEST_F(MouseActionsTest, ClicksOfEachButtonUseTheirOwnEventTypes)
{
    desktop().pointer().warp(QPointF(10, 20));
    // Buttons 2 and 5 share the "other" event types, so only the button number in the event tells
    // them apart.
    const struct {
        int button;
        InputEventType down;
        InputEventType up;
    } cases[] = {
        {0, InputEventType::leftMouseDown, InputEventType::leftMouseUp},
        {1, InputEventType::rightMouseDown, InputEventType::rightMouseUp},
        {2, InputEventType::otherMouseDown, InputEventType::otherMouseUp},
        {5, InputEventType::otherMouseDown, InputEventType::otherMouseUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Drops the previous button's events, so the count below covers this click alone.
        desktop().eventStream().clearDeliveries();
        MouseActions::postClick(c.button);
        ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
        const QList<SimEventStream::Delivery> deliveries = desktop().eventStream().deliveries();
        // ASSERT stops the test here if an event is missing, before the list is indexed.
        ASSERT_EQ(deliveries.size(), 2);
        EXPECT_EQ(deliveries[0].event.type(), c.down);
        EXPECT_EQ(deliveries[1].event.type(), c.up);
        for (const SimEventStream::Delivery& delivery : deliveries) {
            EXPECT_EQ(delivery.event.integerField(EventField::mouseEventButtonNumber), c.button);
            EXPECT_EQ(delivery.event.location(), QPointF(10, 20));
            EXPECT_EQ(delivery.enteredAt, EventTapLocation::hid);
        }
    }
    // The clicks leave no button held.
    EXPECT_EQ(desktop().pointer().pressedButtons(), 0u);
}

} // namespace
