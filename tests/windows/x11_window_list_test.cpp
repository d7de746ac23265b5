// The window list and the focus history against real programs (xterm) on an X server (Xvfb)
// and a window manager of the test's own.
#include "platform/linux/linux_workspace.h"
#include "platform/linux/x11_windows.h"
#include "platform/manual_scheduler.h"
#include "platform/window_server.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "windows/ax.h"
#include "windows/focus_history.h"
#include "windows/layout_store.h"
#include "windows/window_layouts.h"
#include "windows/window_list.h"
#include "windows/window_mover.h"
#include "windows/x11_window_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

using platform::X11Windows;

namespace {

const QString terminalProgram = QStringLiteral("/usr/bin/xterm");

QStringList listedTitles(const QList<WindowItem>& items)
{
    QStringList titles;
    for (const WindowItem& item : items)
        titles.append(item.title);
    return titles;
}

class X11WindowListTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!QFileInfo(terminalProgram).isExecutable())
            GTEST_SKIP() << "no xterm to open windows with";
        windows_ = std::make_shared<X11Windows>(session().display());
        ASSERT_TRUE(windows_->isAvailable());
        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path());
        platform::Platform::Services services = x11WindowServices(*desktop_, windows_);
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        // No desktop entries but the test's own: programs are known by their windows alone.
        workspace().setApplicationFolders({{}, {folder_.filePath(QStringLiteral("data"))}, {}});
        FocusHistory::shared().clear();
    }

    platform::LinuxWorkspace& workspace()
    {
        return dynamic_cast<platform::LinuxWorkspace&>(platform_->workspace());
    }

    void TearDown() override
    {
        for (QProcess* terminal : std::as_const(terminals_)) {
            terminal->kill();
            terminal->waitForFinished(5000);
        }
        qDeleteAll(terminals_);
        terminals_.clear();
        // The manager lets the windows go before the next test opens its own.
        if (windows_)
            testing_support::waitUntil([&] { return openedPids().isEmpty(); },
                                       testing_support::managerBound);
        FocusHistory::shared().clear();
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        windows_.reset();
    }

    QList<qint64> openedPids() const
    {
        QList<qint64> pids = windows_->pids();
        pids.removeAll(QCoreApplication::applicationPid());
        return pids;
    }

    // A terminal of its own process, titled, managed and in front; its window number.
    quint32 openTerminal(const QString& title, QPoint at = {60, 60})
    {
        auto* terminal = new QProcess;
        terminals_.append(terminal);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session().display()));
        terminal->setProcessEnvironment(environment);
        // 50 x 15 characters, well above the other desktops' size floor; the terminal waits
        // on a command that reads nothing.
        terminal->start(terminalProgram,
                        {QStringLiteral("-T"), title, QStringLiteral("-geometry"),
                         QStringLiteral("50x15+%1+%2").arg(at.x()).arg(at.y()),
                         QStringLiteral("-e"), QStringLiteral("sleep"), QStringLiteral("600")});
        EXPECT_TRUE(terminal->waitForStarted(5000));
        const qint64 pid = terminal->processId();
        std::optional<quint32> number;
        const bool managed = testing_support::waitUntil(
            [&] {
                const QList<AX::AXElement> windows =
                    AX::attr<QList<AX::AXElement>>(AX::application(pid),
                                                   QStringLiteral("AXWindows"))
                        .value_or(QList<AX::AXElement>());
                number = windows.isEmpty() ? std::nullopt : AX::windowNumber(windows.first());
                return number.has_value();
            },
            testing_support::managerBound);
        EXPECT_TRUE(managed) << "the terminal " << title.toStdString() << " was not managed";
        // The manager does not always give a new window the focus: ask for it.
        const bool front = testing_support::waitUntil(
            [&] { return windows_->activePid() == pid || (windows_->activate(pid) && false); },
            testing_support::managerBound);
        EXPECT_TRUE(front) << "the terminal " << title.toStdString()
                           << " did not come to the front";
        return number.value_or(0);
    }
    qint64 pidOf(int terminal) const { return terminals_.at(terminal)->processId(); }

    // Lists until the titles read as expected (the manager acts on its own time).
    bool listsAs(const QStringList& titles, bool showsMinimized, bool includeHidden,
                 bool byRecentUse = false)
    {
        return testing_support::waitUntil(
            [&] {
                last_ = listedTitles(WindowList::snapshot(showsMinimized, includeHidden,
                                                          std::nullopt, false, byRecentUse));
                return last_ == titles;
            },
            testing_support::managerBound);
    }

    QTemporaryDir folder_;
    std::shared_ptr<X11Windows> windows_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    QList<QProcess*> terminals_;
    QStringList last_;
};

