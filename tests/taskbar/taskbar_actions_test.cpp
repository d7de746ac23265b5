// What the taskbar's entries do to the simulated desktop's programs and to the pinned list.
#include "platform/input_event.h"
#include "platform/platform.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/suite.h"
#include "settings/key_layout.h"
#include "taskbar/taskbar_own_entries.h"
#include "taskbar/taskbar_test_support.h"
#include "windows/markup_window.h"
#include "windows/snap_icon.h"

#include <QGuiApplication>
#include <QWindow>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// The two programs used throughout. They need different identifiers because entries, pins and
// launches are all told apart by them in the checks below.
const QString editApp = QStringLiteral("org.example.Editor");
const QString viewApp = QStringLiteral("org.example.Viewer");

// Adds the installed programs and the readers the tests share. The simulated desktop is scripted
// through the base class; these helpers turn its state into entries to click and into a short text
// list to compare.
class TaskbarActionsTest : public TaskbarModelTest {
public:
    TaskbarActionsTest()
    {
        // Installed but not running: a test that needs a process calls run() itself, so one that
        // doesn't can check pins and launches of a program that isn't running.
        install(editApp, "Editor");
        install(viewApp, "Viewer");
    }

    // The entry with that id after a refresh.
    TaskbarApp entryOf(const QString& id)
    {
        // The entry is a copy taken after this refresh. Later changes to the desktop don't reach
        // it, which several click cases use to click an outdated entry.
        model_.refresh();
        const std::optional<TaskbarApp> found = model_.entry(id);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
        // empty entry returned in its place lets the test run on to its own checks.
        EXPECT_TRUE(found) << id.toStdString();
        return found.value_or(TaskbarApp{});
    }

    // The window entry of the window with that title.
    TaskbarApp windowEntry(const QString& title)
    {
        // Searches the list as the last refresh left it and doesn't refresh itself, so the caller
        // must do that first, for example through entryOf(). With two windows of the same title
        // the first in the list is taken.
        const auto found = std::find_if(model_.apps().begin(), model_.apps().end(),
                                        [&](const TaskbarApp& app) { return app.windowTitle == title; });
        EXPECT_NE(found, model_.apps().end()) << title.toStdString();
        return found == model_.apps().end() ? TaskbarApp{} : *found;
    }

    // What happened: windows minimised and restored (by title), launches, the program in front
    // and the hidden ones.
    QStringList outcome()
    {
        // The list is grouped by kind, not by time: minimise and restore writes in the order they
        // were made, then launches, then the program in front, then the hidden ones. The last two
        // are the state at the time of the call, so two clicks still give one "front" line.
        QStringList seen;
        for (const QString& write : windows().writes()) {
            // A write reads "<window number> <attribute>=<value>". "7 AXMinimized=true" for a
            // window titled Front becomes "Front minimised"; writes of other attributes are passed
            // over.
            const QStringList parts = write.split(QLatin1Char(' '));
            if (parts.size() != 2 || !parts[1].startsWith(QLatin1String("AXMinimized=")))
                continue;
            // The title is looked up now, not when the write was made. A window removed since then
            // is listed by its number.
            const std::optional<platform::SimWindow> window = windows().window(parts[0].toUInt());
            const QString title = window ? window->title : parts[0];
            seen << title + (parts[1].endsWith(QLatin1String("true")) ? " minimised" : " restored");
        }
        for (const auto& launch : workspace().launches())
            seen << "launch " + launch.bundleIdentifier;
        // With no program in front there is no such line, so an empty list means that nothing was
        // written or launched, and nothing is in front or hidden.
        if (const auto front = workspace().frontmostApplication())
            seen << "front " + front->name;
        for (const auto& application : workspace().runningApplications()) {
            if (workspace().isHidden(application.processId))
                seen << "hidden " + application.name;
        }
        return seen;
    }
};

