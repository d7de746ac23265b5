// The freedesktop notification service on a private session bus: this program serving it when
// nobody does, and watching another server when one does.
#include "dbus_signal_recorder.h"
#include "platform/linux/freedesktop_notifications.h"
#include "private_bus.h"
#include "support/test_support.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

using platform::FreedesktopNotifications;
using platform::NotificationSource;
using platform::PostedNotification;
using testing_support::waitUntil;

namespace {

// Bus name and interface are spelled alike but play different roles: a call is sent to the first
// and names the third inside the object at the path.
const QString fdnService = "org.freedesktop.Notifications";
const QString fdnPath = "/org/freedesktop/Notifications";
const QString fdnInterface = "org.freedesktop.Notifications";

// Another program's notification server: numbers the banners from 1, keeps the banners closed
// through it, and tells NotificationClosed on request.
class FakeNotificationServer final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Gets the calls made to the path the object is registered at. Returning true tells Qt that
    // the message has been dealt with, which holds for unknown members too, since their error
    // reply is sent here.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == "Notify") {
            connection.send(message.createReply(QVariant(++lastId)));
        } else if (message.member() == "CloseNotification") {
            closeCalls.append(message.arguments().value(0).toUInt());
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod",
                                                     message.member()));
        }
        return true;
    }
    // The signal leaves through the connection passed in, so that has to be the one owning the
    // service name for it to appear as the server's. Both values go out as unsigned 32-bit
    // numbers, banner first and reason second.
    void tellClosed(QDBusConnection connection, quint32 id, quint32 reason)
    {
        connection.send(QDBusMessage::createSignal(fdnPath, fdnInterface,
                                                   "NotificationClosed")
                        << id << reason);
    }

    quint32 lastId = 0;
    QList<quint32> closeCalls;
};

// Packs the fields in the order of the notification specification's image-data structure, with 8
// bits per sample. The values are not compared with each other, so a test can pass sizes that
// contradict the bytes.
QVariant imageData(qint32 width, qint32 height, qint32 rowstride, bool alpha, qint32 channels,
                   QByteArray data)
{
    QDBusArgument argument;
    argument.beginStructure();
    argument << width << height << rowstride << alpha << qint32(8) << channels << data;
    argument.endStructure();
    return QVariant::fromValue(argument);
}

// Client and source share this process but hold separate connections, so their calls still travel
// over the private bus. What the source reports is gathered in `posted_` and `closed_`. The source
// is made in SetUp but not started, which lets a test put another server on the bus first.
class FreedesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves out the test's body, yet TearDown still runs, with `source_` and `server_`
        // empty.
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        ASSERT_FALSE(bus_.address().isEmpty());
        // Qt keeps connections by name for the whole process and returns an existing one when the
        // name is used again. TearDown therefore disconnects each name, or the next test would get
        // a connection to this test's bus.
        client_ = QDBusConnection::connectToBus(bus_.address(), "notify-client");
        shell_ = QDBusConnection::connectToBus(bus_.address(), "notify-shell");
        ASSERT_TRUE(client_.isConnected());
        ASSERT_TRUE(shell_.isConnected());
        source_ = std::make_unique<FreedesktopNotifications>(shell_, bus_.address().toUtf8());
        QObject::connect(source_.get(), &NotificationSource::posted,
                         [this](const PostedNotification& posted) { posted_.append(posted); });
        QObject::connect(source_.get(), &NotificationSource::closed,
                         [this](const QString& banner) { closed_.append(banner); });
    }
    void TearDown() override
    {
        // The source goes first, while the connection it was given has not yet been disconnected
        // by name.
        source_.reset();
        if (server_) {
            QDBusConnection::connectToBus(bus_.address(), "fake-server")
                .unregisterObject(fdnPath);
            QDBusConnection::disconnectFromBus("fake-server");
        }
        QDBusConnection::disconnectFromBus("notify-client");
        QDBusConnection::disconnectFromBus("notify-shell");
    }

    // Arguments follow the order of Notify: 0u asks for a new banner and not a replacement, and
    // the empty string is the icon. A timeout of -1 leaves the time to the server, 0 means no
    // expiry, and positive values are milliseconds.
    QDBusMessage notifyCall(const QString& app, const QString& summary, const QString& body,
                            const QVariantMap& hints = {}, qint32 timeout = -1,
                            const QStringList& actions = {})
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(fdnService, fdnPath, fdnInterface, "Notify");
        call << app << 0u << QString() << summary << body << actions << hints << timeout;
        return call;
    }
    // The reply to `call`, waited for while the event loop turns (the server may be this
    // very process).
    QDBusMessage ask(const QDBusMessage& call)
    {
        QDBusPendingCall pending = client_.asyncCall(call);
        EXPECT_TRUE(waitUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }
    bool nameHasOwner()
    {
        // Asks the bus itself and not the source, so the answer shows what other programs would
        // see.
        QDBusPendingCall pending = client_.interface()->asyncCall("NameHasOwner", fdnService);
        EXPECT_TRUE(waitUntil([&] { return pending.isFinished(); }));
        return pending.reply().arguments().value(0).toBool();
    }
    // Another program takes the name before the source starts.
    void startFakeServer()
    {
        server_ = std::make_unique<FakeNotificationServer>();
        QDBusConnection connection = QDBusConnection::connectToBus(bus_.address(), "fake-server");
        // The object is in place before the name is taken, so a caller that sees the name finds
        // something to answer it.
        ASSERT_TRUE(connection.registerVirtualObject(fdnPath, server_.get()));
        ASSERT_TRUE(connection.registerService(fdnService));
    }
    QDBusConnection fakeServerConnection()
    {
        // Once `startFakeServer` has run, the name exists, so this returns the server's own
        // connection and opens no second one.
        return QDBusConnection::connectToBus(bus_.address(), "fake-server");
    }

    // Members are destroyed in reverse order, so the bus outlives everything declared below it.
    testing_support::PrivateBus bus_;
    QDBusConnection client_{QString()};
    QDBusConnection shell_{QString()};
    std::unique_ptr<FakeNotificationServer> server_;
    std::unique_ptr<FreedesktopNotifications> source_;
    QList<PostedNotification> posted_;
    QStringList closed_;
};

