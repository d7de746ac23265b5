// Bringing a window of another program to the front, across desktops, on the simulated desktop.
#include "core/instant_desktop.h"
#include "core/synthetic_keys.h"
#include "platform/input_event.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"
#include "windows/window_focus.h"

#include <QtEndian>

using namespace std::chrono_literals;
using platform::SimWindow;

namespace {

constexpr qint64 focusEditorPid = 61;
constexpr qint64 viewerPid = 62;

// Collects desktop swipes as text instead of performing them. It installs itself while it lives
// and clears the installed instance when it goes, so a test that declares one as a local gets a
// fresh list and leaves nothing behind for the next case.
class RecordingInstantDesktop final : public InstantDesktop {
public:
    RecordingInstantDesktop() { install(this); }
    ~RecordingInstantDesktop() override { install(nullptr); }
    void post(int phase, double progress, double velocity) override
    {
        // QString::arg prints whole doubles without decimals, so post(4, -2.0, -400.0) becomes "4
        // -2 -400", the form used in the expected lists.
        swipes << QStringLiteral("%1 %2 %3").arg(phase).arg(progress).arg(velocity);
    }
    QStringList swipes;
};

// Base of the focus tests: two known programs, windows opened on demand, and helpers that read
// back the window order and the posted keys. A test opens its windows, calls WindowFocus::focus,
// and then moves the simulated time on to see what happens and when.
class WindowFocusTest : public testing_support::SimDesktopTest {
protected:
    WindowFocusTest()
    {
        // The preferences go back to their defaults here and again in the destructor, so a walk
        // case that turns instantDesktopSwitch on does not change how a later test travels between
        // desktops.
        moverPrefs().setConfig(AppPrefs());
        for (const auto& [pid, name] : {std::pair{focusEditorPid, "Editor"}, {viewerPid, "Viewer"}}) {
            platform::SimApplication application;
            application.pid = pid;
            application.name = QString::fromLatin1(name);
            windows().addApplication(application);
        }
    }
    ~WindowFocusTest() override { moverPrefs().setConfig(AppPrefs()); }

    platform::SimWindows& windows() { return desktop().windows(); }

    // A new window lands in front of the others, so tests open the target first and the viewer's
    // window last to have something to raise it over. With inAX false, accessibility does not list
    // the window, which sends the focus through the front-process calls.
    quint32 open(qint64 pid, qint64 space = 1, bool minimized = false, bool inAX = true)
    {
        SimWindow window;
        window.pid = pid;
        window.frame = QRectF(100, 100, 400, 300);
        window.space = space;
        window.minimized = minimized;
        window.missingFromAccessibility = !inAX;
        return windows().addWindow(window);
    }
    // The first entry of the order is the frontmost window. At least one window must be open,
    // since constFirst has no answer for an empty list.
    quint32 front() { return windows().order().constFirst(); }

