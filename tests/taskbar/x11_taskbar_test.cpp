// The taskbar's entries and actions against real programs on an X server (Xvfb) and a window
// manager of the test's own, with desktop entries and an icon theme in a temporary folder.
#include "platform/linux/desktop_entry_applications.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/routing_command_runner.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_desktop.h"
#include "platform/suite.h"
#include "settings/prefs_store.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "taskbar/taskbar_model.h"
#include "windows/ax.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>

using platform::X11Windows;

namespace {

const QString peerProgram = testing_support::buildPath(u"bin/x11_app_peer");

class X11TaskbarTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        windows_ = std::make_shared<X11Windows>(session().display());
        ASSERT_TRUE(windows_->isAvailable());
        desktop_ = std::make_unique<platform::SimDesktop>(folder_.filePath(QStringLiteral("sim")));
        platform::Platform::Services services = desktop_->services(platform::Bundle::main());
        services.accessibility = windows_;
        services.windowServer =
            std::shared_ptr<platform::WindowServer>(windows_, &windows_->windowServer());
        services.workspace = std::make_shared<platform::LinuxWorkspace>(
            QCoreApplication::applicationDirPath(), windows_);
        // Commands start for real, as in the program.
        services.commands = std::make_shared<platform::RoutingCommandRunner>();
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);

        // The entries and the icon theme of the test's own.
        ASSERT_TRUE(QDir().mkpath(data("applications")));
        ASSERT_TRUE(QDir().mkpath(data("icons/tavelin-test/48x48/apps")));
        writeFile(data("icons/tavelin-test/index.theme"),
                  "[Icon Theme]\nName=Test\nDirectories=48x48/apps\n\n"
                  "[48x48/apps]\nSize=48\nType=Fixed\n");
        themePaths_ = QIcon::themeSearchPaths();
        themeName_ = QIcon::themeName();
        QIcon::setThemeSearchPaths({data("icons")});
        QIcon::setThemeName(QStringLiteral("tavelin-test"));
        // The desktop's folders as the environment names them: the test's own only.
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", data("none").toUtf8());
        qputenv("XDG_DATA_DIRS", data(QString()).toUtf8());
        workspace().setApplicationFolders(platform::DesktopApplications::environmentFolders());
        for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", home}, {"XDG_DATA_DIRS", dirs}}) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }

        PrefsStore::shared().update([](AppPrefs& prefs) {
            prefs.taskbar = BarPrefs();
            prefs.taskbar.pinnedApps.clear();
        });
    }

    void TearDown() override
    {
        for (QProcess* peer : std::as_const(peers_)) {
            peer->kill();
            peer->waitForFinished(5000);
        }
        qDeleteAll(peers_);
        peers_.clear();
        // Programs the workspace launched are ended by their process id.
        for (const qint64 pid : std::as_const(launched_))
            ::kill(pid_t(pid), SIGKILL);
        if (windows_)
            testing_support::waitUntil(
                [&] {
                    QList<qint64> pids = windows_->pids();
                    pids.removeAll(QCoreApplication::applicationPid());
                    return pids.isEmpty();
                },
                testing_support::managerBound);
        if (!themePaths_.isEmpty()) {
            QIcon::setThemeSearchPaths(themePaths_);
            QIcon::setThemeName(themeName_);
        }
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.taskbar = BarPrefs(); });
        model_.reset();
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        windows_.reset();
    }

    platform::LinuxWorkspace& workspace()
    {
        return dynamic_cast<platform::LinuxWorkspace&>(platform_->workspace());
    }
    QString data(const QString& path) const
    {
        return folder_.filePath(QStringLiteral("data/") + path);
    }
    static void writeFile(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void writeEntry(const QString& id, const QByteArray& keys)
    {
        writeFile(data("applications/") + id + ".desktop",
                  "[Desktop Entry]\nType=Application\n" + keys);
    }
    void writeThemeIcon(const QString& name, QColor colour)
    {
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(colour);
        ASSERT_TRUE(icon.save(data("icons/tavelin-test/48x48/apps/") + name + ".png"));
    }
    // The peer's arguments after the display.
    QStringList peerArguments(const QString& className, const QStringList& options = {}) const
    {
        return QStringList{QString::fromLatin1(session().display()), className.toLower(),
                           className, className + " window"} +
               options;
    }
    // A program with one window of that class; its process id once the manager shows it
    // (none for a window that carries no process id of its own).
    qint64 startPeer(const QString& className, const QStringList& options = {},
                     bool waitForWindow = true)
    {
        auto* peer = new QProcess;
        peers_.append(peer);
        peer->start(peerProgram, peerArguments(className, options));
        EXPECT_TRUE(peer->waitForStarted(5000));
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return peer->canReadLine() || peer->state() != QProcess::Running; }))
            << className.toStdString() << " did not open its window";
        const qint64 pid = peer->processId();
        if (waitForWindow) {
            EXPECT_TRUE(testing_support::waitUntil([&] { return !windowsOf(pid).isEmpty(); },
                                                   testing_support::managerBound))
                << className.toStdString() << " was not managed";
        }
        return pid;
    }
    // A real client (xclock, xterm...) on the session's display; its window is waited for by
    // the caller.
    void startClient(const QString& program, const QStringList& arguments = {})
    {
        auto* client = new QProcess;
        peers_.append(client);
        client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client->start(program, QStringList{"-display", QString::fromLatin1(session().display())} +
                                   arguments);
        EXPECT_TRUE(client->waitForStarted(5000)) << program.toStdString();
    }
    QList<platform::AXElement> windowsOf(qint64 pid) const
    {
        return AX::attr<QList<platform::AXElement>>(AX::application(pid),
                                                    QStringLiteral("AXWindows"))
            .value_or(QList<platform::AXElement>{});
    }
    // Refreshes until `holds` does (the manager and the programs act on their own time).
    bool refreshUntil(const std::function<bool()>& holds)
    {
        return testing_support::waitUntil(
            [&] {
                model_->refresh();
                return holds();
            },
            testing_support::managerBound);
    }
    std::optional<TaskbarApp> entry(const QString& id) const { return model_->entry(id); }
    QStringList names() const
    {
        QStringList listed;
        for (const TaskbarApp& app : model_->apps())
            listed << app.name;
        return listed;
    }
    QStringList ids() const
    {
        QStringList listed;
        for (const TaskbarApp& app : model_->apps())
            listed << app.id;
        return listed;
    }

    QTemporaryDir folder_;
    std::shared_ptr<X11Windows> windows_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    std::unique_ptr<TaskbarModel> model_ = std::make_unique<TaskbarModel>();
    QList<QProcess*> peers_;
    QList<qint64> launched_;
    QStringList themePaths_;
    QString themeName_;
};

