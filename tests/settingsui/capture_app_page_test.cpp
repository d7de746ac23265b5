// The Tavelin Capture page with and without the capture program beside the shell: what it says,
// the URLs its buttons open, the shortcuts section in both cases, and the switch that writes the
// shell's recording flag alone.
#include "core/capture_toast.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_workspace.h"
#include "settings/app_prefs.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "settingsui/capture_app_page.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPushButton>

namespace {

// Runs the page as the shell would, with a bundle whose executable is bin/tavelin under the test's
// root. The member order matters: the shell's platform is installed before store_ is built from
// platform(), and page_, which holds a pointer to the store, is declared last and so destroyed
// first.
class CaptureAppPageTest : public testing_support::SimDesktopTest {
protected:
    CaptureAppPageTest()
        : shell_(desktop().makePlatform(platform::Bundle(
              QStringLiteral("app.tavelin.tavelin"), QStringLiteral("Tavelin"),
              QStringLiteral("1.0"), root() + QStringLiteral("/bin/tavelin")))),
          installation_(*shell_)
    {
        // Only the folder is made here. Without it installCapture() could not create its file, and
        // the page starts out with no capture program beside the shell.
        QDir().mkpath(root() + QStringLiteral("/bin"));
        // The toast is shared by the whole process, so a message left by an earlier test would
        // break the check that none was shown.
        CaptureToast::shared().clearLastMessage();
        QObject::connect(&store_, &PrefsStore::configChanged, [this] { ++changes_; });
    }

