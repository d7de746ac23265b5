/*
 * Runs the AX functions against simulated programs, windows and menus and checks what they return
 * and what they leave behind. A test registers programs and windows through the fixture, calls AX
 * with a pid or with an element built from a window number, and then reads the simulator's records
 * of attribute writes, remote tokens, menu presses and logged errors. Time comes from the
 * platform's simulated clock, so time limits can be compared closely or exactly. The last window
 * found by remote token is remembered per pid for the whole run, so pids must be chosen with care
 * where that matters.
 */
#include "platform/clock.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_windows.h"
#include "support/test_support.h"
#include "windows/ax.h"

#include <QCoreApplication>

using platform::AXElement;
using platform::SimApplication;
using platform::SimMenu;
using platform::SimMenuItem;
using platform::SimWindow;

namespace {

constexpr qint64 appPid = 42;

// Leaving out the modifiers is not the same as passing 0: the first makes an item without that
// attribute, the second one that reports it as 0. The menu tests use both, and both count as
// Command alone.
SimMenuItem item(const QString& title, std::optional<QString> commandChar = std::nullopt,
                 std::optional<qint64> modifiers = std::nullopt)
{
    SimMenuItem made;
    made.title = title;
    made.commandChar = std::move(commandChar);
    made.commandModifiers = modifiers;
    return made;
}

class AXTest : public testing_support::SimDesktopTest {
protected:
    platform::SimWindows& windows() { return desktop().windows(); }

    // The change runs after the defaults are filled in and before the program is registered, so it
    // can override any of them.
    void addApp(qint64 pid = appPid, std::function<void(SimApplication&)> change = {})
    {
        SimApplication application;
        application.pid = pid;
        application.name = QStringLiteral("App %1").arg(pid);
        if (change)
            change(application);
        windows().addApplication(application);
    }
    quint32 addWindow(QRectF frame, qint64 pid = appPid,
                      std::function<void(SimWindow&)> change = {})
    {
        SimWindow window;
        window.pid = pid;
        window.frame = frame;
        if (change)
            change(window);
        return windows().addWindow(window);
    }
    // Builds the element from the number alone, without asking whether the window exists. That
    // lets a test pass an element for a window that is not there, such as 9999.
    AXElement element(quint32 number, qint64 pid = appPid)
    {
        return {pid, platform::SimWindows::windowHandle(number), 0};
    }
    platform::TimePoint now() { return platform().clock().now(); }
};

// Tries the window reported as focused, then the one reported as main, then the first in the list
// of windows. Only a program without windows gives nothing.
TEST_F(AXTest, FocusedWindowFallsBackOnMainThenFirstWindow)
{
    struct Case {
        const char* name;
        bool focused;
        bool main;
        bool windows;
        bool found;
    } cases[] = {
        {"focused", true, false, true, true},
        {"main only", false, true, true, true},
        {"neither: first window", false, false, true, true},
        {"no windows at all", false, false, false, false},
    };
    qint64 pid = 100;
    for (const Case& c : cases) {
        // Programs of earlier cases stay registered, so each case takes a pid of its own.
        ++pid;
        addApp(pid, [&](SimApplication& app) {
            app.reportsFocusedWindow = c.focused;
            app.reportsMainWindow = c.main;
        });
        quint32 front = 0;
        if (c.windows) {
            addWindow({0, 0, 100, 100}, pid);
            // The window added last is in front. The other one behind it shows that the fallback
            // takes the first window and not just any.
            front = addWindow({10, 10, 100, 100}, pid);
        }
        const std::optional<AXElement> window = AX::focusedWindow(pid);
        ASSERT_EQ(window.has_value(), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(AX::windowNumber(*window), front) << c.name;
        }
    }
}

TEST_F(AXTest, FrameReadsAndWritesPositionAndSize)
{
    addApp();
    const quint32 number = addWindow({10, 20, 300, 200});
    EXPECT_EQ(AX::frame(element(number)), QRectF(10, 20, 300, 200));
    AX::setFrame(element(number), QRectF(50, 60, 400, 250));
    EXPECT_EQ(AX::frame(element(number)), QRectF(50, 60, 400, 250));
    // Order matters here as well as the values: size, position, then size again. A program may
    // limit a size to what fits where the window stands, and the second write applies it at the
    // new place.
    EXPECT_EQ(windows().writes(), (QStringList{QStringLiteral("%1 AXSize=400x250").arg(number),
                                               QStringLiteral("%1 AXPosition=50,60").arg(number),
                                               QStringLiteral("%1 AXSize=400x250").arg(number)}));
    // An unknown window gives no frame at all, not an empty rectangle.
    EXPECT_FALSE(AX::frame(element(9999)));
}

// The attribute is switched off before the three frame writes and back on after them, but only if
// it read as true. If it was off or could not be read it is left alone, so a program never ends up
// with it switched on by a move.
TEST_F(AXTest, EnhancedUserInterfaceIsOffDuringAFrameWriteAndOnAgainAfter)
{
    struct Case {
        const char* name;
        std::optional<bool> enhanced;
        bool written;
    } cases[] = {
        {"on", true, true},
        {"off", false, false},
        {"unreadable", std::nullopt, false},
    };
    qint64 pid = 200;
    for (const Case& c : cases) {
        ++pid;
        addApp(pid, [&](SimApplication& app) { app.enhancedUserInterface = c.enhanced; });
        const quint32 number = addWindow({0, 0, 100, 100}, pid);
        // The counts below are meant for this one frame write, so earlier records are dropped
        // first.
        windows().clearWrites();
        AX::setFrame(element(number, pid), QRectF(5, 5, 200, 100));
        const QStringList writes = windows().writes();
        const QString off = QStringLiteral("app %1 AXEnhancedUserInterface=false").arg(pid);
        const QString on = QStringLiteral("app %1 AXEnhancedUserInterface=true").arg(pid);
        if (c.written) {
            // The three frame writes with one write before and one after them.
            ASSERT_EQ(writes.size(), 5) << c.name;
            EXPECT_EQ(writes.first(), off);
            EXPECT_EQ(writes.last(), on);
            EXPECT_EQ(windows().application(pid)->enhancedUserInterface, true);
        } else {
            EXPECT_EQ(writes.size(), 3) << c.name;
            EXPECT_FALSE(writes.contains(off) || writes.contains(on)) << c.name;
        }
        EXPECT_EQ(AX::frame(element(number, pid)), QRectF(5, 5, 200, 100)) << c.name;
    }
}

TEST_F(AXTest, StandardWindowsAreStandardWindowsAndDialogs)
{
    addApp();
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("AXStandardWindow"), true},
        {QStringLiteral("AXDialog"), true},
        {QStringLiteral("AXFloatingWindow"), false},
        {QString(), false}, // no subrole
    };
    for (const auto& [subrole, standard] : cases) {
        // The capture gives the value a name of its own because a structured binding cannot be
        // captured directly before C++20.
        const quint32 number =
            addWindow({0, 0, 10, 10}, appPid, [&subrole = subrole](SimWindow& w) { w.subrole = subrole; });
        EXPECT_EQ(AX::isStandard(element(number)), standard) << subrole.toStdString();
    }
}

