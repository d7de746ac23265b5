// Window memory on the simulated desktop: which programs and windows it visits, saving and
// restoring layouts with their counts and notices, the cycle through named layouts, and
// carrying restored windows back to their saved desktops.
#include "core/capture_toast.h"
#include "core/instant_desktop.h"
#include "core/synthetic_keys.h"
#include "platform/input_event.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/layout_store.h"
#include "windows/mover_test_support.h"
#include "windows/screen_setup.h"
#include "windows/window_layouts.h"
#include "windows/window_mover.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;
using platform::SimWindow;

namespace {

constexpr qint64 editorPid = 71;
constexpr qint64 browserPid = 72;
const QString editorApp = QStringLiteral("com.example.editor");
const QString browserApp = QStringLiteral("com.example.browser");
// Where live windows start: no saved frame of these tests.
const QRectF liveStart(500, 400, 420, 310);

// The saved frame number k.
QRectF savedFrame(int k)
{
    return QRectF(20 + 40 * k, 30 + 10 * k, 600 + k, 400 + k);
}

// Builds a saved entry for the simulated first screen. The desktop counts from 0, unlike the space
// ids, which start at 1 in these tests. appName stays empty; tests that compare whole captured
// entries fill it in themselves.
SavedWindow savedFor(const QString& app, const QString& title, qint64 order, int frame,
                     std::optional<QString> identifier = std::nullopt,
                     std::optional<qint64> desktop = std::nullopt)
{
    SavedWindow saved;
    saved.bundleID = app;
    saved.title = title;
    saved.order = order;
    saved.frame = savedFrame(frame);
    saved.axIdentifier = std::move(identifier);
    saved.desktop = desktop;
    saved.displayUUID = QStringLiteral("display-1");
    return saved;
}

// The window mover's carries, as the chain asks for them; a started carry ends a second later.
class RecordingMover final : public WindowMover {
public:
    RecordingMover() { install(this); }
    ~RecordingMover() override { install(nullptr); }

    bool carry(qint64 window, int desktops, std::function<void()> done) override
    {
        platform::Platform& platform = platform::Platform::current();
        const auto at =
            std::chrono::duration_cast<std::chrono::milliseconds>(platform.clock().now() - start);
        // Written before the declined check, so a refused carry shows up in the list as well.
        carries << QStringLiteral("%1 %2 at %3ms").arg(window).arg(desktops).arg(at.count());
        // A refusal returns false and drops done without calling it; whoever asked has to go on by
        // itself.
        if (declined.contains(window))
            return false;
        // An accepted carry reports its end one second later on the simulated scheduler. Every
        // later time in the chain includes that second.
        platform.scheduler().after(1s, std::move(done));
        return true;
    }

    // Zero point of the recorded times. A test sets it again when simulated time has passed before
    // the carries begin.
    platform::TimePoint start;
    QList<qint64> declined;
    QStringList carries;
};

// Notes each swipe post as "phase progress velocity" and does nothing else, so the simulated
// display does not follow. Installed for as long as the object lives.
class SwipeRecorder final : public InstantDesktop {
public:
    SwipeRecorder() { install(this); }
    ~SwipeRecorder() override { install(nullptr); }
    void post(int phase, double progress, double velocity) override
    {
        swipes << QStringLiteral("%1 %2 %3").arg(phase).arg(progress).arg(velocity);
    }
    QStringList swipes;
};

QString supportFolder(const QString& root)
{
    // The folder is made before its path is handed on, because the store is built from the result
    // in the fixture's initialiser list.
    const QString folder = root + QStringLiteral("/support");
    QDir().mkpath(folder);
    return folder;
}

// Base of the layout tests: a store in a folder of its own, the layouts object under test and two
// running programs without windows. Tests open windows, save or restore, then compare frames, the
// store's contents and the last notice. The store, the preferences and the notice are reached
// through shared access points, so both ends of the fixture set them back.
class WindowLayoutsTest : public testing_support::SimDesktopTest {
protected:
    WindowLayoutsTest() : store_(supportFolder(root()), platform().clock())
    {
        moverPrefs().setConfig(AppPrefs());
        // Installed after the member is built and taken out in the destructor's body, which runs
        // before members are destroyed. The installed pointer therefore does not outlast the
        // store.
        LayoutStore::install(&store_);
        // Many tests expect no notice at all, so one left by an earlier test has to go first.
        CaptureToast::shared().clearLastMessage();
        addProgram(editorPid, QStringLiteral("Editor"), editorApp);
        addProgram(browserPid, QStringLiteral("Browser"), browserApp);
    }
    ~WindowLayoutsTest() override
    {
        LayoutStore::install(nullptr);
        moverPrefs().setConfig(AppPrefs());
        CaptureToast::shared().clearLastMessage();
    }

    platform::SimWindows& windows() { return desktop().windows(); }
    // Without an identifier the program still runs but cannot be named in a layout; the policy
    // marks helpers that are not regular programs.
    void addProgram(qint64 pid, const QString& name, std::optional<QString> identifier,
                    platform::ActivationPolicy policy = platform::ActivationPolicy::regular)
    {
        platform::SimApplication application;
        application.pid = pid;
        application.name = name;
        application.bundleIdentifier = identifier;
        application.activationPolicy = policy;
        // The workspace lists it as running too.
        windows().addApplication(application);
    }
    // A window added behind the program's others, so windows come in the order they are opened.
    quint32 open(qint64 pid, const QString& title, QRectF frame = liveStart,
                 const std::function<void(SimWindow&)>& tweak = {})
    {
        SimWindow window;
        window.pid = pid;
        window.title = title;
        window.frame = frame;
        // An empty function is allowed and means a plain window; calling it unchecked would throw.
        if (tweak)
            tweak(window);
        // addWindow puts the new window in front. Bringing the earlier ones forward from back to
        // front restores their order with the new one behind: a, b becomes c, a, b, then b, c, a,
        // then a, b, c.
        const QList<quint32> before = windows().order();
        const quint32 number = windows().addWindow(window);
        for (auto other = before.crbegin(); other != before.crend(); ++other)
            windows().bringToFront(*other);
        return number;
    }
    QRectF frameOf(quint32 number) { return windows().window(number)->frame; }
    std::optional<QString> toast() { return CaptureToast::shared().lastMessage(); }
    QString setupName() { return ScreenSetup::current().name; }
    void setIgnored(QStringList apps)
    {
        // Replaces the whole list, so setIgnored({}) ignores no program again.
        moverPrefs().update([&](AppPrefs& config) { config.layouts.ignoredApps = apps; });
    }

