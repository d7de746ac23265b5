// Saving and restoring a window layout from the Window Layouts page with real windows: two
// terminals of their own processes on a real X server (Xvfb) under a window manager (openbox),
// the window layer working through the X server's windows.
#include "platform/linux/desktop_applications.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/x11_windows.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/layouts_page.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "windows/ax.h"
#include "windows/layout_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// One path serves the executable check, the Exec line of the desktop entry and the started
// processes, so the entry and the windows speak of the same program.
const QString xtermProgram = QStringLiteral("/usr/bin/xterm");

class X11LayoutsPageTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        // A skip or a fatal failure in the base returns from the base's SetUp alone, so it has to
        // be asked for here before the session's display is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!QFileInfo(xtermProgram).isExecutable())
            GTEST_SKIP() << "no xterm to open windows with";
        windows_ = std::make_shared<platform::X11Windows>(session().display());
        ASSERT_TRUE(windows_->isAvailable());
        desktop_ = std::make_unique<platform::SimDesktop>(folder_.path());
        platform::Platform::Services services = desktop_->services(platform::Bundle::main());
        services.accessibility = windows_;
        // Shares ownership with windows_ but points at the window server inside it, so the server
        // lives as long as the services hold this pointer.
        services.windowServer =
            std::shared_ptr<platform::WindowServer>(windows_, &windows_->windowServer());
        auto workspace = std::make_shared<platform::LinuxWorkspace>(
            QCoreApplication::applicationDirPath(), windows_);
        // The terminals are an application by their desktop entry, as a person's would be.
        const QString data = folder_.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
        QFile entry(data + QStringLiteral("/applications/org.example.Terminal.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Example Terminal\nExec=" +
                    xtermProgram.toUtf8() + "\nStartupWMClass=XTerm\n");
        entry.close();
        // The folder named here is the parent of "applications", where the entry was just written,
        // not "applications" itself.
        workspace->setApplicationFolders({{}, {data}, {}});
        services.workspace = workspace;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        // The platform has to exist by now, because the store is built with its clock.
        layouts_ = std::make_unique<LayoutStore>(folder_.filePath(QStringLiteral("support")),
                                                 platform_->clock());
        // The store is installed as a plain pointer and stays owned by layouts_, which is why
        // TearDown installs nullptr before it lets the store go.
        LayoutStore::install(layouts_.get());
    }

    // gtest runs this after a skipped or failed SetUp too, so it has to cope with members that
    // were not set yet.
    void TearDown() override
    {
        page_.reset();
        LayoutStore::install(nullptr);
        // Each process is killed and waited for before its QProcess is deleted, since deleting one
        // that still runs makes Qt kill it and block there.
        for (QProcess* terminal : std::as_const(terminals_)) {
            terminal->kill();
            terminal->waitForFinished(5000);
        }
        qDeleteAll(terminals_);
        terminals_.clear();
        // The window layer learns of closed windows from the X server with a delay. Waiting until
        // no foreign process is listed keeps these terminals out of what follows; the test's own
        // process is left out of the count, as it goes on running.
        if (windows_)
            testing_support::waitUntil(
                [&] {
                    QList<qint64> pids = windows_->pids();
                    pids.removeAll(QCoreApplication::applicationPid());
                    return pids.isEmpty();
                },
                testing_support::managerBound);
        // The reverse of the order in SetUp: the store goes before the platform whose clock it was
        // given, and the installation before the platform it refers to.
        layouts_.reset();
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        windows_.reset();
    }

    // A terminal of its own process, managed; its window.
    AX::AXElement openTerminal(const QString& title, QPoint at)
    {
        auto* terminal = new QProcess;
        // Listed before it is started, so TearDown kills and deletes it even when a later
        // expectation fails.
        terminals_.append(terminal);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session().display()));
        terminal->setProcessEnvironment(environment);
        // The geometry is 50 columns by 15 rows at a pixel position, so {60, 80} gives
        // "50x15+60+80". "-e" takes the rest of the line as the command and so comes last; "sleep
        // 600" keeps the window open for ten minutes unless it is killed.
        terminal->start(xtermProgram, {QStringLiteral("-T"), title, QStringLiteral("-geometry"),
                                       QStringLiteral("50x15+%1+%2").arg(at.x()).arg(at.y()),
                                       QStringLiteral("-e"), QStringLiteral("sleep"),
                                       QStringLiteral("600")});
        EXPECT_TRUE(terminal->waitForStarted(5000));
        const qint64 pid = terminal->processId();
        std::optional<AX::AXElement> window;
        // A started process has no window yet. The wait ends once the process lists a window and
        // that window has a frame, as the callers read the frame at once. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(testing_support::waitUntil(
            [&] {
                const QList<AX::AXElement> windows =
                    AX::attr<QList<AX::AXElement>>(AX::application(pid), QStringLiteral("AXWindows"))
                        .value_or(QList<AX::AXElement>());
                if (!windows.isEmpty())
                    window = windows.first();
                return window && AX::frame(*window).has_value();
            },
            testing_support::managerBound))
            << "the terminal " << title.toStdString() << " was not managed";
        return window.value_or(AX::AXElement());
    }

    // Waits until the window's frame is `expected`; the frame it has then.
    QRectF settledAt(const AX::AXElement& window, const QRectF& expected)
    {
        QRectF now;
        // The outcome of the wait is left aside on purpose: after a timeout the last frame read is
        // returned, and the caller's comparison then shows where the window really stood.
        testing_support::waitUntil(
            [&] {
                now = AX::frame(window).value_or(QRectF());
                return now == expected;
            },
            testing_support::managerBound);
        return now;
    }

    QTemporaryDir folder_;
    std::shared_ptr<platform::X11Windows> windows_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    std::unique_ptr<LayoutStore> layouts_;
    std::unique_ptr<LayoutsPage> page_;
    QList<QProcess*> terminals_;
};

