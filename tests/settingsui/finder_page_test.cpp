// The Finder page on the simulated desktop: what it shows of a settings tree, what each control
// writes, the desktop icons' two tools, the Win+E row, and the file manager's rows shown off
// where the system's own file manager is not the Mac's.
#include "brand/app_label.h"
#include "brand/text_styles.h"
#include "core/shell.h"
#include "platform/command_runner.h"
#include "platform/platform.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_info.h"
#include "platform/suite.h"
#include "platform/user_defaults.h"
#include "settings/app_prefs.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "settingsui/app_lists.h"
#include "settingsui/finder_page.h"
#include "settingsui/settings_form.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QImage>
#include <QPushButton>

namespace {

// Serves two purposes: the preferences domain that holds CreateDesktop and the bundle identifier
// of the file manager that Win+E opens by default.
const QString finderPrefsDomain = QStringLiteral("com.apple.finder");

// Gives the page a simulated "defaults" tool that really changes the preference the page reads, so
// a click can be followed through the tool and back to the switch.
class FinderPageTest : public testing_support::SimDesktopTest {
protected:
    FinderPageTest()
    {
        QObject::connect(&store_, &PrefsStore::configChanged, [this] { ++changes_; });
    }
    ~FinderPageTest() override
    {
        // The scripted tool calls back into this fixture from another thread, so it has to finish
        // before the members are destroyed.
        Shell::drain();
        // The chooser is static and a test's function refers to that test's local variables, so it
        // must not outlast the test.
        AppChooser::setChooser({});
    }

    FinderPage& open()
    {
        page_ = std::make_unique<FinderPage>(PageContext{&store_, nullptr, {}});
        page_->resize(700, 900);
        page_->show();
        return *page_;
    }
    ToggleRow* row(const QString& name) const { return page_->findChild<ToggleRow*>(name); }
    void setCreateDesktop(const std::optional<QVariant>& value)
    {
        // Replaces the whole domain. Without a value the domain ends up empty, which stands for a
        // preference that was never written.
        QVariantMap domain;
        if (value)
            domain.insert(QStringLiteral("CreateDesktop"), *value);
        platform().defaults().setPersistentDomain(domain, finderPrefsDomain);
    }
    // The "defaults" tool of the simulated desktop: writes the preference it is given, or fails.
    void scriptDefaults(bool works)
    {
        // The handler keeps `this`, so it may run only while the fixture lives; the destructor
        // drains the tools for that reason.
        desktop().commands().script(
            QStringLiteral("/usr/bin/defaults"), [this, works](const QStringList& arguments) {
                // Returned untouched when the tool is to fail: no exit status is set and the
                // preference stays as it was.
                platform::CommandResult result;
                if (!works)
                    return result;
                result.status = platform::CommandResult::Status::exited;
                result.exitCode = 0;
                // The defaults in memory are safe from the tools' thread.
                setCreateDesktop(QVariant(arguments.value(4) != QLatin1String("false")));
                return result;
            });
        // Scripted the same way whether or not "defaults" works.
        desktop().commands().scriptResult(QStringLiteral("/usr/bin/killall"), 0);
    }
    // Lets the tools end and their answer come back.
    void settle()
    {
        // The order matters: drain() waits for the tools, and then processEvents() delivers the
        // answer they posted to the page. The other way round, the answer could still be waiting
        // when the test goes on.
        Shell::drain();
        QCoreApplication::processEvents();
    }
    // Each call as one line, path first, in the order made, so a comparison covers the tools,
    // their arguments and their sequence.
    QStringList commandLines()
    {
        QStringList lines;
        for (const platform::SimCommandRunner::Call& call : desktop().commands().calls())
            lines << (QStringList{call.path} + call.arguments).join(QLatin1Char(' '));
        return lines;
    }

