// The secure input watcher: who holds secure keyboard entry by the console users, the episode's
// timings, the warning panel and the restart of the application that holds it.
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "core/capture_toast.h"
#include "input/secure_input_alert.h"
#include "input/secure_input_alert_view.h"
#include "input/secure_input_episode.h"
#include "input/secure_input_watch.h"
#include "platform/sim/sim_secure_input.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_workspace.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "windows/mover_test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVariantList>
#include <QVariantMap>

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using platform::seconds;
using platform::TimePoint;
namespace {

using EpisodeAction = SecureInputEpisode::Action;

// Each row sets two inputs, the enabled flag and the raw console users value, and compares what
// the static holder() reads from the installed platform. Wherever the value doesn't have the
// expected shape, the answer is no holder rather than a best guess.
TEST(SecureInputHolder, ComesFromTheSessionOnTheConsole)
{
    const QString onConsole = QStringLiteral("kCGSSessionOnConsoleKey");
    const QString locked = QStringLiteral("CGSSessionScreenIsLocked");
    const QString pid = QStringLiteral("kCGSSessionSecureInputPID");
    // The rows pin strict types: an on-console flag of 1 is refused though a QVariant would
    // convert it to true, and so is the text "412", while 412.0 passes because it is whole. One
    // entry that isn't a dictionary voids the entire list, even with a valid session before it. An
    // id of 1 << 32 is 4294967296, which cut to 32 bits would turn into 0, so the range has to be
    // checked before narrowing.
    const struct {
        const char* name;
        bool enabled;
        QVariant users;
        // Empty means no holder. The comparison is between optionals, so a holder() that returned
        // 0 would fail the rows that expect {}.
        std::optional<qint64> holder;
    } cases[] = {
        {"held by a process", true, QVariantList{QVariantMap({{onConsole, true}, {pid, 412}})},
         412},
        {"secure entry off", false, QVariantList{QVariantMap({{onConsole, true}, {pid, 412}})}, {}},
        {"no console users", true, QVariant(), {}},
        {"console users that are no list", true, QVariant(QStringLiteral("users")), {}},
        {"a list with something else than dictionaries",
         true,
         QVariantList{QVariantMap({{onConsole, true}, {pid, 412}}), 7},
         {}},
        {"no session on the console", true, QVariantList{QVariantMap({{pid, 412}})}, {}},
        {"an on-console flag that is no Boolean",
         true,
         QVariantList{QVariantMap({{onConsole, 1}, {pid, 412}})},
         {}},
        {"the first session on the console counts", true,
         QVariantList{QVariantMap({{onConsole, false}, {pid, 7}}),
                      QVariantMap({{onConsole, true}, {pid, 412}}),
                      QVariantMap({{onConsole, true}, {pid, 9}})},
         412},
        {"the lock screen holds it",
         true,
         QVariantList{QVariantMap({{onConsole, true}, {locked, true}, {pid, 412}})},
         {}},
        {"an unlocked screen", true,
         QVariantList{QVariantMap({{onConsole, true}, {locked, false}, {pid, 412}})}, 412},
        {"no process id", true, QVariantList{QVariantMap({{onConsole, true}})}, {}},
        {"process id 0", true, QVariantList{QVariantMap({{onConsole, true}, {pid, 0}})}, {}},
        {"a negative process id",
         true,
         QVariantList{QVariantMap({{onConsole, true}, {pid, -3}})},
         {}},
        {"a process id that is text",
         true,
         QVariantList{QVariantMap({{onConsole, true}, {pid, QStringLiteral("412")}})},
         {}},
        {"beyond 32 bits",
         true,
         QVariantList{QVariantMap({{onConsole, true}, {pid, qint64(1) << 32}})},
         {}},
        {"the largest 32-bit id", true,
         QVariantList{QVariantMap({{onConsole, true}, {pid, qint64(2147483647)}})}, 2147483647},
        {"a whole real number", true, QVariantList{QVariantMap({{onConsole, true}, {pid, 412.0}})},
         412},
        {"a fraction", true, QVariantList{QVariantMap({{onConsole, true}, {pid, 412.5}})}, {}},
    };
    // These locals are destroyed in reverse order: the installation goes before the platform it
    // refers to, and both before the desktop and its folder.
    QTemporaryDir root;
    platform::SimDesktop desktop(root.path());
    const std::unique_ptr<platform::Platform> platform =
        desktop.makePlatform(platform::Bundle::main());
    platform::ScopedPlatform installation(*platform);
    // One desktop serves all rows, so both inputs are set every time; otherwise a row would
    // inherit the previous row's value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.secureInput().setEnabled(c.enabled);
        desktop.secureInput().setConsoleUsers(c.users);
        EXPECT_EQ(SecureInputWatch::holder(), c.holder);
    }
}

