/*
 * Exercises the stay-awake controller from the stored setting to what it leaves behind: the
 * request file for the daemon, the user unit or autostart entry that starts it, and the notices
 * shown. The files are real ones under the test's root, while systemctl, the battery, the log and
 * the clock are simulated. A test makes a controller, arranges files and scripts, changes the
 * setting in the store and calls apply(). Installation and removal finish later, so their results
 * are read after a wait.
 */
#include "core/capture_toast.h"
#include "core/stayawake/stay_awake.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_power_sources.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_system_log.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "utilities/stay_awake_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

// A missing or unreadable file gives an empty array, the same as an empty file, so callers that
// care about existence check it separately.
QByteArray readStayAwakeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folders above the file and replaces what it held. A failed ASSERT leaves just this
// helper, not the test that called it. The file is closed when the helper returns, so the bytes
// can be read back straight away.
void writeStayAwakeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Read and written by the user, nothing for the group or others.
bool stayAwakeFileIsPrivate(const QString& path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    return (permissions & others) == 0 && (permissions & QFileDevice::ReadUser) &&
           (permissions & QFileDevice::WriteUser);
}

// With a maximum capacity of 100 the current capacity is the percentage itself, so
// stayAwakeBattery(true, 20) stands for 20 % on battery.
QVariantMap stayAwakeBattery(bool onBattery, int percent)
{
    return {{"Type", "InternalBattery"},
            {"Current Capacity", percent},
            {"Max Capacity", 100},
            {"Is Charging", false},
            {"Power Source State", onBattery ? "Battery Power" : "AC Power"}};
}

// Turns each call into one line of path and arguments, so that a single list comparison checks the
// commands, their number and their order.
QStringList stayAwakeCommandLines(const QList<platform::SimCommandRunner::Call>& calls)
{
    QStringList lines;
    for (const auto& call : calls)
        lines << (QStringList{call.path} + call.arguments).join(' ');
    return lines;
}

// The trailing space lets a test append the verb directly.
const QString stayAwakeSystemctl = "/usr/bin/systemctl --user ";
const QString stayAwakeUnitName = "app.tavelin.stayawake.service";

