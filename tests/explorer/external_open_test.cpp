#include "explorer/app_icon.h"
#include "explorer/app_settings.h"
#include "explorer/explorer_app.h"
#include "explorer/explorer_main_window.h"
#include "explorer/external_open.h"
#include "explorer/window_fixture.h"
#include "explorer/window_shortcuts.h"
#include "platform/file_system.h"
#include "platform/linux/local_socket_instance_channel.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QUrl>

#include <sys/stat.h>
#include <thread>

using namespace explorer_testing;

namespace {

// Items opened from outside, with real windows (on the offscreen display): every window a test
// opens is closed at its end, and nothing of the routing outlives it.
class ExternalOpenTest : public WindowTest {
protected:
    ExternalOpenTest() { ExternalOpen::reset(); }
    ~ExternalOpenTest() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<ExplorerMainWindow*>(widget))
                windows_ << window;
        }
        for (const QPointer<ExplorerMainWindow>& window : windows_)
            delete window.data();
        ExternalOpen::reset();
    }

    // A shown window of the main group at a folder, listed.
    ExplorerMainWindow* showWindow(const QString& relative)
    {
        AppSettings::shared().setLastFolder(path(relative));
        ExplorerMainWindow* window = ExplorerMainWindow::openWindow();
        windows_ << window;
        waitListed(*window->state().activePane());
        return window;
    }
    static QList<ExplorerMainWindow*> explorerWindows()
    {
        QList<ExplorerMainWindow*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<ExplorerMainWindow*>(widget);
                window && window->isVisible())
                windows << window;
        }
        return windows;
    }
    // Waits until the pane's selection holds exactly `item`.
    static bool waitSelected(PaneState& pane, const QString& item)
    {
        return testing_support::waitUntil([&] { return pane.selectedURLs() == QStringList{item}; });
    }

    QList<QPointer<ExplorerMainWindow>> windows_;
};