// The episode checked every 2 s from t = 0, as the watcher does.
class SecureInputEpisodeTest : public ::testing::Test {
protected:
    // Times are seconds after a default TimePoint and are handed to the episode, so no test here
    // waits for real. The episode keeps its state between calls, which means a test must pass
    // rising times.
    EpisodeAction checkAt(double at, std::optional<qint64> holder, bool front = false)
    {
        return episode_.check(holder, front, TimePoint() + seconds(at));
    }
    // The first time from `from` on, every 2 s up to `until`, at which a check warns.
    std::optional<double> firstWarning(double from, double until, std::optional<qint64> holder,
                                       bool front = false)
    {
        // The end is included, and steps of 2 are exact in a double, so results can be compared
        // with ==. Only a warning stops the loop; a check that returns another action passes
        // unnoticed, and each check changes the episode for what follows.
        for (double at = from; at <= until; at += 2) {
            if (checkAt(at, holder, front) == EpisodeAction::warn)
                return at;
        }
        return std::nullopt;
    }

    // GoogleTest builds a new fixture for each test, so the episode starts empty every time, with
    // no holder, snooze or front warnings left over.
    SecureInputEpisode episode_;
};

TEST_F(SecureInputEpisodeTest, WarnsAfterFiveSecondsInTheBackgroundAndAMinuteInFront)
{
    // The holder is first seen at 0. The check at 4 s is still short of the 5 s wait, so the
    // warning falls on the next one, at 6 s.
    EXPECT_EQ(firstWarning(0, 100, 41), 6.0);
    EXPECT_EQ(checkAt(8, 41), EpisodeAction::none); // the warning is up
    // The end of a hold is reported as released because a warning had been given; without one it
    // passes as none.
    EXPECT_EQ(checkAt(10, std::nullopt), EpisodeAction::released);

    // The wait counts from the first check that saw this holder, at 20 s, so a minute in front
    // ends at 80 s.
    EXPECT_EQ(firstWarning(20, 200, 42, true), 80.0);
    EXPECT_TRUE(episode_.frontWarned.contains(42));
}

// The limits are inclusive: a hold of exactly 5 s in the background, or 60 s in front, already
// warns. The times just below them, 4.999 s and 59.999 s, must stay quiet.
TEST_F(SecureInputEpisodeTest, ExactlyTheWaitingTimeWarns)
{
    EXPECT_EQ(checkAt(0, 41), EpisodeAction::none);
    EXPECT_EQ(checkAt(4.999, 41), EpisodeAction::none);
    EXPECT_EQ(checkAt(5, 41), EpisodeAction::warn);

    // A separate episode keeps the background hold above out of this one. It starts at 1 s, not 0,
    // which shows that the minute is measured from the first sighting: 61 - 1 = 60.
    SecureInputEpisode front;
    EXPECT_EQ(front.check(42, true, TimePoint() + seconds(1)), EpisodeAction::none);
    EXPECT_EQ(front.check(42, true, TimePoint() + seconds(60.999)), EpisodeAction::none);
    EXPECT_EQ(front.check(42, true, TimePoint() + seconds(61)), EpisodeAction::warn);
}