// A controller of an in-memory store, its request and configuration folders and the daemon
// beside the shell in the test's root; the service manager is scripted per test.
class StayAwakeControllerTest : public testing_support::SimDesktopTest {
public:
    StayAwakeControllerTest()
    {
        places_.requestFolder = root() + "/support/Ostrevin";
        places_.configurationFolder = root() + "/config";
        // The space in the folder name makes the install tests carry a path that falls apart if it
        // is not kept as one word.
        places_.daemon = root() + "/bin dir/tavelin-stayawake";
        writeStayAwakeFile(places_.daemon, "#!/bin/sh\n");
        QFile::setPermissions(places_.daemon, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        // The toast is shared by the whole process, so a message from an earlier test would
        // otherwise still be there.
        CaptureToast::shared().clearLastMessage();
    }

    // Replaces the previous controller, so a reference from an earlier call dangles afterwards.
    // The new one is built before the old one is destroyed. Call this before serviceManager() or
    // enable(), which both read controller_.
    StayAwakeController& make(AppRole::Value role = AppRole::shell)
    {
        controller_ = std::make_unique<StayAwakeController>(store_, role, places_);
        return *controller_;
    }
    // Both values change in one store update, so no state with the new switch and the old cutoff
    // exists in between. The controller's apply() is left to the caller.
    void setOn(bool on, qint64 cutoff = 5)
    {
        store_.update([&](AppPrefs& prefs) {
            prefs.stayAwake.on = on;
            prefs.stayAwake.cutoff = cutoff;
        });
    }
    bool on() const { return store_.config().stayAwake.on; }
    // The link systemd creates when a unit wanted by default.target is enabled; its presence is
    // what tells an enabled unit from one that was merely written.
    QString wantsLink() const
    {
        return places_.configurationFolder + "/systemd/user/default.target.wants/" +
               stayAwakeUnitName;
    }
    // A user service manager that answers "enable" with `enableStatus`, "restart" with
    // `restartStatus` and everything else with 0, and links the unit into default.target as
    // enabling does.
    void serviceManager(int enableStatus = 0, int restartStatus = 0)
    {
        // The paths are copied into the script here, so it goes on working with them even after
        // make() has replaced the controller.
        const QString link = wantsLink();
        const QString unit = controller_->unitPath();
        desktop().commands().script("/usr/bin/systemctl", [=](const QStringList& arguments) {
            platform::CommandResult result;
            result.status = platform::CommandResult::Status::exited;
            result.exitCode = 0;
            // The first argument is "--user", so the verb is the second. value() gives an empty
            // string for a shorter list, which then falls through to exit code 0.
            if (arguments.value(1) == "enable") {
                result.exitCode = enableStatus;
                if (enableStatus == 0) {
                    QDir().mkpath(QFileInfo(link).path());
                    QFile::link(unit, link);
                }
            } else if (arguments.value(1) == "restart") {
                result.exitCode = restartStatus;
            } else if (arguments.value(1) == "disable") {
                // Disabling takes away the link but not the unit file; deleting that is the
                // controller's part, as the removal test checks.
                QFile::remove(link);
            }
            return result;
        });
    }
    // Enables the unit by hand, without a recorded command. QFile::link fails when something
    // already stands at the link's path, so the configuration folder has to be cleared between
    // uses.
    void enable()
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(wantsLink()).path()));
        ASSERT_TRUE(QFile::link(controller_->unitPath(), wantsLink()));
    }
    // apply() returns while the installation is still under way. Checking files, commands or the
    // setting before this wait could catch them half done.
    void waitForInstall()
    {
        ASSERT_TRUE(waitUntil([&] { return !controller_->installing(); }));
    }
    // A missing or undecodable file becomes a request with cutoff 0 and process -1. No test
    // expects that one, so the comparison fails instead of passing by chance.
    StayAwake::Request request() const
    {
        return StayAwake::decode(readStayAwakeFile(controller_->requestPath()))
            .value_or(StayAwake::Request{false, 0, -1});
    }
    qint32 pid() const { return qint32(QCoreApplication::applicationPid()); }
    std::optional<QString> toast() const { return CaptureToast::shared().lastMessage(); }

    // Members are destroyed in reverse order, so the controller goes before the store it was made
    // with. Keep controller_ below store_.
    PrefsStore store_{platform().scheduler()};
    StayAwakeController::Places places_;
    std::unique_ptr<StayAwakeController> controller_;
};

