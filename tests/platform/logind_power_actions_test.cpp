#include "platform/linux/logind_power_actions.h"

#include "private_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using platform::PowerAction;

// logind's manager and one session on a private bus standing in for the system bus: each call
// answered, or refused as told, and recorded with its arguments. It runs on a thread of its
// own, since the power actions call it blocking from the test's thread.
class FakeLogind final : public QDBusVirtualObject {
public:
    void refuse(const QString& member)
    {
        QMutexLocker lock(&mutex_);
        refused_ = member;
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
        if (member == refused_) {
            connection.send(message.createErrorReply(
                "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                "Interactive authentication required."));
            return true;
        }
        if (member == "GetSession" || member == "GetSessionByPID") {
            connection.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath("/org/freedesktop/login1/session/_33"))));
            return true;
        }
        connection.send(message.createReply());
        return true;
    }

private:
    mutable QMutex mutex_;
    QStringList calls_;
    QString refused_;
};

class LogindPowerActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        address_ = bus_.address();
        ASSERT_FALSE(address_.isEmpty());
        thread_.start();
        QDBusConnection service = QDBusConnection::connectToBus(address_, "fake-logind");
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/login1", &logind_,
                                                  QDBusConnection::SubPath));
        // Only now: Qt parents a helper of its own to a registered object, which it cannot
        // do from another thread (the helper would leak).
        logind_.moveToThread(&thread_);
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus("fake-logind");
        QDBusConnection::disconnectFromBus("power-client");
        thread_.quit();
        thread_.wait();
    }

    void offerLogind(bool present)
    {
        QDBusConnection service = QDBusConnection::connectToBus(address_, "fake-logind");
        if (present)
            ASSERT_TRUE(service.registerService("org.freedesktop.login1"));
        else
            service.unregisterService("org.freedesktop.login1");
    }
    QDBusConnection clientBus() { return QDBusConnection::connectToBus(address_, "power-client"); }

    FakeLogind logind_;
    QThread thread_;

private:
    testing_support::PrivateBus bus_;
    QString address_;
};

// Each action calls its one method: the manager's with interactive true, so that polkit may
// ask; the session's, found by its identifier or by this process.
TEST_F(LogindPowerActionsTest, EachActionCallsItsMethodOnce)
{
    offerLogind(true);
    struct Case {
        PowerAction action;
        QString sessionId;
        QStringList calls;
    };
    const Case cases[] = {
        {PowerAction::sleep, "c4", {"login1.Suspend true"}},
        {PowerAction::restart, "c4", {"login1.Reboot true"}},
        {PowerAction::shutDown, "c4", {"login1.PowerOff true"}},
        {PowerAction::lock, "c4", {"login1.GetSession c4", "_33.Lock"}},
        {PowerAction::logOut, "c4", {"login1.GetSession c4", "_33.Terminate"}},
        {PowerAction::logOut, "", {"login1.GetSessionByPID 4242", "_33.Terminate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.last().toStdString());
        const qsizetype before = logind_.calls().size();
        platform::LogindPowerActions actions(clientBus(), {c.sessionId, 4242});
        QString reason;
        EXPECT_TRUE(actions.perform(c.action, &reason)) << reason.toStdString();
        EXPECT_TRUE(reason.isEmpty());
        EXPECT_EQ(logind_.calls().mid(before), c.calls);
    }
}

// A refusal (polkit said no, the session was not found) or an absent service is a failure
// that says why, never a success.
TEST_F(LogindPowerActionsTest, ARefusalOrAnAbsentServiceIsAFailureWithItsReason)
{
    struct Case {
        const char* name;
        bool present;
        QString refused;
        PowerAction action;
        std::string reasonHolds;
    };
    const Case cases[] = {
        {"manager refuses", true, "Reboot", PowerAction::restart, "Interactive authentication"},
        {"no session", true, "GetSession", PowerAction::logOut, "Interactive authentication"},
        {"session refuses", true, "Lock", PowerAction::lock, "Interactive authentication"},
        {"no logind", false, "", PowerAction::shutDown, "does not run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offerLogind(c.present);
        logind_.refuse(c.refused);
        const qsizetype before = logind_.calls().size();
        platform::LogindPowerActions actions(clientBus(), {"c4", 4242});
        QString reason;
        EXPECT_FALSE(actions.perform(c.action, &reason));
        EXPECT_NE(reason.toStdString().find(c.reasonHolds), std::string::npos)
            << reason.toStdString();
        if (!c.present) {
            EXPECT_EQ(logind_.calls().size(), before) << "nothing called without the service";
        }
    }
    platform::LogindPowerActions unconnected(QDBusConnection(QStringLiteral("none")), {"c4", 1});
    QString reason;
    EXPECT_FALSE(unconnected.perform(PowerAction::sleep, &reason));
    EXPECT_NE(reason.toStdString().find("no system bus"), std::string::npos);
}

} // namespace