    LayoutStore store_;
    WindowLayouts layouts_;
};

// --- Programs and windows visited -------------------------------------------------------------

struct AppsCase {
    const char* name;
    QStringList ignored;
    std::optional<QString> app;
    QStringList expected;
};

// Failures name the case.
void PrintTo(const AppsCase& test, std::ostream* out)
{
    *out << test.name;
}

// Runs the choice of programs over five running ones: two regular with an identifier, a helper,
// one without an identifier and this program itself.
class WindowLayoutsApps : public WindowLayoutsTest, public testing::WithParamInterface<AppsCase> {};

TEST_P(WindowLayoutsApps, VisitsRegularProgramsWithAnIdentifierButNeverItself)
{
    const AppsCase& test = GetParam();
    addProgram(73, QStringLiteral("Helper"), QStringLiteral("com.example.helper"),
               platform::ActivationPolicy::accessory);
    addProgram(74, QStringLiteral("Nameless"), std::nullopt);
    // The real process id of the test makes this entry count as the program itself.
    addProgram(QCoreApplication::applicationPid(), QStringLiteral("Tavelin"),
               QStringLiteral("app.tavelin.tavelin"));
    setIgnored(test.ignored);

    QStringList visited;
    for (const platform::RunningApplication& app : WindowLayouts::apps(test.app))
        visited << *app.bundleIdentifier;
    EXPECT_EQ(visited, test.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WindowLayoutsApps,
    testing::Values(AppsCase{"All", {}, std::nullopt, {editorApp, browserApp}},
                    AppsCase{"IgnoredLeftAlone", {editorApp}, std::nullopt, {browserApp}},
                    // A named program is visited even when ignored.
                    AppsCase{"NamedEvenWhenIgnored", {editorApp}, editorApp, {editorApp}},
                    AppsCase{"NamedOnly", {}, browserApp, {browserApp}},
                    AppsCase{"AccessoryNever", {}, QStringLiteral("com.example.helper"), {}},
                    AppsCase{"ItselfNever", {}, QStringLiteral("app.tavelin.tavelin"), {}}),
    [](const testing::TestParamInfo<AppsCase>& info) { return info.param.name; });

struct WindowKindCase {
    const char* name;
    std::function<void(SimWindow&)> tweak;
    bool restorable;
};

// Failures name the case.
void PrintTo(const WindowKindCase& test, std::ostream* out)
{
    *out << test.name;
}

class WindowLayoutsKinds : public WindowLayoutsTest,
                           public testing::WithParamInterface<WindowKindCase> {};

// Checks one window property at a time, for saving and for restoring. A plain window stands in
// front of the probe so that the result is not empty when the probe is refused.
TEST_P(WindowLayoutsKinds, OnlyStandardWindowsAndDialogsThatAreShownNormally)
{
    const WindowKindCase& test = GetParam();
    // Two desktops with the first shown, so that cases which set space 2 put the probe on a
    // desktop that is not shown.
    windows().setSpaces({1, 2}, 1);
    open(editorPid, QStringLiteral("plain"));
    open(editorPid, QStringLiteral("probe"), liveStart, test.tweak);

    QStringList titles;
    for (const SavedWindow& saved : layouts_.capture(editorApp))
        titles << saved.title;
    const QStringList expected =
        test.restorable ? QStringList{"plain", "probe"} : QStringList{"plain"};
    EXPECT_EQ(titles, expected);

    // What is not saved is not restored either.
    const quint32 probe = windows().order().constLast();
    // The saved entry carries the probe's title. If the probe is not eligible, the entry is free
    // to go to the plain window as a left-over, which is why the check looks at the probe's frame
    // and not at the count of moves.
    layouts_.restore({savedFor(editorApp, QStringLiteral("probe"), 1, 5)}, std::nullopt, false);
    EXPECT_EQ(frameOf(probe) == savedFrame(5), test.restorable)
        << testing::PrintToString(frameOf(probe));
}

// The size limits are strict in both directions: 80 x 300 and 300 x 60 are refused, 81 x 61
// passes. They are tried on another desktop, where the window server supplies the list.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowLayoutsKinds,
    testing::Values(
        WindowKindCase{"Standard", {}, true},
        WindowKindCase{"Dialog", [](SimWindow& w) { w.subrole = "AXDialog"; }, true},
        WindowKindCase{"Floating", [](SimWindow& w) { w.subrole = "AXFloatingWindow"; }, false},
        WindowKindCase{"NoSubrole", [](SimWindow& w) { w.subrole.clear(); }, false},
        WindowKindCase{"Minimised", [](SimWindow& w) { w.minimized = true; }, false},
        WindowKindCase{"FullScreen", [](SimWindow& w) { w.fullScreen = true; }, false},
        // Another desktop's windows come from the window server when larger than 80 x 60.
        WindowKindCase{"OtherDesktop", [](SimWindow& w) { w.space = 2; }, true},
        WindowKindCase{"OtherDesktopNarrow",
                       [](SimWindow& w) {
                           w.space = 2;
                           w.frame.setSize({80, 300});
                       },
                       false},
        WindowKindCase{"OtherDesktopLow",
                       [](SimWindow& w) {
                           w.space = 2;
                           w.frame.setSize({300, 60});
                       },
                       false},
        WindowKindCase{"OtherDesktopJustLargeEnough",
                       [](SimWindow& w) {
                           w.space = 2;
                           w.frame.setSize({81, 61});
                       },
                       true},
        WindowKindCase{"OtherDesktopNotOnLayerZero",
                       [](SimWindow& w) {
                           w.space = 2;
                           w.layer = 3;
                       },
                       false}),
    [](const testing::TestParamInfo<WindowKindCase>& info) { return info.param.name; });

// The place in the order starts again at 0 for each program, so News is 0 although it is the third
// window. Space 3 is saved as desktop 2, its place in the list {1, 2, 3}. An empty title is kept
// as it is.
TEST_F(WindowLayoutsTest, CaptureReadsEachWindowInItsProgramsOrder)
{
    windows().setSpaces({1, 2, 3}, 1);
    open(editorPid, QStringLiteral("notes.txt"), savedFrame(1),
         [](SimWindow& w) { w.identifier = QStringLiteral("doc-1"); });
    open(editorPid, QString(), savedFrame(2), [](SimWindow& w) { w.space = 3; });
    open(browserPid, QStringLiteral("News"), savedFrame(3));

    const QList<SavedWindow> captured = layouts_.capture(std::nullopt);
    ASSERT_EQ(captured.size(), 3);
    SavedWindow first =
        savedFor(editorApp, QStringLiteral("notes.txt"), 0, 1, QStringLiteral("doc-1"), 0);
    first.appName = QStringLiteral("Editor");
    SavedWindow second = savedFor(editorApp, QString(), 1, 2, std::nullopt, 2);
    second.appName = QStringLiteral("Editor");
    SavedWindow third = savedFor(browserApp, QStringLiteral("News"), 0, 3, std::nullopt, 0);
    third.appName = QStringLiteral("Browser");
    EXPECT_EQ(captured, (QList<SavedWindow>{first, second, third}));
}

// The desktop stays unset and not 0, since 0 would mean the first desktop and could later send the
// window there. The rest of the entry is still saved.
TEST_F(WindowLayoutsTest, WithoutTheDesktopCallsNoDesktopIsSaved)
{
    windows().setSpacesAvailable(false);
    open(editorPid, QStringLiteral("notes.txt"));
    const QList<SavedWindow> captured = layouts_.capture(editorApp);
    ASSERT_EQ(captured.size(), 1);
    EXPECT_FALSE(captured.first().desktop);
}

// --- Frames off every screen ------------------------------------------------------------------

TEST_F(WindowLayoutsTest, AFrameOffEveryScreenIsSavedOnTheFirstAndPutBackAsItWas)
{
    platform::Display left;
    left.frame = QRectF(-1920, 0, 1920, 1080);
    left.visibleFrame = left.frame;
    left.number = 5;
    left.name = QStringLiteral("Studio");
    platform::Display built = desktop().displays().screens().constFirst();
    // The added screen comes first in the list, which separates "the first screen" from the one
    // the simulation began with: the saved display must be number 5.
    desktop().displays().setScreens({left, built}, 1);

    // Far to the right of and below both screens, so the frame overlaps neither.
    const QRectF away(6000, 4000, 500, 400);
    const quint32 lost = open(editorPid, QStringLiteral("lost"), away);
    const QList<SavedWindow> captured = layouts_.capture(editorApp);
    ASSERT_EQ(captured.size(), 1);
    EXPECT_EQ(captured.first().displayUUID, QStringLiteral("display-5"));
    // The display is a fallback, but the frame is saved unchanged, which lets the restore below be
    // exact.
    EXPECT_EQ(captured.first().frame, away);

    // Restoring puts it exactly where it was saved, on no screen: nothing pulls it back.
    windows().changeWindow(lost, [](SimWindow& w) { w.frame = liveStart; });
    EXPECT_EQ(layouts_.restore(captured, std::nullopt, false), 1);
    EXPECT_EQ(frameOf(lost), away);
}

// --- Pairing ----------------------------------------------------------------------------------

struct LiveSpec {
    QString title;
    std::optional<QString> identifier;
};

// Saved frames and live windows are tied by number: got {1, 0} means the first live window ends in
// savedFrame(1) and the second in savedFrame(0). An empty entry means the window stays at
// liveStart.
struct PairingCase {
    const char* name;
    QList<LiveSpec> live;          // in the program's window order
    QList<SavedWindow> saved;      // frames savedFrame(0), savedFrame(1)... by position
    QList<std::optional<int>> got; // per live window: the saved frame it ends in
};

// Failures name the case.
void PrintTo(const PairingCase& test, std::ostream* out)
{
    *out << test.name;
}

class WindowLayoutsPairing : public WindowLayoutsTest,
                             public testing::WithParamInterface<PairingCase> {};

// Opens the live windows in the given order, restores the saved ones and checks where each window
// ended. The returned count must match the windows expected to move, which also catches a saved
// entry applied twice.
TEST_P(WindowLayoutsPairing, IdentifierThenTitleThenOrder)
{
    const PairingCase& test = GetParam();
    QList<quint32> live;
    for (const LiveSpec& spec : test.live)
        live << open(editorPid, spec.title, liveStart,
                     [&](SimWindow& w) { w.identifier = spec.identifier; });

    const int moved = layouts_.restore(test.saved, std::nullopt, false);

    int expectedMoves = 0;
    for (qsizetype i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<int> frame = test.got.at(i);
        EXPECT_EQ(frameOf(live[i]), frame ? savedFrame(*frame) : liveStart);
        // No saved frame equals liveStart, so each window that gets one counts as a move.
        expectedMoves += frame ? 1 : 0;
    }
    EXPECT_EQ(moved, expectedMoves);
}

SavedWindow pairing(const QString& title, qint64 order, int frame,
                    std::optional<QString> identifier = std::nullopt)
{
    return savedFor(editorApp, title, order, frame, std::move(identifier));
}

// Three rounds are tested: identifier, then title, then the saved order for what is left. In
// MoreSavedThanLiveDropsTheRest the orders are 2, 1 and 5; the lowest, 1, takes the single window
// and its frame is number 1. In MatchesFirstThenLeftOvers the entry "C" takes the third window
// before "gone" falls to the first, though "gone" is listed earlier.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowLayoutsPairing,
    testing::Values(
        // The identifier wins over a title that names another window.
        PairingCase{"IdentifierBeforeTitle",
                    {{"Draft", QStringLiteral("doc-a")}, {"Report", QStringLiteral("doc-b")}},
                    {pairing("Report", 0, 0, QStringLiteral("doc-a"))},
                    {0, std::nullopt}},
        // A renamed document window found by its identifier.
        PairingCase{"RenamedFoundByIdentifier",
                    {{"Other", std::nullopt}, {"Renamed", QStringLiteral("doc-7")}},
                    {pairing("Old name", 0, 0, QStringLiteral("doc-7"))},
                    {std::nullopt, 0}},
        PairingCase{"TitleWhenNoWindowHasTheIdentifier",
                    {{"Draft", std::nullopt}, {"Report", std::nullopt}},
                    {pairing("Report", 0, 0, QStringLiteral("gone"))},
                    {std::nullopt, 0}},
        // An empty identifier counts as none.
        PairingCase{"EmptyIdentifierIsNone",
                    {{"Draft", QString()}, {"Report", std::nullopt}},
                    {pairing("Report", 0, 0, QString())},
                    {std::nullopt, 0}},
        PairingCase{"EqualTitlesInListOrder",
                    {{"Untitled", std::nullopt}, {"Untitled", std::nullopt}},
                    {pairing("Untitled", 0, 0), pairing("Untitled", 1, 1)},
                    {0, 1}},
        // Left-overs go by their saved order, whatever the saved list's order.
        PairingCase{"LeftOversByOrder",
                    {{"", std::nullopt}, {"", std::nullopt}},
                    {pairing("", 1, 0), pairing("", 0, 1)},
                    {1, 0}},
        // A changed title becomes a left-over and takes the lowest window left free.
        PairingCase{"LeftOverTakesTheLowestFreeWindow",
                    {{"A", std::nullopt}, {"B", std::nullopt}, {"C", std::nullopt}},
                    {pairing("A", 0, 0), pairing("changed", 2, 1)},
                    {0, 1, std::nullopt}},
        PairingCase{"MatchesFirstThenLeftOvers",
                    {{"x", std::nullopt}, {"y", std::nullopt}, {"C", std::nullopt}},
                    {pairing("gone", 0, 0), pairing("C", 1, 1)},
                    {0, std::nullopt, 1}},
        PairingCase{"MoreSavedThanLiveDropsTheRest",
                    {{"", std::nullopt}},
                    {pairing("", 2, 0), pairing("", 1, 1), pairing("", 5, 2)},
                    {1}},
        PairingCase{"MoreLiveThanSavedLeavesTheRest",
                    {{"A", std::nullopt}, {"B", std::nullopt}, {"C", std::nullopt}},
                    {pairing("B", 0, 0)},
                    {std::nullopt, 0, std::nullopt}}),
    [](const testing::TestParamInfo<PairingCase>& info) { return info.param.name; });

