/*
 * Exercises the D-Bus and in-process notification backends the same way: a lambda connected to the
 * received signal fills a local container, something is posted, and waitUntil holds the test until
 * the container shows it. Most of the D-Bus tests start a private bus first and skip when it has
 * no address. One test gets a foreign sender by running notification_peer as a second process,
 * while the others post or send from the test process itself.
 */
#include "platform/distributed_notifications.h"
#include "platform/linux/dbus_distributed_notifications.h"
#include "private_bus.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using testing_support::PrivateBus;

struct ReceivedNotification {
    QString name, object, sender;
};

TEST(DistributedNotifications, NotificationFromAnotherProcessArrivesWithItsSender)
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    platform::DBusDistributedNotifications notifications(bus.connect());
    ASSERT_TRUE(notifications.isConnected());

    std::vector<ReceivedNotification> received;
    // Connected before the peer starts, because the bus does not keep a signal for listeners that
    // arrive later.
    QObject::connect(&notifications, &platform::DistributedNotifications::received,
                     [&](const QString& name, const QString& object, const QString& sender) {
                         received.push_back({name, object, sender});
                     });
    QProcess peer;
    auto environment = QProcessEnvironment::systemEnvironment();
    // The peer opens QDBusConnection::sessionBus(), which finds its bus through this variable.
    // Without it the post would go to the surrounding desktop session and never reach this
    // listener.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    peer.setProcessEnvironment(environment);
    peer.start(testing_support::buildPath(u"bin/notification_peer"),
               {QStringLiteral("app.tavelin.capture.state"), QStringLiteral("recording")});
    ASSERT_TRUE(peer.waitForStarted(5000));
    // Read now because processId() returns 0 once QProcess has noticed the exit, which can happen
    // during the waits below.
    const qint64 peerPid = peer.processId();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !received.empty(); }));
    // waitForFinished is false for a process that has already finished.
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(10000));
    // The peer returns 2 for a wrong argument count and 3 without a bus connection, so 0 means it
    // got as far as posting.
    EXPECT_EQ(peer.exitCode(), 0);

    // The peer posts once, so a second entry would be a duplicate delivery. Being an ASSERT, it
    // also guards the indexing below.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, QStringLiteral("app.tavelin.capture.state"));
    EXPECT_EQ(received[0].object, QStringLiteral("recording"));
    EXPECT_FALSE(received[0].sender.isEmpty());
    // The bus may forget a sender that has left; while it is known it must be the peer.
    if (const auto pid = notifications.senderProcessId(received[0].sender)) {
        EXPECT_EQ(*pid, peerPid);
    }
}

TEST(DistributedNotifications, OwnPostsComeBackOnTheBus)
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    platform::DBusDistributedNotifications notifications(bus.connect());
    QStringList objects;
    QObject::connect(
        &notifications, &platform::DistributedNotifications::received,
        [&](const QString&, const QString& object, const QString&) { objects << object; });
    notifications.post(QStringLiteral("n"), QStringLiteral("idle"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !objects.isEmpty(); }));
    // Comparing the whole list also catches a post delivered twice by then, for instance once
    // locally and once over the bus.
    EXPECT_EQ(objects, QStringList{QStringLiteral("idle")});
}

TEST(DistributedNotifications, AnObjectThatIsNotTextArrivesAsNoObject)
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    // Kept in a variable because the test sends a raw message over the same connection the backend
    // uses.
    QDBusConnection connection = bus.connect();
    platform::DBusDistributedNotifications notifications(connection);
    std::vector<ReceivedNotification> received;
    QObject::connect(&notifications, &platform::DistributedNotifications::received,
                     [&](const QString& name, const QString& object, const QString& sender) {
                         received.push_back({name, object, sender});
                     });
    // Path, interface and member must match what the backend subscribes to, or the wait below runs
    // out.
    QDBusMessage message = QDBusMessage::createSignal(
        QStringLiteral("/app/tavelin/DistributedNotifications"),
        QStringLiteral("app.tavelin.DistributedNotifications"), QStringLiteral("Posted"));
    // The 7 travels as an integer where the object string belongs. post() takes two strings and
    // could not produce such a message.
    message << QStringLiteral("app.tavelin.capture.state") << 7;
    ASSERT_TRUE(connection.send(message));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].name, QStringLiteral("app.tavelin.capture.state"));
    // The notification still arrives under its name; the number is neither turned into the text
    // "7" nor a reason to drop the whole message.
    EXPECT_TRUE(received[0].object.isEmpty());
}

TEST(DistributedNotifications, WithoutABusTheBackendSaysSoAndDropsPosts)
{
    // connectToBus returns a connection object even when the address leads nowhere, so the backend
    // can be built and has to report the state itself.
    platform::DBusDistributedNotifications notifications(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("tavelin-no-bus")));
    EXPECT_FALSE(notifications.isConnected());
    notifications.post(QStringLiteral("n"), QStringLiteral("o"));
    EXPECT_FALSE(notifications.senderProcessId(QStringLiteral(":1.1")).has_value());
    // Qt keeps named connections in a process-wide list, so the name is released here.
    QDBusConnection::disconnectFromBus(QStringLiteral("tavelin-no-bus"));
}

TEST(DistributedNotifications, LocalDeliveryWaitsForTheEventLoop)
{
    platform::LocalDistributedNotifications notifications;
    QStringList names;
    QObject::connect(&notifications, &platform::DistributedNotifications::received,
                     [&](const QString& name, const QString&, const QString&) { names << name; });
    notifications.post(QStringLiteral("first"), {});
    notifications.post(QStringLiteral("second"), {});
    // No event loop has run since the two posts, so an entry here would mean that post() emitted
    // directly.
    EXPECT_TRUE(names.isEmpty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return names.size() == 2; }));
    EXPECT_EQ(names, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

} // namespace