TEST_F(X11WindowListTest, ListsRealWindowsWithTheirTitlesFrontToBack)
{
    const quint32 one = openTerminal(QStringLiteral("Term one"), {40, 40});
    openTerminal(QStringLiteral("Term two"), {400, 40});
    openTerminal(QStringLiteral("Term three"), {40, 400});

    EXPECT_TRUE(listsAs(
        {QStringLiteral("Term three"), QStringLiteral("Term two"), QStringLiteral("Term one")},
        false, false))
        << testing::PrintToString(last_);
    const QList<WindowItem> items = WindowList::snapshot(false, false, std::nullopt, false, false);
    ASSERT_EQ(items.size(), 3);
    const WindowItem& oldest = items[2];
    EXPECT_EQ(oldest.windowID, one);
    EXPECT_EQ(oldest.pid, pidOf(0));
    EXPECT_EQ(oldest.appName, QStringLiteral("xterm"));
    EXPECT_FALSE(oldest.isMinimized);

    // Bringing the first to the front moves it up.
    ASSERT_TRUE(platform_->workspace().activate(pidOf(0)));
    EXPECT_TRUE(listsAs(
        {QStringLiteral("Term one"), QStringLiteral("Term three"), QStringLiteral("Term two")},
        false, false))
        << testing::PrintToString(last_);
}

TEST_F(X11WindowListTest, AMinimisedWindowOnlyWithShowsMinimized)
{
    openTerminal(QStringLiteral("Term one"), {40, 40});
    const quint32 two = openTerminal(QStringLiteral("Term two"), {400, 40});
    ASSERT_EQ(
        platform_->accessibility().setAttributeValue({pidOf(1), X11Windows::windowHandle(two), 0},
                                                     QStringLiteral("AXMinimized"), true),
        platform::AXError::success);

    // A program whose every window is minimised counts as hidden here, so hidden programs are
    // asked for as well.
    EXPECT_TRUE(listsAs({QStringLiteral("Term one")}, false, true))
        << testing::PrintToString(last_);
    EXPECT_TRUE(listsAs({QStringLiteral("Term one"), QStringLiteral("Term two")}, true, true))
        << testing::PrintToString(last_);
    const QList<WindowItem> items = WindowList::snapshot(true, true, std::nullopt, false, false);
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[1].isMinimized);
}

TEST_F(X11WindowListTest, TheFocusHistoryFollowsActivationsAndOrdersTheList)
{
    const quint32 one = openTerminal(QStringLiteral("Term one"), {40, 40});
    const quint32 two = openTerminal(QStringLiteral("Term two"), {400, 40});
    const quint32 three = openTerminal(QStringLiteral("Term three"), {40, 400});
    FocusHistory& history = FocusHistory::shared();
    FocusHistory local;
    local.start();
    EXPECT_EQ(local.order(), QList<quint32>{three});

    ASSERT_TRUE(platform_->workspace().activate(pidOf(0)));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            desktop_->manualScheduler().advance(FocusHistory::settleDelay);
            return local.order() == QList<quint32>{one, three};
        },
        testing_support::managerBound))
        << testing::PrintToString(local.order());

    // The switcher's order: the window in front, then the history, then front to back.
    history.use(two);
    EXPECT_TRUE(listsAs(
        {QStringLiteral("Term one"), QStringLiteral("Term two"), QStringLiteral("Term three")},
        false, false, true))
        << testing::PrintToString(last_);
    // The history has not heard of the window brought forward yet: it is first all the same.
    history.clear();
    history.use(one);
    history.use(two);
    ASSERT_TRUE(platform_->workspace().activate(pidOf(2)));
    EXPECT_TRUE(listsAs(
        {QStringLiteral("Term three"), QStringLiteral("Term two"), QStringLiteral("Term one")},
        false, false, true))
        << testing::PrintToString(last_);
}