    // Creates the program file next to the shell's executable and marks it executable for its
    // owner. It returns void because ASSERT_TRUE can only be used in such functions.
    void installCapture()
    {
        QFile capture(root() + QStringLiteral("/bin/tavelin-capture"));
        ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
        capture.write("#!/bin/sh\n");
        capture.close();
        capture.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Each call replaces the page, so a reference from an earlier call is dangling afterwards.
    // With withShortcuts false the callback stays empty, and the page has no shortcuts section.
    CaptureAppPage& open(bool withShortcuts = true)
    {
        SettingsActions actions;
        if (withShortcuts)
            actions.recordingShortcutRows = [](PrefsStore&) {
                return QList<QWidget*>{new QLabel(QStringLiteral("area")),
                                       new QLabel(QStringLiteral("full screen"))};
            };
        page_ = std::make_unique<CaptureAppPage>(PageContext{&store_, nullptr, actions});
        page_->resize(700, 600);
        page_->show();
        return *page_;
    }
    // The rows remade are shown, the ones they replace gone.
    static void settle()
    {
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletions here, so they are sent explicitly.
        // Otherwise findChildren() would still find the replaced labels and buttons, and the
        // checks for missing text would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Joins the text of all labels under the page, hidden ones included, because findChildren()
    // does not look at visibility.
    QString texts() const
    {
        QStringList all;
        for (const QLabel* label : page_->findChildren<QLabel*>())
            all << label->text();
        return all.join(u'\n');
    }

    std::unique_ptr<platform::Platform> shell_;
    platform::ScopedPlatform installation_;
    PrefsStore store_{platform().scheduler()};
    // Counts configChanged signals, so a test can tell one write from several or none.
    int changes_ = 0;
    std::unique_ptr<CaptureAppPage> page_;
};

TEST_F(CaptureAppPageTest, InstalledItExplainsAndOpensTheLibraryAndTheSettings)
{
    // Comes before open(): the page looks for the program when it is made.
    installCapture();
    CaptureAppPage& page = open();
    ASSERT_TRUE(page.showsInstalled());
    EXPECT_TRUE(texts().contains("Tavelin Capture is a separate app."));
    EXPECT_FALSE(texts().contains("isn't installed"));
    ASSERT_NE(page.openButton(), nullptr);
    ASSERT_NE(page.settingsButton(), nullptr);
    EXPECT_EQ(page.settingsButton()->text(), QStringLiteral("Tavelin Capture settings…"));

    page.openButton()->click();
    page.settingsButton()->click();
    const platform::SimWorkspace& workspace = desktop().workspace();
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(workspace.openedUrls().size(), 2);
    EXPECT_EQ(workspace.openedUrls()[0], QUrl(QStringLiteral("tavelin-capture://library")));
    EXPECT_EQ(workspace.openedUrls()[1], QUrl(QStringLiteral("tavelin-capture://settings")));
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
    ASSERT_NE(page.shortcutsSection(), nullptr);
    // The two rows the callback returns and one more.
    EXPECT_EQ(page.shortcutsSection()->rowCount(), 3);
}

TEST_F(CaptureAppPageTest, MissingItSaysSoWithoutButtonsAndKeepsTheSwitchAndTheShortcuts)
{
    CaptureAppPage& page = open();
    EXPECT_FALSE(page.showsInstalled());
    EXPECT_EQ(page.openButton(), nullptr);
    EXPECT_EQ(page.settingsButton(), nullptr);
    // No push button of any kind may remain, not even a disabled one.
    EXPECT_TRUE(page.findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(texts().contains("Tavelin Capture isn't installed"));
    EXPECT_TRUE(texts().contains("Install it with Tavelin's installer."));
    ASSERT_NE(page.shortcutsSection(), nullptr);
    EXPECT_NE(page.findChild<ModuleSwitch*>(), nullptr);

    // Installed since the page was made: asked again when the page is made again.
    installCapture();
    EXPECT_FALSE(page.showsInstalled());
    EXPECT_TRUE(open().showsInstalled());
}

// The capture program is asked for again at every change of the settings, and the section
// follows it both ways, the shortcuts staying where they are.
TEST_F(CaptureAppPageTest, ASettingsChangeAsksForTheCaptureProgramAgain)
{
    CaptureAppPage& page = open();
    // Kept to compare addresses at the end: the shortcuts section must be the same widget after
    // both changes, not a new one that looks alike.
    SectionCard* shortcuts = page.shortcutsSection();
    installCapture();
    EXPECT_FALSE(page.showsInstalled());
    // Any settings change would do here. The click writes the recording flag, the store announces
    // it, and the page looks for the program again.
    page.findChild<ModuleSwitch*>()->toggle()->click();
    settle();
    ASSERT_TRUE(page.showsInstalled());
    ASSERT_NE(page.openButton(), nullptr);
    EXPECT_TRUE(page.openButton()->isVisible());
    EXPECT_TRUE(texts().contains("Tavelin Capture is a separate app."));
    EXPECT_FALSE(texts().contains("isn't installed"));
    // The button is fetched from the page again, since the rows were remade and an older pointer
    // could refer to a deleted widget.
    page.settingsButton()->click();
    ASSERT_EQ(desktop().workspace().openedUrls().size(), 1);
    EXPECT_EQ(desktop().workspace().openedUrls()[0], QUrl(QStringLiteral("tavelin-capture://settings")));

    ASSERT_TRUE(QFile::remove(root() + QStringLiteral("/bin/tavelin-capture")));
    // Flipping the flag gives a value that differs from the stored one whatever it was, so this is
    // a real change.
    store_.update([](AppPrefs& config) { config.recording.enabled = !config.recording.enabled; });
    settle();
    EXPECT_FALSE(page.showsInstalled());
    EXPECT_EQ(page.openButton(), nullptr);
    EXPECT_TRUE(page.findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(texts().contains("Tavelin Capture isn't installed"));
    EXPECT_EQ(page.shortcutsSection(), shortcuts);
}

TEST_F(CaptureAppPageTest, TheSwitchWritesTheShellsRecordingFlagAlone)
{
    CaptureAppPage& page = open(false);
    EXPECT_EQ(page.shortcutsSection(), nullptr);
    // A copy of the whole tree. Changing one flag in it and comparing both as JSON shows that the
    // click touched no other setting; recording.enabled starts as true, so false is expected.
    const AppPrefs before = store_.config();
    page.findChild<ModuleSwitch*>()->toggle()->click();
    EXPECT_EQ(changes_, 1);
    AppPrefs expected = before;
    expected.recording.enabled = false;
    EXPECT_EQ(encodeJson(store_.config()), encodeJson(expected));
}

} // namespace

namespace {

TEST_F(CaptureAppPageTest, PictureInstalled)
{
    installCapture();
    CaptureAppPage& page = open();
    const QDir pictures(testing_support::buildPath(u"screenshots"));
    // save() does not create missing folders, so the folder has to exist first.
    pictures.mkpath(QStringLiteral("."));
    EXPECT_TRUE(page.widget()->grab().toImage().save(
        pictures.filePath(QStringLiteral("capture_app_page_installed.png"))));
}

} // namespace