TEST_F(FreedesktopNotificationsTest, WithoutAServerTheSourceServesTheName)
{
    source_->start();
    ASSERT_EQ(source_->role(), NotificationSource::Role::serving);
    EXPECT_TRUE(nameHasOwner());

    const QDBusMessage capabilities = ask(QDBusMessage::createMethodCall(
        fdnService, fdnPath, fdnInterface, "GetCapabilities"));
    EXPECT_TRUE(capabilities.arguments().value(0).toStringList().contains("body"));
    const QDBusMessage information = ask(QDBusMessage::createMethodCall(
        fdnService, fdnPath, fdnInterface, "GetServerInformation"));
    ASSERT_EQ(information.signature(), "ssss");
    EXPECT_EQ(information.arguments().value(3).toString(), "1.2");

    // Three RGB pixels a row, two rows padded to 12 bytes.
    const QVariantMap hints{{"desktop-entry", "org.example.Chat"},
                            {"image-data", imageData(3, 2, 12, false, 3, QByteArray(24, 'x'))}};
    // In the hints above, a row is 3 pixels of 3 bytes, 9 in all, padded to 12; two rows make the
    // 24 bytes.
    const QDBusMessage reply =
        ask(notifyCall("chat", "Ann", "<b>Lunch</b> at noon &amp; after?", hints));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const quint32 id = reply.arguments().value(0).toUInt();
    EXPECT_GT(id, 0u);
    // Checked without a wait: the notification must have been posted by the time its reply is
    // here.
    ASSERT_EQ(posted_.size(), 1);
    EXPECT_EQ(posted_[0].appName, "chat");
    EXPECT_EQ(posted_[0].title, "Ann");
    EXPECT_EQ(posted_[0].body, "Lunch at noon & after?");
    EXPECT_EQ(posted_[0].desktopId, "org.example.Chat");
    EXPECT_EQ(posted_[0].picture.size(), QSize(3, 2));

    // A second notification gets a number of its own.
    ask(notifyCall("chat", "Ann", "Second"));
    ASSERT_EQ(posted_.size(), 2);
    EXPECT_NE(posted_[1].bannerId, posted_[0].bannerId);

    testing_support::DBusSignalRecorder closedSignals;
    ASSERT_TRUE(closedSignals.listen(client_, fdnInterface, "NotificationClosed"));
    QDBusMessage close =
        QDBusMessage::createMethodCall(fdnService, fdnPath, fdnInterface,
                                       "CloseNotification");
    close << id;
    EXPECT_EQ(ask(close).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitUntil([&] { return !closedSignals.messages.isEmpty(); }));
    // The arguments are the banner's number and the reason. 3 is the specification's code for a
    // CloseNotification call, and 2, seen further down, is the one for dismissal by the user.
    EXPECT_EQ(closedSignals.messages[0].arguments(), (QList<QVariant>{id, 3u}));
    EXPECT_EQ(closed_, QStringList{posted_[0].bannerId});

    // The list's "remove" closes a banner as dismissed.
    source_->close(posted_[1].bannerId);
    ASSERT_TRUE(waitUntil([&] { return closedSignals.messages.size() == 2; }));
    EXPECT_EQ(closedSignals.messages[1].arguments().value(1).toUInt(), 2u);

    source_->stop();
    EXPECT_EQ(source_->role(), NotificationSource::Role::off);
    EXPECT_FALSE(nameHasOwner());
}