// Both programs have a window with the same title, so a match by title alone would move the
// editor's window as well.
TEST_F(WindowLayoutsTest, OnlyTheProgramsOwnSavedWindowsArePaired)
{
    const quint32 editor = open(editorPid, QStringLiteral("Same"));
    const quint32 browser = open(browserPid, QStringLiteral("Same"));
    EXPECT_EQ(
        layouts_.restore({savedFor(browserApp, QStringLiteral("Same"), 0, 1)}, std::nullopt, false),
        1);
    EXPECT_EQ(frameOf(editor), liveStart);
    EXPECT_EQ(frameOf(browser), savedFrame(1));
    // A program that is not running is skipped; nothing is launched.
    EXPECT_EQ(layouts_.restore({savedFor(QStringLiteral("com.example.absent"), "Same", 0, 2)},
                               std::nullopt, false),
              0);
    EXPECT_TRUE(desktop().workspace().launches().isEmpty());
}

TEST_F(WindowLayoutsTest, AWindowWhoseFrameCannotBeReadIsStillSet)
{
    const quint32 window = open(editorPid, QStringLiteral("A"));
    // The same frame again counts for nothing; an unreadable current frame always counts.
    windows().changeWindow(window, [](SimWindow& w) { w.frame = savedFrame(0); });
    EXPECT_EQ(layouts_.restore({pairing("A", 0, 0)}, std::nullopt, false), 0);
    windows().changeWindow(window, [](SimWindow& w) { w.ignoresWrites = true; });
    EXPECT_EQ(layouts_.restore({pairing("A", 0, 1)}, std::nullopt, false), 1);
}

