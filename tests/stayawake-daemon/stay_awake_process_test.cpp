#include "../platform/fake_logind.h"
#include "../platform/private_bus.h"
#include "core/stayawake/stay_awake.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::waitUntil;

const QString upowerDisplay = "/org/freedesktop/UPower/devices/DisplayDevice";

// UPower's display device: its properties as scripted, an empty set meaning no battery.
class FakeUPowerDisplay final : public QDBusVirtualObject {
public:
    void setProperties(const QVariantMap& properties)
    {
        QMutexLocker lock(&mutex_);
        properties_ = properties;
    }
    QVariantMap properties() const
    {
        QMutexLocker lock(&mutex_);
        return properties_;
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex_);
        if (message.member() == "GetAll" && message.path() == upowerDisplay)
            connection.send(message.createReply(QVariant(properties_)));
        else
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     message.member()));
        return true;
    }

private:
    mutable QMutex mutex_;
    QVariantMap properties_;
};

// Time for the daemon to notice a change: one tick of 5 s plus its start, on busy cores.
constexpr std::chrono::seconds noticeWithin(40);

// The user the programs run as: this one, or, for a test running as root (which the daemon
// refuses), the unprivileged "nobody".
constexpr uid_t unprivileged = 65534;
bool asRoot()
{
    return ::geteuid() == 0;
}
uid_t programUser()
{
    return asRoot() ? unprivileged : ::getuid();
}

// Gives `path` (a link itself, not what it points to) to the programs' user.
void giveToProgramUser(const QString& path)
{
    if (asRoot()) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), unprivileged, unprivileged), 0)
            << path.toStdString();
    }
}

// The folder the programs run from. Run as "nobody", they may not reach the build's own
// folder (a checkout under a private folder, such as root's home or one `mktemp -d` made):
// setpriv still starts them with root's rights, but the shell then finds no daemon beside it.
// The shell and the daemon are linked (or copied) into a folder of the test's own that anyone
// can enter, removed with the test.
class ProgramsFolder {
public:
    ProgramsFolder()
    {
        if (!asRoot()) {
            path_ = testing_support::buildPath(u"bin");
            return;
        }
        if (!own_.isValid() ||
            ::chmod(QFile::encodeName(own_.path()).constData(), 0755) != 0)
            return;
        for (const QString& name : {QStringLiteral("tavelin"), QStringLiteral("tavelin-stayawake")}) {
            const QByteArray from = QFile::encodeName(testing_support::buildPath(u"bin/") + name);
            const QString to = own_.filePath(name);
            if (::link(from.constData(), QFile::encodeName(to).constData()) != 0 &&
                !QFile::copy(QString::fromLocal8Bit(from), to))
                return;
        }
        path_ = own_.path();
    }
    // Empty when the programs could not be placed.
    const QString& path() const { return path_; }

private:
    QTemporaryDir own_;
    QString path_;
};