// One row of the click table: a setting, a way to build the entry, how often it is clicked, and
// the whole result of outcome() afterwards.
struct ClickCase {
    const char* name;
    BarClickAction action;
    // Scripts the desktop and gives the entry clicked (again for each click).
    std::function<TaskbarApp(TaskbarActionsTest&)> entry;
    // With more than one click the entry function runs more than once, so it must build its
    // desktop only the first time; the isEmpty() checks in the functions below see to that.
    int clicks;
    // Compared as a whole and in order, so a missing line is a claim too: no "launch" line means
    // that nothing was started.
    QStringList expected;
};

// GoogleTest finds this by argument type and prints the name of a failing case with it instead of
// the raw bytes of the struct. It has to stay in the namespace of ClickCase to be found.
void PrintTo(const ClickCase& c, std::ostream* out)
{
    *out << c.name;
}

// The fixture methods called by the case functions are public, since those functions are not
// members and get the fixture as an argument.
class TaskbarClickTest : public TaskbarActionsTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(TaskbarClickTest, ActsOnTheEntrysProgram)
{
    // The reference stays valid for the whole test, as GoogleTest keeps the parameter until the
    // test is done.
    const ClickCase& c = GetParam();
    setBar([&c](BarPrefs& bar) { bar.clickAction = c.action; });
    // The entry is fetched inside the loop so that the second click sees the list as the first one
    // left it. Clicking one copy twice would pass the old active state and windows.
    for (int i = 0; i < c.clicks; ++i)
        model_.click(c.entry(*this));
    EXPECT_EQ(outcome(), c.expected);
}

// Editor (10) with a back and a front window, Viewer (11) with one window behind them.
TaskbarApp editorInFront(TaskbarActionsTest& t)
{
    // Only the first call builds the desktop. On a second click the windows must stay as the first
    // click left them, here with Front minimised, or there would be nothing to restore. Editor is
    // run and opened last, which puts Front on top.
    if (t.workspace().runningApplications().isEmpty()) {
        t.run(11, viewApp, "Viewer", 1);
        t.open(11, "Viewer window");
        t.run(10, editApp, "Editor", 2);
        t.open(10, "Back");
        t.open(10, "Front");
    }
    return t.entryOf(editApp);
}