TEST_F(X11WindowListTest, AWindowOnAnotherDesktopIsListedOnceAsThatDesktops)
{
    openTerminal(QStringLiteral("Term one"), {40, 40});
    const quint32 away = openTerminal(QStringLiteral("Term away"), {400, 40});
    // The manager's second desktop.
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    xcb_ewmh_connection_t ewmh{};
    ASSERT_TRUE(
        xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(connection, &ewmh), nullptr));
    xcb_ewmh_request_change_wm_desktop(&ewmh, 0, away, 1, XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    xcb_flush(connection);
    const bool moved = testing_support::waitUntil(
        [&] {
            const QList<QVariantMap> onScreen = platform_->windowServer().copyWindowInfo(true);
            return std::none_of(onScreen.begin(), onScreen.end(), [&](const QVariantMap& entry) {
                return entry.value(QStringLiteral("kCGWindowNumber")).toLongLong() == away;
            });
        },
        testing_support::managerBound);
    xcb_ewmh_connection_wipe(&ewmh);
    xcb_disconnect(connection);
    ASSERT_TRUE(moved) << "the manager did not move the window to its second desktop";

    const QList<WindowItem> items = WindowList::snapshot(false, false, std::nullopt, true, false);
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [&](const WindowItem& item) { return item.windowID == away; }),
              1)
        << testing::PrintToString(listedTitles(items));
    // As a window of that other desktop, which the current desktop's list leaves out.
    for (const WindowItem& item : items) {
        EXPECT_EQ(item.isOtherSpace, item.windowID == away) << item.title.toStdString();
    }
    const QList<WindowItem> here = WindowList::snapshot(false, false, std::nullopt, false, false);
    EXPECT_TRUE(std::none_of(here.begin(), here.end(),
                             [&](const WindowItem& item) { return item.windowID == away; }))
        << testing::PrintToString(listedTitles(here));
}

// A program outside the suite takes the identifier and name of the desktop entry it comes from
// (here by its windows' class, before an entry named like its program): the window list, the
// running programs, the front program and a layout's capture all know it by them.
TEST_F(X11WindowListTest, ARealProgramIsKnownByItsDesktopEntry)
{
    QTemporaryDir data;
    ASSERT_TRUE(QDir().mkpath(data.filePath(QStringLiteral("applications"))));
    const auto write = [&](const QString& id, const QByteArray& contents) {
        QFile file(data.filePath(QStringLiteral("applications/") + id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + contents);
    };
    write(QStringLiteral("org.example.Terminal.desktop"),
          "Name=Example Terminal\nExec=" + terminalProgram.toUtf8() + "\nStartupWMClass=XTerm\n");
    write(QStringLiteral("xterm.desktop"),
          "Name=Named Like It\nExec=" + terminalProgram.toUtf8() + "\n");
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("none")).toUtf8());
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());
    workspace().setApplicationFolders(platform::DesktopApplications::environmentFolders());
    qputenv("XDG_DATA_HOME", home);
    qputenv("XDG_DATA_DIRS", dirs);
    if (home.isNull())
        qunsetenv("XDG_DATA_HOME");
    if (dirs.isNull())
        qunsetenv("XDG_DATA_DIRS");

    const quint32 number = openTerminal(QStringLiteral("Known"));
    const qint64 pid = pidOf(0);
    const QString identifier = QStringLiteral("org.example.Terminal");

    const QList<WindowItem> items = WindowList::snapshot(true, true, std::nullopt, false, false);
    const auto item = std::find_if(items.begin(), items.end(),
                                   [&](const WindowItem& i) { return i.windowID == number; });
    ASSERT_NE(item, items.end());
    EXPECT_EQ(item->bundleID, identifier);
    EXPECT_EQ(item->appName, QStringLiteral("Example Terminal"));

    const QList<platform::RunningApplication> running = workspace().runningApplications();
    const auto program =
        std::find_if(running.begin(), running.end(),
                     [&](const platform::RunningApplication& a) { return a.processId == pid; });
    ASSERT_NE(program, running.end());
    EXPECT_EQ(program->bundleIdentifier, identifier);
    EXPECT_EQ(program->activationPolicy, platform::ActivationPolicy::regular);
    const std::optional<platform::RunningApplication> front = workspace().frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, identifier);
    EXPECT_EQ(front->name, QStringLiteral("Example Terminal"));

    WindowLayouts layouts;
    const QList<SavedWindow> saved = layouts.capture(identifier);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.constFirst().bundleID, identifier);
    EXPECT_EQ(saved.constFirst().title, QStringLiteral("Known"));
}