TEST_F(SecureInputEpisodeTest, LaterHoldsWarningsBackForTenMinutes)
{
    EXPECT_EQ(firstWarning(0, 100, 41), 6.0);
    // The episode is told about the answer from outside by setting this field, as the test does
    // here. The snooze then ends at 6 + 600 = 606 s.
    episode_.snoozedUntil = TimePoint() + seconds(6) + SecureInputEpisode::snooze;
    // The last check of this range is at 604 s, 2 s before the snooze ends. The hold itself is far
    // past its 5 s, so only the snooze keeps these checks quiet.
    EXPECT_EQ(firstWarning(8, 604, 41), std::nullopt);
    EXPECT_EQ(checkAt(606, 41), EpisodeAction::warn);
    // The warning that ends a snooze also clears it, so the field is set only while an answer is
    // still holding warnings back.
    EXPECT_FALSE(episode_.snoozedUntil);
}

// Two rules meet here: a process is warned about once while in front, remembered in frontWarned,
// but a snooze that runs out warns again regardless. The times run on through the whole test, from
// 0 to 1002 s.
TEST_F(SecureInputEpisodeTest, AHolderInFrontIsWarnedAboutOncePerRun)
{
    EXPECT_EQ(firstWarning(0, 100, 42, true), 60.0);
    // "Later", and still holding after ten minutes: the snooze ends, whatever frontWarned says.
    episode_.snoozedUntil = TimePoint() + seconds(60) + SecureInputEpisode::snooze;
    // The snooze was set to 60 + 600 = 660 s, and the check at exactly that time warns although 42
    // is already in frontWarned.
    EXPECT_EQ(firstWarning(62, 700, 42, true), 660.0);

    // Released silently after a warning... then taken again, in front: no second warning.
    EXPECT_EQ(checkAt(702, std::nullopt), EpisodeAction::released);
    // The new hold lasts 296 s in this range, well over a minute, so only the memory of the
    // earlier front warning can explain the silence. That memory has to outlive the release at 702
    // s.
    EXPECT_EQ(firstWarning(704, 1000, 42, true), std::nullopt);
    // In the background it is warned about as any other.
    EXPECT_EQ(firstWarning(1002, 1100, 42, false), 1002.0);
}

// The wait belongs to one holder, not to secure entry as a whole. 43 is first seen at 4 s, so at 8
// s it has 4 s and at 10 s it has 6 s and is warned about. Counted from 41's start at 0, the check
// at 8 s would have warned too early.
TEST_F(SecureInputEpisodeTest, ANewHolderStartsItsOwnWait)
{
    EXPECT_EQ(checkAt(0, 41), EpisodeAction::none);
    EXPECT_EQ(checkAt(4, 43), EpisodeAction::none);
    EXPECT_EQ(checkAt(8, 43), EpisodeAction::none);
    EXPECT_EQ(checkAt(10, 43), EpisodeAction::warn);
    EXPECT_EQ(episode_.holder, 43);
}

TEST_F(SecureInputEpisodeTest, EndingWithoutAWarningIsSilent)
{
    EXPECT_EQ(checkAt(0, 41), EpisodeAction::none);
    // Nobody was told about this hold, so its end isn't reported as released; the watcher's
    // message that the keyboard is free would make no sense to the user.
    EXPECT_EQ(checkAt(2, std::nullopt), EpisodeAction::none);
    // Holder and start time are both cleared, so a later hold by the same process begins a new
    // wait instead of adding to this one.
    EXPECT_FALSE(episode_.holder);
    EXPECT_FALSE(episode_.since);
}

TEST(SecureInputAlertText, NamesTheApplicationOrGivesTheLockAdvice)
{
    // The second field says whether a restart is on offer. It selects both the closing advice of
    // the message and the label of the main button.
    const SecureInputAlert app{QStringLiteral("Vault"), true};
    EXPECT_EQ(app.title(), "Vault is blocking your keyboard");
    EXPECT_EQ(app.message(),
              "Vault kept the keyboard in secure mode, the protection macOS turns on while you "
              "type a password, and didn't turn it off. Until that mode ends, no app sees your "
              "keys: Tavelin's shortcuts (Ctrl+C, Ctrl+V, Alt+Tab…) are paused. Restarting Vault "
              "fixes it.");
    EXPECT_EQ(app.mainButton(), "Restart Vault");

    const SecureInputAlert system{QStringLiteral("macOS"), false};
    EXPECT_EQ(system.title(), "macOS is blocking your keyboard");
    EXPECT_EQ(system.message(),
              "macOS kept the keyboard in secure mode after a password. Until that mode ends, no "
              "app sees your keys: Tavelin's shortcuts (Ctrl+C, Ctrl+V, Alt+Tab…) are paused. "
              "Lock your Mac (⌃⌘Q), then unlock it: that fixes it.");
    EXPECT_EQ(system.mainButton(), "OK");

    // A name that looks like a placeholder stays as it is.
    EXPECT_EQ((SecureInputAlert{QStringLiteral("%2 Pass"), true}).title(),
              "%2 Pass is blocking your keyboard");
}