// --- Saving and restoring the main layout -----------------------------------------------------

TEST_F(WindowLayoutsTest, SaveAllThenRestoreAllCountsTheWindowsMoved)
{
    const quint32 notes = open(editorPid, QStringLiteral("notes"), savedFrame(1));
    const quint32 news = open(browserPid, QStringLiteral("News"), savedFrame(2));
    open(browserPid, QStringLiteral("Mail"), savedFrame(3));

    // Makes the profile for the current screens as a side effect; the store was empty before.
    layouts_.saveAll();
    EXPECT_EQ(toast(), QStringLiteral("Window layout saved for “%1” (3 windows)").arg(setupName()));
    const LayoutProfile profile = store_.profiles().constFirst();
    // Asserted first, because the lines below read the main layout through the optional.
    ASSERT_TRUE(profile.main);
    EXPECT_EQ(profile.main->name, setupName());
    EXPECT_EQ(profile.main->setupID, ScreenSetup::current().id);
    EXPECT_EQ(profile.main->date, platform().clock().wallNow().toUTC());
    EXPECT_EQ(profile.main->windows.size(), 3);

    // Two of the three windows are moved away. Mail stays in its saved frame, so the notice says 2
    // and not 3.
    windows().changeWindow(notes, [](SimWindow& w) { w.frame = liveStart; });
    windows().changeWindow(news, [](SimWindow& w) { w.frame = liveStart; });
    layouts_.restoreAll(false);
    EXPECT_EQ(toast(), QStringLiteral("Window layout restored (2 windows moved)"));
    EXPECT_EQ(frameOf(notes), savedFrame(1));
    EXPECT_EQ(frameOf(news), savedFrame(2));

    // Again: everything is in place.
    layouts_.restoreAll(false);
    EXPECT_EQ(toast(), QStringLiteral("Window layout restored (0 windows moved)"));

    // Quiet: windows move, nothing is said.
    CaptureToast::shared().clearLastMessage();
    windows().changeWindow(notes, [](SimWindow& w) { w.frame = liveStart; });
    layouts_.restoreAll(true);
    EXPECT_EQ(frameOf(notes), savedFrame(1));
    EXPECT_FALSE(toast());
}