// A window whose program sets no process id (xcalc, xeyes) is listed like any other, named
// after its desktop entry, and saved layouts keep it.
TEST_F(X11WindowListTest, AWindowWithoutAProcessIdIsListedAndSaved)
{
    QTemporaryDir data;
    ASSERT_TRUE(QDir().mkpath(data.filePath(QStringLiteral("applications"))));
    QFile entry(data.filePath(QStringLiteral("applications/org.example.Calc.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Example Calculator\nExec=/usr/bin/env "
                "calc\nStartupWMClass=Calc\n");
    entry.close();
    workspace().setApplicationFolders({{}, {data.path()}, {}});

    // The window goes with its connection, whatever the test's outcome.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> own(
        xcb_connect(session().display().constData(), nullptr), &xcb_disconnect);
    xcb_connection_t* connection = own.get();
    ASSERT_FALSE(xcb_connection_has_error(connection));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 40, 40, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const char title[] = "Calculator";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof title - 1, title);
    const char classes[] = "calc\0Calc\0";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, sizeof classes - 1, classes);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    ASSERT_TRUE(testing_support::waitUntilManaged(connection, window));

    const qint64 program = X11Windows::unownedProgram(window);
    std::optional<WindowItem> item;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            for (const WindowItem& each :
                 WindowList::snapshot(true, true, std::nullopt, false, false))
                if (each.windowID == window)
                    item = each;
            return item.has_value();
        },
        testing_support::managerBound))
        << "not in the switcher's list";
    EXPECT_EQ(item->pid, program);
    EXPECT_EQ(item->title, QStringLiteral("Calculator"));
    EXPECT_EQ(item->bundleID, QStringLiteral("org.example.Calc"));
    EXPECT_EQ(item->appName, QStringLiteral("Example Calculator"));

    WindowLayouts layouts;
    const QList<SavedWindow> saved = layouts.capture(QStringLiteral("org.example.Calc"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.constFirst().title, QStringLiteral("Calculator"));
}


// Show desktop and back, as the corner or Win+D do it: every window goes, and each round trip
// brings them back lying as they did, the front one in front.
TEST_F(X11WindowListTest, ShowDesktopBringsTheWindowsBackInTheirOrder)
{
    // The terminals' own entry gives them an identifier (the test program has none, and a
    // program with the suite's identifier is never cleared).
    const QString folder = folder_.filePath(QStringLiteral("data/applications"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile entry(folder + QStringLiteral("/org.example.Terminal.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Example Terminal\nExec=" +
                terminalProgram.toUtf8() + "\nStartupWMClass=XTerm\n");
    entry.close();
    workspace().setApplicationFolders({{}, {folder_.filePath(QStringLiteral("data"))}, {}});
    const quint32 one = openTerminal(QStringLiteral("Term one"), {40, 40});
    const quint32 two = openTerminal(QStringLiteral("Term two"), {300, 80});
    const quint32 three = openTerminal(QStringLiteral("Term three"), {560, 120});
    // Front to back one, two, three: bringing the programs back one after another in the order
    // they came, the front one last, would lay them one, three, two.
    for (const int terminal : {2, 1, 0}) {
        ASSERT_TRUE(platform_->workspace().activate(pidOf(terminal)));
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return windows_->activePid() == pidOf(terminal); },
            testing_support::managerBound));
    }
    const auto stacking = [&] {
        QList<quint32> numbers;
        for (const QVariantMap& entry : platform_->windowServer().copyWindowInfo(true)) {
            const quint32 number = entry.value(QStringLiteral("kCGWindowNumber")).toUInt();
            if (number == one || number == two || number == three)
                numbers.append(number);
        }
        return numbers;
    };
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return stacking() == QList<quint32>{one, two, three}; },
        testing_support::managerBound))
        << testing::PrintToString(stacking());
    // The mover's time goes as the clock does, as on the desktop: what it leaves for later
    // waits for the manager as long as it would there.
    QElapsedTimer clock;
    clock.start();
    qint64 passed = 0;
    const auto timePasses = [&] {
        const qint64 now = clock.elapsed();
        desktop_->manualScheduler().advance(std::chrono::milliseconds(now - passed));
        passed = now;
    };
    WindowMover mover;
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE(trip);
        mover.toggleShowDesktop();
        EXPECT_TRUE(testing_support::waitUntil(
            [&] {
                timePasses();
                return stacking().isEmpty();
            },
            testing_support::managerBound))
            << testing::PrintToString(stacking());
        mover.toggleShowDesktop();
        EXPECT_TRUE(testing_support::waitUntil(
            [&] {
                timePasses();
                return stacking() == QList<quint32>{one, two, three} &&
                       windows_->activePid() == pidOf(0);
            },
            testing_support::managerBound))
            << testing::PrintToString(stacking());
    }
}

} // namespace