// The texts are translated at the moment they are asked for, so all of them are collected while
// the French translator is installed and compared afterwards.
TEST(SecureInputAlertText, SpeaksFrench)
{
    QTranslator french;
    // An assertion that fails here leaves the test before the translator is installed, so it can't
    // leak into other tests.
    ASSERT_TRUE(french.load(QStringLiteral(":/i18n/tavelin_fr.qm")));
    QCoreApplication::installTranslator(&french);
    const SecureInputAlert app{QStringLiteral("Vault"), true};
    const SecureInputAlert system{QStringLiteral("macOS"), false};
    const QString title = app.title();
    const QString appMessage = app.message();
    const QString systemMessage = system.message();
    const QString restart = app.mainButton();
    // This text and the toast below are looked up under the class whose tr() is called. The wrong
    // class would miss the translation and give back the English source.
    const QString later = SecureInputAlertView::tr("Later");
    const QString toast =
        SecureInputWatch::tr("Your keyboard is free again: Tavelin's shortcuts work.");
    // The translator is removed before the checks, and nothing between installing and removing it
    // returns early. Tests that run later in this process compare English texts and rely on that.
    QCoreApplication::removeTranslator(&french);

    EXPECT_EQ(title, "Vault bloque votre clavier");
    EXPECT_TRUE(appMessage.startsWith("Vault a laissé le clavier en mode sécurisé"))
        << appMessage.toStdString();
    EXPECT_TRUE(appMessage.endsWith("Redémarrer Vault règle le problème."))
        << appMessage.toStdString();
    EXPECT_TRUE(systemMessage.contains("Verrouillez votre Mac (⌃⌘Q)"))
        << systemMessage.toStdString();
    EXPECT_EQ(restart, "Redémarrer Vault");
    EXPECT_EQ(later, "Plus tard");
    EXPECT_EQ(toast,
              "Votre clavier est de nouveau libre : les raccourcis de Tavelin fonctionnent.");
}

// The watcher on the simulated desktop, on virtual time.
class SecureInputWatchTest : public testing_support::SimDesktopTest {
protected:
    // Log texts contain this id when the process has no name, so "pid 4100" in a test below must
    // change along with it.
    static constexpr qint64 vault = 4100;
    static inline const QString vaultPath = QStringLiteral("/Applications/Vault.app");
    // The launch time is fixed so that every vaultApp() describes the same run. A restart compares
    // it to tell this run from a later process that got the same id.
    static inline const QDateTime vaultLaunch = QDateTime(QDate(2025, 3, 14), QTime(8, 0), Qt::UTC);

    // Everything the watcher reads is prepared before start(). Start is also time 0 for the tests:
    // with one check every 2 s, a hold taken at once is first seen at 2 s and, in the background,
    // warned about at 8 s.
    SecureInputWatchTest()
    {
        moverPrefs().setConfig(AppPrefs());
        CaptureToast::shared().clearLastMessage();
        workspace().addRunning(vaultApp());
        workspace().setInstalledApplications({vaultPath});
        watch_ = std::make_unique<SecureInputWatch>();
        watch_->start();
    }
    ~SecureInputWatchTest() override
    {
        // The watcher goes first, then the objects handed to deleteLater() are destroyed by hand,
        // because no event loop runs here to do it. Both happen while the simulated desktop of the
        // base class still exists.
        watch_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The preferences and the toast are shared with other tests, so they are put back on the
        // way out as well as on the way in.
        moverPrefs().setConfig(AppPrefs());
        CaptureToast::shared().clearLastMessage();
    }