// The list runs front to back, and the first entry that counts and contains the point decides.
TEST_F(AXTest, FrontOwnerSkipsTransparentAndServerWindowsAndEdges)
{
    const auto entry = [](qint64 pid, QRectF bounds, QVariantMap extra = {}) {
        QVariantMap map{
            {QStringLiteral("kCGWindowOwnerPID"), pid},
            {QStringLiteral("kCGWindowOwnerName"), QStringLiteral("App")},
            {QStringLiteral("kCGWindowBounds"), platform::WindowServer::boundsDictionary(bounds)}};
        // Inserting a map replaces keys that are already there, so an extra owner name or pid
        // overrides the default above.
        map.insert(extra);
        return map;
    };
    const QList<QVariantMap> list = {
        entry(1, {0, 0, 100, 100}, {{QStringLiteral("kCGWindowAlpha"), 0.0}}),
        entry(2, {0, 0, 100, 100},
              {{QStringLiteral("kCGWindowOwnerName"), QStringLiteral("Window Server")}}),
        entry(3, {0, 0, 50, 50}),
        entry(4, {0, 0, 200, 200}),
    };
    // Bounds include their left and top edges but not the right and bottom ones. Entry 3 covers x
    // from 0 up to but not including 50, so (50, 10) falls through to the larger entry 4.
    struct Case {
        QPointF point;
        std::optional<qint64> owner;
    } cases[] = {
        {{10, 10}, 3}, // the transparent and the server's windows in front are skipped
        {{0, 0}, 3},   // top-left corner belongs to the window
        {{50, 10}, 4}, // right edge does not
        {{10, 50}, 4}, // nor the bottom edge
        {{300, 300}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AX::frontOwner(c.point, list), c.owner) << c.point.x() << "," << c.point.y();

    EXPECT_EQ(AX::frontOwner({1, 1}, {}), std::nullopt);
    // Unreadable bounds are skipped; the deciding entry without a number owner gives nothing.
    QVariantMap noBounds = entry(5, {});
    noBounds.remove(QStringLiteral("kCGWindowBounds"));
    QVariantMap noPid = entry(6, {0, 0, 10, 10});
    noPid.insert(QStringLiteral("kCGWindowOwnerPID"), QStringLiteral("6"));
    EXPECT_EQ(AX::frontOwner({1, 1}, {noBounds, entry(7, {0, 0, 10, 10})}), 7);
    // The entry with the unusable pid contains the point and so ends the search; the window behind
    // it is not offered in its place.
    EXPECT_EQ(AX::frontOwner({1, 1}, {noPid, entry(7, {0, 0, 10, 10})}), std::nullopt);
}

TEST_F(AXTest, WindowAtAPointGivesTheWindowOfWhatIsThere)
{
    addApp();
    const quint32 number = addWindow({100, 100, 300, 200});
    // The window itself, and its close button (whose window is it).
    for (const QPointF point : {QPointF(200, 200), QPointF(110, 106)}) {
        const auto hit = AX::windowAt(point);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->second, appPid);
        EXPECT_EQ(AX::windowNumber(hit->first), number);
    }
    EXPECT_FALSE(AX::windowAt(QPointF(20, 20)));
    // Over one of this program's own windows: nothing.
    const qint64 self = QCoreApplication::applicationPid();
    // The point (20, 20) gave nothing before because no window was there. Now a window covers it,
    // so the empty answer comes from the owner being this process.
    addApp(self);
    addWindow({0, 0, 50, 50}, self);
    EXPECT_FALSE(AX::windowAt(QPointF(20, 20)));
}