TEST_F(X11TaskbarTest, RealProgramsAreListedByTheirEntriesNamesAndIcons)
{
    writeThemeIcon(QStringLiteral("red-maker"), Qt::red);
    writeThemeIcon(QStringLiteral("blue-maker"), Qt::blue);
    // Known by their windows' class alone: their commands name another program.
    writeEntry("org.example.Red",
               "Name=Red Maker\nIcon=red-maker\nExec=/usr/bin/env red\nStartupWMClass=RedMaker\n");
    writeEntry("org.example.Blue", "Name=Blue Maker\nIcon=blue-maker\nExec=/usr/bin/env blue\n"
                                   "StartupWMClass=BlueMaker\n");
    // An icon the theme does not have, and a command whose quoting is broken.
    writeEntry("org.example.Faded",
               "Name=Faded\nIcon=no-such-icon\nExec=/usr/bin/env faded\nStartupWMClass=Faded\n");
    writeEntry("org.example.Broken", "Name=Broken\nExec=\"" + peerProgram.toUtf8() +
                                         " --mark\nStartupWMClass=Broken\n");
    // A window that names no process is known by its class and entry all the same.
    writeEntry("org.example.Unowned",
               "Name=Unowned Maker\nExec=/usr/bin/env unowned\nStartupWMClass=Unowned\n");
    const QStringList pinned{QStringLiteral("org.example.Broken")};
    PrefsStore::shared().update([&](AppPrefs& prefs) { prefs.taskbar.pinnedApps = pinned; });

    const qint64 red = startPeer(QStringLiteral("RedMaker"));
    const qint64 blue = startPeer(QStringLiteral("BlueMaker"));
    const qint64 nameless = startPeer(QStringLiteral("Nameless"), {"--icon", "00ff00"});
    const qint64 faded = startPeer(QStringLiteral("Faded"));
    const qint64 plain = startPeer(QStringLiteral("Plain"));
    // No process id, and one of a process that is not there: each is an entry of its own,
    // known by its windows.
    startPeer(QStringLiteral("Unowned"), {"--no-pid"}, false);
    startPeer(QStringLiteral("Ghost"), {"--pid", "4194303"}, false);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QList<qint64> pids = windows_->pids();
            return pids.contains(4194303) &&
                   std::any_of(pids.begin(), pids.end(), X11Windows::isUnowned);
        },
        testing_support::managerBound));

    const QString namelessID = QStringLiteral("pid:%1").arg(nameless);
    const QString plainID = QStringLiteral("pid:%1").arg(plain);
    const QString ghostID = QStringLiteral("pid:4194303");
    const QStringList expected{
        "org.example.Red", "org.example.Blue",    namelessID, "org.example.Faded",
        plainID,           "org.example.Unowned", ghostID};
    EXPECT_TRUE(refreshUntil([&] {
        QStringList listed = ids();
        // The unowned windows come after the processes, in the manager's order.
        return std::is_permutation(listed.begin(), listed.end(), expected.begin(),
                                   expected.end()) &&
               listed.mid(0, 5) == expected.mid(0, 5);
    })) << testing::PrintToString(ids());
    const std::optional<TaskbarApp> unowned = entry(QStringLiteral("org.example.Unowned"));
    ASSERT_TRUE(unowned && unowned->running);
    EXPECT_TRUE(X11Windows::isUnowned(unowned->running->processId));
    EXPECT_EQ(unowned->name, "Unowned Maker");
    EXPECT_EQ(unowned->windowCount, 1);
    EXPECT_TRUE(unowned->running->executablePath.isEmpty()) << "no process facts";
    const std::optional<TaskbarApp> ghost = entry(ghostID);
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->name, "Ghost");
    EXPECT_EQ(ghost->windowCount, 1);

    // Without an entry, a program is named after its executable.
    const struct {
        QString id;
        qint64 pid;
        QString name;
        QColor colour;
    } shown[] = {{"org.example.Red", red, "Red Maker", Qt::red},
                 {"org.example.Blue", blue, "Blue Maker", Qt::blue},
                 {namelessID, nameless, "x11_app_peer", Qt::green},
                 {"org.example.Faded", faded, "Faded", QColor()},
                 {plainID, plain, "x11_app_peer", QColor()}};
    for (const auto& s : shown) {
        const std::optional<TaskbarApp> app = entry(s.id);
        ASSERT_TRUE(app) << s.id.toStdString();
        EXPECT_EQ(app->running->processId, s.pid) << s.id.toStdString();
        EXPECT_EQ(app->name, s.name) << s.id.toStdString();
        EXPECT_EQ(app->windowCount, 1) << s.id.toStdString();
        if (s.colour.isValid())
            EXPECT_EQ(app->icon.pixelColor(app->icon.width() / 2, app->icon.height() / 2),
                      s.colour)
                << s.id.toStdString();
        else // the icon its window carries (some managers give one), else the generic one
            EXPECT_EQ(app->icon,
                      windows_->windowIcon(s.pid).value_or(workspace().genericApplicationIcon()))
                << s.id.toStdString();
    }
    EXPECT_EQ(PrefsStore::shared().config().taskbar.pinnedApps, pinned)
        << "an entry that cannot run gives no entry but stays pinned";
    EXPECT_FALSE(workspace().launchApplication(QStringLiteral("org.example.Broken")));
}