// The installed daemon and shell, in a home of the test's own, with logind faked on a private
// bus that stands in for the system bus.
class StayAwakeProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        ASSERT_FALSE(programs_.path().isEmpty()) << "the programs can't be placed where they run";
        ASSERT_TRUE(home_.isValid());
        ASSERT_FALSE(bus_.address().isEmpty());
        logind_.setSessions({{programUser(), "seat0", true}});
        QDBusConnection service =
            QDBusConnection::connectToBus(bus_.address(), "stayawake-fake-logind");
        ASSERT_TRUE(logind_.serveOn(service));
        thread_.start();
        logind_.moveToThread(&thread_);
        ASSERT_TRUE(testing_support::FakeLogind::claimName(service));
        QDBusConnection power =
            QDBusConnection::connectToBus(bus_.address(), "stayawake-fake-upower");
        ASSERT_TRUE(power.registerVirtualObject("/org/freedesktop/UPower", &upower_,
                                                QDBusConnection::SubPath));
        upower_.moveToThread(&thread_);
        ASSERT_TRUE(power.registerService("org.freedesktop.UPower"));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = home_.path();
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        environment.insert("XDG_CACHE_HOME", home + "/.cache");
        environment.insert("XDG_STATE_HOME", home + "/.local/state");
        environment.insert("XDG_RUNTIME_DIR", "");
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", bus_.address());
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus_.address());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        shell_.setProcessEnvironment(environment);
        daemon_.setProcessEnvironment(environment);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        shell_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        shell_.setStandardOutputFile(QProcess::nullDevice());
        requestPath_ = home + "/.local/share/Ostrevin/stay-awake.json";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(requestPath_).path()));
        for (const QString& folder : {home, home + "/.local", home + "/.local/share",
                                      QFileInfo(requestPath_).path()})
            giveToProgramUser(folder);
    }
    void TearDown() override
    {
        stopDaemonsOfThisHome();
        for (QProcess* process : {&daemon_, &shell_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        QDBusConnection::disconnectFromBus("stayawake-fake-logind");
        QDBusConnection::disconnectFromBus("stayawake-fake-upower");
        thread_.quit();
        thread_.wait();
    }

    // The shell, on the simulated desktop unless told otherwise.
    void startShell(const QStringList& arguments = {"--simulated"})
    {
        startAsProgramUser(shell_, programs_.path() + "/tavelin", arguments);
        ASSERT_TRUE(shell_.waitForStarted(10000));
    }
    void startDaemon()
    {
        startAsProgramUser(daemon_, daemonProgram(), {});
        ASSERT_TRUE(daemon_.waitForStarted(10000));
    }
    // As the programs' user: setpriv takes the user's rights and runs the program in its
    // place (the same process).
    static void startAsProgramUser(QProcess& process, const QString& program,
                                   const QStringList& arguments)
    {
        if (!asRoot())
            return process.start(program, arguments);
        const QString user = QString::number(unprivileged);
        process.start(QStringLiteral("setpriv"),
                      QStringList{"--reuid=" + user, "--regid=" + user, "--clear-groups", program} +
                          arguments);
    }
    void writeRequest(const QByteArray& bytes)
    {
        QFile file(requestPath_ + ".new");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        giveToProgramUser(file.fileName());
        ASSERT_TRUE(::rename(QFile::encodeName(file.fileName()).constData(),
                             QFile::encodeName(requestPath_).constData()) == 0);
    }
    qint32 shellPid() const { return qint32(shell_.processId()); }
    QString home() const { return home_.path(); }
    // The shell's settings file, with stay-awake set as given (the other settings default).
    void writeShellSettings(bool on, int cutoff)
    {
        QFile file(QFileInfo(requestPath_).path() + "/config.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral(R"({"stayAwake": {"on": %1, "showIcon": true, "cutoff": %2}})")
                       .arg(on ? "true" : "false")
                       .arg(cutoff)
                       .toUtf8());
        file.close();
        giveToProgramUser(file.fileName());
    }
    QString daemonProgram() const { return programs_.path() + "/tavelin-stayawake"; }
    // The daemons started from the installed executable with this test's home: the ones the
    // shell started on its own.
    QList<pid_t> daemonsOfThisHome() const
    {
        const QString executable = QFileInfo(daemonProgram()).canonicalFilePath();
        const QByteArray homeLine = "HOME=" + QFile::encodeName(home_.path());
        QList<pid_t> found;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = pid_t(entry.toInt(&number));
            if (!number || QFile::symLinkTarget("/proc/" + entry + "/exe") != executable)
                continue;
            QFile environment("/proc/" + entry + "/environ");
            if (environment.open(QIODevice::ReadOnly) &&
                environment.readAll().split('\0').contains(homeLine))
                found << pid;
        }
        return found;
    }
    void stopDaemonsOfThisHome()
    {
        for (const pid_t pid : daemonsOfThisHome())
            ::kill(pid, SIGKILL);
        waitUntil([&] { return daemonsOfThisHome().isEmpty(); });
    }
    // A battery discharging (UPower's state 2) or charging (1) at `percent`, announced.
    void battery(double percent, bool charging)
    {
        const QVariantMap properties{{"Type", 2u},
                                     {"IsPresent", true},
                                     {"Percentage", percent},
                                     {"State", charging ? 1u : 2u}};
        upower_.setProperties(properties);
        announcePower();
    }
    // UPower's announcement that the display device changed, with its properties as they are:
    // the daemon looks at the power and the request at once, not only at its next tick.
    void announcePower()
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            upowerDisplay, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        signal << QString("org.freedesktop.UPower.Device") << upower_.properties() << QStringList();
        QDBusConnection::connectToBus(bus_.address(), "stayawake-fake-upower").send(signal);
    }

    testing_support::FakeLogind logind_;
    FakeUPowerDisplay upower_;
    QProcess shell_;
    QProcess daemon_;
    QString requestPath_;

