// The shell program itself on a private session bus of the test's own: while no other program
// serves the desktop's notifications, it takes the name, answers a notification, and gives the
// name back when it quits.
#include "platform/private_bus.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Serves as both the bus name and the interface name in the call below.
const QString notificationsName = QStringLiteral("org.freedesktop.Notifications");

class ShellNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here still runs TearDown, which then finds the shell not running.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        ASSERT_FALSE(bus_.address().isEmpty());
        client_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("shell-bus-client"));
        ASSERT_TRUE(client_.isConnected());
    }
    void TearDown() override
    {
        // Reached with a live process when an assertion ended the test before the shell had quit.
        if (shell_.state() != QProcess::NotRunning) {
            shell_.kill();
            shell_.waitForFinished(10000);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("shell-bus-client"));
    }

    // The shell in a home of its own, past its first-run guide, on the private bus and no
    // display.
    void startShell()
    {
        const QString home = home_.path();
        const QString data = home + QStringLiteral("/.local/share");
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Ostrevin")));
        QFile config(data + QStringLiteral("/Ostrevin/config.json"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(R"({"welcomeDone": true})");
        config.close();
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/run")));
        // The runtime directory is expected to be open to its owner alone.
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The XDG variables are set besides HOME because inherited values would take precedence
        // over it and lead the shell to the real user's files.
        for (const auto& [name, value] :
             {std::pair{"HOME", home}, {"XDG_CONFIG_HOME", home + "/.config"},
              {"XDG_DATA_HOME", data}, {"XDG_CACHE_HOME", home + "/.cache"},
              {"XDG_STATE_HOME", home + "/.local/state"}, {"XDG_RUNTIME_DIR", home + "/run"},
              {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
              {"QT_QPA_PLATFORM", QStringLiteral("offscreen")}})
            environment.insert(QString::fromLatin1(name), value);
        shell_.setProcessEnvironment(environment);
        // Merged so that the failure message in the test also carries what the shell wrote to
        // standard error.
        shell_.setProcessChannelMode(QProcess::MergedChannels);
        shell_.start(testing_support::buildPath(u"bin/tavelin"), {});
        // A failed assertion leaves this function but not the test that called it. The wait there
        // then ends at once, because the process is not running.
        ASSERT_TRUE(shell_.waitForStarted(10000));
    }
    // The process that owns the name on the bus; none while nobody does.
    std::optional<qint64> ownerPid()
    {
        const QDBusReply<bool> owned = client_.interface()->isServiceRegistered(notificationsName);
        if (!owned.isValid() || !owned.value())
            return std::nullopt;
        // The owner can leave between the two queries; the reply is then invalid and counts as no
        // owner.
        const QDBusReply<uint> pid = client_.interface()->servicePid(notificationsName);
        return pid.isValid() ? std::optional<qint64>(pid.value()) : std::nullopt;
    }

    // Declared first and so destroyed last: the shell process and the client go before the bus
    // they use.
    testing_support::PrivateBus bus_;
    // QDBusConnection has no default constructor, so this holds an unconnected one until SetUp
    // replaces it.
    QDBusConnection client_{QString()};
    QTemporaryDir home_;
    QProcess shell_;
};

TEST_F(ShellNotificationsTest, TheShellServesTheNameAndGivesItBackAsItQuits)
{
    ASSERT_FALSE(ownerPid()) << "nobody serves the private bus's notifications at first";
    startShell();
    // Also stops when the shell has died, so a crash at launch does not use up the full minute.
    // The assertion that follows tells the two outcomes apart.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return ownerPid() == shell_.processId() || shell_.state() == QProcess::NotRunning; },
        std::chrono::seconds(60)));
    ASSERT_EQ(ownerPid(), shell_.processId())
        << "the shell did not take the name: " << shell_.readAll().toStdString();

    // It answers a notification with the banner's number.
    QDBusMessage call = QDBusMessage::createMethodCall(
        notificationsName, QStringLiteral("/org/freedesktop/Notifications"), notificationsName,
        QStringLiteral("Notify"));
    // The argument types form the D-Bus signature, hence the unsigned 0u for "replaces nothing"
    // and the qint32 for the timeout, where -1 leaves the choice to the server.
    call << QStringLiteral("mail") << 0u << QString() << QStringLiteral("Hello")
         << QStringLiteral("<b>A</b> message") << QStringList() << QVariantMap() << qint32(-1);
    // Blocking is possible here because the shell answers from a process of its own.
    const QDBusMessage reply = client_.call(call, QDBus::Block, 10000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_GT(reply.arguments().value(0).toUInt(), 0u);

    // Sends SIGTERM on Unix. A process that dies of the signal would be reported as CrashExit, so
    // NormalExit below shows that the shell handled it and left by itself.
    shell_.terminate();
    ASSERT_TRUE(shell_.waitForFinished(30000)) << "the shell did not quit";
    EXPECT_EQ(shell_.exitStatus(), QProcess::NormalExit);
    // Polled, since the bus may notice the lost connection slightly after the process has ended.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !ownerPid(); }))
        << "the name is still held";
}

} // namespace