// The request is written when on, the rounded cutoff or nothing was written before, and only
// then; while off the daemon is never installed.
TEST_F(StayAwakeControllerTest, WritesTheRequestOncePerChangeAndInstallsNothingWhileOff)
{
    StayAwakeController& controller = make();
    EXPECT_FALSE(controller.wroteRequest());
    struct Case {
        const char* name;
        qint64 cutoff;
        bool writes;
        qint64 written;
    };
    // The rows build on one another: 22 is written as 20, and 18 then comes to 20 as well, so
    // nothing is written. Reordering them changes the results.
    const Case cases[] = {
        {"first apply", 5, true, 5},
        {"same settings", 5, false, 5},
        {"a new cutoff", 22, true, 20},
        {"a cutoff that rounds the same", 18, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setOn(false, c.cutoff);
        // With the file gone, its existence after apply() shows whether this very call wrote it.
        // It also shows that a missing file alone causes no new write while the settings stay the
        // same.
        QFile::remove(controller.requestPath());
        controller.apply();
        EXPECT_EQ(QFileInfo::exists(controller.requestPath()), c.writes);
        if (c.writes) {
            EXPECT_EQ(request(), (StayAwake::Request{false, c.written, pid()}));
            EXPECT_TRUE(stayAwakeFileIsPrivate(controller.requestPath()));
        }
    }
    EXPECT_TRUE(controller.wroteRequest());
    EXPECT_TRUE(desktop().commands().calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(controller.unitPath()));

    // The quit request: off, over whatever was asked.
    controller.write({false, StayAwake::cutoffMinimum, pid()});
    EXPECT_EQ(request(), (StayAwake::Request{false, 5, pid()}));
}

// The capture role leaves it all to the shell: no file, no service, no battery watch.
TEST_F(StayAwakeControllerTest, TheCaptureRoleDoesNothing)
{
    StayAwakeController& controller = make(AppRole::capture);
    // The service manager would accept everything, so an empty call list means that it was not
    // asked, not that it was absent.
    serviceManager();
    setOn(true, 20);
    controller.apply();
    // For the shell role 10 % under a cutoff of 20 would turn the setting off. The power change
    // and the full check interval that follows give both kinds of battery watch their chance.
    desktop().powerSources().setDescriptions({stayAwakeBattery(true, 10)});
    advance(StayAwakeController::batteryCheckInterval);
    EXPECT_FALSE(QFileInfo::exists(controller.requestPath()));
    EXPECT_FALSE(controller.wroteRequest());
    EXPECT_FALSE(controller.installing());
    EXPECT_TRUE(desktop().commands().calls().isEmpty());
    EXPECT_TRUE(on());
}

// The battery at or below the cutoff turns the setting off with a notice, whether a power
// change or the periodic check finds it; above it, on mains or without a battery it stays.
TEST_F(StayAwakeControllerTest, TheBatteryAtTheCutoffTurnsTheSettingOff)
{
    struct Case {
        const char* name;
        std::optional<QVariantMap> battery;
        qint64 cutoff;
        bool staysOn;
    };
    // Equality counts as low: 20 % turns off at cutoff 20, 21 % does not. A cutoff of 22 is taken
    // as 20, so 20 % is at the cutoff there too. On mains even 3 % under a cutoff of 50 changes
    // nothing.
    const Case cases[] = {
        {"at the cutoff", stayAwakeBattery(true, 20), 20, false},
        {"below a cutoff that rounds down", stayAwakeBattery(true, 20), 22, false},
        {"just above the cutoff", stayAwakeBattery(true, 21), 20, true},
        {"on mains, low", stayAwakeBattery(false, 3), 50, true},
        {"no battery", std::nullopt, 50, true},
    };
    for (const bool byTimer : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byTimer ? ", periodic check" : ", power change"));
            StayAwakeController& controller = make();
            // The previous row's battery is taken away first, so that it cannot turn the setting
            // off before this row's own battery is in place.
            desktop().powerSources().setDescriptions({});
            setOn(false, c.cutoff);
            controller.apply();
            CaptureToast::shared().clearLastMessage();
            // The setting goes on in the store without a call to apply(), which leaves the battery
            // watch as the thing under test.
            setOn(true, c.cutoff);
            const QList<QVariantMap> sources =
                c.battery ? QList<QVariantMap>{*c.battery} : QList<QVariantMap>{};
            if (byTimer) {
                // Null for signal and slot cuts all connections from the power sources to this
                // controller, so the change below cannot reach it and the timer has to find it.
                // The casts choose the string-based overload of disconnect.
                QObject::disconnect(&desktop().powerSources(), static_cast<const char*>(nullptr),
                                    &controller, static_cast<const char*>(nullptr));
                desktop().powerSources().setDescriptions(sources);
                // One tick short of the interval the setting must still be on, even with the
                // battery already low; the next tick completes the interval.
                advance(StayAwakeController::batteryCheckInterval - platform::Duration(1));
                EXPECT_TRUE(on());
                advance(platform::Duration(1));
            } else {
                desktop().powerSources().setDescriptions(sources);
            }
            // Both rows that turn the setting off stand at 20 %, so one text fits them.
            EXPECT_EQ(on(), c.staysOn);
            EXPECT_EQ(toast(), c.staysOn ? std::nullopt
                                         : std::optional<QString>(
                                               "Battery at 20 %: the Mac can sleep again"));
        }
    }
}