    // Tests take this record and change a single field, so whatever then differs in the outcome
    // comes from that field.
    static platform::RunningApplication vaultApp()
    {
        platform::RunningApplication app;
        app.processId = vault;
        app.bundleIdentifier = QStringLiteral("com.example.vault");
        app.name = QStringLiteral("Vault");
        app.executablePath = vaultPath;
        app.launchDate = vaultLaunch;
        return app;
    }
    platform::SimWorkspace& workspace() { return desktop().workspace(); }
    platform::SimSecureInput& secureInput() { return desktop().secureInput(); }
    // Null while no panel is up, and also if the panel were of another type, so tests assert it
    // before using it. It is looked up anew each time because a panel goes away once it is
    // answered.
    SecureInputAlertView* view() { return qobject_cast<SecureInputAlertView*>(watch_->panel()); }
    // Runs the checks of `by` seconds, one every 2 s.
    void wait(double by) { advance(seconds(by)); }
    // Counts over the whole log of the test, with earlier messages included, so an expected 1 also
    // proves that nothing was logged twice.
    int logged(const QString& text)
    {
        int count = 0;
        for (const QString& message : desktop().systemLog().messages())
            count += message.contains(text) ? 1 : 0;
        return count;
    }

    std::unique_ptr<SecureInputWatch> watch_;
};

TEST_F(SecureInputWatchTest, WarnsAboutABackgroundHolderAndTellsWhenTheKeyboardIsFree)
{
    secureInput().hold(vault);
    wait(6); // first seen at 2 s: 4 s so far
    EXPECT_FALSE(watch_->panel());
    // The check at 8 s finds 6 s of holding, the first one to reach the 5 s limit.
    wait(2);
    ASSERT_TRUE(view());
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(view()->alert(), (SecureInputAlert{QStringLiteral("Vault"), true}));
    ASSERT_TRUE(view()->laterButton());
    EXPECT_EQ(view()->mainButton()->text(), "Restart Vault");
    EXPECT_EQ(logged("Secure keyboard mode held by Vault: warning shown"), 1);

    secureInput().release();
    wait(2);
    EXPECT_FALSE(watch_->panel());
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              QStringLiteral("Your keyboard is free again: Tavelin's shortcuts work."));
    // Cleared so that the next five checks can show that the message isn't repeated once the
    // episode is over.
    CaptureToast::shared().clearLastMessage();
    wait(10);
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
}

TEST_F(SecureInputWatchTest, GivesAHolderInFrontAMinute)
{
    workspace().activate(vault);
    secureInput().hold(vault);
    // First seen at 2 s, the holder has 58 s at the check at 60 s, and the full minute is reached
    // at 62 s.
    wait(60);
    EXPECT_FALSE(watch_->panel());
    wait(2);
    EXPECT_TRUE(watch_->panel());
}

// Each stage runs for 20 s, well over the 8 s after which an ordinary background holder gets its
// panel.
TEST_F(SecureInputWatchTest, IgnoresSecureEntryOnTheLockScreenAndWithoutAHolder)
{
    secureInput().hold(vault, true);
    wait(20);
    EXPECT_FALSE(watch_->panel());
    secureInput().hold(0);
    wait(20);
    EXPECT_FALSE(watch_->panel());
    secureInput().setConsoleUsers({});
    wait(20);
    EXPECT_FALSE(watch_->panel());
    EXPECT_FALSE(watch_->episode().holder);
}

// Here the click itself has to set the snooze, which the episode's own test above set by hand.
TEST_F(SecureInputWatchTest, LaterSnoozesForTenMinutes)
{
    secureInput().hold(vault);
    wait(8);
    ASSERT_TRUE(view());
    view()->laterButton()->click();
    EXPECT_FALSE(watch_->panel());
    // Answered at 8 s: the check at 606 s stays quiet, the one at 608 s warns again.
    wait(598);
    EXPECT_FALSE(watch_->panel());
    wait(2);
    EXPECT_TRUE(watch_->panel());
}

