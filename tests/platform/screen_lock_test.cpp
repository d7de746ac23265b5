#include "platform/linux/dbus_screen_lock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString lockSaverName = "org.freedesktop.ScreenSaver";
const QString lockLogindName = "org.freedesktop.login1";

// The desktop's screen saver and logind as one object tree on a private bus, each answering or
// failing as told, and recording what they were asked. It runs on a thread of its own, since
// the locker calls it blocking from the test's thread.
class FakeLockers final : public QDBusVirtualObject {
public:
    void failWith(const QString& member)
    {
        QMutexLocker lock(&mutex_);
        failing_ = member;
    }
    QStringList calls() const
    {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex_);
        const QString member = message.member();
        QString call = message.path().section('/', -1) + "." + member;
        for (const QVariant& argument : message.arguments())
            call += " " + argument.toString();
        calls_.append(call);
        if (member == failing_) {
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied",
                                                     member + " refused"));
            return true;
        }
        if (member == "GetSessionByPID") {
            connection.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath("/org/freedesktop/login1/session/_32"))));
            return true;
        }
        connection.send(message.createReply());
        return true;
    }

private:
    mutable QMutex mutex_;
    QStringList calls_;
    QString failing_;
};

class DBusScreenLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        daemon_.start(daemon, {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(daemon_.waitForStarted(5000));
        QByteArray line;
        QDeadlineTimer deadline(10000);
        while (!line.contains('\n') && !deadline.hasExpired() &&
               daemon_.waitForReadyRead(int(deadline.remainingTime())))
            line += daemon_.readAllStandardOutput();
        address_ = QString::fromUtf8(line).trimmed();
        ASSERT_FALSE(address_.isEmpty());

        thread_.start();
        QDBusConnection bus = QDBusConnection::connectToBus(address_, "fake-lockers");
        ASSERT_TRUE(bus.registerVirtualObject("/org/freedesktop", &lockers_,
                                              QDBusConnection::SubPath));
        // Only now: Qt parents a helper of its own to a registered object, which it cannot
        // do from another thread (the helper would leak).
        lockers_.moveToThread(&thread_);
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address_, "screen-lock-client"));
        ASSERT_TRUE(bus_->isConnected());
    }
    void TearDown() override
    {
        bus_.reset();
        QDBusConnection::disconnectFromBus("screen-lock-client");
        QDBusConnection::disconnectFromBus("fake-lockers");
        thread_.quit();
        thread_.wait();
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // Who is on the bus: the services named there, the others gone.
    void offer(bool saver, bool logind)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address_, "fake-lockers");
        for (const auto& [name, present] : {std::pair{lockSaverName, saver}, {lockLogindName, logind}}) {
            if (present)
                ASSERT_TRUE(bus.registerService(name));
            else
                bus.unregisterService(name);
        }
    }

    FakeLockers lockers_;
    QThread thread_;
    std::unique_ptr<QDBusConnection> bus_;

private:
    QProcess daemon_;
    QString address_;
};

// The screen saver where it runs, else logind by the session's identifier or this process; a
// refusal of one passes on to the next, and only when none locks is the answer no, with why.
TEST_F(DBusScreenLockTest, TheScreenSaverLocksElseLogindElseTheReasonIsGiven)
{
    struct Case {
        const char* name;
        bool saver, logind;
        QString sessionId;
        QString failing;
        QStringList calls;
        bool locked;
    };
    const Case cases[] = {
        {"screen saver", true, true, "c2", "", {"ScreenSaver.Lock"}, true},
        {"logind by session", false, true, "c2", "", {"login1.LockSession c2"}, true},
        {"logind by process", false, true, "", "",
         {"login1.GetSessionByPID 4242", "_32.Lock"}, true},
        {"refusing screen saver", true, true, "c2", "Lock",
         {"ScreenSaver.Lock", "login1.LockSession c2"}, true},
        {"refusing logind", false, true, "", "Lock",
         {"login1.GetSessionByPID 4242", "_32.Lock"}, false},
        {"nobody", false, false, "c2", "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer(c.saver, c.logind);
        lockers_.failWith(c.failing);
        const qsizetype before = lockers_.calls().size();
        platform::DBusScreenLock locker(*bus_, *bus_, {c.sessionId, 4242});
        QString reason;
        EXPECT_EQ(locker.lock(&reason), c.locked) << reason.toStdString();
        EXPECT_EQ(lockers_.calls().mid(before), c.calls);
        EXPECT_EQ(reason.isEmpty(), c.locked) << reason.toStdString();
        if (!c.failing.isEmpty() && !c.locked) {
            EXPECT_TRUE(reason.contains(c.failing + " refused")) << reason.toStdString();
        }
    }
}

TEST_F(DBusScreenLockTest, WithoutBusesNothingLocksAndTheReasonSaysSo)
{
    platform::DBusScreenLock locker(QDBusConnection(QStringLiteral("none")),
                                    QDBusConnection(QStringLiteral("none")), {"c2", 4242});
    QString reason;
    EXPECT_FALSE(locker.lock(&reason));
    EXPECT_TRUE(reason.contains("no session bus")) << reason.toStdString();
    EXPECT_TRUE(reason.contains("no system bus")) << reason.toStdString();
}

} // namespace