TEST_F(FreedesktopNotificationsTest, BadCallsAreRefusedAndBadHintsIgnored)
{
    source_->start();
    ASSERT_EQ(source_->role(), NotificationSource::Role::serving);

    // Arguments go in as given, so their number and types can be wrong on purpose.
    const auto call = [](const QString& member, const QList<QVariant>& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(fdnService, fdnPath, fdnInterface, member);
        message.setArguments(arguments);
        return message;
    };
    // In turn: a text for the number of the banner to replace, an argument too few, one too many,
    // a text for the list of actions, a text for the banner's number, an argument where none is
    // taken, and an unknown method.
    const QDBusMessage refused[] = {
        call("Notify", {"app", "not a number", "", "summary", "body", QStringList(),
                        QVariantMap(), -1}),
        call("Notify", {"app", 0u, "", "summary", "body", QStringList(), QVariantMap()}),
        call("Notify", {"app", 0u, "", "summary", "body", QStringList(), QVariantMap(), -1, 7}),
        call("Notify", {"app", 0u, "", "summary", "body", "not a list", QVariantMap(), -1}),
        call("CloseNotification", {"seven"}),
        call("GetCapabilities", {1}),
        call("Explode", {}),
    };
    for (const QDBusMessage& message : refused)
        EXPECT_EQ(ask(message).type(), QDBusMessage::ErrorMessage)
            << message.member().toStdString() << " " << message.signature().toStdString();
    EXPECT_TRUE(posted_.isEmpty());

    // Pixels whose sizes lie are no picture; the notification still arrives.
    const QVariant badPictures[] = {
        imageData(-3, 2, 12, false, 3, QByteArray(24, 'x')),
        imageData(3, -2, 12, false, 3, QByteArray(24, 'x')),
        imageData(3, 2, 12, false, 3, QByteArray(5, 'x')),
        imageData(100000, 100000, 300000, false, 3, QByteArray(24, 'x')),
        imageData(3, 2, 12, true, 3, QByteArray(24, 'x')),
        QVariant("not pixels"),
    };
    // In turn: a negative width, a negative height, 5 bytes where two rows need more, a size
    // claiming 300000 * 100000 = 30000000000 bytes, which is beyond 32 bits, alpha claimed with
    // only 3 channels, and a text instead of the structure.
    for (const QVariant& picture : badPictures) {
        const qsizetype before = posted_.size();
        ask(notifyCall("app", "Bad picture", "body", {{"image-data", picture}}));
        ASSERT_EQ(posted_.size(), before + 1);
        EXPECT_TRUE(posted_.last().picture.isNull());
    }

    // A path that is no picture file, an entry that is a path.
    ask(notifyCall("app", "Paths", "body",
                   {{"image-path", "/dev/zero"}, {"desktop-entry", "../../usr/bin/sh"}}));
    // /dev/zero is a device whose contents never end, so an attempt to read it whole would not
    // finish.
    EXPECT_TRUE(posted_.last().picture.isNull());
    EXPECT_TRUE(posted_.last().desktopId.isEmpty());

    // A body of 1 MiB and texts with characters that are no text.
    const QString huge(512 * 1024, QChar('y'));
    // The two appended characters are halves of surrogate pairs, invalid on their own in UTF-16.
    // The body has 524288 characters of 2 bytes each and must come out cut to exactly
    // `maxPlainLength`.
    ask(notifyCall(QString("app") + QChar(0xDC00), QString("lone ") + QChar(0xD800), huge));
    EXPECT_EQ(posted_.last().body.size(), platform::NotifyCall::maxPlainLength);
    EXPECT_FALSE(posted_.last().title.isEmpty());
}