TEST_F(SecureInputWatchTest, ThoseThatCannotBeRestartedGetTheLockAdvice)
{
    platform::RunningApplication agent = vaultApp();
    agent.processId = 4200;
    agent.activationPolicy = platform::ActivationPolicy::prohibited;
    workspace().addRunning(agent);
    platform::RunningApplication self = vaultApp();
    // The program's own id: restarting itself isn't offered, even though the record has a name and
    // a path.
    self.processId = QCoreApplication::applicationPid();
    workspace().addRunning(self);
    platform::RunningApplication noBundle = vaultApp();
    noBundle.processId = 4300;
    // Without a path there would be nothing to open after quitting, so no restart is offered.
    noBundle.executablePath.clear();
    workspace().addRunning(noBundle);
    // The panel speaks of macOS in all four cases, while the log still names the real holder. 4400
    // was never added to the workspace, so only its number is available.
    const struct {
        const char* name;
        qint64 holder;
        const char* logName;
    } cases[] = {
        {"a background agent", 4200, "Vault"},
        {"this process", QCoreApplication::applicationPid(), "Vault"},
        {"without a bundle", 4300, "Vault"},
        {"no application at all", 4400, "pid 4400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        secureInput().hold(c.holder);
        wait(8);
        ASSERT_TRUE(view());
        EXPECT_EQ(view()->alert(), (SecureInputAlert{QStringLiteral("macOS"), false}));
        EXPECT_FALSE(view()->laterButton());
        EXPECT_EQ(view()->mainButton()->text(), "OK");
        const QStringList messages = desktop().systemLog().messages();
        ASSERT_FALSE(messages.isEmpty());
        // Lines from earlier rows stay in the log, so the last message is checked instead of a
        // count, which would grow with every "Vault" row.
        EXPECT_TRUE(messages.last().contains(
            QStringLiteral("Secure keyboard mode held by %1: warning shown")
                .arg(QLatin1String(c.logName))))
            << messages.last().toStdString();
        // "OK" snoozes like "Later".
        view()->mainButton()->click();
        EXPECT_FALSE(watch_->panel());
        EXPECT_TRUE(watch_->episode().snoozedUntil);
        // The hold must be seen to end before the next row begins. That row expects its panel
        // after 8 s, which the ten minutes just snoozed would otherwise prevent.
        secureInput().release();
        wait(2);
    }
    EXPECT_TRUE(workspace().terminations().isEmpty());
}

TEST_F(SecureInputWatchTest, AnApplicationWithoutANameIsAnApp)
{
    // The nameless record has the same id, so the named one has to go first.
    workspace().removeRunning(vault);
    platform::RunningApplication nameless = vaultApp();
    nameless.name.clear();
    workspace().addRunning(nameless);
    secureInput().hold(vault);
    wait(8);
    ASSERT_TRUE(view());
    // A missing name changes only the wording. The application still has a path, so a restart is
    // offered, and the log falls back to the process id.
    EXPECT_EQ(view()->alert(), (SecureInputAlert{QStringLiteral("An app"), true}));
    EXPECT_EQ(logged(QStringLiteral("Secure keyboard mode held by pid 4100: warning shown")), 1);
}

TEST_F(SecureInputWatchTest, SwitchingTheSuiteOffClosesThePanelSilently)
{
    secureInput().hold(vault);
    wait(8);
    ASSERT_TRUE(watch_->panel());
    // The preference isn't acted on at once here; the test lets the next check, 2 s later, find it
    // off and close the panel.
    moverPrefs().update([](AppPrefs& p) { p.pcMode = false; });
    wait(2);
    EXPECT_FALSE(watch_->panel());
    // The warning is forgotten along with the panel. If it were kept, the release below would
    // bring the message that the keyboard is free once the suite is on again.
    EXPECT_FALSE(watch_->episode().warned);
    secureInput().release();
    moverPrefs().update([](AppPrefs& p) { p.pcMode = true; });
    wait(4);
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
}

// Where the system has no secure keyboard entry, the watcher never wakes to look for it.
TEST_F(SecureInputWatchTest, ASystemWithoutSecureEntryIsNeverChecked)
{
    EXPECT_TRUE(watch_->checking());
    secureInput().setExists(false);
    // A second watcher is needed: the fixture's own was started while secure entry still existed.
    SecureInputWatch idle;
    idle.start();
    EXPECT_FALSE(idle.checking());
}

TEST_F(SecureInputWatchTest, RestartQuitsTheHolderAndOpensItAgain)
{
    secureInput().hold(vault);
    wait(8);
    ASSERT_TRUE(view());
    // The click closes the panel and asks the application to quit, but opens nothing yet. The
    // watcher first has to see that the process is gone, which happens on its next look half a
    // second later.
    view()->mainButton()->click();
    EXPECT_FALSE(watch_->panel());
    EXPECT_EQ(workspace().terminations(), QList<qint64>{vault});
    EXPECT_EQ(logged(QStringLiteral("Restarting Vault to free the keyboard")), 1);
    EXPECT_TRUE(watch_->waitingForRestart());
    EXPECT_TRUE(workspace().openedApplications().isEmpty());
    advance(seconds(0.5));
    EXPECT_FALSE(watch_->waitingForRestart());
    // Exactly one open is expected, of the path taken from the running application, with nothing
    // passed along with it.
    EXPECT_EQ(workspace().openedApplications(),
              (QList<platform::SimWorkspace::ApplicationOpen>{{vaultPath, {}}}));

    // The restart doesn't end the episode by itself. The simulated hold is released separately,
    // and the next check reports the keyboard free as it would without a restart.
    secureInput().release();
    wait(2);
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              QStringLiteral("Your keyboard is free again: Tavelin's shortcuts work."));
}