TEST_F(X11LayoutsPageTest, ALayoutSavedFromThePagePutsRealWindowsBack)
{
    const AX::AXElement one = openTerminal(QStringLiteral("One"), {60, 80});
    const AX::AXElement two = openTerminal(QStringLiteral("Two"), {620, 420});
    // openTerminal reports its failures without stopping the test, so they are caught here, before
    // the frames below are dereferenced.
    ASSERT_FALSE(HasFailure());
    // Read back from the window instead of computed from the geometry, which counts in character
    // cells and says nothing exact about the frame's size in pixels.
    const QRectF oneSaved = *AX::frame(one);
    const QRectF twoSaved = *AX::frame(two);

    page_ = std::make_unique<LayoutsPage>(PageContext{&PrefsStore::shared(), nullptr, {}},
                                          *layouts_);
    page_->show();
    page_->newName()->setText(QStringLiteral("Desk"));
    page_->saveCurrent()->click();
    // Fatal, because first() on the next line needs a list that is not empty.
    ASSERT_EQ(layouts_->layouts().size(), 1);
    EXPECT_EQ(layouts_->layouts().first().name, QStringLiteral("Desk"));
    EXPECT_EQ(layouts_->layouts().first().windows.size(), 2);
    ASSERT_EQ(page_->layoutNames().size(), 1);

    // Moved elsewhere, then put back by the row's "Restore".
    AX::setFrame(one, oneSaved.translated(300, 200));
    // The second window asked for 620,420, so this shift aims near 220,170, and the two windows
    // move in opposite directions.
    AX::setFrame(two, twoSaved.translated(-400, -250));
    // Both moves must have arrived before "Restore" is clicked. Otherwise the final comparison
    // could pass on windows that had not left their saved places yet.
    EXPECT_EQ(settledAt(one, oneSaved.translated(300, 200)), oneSaved.translated(300, 200));
    EXPECT_EQ(settledAt(two, twoSaved.translated(-400, -250)), twoSaved.translated(-400, -250));
    // The button is looked up by its object name among the children of the widget that holds the
    // layout's name, which ties the click to that layout's row.
    page_->layoutNames().first()->parentWidget()
        ->findChild<QPushButton*>(QStringLiteral("restoreLayout"))
        ->click();
    EXPECT_EQ(settledAt(one, oneSaved), oneSaved);
    EXPECT_EQ(settledAt(two, twoSaved), twoSaved);
}

} // namespace