TEST_F(AXTest, AWindowOnThisDesktopIsFoundWithoutRemoteTokens)
{
    addApp();
    const quint32 number = addWindow({0, 0, 10, 10});
    const std::optional<AXElement> found = AX::windowOnAnySpace(appPid, number);
    ASSERT_TRUE(found);
    EXPECT_EQ(AX::windowNumber(*found), number);
    // The ordinary list of windows is tried first, and a window on the current desktop is found
    // there, so no token is needed.
    EXPECT_EQ(windows().remoteTokenCreations(), 0);
    // Only finds by token are remembered. This holds as long as no other test finds a window of
    // this pid by token, since the memory lasts for the run.
    EXPECT_FALSE(AX::lastHit().hit(appPid));
}

TEST_F(AXTest, AWindowOnAnotherDesktopIsFoundByRemoteTokenThenNearTheLastFind)
{
    constexpr qint64 pid = 4242; // a process of its own: the cache lives for the run
    addApp(pid);
    // Two desktops with the first one current, so a window placed on desktop 2 is out of reach of
    // the ordinary list.
    windows().setSpaces({1, 2}, 1);
    const quint32 first = addWindow({0, 0, 10, 10}, pid, [](SimWindow& w) {
        w.space = 2;
        w.elementIdentifier = 5000;
    });
    const std::optional<AXElement> found = AX::windowOnAnySpace(pid, first);
    ASSERT_TRUE(found);
    EXPECT_EQ(AX::windowNumber(*found), first);
    EXPECT_EQ(AX::lastHit().hit(pid), 5000u);
    // With nothing remembered for this pid the search starts from identifier 0.
    EXPECT_EQ(windows().remoteTokenIdentifiers().first(), 0u);

    const quint32 second = addWindow({0, 0, 10, 10}, pid, [](SimWindow& w) {
        w.space = 2;
        w.elementIdentifier = 5100;
    });
    // This also empties the record of tried identifiers, so the first one read below belongs to
    // the second search.
    windows().clearWrites();
    ASSERT_TRUE(AX::windowOnAnySpace(pid, second));
    const QList<quint64> tried = windows().remoteTokenIdentifiers();
    EXPECT_EQ(tried.first(), 3000u); // 2000 below the last find
    EXPECT_EQ(tried.last(), 5100u);
    // The newest find replaces the older one as the place to start from next time.
    EXPECT_EQ(AX::lastHit().hit(pid), 5100u);
}