TEST_F(SecureInputWatchTest, AnApplicationThatDoesNotQuitIsLeftAfterAMinute)
{
    secureInput().hold(vault);
    wait(8);
    ASSERT_TRUE(view());
    view()->mainButton()->click();
    // It refuses: still running (the simulated one always quits, so it comes back at once).
    workspace().addRunning(vaultApp());
    // The minute runs from the click: at 59.5 s the watcher is still waiting, and at 60 s it gives
    // up. Nothing is opened then, because the old process is still running.
    advance(seconds(59.5));
    EXPECT_TRUE(watch_->waitingForRestart());
    advance(seconds(0.5));
    EXPECT_FALSE(watch_->waitingForRestart());
    EXPECT_TRUE(workspace().openedApplications().isEmpty());
}

// A process id alone doesn't identify an application, since the system reuses ids. Before quitting
// anything, the restart compares the process now behind the id with the one the panel was shown
// for, by bundle identifier and by launch date.
TEST_F(SecureInputWatchTest, RestartRefusesAnotherProcessWithTheSameId)
{
    const struct {
        const char* name;
        std::function<void(platform::RunningApplication&)> change;
    } cases[] = {
        {"another program",
         [](platform::RunningApplication& app) {
             app.bundleIdentifier = QStringLiteral("com.example.other");
         }},
        {"a later run",
         [](platform::RunningApplication& app) { app.launchDate = vaultLaunch.addSecs(30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        secureInput().hold(vault);
        wait(8);
        ASSERT_TRUE(view());
        // Vault quit and its id went to another process while the panel was up.
        workspace().removeRunning(vault);
        // The copy keeps id 4100, and the row changes just one field, so each part of the
        // comparison is tested by itself.
        platform::RunningApplication other = vaultApp();
        c.change(other);
        workspace().addRunning(other);
        view()->mainButton()->click();
        EXPECT_FALSE(watch_->panel());
        EXPECT_TRUE(workspace().terminations().isEmpty());
        EXPECT_FALSE(watch_->waitingForRestart());
        // Ends this row's hold, then puts the original Vault back under its id, so the next row
        // starts from the same state as the first.
        secureInput().release();
        wait(2);
        workspace().removeRunning(vault);
        workspace().addRunning(vaultApp());
    }
    // Refused silently: no restart is logged, nor anything else about it.
    EXPECT_EQ(logged(QStringLiteral("Restarting Vault")), 0);
    EXPECT_EQ(logged(QStringLiteral("Not restarting")), 0);
}

// The panel as it shows: a picture for people to look at (TAVELIN_KEEP_PICTURES names a
// folder), the accent capsule of the main button, and centred on the screen.
TEST_F(SecureInputWatchTest, ThePanelShowsTheCardCentredOnTheScreen)
{
    secureInput().hold(vault);
    wait(8);
    ASSERT_TRUE(view());
    SecureInputAlertView& shown = *view();
    EXPECT_EQ(shown.width(), SecureInputAlertView::cardWidth);
    const QRect screen = shown.screen()->geometry();
    // One pixel of tolerance covers the rounding when the card and the screen don't differ by an
    // even number of pixels.
    EXPECT_LE(std::abs(shown.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(shown.geometry().center().y() - screen.center().y()), 1);

    QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared first; the check for an empty corner
    // depends on it.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves out the window's own background, so what
    // the card doesn't paint stays transparent.
    shown.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Saved before the pixel checks, so the picture is there to look at even when one of them
    // fails. An unset variable reads as empty and skips this.
    if (const QByteArray keep = qgetenv("TAVELIN_KEEP_PICTURES"); !keep.isEmpty())
        image.scaled(image.size() * 2)
            .save(QString::fromLocal8Bit(keep) + "/secure_input_panel.png");
    if (const QByteArray keep = qgetenv("TAVELIN_KEEP_PICTURES"); !keep.isEmpty()) {
        // The variant with the lock advice, made only for the picture and never shown. It gets
        // empty callbacks because nobody presses its button.
        SecureInputAlertView advice(SecureInputAlert{QStringLiteral("macOS"), false}, {}, {});
        // A widget that was never shown hasn't been laid out to its contents yet, and the picture
        // takes its size from here.
        advice.adjustSize();
        QImage picture(advice.size() * 2, QImage::Format_ARGB32_Premultiplied);
        // With twice the pixels and a ratio of 2 the card is drawn in real double detail, whereas
        // the first picture is enlarged after drawing.
        picture.setDevicePixelRatio(2);
        picture.fill(Qt::transparent);
        advice.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        picture.save(QString::fromLocal8Bit(keep) + "/secure_input_panel_ok.png");
    }
    // The rounded corner leaves the very corner empty; the card itself is nearly opaque.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // Half the padding in from the left edge, at mid height, lies beside the contents, so this
    // pixel shows the card alone. An alpha above 230 of 255 means more than 90 % opaque.
    EXPECT_GT(image.pixelColor(SecureInputAlertView::padding / 2, shown.height() / 2).alpha(), 230);
    // The main button's capsule is the brand violet, except where its label is.
    const QRect button = shown.mainButton()->geometry();
    // Half the button's height in from the left is where the round end meets the straight top
    // edge, and 2 pixels down is still above the label. For a button 28 high with its left edge at
    // 20, that is x = 34.
    const QColor fill = image.pixelColor(button.left() + button.height() / 2, button.top() + 2);
    // The tolerance of 0.02 is about 5 steps of 255 and absorbs rounding from the conversion and
    // the blending.
    EXPECT_NEAR(fill.redF(), 0.45, 0.02);
    EXPECT_NEAR(fill.blueF(), 0.98, 0.02);
    // The title is on the first row, beside the lock.
    const auto* title = shown.findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Vault is blocking your keyboard");
    EXPECT_LT(title->geometry().top(), button.top());
    // The house's pixel sizes: the title in the title-3 style, semibold; the message in the
    // callout style and the secondary colour; the main button's label in the body, semibold.
    // The button keeps the ordinary pointer.
    EXPECT_EQ(title->font().pixelSize(), qRound(13 * TextStyles::scale(TextStyle::title3)));
    EXPECT_EQ(title->font().weight(), QFont::DemiBold);
    const auto* message = shown.findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->font().pixelSize(), qRound(13 * TextStyles::scale(TextStyle::callout)));
    EXPECT_EQ(message->palette().color(QPalette::WindowText),
              TavelinColors::secondary(shown.palette()));
    EXPECT_EQ(shown.mainButton()->font().pixelSize(), 13);
    EXPECT_EQ(shown.mainButton()->font().weight(), QFont::DemiBold);
    EXPECT_EQ(shown.mainButton()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(shown.mainButton()->isDefault());
}

} // namespace