private:
    ProgramsFolder programs_;
    QTemporaryDir home_;
    testing_support::PrivateBus bus_{asRoot()};
    QThread thread_;
};

// The shell asks: the lock is held. The shell killed: the lock goes within a tick and, the lid
// closed with closing it suspending, the daemon suspends once.
TEST_F(StayAwakeProcessTest, HoldsTheLockWhileTheShellRunsAndSuspendsOnceAfter)
{
    startShell();
    writeRequest(StayAwake::encode({true, 5, shellPid()}));
    startDaemon();
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 1; }, noticeWithin))
        << logind_.calls().join("\n").toStdString();
    EXPECT_EQ(logind_.calls().first().section(' ', 0, 2),
              "Inhibit sleep:idle:handle-lid-switch Tavelin");

    logind_.setLid(true, false, "suspend", "");
    shell_.kill();
    ASSERT_TRUE(shell_.waitForFinished(10000));
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 0; }, noticeWithin));
    ASSERT_TRUE(waitUntil([&] { return logind_.calls().contains("Suspend false"); }, noticeWithin));
    EXPECT_EQ(logind_.calls().count("Suspend false"), 1);
    EXPECT_EQ(logind_.locksHandedOut(), 1);
    EXPECT_EQ(daemon_.state(), QProcess::Running);
}

// The daemon says nothing of its own while all is well: no line at its start, none while it
// holds the lock. (The platform notes once each service this machine lacks.)
TEST_F(StayAwakeProcessTest, WritesNoLineAtItsStart)
{
    startShell();
    writeRequest(StayAwake::encode({true, 5, shellPid()}));
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    startDaemon();
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 1; }, noticeWithin));
    QStringList lines = QString::fromLocal8Bit(daemon_.readAllStandardError() +
                                               daemon_.readAllStandardOutput())
                            .split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) {
        return !line.contains("Stay awake", Qt::CaseInsensitive) &&
               !line.contains("running", Qt::CaseInsensitive);
    });
    EXPECT_EQ(lines, QStringList());
}

// Started as root, it would keep the machine awake on root's own request: it refuses at once,
// saying why, and asks logind for nothing.
TEST_F(StayAwakeProcessTest, RefusesToRunAsRoot)
{
    if (!asRoot())
        GTEST_SKIP() << "needs root";
    writeRequest(StayAwake::encode({true, 5, qint32(::getpid())}));
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start(testing_support::buildPath(u"bin/tavelin-stayawake"), {});
    ASSERT_TRUE(daemon_.waitForFinished(30000));
    EXPECT_EQ(daemon_.exitCode(), 1);
    EXPECT_TRUE(daemon_.readAllStandardError().contains("refusing to run as root"));
    EXPECT_TRUE(logind_.calls().isEmpty()) << logind_.calls().join("\n").toStdString();
}