// No window has the number 0, and it gets no shortcut: the search runs its full three seconds. It
// may overrun by less than 0.01 s, and the failure is logged with the window and the pid.
TEST_F(AXTest, WindowNumberZeroIsSearchedForThreeSecondsAndLogged)
{
    addApp(4300);
    const platform::TimePoint start = now();
    EXPECT_FALSE(AX::windowOnAnySpace(4300, 0));
    const double spent = platform::toSeconds(now() - start);
    EXPECT_GE(spent, 3.0);
    EXPECT_LT(spent, 3.01);
    EXPECT_TRUE(desktop().systemLog().errors().contains(
        QStringLiteral("Window 0 of pid 4300 not found on any desktop")));
}

TEST_F(AXTest, WithoutRemoteTokensOnlyThisDesktopIsSearchedSilently)
{
    addApp();
    windows().setRemoteTokensAvailable(false);
    windows().setSpaces({1, 2}, 1);
    const quint32 away = addWindow({0, 0, 10, 10}, appPid, [](SimWindow& w) { w.space = 2; });
    EXPECT_FALSE(AX::windowOnAnySpace(appPid, away));
    // Without tokens the other desktops cannot be searched, so the call gives up without trying
    // one and without logging an error, unlike a search that runs out of time.
    EXPECT_EQ(windows().remoteTokenCreations(), 0);
    EXPECT_TRUE(desktop().systemLog().errors().isEmpty());
}

TEST_F(AXTest, OneBudgetCoversEverySearchOfAnOperation)
{
    addApp(4400);
    addApp(4401);
    // One budget is handed to both searches. Were each to have its own three seconds, the two
    // would take about six and miss the limit at the end.
    AX::SearchBudget budget;
    const platform::TimePoint start = now();
    EXPECT_FALSE(AX::windowOnAnySpace(4400, 77, budget));
    windows().clearWrites();
    // The second window of the same operation finds the budget spent: no token is tried.
    EXPECT_FALSE(AX::windowOnAnySpace(4401, 78, budget));
    EXPECT_EQ(windows().remoteTokenCreations(), 0);
    EXPECT_LT(platform::toSeconds(now() - start), 3.01);
}

TEST_F(AXTest, PressMenuItemTakesCommandAloneOnly)
{
    addApp(appPid, [](SimApplication& app) {
        app.menuBar = {
            {QStringLiteral("Apple"), {item(QStringLiteral("About"))}},
            {QStringLiteral("File"),
             {item(QStringLiteral("Save As"), QStringLiteral("s"), 1 << 0),  // Command+Shift
              item(QStringLiteral("Save All"), QStringLiteral("s"), 1 << 1), // Command+Option
              item(QStringLiteral("Save"), QStringLiteral("s"))}},
            {QStringLiteral("Edit"), {item(QStringLiteral("Select"), QStringLiteral("s"), 0)}},
        };
    });
    // "Save As" and "Save All" come first but carry further modifiers, so they are passed over.
    // "Edit/Select" would match as well, but "File/Save" comes before it and the first match wins.
    EXPECT_TRUE(AX::pressMenuItem(appPid, QStringLiteral("s")));
    EXPECT_EQ(windows().pressedMenuItems(), QStringList{QStringLiteral("File/Save")});
    EXPECT_FALSE(AX::pressMenuItem(appPid, QStringLiteral("S"))); // case counts
    EXPECT_FALSE(AX::pressMenuItem(appPid, QStringLiteral("q")));
    EXPECT_FALSE(AX::pressMenuItem(9999, QStringLiteral("s"))); // no such program
}

TEST_F(AXTest, AFailedPressOfTheFirstMatchEndsTheSearch)
{
    addApp(appPid, [](SimApplication& app) {
        SimMenuItem broken = item(QStringLiteral("Close"), QStringLiteral("w"), 0);
        broken.pressFails = true;
        // The second menu holds an item with the same key that would work. It must stay unpressed:
        // a failed press ends the call and does not move on to the next match.
        app.menuBar = {
            {QStringLiteral("File"), {broken}},
            {QStringLiteral("Window"), {item(QStringLiteral("Close"), QStringLiteral("w"), 0)}}};
    });
    EXPECT_FALSE(AX::pressMenuItem(appPid, QStringLiteral("w")));
    EXPECT_TRUE(windows().pressedMenuItems().isEmpty());
}