// Each row holds the name, the click setting, the entry function, the number of clicks and the
// expected outcome. In the first row click one writes "Front minimised" and click two "Front
// restored"; "front Editor" is the state after both.
const ClickCase clickCases[] = {
    {"the active application's front window is minimised, and the next click restores it",
     BarClickAction::minimizeIfActive,
     editorInFront,
     2,
     {"Front minimised", "Front restored", "front Editor"}},
    {"with bringToFront nothing is ever minimised",
     BarClickAction::bringToFront,
     editorInFront,
     2,
     {"front Editor"}},
    {"an application behind the others comes forward",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // The entry that editorInFront() returns is dropped: only its desktop is wanted, with
         // Viewer behind the Editor windows.
         editorInFront(t);
         return t.entryOf(viewApp);
     },
     1,
     {"front Viewer"}},
    {"a floating panel in front is not minimised: the application comes forward",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // Palette is opened last and so lies above Main, but it has the floating subrole. The
         // expected list has no minimise line at all, so Main, the standard window behind the
         // panel, must not be minimised in its place either.
         if (t.workspace().runningApplications().isEmpty()) {
             t.run(10, editApp, "Editor", 2);
             t.open(10, "Main");
             t.open(10, "Palette", "AXFloatingWindow");
         }
         return t.entryOf(editApp);
     },
     1,
     {"front Editor"}},
    {"a hidden application is shown and brought forward instead of minimised",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // The entry is copied before the program is hidden and is then set active by hand, so it
         // contradicts the desktop. The click has to go by the present state: no minimise line,
         // and no "hidden Editor" left in the outcome.
         TaskbarApp entry = editorInFront(t);
         t.workspace().hide(10);
         t.open(11, "Viewer again");
         entry.isActive = true;
         return entry;
     },
     1,
     {"front Editor"}},
    {"with every window minimised, the first of them is restored",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // Both Editor windows start minimised (the last argument), so none is left to bring
         // forward. Newer was opened after Older and is the one expected back; Older stays
         // minimised, as a second restore would add a line.
         t.run(11, viewApp, "Viewer", 1);
         t.open(11, "Viewer window");
         t.run(10, editApp, "Editor", 2);
         t.open(10, "Older", "AXStandardWindow", true);
         t.open(10, "Newer", "AXStandardWindow", true);
         return t.entryOf(editApp);
     },
     1,
     {"Newer restored", "front Editor"}},
    {"a running application without windows is started again to show one",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // Process 10 runs but never opens a window. The outcome has only the launch: there is
         // nothing to restore, and no program is in front.
         t.run(10, editApp, "Editor", 2);
         return t.entryOf(editApp);
     },
     1,
     {"launch org.example.Editor"}},
    {"a pinned application that does not run is launched",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // The pin alone gives the entry, as run() is never called. This is the way from a pin to
         // a launch, without a process in between.
         t.setBar([](BarPrefs& bar) { bar.pinnedApps = {editApp}; });
         return t.entryOf(editApp);
     },
     1,
     {"launch org.example.Editor"}},
    {"a process that ended since the last refresh is launched again",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest&) {
         // Built by hand instead of through a refresh, because a refreshed list would not name a
         // process that isn't there. Process 99 was never run on this desktop, so the click must
         // find it missing and use the location, in spite of isActive.
         TaskbarApp entry;
         entry.id = editApp;
         entry.location = editApp;
         entry.running = processOf(99, editApp, "Editor");
         entry.isActive = true;
         return entry;
     },
     1,
     {"launch org.example.Editor"}},
    {"an application without a location cannot be launched",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest&) {
         // No process to bring forward and no location to launch from: the click must do nothing,
         // and the expected list is empty.
         TaskbarApp entry;
         entry.id = QStringLiteral("pid:99");
         entry.running = processOf(99, std::nullopt, "Gone");
         return entry;
     },
     1,
     {}},
    {"the active window entry is minimised, then raised again",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // With combineWindows off the windows have entries of their own, so the click is aimed at
         // Front and not at the program as a whole. The second click has to find the same entry
         // again by its title while the window is minimised.
         t.setBar([](BarPrefs& bar) { bar.combineWindows = false; });
         editorInFront(t);
         return t.windowEntry(QStringLiteral("Front"));
     },
     2,
     {"Front minimised", "Front restored", "front Editor"}},
    {"a window entry whose window closed acts on its application",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // The window is removed after its entry was copied, so the entry's windowID points to
         // nothing. The click falls back to the program, which is still active: its remaining
         // window Back is minimised, and that leaves Viewer in front.
         t.setBar([](BarPrefs& bar) { bar.combineWindows = false; });
         editorInFront(t);
         TaskbarApp entry = t.windowEntry(QStringLiteral("Front"));
         t.windows().removeWindow(*entry.windowID);
         return entry;
     },
     1,
     {"Back minimised", "front Viewer"}},
    {"of an application with two processes, the window in front is minimised, then restored",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // Processes 10 and 12 share an identifier and so one entry, with Viewer opened between
         // them. The window on top belongs to 12, and the click must reach it although 10 was
         // started first.
         if (t.workspace().runningApplications().isEmpty()) {
             t.run(10, editApp, "Editor", 1);
             t.open(10, "First process");
             t.run(11, viewApp, "Viewer", 2);
             t.open(11, "Viewer window");
             t.run(12, editApp, "Editor", 3);
             t.open(12, "Second process");
         }
         return t.entryOf(editApp);
     },
     2,
     {"Second process minimised", "Second process restored", "front Editor"}},
    {"with every window of both processes minimised, the first process's is restored",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // Nothing was minimised by a click here, so there is no earlier click to undo. The choice
         // falls on the window of process 10, though the window of 12 was opened later.
         t.run(11, viewApp, "Viewer", 1);
         t.open(11, "Viewer window");
         t.run(10, editApp, "Editor", 2);
         t.open(10, "First process", "AXStandardWindow", true);
         t.run(12, editApp, "Editor", 3);
         t.open(12, "Second process", "AXStandardWindow", true);
         return t.entryOf(editApp);
     },
     1,
     {"First process restored", "front Editor"}},
    {"an application whose first process ended acts on the one left",
     BarClickAction::minimizeIfActive,
     [](TaskbarActionsTest& t) {
         // Only process 12 really runs. The entry is then changed to look like an older one.
         t.run(11, viewApp, "Viewer", 1);
         t.open(11, "Viewer window");
         t.run(12, editApp, "Editor", 3);
         t.open(12, "Second process", "AXStandardWindow", true);
         TaskbarApp entry = t.entryOf(editApp);
         // The live process must be moved to the others before running is overwritten, or its
         // number would be lost. The entry now lists 99, which doesn't run, and then 12; the click
         // has to pass over 99 and restore the window of 12.
         entry.otherProcesses.prepend(*entry.running);
         entry.running = processOf(99, editApp, "Editor");
         return entry;
     },
     1,
     {"Second process restored", "front Editor"}},
};