    // The desktop keys posted so far: "<key code> <flags in hex>" of each press, HID level only.
    QStringList desktopKeys()
    {
        QStringList keys;
        // Wait before reading, or a key that was just posted might still be on its way and be
        // missing from the list.
        desktop().eventStream().waitUntilDelivered();
        for (const auto& delivery : desktop().eventStream().deliveries()) {
            const platform::InputEvent& event = delivery.event;
            // Key releases and events the test did not see posted are dropped, so one step between
            // desktops gives one entry.
            if (!delivery.posted || event.type() != platform::InputEventType::keyDown)
                continue;
            // A key without the program's own marker, or one that entered at another level, gets a
            // suffix such as "123 a40000 !marked". Comparing with the plain "123 a40000" therefore
            // checks the marker and the entry level too.
            const bool marked = event.integerField(platform::EventField::eventSourceUserData) ==
                                SyntheticKeys::ownEventMarker;
            keys << QStringLiteral("%1 %2%3%4")
                        .arg(event.integerField(platform::EventField::keyboardEventKeycode))
                        .arg(event.flags(), 0, 16)
                        .arg(delivery.enteredAt == platform::EventTapLocation::hid ? "" : " !hid")
                        .arg(marked ? "" : " !marked");
        }
        return keys;
    }
};

TEST_F(WindowFocusTest, AWindowOnTheShownDesktopIsRaisedAtOnce)
{
    // With the desktop calls or without them (every window then counts as on the shown one).
    for (const bool spaces : {true, false}) {
        SCOPED_TRACE(spaces);
        windows().setSpacesAvailable(spaces);
        // The windows of the first pass stay open, so the second pass raises a new window from
        // behind a new viewer window, with the older pair further back.
        const quint32 back = open(focusEditorPid);
        open(viewerPid);

        WindowFocus::focus(focusEditorPid, back);
        EXPECT_EQ(front(), back);
        EXPECT_TRUE(desktopKeys().isEmpty());
        // Nothing may be left on the scheduler: a window on the shown desktop is raised within the
        // call itself, with no delayed step or later check.
        EXPECT_EQ(desktop().manualScheduler().pendingCount(), 0u);
    }
}

struct DesktopWalk {
    const char* name;
    qint64 shown;
    qint64 target;
    bool instant;
    QStringList keysAtStart;  // posted at 0 s
    QStringList keysAfterAll; // posted by 0.12 s
    QStringList swipes;       // swipes by 0.12 s
    // Time from the focus to the raise. The cases fit 120 ms for each desktop walked plus 450 ms:
    // 2 x 120 + 450 = 690 and 1 x 120 + 450 = 570.
    std::chrono::milliseconds raise;
};

class WindowFocusWalk : public WindowFocusTest, public testing::WithParamInterface<DesktopWalk> {};

TEST_P(WindowFocusWalk, StepsTowardsTheDesktopThenRaises)
{
    const DesktopWalk& walk = GetParam();
    moverPrefs().update(
        [&](AppPrefs& config) { config.snapping.instantDesktopSwitch = walk.instant; });
    RecordingInstantDesktop swipes;
    windows().setSpaces({1, 2, 3}, walk.shown);
    const quint32 target = open(focusEditorPid, walk.target);
    // Opened last and on the shown desktop, so it stays in front until the target is raised.
    const quint32 other = open(viewerPid, walk.shown);

    WindowFocus::focus(focusEditorPid, target);
    // Runs what is due now without moving the clock, so the first step is seen at 0 s. The next
    // two advances, 119 ms and 1 ms, pin the second step to exactly 120 ms.
    desktop().manualScheduler().runPending();
    EXPECT_EQ(desktopKeys(), walk.keysAtStart);
    advance(119ms);
    EXPECT_EQ(desktopKeys(), walk.keysAtStart);
    advance(1ms);
    EXPECT_EQ(desktopKeys(), walk.keysAfterAll);
    EXPECT_EQ(swipes.swipes, walk.swipes);

    // The simulated desktop follows the keys, not the recorded swipes (those the raise finds off
    // the shown desktop and brings through the front-process calls, which show its desktop).
    advance(walk.raise - 120ms - 1ms);
    // One millisecond before the raise: for 690 ms, 120 have passed and 569 more make 689. The
    // other window must still be in front, whichever way the desktops are walked.
    EXPECT_EQ(front(), other);
    // Keys have already brought the target's desktop up by now, while recorded swipes leave the
    // display where it started until the raise itself.
    EXPECT_EQ(windows().currentSpace(), walk.instant ? walk.shown : walk.target);
    advance(1ms);
    EXPECT_EQ(front(), target);
    EXPECT_EQ(windows().currentSpace(), walk.target);
}

// Key code and flags as desktopKeys() prints them; the case names tell which of the two codes goes
// left and which right.
const QString ctrlLeft = QStringLiteral("123 a40000");
const QString ctrlRight = QStringLiteral("124 a40000");

// A key step is one entry, a swipe step two: phase 1 with zeros, then phase 4 with signed values,
// negative to the left. Two desktops left by swipes therefore give four entries. Cases one desktop
// away post nothing more at 0.12 s.
INSTANTIATE_TEST_SUITE_P(
    Desktops, WindowFocusWalk,
    testing::Values(
        DesktopWalk{"TwoLeftByKeys", 3, 1, false, {ctrlLeft}, {ctrlLeft, ctrlLeft}, {}, 690ms},
        DesktopWalk{"TwoLeftBySwipes",
                    3,
                    1,
                    true,
                    {},
                    {},
                    {"1 0 0", "4 -2 -400", "1 0 0", "4 -2 -400"},
                    690ms},
        DesktopWalk{"OneRightByKeys", 1, 2, false, {ctrlRight}, {ctrlRight}, {}, 570ms},
        DesktopWalk{"OneRightBySwipe", 1, 2, true, {}, {}, {"1 0 0", "4 2 400"}, 570ms}),
    [](const testing::TestParamInfo<DesktopWalk>& info) { return info.param.name; });

TEST_F(WindowFocusTest, AMinimisedWindowOfAHiddenProgramComesBackWhole)
{
    const quint32 target = open(focusEditorPid, 1, /*minimized=*/true);
    const quint32 sibling = open(focusEditorPid);
    open(viewerPid);
    desktop().workspace().hide(focusEditorPid);
    // Opening and hiding come before this point, so the writes compared below are those of the
    // focus alone.
    windows().clearWrites();

    WindowFocus::focus(focusEditorPid, target);

    EXPECT_FALSE(windows().window(target)->minimized);
    EXPECT_FALSE(desktop().workspace().isHidden(focusEditorPid));
    EXPECT_EQ(desktop().workspace().frontmostApplication()->processId, focusEditorPid);
    // All its windows came forward, the focused one in front.
    EXPECT_EQ(windows().order().mid(0, 2), (QList<quint32>{target, sibling}));
    const QString number = QString::number(target);
    // The order of the writes is part of the check: the window is brought out of the Dock first,
    // then made the main window, and last named as its program's focused window.
    EXPECT_EQ(windows().writes(),
              (QStringList{
                  number + " AXMinimized=false", number + " AXMain=true",
                  QStringLiteral("app %1 AXFocusedWindow=window %2").arg(focusEditorPid).arg(target)}));
}

TEST_F(WindowFocusTest, AWindowMissingFromAccessibilityGoesThroughTheFrontProcess)
{
    const quint32 target = open(focusEditorPid, 1, false, /*inAX=*/false);
    open(viewerPid);

    WindowFocus::focus(focusEditorPid, target);

    EXPECT_EQ(front(), target);
    const QList<platform::SimWindows::PostedRecord> records = windows().postedRecords();
    // An assertion, not an expectation, so the loop below does not index past a shorter list.
    ASSERT_EQ(records.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QByteArray& record = records[i].record;
        EXPECT_EQ(records[i].pid, focusEditorPid);
        ASSERT_EQ(record.size(), 248);
        // The expected record starts as zeros and gets its few set bytes by position. Comparing
        // all 248 bytes also catches a stray value anywhere else, and the hex form makes a
        // difference readable.
        QByteArray expected(248, '\0');
        expected[0x04] = char(0xF8);
        // The two records differ in this byte alone: 1 in the first, 2 in the second.
        expected[0x08] = char(i + 1);
        expected.replace(0x20, 16, QByteArray(16, char(0xFF)));
        expected[0x3A] = 0x10;
        // The window number takes four bytes from 0x3C, lowest first: window 258, which is 0x102,
        // would be written as 02 01 00 00.
        qToLittleEndian(target, expected.data() + 0x3C);
        EXPECT_EQ(record.toHex(), expected.toHex());
    }
}

TEST_F(WindowFocusTest, AWindowStillOffScreenGetsItsProgramActivated)
{
    // Without the front-process calls nothing brings the minimised, unlisted window; 0.8 s
    // later its program comes to the front with its other windows.
    windows().setFrontProcessAvailable(false);
    const quint32 target = open(focusEditorPid, 1, /*minimized=*/true, /*inAX=*/false);
    const quint32 sibling = open(focusEditorPid);
    const quint32 other = open(viewerPid);

    WindowFocus::focus(focusEditorPid, target);
    advance(799ms);
    EXPECT_EQ(front(), other);
    advance(1ms);
    // The sibling comes to the front and not the target, because activating the program does not
    // bring its minimised window back.
    EXPECT_EQ(front(), sibling);
    EXPECT_TRUE(windows().postedRecords().isEmpty());
}

TEST_F(WindowFocusTest, AWindowThatCameOnScreenLeavesItsProgramAlone)
{
    const quint32 target = open(focusEditorPid, 1, false, /*inAX=*/false);
    const quint32 sibling = open(focusEditorPid);
    const quint32 other = open(viewerPid);

    WindowFocus::focus(focusEditorPid, target);
    // Long enough for the check at 0.8 s to have run. The order was other, sibling, target before
    // the focus and target, other, sibling right after it, and it must still be so here.
    advance(800ms);
    // An activation would have brought the sibling up behind it.
    EXPECT_EQ(windows().order(), (QList<quint32>{target, other, sibling}));
}

// In the answer the first number is the place of the window's desktop in its display's list, the
// second the place of the desktop shown there, both from 0. Space 7 in {5, 6, 7} with 6 shown
// gives {2, 1}: one step to the right.
struct DesktopQuestion {
    const char* name;
    qint64 space;
    std::optional<DesktopPosition> answer;
};

class WindowFocusDesktop : public WindowFocusTest,
                           public testing::WithParamInterface<DesktopQuestion> {};

TEST_P(WindowFocusDesktop, AnswersInTheListOfTheWindowsDisplay)
{
    windows().setSpaces({1, 2}, 1);
    // The second display has its own list and its own shown desktop, so a window on it must not be
    // measured against the main display's space 1.
    windows().setOtherDisplaySpaces({{QStringLiteral("Side"), {5, 6, 7}, 6}});
    const quint32 window = open(focusEditorPid, GetParam().space);
    EXPECT_EQ(WindowFocus::desktop(window), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowFocusDesktop,
    testing::Values(DesktopQuestion{"MainShown", 1, DesktopPosition{0, 0}},
                    DesktopQuestion{"MainOther", 2, DesktopPosition{1, 0}},
                    DesktopQuestion{"SecondDisplayLast", 7, DesktopPosition{2, 1}},
                    DesktopQuestion{"SecondDisplayShown", 6, DesktopPosition{1, 1}},
                    DesktopQuestion{"NoDisplayHoldsIt", 9, std::nullopt}),
    [](const testing::TestParamInfo<DesktopQuestion>& info) { return info.param.name; });

TEST_F(WindowFocusTest, DesktopIsUnknownWithoutTheCallsOrForAWindowThatIsGone)
{
    const quint32 window = open(focusEditorPid);
    // One window is open, so the next number belongs to none. The second half asks about a window
    // that exists, which leaves the missing desktop calls as the reason for the empty answer.
    EXPECT_EQ(WindowFocus::desktop(window + 1), std::nullopt);
    windows().setSpacesAvailable(false);
    EXPECT_EQ(WindowFocus::desktop(window), std::nullopt);
}

// A window server whose desktop lists each case writes, as the system may give them.
class ScriptedSpaces final : public platform::WindowServer, public platform::WindowServer::Spaces {
public:
    QList<QVariantMap> copyWindowInfo(bool) override { return {}; }
    // One object plays both the server and its desktop calls, so a case has a single place to fill
    // in and to read back from.
    platform::WindowServer::Spaces* spaces() override { return this; }
    int mainConnectionID() override { return 9; }
    QList<qint64> copySpacesForWindows(int connection, int mask,
                                       const QList<quint32>& windows) override
    {
        // Keeps the last question as "connection mask window". value(0) gives 0 for an empty list,
        // where indexing would be out of range.
        asked = QStringLiteral("%1 %2 %3").arg(connection).arg(mask).arg(windows.value(0));
        return windowSpaces;
    }
    QVariantList copyManagedDisplaySpaces(int) override { return displays; }

    QList<qint64> windowSpaces;
    QVariantList displays;
    QString asked;
};

// The id is a QVariant so that a case can also give a string or a fraction where a whole number
// belongs.
QVariantMap space(const QVariant& id)
{
    return {{QStringLiteral("ManagedSpaceID"), id}};
}

QVariantMap display(const QVariantList& spaces, const QVariant& current)
{
    QVariantMap made{{QStringLiteral("Spaces"), spaces}};
    // An invalid QVariant leaves the key out altogether, which is how a case describes a display
    // that names no current desktop.
    if (current.isValid())
        made.insert(QStringLiteral("Current Space"), current);
    return made;
}

struct DesktopList {
    const char* name;
    QList<qint64> windowSpaces;
    QVariantList displays;
    std::optional<DesktopPosition> answer;
};

class WindowFocusDesktopList : public WindowFocusTest,
                               public testing::WithParamInterface<DesktopList> {};

TEST_P(WindowFocusDesktopList, ReadsOnlyWhatIsWellFormed)
{
    auto server = std::make_shared<ScriptedSpaces>();
    server->windowSpaces = GetParam().windowSpaces;
    server->displays = GetParam().displays;
    // The other services stay those of the simulated desktop; the window server alone is swapped.
    // Locals are destroyed in reverse order, so the installation ends before the platform it
    // points to.
    platform::Platform::Services services = desktop().services(platform::Bundle::main());
    services.windowServer = server;
    platform::Platform scripted(std::move(services));
    platform::ScopedPlatform installation(scripted);

    EXPECT_EQ(WindowFocus::desktop(77), GetParam().answer);
    // Every kind of desktop, for the one window, on the main connection.
    EXPECT_EQ(server->asked, "9 7 77");
}

const QVariantMap sideDisplay = display({space(5), space(6)}, space(6));

// Several cases put 5 first in a malformed display and again in sideDisplay. The second number
// tells which one was read: the malformed list would put the shown desktop at 0, sideDisplay puts
// it at 1. In EntriesWithoutANumberAreLeftOut, four entries shrink to 5 and 6, so 6 is at 1 and
// not at 3.
INSTANTIATE_TEST_SUITE_P(
    Lists, WindowFocusDesktopList,
    testing::Values(
        DesktopList{"WindowOnNoDesktop", {}, {sideDisplay}, std::nullopt},
        DesktopList{"FirstOfTheWindowsDesktops", {6, 5}, {sideDisplay}, DesktopPosition{1, 1}},
        DesktopList{"ADisplayThatIsNoDictionarySpoilsAll",
                    {5},
                    {QStringLiteral("display"), sideDisplay},
                    std::nullopt},
        DesktopList{"ADisplayWithoutCurrentDesktopIsPassedOver",
                    {5},
                    {display({space(5)}, {}), sideDisplay},
                    DesktopPosition{0, 1}},
        DesktopList{"ACurrentDesktopWithoutWholeNumberIsPassedOver",
                    {5},
                    {display({space(5)}, space(QStringLiteral("5"))), sideDisplay},
                    DesktopPosition{0, 1}},
        DesktopList{"ADesktopListWithANonDictionaryIsPassedOver",
                    {5},
                    {display({space(5), 3}, space(5)), sideDisplay},
                    DesktopPosition{0, 1}},
        DesktopList{"EntriesWithoutANumberAreLeftOut",
                    {6},
                    {display({QVariantMap(), space(5), space(2.5), space(6)}, space(5))},
                    DesktopPosition{1, 0}},
        DesktopList{"TheFirstOccurrenceCounts",
                    {5},
                    {display({space(7), space(5), space(5)}, space(7))},
                    DesktopPosition{1, 0}},
        DesktopList{
            "TheShownDesktopMustBeListedToo", {5}, {display({space(5)}, space(8))}, std::nullopt}),
    [](const testing::TestParamInfo<DesktopList>& info) { return info.param.name; });

} // namespace