// The user's switch is refused on battery at or below the cutoff, and says what it did.
TEST_F(StayAwakeControllerTest, TheSwitchRefusesOnALowBattery)
{
    struct Case {
        const char* name;
        bool before;
        bool asked;
        QVariantMap battery;
        qint64 cutoff;
        bool after;
        QString toast;
    };
    // The charge matters just for turning on while on battery: 20 % at cutoff 20 is refused, 21 %
    // at 22 (taken as 20) is accepted, and so is 3 % on mains. Turning off goes through at 3 %.
    const Case cases[] = {
        {"at the cutoff", false, true, stayAwakeBattery(true, 20), 20, false,
         "Battery at 20 %: plug the Mac in to keep it awake"},
        {"above a cutoff that rounds down", false, true, stayAwakeBattery(true, 21), 22, true,
         "The Mac stays awake with the lid closed"},
        {"low, on mains", false, true, stayAwakeBattery(false, 3), 50, true,
         "The Mac stays awake with the lid closed"},
        {"off on a low battery", true, false, stayAwakeBattery(true, 3), 50, false,
         "The Mac sleeps again when the lid closes"},
    };
    StayAwakeController& controller = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop().powerSources().setDescriptions({c.battery});
        // This follows the power change on purpose. The third row leaves the setting on with
        // cutoff 50, so the fourth row's 3 % on battery can turn it off; setting it here restores
        // the state the row starts from.
        setOn(c.before, c.cutoff);
        controller.set(c.asked);
        EXPECT_EQ(on(), c.after);
        EXPECT_EQ(toast(), c.toast);
    }
    // Elsewhere the notices speak of the computer.
    desktop().systemInfo().setMac(false);
    desktop().powerSources().setDescriptions({stayAwakeBattery(true, 20)});
    setOn(false, 20);
    controller.set(true);
    EXPECT_EQ(toast(), "Battery at 20 %: plug your computer in to keep it awake");
    desktop().powerSources().setDescriptions({stayAwakeBattery(false, 20)});
    controller.set(true);
    EXPECT_EQ(toast(), "Your computer stays awake with the lid closed");
    controller.set(false);
    EXPECT_EQ(toast(), "Your computer sleeps again when the lid closes");
}

// Turned on the first time, the unit is written and enabled through the user service manager;
// once installed, nothing runs again.
TEST_F(StayAwakeControllerTest, InstallsTheUserUnitOnce)
{
    StayAwakeController& controller = make();
    serviceManager();
    setOn(true);
    EXPECT_FALSE(controller.helperInstalled());
    controller.apply();
    EXPECT_TRUE(controller.installing());
    waitForInstall();
    // systemd has to reload before it knows a newly written unit file, so daemon-reload comes
    // first. "enable --now" then links the unit and starts it in one command.
    EXPECT_EQ(stayAwakeCommandLines(desktop().commands().calls()),
              (QStringList{stayAwakeSystemctl + "daemon-reload",
                           stayAwakeSystemctl + "enable --now " + stayAwakeUnitName}));
    // unitFile() gives an optional. An empty one is unequal even to an empty file, so a unit
    // without text cannot pass here.
    EXPECT_EQ(readStayAwakeFile(controller.unitPath()),
              StayAwakeController::unitFile(places_.daemon));
    EXPECT_TRUE(stayAwakeFileIsPrivate(controller.unitPath()));
    EXPECT_TRUE(controller.helperInstalled());
    EXPECT_TRUE(on());
    EXPECT_TRUE(desktop().systemLog().messages().contains(
        "Stay awake: daemon installed as a user service"));
    EXPECT_EQ(request(), (StayAwake::Request{true, 5, pid()}));

    // Clearing the recorded calls leaves just those of the second apply(), which must find the
    // daemon installed and run nothing.
    desktop().commands().clearCalls();
    controller.apply();
    EXPECT_FALSE(controller.installing());
    EXPECT_TRUE(desktop().commands().calls().isEmpty());
}