// Runs the click test once for each row, each time with a new fixture, so no desktop carries over
// from one row to the next.
INSTANTIATE_TEST_SUITE_P(Cases, TaskbarClickTest, testing::ValuesIn(clickCases));

// The model remembers which window a click minimised so that the next click can restore it. This
// test makes that memory outdated and checks that a later minimise takes its place.
TEST_F(TaskbarActionsTest, ARestoredRecordIsReplacedByTheNextMinimise)
{
    run(10, editApp, "Editor", 1);
    const quint32 first = open(10, "First");
    model_.click(entryOf(editApp));
    // Fatal, because the rest has no meaning unless the first click minimised the window and so
    // left a record.
    ASSERT_TRUE(windows().window(first)->minimized);
    // The user brings it back on their own, then opens another window.
    windows().changeWindow(first, [](platform::SimWindow& w) { w.minimized = false; });
    // Opened last, so it is in front when the next click comes. That click must minimise it and
    // not act on the record of First, which is no longer minimised.
    const quint32 second = open(10, "Second");
    model_.click(entryOf(editApp));
    EXPECT_TRUE(windows().window(second)->minimized) << "the front window";
    EXPECT_FALSE(windows().window(first)->minimized);
    // Were the old record still in use, this click would go to First, and Second would stay
    // minimised.
    model_.click(entryOf(editApp));
    EXPECT_FALSE(windows().window(second)->minimized) << "the new record is restored";
}

// Pins down both sides of the delay: one millisecond before it nothing is published, and at the
// delay exactly one change is.
TEST_F(TaskbarActionsTest, ClickingAWindowEntryRefreshesAMomentLater)
{
    setBar([](BarPrefs& bar) { bar.combineWindows = false; });
    run(10, editApp, "Editor", 1);
    open(10, "Back");
    open(10, "Front");
    // Refreshed before the spy is set up, so that the signal of this first list isn't counted.
    model_.refresh();
    QSignalSpy published(&model_, &TaskbarModel::appsChanged);
    model_.click(model_.apps().first());
    advance(TaskbarModel::clickRefreshDelay - 1ms);
    EXPECT_EQ(published.size(), 0);
    advance(1ms);
    EXPECT_EQ(published.size(), 1);
}