TEST_F(FreedesktopNotificationsTest, AFloodOfNotificationsKeepsAFewBannersOpen)
{
    source_->start();
    ASSERT_EQ(source_->role(), NotificationSource::Role::serving);
    QList<QDBusPendingCall> calls;
    // Sent without waiting for replies, and with a timeout of 0 so that the closings counted below
    // come from the limit and not from expiry.
    for (int i = 0; i < 1000; ++i)
        calls.append(client_.asyncCall(notifyCall("flood", QString::number(i), "body", {}, 0)));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(calls.cbegin(), calls.cend(),
                           [](const QDBusPendingCall& call) { return call.isFinished(); });
    }, std::chrono::seconds(60)));
    EXPECT_EQ(posted_.size(), 1000);
    // Banners that never expire on their own: all but the newest are closed as the flood goes.
    EXPECT_EQ(closed_.size(), 1000 - FreedesktopNotifications::maxShown);
    // The oldest banner is the first to go.
    EXPECT_EQ(closed_.first(), posted_.first().bannerId);
}

TEST_F(FreedesktopNotificationsTest, BannersExpireAndClicksReachTheirSender)
{
    source_->start();
    testing_support::DBusSignalRecorder actions;
    ASSERT_TRUE(actions.listen(client_, fdnInterface, "ActionInvoked"));

    // Actions come as pairs of key and label. A click on the banner itself needs the key
    // `default`, so the second banner, with `reply` alone, refuses it.
    ask(notifyCall("app", "Click me", "body", {}, 0, {"default", "Open"}));
    ask(notifyCall("app", "No default", "body", {}, 0, {"reply", "Reply"}));
    ASSERT_EQ(posted_.size(), 2);
    EXPECT_FALSE(source_->activate(posted_[1].bannerId));
    EXPECT_TRUE(source_->activate(posted_[0].bannerId));
    ASSERT_TRUE(waitUntil([&] { return !actions.messages.isEmpty(); }));
    EXPECT_EQ(actions.messages[0].arguments().value(1).toString(), "default");
    EXPECT_EQ(closed_, QStringList{posted_[0].bannerId});
    // Gone: a second click does nothing.
    EXPECT_FALSE(source_->activate(posted_[0].bannerId));

    // A critical banner stays until it is closed, whatever time its sender asks for; the
    // urgency must come as a byte.
    ask(notifyCall("app", "Critical", "body", {{"urgency", QVariant::fromValue(uchar(2))}}, 20));
    const QString critical = posted_.last().bannerId;
    ask(notifyCall("app", "Critical as a number", "body", {{"urgency", 2}}, 20));
    const QString numbered = posted_.last().bannerId;
    ask(notifyCall("app", "Short-lived", "body", {{"urgency", QVariant::fromValue(uchar(0))}}, 20));
    // All three asked for 20 ms and this one was sent last, so once it has expired the earlier
    // ones have had their time too. The 2 sent as an int is not taken as critical, so that banner
    // must be gone as well.
    ASSERT_TRUE(waitUntil([&] { return closed_.contains(posted_.last().bannerId); }));
    EXPECT_TRUE(closed_.contains(numbered));
    EXPECT_FALSE(closed_.contains(critical));
    source_->close(critical);
    EXPECT_TRUE(closed_.contains(critical));
}

