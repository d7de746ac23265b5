/*
 * Drives the page through its own buttons and switches on a simulated desktop, then checks the
 * labels, the store, the clipboard and the opened folders. The fixture owns a store, an updater
 * that records requests, and the page that uses both. A test opens the page, plays an updater
 * state or clicks, and reads the result directly; time moves only when a test advances the
 * simulated clock. The last test saves pictures instead of comparing values.
 */
#include "brand/text_styles.h"
// The About page: the settings file of each role, opening its folder, the reset after its
// question (the welcome kept as seen, one assignment, saved after the store's pause), the
// updates section's row in each of the updater's six states (a fake updater plays them), the
// automatic switch, and the command lines with their copy buttons.
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "settings/app_prefs.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "settingsui/about_page.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "utilities/updater.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using State = Updater::State;

// Plays the states a test sets, and counts what the section asks of it.
class FakeUpdater final : public Updater {
public:
    explicit FakeUpdater(PrefsStore& prefs) : Updater(prefs, Trust{}) {}

    // Builds a fresh status each time, so a version or message from an earlier state does not
    // linger when the next one leaves it out.
    void play(State state, const QString& version = {}, const QString& message = {})
    {
        Status status;
        status.state = state;
        status.release.version = version;
        status.message = message;
        setStatus(status);
    }
    // Neither request changes the state, so the section stays in the state last played until the
    // test plays another.
    void check(bool quietly) override { checks.append(quietly); }
    void install(UpdateRelease release) override { installs.append(release.version); }

    QList<bool> checks;
    QStringList installs;
};

// The members are declared in the order they depend on each other: the updater takes the store,
// and the page uses both. Destruction runs the other way, so the page goes first.
class AboutPageTest : public testing_support::SimDesktopTest {
protected:
    AboutPageTest()
    {
        // Counts the changes to the fixture's store, which lets a test show that an action wrote
        // nothing or wrote once.
        QObject::connect(&store_, &PrefsStore::configChanged, [this] { ++changes_; });
    }

    // Opening again builds the new page before the old one is destroyed. Tests that change the
    // installed platform in a loop therefore drop the page themselves.
    AboutPage& open()
    {
        page_ = std::make_unique<AboutPage>(PageContext{&store_, nullptr, {}}, updater_);
        page_->resize(700, 1000);
        page_->show();
        return *page_;
    }
    // Valid only after a page has been opened, because the pointer is empty until then.
    UpdatesSection& updates() const { return *page_->updates(); }
    QString buttonName() const
    {
        // While the updater is busy there is no button, and an empty name stands for that.
        return updates().statusButton() ? updates().statusButton()->objectName() : QString();
    }

    PrefsStore store_{platform().scheduler()};
    FakeUpdater updater_{store_};
    int changes_ = 0;
    std::unique_ptr<AboutPage> page_;
};

TEST_F(AboutPageTest, TheTitleIsTheSecondTitleStyleInBold)
{
    AboutPage& page = open();
    QLabel* title = nullptr;
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Tavelin Taskbar"))
            title = label;
    ASSERT_NE(title, nullptr);
    QFont expected = TextStyles::font(TextStyle::title2, page.font());
    expected.setBold(true);
    // A QFont has its size either in pixels or in points and reports -1 for the other, so
    // comparing both covers either way of setting it.
    EXPECT_EQ(title->font().pixelSize(), expected.pixelSize());
    EXPECT_DOUBLE_EQ(title->font().pointSizeF(), expected.pointSizeF());
    EXPECT_TRUE(title->font().bold());
}

TEST_F(AboutPageTest, TheSettingsFileIsTheRolesOwnInTheSettingsFolder)
{
    const QString folder = PrefsStore::supportDirectory();
    // Each role has a file of its own in the same folder, so the two roles do not write over each
    // other's settings.
    EXPECT_EQ(AboutPage::settingsPath(AppRole::shell), folder + QStringLiteral("/config.json"));
    EXPECT_EQ(AboutPage::settingsPath(AppRole::capture),
              folder + QStringLiteral("/capture-config.json"));
    // Shows that the folder lies inside the test's own directory and not among the user's real
    // settings.
    EXPECT_TRUE(folder.startsWith(root()));
    AboutPage& page = open();
    // A test runs in the shell's role; shown whole.
    EXPECT_EQ(page.settingsFile()->text(), AboutPage::settingsPath(AppRole::shell));

    page.openFolderButton()->click();
    // The folder is opened once, and not the file in it. Opening it must leave the settings alone.
    EXPECT_EQ(desktop().workspace().openedFiles(), QStringList{folder});
    EXPECT_EQ(changes_, 0);
}