// Three calls of newWindow(): a program that comes forward and stays there, one that loses the
// front before the delay ends, and one that is launched but shows no window. Only the first may
// post a key.
TEST_F(TaskbarActionsTest, NewWindowPostsTheShortcutOnlyWhenTheProgramIsInFrontInTime)
{
    KeyLayout::rebuild();
    run(11, viewApp, "Viewer", 1);
    open(11, "Viewer window");
    run(10, editApp, "Editor", 2);
    open(10, "Editor window");
    // Puts Viewer in front again, so that Editor being in front later on can only come from
    // newWindow().
    open(11, "Viewer on top");
    // Lists the key presses posted so far as "keycode modifier process"; key releases are left
    // out. The list grows over the whole test, so a size that stays at 1 means that no further key
    // was posted.
    const auto shortcuts = [this] {
        QStringList keys;
        for (const auto& delivery : desktop().eventStream().deliveries()) {
            if (delivery.event.type() == platform::InputEventType::keyDown)
                keys << QStringLiteral("%1 %2 %3")
                            .arg(delivery.event.integerField(
                                platform::EventField::keyboardEventKeycode))
                            .arg(delivery.event.flags() & platform::event_flags::command ? "cmd"
                                                                                          : "-")
                            .arg(delivery.process);
        }
        return keys;
    };

    model_.newWindow(entryOf(editApp));
    EXPECT_EQ(workspace().frontmostApplication()->processId, 10) << "brought forward at once";
    advance(TaskbarModel::newWindowKeyDelay - 1ms);
    // Waits for the event stream before looking. Without it an empty list might only mean that an
    // event was still on its way.
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    EXPECT_TRUE(shortcuts().isEmpty());
    advance(1ms);
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    // Key code 45 with the command flag set, sent to process 10, the Editor, and pressed just
    // once.
    EXPECT_EQ(shortcuts(), QStringList({"45 cmd 10"}));

    // Another program came to the front in the meantime: no key.
    model_.newWindow(entryOf(viewApp));
    // Takes the window at the back of the order and puts it on top; the new Editor window then
    // lies above everything. Viewer is thus no longer in front when its delay ends.
    windows().bringToFront(windows().order().last());
    open(10, "Editor on top");
    advance(TaskbarModel::newWindowKeyDelay);
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    EXPECT_EQ(shortcuts().size(), 1);

    // A program that is launched but shows no window in time: no key either.
    const QString capture = platform::Suite::captureIdentifier();
    install(capture, "Capture");
    // An entry with a location but no process, so newWindow() has to launch the program. The
    // simulated launch opens no window, and after the delay there is nothing to send the key to.
    TaskbarApp launched;
    launched.id = capture;
    launched.location = capture;
    model_.newWindow(launched);
    // This is the first launch of the test, so the count also shows that the two calls before it
    // started nothing.
    EXPECT_EQ(workspace().launches().size(), 1);
    advance(TaskbarModel::newWindowKeyDelay);
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    EXPECT_EQ(shortcuts().size(), 1);
}

// Positions count from 0 over the whole list and not only over the pins. Here 0 is the pinned
// Editor, and 1 and 2 are the two Viewer windows.
TEST_F(TaskbarActionsTest, ByNumberActionsCountEveryEntryOfTheList)
{
    setBar([](BarPrefs& bar) {
        bar.pinnedApps = {editApp};
        bar.combineWindows = false;
    });
    run(11, viewApp, "Viewer", 1);
    const quint32 one = open(11, "Viewer one");
    open(11, "Viewer two");
    model_.activatePinned(0);
    EXPECT_EQ(workspace().launches().size(), 1) << "the pinned editor, launched";
    // The list has three entries, so 3 is the first position past its end and -1 lies before its
    // start. Neither may launch, raise or minimise anything.
    model_.activatePinned(3);
    model_.activatePinned(-1);
    EXPECT_EQ(outcome(), QStringList({"launch org.example.Editor", "front Viewer"}))
        << "outside the list: nothing";
    // The last valid position. It belongs to "Viewer one", which lay behind "Viewer two" and must
    // now be first in the window order.
    model_.activatePinned(2);
    EXPECT_EQ(windows().order().first(), one) << "the viewer's second window entry, raised";
    // Also outside the list. The time is moved on before the check, so that a delayed effect would
    // show as well.
    model_.newWindowOfApp(7);
    advance(TaskbarModel::newWindowKeyDelay);
    EXPECT_EQ(workspace().launches().size(), 1);
}

// One row of the pin table: the pinned list before, one call on the model, and the list expected
// after it. Where both lists are the same, the call must change nothing.
struct PinCase {
    const char* name;
    QStringList before;
    std::function<void(TaskbarModel&)> change;
    QStringList after;
};