TEST_F(ExternalOpenTest, AFolderIsShownItselfAnythingElseSelectedInItsFolder)
{
    makeFolder("docs/inner");
    makeFile("docs/note.txt");
    makeFolder("bundle.app/Contents");
    const struct {
        const char* name;
        QString item;
        ExternalOpen::Request request;
    } cases[] = {
        {"a folder", path("docs"), {path("docs"), std::nullopt}},
        {"a package is a folder", path("bundle.app"), {path("bundle.app"), std::nullopt}},
        {"a file", path("docs/note.txt"), {path("docs"), path("docs/note.txt")}},
        {"dots are resolved",
         path("docs/inner/../note.txt"),
         {path("docs"), path("docs/note.txt")}},
        {"nothing there", path("docs/gone"), {path("docs"), path("docs/gone")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExternalOpen::request(c.item), c.request);
    }
}

TEST_F(ExternalOpenTest, ItemsOpenInNewTabsOfTheFrontWindowInOrder)
{
    makeFolder("home");
    makeFolder("a");
    makeFolder("b");
    makeFile("b/note.txt");
    // A folder whose name's bytes are no text, given by its URL with those bytes escaped.
    const QString odd = platform::decodePath("c\xe9");
    makeFolder(odd);
    ExplorerMainWindow* window = showWindow("home");
    WindowState& state = window->state();

    ExplorerApp().openUrls({QUrl::fromLocalFile(path("a")).toString(),
                            QStringLiteral("https://example.com/"),
                            QString::fromLatin1(platform::fileUrl(path(odd))),
                            QUrl::fromLocalFile(path("b/note.txt")).toString()});
    EXPECT_EQ(tabFolders(state), QStringList({"home", "a", odd, "b"}));
    EXPECT_EQ(selectedIndex(state), 3);
    EXPECT_TRUE(waitSelected(*state.activePane(), path("b/note.txt")));
    EXPECT_EQ(explorerWindows().size(), 1);
}

TEST_F(ExternalOpenTest, WithoutAVisibleWindowANewWindowOpensAtTheItem)
{
    makeFolder("home");
    makeFolder("docs");
    makeFile("docs/note.txt");
    ExplorerMainWindow* minimised = showWindow("home");
    minimised->showMinimized();
    ASSERT_TRUE(minimised->isMinimized());

    ExternalOpen::open({path("docs/note.txt")});
    EXPECT_FALSE(ExternalOpen::pending());
    EXPECT_EQ(minimised->state().tabs().size(), 1);
    const QList<ExplorerMainWindow*> windows = explorerWindows();
    ASSERT_EQ(windows.size(), 2);
    ExplorerMainWindow* opened = windows.first() == minimised ? windows.last() : windows.first();
    ASSERT_TRUE(opened->seed());
    EXPECT_EQ(opened->seed()->path, path("docs"));
    EXPECT_EQ(opened->state().activePane()->currentURL(), path("docs"));
    EXPECT_TRUE(waitSelected(*opened->state().activePane(), path("docs/note.txt")));
}

// Before any window came on screen, a request waits; which new window takes it depends on its
// seed, and it is taken once.
TEST_F(ExternalOpenTest, ARequestWaitsForTheFirstWindowThatMayTakeIt)
{
    makeFolder("home");
    makeFolder("docs");
    makeFolder("other");
    makeFile("docs/note.txt");
    AppSettings::shared().setLastFolder(path("home"));

    ExternalOpen::open({path("other")});
    ExternalOpen::open({path("docs/note.txt")}); // replaces the first
    ASSERT_EQ(ExternalOpen::pending(),
              ExternalOpen::Request({path("docs"), path("docs/note.txt")}));
    EXPECT_TRUE(explorerWindows().isEmpty());

    // A window for another folder leaves the request waiting.
    ExplorerMainWindow other(WindowSeed{.path = path("other")});
    EXPECT_EQ(other.state().activePane()->currentURL(), path("other"));
    EXPECT_TRUE(ExternalOpen::pending());
    // A window of the main group takes it, with the item selected once listed.
    ExplorerMainWindow first;
    EXPECT_FALSE(ExternalOpen::pending());
    EXPECT_EQ(first.state().activePane()->currentURL(), path("docs"));
    EXPECT_TRUE(waitSelected(*first.state().activePane(), path("docs/note.txt")));
    // The next one opens where it usually does.
    ExplorerMainWindow second;
    EXPECT_EQ(second.state().activePane()->currentURL(), path("home"));

    // A window seeded for the request's folder takes it too.
    ExternalOpen::open({path("docs")});
    ExplorerMainWindow seeded(WindowSeed{.path = path("docs")});
    EXPECT_FALSE(ExternalOpen::pending());
    waitListed(*first.state().activePane());
    waitListed(*other.state().activePane());
    waitListed(*second.state().activePane());
    waitListed(*seeded.state().activePane());
}

TEST_F(ExternalOpenTest, NothingToOpenOnlyBringsTheExplorerForward)
{
    makeFolder("home");
    ExplorerMainWindow* window = showWindow("home");
    ExplorerApp app;
    app.openUrls({QStringLiteral("mailto:someone@example.com")});
    app.openUrls({});
    EXPECT_EQ(window->state().tabs().size(), 1);
    EXPECT_FALSE(ExternalOpen::pending());
    EXPECT_EQ(explorerWindows().size(), 1);
    // Started again without items while no window shows: a window opens.
    window->close();
    app.reopen();
    EXPECT_EQ(explorerWindows().size(), 1);
}

// A second launch with a folder hands it over the user's private socket; the running explorer
// opens it in a tab.
TEST_F(ExternalOpenTest, ASecondLaunchWithAFolderOpensATabInTheRunningExplorer)
{
    makeFolder("home");
    makeFolder("docs");
    ExplorerMainWindow* window = showWindow("home");
    const QString runtime = path("runtime/tavelin");
    const QString identifier = QStringLiteral("app.tavelin.explorer");

    platform::LocalSocketInstanceChannel running(runtime);
    ASSERT_TRUE(running.claim(identifier));
    ExplorerApp app;
    app.listen(running);
    struct stat folder {};
    struct stat socket {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime).constData(), &folder), 0);
    ASSERT_EQ(::stat(QFile::encodeName(running.socketPath()).constData(), &socket), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700);
    EXPECT_EQ(socket.st_mode & 0777, 0600);

    platform::LocalSocketInstanceChannel second(runtime);
    ASSERT_FALSE(second.claim(identifier));
    bool handedOver = false;
    std::thread launch([&] {
        handedOver = second.forward({QUrl::fromLocalFile(path("docs")).toString()}, false);
    });
    const bool opened =
        testing_support::waitUntil([&] { return window->state().tabs().size() == 2; });
    launch.join();
    EXPECT_TRUE(handedOver);
    ASSERT_TRUE(opened);
    EXPECT_EQ(tabFolders(window->state()), QStringList({"home", "docs"}));
    EXPECT_EQ(selectedIndex(window->state()), 1);
}

// The launch tasks: the icon only when it is not the explorer's own, and the windows'
// shortcuts once.
TEST_F(ExternalOpenTest, LaunchPutsAGeneratedIconInPlaceAndInstallsTheShortcutsOnce)
{
    const struct {
        const char* name;
        AppIconStyle::Value style;
        int applied;
    } cases[] = {
        {"the explorer's own icon needs nothing", AppIconStyle::tavelin, 0},
        {"a generated icon is put in place", AppIconStyle::windows, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Platform::current().defaults().setValue("appIconStyle",
                                                          AppIconStyle::rawValue(c.style));
        int applied = 0;
        AppIcon::setApplier([&](AppIconStyle::Value style, const QString&, const QString&) {
            EXPECT_EQ(style, c.style);
            ++applied;
        });
        ExplorerApp::applyIconAtLaunch();
        EXPECT_EQ(applied, c.applied);
        AppIcon::setApplier(nullptr);
    }
    ExplorerApp app;
    app.installShortcuts();
    const WindowShortcuts* shortcuts = app.shortcuts();
    app.installShortcuts();
    EXPECT_TRUE(shortcuts);
    EXPECT_EQ(app.shortcuts(), shortcuts);
}

} // namespace