TEST_F(AboutPageTest, AResetAsksAndGivesTheDefaultsWithTheWelcomeSeen)
{
    QTemporaryDir folder;
    // A second store with a folder of its own, because this test also reads the written file. It
    // is local, while the page belongs to the fixture and would outlive it.
    PrefsStore saved(folder.path(), AppRole::shell, platform().scheduler(), platform().clock());
    // These values differ from the ones expected after the reset, so each of them shows whether
    // the reset reached it.
    saved.update([](AppPrefs& config) {
        config.onboardingDone = false;
        config.updates.automatic = false;
        config.clipboard.maxItems = 20;
        config.taskbar.pinnedApps = {QStringLiteral("org.example.App")};
    });
    // Writes the prepared values now, so that the save found pending later can come only from the
    // reset. The counter is connected afterwards for the same reason.
    saved.flushPendingSave();
    int savedChanges = 0;
    QObject::connect(&saved, &PrefsStore::configChanged, [&] { ++savedChanges; });
    page_ = std::make_unique<AboutPage>(PageContext{&saved, nullptr, {}}, updater_);
    page_->show();

    // Cancelled: nothing changes.
    page_->resetButton()->click();
    ASSERT_NE(page_->confirmReset(), nullptr);
    EXPECT_EQ(page_->confirmReset()->text(), QStringLiteral("Reset all settings?"));
    EXPECT_TRUE(page_->confirmReset()->informativeText().isEmpty());
    // The question is gone as soon as the button is clicked, so the pointer is empty again on the
    // next line.
    page_->confirmReset()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_EQ(page_->confirmReset(), nullptr);
    EXPECT_EQ(savedChanges, 0);
    EXPECT_FALSE(saved.config().updates.automatic);

    page_->resetButton()->click();
    page_->confirmReset()->findChild<QPushButton*>(QStringLiteral("reset"))->click();
    // Many settings change, but listeners hear of it once, as the new settings are put in place
    // together.
    EXPECT_EQ(savedChanges, 1);
    AppPrefs expected;
    // The one exception to the defaults: without it, a reset would bring the welcome back.
    expected.onboardingDone = true;
    // Comparing the encoded forms covers all the stored settings at once, not just the four
    // changed above.
    EXPECT_EQ(encodeJson(saved.config()), encodeJson(expected));
    // The page shows the defaults at once.
    EXPECT_TRUE(page_->findChild<ToggleRow*>(QStringLiteral("automaticUpdates"))
                    ->toggle()
                    ->isChecked());
    // Written after the store's pause, once.
    EXPECT_TRUE(saved.savePending());
    // Moves the simulated clock by exactly the store's delay, so the save happens without any real
    // waiting.
    advance(PrefsStore::saveDelay);
    QFile file(saved.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    // The names in the file differ from those in the code: onboardingDone is stored as
    // "welcomeDone" and clipboard as "clipboardHistory".
    EXPECT_EQ(stored.value("welcomeDone"), QJsonValue(true));
    EXPECT_EQ(stored.value("updates").toObject().value("automatic"), QJsonValue(true));
    EXPECT_EQ(stored.value("clipboardHistory").toObject().value("maxItems"), QJsonValue(100));
    // The page points to the local store, which is destroyed at the end of this test, so the page
    // has to go first.
    page_.reset();
}

TEST_F(AboutPageTest, TheStatusRowFollowsTheUpdatersSixStates)
{
    const QString failure =
        QStringLiteral("Couldn't check for updates. Check the internet connection and try again.");
    // An empty button name means that no button is shown. Idle comes last, right after the
    // failure, to show that the message and its colour are cleared again.
    const struct {
        State state;
        QString version, message;
        QString text;
        bool progress;
        QString button;
    } cases[] = {
        {State::checking, {}, {}, "Checking…", true, {}},
        {State::upToDate, {}, {}, "Tavelin is up to date.", false, "checkForUpdates"},
        {State::available, "2.1", {}, "Tavelin 2.1 is available.", false, "updateNow"},
        {State::downloading, "2.1", {}, "Downloading the update…", true, {}},
        {State::failed, {}, failure, failure, false, "checkForUpdates"},
        {State::idle, {}, {}, {}, false, "checkForUpdates"},
    };
    AboutPage& page = open();
    // Before any state is played the section already offers a check, as it does when idle.
    EXPECT_EQ(buttonName(), QStringLiteral("checkForUpdates"));
    for (const auto& c : cases) {
        updater_.play(c.state, c.version, c.message);
        const std::string name = std::to_string(int(c.state));
        EXPECT_EQ(updates().statusText()->text(), c.text) << name;
        EXPECT_EQ(updates().showsProgress(), c.progress) << name;
        EXPECT_EQ(buttonName(), c.button) << name;
        // Bold belongs to an available update alone. Comparing with the condition also checks that
        // the other five states are not bold.
        EXPECT_EQ(updates().statusText()->font().bold(), c.state == State::available) << name;
        // Compares two truth values, so the red must be there after a failure and must be absent
        // in the other states.
        EXPECT_EQ(updates().statusText()->palette().color(QPalette::WindowText) ==
                      QColor(0xD7, 0x26, 0x2C),
                  c.state == State::failed)
            << name;
    }
    // The button came and went during the loop; exactly one may be left, so replaced buttons must
    // not stay behind as children of the page.
    EXPECT_EQ(page.findChildren<QPushButton*>(QStringLiteral("checkForUpdates")).size(), 1);
    EXPECT_EQ(changes_, 0);
}

TEST_F(AboutPageTest, TheButtonsStartTheUpdatersActions)
{
    open();
    updates().statusButton()->click();
    // A check started by the button is not a quiet one, hence the single false.
    EXPECT_EQ(updater_.checks, QList<bool>{false});
    updater_.play(State::available, QStringLiteral("3.0"));
    updates().statusButton()->click();
    // The same button now installs, and it passes on the release that the status carried.
    EXPECT_EQ(updater_.installs, QStringList{"3.0"});
    // The automatic switch writes only its setting; a check under way goes on.
    updater_.play(State::checking);
    // Automatic updates are on by default, so this click turns them off.
    page_->findChild<ToggleRow*>(QStringLiteral("automaticUpdates"))->toggle()->click();
    EXPECT_FALSE(store_.config().updates.automatic);
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(updater_.status().state, State::checking);
    // Still the one check from the first click: changing the switch starts no other.
    EXPECT_EQ(updater_.checks.size(), 1);
}

TEST_F(AboutPageTest, TheVersionIsTheBundlesElseZero)
{
    for (const QString& version : {QStringLiteral("1.4.2"), QString()}) {
        auto shell = desktop().makePlatform(platform::Bundle(
            QStringLiteral("app.tavelin.tavelin"), QStringLiteral("Tavelin"), version,
            root() + QStringLiteral("/bin/tavelin")));
        // Installed before the page is opened, so that the page finds this bundle's version.
        platform::ScopedPlatform installation(*shell);
        AboutPage& page = open();
        EXPECT_EQ(page.updates()->version()->text(), version.isEmpty() ? QStringLiteral("0") : version);
        // The bundle's platform ends with this pass of the loop, so the page is dropped while it
        // still exists.
        page_.reset();
    }
}

TEST_F(AboutPageTest, EachCommandLineIsCopiedAloneAsThisSystemOpensIt)
{
    for (const bool mac : {false, true}) {
        // Set before the page is opened, since the command shown depends on the system: "open -g"
        // on a Mac and "xdg-open" elsewhere.
        desktop().systemInfo().setMac(mac);
        AboutPage& page = open();
        QStringList shown;
        for (const QString& route : AboutPage::routes()) {
            // A row's object name is its route, which is how the test finds it.
            auto* row = page.findChild<QWidget*>(route);
            ASSERT_NE(row, nullptr) << route.toStdString();
            auto* label = row->findChild<QLabel*>();
            shown << label->text();
            // The label is plain text in the page's font, and the button's only name is "Copy".
            EXPECT_EQ(label->font(), page.font()) << route.toStdString();
            // The text cannot be selected with the mouse, so the copy button is the way to get it.
            EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
            EXPECT_TRUE(page.copyButton(route)->accessibleName().isEmpty());
        }
        const QString opener = mac ? QStringLiteral("open -g ") : QStringLiteral("xdg-open ");
        QStringList expected;
        // The order counts as well, because the lists are compared entry by entry.
        for (const char* route :
             {"toggle", "on", "off", "screenshot", "record", "clipboard", "start", "settings"})
            expected << opener + QStringLiteral("tavelin://") + QLatin1String(route);
        EXPECT_EQ(shown, expected);

        // Old content in two formats is put there first. After the copy only plain text may
        // remain, or a program that prefers HTML would paste the old text.
        desktop().pasteboard().setData(
            {{QStringLiteral("text/html"), "<b>old</b>"}, {QStringLiteral("text/plain"), "old"}});
        page.copyButton(QStringLiteral("record"))->click();
        EXPECT_EQ(desktop().pasteboard().string(), opener + QStringLiteral("tavelin://record"));
        EXPECT_EQ(desktop().pasteboard().types(), QStringList{"text/plain"});
    }
}

} // namespace