void PrintTo(const PinCase& c, std::ostream* out)
{
    *out << c.name;
}

class TaskbarPinTest : public TaskbarActionsTest, public testing::WithParamInterface<PinCase> {};

// An entry with nothing but an id, which is all that the togglePin() rows supply: no name,
// location or process.
TaskbarApp appWithID(const QString& id)
{
    TaskbarApp app;
    app.id = id;
    return app;
}

TEST_P(TaskbarPinTest, ChangesThePinnedList)
{
    // E is installed but not pinned in the rows below, while Z is neither. The rows use this
    // difference to tell "not pinned" from "not installed".
    for (const char* id : {"A", "B", "C", "D", "E"})
        install(id, id);
    // GetParam() is a static function, so the lambda can call it without capturing anything.
    setBar([](BarPrefs& bar) { bar.pinnedApps = GetParam().before; });
    GetParam().change(model_);
    EXPECT_EQ(pinned(), GetParam().after);
}

const QStringList abcd{"A", "B", "C", "D"};

// The second argument of movePin() and pin() names the pin to go in front of: A before D gives B,
// C, A, D. If that one isn't pinned, movePin() changes nothing, but pin() goes to the end: A
// before Z gives B, C, D, A. A window entry such as "E#12" pins E, the part before the sign.
const PinCase pinCases[] = {
    {"move from the left", abcd, [](TaskbarModel& m) { m.movePin("A", "D"); },
     {"B", "C", "A", "D"}},
    {"move from the right", abcd, [](TaskbarModel& m) { m.movePin("D", "B"); },
     {"A", "D", "B", "C"}},
    {"move onto itself", abcd, [](TaskbarModel& m) { m.movePin("B", "B"); }, abcd},
    {"move before one not pinned", abcd, [](TaskbarModel& m) { m.movePin("B", "E"); }, abcd},
    {"move one not pinned", abcd, [](TaskbarModel& m) { m.movePin("E", "A"); }, abcd},
    {"pin before a pinned one", abcd, [](TaskbarModel& m) { m.pin("E", QStringLiteral("B")); },
     {"A", "E", "B", "C", "D"}},
    {"pin an already pinned one moves it", abcd,
     [](TaskbarModel& m) { m.pin("D", QStringLiteral("A")); }, {"D", "A", "B", "C"}},
    {"pin before one not pinned goes to the end", abcd,
     [](TaskbarModel& m) { m.pin("A", QStringLiteral("Z")); }, {"B", "C", "D", "A"}},
    {"pin an application that is not installed", abcd,
     [](TaskbarModel& m) { m.pin("Z", std::nullopt); }, abcd},
    {"toggle a pinned one off", abcd, [](TaskbarModel& m) { m.togglePin(appWithID("C")); },
     {"A", "B", "D"}},
    {"toggle a window entry pins its application", abcd,
     [](TaskbarModel& m) { m.togglePin(appWithID("E#12")); }, {"A", "B", "C", "D", "E"}},
    {"toggle a program without identifier", abcd,
     [](TaskbarModel& m) { m.togglePin(appWithID("pid:40")); }, abcd},
    {"toggle the screenshot editor", abcd,
     [](TaskbarModel& m) { m.togglePin(appWithID(platform::Suite::snapIdentifier())); }, abcd},
};

INSTANTIATE_TEST_SUITE_P(Cases, TaskbarPinTest, testing::ValuesIn(pinCases));