TEST_F(X11TaskbarTest, AClickMinimisesAndRestoresARealWindow)
{
    writeEntry("org.example.Red", "Name=Red Maker\nExec=/usr/bin/env red\nStartupWMClass=RedMaker\n");
    const qint64 pid = startPeer(QStringLiteral("RedMaker"));
    const platform::AXElement window = windowsOf(pid).first();
    const auto minimised = [&] {
        return AX::attr<bool>(window, QStringLiteral("AXMinimized")).value_or(false);
    };
    ASSERT_TRUE(refreshUntil([&] {
        const std::optional<TaskbarApp> app = entry(QStringLiteral("org.example.Red"));
        if (app && !app->isActive)
            workspace().activate(pid);
        return app && app->isActive;
    })) << "the program did not come to the front";

    model_->click(*entry(QStringLiteral("org.example.Red")));
    EXPECT_TRUE(testing_support::waitUntil(minimised, testing_support::managerBound))
        << "not minimised";
    model_->refresh();
    model_->click(*entry(QStringLiteral("org.example.Red")));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !minimised(); },
                                           testing_support::managerBound))
        << "not restored";
    EXPECT_TRUE(refreshUntil([&] { return entry(QStringLiteral("org.example.Red"))->isActive; }))
        << "not in front again";
}