namespace {

TEST_F(AboutPageTest, PicturesOfTheUpdatesSectionInEachState)
{
    const QDir pictures(testing_support::buildPath(u"screenshots"));
    // Saving an image does not create missing folders, so the folder is made first.
    pictures.mkpath(QStringLiteral("."));
    const struct {
        State state;
        const char* name;
        QString version, message;
    } cases[] = {
        {State::idle, "idle", {}, {}},
        {State::checking, "checking", {}, {}},
        {State::upToDate, "up_to_date", {}, {}},
        {State::available, "available", "2.1", {}},
        {State::downloading, "downloading", "2.1", {}},
        {State::failed, "failed", {},
         "Couldn't check for updates. Check the internet connection and try again."},
    };
    open();
    // Narrower than the 700 that open() sets; the height stays the same.
    page_->resize(640, 1000);
    for (const auto& c : cases) {
        updater_.play(c.state, c.version, c.message);
        // Lets pending layout and paint events run, so that the picture shows the state just
        // played and not the one before.
        QCoreApplication::processEvents();
        const QImage picture = updates().grab().toImage();
        ASSERT_FALSE(picture.isNull());
        // The test checks that a picture was taken and written, not how it looks. The fixed names
        // mean that each run replaces the pictures of the last.
        EXPECT_TRUE(picture.save(
            pictures.filePath(QStringLiteral("about_updates_%1.png").arg(QLatin1String(c.name)))));
    }
}

} // namespace