// Without files, or without a location to open them with, nothing may happen. Both such calls come
// first, so one check of the empty record covers them.
TEST_F(TaskbarActionsTest, OpensFilesWithTheEntrysApplication)
{
    run(10, editApp, "Editor", 1);
    const TaskbarApp editor = entryOf(editApp);
    model_.open({}, editor);
    TaskbarApp nowhere;
    nowhere.id = QStringLiteral("pid:50");
    model_.open({QStringLiteral("/tmp/a.txt")}, nowhere);
    EXPECT_TRUE(workspace().filesOpenedWithApplication().isEmpty());
    model_.open({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")}, editor);
    // Two files must make one opening with both paths in their given order, not one opening per
    // file. Fatal, as the lines below read the first element.
    ASSERT_EQ(workspace().filesOpenedWithApplication().size(), 1) << "all at once";
    EXPECT_EQ(workspace().filesOpenedWithApplication()[0].paths,
              QStringList({"/tmp/a.txt", "/tmp/b.txt"}));
    EXPECT_EQ(workspace().filesOpenedWithApplication()[0].bundleIdentifier, editApp);
}

// The editor's windows are plain windows of the test process, marked as markup windows. They share
// one entry, which has no location, can't be pinned, and goes away with the last window.
TEST_F(TaskbarActionsTest, TheScreenshotEditorHasItsOwnEntryWhileAWindowIsOpen)
{
    run(10, editApp, "Editor", 1);
    model_.refresh();
    EXPECT_EQ(described(), QStringList({"org.example.Editor[10]"}));

    QWindow first;
    QWindow second;
    for (QWindow* window : {&first, &second}) {
        window->setGeometry(100, 100, 300, 200);
        MarkupWindow::mark(*window);
        window->show();
    }
    model_.refresh();
    ASSERT_EQ(model_.apps().size(), 2);
    const TaskbarApp snap = model_.apps().last();
    EXPECT_EQ(snap.id, platform::Suite::snapIdentifier());
    EXPECT_EQ(snap.name, "Tavelin Snap");
    EXPECT_EQ(snap.windowCount, 2);
    EXPECT_FALSE(snap.location);
    EXPECT_EQ(snap.icon, SnapIcon::image());
    // Violet at the upper left of its square, pink at the lower right.
    const auto near = [](QColor seen, QColor meant) {
        return std::abs(seen.redF() - meant.redF()) < 0.08 &&
               std::abs(seen.greenF() - meant.greenF()) < 0.08 &&
               std::abs(seen.blueF() - meant.blueF()) < 0.08;
    };
    const qreal ratio = snap.icon.devicePixelRatio();
    // Takes points and reads pixels: at a ratio of 2 the point (10, 10) is the pixel (20, 20).
    // Without the factor the test would look at another place on a dense display.
    const auto at = [&](int x, int y) { return snap.icon.pixelColor(int(x * ratio), int(y * ratio)); };
    EXPECT_TRUE(near(at(10, 10), QColor::fromRgbF(0.45f, 0.30f, 0.98f))) << at(10, 10).name().toStdString();
    EXPECT_TRUE(near(at(54, 54), QColor::fromRgbF(0.93f, 0.30f, 0.75f))) << at(54, 54).name().toStdString();

    second.showMinimized();
    model_.refresh();
    EXPECT_EQ(model_.apps().last().windowCount, 2) << "minimised ones count";
    // The toggle must leave the pinned list empty.
    model_.togglePin(model_.apps().last());
    EXPECT_TRUE(pinned().isEmpty());

    // Set inactive by hand, so that the result doesn't depend on which window has the focus in the
    // test run.
    TaskbarApp inactive = model_.apps().last();
    inactive.isActive = false;
    QSignalSpy published(&model_, &TaskbarModel::appsChanged);
    model_.click(inactive);
    EXPECT_FALSE(second.windowStates() & Qt::WindowMinimized) << "every editor window restored";
    EXPECT_TRUE(workspace().launches().isEmpty());

    // Hidden after the click and without calling refresh(), so the entry can only vanish through
    // the refresh that the click put off.
    first.hide();
    second.hide();
    advance(TaskbarModel::snapClickRefreshDelay);
    EXPECT_EQ(described(), QStringList({"org.example.Editor[10]"})) << "refreshed after the click";
}

// The shell's own windows with a title bar (the settings window) have the shell's entry, and
// a click brings a minimised one back; its panels and the editor's windows have none.
TEST_F(TaskbarActionsTest, TheShellsOwnWindowsHaveTheirEntry)
{
    // Three windows that must give the shell no entry: a frameless one, a tool window and a marked
    // editor window. Only the last leads to an entry, and that is the screenshot editor's.
    QWindow panel;
    panel.setFlag(Qt::FramelessWindowHint);
    QWindow palette;
    palette.setFlag(Qt::Tool);
    QWindow editor;
    MarkupWindow::mark(editor);
    for (QWindow* window : {&panel, &palette, &editor}) {
        window->setGeometry(100, 100, 300, 200);
        window->show();
    }
    model_.refresh();
    // The process number in brackets is that of the test itself, since these are real windows of
    // this process and not simulated ones.
    EXPECT_EQ(described(),
              QStringList({platform::Suite::snapIdentifier() +
                           QStringLiteral("[%1]").arg(QCoreApplication::applicationPid())}));
    editor.hide();

    QWindow settings;
    settings.setTitle(QStringLiteral("Settings"));
    settings.setGeometry(100, 100, 400, 300);
    settings.show();
    model_.refresh();
    ASSERT_EQ(model_.apps().size(), 1);
    const TaskbarApp shell = model_.apps().first();
    EXPECT_EQ(shell.id, platform::Suite::shellIdentifier());
    EXPECT_EQ(shell.windowCount, 1);
    EXPECT_TRUE(TaskbarOwnEntries::isShellEntry(shell));

    settings.requestActivate();
    // Focus comes by way of events, so they have to be processed while waiting. Without this the
    // refresh below might still find the window inactive.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        QCoreApplication::processEvents();
        return QGuiApplication::focusWindow() == &settings;
    }));
    model_.refresh();
    // Copied while the window is active and clicked only after it has been minimised, so the model
    // gets an entry that is out of date.
    TaskbarApp active = model_.apps().first();
    EXPECT_TRUE(active.isActive);
    settings.showMinimized();
    model_.refresh();
    EXPECT_EQ(model_.apps().first().windowCount, 1) << "a minimised one counts";
    // Clicked as the bar drew it before, active: a minimised window comes back all the same,
    // though the focus may have stayed with it.
    model_.click(active);
    EXPECT_FALSE(settings.windowStates() & Qt::WindowMinimized) << "back from its button";
    EXPECT_TRUE(workspace().launches().isEmpty());

    settings.hide();
    advance(TaskbarModel::snapClickRefreshDelay);
    EXPECT_TRUE(model_.apps().isEmpty()) << "no window, no entry";
}