TEST_F(AXTest, HistoryItemsThroughBracketsOrTheCommandUpMenu)
{
    addApp(1, [](SimApplication& app) {
        app.menuBar = {{QStringLiteral("History"),
                        {item(QStringLiteral("Back"), QStringLiteral("["), 0),
                         item(QStringLiteral("Forward"), QStringLiteral("]"), 0)}}};
    });
    // This item has no command character, only a virtual key, and marks the menu to use in a
    // program without bracket shortcuts.
    SimMenuItem up = item(QStringLiteral("Enclosing Folder"));
    up.commandVirtualKey = 126;
    // Both menus contain the marking item, but "Short" has only two entries and is passed over for
    // "Go". Its "Back" and "Forward" have no shortcuts to find them by.
    addApp(2, [&](SimApplication& app) {
        app.menuBar = {{QStringLiteral("Short"), {item(QStringLiteral("A")), up}},
                       {QStringLiteral("Go"),
                        {item(QStringLiteral("Back")), item(QStringLiteral("Forward")), up}}};
    });
    // The second argument is true for forward and false for back.
    EXPECT_TRUE(AX::pressHistoryItem(1, true));
    EXPECT_TRUE(AX::pressHistoryItem(2, false));
    EXPECT_TRUE(AX::pressHistoryItem(2, true));
    EXPECT_EQ(windows().pressedMenuItems(),
              (QStringList{QStringLiteral("History/Forward"), QStringLiteral("Go/Back"),
                           QStringLiteral("Go/Forward")}));
}

TEST_F(AXTest, FocusedTextInputByRole)
{
    const std::pair<std::optional<QString>, bool> cases[] = {
        {QStringLiteral("AXTextField"), true},
        {QStringLiteral("AXTextArea"), true},
        {QStringLiteral("AXComboBox"), true},
        {QStringLiteral("AXButton"), false},
        {std::nullopt, false},
    };
    qint64 pid = 300;
    for (const auto& [role, text] : cases) {
        addApp(++pid, [&role = role](SimApplication& app) { app.focusedElementRole = role; });
        EXPECT_EQ(AX::focusedElementIsTextInput(pid), text) << role.value_or("none").toStdString();
    }
    // Pid 0, with no program behind it, answers false like a program without a focused element.
    EXPECT_FALSE(AX::focusedElementIsTextInput(0));
}

TEST_F(AXTest, AHungProgramCostsAtMostItsTimeOutPerRequest)
{
    addApp(appPid, [](SimApplication& app) { app.hung = true; });
    // Covers the point (50, 50), so the hit test below has a window of the hung program to ask
    // about.
    const quint32 number = addWindow({0, 0, 100, 100});
    // Costs are added up from time-outs: the focused window takes three requests of 0.25 s,
    // together 0.75 s. The hit test has a shorter limit of 0.15 s, and the menu press gives up
    // after its first request.
    struct Case {
        const char* name;
        std::function<bool()> call;
        double seconds;
    } cases[] = {
        {"one attribute",
         [] {
             return AX::attr<AXElement>(AX::application(appPid), QStringLiteral("AXFocusedWindow"))
                 .has_value();
         },
         0.25},
        {"focused window, three requests", [] { return AX::focusedWindow(appPid).has_value(); },
         0.75},
        {"hit test", [] { return AX::windowAt(QPointF(50, 50)).has_value(); }, 0.15},
        {"menu press", [] { return AX::pressMenuItem(appPid, QStringLiteral("w")); }, 0.25},
    };
    for (const Case& c : cases) {
        // Read anew for each case, as the time-outs of the cases before have already moved the
        // clock on.
        const platform::TimePoint start = now();
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_DOUBLE_EQ(platform::toSeconds(now() - start), c.seconds) << c.name;
    }
    Q_UNUSED(number);
}

// The token is 20 bytes: the pid in four, four zero bytes, four fixed bytes and the element
// identifier in eight. Both numbers are stored lowest byte first, so 0x01020304 appears as 04 03
// 02 01. Bytes that all differ make a wrong order show.
TEST_F(AXTest, RemoteTokenLayout)
{
    const QByteArray token = AX::remoteToken(0x01020304, 0x1122334455667788ull);
    EXPECT_EQ(token.toHex(), QByteArray("04030201"
                                        "00000000"
                                        "6f636f63"
                                        "8877665544332211"));
}

} // namespace
