// An app button's menu and a file drop against real programs on an X server (Xvfb) and a window
// manager of the test's own: "Close window" closes the real window, and a file dropped on a
// button opens with that button's application through its desktop entry.
#include "platform/linux/linux_workspace.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_desktop.h"
#include "settings/prefs_store.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "taskbar/app_menu.h"
#include "taskbar/jump_lists.h"
#include "taskbar/taskbar_drag.h"
#include "taskbar/taskbar_model.h"
#include "windows/ax.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

using platform::X11Windows;

namespace {

const QString jumpPeerProgram = testing_support::buildPath(u"bin/x11_app_peer");

// The simulated desktop supplies the platform's services except three: accessibility, the window
// server and the workspace are replaced by ones that act on the session's display. Both tests
// therefore drive the taskbar model as usual while real processes and windows answer.
class X11JumpTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so it has to
        // be checked here before the display is used. TearDown still runs after this early return
        // and copes with the null pointers and the empty peer list.
        if (IsSkipped() || HasFatalFailure())
            return;
        windows_ = std::make_shared<X11Windows>(session().display());
        ASSERT_TRUE(windows_->isAvailable());
        desktop_ = std::make_unique<platform::SimDesktop>(folder_.filePath(QStringLiteral("sim")));
        platform::Platform::Services services = desktop_->services(platform::Bundle::main());
        services.accessibility = windows_;
        // This pointer shares ownership of windows_ but points at the window server inside it, so
        // the X11Windows object lives as long as the platform holds either service.
        services.windowServer =
            std::shared_ptr<platform::WindowServer>(windows_, &windows_->windowServer());
        services.workspace = std::make_shared<platform::LinuxWorkspace>(
            QCoreApplication::applicationDirPath(), windows_);
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        ASSERT_TRUE(QDir().mkpath(data("applications")));
        platform::DesktopApplications::Folders folders;
        // Ends in "data/", the parent of the applications folder made above, so the entries each
        // test writes there are the ones looked up.
        folders.data = {data(QString())};
        folders.config = {folder_.filePath(QStringLiteral("config"))};
        workspace().setApplicationFolders(folders);
        // The store is shared by the whole process, so each test starts from default preferences
        // with no pins, whatever the defaults hold.
        PrefsStore::shared().update([](AppPrefs& prefs) {
            prefs.taskbar = BarPrefs();
            prefs.taskbar.pinnedApps.clear();
            prefs.jumpLists = JumpListPrefs();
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
        PrefsStore::shared().update([](AppPrefs& prefs) {
            prefs.taskbar = BarPrefs();
            prefs.jumpLists = JumpListPrefs();
        });
        // The order matters: the model goes while the platform is still installed, and the
        // installation, which was built on a reference to *platform_, goes before the platform
        // itself.
        model_.reset();
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        windows_.reset();
    }

    platform::LinuxWorkspace& workspace()
    {
        // Valid only once SetUp has built the platform; the reference cast throws std::bad_cast if
        // the workspace is of another type.
        return dynamic_cast<platform::LinuxWorkspace&>(platform_->workspace());
    }
    QString data(const QString& path) const
    {
        return folder_.filePath(QStringLiteral("data/") + path);
    }
    static void writeFile(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        // A failed assertion leaves only this function, so the caller carries on with the failure
        // recorded. On success the file is flushed and closed when it goes out of scope.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // A program with a window of that class; its process id once the manager shows it.
    qint64 startPeer(const QString& className, const QStringList& options = {})
    {
        auto* peer = new QProcess;
        // Listed before it starts, so TearDown ends and deletes it even when a later check fails.
        peers_.append(peer);
        // For "RedMaker" the arguments are the display, "redmaker", "RedMaker", "RedMaker window"
        // and then the options.
        peer->start(jumpPeerProgram, QStringList{QString::fromLatin1(session().display()),
                                                 className.toLower(), className,
                                                 className + " window"} +
                                         options);
        EXPECT_TRUE(peer->waitForStarted(5000));
        const qint64 pid = peer->processId();
        // An expectation rather than an assertion, because the function returns a value: after a
        // timeout the caller still gets the process id, with the failure recorded.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !windowsOf(pid).isEmpty(); },
                                               testing_support::managerBound))
            << className.toStdString() << " was not managed";
        return pid;
    }
    QList<platform::AXElement> windowsOf(qint64 pid) const
    {
        return AX::attr<QList<platform::AXElement>>(AX::application(pid),
                                                    QStringLiteral("AXWindows"))
            .value_or(QList<platform::AXElement>{});
    }