    PrefsStore store_{platform().scheduler()};
    int changes_ = 0;
    std::unique_ptr<FinderPage> page_;
};

// Object names of the key rows. Together with the view rows below they let a test check the
// enabled state of the whole set.
const char* const finderKeyRows[] = {"cutAndPaste", "deleteKeyTrashes", "backspaceGoesBack",
                               "f2Rename", "enterOpens", "ctrlClickAddsToSelection",
                               "pathShortcut", "newTextFile"};
// hideDesktopIcons has no entry in the table of fields further down, because it changes a system
// preference and not a FilePrefs field.
const char* const finderViewRows[] = {"hideDesktopIcons", "revealsHiddenFiles", "revealsExtensions"};

TEST_F(FinderPageTest, AFreshTreeShowsItsDefaultsAndEachToggleWritesItsOwnField)
{
    open();
    EXPECT_EQ(page_->notDrivenNote(), nullptr);
    // Ties a row's object name to the FilePrefs member it should write and the member's value in a
    // fresh tree.
    struct Field {
        const char* row;
        bool FilePrefs::*field;
        bool fresh;
    };
    const Field fields[] = {
        {"cutAndPaste", &FilePrefs::cutAndPaste, true},
        {"deleteKeyTrashes", &FilePrefs::deleteKeyTrashes, true},
        {"backspaceGoesBack", &FilePrefs::backspaceGoesBack, true},
        {"f2Rename", &FilePrefs::f2Rename, true},
        {"enterOpens", &FilePrefs::enterOpens, true},
        {"ctrlClickAddsToSelection", &FilePrefs::ctrlClickAddsToSelection, true},
        {"pathShortcut", &FilePrefs::pathShortcut, true},
        {"newTextFile", &FilePrefs::newTextFile, true},
        {"revealsHiddenFiles", &FilePrefs::revealsHiddenFiles, false},
        {"revealsExtensions", &FilePrefs::revealsExtensions, false},
    };
    for (const Field& field : fields) {
        ToggleRow* toggle = row(QString::fromLatin1(field.row));
        ASSERT_NE(toggle, nullptr) << field.row;
        EXPECT_TRUE(toggle->isEnabled()) << field.row;
        EXPECT_EQ(toggle->toggle()->isChecked(), field.fresh) << field.row;
        // Taken anew in each round, since earlier clicks stay in the store. For cutAndPaste the
        // expected tree differs from it in that one member, true becoming false; a row wired to
        // another member would fail the JSON comparison.
        const FilePrefs before = store_.config().finder;
        toggle->toggle()->click();
        FilePrefs expected = before;
        expected.*field.field = !field.fresh;
        EXPECT_EQ(encodeJson(store_.config().finder), encodeJson(expected)) << field.row;
    }
    // Ten rows clicked once each, one change for each click.
    EXPECT_EQ(changes_, 10);

    // The line about the Alt arrows is a small caption.
    QLabel* arrows = nullptr;
    for (QLabel* label : page_->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Alt+↑")))
            arrows = label;
    ASSERT_NE(arrows, nullptr);
    // QFontInfo gives the size actually used, so the two fonts compare equal whether they were set
    // in points or in pixels.
    EXPECT_EQ(QFontInfo(arrows->font()).pixelSize(),
              QFontInfo(TextStyles::font(TextStyle::smallCaption, page_->font())).pixelSize());
}

TEST_F(FinderPageTest, WithTheModuleOffEveryRowStaysEditable)
{
    // Set before the page opens. Turning the module off must not lock its rows, so choices can be
    // made ahead of turning it on.
    store_.update([](AppPrefs& config) { config.finder.enabled = false; });
    open();
    for (const char* name : finderKeyRows)
        EXPECT_TRUE(row(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name : finderViewRows)
        EXPECT_TRUE(row(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(page_->changeExplorer()->isEnabled());
}

TEST_F(FinderPageTest, HidingTheDesktopIconsRunsExactlyTheTwoTools)
{
    scriptDefaults(true);
    // No preference at all: the icons are shown.
    setCreateDesktop(std::nullopt);
    open();
    // The switch is the opposite of the preference: it is checked when CreateDesktop is false. A
    // missing preference counts as true, so it starts unchecked.
    EXPECT_FALSE(page_->desktopIcons()->isChecked());
    page_->desktopIcons()->click();
    settle();
    // The write has to come first: the Finder reads the preference when it starts again after
    // killall.
    EXPECT_EQ(commandLines(),
              (QStringList{"/usr/bin/defaults write com.apple.finder CreateDesktop -bool false",
                           "/usr/bin/killall Finder"}));
    EXPECT_TRUE(page_->desktopIcons()->isChecked());
    // Emptied so that the next comparison sees just the two commands of the second click.
    desktop().commands().clearCalls();
    page_->desktopIcons()->click();
    settle();
    EXPECT_EQ(commandLines(),
              (QStringList{"/usr/bin/defaults write com.apple.finder CreateDesktop -bool true",
                           "/usr/bin/killall Finder"}));
    EXPECT_FALSE(page_->desktopIcons()->isChecked());
    // No setting is written by the switch.
    EXPECT_EQ(changes_, 0);
}

TEST_F(FinderPageTest, TheValueAlreadyStoredRunsNoTool)
{
    scriptDefaults(true);
    // False means hidden icons, so the page opens with the switch checked and the click below asks
    // for true.
    setCreateDesktop(QVariant(false));
    open();
    ASSERT_TRUE(page_->desktopIcons()->isChecked());
    // Changed outside meanwhile to what the click asks for.
    setCreateDesktop(QVariant(true));
    page_->desktopIcons()->click();
    settle();
    // The stored value is compared at the moment of the click, not when the page was opened, so
    // the Finder is not restarted for nothing.
    EXPECT_TRUE(desktop().commands().calls().isEmpty());
    EXPECT_FALSE(page_->desktopIcons()->isChecked());
}

TEST_F(FinderPageTest, AFailingToolLeavesTheSwitchAsReadBack)
{
    scriptDefaults(false);
    // A value of the wrong type must leave the switch unchecked, as when the icons are shown.
    setCreateDesktop(QVariant(QStringLiteral("no Boolean")));
    open();
    EXPECT_FALSE(page_->desktopIcons()->isChecked());
    page_->desktopIcons()->click();
    settle();
    // Both tools run even though the first one fails.
    EXPECT_EQ(desktop().commands().calls().size(), 2);
    // The click had checked the switch. Since the preference never changed, reading it back
    // unchecks it, so the switch shows the real state and not the wished one.
    EXPECT_FALSE(page_->desktopIcons()->isChecked());
}

TEST_F(FinderPageTest, WinEOpensTheChosenAppAndTheButtonPutsTheFileManagerBack)
{
    std::optional<QString> answer;
    // Stands in for the dialog. It returns `answer` by reference to the local above, so assigning
    // that variable decides what the next click gets; an empty optional means cancelled.
    AppChooser::setChooser([&](QWidget*) { return answer; });
    open();
    EXPECT_EQ(page_->explorerLabel()->bundleIdentifier(), finderPrefsDomain);
    // Cancelled: nothing.
    page_->changeExplorer()->click();
    EXPECT_EQ(changes_, 0);
    answer = QStringLiteral("org.example.Files");
    page_->changeExplorer()->click();
    EXPECT_EQ(store_.config().finder.explorerApp, QStringLiteral("org.example.Files"));
    EXPECT_EQ(page_->explorerLabel()->bundleIdentifier(), QStringLiteral("org.example.Files"));
    EXPECT_EQ(page_->defaultExplorer()->text(), QStringLiteral("Finder"));
    page_->defaultExplorer()->click();
    // The button stores the file manager's identifier again rather than an empty value.
    EXPECT_EQ(store_.config().finder.explorerApp, finderPrefsDomain);
    EXPECT_EQ(page_->explorerLabel()->bundleIdentifier(), finderPrefsDomain);
}

TEST_F(FinderPageTest, ElsewhereTheFileManagerRowsAreOffWithOneLineSayingWhy)
{
    // Has to come before open(), so that the page is built for a system without the Mac's file
    // manager.
    desktop().systemInfo().setMac(false);
    open();
    ASSERT_NE(page_->notDrivenNote(), nullptr);
    EXPECT_EQ(page_->notDrivenNote()->text(),
              QStringLiteral("The desktop's file manager is not driven here, so these keys and "
                             "view options do nothing on this computer."));
    // One note for the whole page, although the rows it explains come from two groups.
    EXPECT_EQ(page_->findChildren<QLabel*>(QStringLiteral("notDriven")).size(), 1);
    for (const char* name : finderKeyRows)
        EXPECT_FALSE(row(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name : finderViewRows)
        EXPECT_FALSE(row(QString::fromLatin1(name))->isEnabled()) << name;
    // The switch and Win+E still act: Win+E opens the suite's explorer for the file manager.
    EXPECT_TRUE(page_->findChild<ModuleSwitch*>()->toggle()->isEnabled());
    // explorerApp was not changed by this test, yet the label names the suite's explorer: what is
    // shown for the file manager depends on the system.
    EXPECT_EQ(page_->explorerLabel()->bundleIdentifier(), platform::Suite::explorerIdentifier());
    EXPECT_EQ(page_->defaultExplorer()->text(), QStringLiteral("Tavelin Explorer"));
    EXPECT_TRUE(page_->defaultExplorer()->isEnabled());
    EXPECT_EQ(page_->findChild<SectionCard*>(QStringLiteral("view"))->header()->text(),
              QStringLiteral("View (restarts the file manager)"));
}

// A picture of the page where the file manager is not the Mac's, under the build folder's
// screenshots/, for people to look at.
TEST_F(FinderPageTest, PictureElsewhere)
{
    desktop().systemInfo().setMac(false);
    open();
    const QDir pictures(testing_support::buildPath(u"screenshots"));
    // Makes the folder if it is missing, since saving an image does not.
    pictures.mkpath(QStringLiteral("."));
    const QImage picture = page_->widget()->grab().toImage();
    // Stops before saving when the page could not be drawn, for example because it has no size.
    ASSERT_FALSE(picture.isNull());
    picture.save(pictures.filePath(QStringLiteral("settings_page_finder_elsewhere.png")));
}

} // namespace