// A failed installation turns the setting off and says why; without a service manager the
// desktop's autostart entry is used and the daemon started once.
TEST_F(StayAwakeControllerTest, AFailedInstallationTurnsTheSettingOff)
{
    struct Case {
        const char* name;
        std::function<void(StayAwakeControllerTest&)> arrange;
        bool staysOn;
        std::optional<QString> toast;
        QStringList launches = {};
    };
    // The first row's manager refuses "enable", so no link appears. Without a manager the
    // autostart entry takes over, and a plain file where its folder belongs makes that way fail
    // too. A missing daemon turns the setting off without a notice.
    const Case cases[] = {
        {"the unit refused", [](StayAwakeControllerTest& t) { t.serviceManager(1); }, false,
         "Not turned on: the service manager refused the stay-awake service"},
        {"no service manager", [](StayAwakeControllerTest&) {}, true, std::nullopt,
         QStringList{"/bin dir/tavelin-stayawake"}},
        {"no service manager, autostart folder unwritable",
         [](StayAwakeControllerTest& t) {
             writeStayAwakeFile(t.places_.configurationFolder + "/autostart", "a file");
         },
         false, "Not turned on: no service manager runs and the autostart entry can't be written"},
        {"no daemon beside the shell",
         [](StayAwakeControllerTest& t) { QFile::remove(t.places_.daemon); }, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StayAwakeController& controller = make();
        // The empty script replaces the one an earlier row set up; otherwise the rows without a
        // service manager would meet the first row's manager.
        desktop().commands().script("/usr/bin/systemctl", {});
        desktop().commands().clearCalls();
        QDir(places_.configurationFolder).removeRecursively();
        QFile::remove(places_.configurationFolder);
        writeStayAwakeFile(places_.daemon, "#!/bin/sh\n");
        QFile::setPermissions(places_.daemon, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        c.arrange(*this);
        // Remembers how many launches there were, so that the slice taken later holds this row's
        // alone.
        const qsizetype launchedBefore = desktop().commands().launches().size();
        CaptureToast::shared().clearLastMessage();
        setOn(true);
        controller.apply();
        waitForInstall();
        EXPECT_EQ(on(), c.staysOn);
        EXPECT_EQ(toast(), c.toast);
        QStringList launched;
        // The test's root is cut off the path, which lets the table name the daemon without
        // knowing that folder.
        for (const auto& launch : desktop().commands().launches().mid(launchedBefore))
            launched << launch.path.mid(root().size());
        EXPECT_EQ(launched, c.launches);
        EXPECT_EQ(controller.helperInstalled(), c.staysOn);
        // No unit is left behind that nothing enabled.
        EXPECT_FALSE(QFileInfo::exists(controller.unitPath()));
    }
}

// Installed means: the daemon beside the shell exists, and an enabled unit or an autostart
// entry starts exactly it.
TEST_F(StayAwakeControllerTest, HelperInstalledOnlyForTheUnitOrEntryOfThisDaemon)
{
    struct Case {
        const char* name;
        std::function<void(StayAwakeControllerTest&, StayAwakeController&)> arrange;
        bool installed;
    };
    // The dereference needs a path for which unitFile() gives a text, which it does not for a
    // relative one; the rows pass absolute paths.
    const auto unitOf = [](const QString& daemon) {
        return *StayAwakeController::unitFile(daemon);
    };
    const Case cases[] = {
        {"nothing", [](auto&, auto&) {}, false},
        {"enabled unit",
         [&](StayAwakeControllerTest& t, StayAwakeController& c) {
             writeStayAwakeFile(c.unitPath(), unitOf(t.places_.daemon));
             t.enable();
         },
         true},
        {"unit not enabled",
         [&](StayAwakeControllerTest& t, StayAwakeController& c) {
             // The same unit as in the row before but without the link, so the file by itself must
             // not count as installed.
             writeStayAwakeFile(c.unitPath(), unitOf(t.places_.daemon));
         },
         false},
        {"enabled unit of another program",
         [&](StayAwakeControllerTest& t, StayAwakeController& c) {
             writeStayAwakeFile(c.unitPath(), unitOf("/usr/bin/other"));
             t.enable();
         },
         false},
        {"enabled unit, daemon gone",
         [&](StayAwakeControllerTest& t, StayAwakeController& c) {
             writeStayAwakeFile(c.unitPath(), unitOf(t.places_.daemon));
             t.enable();
             QFile::remove(t.places_.daemon);
         },
         false},
        {"autostart entry",
         [](StayAwakeControllerTest& t, StayAwakeController& c) {
             writeStayAwakeFile(c.autostartPath(),
                                *StayAwakeController::autostartEntry(t.places_.daemon));
         },
         true},
        {"autostart entry of another program",
         [](StayAwakeControllerTest&, StayAwakeController& c) {
             writeStayAwakeFile(c.autostartPath(),
                                *StayAwakeController::autostartEntry("/usr/bin/other"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(places_.configurationFolder).removeRecursively();
        writeStayAwakeFile(places_.daemon, "#!/bin/sh\n");
        QFile::setPermissions(places_.daemon, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        StayAwakeController& controller = make();
        c.arrange(*this, controller);
        // No apply() comes before this, so the answer has to come from the files on disk.
        EXPECT_EQ(controller.helperInstalled(), c.installed);
    }
}

// A unit edited by hand to start something else is written again at the next turn-on, and the
// service restarted so that what runs is the daemon; a restart refused turns the setting off.
TEST_F(StayAwakeControllerTest, AHandEditedUnitIsRewrittenAtTheNextTurnOn)
{
    for (const int restartStatus : {0, 1}) {
        SCOPED_TRACE(restartStatus);
        QDir(places_.configurationFolder).removeRecursively();
        desktop().commands().clearCalls();
        CaptureToast::shared().clearLastMessage();
        StayAwakeController& controller = make();
        // A well-formed unit that starts another program. Together with the link it looks enabled,
        // so just its content tells the controller that it has to be replaced.
        writeStayAwakeFile(controller.unitPath(),
                           *StayAwakeController::unitFile("/tmp/not-the-daemon"));
        enable();
        serviceManager(0, restartStatus);
        setOn(true);
        controller.apply();
        waitForInstall();
        // "enable --now" does not restart a service that is already running, so the old program
        // would run on after the rewrite. The explicit restart brings in the new unit.
        EXPECT_EQ(stayAwakeCommandLines(desktop().commands().calls()),
                  (QStringList{stayAwakeSystemctl + "daemon-reload",
                               stayAwakeSystemctl + "enable --now " + stayAwakeUnitName,
                               stayAwakeSystemctl + "restart " + stayAwakeUnitName}));
        if (restartStatus == 0) {
            EXPECT_EQ(readStayAwakeFile(controller.unitPath()),
                      StayAwakeController::unitFile(places_.daemon));
            EXPECT_TRUE(controller.helperInstalled());
            EXPECT_TRUE(on());
        } else {
            EXPECT_FALSE(controller.helperInstalled());
            EXPECT_FALSE(on());
            EXPECT_EQ(toast(),
                      "Not turned on: the service manager can't restart the stay-awake service");
        }
    }
}

// A settings folder that cannot be written is logged, and the request written at the next
// apply once it can.
TEST_F(StayAwakeControllerTest, AnUnwritableSettingsFolderIsRetriedAtTheNextApply)
{
    // A plain file where the folder belongs makes creating the folder fail, whatever the user's
    // permissions are.
    writeStayAwakeFile(places_.requestFolder, "in the folder's place");
    StayAwakeController& controller = make();
    controller.apply();
    EXPECT_FALSE(controller.wroteRequest());
    // An ASSERT, because last() below must not be called on an empty list.
    ASSERT_FALSE(desktop().systemLog().errors().isEmpty());
    EXPECT_TRUE(
        desktop().systemLog().errors().last().startsWith("Stay awake: can't write the request: "));

    QFile::remove(places_.requestFolder);
    // The settings are the same as at the first apply(). What leads to the write is that the
    // failed one was not counted as written.
    controller.apply();
    EXPECT_TRUE(controller.wroteRequest());
    EXPECT_EQ(request(), (StayAwake::Request{false, 5, pid()}));
}

// A link in the request's place is replaced, not followed.
TEST_F(StayAwakeControllerTest, ALinkInTheRequestsPlaceIsReplaced)
{
    const QString elsewhere = root() + "/elsewhere";
    writeStayAwakeFile(elsewhere, "untouched");
    ASSERT_TRUE(QDir().mkpath(places_.requestFolder));
    StayAwakeController& controller = make();
    ASSERT_TRUE(QFile::link(elsewhere, controller.requestPath()));
    controller.apply();
    // Reading the request back is not enough, since that would also succeed through a link. The
    // untouched target and the vanished link together prove the replacement.
    EXPECT_EQ(readStayAwakeFile(elsewhere), "untouched");
    EXPECT_FALSE(QFileInfo(controller.requestPath()).isSymLink());
    EXPECT_EQ(request(), (StayAwake::Request{false, 5, pid()}));
}

// The daemon's path reaches the service manager and the desktop as one word, whatever it holds.
TEST_F(StayAwakeControllerTest, TheDaemonsPathIsQuotedInTheUnitAndTheEntry)
{
    struct Case {
        QString daemon;
        std::optional<QString> execStart;
        std::optional<QString> exec;
    };
    // In the unit a quote or backslash gets one backslash, while % and $ are doubled. The desktop
    // entry escapes twice, once for the quoted argument and once for the string value: $ becomes
    // \\$ and one backslash becomes four. A line break would end the setting early and begin
    // another, so such a path gives no file, and neither does a relative one.
    const Case cases[] = {
        {"/opt/tavelin/tavelin-stayawake", R"("/opt/tavelin/tavelin-stayawake")",
         R"("/opt/tavelin/tavelin-stayawake")"},
        {"/opt/my apps/a\"b", R"("/opt/my apps/a\"b")", R"("/opt/my apps/a\\"b")"},
        {"/opt/100%/$HOME/x\\y`z", R"("/opt/100%%/$$HOME/x\\y`z")",
         R"("/opt/100%%/\\$HOME/x\\\\y\\`z")"},
        {"relative/tavelin-stayawake", std::nullopt, std::nullopt},
        {"/opt/a\nExecStartPre=/bin/evil", std::nullopt, std::nullopt},
    };
    // Keeps two failures apart: no file at all gives no value, while a file without the key gives
    // an empty string. An expected nullopt therefore matches just the first.
    const auto line = [](const std::optional<QByteArray>& file, const QString& key) {
        if (!file)
            return std::optional<QString>();
        for (const QString& l : QString::fromUtf8(*file).split('\n')) {
            if (l.startsWith(key + "="))
                return std::optional<QString>(l.mid(key.size() + 1));
        }
        return std::optional<QString>(QString());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daemon.toStdString());
        EXPECT_EQ(line(StayAwakeController::unitFile(c.daemon), "ExecStart"), c.execStart);
        EXPECT_EQ(line(StayAwakeController::autostartEntry(c.daemon), "Exec"), c.exec);
    }
}

// Removal disables the unit and deletes the files; the setting goes off and the views that
// show the installation are told.
TEST_F(StayAwakeControllerTest, RemovalDisablesAndDeletesTheDaemonsFiles)
{
    StayAwakeController& controller = make();
    serviceManager();
    setOn(true);
    controller.apply();
    waitForInstall();
    // The installation went through the unit, so the entry is added by hand to give the removal
    // both kinds of file to delete.
    writeStayAwakeFile(controller.autostartPath(),
                       *StayAwakeController::autostartEntry(places_.daemon));
    ASSERT_TRUE(controller.helperInstalled());
    desktop().commands().clearCalls();

    // Created after the installation, so that its signals are not taken for the end of the
    // removal.
    QSignalSpy changed(&controller, &StayAwakeController::helperChanged);
    controller.removeHelper();
    ASSERT_TRUE(waitUntil([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(stayAwakeCommandLines(desktop().commands().calls()),
              (QStringList{stayAwakeSystemctl + "disable --now " + stayAwakeUnitName,
                           stayAwakeSystemctl + "daemon-reload"}));
    EXPECT_FALSE(QFileInfo::exists(controller.unitPath()));
    EXPECT_FALSE(QFileInfo::exists(controller.autostartPath()));
    // exists() follows a link and would be false for one whose unit is gone, so a leftover link
    // would go unnoticed. isSymLink() looks at the link itself.
    EXPECT_FALSE(QFileInfo(wantsLink()).isSymLink());
    EXPECT_FALSE(controller.helperInstalled());
    EXPECT_FALSE(on());
}

} // namespace