    QTemporaryDir folder_;
    std::shared_ptr<X11Windows> windows_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    // Made with the fixture, before SetUp installs the platform; the tests first refresh it after
    // that.
    std::unique_ptr<TaskbarModel> model_ = std::make_unique<TaskbarModel>();
    QList<QProcess*> peers_;
};

TEST_F(X11JumpTest, CloseWindowFromTheMenuClosesTheRealWindow)
{
    // The command names another program than the peer, so StartupWMClass is what ties the peer's
    // window to this entry.
    writeFile(data("applications/org.example.Red.desktop"),
              "[Desktop Entry]\nType=Application\nName=Red Maker\nExec=/usr/bin/env red\n"
              "StartupWMClass=RedMaker\n");
    // With windows not combined, an entry stands for one window and carries its windowID, which
    // the search below requires.
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.taskbar.combineWindows = false; });
    const qint64 pid = startPeer(QStringLiteral("RedMaker"), {QStringLiteral("--closable")});
    std::optional<TaskbarApp> windowEntry;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            model_->refresh();
            for (const TaskbarApp& app : model_->apps())
                if (app.appID() == QLatin1String("org.example.Red") && app.windowID)
                    windowEntry = app;
            return windowEntry.has_value();
        },
        testing_support::managerBound));

    // Tells a menu that lacks the line apart from a line that was chosen but closed nothing.
    bool chosen = false;
    for (const MenuLine& line : appButtonMenuLines(*windowEntry, *model_, JumpLists::shared())) {
        if (line.kind == MenuLine::Kind::action && line.title == QLatin1String("Close window")) {
            line.chosen();
            chosen = true;
        }
    }
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(testing_support::waitUntil([&] { return windowsOf(pid).isEmpty(); },
                                           testing_support::managerBound))
        << "the window is still there";
}

TEST_F(X11JumpTest, AFileDroppedOnAButtonOpensWithItsApplication)
{
    // A program that writes its argument to a file beside it.
    const QString program = folder_.filePath(QStringLiteral("record"));
    // $0 is the script's own path, so "record" writes "record.out" next to itself.
    writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$0.out\"\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    // The dropped file's path takes the place of %f and reaches the script as $1.
    writeFile(data("applications/org.example.Recorder.desktop"),
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + program.toUtf8() +
                  " %f\nMimeType=text/plain;\n");
    const QString document = folder_.filePath(QStringLiteral("notes.txt"));
    writeFile(document, "notes\n");
    // The program is not running, so its pin is what puts a button on the bar to drop on.
    PrefsStore::shared().update([](AppPrefs& prefs) {
        prefs.taskbar.pinnedApps = {QStringLiteral("org.example.Recorder")};
    });
    model_->refresh();
    const std::optional<TaskbarApp> target = model_->entry(QStringLiteral("org.example.Recorder"));
    ASSERT_TRUE(target);

    EXPECT_TRUE(TaskbarDrag::of(*model_).handleFileDrop({QUrl::fromLocalFile(document)}, target));
    QFile written(program + ".out");
    // The shell creates the output file before printf fills it, so existence alone could let the
    // test read it empty.
    EXPECT_TRUE(testing_support::waitUntil([&] { return written.exists() && written.size() > 0; },
                                           testing_support::managerBound))
        << "the application did not get the file";
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Trimming removes the newline printf added, leaving the full path to compare.
    EXPECT_EQ(QString::fromUtf8(written.readAll()).trimmed(), document);
}

} // namespace