// The count of windows reads as the language counts: one window in English, and in French
// none and one alike.
TEST_F(WindowLayoutsTest, TheWindowsMovedAreCountedInTheLanguagesPluralForms)
{
    const quint32 notes = open(editorPid, QStringLiteral("notes"), savedFrame(1));
    const quint32 news = open(browserPid, QStringLiteral("News"), savedFrame(2));
    layouts_.saveAll();
    struct Case {
        const char* translation;
        int moved;
        QString toast;
    };
    const Case cases[] = {
        {"", 1, QStringLiteral("Window layout restored (1 window moved)")},
        {"", 2, QStringLiteral("Window layout restored (2 windows moved)")},
        {":/i18n/tavelin_fr.qm", 0, QStringLiteral("Disposition des fenêtres rétablie (0 fenêtre déplacée)")},
        {":/i18n/tavelin_fr.qm", 1, QStringLiteral("Disposition des fenêtres rétablie (1 fenêtre déplacée)")},
        {":/i18n/tavelin_fr.qm", 2, QStringLiteral("Disposition des fenêtres rétablie (2 fenêtres déplacées)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.translation << " " << c.moved);
        // Lives for one pass and is removed before the pass ends, so one case's language does not
        // reach the next.
        QTranslator translator;
        if (*c.translation != 0) {
            ASSERT_TRUE(translator.load(QString::fromLatin1(c.translation)));
            QCoreApplication::installTranslator(&translator);
        }
        // The first c.moved windows: none for 0, notes for 1, both for 2.
        const QList<quint32> moved = QList<quint32>{notes, news}.mid(0, c.moved);
        for (const quint32 window : moved)
            windows().changeWindow(window, [](SimWindow& w) { w.frame = liveStart; });
        layouts_.restoreAll(false);
        // Removed before the notice is read. That works because the text was put together during
        // the restore, while the translator was still installed.
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(toast(), c.toast);
    }
}

// The quiet pass has to come first: the notice of the other pass would still be there and break
// the check for silence. The second pass finds the profile made by the first, so there is still
// one.
TEST_F(WindowLayoutsTest, RestoreAllOnANewSetUpMakesItsProfileAndSaysSo)
{
    for (const bool quiet : {true, false}) {
        SCOPED_TRACE(quiet);
        layouts_.restoreAll(quiet);
        if (quiet)
            EXPECT_FALSE(toast());
        else
            EXPECT_EQ(toast(),
                      QStringLiteral("No saved window layout for “%1” yet").arg(setupName()));
        ASSERT_EQ(store_.profiles().size(), 1);
        EXPECT_EQ(store_.profiles().constFirst().id, ScreenSetup::current().id);
    }
}

TEST_F(WindowLayoutsTest, IgnoredProgramsAreLeftAloneByWholeLayouts)
{
    const quint32 notes = open(editorPid, QStringLiteral("notes"), savedFrame(1));
    open(browserPid, QStringLiteral("News"), savedFrame(2));
    setIgnored({editorApp});
    // With the editor ignored, the save takes the browser's window alone, as the count of 1 shows.
    layouts_.saveAll();
    EXPECT_EQ(toast(), QStringLiteral("Window layout saved for “%1” (1 window)").arg(setupName()));

    // Saved before it was ignored: still left alone by the restore of everything.
    setIgnored({});
    // Saved again with an empty list so that the layout holds the editor's window. Otherwise the
    // restore below would have nothing to leave alone.
    layouts_.saveAll();
    setIgnored({editorApp});
    windows().changeWindow(notes, [](SimWindow& w) { w.frame = liveStart; });
    layouts_.restoreAll(false);
    EXPECT_EQ(frameOf(notes), liveStart);
    // The front program's own restore does not ask the list.
    windows().bringToFront(notes);
    layouts_.restoreFrontApp();
    EXPECT_EQ(frameOf(notes), savedFrame(1));
}

// Both windows move after the first save, and the front program's save may pick up the editor's
// change alone. A second editor window is added to show that new windows are taken in too.
TEST_F(WindowLayoutsTest, SaveFrontAppReplacesOnlyThatProgramsWindows)
{
    const quint32 notes = open(editorPid, QStringLiteral("notes"), savedFrame(1));
    const quint32 news = open(browserPid, QStringLiteral("News"), savedFrame(2));
    layouts_.saveAll();

    windows().changeWindow(notes, [](SimWindow& w) { w.frame = savedFrame(4); });
    windows().changeWindow(news, [](SimWindow& w) { w.frame = savedFrame(5); });
    open(editorPid, QStringLiteral("todo"), savedFrame(6));
    windows().bringToFront(notes);
    setIgnored({editorApp}); // the front program is saved all the same
    layouts_.saveFrontApp();

    EXPECT_EQ(toast(), QStringLiteral("Windows of Editor saved"));
    const WindowLayout main = *store_.profiles().constFirst().main;
    QStringList saved;
    for (const SavedWindow& window : main.windows)
        saved
            << QStringLiteral("%1 %2 %3").arg(window.title).arg(window.order).arg(window.frame.x());
    // The browser keeps its old entry, first; the editor's come after it, as they are now.
    EXPECT_EQ(saved, (QStringList{"News 0 100", "notes 0 180", "todo 1 260"}));
}

TEST_F(WindowLayoutsTest, SaveFrontAppWithoutAMainLayoutStartsOne)
{
    // A running program with an identifier but an empty name, and the one program here with a
    // window, so it is the front one.
    addProgram(75, QString(), QStringLiteral("com.example.nameless"));
    open(75, QStringLiteral("w"), savedFrame(1));
    layouts_.saveFrontApp();
    // Without a name, the identifier is shown.
    EXPECT_EQ(toast(), QStringLiteral("Windows of com.example.nameless saved"));
    const std::optional<WindowLayout> main = store_.profiles().constFirst().main;
    ASSERT_TRUE(main);
    EXPECT_EQ(main->name, setupName());
    EXPECT_EQ(main->windows.size(), 1);
}

TEST_F(WindowLayoutsTest, TheFrontAppCommandsDoNothingForThisProgramOrWithoutOne)
{
    // Nothing in front.
    layouts_.saveFrontApp();
    layouts_.restoreFrontApp();
    EXPECT_FALSE(toast());
    EXPECT_TRUE(store_.profiles().isEmpty());

    // This program in front.
    addProgram(QCoreApplication::applicationPid(), QStringLiteral("Tavelin"),
               QStringLiteral("app.tavelin.tavelin"));
    // With its window open, the program itself is in front; its own windows are not to end up in a
    // layout.
    open(QCoreApplication::applicationPid(), QStringLiteral("Settings"));
    layouts_.saveFrontApp();
    EXPECT_FALSE(toast());
    EXPECT_TRUE(store_.profiles().isEmpty());
}

TEST_F(WindowLayoutsTest, RestoreFrontAppMovesOnlyTheFrontProgramQuietly)
{
    const quint32 notes = open(editorPid, QStringLiteral("notes"), savedFrame(1));
    const quint32 news = open(browserPid, QStringLiteral("News"), savedFrame(2));
    layouts_.saveAll();
    CaptureToast::shared().clearLastMessage();
    windows().changeWindow(notes, [](SimWindow& w) { w.frame = liveStart; });
    windows().changeWindow(news, [](SimWindow& w) { w.frame = liveStart; });
    // Puts the browser in front, since the command acts on the program of the frontmost window.
    windows().bringToFront(news);

    layouts_.restoreFrontApp();
    EXPECT_EQ(frameOf(news), savedFrame(2));
    EXPECT_EQ(frameOf(notes), liveStart);
    EXPECT_FALSE(toast());
}

// A save that finds no window says so and keeps what was saved: the whole layout, the front
// program's part of it (its only window is minimised) and a named layout alike.
TEST_F(WindowLayoutsTest, SavingNoWindowSaysSoAndKeepsWhatWasSaved)
{
    const quint32 notes = open(editorPid, QStringLiteral("notes"), savedFrame(1));
    layouts_.saveAll();
    layouts_.saveNamed(QStringLiteral("Writing"));
    // A copy taken before the failing saves, so that the date can be compared afterwards.
    const WindowLayout savedMain = *store_.profiles().constFirst().main;
    windows().changeWindow(notes, [](SimWindow& w) { w.minimized = true; });
    // Keeps the editor the front program although its window is minimised. With no program in
    // front, the command would stay silent and not say that there is nothing to save.
    windows().bringToFront(notes);

    const std::vector<std::pair<const char*, std::function<void()>>> saves{
        {"all", [&] { layouts_.saveAll(); }},
        {"front program", [&] { layouts_.saveFrontApp(); }},
        {"named", [&] { layouts_.saveNamed(QStringLiteral("Reading")); }},
    };
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        // Cleared for each command, or the notice of the one before would satisfy the check.
        CaptureToast::shared().clearLastMessage();
        save();
        EXPECT_EQ(toast(), QStringLiteral("No windows to save"));
        const std::optional<WindowLayout> main = store_.profiles().constFirst().main;
        ASSERT_TRUE(main);
        // An unchanged date together with the single old window shows that the main layout was not
        // written again with an empty list.
        EXPECT_EQ(main->date, savedMain.date);
        ASSERT_EQ(main->windows.size(), 1);
        EXPECT_EQ(main->windows.constFirst().title, QStringLiteral("notes"));
        // Still one named layout: "Reading" must not be added without windows, nor push "Writing"
        // out.
        ASSERT_EQ(store_.layouts().size(), 1);
        EXPECT_EQ(store_.layouts().constFirst().name, QStringLiteral("Writing"));
    }
}

// --- Named layouts and the cycle --------------------------------------------------------------

TEST_F(WindowLayoutsTest, SaveNamedPutsTheLayoutFirstWithoutANotice)
{
    open(editorPid, QStringLiteral("notes"), savedFrame(1));
    layouts_.saveNamed(QStringLiteral("Writing"));
    // The newer layout goes to the front of the list. The cycle depends on this order, as it
    // starts from the first.
    layouts_.saveNamed(QStringLiteral("Reading"));
    ASSERT_EQ(store_.layouts().size(), 2);
    EXPECT_EQ(store_.layouts()[0].name, QStringLiteral("Reading"));
    EXPECT_EQ(store_.layouts()[1].name, QStringLiteral("Writing"));
    EXPECT_EQ(store_.layouts()[0].setupID, ScreenSetup::current().id);
    EXPECT_EQ(store_.layouts()[0].windows.size(), 1);
    EXPECT_NE(store_.layouts()[0].id, store_.layouts()[1].id);
    EXPECT_FALSE(toast());
    // No profile is made for it.
    EXPECT_TRUE(store_.profiles().isEmpty());
}

TEST_F(WindowLayoutsTest, RestoreNamedSaysHowManyMovedWhateverItsSetUp)
{
    const quint32 notes = open(editorPid, QStringLiteral("notes"));
    // The layout belongs to display-9, while the simulated screen is display-1. Restoring by name
    // does not compare the two.
    WindowLayout layout{QUuid::createUuid(),
                        QStringLiteral("Elsewhere"),
                        QDateTime(),
                        QStringLiteral("display-9"),
                        {pairing("notes", 0, 3)}};
    layouts_.restoreNamed(layout);
    EXPECT_EQ(frameOf(notes), savedFrame(3));
    EXPECT_EQ(toast(), QStringLiteral("“Elsewhere” restored (1 window moved)"));
}

// The number is what sets one set-up apart from another here: number 1 matches layouts saved for
// "display-1". Size and name are the same in each step.
platform::Display cycleScreen(quint32 number, const QString& name)
{
    platform::Display display;
    display.frame = QRectF(0, 0, 1440, 900);
    display.visibleFrame = display.frame;
    display.number = number;
    display.name = name;
    return display;
}

TEST_F(WindowLayoutsTest, CycleGoesThroughTheSetUpsLayoutsNewestFirstAndWraps)
{
    open(editorPid, QStringLiteral("notes"));
    const QString desk = QStringLiteral("display-1");
    const QString projector = QStringLiteral("display-2");
    const auto named = [](const QString& name, const QString& setup, int frame) {
        return WindowLayout{
            QUuid::createUuid(), name, QDateTime(), setup, {pairing("notes", 0, frame)}};
    };
    // The list mixes two set-ups, so the cycle has to filter it before it counts: three layouts
    // for the desk, one for the projector. Each has a frame of its own, so each step moves the
    // window and the notice says 1.
    store_.setLayouts({named("Newest", desk, 0), named("Talk", projector, 1),
                       named("Middle", desk, 2), named("Oldest", desk, 3)});

    // Each step: the screens, then the layout restored (or the notice).
    struct Step {
        quint32 screen;
        const char* expected;
    };
    // On the desk the index goes 0, 1, 2 and back to 0. The projector has one layout, so (0 + 1)
    // mod 1 leaves it at 0, and back on the desk (0 + 1) mod 3 is 1, "Middle" and not "Newest".
    // Screen 3 has no layouts and gives the notice.
    const QList<Step> steps{{1, "“Newest” restored (1 window moved)"},
                            {1, "“Middle” restored (1 window moved)"},
                            {1, "“Oldest” restored (1 window moved)"},
                            {1, "“Newest” restored (1 window moved)"},
                            // One index for every set-up: (0 + 1) mod 1 on the projector.
                            {2, "“Talk” restored (1 window moved)"},
                            {1, "“Middle” restored (1 window moved)"},
                            {3, "No saved layouts for these screens yet"}};
    for (qsizetype i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        desktop().displays().setScreens({cycleScreen(steps[i].screen, QStringLiteral("Screen"))});
        layouts_.cycle();
        EXPECT_EQ(toast(), QString::fromUtf8(steps[i].expected));
    }
    // The last step found nothing to restore, and the index kept the 1 of the step before.
    EXPECT_EQ(layouts_.cycleIndex(), 1);

    // Fewer layouts on the set-up now: the index wraps over the new number.
    store_.setLayouts({named("Only", desk, 4)});
    desktop().displays().setScreens({cycleScreen(1, QStringLiteral("Screen"))});
    layouts_.cycle();
    EXPECT_EQ(toast(), QStringLiteral("“Only” restored (1 window moved)"));
    // From 1 with a single layout left: (1 + 1) mod 1 = 0. Without the wrap the index would point
    // past the end of the list.
    EXPECT_EQ(layouts_.cycleIndex(), 0);
}

// --- Back to the saved desktops ---------------------------------------------------------------

class WindowLayoutsDesktops : public WindowLayoutsTest {
protected:
    WindowLayoutsDesktops()
    {
        mover_.start = desktop().manualClock().now();
        windows().setSpaces({1, 2, 3}, 3);
    }

    // Moves time on in small steps, letting the simulated desktop act on each posted event.
    void run(std::chrono::milliseconds total)
    {
        // One large jump would run later timers before the display had followed the earlier keys.
        // With steps of 10 ms and a wait after each, a focus finds the desktop that the keys
        // before it led to. Times that are not multiples of 10 ms are rounded up.
        for (auto passed = 0ms; passed < total; passed += 10ms) {
            advance(10ms);
            desktop().eventStream().waitUntilDelivered();
        }
    }
    // The desktop keys posted: "left" or "right" at their time from the start.
    QStringList desktopKeys()
    {
        // As in run(), delivery has to finish first so that the newest key is in the list.
        desktop().eventStream().waitUntilDelivered();
        QStringList keys;
        for (const auto& delivery : desktop().eventStream().deliveries()) {
            const platform::InputEvent& event = delivery.event;
            if (!delivery.posted || event.type() != platform::InputEventType::keyDown)
                continue;
            const qint64 code = event.integerField(platform::EventField::keyboardEventKeycode);
            // The second part is the event's flags in hex, so one step to the left reads "left
            // a40000".
            keys << QStringLiteral("%1 %2")
                        .arg(code == 123   ? "left"
                             : code == 124 ? "right"
                                           : "other")
                        .arg(event.flags(), 0, 16);
        }
        return keys;
    }
    // The desktop index (from 0) shown now.
    qint64 shownIndex() { return windows().currentSpace() - 1; }
    // Writes an expected carry in the same form as the recorder, which lets the tests compare
    // plain lists.
    QString carry(quint32 window, int desktops, int ms)
    {
        return QStringLiteral("%1 %2 at %3ms").arg(window).arg(desktops).arg(ms);
    }

    RecordingMover mover_;
};

TEST_F(WindowLayoutsDesktops, RestoredWindowsAreCarriedOneAfterAnotherThenTheStartIsShown)
{
    const auto onFirst = [](SimWindow& w) { w.space = 1; };
    const quint32 a = open(editorPid, QStringLiteral("A"), liveStart, onFirst);
    const quint32 b = open(editorPid, QStringLiteral("B"), liveStart, onFirst);
    const quint32 c = open(browserPid, QStringLiteral("C"), liveStart, onFirst);
    open(browserPid, QStringLiteral("D"), liveStart, onFirst);

    // All four windows are on desktop 0. The saved desktops 2, 1 and 2 become carries by 2, 1 and
    // 2; D is saved on 0, where it is already, so it gets a frame and no carry: 4 + 3 = 7.
    const int counted = layouts_.restore({savedFor(editorApp, "A", 0, 0, std::nullopt, 2),
                                          savedFor(editorApp, "B", 1, 1, {}, 1),
                                          savedFor(browserApp, "C", 0, 2, std::nullopt, 2),
                                          savedFor(browserApp, "D", 1, 3, std::nullopt, 0)},
                                         std::nullopt, true);
    // Finding windows of other desktops takes a little virtual time: count from here.
    mover_.start = desktop().manualClock().now();
    // Four frames set, three windows handed to the desktop moves; nothing happens yet.
    EXPECT_EQ(counted, 7);
    EXPECT_TRUE(mover_.carries.isEmpty());
    EXPECT_TRUE(desktopKeys().isEmpty());

    // The last carry starts at 5.6 s and ends at 6.6 s, the return begins at 6.9 s and its second
    // step follows 0.15 s later, all within 8 s. B and C need no walk of their own, since A's walk
    // has left their desktop on show.
    run(8s);
    // A: two desktops away from the one shown, so 2 x 0.15 + 0.9 s after its focus; each next
    // one 0.3 s after the carry before it ended (a second each here), then 0.9 s after its focus.
    EXPECT_EQ(mover_.carries,
              (QStringList{carry(a, 2, 1200), carry(b, 1, 3400), carry(c, 2, 5600)}));
    // The focus of A walked two desktops left; at the end the display goes back to the right.
    EXPECT_EQ(desktopKeys(),
              (QStringList{"left a40000", "left a40000", "right a40000", "right a40000"}));
    EXPECT_EQ(shownIndex(), 2);
}

TEST_F(WindowLayoutsDesktops, TheReturnStartsAfterTheLastCarryAndStepsEveryFifteenHundredths)
{
    const quint32 a =
        open(editorPid, QStringLiteral("A"), liveStart, [](SimWindow& w) { w.space = 1; });
    // Calls the chain directly with one window to carry by two desktops, so no restore comes
    // before it and the fixture's start time holds.
    WindowLayouts::carryBack(
        {{{editorPid, platform::SimWindows::windowHandle(a), 0}, qint32(editorPid), 2}});
    run(2490ms); // the carry ends at 2.2 s; the return begins 0.3 s later
    // The two keys so far are the walk to the window. The first key of the return is due at 2.2 +
    // 0.3 = 2.5 s, the second at 2.65 s; the runs stop 10 ms before each and then reach it.
    EXPECT_EQ(desktopKeys().size(), 2);
    run(10ms);
    EXPECT_EQ(desktopKeys().size(), 3);
    run(140ms);
    EXPECT_EQ(desktopKeys().size(), 3);
    run(10ms);
    EXPECT_EQ(desktopKeys().size(), 4);
    EXPECT_EQ(shownIndex(), 2);
}

TEST_F(WindowLayoutsDesktops, ADeclinedCarryGoesOnAtOnceWithTheNext)
{
    const auto onFirst = [](SimWindow& w) { w.space = 1; };
    const quint32 a = open(editorPid, QStringLiteral("A"), liveStart, onFirst);
    const quint32 b = open(editorPid, QStringLiteral("B"), liveStart, onFirst);
    // The mover will refuse A. Its request is recorded all the same, at 2 x 0.15 + 0.9 = 1.2 s.
    mover_.declined << a;
    const auto move = [](quint32 number, int by) {
        return WindowLayouts::DesktopMove{
            {editorPid, platform::SimWindows::windowHandle(number), 0}, qint32(editorPid), by};
    };
    WindowLayouts::carryBack({move(a, 2), move(b, 1)});
    // B's carry ends at 3.1 s and the return starts 0.3 s later, so 4 s covers the walk back as
    // well.
    run(4s);
    // B is focused as soon as A's carry is declined (no 0.3 s pause), and carried 0.9 s later.
    EXPECT_EQ(mover_.carries, (QStringList{carry(a, 2, 1200), carry(b, 1, 2100)}));
    EXPECT_EQ(shownIndex(), 2);
}

TEST_F(WindowLayoutsDesktops, AFirstWindowThatCannotBeLookedUpEndsEverything)
{
    const auto onFirst = [](SimWindow& w) { w.space = 1; };
    const quint32 a = open(editorPid, QStringLiteral("A"), liveStart, [](SimWindow& w) {
        w.space = 1;
        // The element exists but its window number cannot be read, so there is no desktop to walk
        // to.
        w.numberUnreadable = true;
    });
    const quint32 b = open(editorPid, QStringLiteral("B"), liveStart, onFirst);
    WindowLayouts::carryBack(
        {{{editorPid, platform::SimWindows::windowHandle(a), 0}, qint32(editorPid), 2},
         {{editorPid, platform::SimWindows::windowHandle(b), 0}, qint32(editorPid), 2}});
    run(5s);
    EXPECT_TRUE(mover_.carries.isEmpty());
    EXPECT_TRUE(desktopKeys().isEmpty());
    EXPECT_EQ(shownIndex(), 2);
    // Window b could have been carried, yet a failure on the first window stops the chain before
    // it starts: no key, no carry and no timer left behind.
    EXPECT_EQ(desktop().manualScheduler().pendingCount(), 0u);
}

TEST_F(WindowLayoutsDesktops, AWindowThatCannotBeLookedUpLaterStillEndsOnTheStartDesktop)
{
    const auto onFirst = [](SimWindow& w) { w.space = 1; };
    const quint32 a = open(editorPid, QStringLiteral("A"), liveStart, onFirst);
    const quint32 b = open(editorPid, QStringLiteral("B"), liveStart, onFirst);
    const auto handle = [](quint32 number) {
        return platform::AXElement{editorPid, platform::SimWindows::windowHandle(number), 0};
    };
    WindowLayouts::carryBack(
        {{handle(a), qint32(editorPid), 2}, {handle(b), qint32(editorPid), 2}});
    run(1s);
    // Taken away at 1 s, while the chain still waits to carry A at 1.2 s. B's turn comes after
    // that carry has ended, when its handle no longer leads to a window.
    windows().removeWindow(b);
    run(3s);
    EXPECT_EQ(mover_.carries, QStringList{carry(a, 2, 1200)});
    // Unlike a failure on the first window, the display has been walked away by now, so the chain
    // must still return to where it began.
    EXPECT_EQ(shownIndex(), 2);
}

TEST_F(WindowLayoutsDesktops, NothingIsCarriedWhenEveryWindowIsOnItsDesktopOrNotAsked)
{
    // Space 2 is desktop 1. Each restore uses another frame, so each counts one for the frame, and
    // a carry would have made it 2. The third entry is saved for desktop 0, which differs, but the
    // last argument turns carries off.
    const quint32 a =
        open(editorPid, QStringLiteral("A"), liveStart, [](SimWindow& w) { w.space = 2; });
    // On its saved desktop already; without a saved desktop; desktops not asked for.
    EXPECT_EQ(
        layouts_.restore({savedFor(editorApp, "A", 0, 0, std::nullopt, 1)}, std::nullopt, true), 1);
    EXPECT_EQ(layouts_.restore({savedFor(editorApp, "A", 0, 1)}, std::nullopt, true), 1);
    EXPECT_EQ(
        layouts_.restore({savedFor(editorApp, "A", 0, 2, std::nullopt, 0)}, std::nullopt, false),
        1);
    run(3s);
    EXPECT_TRUE(mover_.carries.isEmpty());
    EXPECT_TRUE(desktopKeys().isEmpty());
    EXPECT_EQ(frameOf(a), savedFrame(2));
}

TEST_F(WindowLayoutsDesktops, TheSettingDecidesWhetherAUserRestoreCarriesWindows)
{
    const quint32 a =
        open(editorPid, QStringLiteral("A"), liveStart, [](SimWindow& w) { w.space = 2; });
    // Stored directly: the frame differs from the live one and the saved desktop is 0, while the
    // window is on desktop 1. The setting is still off, so the first restore counts the frame
    // alone.
    store_.setMain({QUuid::createUuid(),
                    "Desk",
                    QDateTime(),
                    ScreenSetup::current().id,
                    {savedFor(editorApp, "A", 0, 0, std::nullopt, 0)}},
                   store_.currentProfile().id);
    layouts_.restoreAll(false);
    EXPECT_EQ(toast(), QStringLiteral("Window layout restored (1 window moved)"));

    moverPrefs().update([](AppPrefs& config) { config.layouts.moveToSavedDesktop = true; });
    // Quiet restores never carry.
    layouts_.restoreAll(true);
    run(3s);
    EXPECT_TRUE(mover_.carries.isEmpty());

    layouts_.restoreAll(false);
    mover_.start = desktop().manualClock().now();
    // The frame is in place already: the one counted is the window handed to the moves.
    EXPECT_EQ(toast(), QStringLiteral("Window layout restored (1 window moved)"));
    run(3s);
    // From desktop 1 to the saved 0 is -1, a carry to the left. The window is one desktop from the
    // one shown, so it starts at 0.15 + 0.9 = 1.05 s.
    EXPECT_EQ(mover_.carries, QStringList{carry(a, -1, 1050)});
}

// The expected lists hold the walk to the window followed by the walk back, in one sequence.
struct ReturnCase {
    const char* name;
    bool instant;
    qint64 shown;       // the desktop shown at the start
    qint64 windowSpace; // where the window is
    QStringList keys;   // posted by the focus and the return
    QStringList swipes;
};

// Failures name the case.
void PrintTo(const ReturnCase& test, std::ostream* out)
{
    *out << test.name;
}

class WindowLayoutsReturn : public WindowLayoutsDesktops,
                            public testing::WithParamInterface<ReturnCase> {};

// The window's own carry does not matter here; what counts is that the display returns to the
// desktop shown at the start, by the same means as it left.
TEST_P(WindowLayoutsReturn, TheDisplayGoesBackToTheStartDesktop)
{
    const ReturnCase& test = GetParam();
    moverPrefs().update(
        [&](AppPrefs& config) { config.snapping.instantDesktopSwitch = test.instant; });
    SwipeRecorder swipes;
    // Replaces the fixture's spaces so that a case can start from any of the three desktops. It
    // has to come before carryBack, which measures the way back from the desktop shown at its
    // start.
    windows().setSpaces({1, 2, 3}, test.shown);
    const quint32 a = open(editorPid, QStringLiteral("A"), liveStart,
                           [&](SimWindow& w) { w.space = test.windowSpace; });
    WindowLayouts::carryBack(
        {{{editorPid, platform::SimWindows::windowHandle(a), 0}, qint32(editorPid), 1}});
    run(5s);
    EXPECT_EQ(desktopKeys(), test.keys);
    EXPECT_EQ(swipes.swipes, test.swipes);
    // The window is carried in every case, including the one where the display has nowhere to
    // walk.
    EXPECT_EQ(mover_.carries.size(), 1);
}

// The way back mirrors the way there. From space 1 to 3 is two steps right, then two left. A swipe
// step is a pair, phase 1 with zeros and phase 4 with the direction in its sign, so two steps each
// way make eight entries.
INSTANTIATE_TEST_SUITE_P(
    Switches, WindowLayoutsReturn,
    testing::Values(ReturnCase{"LeftByKeys",
                               false,
                               1,
                               3,
                               {"right a40000", "right a40000", "left a40000", "left a40000"},
                               {}},
                    // The swipes do not move the simulated desktop; the raise of a window off the
                    // shown desktop goes through the front-process calls, which do.
                    ReturnCase{"RightBySwipes",
                               true,
                               3,
                               1,
                               {},
                               {"1 0 0", "4 -2 -400", "1 0 0", "4 -2 -400", "1 0 0", "4 2 400",
                                "1 0 0", "4 2 400"}},
                    ReturnCase{
                        "LeftBySwipes", true, 1, 2, {}, {"1 0 0", "4 2 400", "1 0 0", "4 -2 -400"}},
                    // A window on the shown desktop: no walk there, and nothing to walk back.
                    ReturnCase{"AlreadyThere", false, 2, 2, {}, {}}),
    [](const testing::TestParamInfo<ReturnCase>& info) { return info.param.name; });

} // namespace