TEST_F(X11TaskbarTest, LaunchingAPinnedEntryStartsItsProgramOnce)
{
    const QString marks = folder_.filePath(QStringLiteral("launches"));
    writeEntry("org.example.Launched",
               "Name=Launched\nExec=" + peerProgram.toUtf8() + " " + session().display() +
                   " launched Launched \"Launched window\" --mark " + marks.toUtf8() +
                   " %U\nStartupWMClass=Launched\n");
    PrefsStore::shared().update([](AppPrefs& prefs) {
        prefs.taskbar.pinnedApps = {QStringLiteral("org.example.Launched")};
    });
    model_->refresh();
    ASSERT_EQ(ids(), QStringList({"org.example.Launched"}));
    EXPECT_FALSE(entry(QStringLiteral("org.example.Launched"))->running);

    model_->click(*entry(QStringLiteral("org.example.Launched")));
    const auto launches = [&] {
        QFile file(marks);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    const bool running = refreshUntil([&] {
        const std::optional<TaskbarApp> app = entry(QStringLiteral("org.example.Launched"));
        return app && app->running && app->windowCount == 1;
    });
    if (const std::optional<TaskbarApp> app = entry(QStringLiteral("org.example.Launched"));
        app && app->running)
        launched_ << app->running->processId;
    ASSERT_TRUE(running) << "the pinned program did not show up";
    EXPECT_EQ(launches(), 1);

    // Launched again, the running program comes forward; nothing is started.
    model_->launch(*entry(QStringLiteral("org.example.Launched")));
    EXPECT_TRUE(refreshUntil([&] { return entry(QStringLiteral("org.example.Launched"))->isActive; }));
    EXPECT_EQ(launches(), 1);
    EXPECT_EQ(ids(), QStringList({"org.example.Launched"}));
}

// Three processes of one program (terminals: each a process of its own) are one entry, whose
// windows are theirs: combined, pinned or split.
TEST_F(X11TaskbarTest, ProcessesOfOneProgramAreOneEntry)
{
    writeEntry("org.example.Term", "Name=Term\nExec=/usr/bin/env term\nStartupWMClass=Term\n");
    const QList<qint64> started{startPeer(QStringLiteral("Term")),
                                startPeer(QStringLiteral("Term")),
                                startPeer(QStringLiteral("Term"))};
    const QString termID = QStringLiteral("org.example.Term");
    const auto sorted = [](QList<qint64> pids) {
        std::sort(pids.begin(), pids.end());
        return pids;
    };
    for (const bool pinned : {false, true}) {
        SCOPED_TRACE(pinned ? "pinned" : "not pinned");
        ASSERT_TRUE(refreshUntil([&] {
            const std::optional<TaskbarApp> app = entry(termID);
            return ids() == QStringList{termID} && app->isPinned == pinned && app->windowCount == 3;
        })) << testing::PrintToString(ids());
        EXPECT_EQ(sorted(entry(termID)->processIds()), sorted(started));
        if (!pinned)
            model_->togglePin(*entry(termID));
    }
    EXPECT_EQ(PrefsStore::shared().config().taskbar.pinnedApps, QStringList{termID});

    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.taskbar.combineWindows = false; });
    ASSERT_TRUE(refreshUntil([&] { return model_->apps().size() == 3; }))
        << testing::PrintToString(ids());
    QList<qint64> owners;
    for (const TaskbarApp& app : model_->apps()) {
        EXPECT_EQ(app.appID(), termID);
        EXPECT_TRUE(app.windowID);
        EXPECT_TRUE(model_->window(app)) << "its window is its own process's";
        owners << app.running->processId;
    }
    EXPECT_EQ(sorted(owners), sorted(started));
    const QList<TaskbarApp> grouped = groupedTaskbarApps(model_->apps());
    ASSERT_EQ(grouped.size(), 1);
    EXPECT_EQ(grouped[0].windowCount, 3);
    EXPECT_EQ(sorted(grouped[0].processIds()), sorted(started));
}