// Pinned, the shell's entry is its pin: the settings window's button is the pin itself, not a
// second one after the others, and without the window the pin stays as it was.
TEST_F(TaskbarActionsTest, TheShellsPinTakesItsOwnWindows)
{
    // The Editor is pinned behind the shell, so the place in the list shows whether the settings
    // window used the pin or got a button at the end.
    const QString shellID = platform::Suite::shellIdentifier();
    install(shellID, QStringLiteral("Tavelin"));
    setBar([&](BarPrefs& bar) { bar.pinnedApps = {shellID, editApp}; });
    model_.refresh();
    EXPECT_EQ(described(), (QStringList{shellID, editApp}));

    QWindow settings;
    settings.setTitle(QStringLiteral("Settings"));
    settings.setGeometry(100, 100, 400, 300);
    settings.show();
    model_.refresh();
    const QString own = QStringLiteral("[%1]").arg(QCoreApplication::applicationPid());
    // Still two entries in the same order: the first has merely gained the process number. A
    // separate button would make a third.
    EXPECT_EQ(described(), (QStringList{shellID + own, editApp}));
    ASSERT_FALSE(model_.apps().isEmpty());
    EXPECT_TRUE(model_.apps().first().isPinned);
    EXPECT_EQ(model_.apps().first().windowCount, 1);
    EXPECT_TRUE(TaskbarOwnEntries::isShellEntry(model_.apps().first()));

    settings.hide();
    model_.refresh();
    EXPECT_EQ(described(), (QStringList{shellID, editApp}));
}

} // namespace