// Garbage, a file of 1 GiB and a link in place of the request are no request: the daemon lets
// go and keeps running, and takes a good request again after them. Each change is followed by
// a power announcement that changes nothing, so that the daemon reads the request then rather
// than at its next tick.
TEST_F(StayAwakeProcessTest, BadRequestsAreNoRequestAndTheDaemonKeepsRunning)
{
    startShell();
    const QByteArray good = StayAwake::encode({true, 5, shellPid()});
    writeRequest(good);
    startDaemon();
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 1; }, noticeWithin));

    const QString elsewhere = QFileInfo(requestPath_).path() + "/elsewhere.json";
    const std::function<void()> bad[] = {
        [&] { writeRequest("{\"on\":tru"); },
        [&] {
            writeRequest(good);
            ASSERT_EQ(::truncate(QFile::encodeName(requestPath_).constData(), qint64(1) << 30), 0);
        },
        [&] {
            QFile file(elsewhere);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(good);
            file.close();
            giveToProgramUser(elsewhere);
            QFile::remove(requestPath_);
            ASSERT_TRUE(QFile::link(elsewhere, requestPath_));
            giveToProgramUser(requestPath_);
        },
    };
    int round = 0;
    for (const auto& makeBad : bad) {
        SCOPED_TRACE(round++);
        makeBad();
        announcePower();
        ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 0; }, noticeWithin));
        QFile::remove(requestPath_);
        writeRequest(good);
        announcePower();
        ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 1; }, noticeWithin));
        EXPECT_EQ(daemon_.state(), QProcess::Running);
    }
}

// On battery the lock is held above the cutoff only: at it, none; charged above it, held.
TEST_F(StayAwakeProcessTest, OnBatteryHoldsTheLockAboveTheCutoffOnly)
{
    battery(20.4, false);
    startShell();
    writeRequest(StayAwake::encode({true, 22, shellPid()}));
    startDaemon();
    battery(21.2, false);
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 1; }, noticeWithin));
    battery(20.9, false);
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 0; }, noticeWithin));
    battery(20.9, true);
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 1; }, noticeWithin));
    EXPECT_EQ(logind_.locksHandedOut(), 2);
}

// Stay-awake turned on in the shell's settings: with no user service manager the shell sets the
// daemon to start at login and starts it, which holds the lock within a tick; the battery
// falling to the cutoff turns the setting off, and the daemon lets go.
TEST_F(StayAwakeProcessTest, TheShellsSettingStartsTheDaemonAndTurningOffReleasesIt)
{
    battery(60.0, false);
    writeShellSettings(true, 20);
    startShell(QStringList{});
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 1; }, noticeWithin))
        << logind_.calls().join("\n").toStdString();
    EXPECT_TRUE(QFileInfo::exists(home() + "/.config/autostart/app.tavelin.stayawake.desktop"));
    EXPECT_EQ(daemonsOfThisHome().size(), 1);

    battery(19.5, false);
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile file(requestPath_);
            return file.open(QIODevice::ReadOnly) &&
                   StayAwake::decode(file.readAll()) ==
                       StayAwake::Request{false, 20, shellPid()};
        },
        noticeWithin));
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 0; }, noticeWithin));
    EXPECT_EQ(logind_.locksHandedOut(), 1);
    EXPECT_EQ(shell_.state(), QProcess::Running);
}

// The shell asked to quit writes "off" under its own pid before it ends, and the daemon lets go.
TEST_F(StayAwakeProcessTest, TheShellsQuitWritesOffAndTheDaemonLetsGo)
{
    writeShellSettings(true, 20);
    startShell(QStringList{});
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 1; }, noticeWithin))
        << logind_.calls().join("\n").toStdString();
    const qint32 pid = shellPid();

    shell_.terminate();
    ASSERT_TRUE(shell_.waitForFinished(30000));
    EXPECT_EQ(shell_.exitStatus(), QProcess::NormalExit);
    QFile file(requestPath_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(StayAwake::decode(file.readAll()), (StayAwake::Request{false, 5, pid}));
    ASSERT_TRUE(waitUntil([&] { return logind_.locksHeld() == 0; }, noticeWithin));
}

} // namespace