// A new window of a program that runs is a new launch of its desktop entry; nothing is typed
// at the running one.
TEST_F(X11TaskbarTest, ANewWindowLaunchesTheEntryAgain)
{
    const QString marks = folder_.filePath(QStringLiteral("launches"));
    const QByteArray command = peerProgram.toUtf8() + " " + session().display() +
                               " again Again \"Again window\" --mark " + marks.toUtf8();
    writeEntry("org.example.Again", "Name=Again\nExec=" + command + " %U\nStartupWMClass=Again\n");
    const qint64 first = startPeer(QStringLiteral("Again"), {"--mark", marks});
    const QString id = QStringLiteral("org.example.Again");
    ASSERT_TRUE(refreshUntil([&] { return entry(id) && entry(id)->windowCount == 1; }));
    const auto launches = [&] {
        QFile file(marks);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    ASSERT_EQ(launches(), 1);

    model_->newWindow(*entry(id));
    const bool shown = refreshUntil([&] { return entry(id)->windowCount == 2; });
    for (const qint64 pid : entry(id)->processIds())
        if (pid != first)
            launched_ << pid;
    ASSERT_TRUE(shown) << "no second window";
    EXPECT_EQ(launches(), 2);
    EXPECT_EQ(entry(id)->processIds().size(), 2) << "a process of its own, in the same entry";
}

// From the build, with nothing installed (no desktop folder holds the suite's entries), the
// suite's own programs are pinned with their names and icons, the start menu's list finds the
// explorer by what it is, and its button starts it.
TEST_F(X11TaskbarTest, TheSuitesProgramsAreKnownFromTheBuildWithNothingInstalled)
{
    const QString programs = QCoreApplication::applicationDirPath();
    const platform::DesktopApplications::Folders folders =
        platform::DesktopApplications::withProgramData({{data("none")}, {data("none")}, {}},
                                                       programs);
    ASSERT_EQ(folders.data.size(), 2) << "no share/applications beside " << programs.toStdString();
    workspace().setApplicationFolders(folders);
    const QString explorer = platform::Suite::explorerIdentifier();
    const QString shell = platform::Suite::shellIdentifier();
    PrefsStore::shared().update([&](AppPrefs& prefs) {
        prefs.taskbar.pinnedApps = {explorer, shell};
    });
    model_->refresh();
    ASSERT_EQ(ids(), QStringList({explorer, shell}));
    const TaskbarApp files = *entry(explorer);
    const TaskbarApp settings = *entry(shell);
    EXPECT_EQ(files.name, "Tavelin Explorer");
    EXPECT_EQ(settings.name, "Tavelin");
    const QImage generic = workspace().genericApplicationIcon();
    for (const TaskbarApp& app : {files, settings}) {
        EXPECT_FALSE(app.icon.isNull()) << app.id.toStdString();
        EXPECT_NE(app.icon, generic) << app.id.toStdString() << " wears the generic icon";
    }
    EXPECT_NE(files.icon, settings.icon) << "both wear the same icon";

    // The start menu's applications: the explorer by its name and by what it is.
    const QList<platform::InstalledApplication> listed =
        platform::DesktopEntryApplications(folders).scanner()();
    const auto found = std::find_if(listed.begin(), listed.end(), [](const auto& application) {
        return application.location == "app.tavelin.explorer.desktop";
    });
    ASSERT_NE(found, listed.end());
    EXPECT_EQ(found->title, "Tavelin Explorer");
    EXPECT_TRUE(found->searchTexts.contains("File Manager"));
    EXPECT_TRUE(found->searchTexts.contains("files"));

    // Its button starts the build's explorer, which shows a window on this display.
    const QTemporaryDir home;
    const QByteArray platformWas = qgetenv("QT_QPA_PLATFORM");
    const QByteArray displayWas = qgetenv("DISPLAY");
    const QByteArray homeWas = qgetenv("HOME");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", session().display());
    qputenv("HOME", home.path().toUtf8());
    model_->click(files);
    for (const auto& [name, value] : {std::pair{"QT_QPA_PLATFORM", platformWas},
                                      {"DISPLAY", displayWas}, {"HOME", homeWas}}) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    const bool shown = refreshUntil([&] {
        const std::optional<TaskbarApp> app = entry(explorer);
        return app && app->running && app->windowCount >= 1;
    });
    if (const std::optional<TaskbarApp> app = entry(explorer); app && app->running)
        launched_ << app->processIds();
    EXPECT_TRUE(shown) << "the explorer showed no window";
}

// Programs without a desktop entry, with or without a process id: the theme's icon named after
// their class, else the one their windows carry, else a generic one, never a blank.
TEST_F(X11TaskbarTest, ProgramsWithoutAnEntryWearTheirClasssIcon)
{
    writeThemeIcon(QStringLiteral("themed"), Qt::blue);
    startPeer(QStringLiteral("Themed"), {"--no-pid"}, false);
    startPeer(QStringLiteral("Carried"), {"--no-pid", "--icon", "00ff00"}, false);
    const qint64 bare = startPeer(QStringLiteral("Bare"));
    const auto named = [&](const QString& name) -> std::optional<TaskbarApp> {
        for (const TaskbarApp& app : model_->apps()) {
            if (app.name == name)
                return app;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(refreshUntil([&] { return named("Themed") && named("Carried"); }))
        << testing::PrintToString(ids());
    const auto centre = [](const QImage& icon) {
        return icon.pixelColor(icon.width() / 2, icon.height() / 2);
    };
    EXPECT_EQ(centre(named("Themed")->icon), QColor(Qt::blue));
    EXPECT_EQ(centre(named("Carried")->icon), QColor(Qt::green));
    // The test's theme has no generic icon: one is drawn.
    const QImage generic = workspace().genericApplicationIcon();
    ASSERT_FALSE(generic.isNull());
    const std::optional<TaskbarApp> plain = entry(QStringLiteral("pid:%1").arg(bare));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->icon, windows_->windowIcon(bare).value_or(generic));
    EXPECT_NE(centre(generic).alpha(), 0) << "not a blank";
}

// xclock and xterm name their process, xeyes and xcalc name none; xclock and xeyes take no
// focus. Whatever a client names, a button's click, its number key, minimising and restoring
// act on that button's own windows, and the bar keeps its order while windows come forward.
TEST_F(X11TaskbarTest, ButtonsOfRealClientsActOnTheirOwnWindows)
{
    const QStringList programs{"xclock", "xterm", "xeyes", "xcalc"};
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            GTEST_SKIP() << program.toStdString() << " is not installed (x11-apps, xterm)";
    }
    const auto others = [&] {
        QList<qint64> pids = windows_->pids();
        pids.removeAll(QCoreApplication::applicationPid());
        return pids;
    };
    for (const QString& program : programs) {
        const qsizetype before = others().size();
        startClient(program);
        // One after the other, so that the bar's order is theirs.
        ASSERT_TRUE(testing_support::waitUntil([&] { return others().size() == before + 1; },
                                               testing_support::managerBound))
            << program.toStdString() << " did not show";
    }
    ASSERT_TRUE(refreshUntil([&] { return model_->apps().size() == 4; }))
        << testing::PrintToString(ids());
    const QStringList order = ids();
    QStringList names;
    for (const TaskbarApp& app : model_->apps())
        names << app.name.toLower();
    EXPECT_EQ(names, QStringList({"xclock", "xterm", "xeyes", "xcalc"}));
    EXPECT_TRUE(X11Windows::isUnowned(model_->apps()[2].running->processId));

    const auto window = [&](int index) { return windowsOf(model_->apps()[index].running->processId); };
    const auto minimised = [](const platform::AXElement& element) {
        return AX::attr<bool>(element, QStringLiteral("AXMinimized")).value_or(false);
    };
    // The button's own window shows and has the keyboard.
    const auto inFront = [&](int index) {
        return windows_->activePid() == model_->apps()[index].running->processId &&
               !minimised(window(index).first());
    };
    const auto othersMinimised = [&](int index) {
        QList<bool> states;
        for (int other = 0; other < 4; ++other)
            states << (other != index && minimised(window(other).first()));
        return states;
    };
    // Twice round: once restoring each window by its button, then leaving each minimised, so
    // that the next comes from behind minimised windows.
    for (int round = 0; round < 2; ++round) {
        for (int index = 0; index < 4; ++index) {
            SCOPED_TRACE(names[index].toStdString() + (round == 0 ? ", first round" : ", second"));
            const QList<bool> before = othersMinimised(index);
            model_->activatePinned(index);
            // What the key found is the list it acted on (the next refresh waits for the event
            // loop).
            if (model_->apps()[index].isActive) {
                // The manager gave it the focus the last one left (the last window that
                // shows), in its own time, at the latest before the key: the key minimised it
                // first.
                EXPECT_TRUE(testing_support::waitUntil(
                    [&] { return minimised(window(index).first()); },
                    testing_support::managerBound))
                    << "the active one not minimised";
                EXPECT_EQ(othersMinimised(index), before) << "another window was minimised";
                model_->activatePinned(index);
            }
            EXPECT_TRUE(refreshUntil([&] { return inFront(index); }))
                << "not in front with the keyboard";
            EXPECT_EQ(othersMinimised(index), before) << "another window was minimised";
            EXPECT_EQ(ids(), order) << "the bar's order changed";
            ASSERT_TRUE(refreshUntil([&] { return model_->apps()[index].isActive; }));
            // Its button again minimises its window, and no other.
            model_->click(model_->apps()[index]);
            EXPECT_TRUE(testing_support::waitUntil(
                [&] { return minimised(window(index).first()); }, testing_support::managerBound))
                << "not minimised";
            EXPECT_EQ(othersMinimised(index), before) << "another window was minimised";
            model_->refresh();
            if (round == 0) {
                // And once more restores it.
                model_->click(model_->apps()[index]);
                EXPECT_TRUE(refreshUntil([&] { return inFront(index); })) << "not restored";
            }
        }
    }

    // Another window of a class that names no process is the same application's.
    startClient(QStringLiteral("xeyes"));
    EXPECT_TRUE(refreshUntil([&] { return model_->apps()[2].windowCount == 2; }))
        << testing::PrintToString(ids());
    EXPECT_EQ(ids(), order);
}

// Programs without a desktop entry are started again by what they tell: xclock (which names
// its process) and xeyes (which names none) by their WM_COMMAND, a program that carries none by
// its process's command line. One that tells nothing offers nothing and says so. A pin by
// command outlives the shell and starts the program again.
TEST_F(X11TaskbarTest, ProgramsWithoutAnEntryAreStartedAgainByTheirCommand)
{
    const QString clock = QStandardPaths::findExecutable(QStringLiteral("xclock"));
    const QString eyes = QStandardPaths::findExecutable(QStringLiteral("xeyes"));
    if (clock.isEmpty() || eyes.isEmpty())
        GTEST_SKIP() << "xclock and xeyes are not installed (x11-apps)";
    const QString display = QString::fromLatin1(session().display());
    startClient(QStringLiteral("xclock"));
    startClient(QStringLiteral("xeyes"));
    startPeer(QStringLiteral("Bare"));
    startPeer(QStringLiteral("Nameless"), {"--no-pid"}, false);
    const auto named = [&](const QString& name) -> std::optional<TaskbarApp> {
        for (const TaskbarApp& app : model_->apps()) {
            if (app.name == name)
                return app;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(refreshUntil([&] {
        return named("xclock") && named("XEyes") && named("x11_app_peer") && named("Nameless");
    })) << testing::PrintToString(names());
    const QStringList clockCommand{clock, "-display", display};
    EXPECT_EQ(named("xclock")->command, clockCommand);
    EXPECT_EQ(named("XEyes")->command, (QStringList{eyes, "-display", display}));
    EXPECT_EQ(named("x11_app_peer")->command, QStringList{peerProgram} + peerArguments("Bare"));
    EXPECT_TRUE(named("Nameless")->startsNothing());
    QStringList said;
    QObject::connect(model_.get(), &TaskbarModel::startRefused,
                     [&said](const TaskbarApp& app, const QString&) { said << app.name; });
    model_->newWindow(*named("Nameless"));
    EXPECT_EQ(said, QStringList{"Nameless"});

    // Pinned, then the shell and xclock quit; the pin of the next shell starts it again.
    model_->togglePin(*named("xclock"));
    const QString pin = TaskbarApp::commandPinID(clockCommand);
    model_ = std::make_unique<TaskbarModel>();
    ASSERT_TRUE(refreshUntil([&] { return entry(pin) && entry(pin)->running; }))
        << testing::PrintToString(ids());
    ::kill(pid_t(entry(pin)->running->processId), SIGTERM);
    ASSERT_TRUE(refreshUntil([&] { return entry(pin) && !entry(pin)->running; }))
        << testing::PrintToString(ids());
    model_->click(*entry(pin));
    ASSERT_TRUE(refreshUntil([&] { return entry(pin)->running && entry(pin)->windowCount == 1; }))
        << "xclock did not come back on its pin";
    launched_ << entry(pin)->running->processId;
    EXPECT_EQ(ids().count(pin), 1);

    // A new window of each: xclock once more, on its pin; xeyes, which names no process, by
    // its WM_COMMAND, as the same program's second window.
    model_->newWindow(*entry(pin));
    ASSERT_TRUE(refreshUntil([&] { return entry(pin)->otherProcesses.size() == 1; }))
        << testing::PrintToString(ids());
    launched_ << entry(pin)->otherProcesses.first().processId;
    model_->newWindow(*named("XEyes"));
    EXPECT_TRUE(refreshUntil([&] { return named("XEyes")->windowCount == 2; }));
    // The xeyes this test did not start itself leave by their windows.
    windows_->closeWindows(named("XEyes")->running->processId);
    EXPECT_TRUE(said.size() == 1) << testing::PrintToString(said);
}

// A pinned program that is no longer there to start says so, once for each click.
TEST_F(X11TaskbarTest, APinWhoseProgramWentSaysItCouldNotStart)
{
    const QString copy = folder_.filePath(QStringLiteral("gone_peer"));
    ASSERT_TRUE(QFile::copy(peerProgram, copy));
    auto* peer = new QProcess;
    peers_.append(peer);
    peer->start(copy, peerArguments(QStringLiteral("Gone")));
    ASSERT_TRUE(peer->waitForStarted(5000));
    const QString id = QStringLiteral("pid:%1").arg(peer->processId());
    ASSERT_TRUE(refreshUntil([&] { return entry(id).has_value(); })) << testing::PrintToString(ids());
    EXPECT_EQ(entry(id)->command, QStringList{copy} + peerArguments(QStringLiteral("Gone")));
    model_->togglePin(*entry(id));
    const QString pin = TaskbarApp::commandPinID(entry(id)->command);
    peer->kill();
    peer->waitForFinished(5000);
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(refreshUntil([&] { return entry(pin) && !entry(pin)->running; }))
        << testing::PrintToString(ids());
    QStringList said;
    QObject::connect(model_.get(), &TaskbarModel::startRefused,
                     [&said](const TaskbarApp&, const QString& message) { said << message; });
    model_->click(*entry(pin));
    EXPECT_EQ(said, QStringList{"Could not be started again"});
}

} // namespace