TEST_F(FreedesktopNotificationsTest, BesideAnotherServerTheSourceWatches)
{
    // The name must be taken before `start`, since the role is settled when that call returns.
    startFakeServer();
    QSignalSpy watching(source_.get(), &FreedesktopNotifications::watchingChanged);
    source_->start();
    EXPECT_EQ(source_->role(), NotificationSource::Role::watching);
    // The role is already set, but the watch is in place only once the signal says so.
    // Notifications sent earlier could be missed, so the calls below come after it.
    ASSERT_TRUE(waitUntil([&] { return !watching.isEmpty(); }));
    ASSERT_TRUE(watching.first().first().toBool());

    for (int i = 0; i < 60; ++i)
        client_.asyncCall(notifyCall("mail", "Message " + QString::number(i),
                                     "<i>Text</i> " + QString::number(i),
                                     {{"desktop-entry", "org.example.Mail.desktop"}}));
    ASSERT_TRUE(waitUntil([&] { return posted_.size() == 60; }));
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(posted_[i].title, "Message " + QString::number(i));
        EXPECT_EQ(posted_[i].body, "Text " + QString::number(i));
        EXPECT_EQ(posted_[i].desktopId, "org.example.Mail");
    }

    // The server's own closing, and the list's "remove" asking the server.
    server_->tellClosed(fakeServerConnection(), 5, 1);
    ASSERT_TRUE(waitUntil([&] { return !closed_.isEmpty(); }));
    // The server numbers from 1 and the list from 0, so number 5 is `posted_[4]`; likewise,
    // closing `posted_[7]` must ask the server for number 8.
    EXPECT_EQ(closed_, QStringList{posted_[4].bannerId});
    source_->close(posted_[7].bannerId);
    ASSERT_TRUE(waitUntil([&] { return !server_->closeCalls.isEmpty(); }));
    EXPECT_EQ(server_->closeCalls, QList<quint32>{8});
    // Another server's banners are not clicked from here.
    EXPECT_FALSE(source_->activate(posted_[9].bannerId));

    // The server quits: the name is free, and this program serves it.
    fakeServerConnection().unregisterService(fdnService);
    ASSERT_TRUE(waitUntil([&] { return source_->role() == NotificationSource::Role::serving; }));
    EXPECT_EQ(server_->closeCalls.size(), 1);
}

// Qt may call a message handler from several threads, so the list is touched under this lock.
QMutex notificationLogMutex;
QStringList notificationLog;
void noteNotificationLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const QMutexLocker lock(&notificationLogMutex);
    notificationLog.append(message);
}

// The bus going away under a watching source is said once in the log, and the source says it
// stopped, rather than watching nothing in silence.
TEST_F(FreedesktopNotificationsTest, ADroppedWatchingConnectionIsToldOnce)
{
    startFakeServer();
    QSignalSpy watching(source_.get(), &FreedesktopNotifications::watchingChanged);
    source_->start();
    ASSERT_TRUE(waitUntil([&] { return !watching.isEmpty(); }));
    ASSERT_TRUE(watching.first().first().toBool());

    {
        const QMutexLocker lock(&notificationLogMutex);
        notificationLog.clear();
    }
    // The handler is global to the process, so it is put back before an assertion can leave the
    // test; the result of the wait is kept in `told` and checked afterwards.
    const QtMessageHandler previous = qInstallMessageHandler(noteNotificationLog);
    bus_.kill();
    const bool told = waitUntil([&] { return watching.size() >= 2; });
    // Whatever else comes in the meantime stays out of the count.
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(told) << "the source never said it stopped";
    EXPECT_FALSE(watching.at(1).first().toBool());
    EXPECT_EQ(watching.size(), 2);
    EXPECT_EQ(source_->role(), NotificationSource::Role::off);
    const QMutexLocker lock(&notificationLogMutex);
    EXPECT_EQ(notificationLog.filter("connection watching the notification service dropped").size(),
              1)
        << notificationLog.join('\n').toStdString();
}

TEST_F(FreedesktopNotificationsTest, BannerIdsOfAnEarlierStartAreNotThisOnes)
{
    source_->start();
    ask(notifyCall("app", "First run", "body", {}, 0));
    ASSERT_EQ(posted_.size(), 1);
    source_->stop();
    source_->start();
    ask(notifyCall("app", "Second run", "body", {}, 0));
    ASSERT_EQ(posted_.size(), 2);
    // The service numbers from 1 again, yet the banners differ.
    EXPECT_NE(posted_[0].bannerId, posted_[1].bannerId);
    // A late close with an id from before the restart must not hit the banner that now has the
    // same number. As `closed_` is still empty, `stop` reported no closing either.
    source_->close(posted_[0].bannerId);
    EXPECT_TRUE(closed_.isEmpty());
}

} // namespace
