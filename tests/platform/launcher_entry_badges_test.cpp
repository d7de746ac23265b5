// Launcher-entry counts from the session bus (a private one): the latest signal per program, and
// signals that name no program of this desktop or carry wrong values left out.
#include "platform/linux/launcher_entry_badges.h"
#include "private_bus.h"
#include "support/test_support.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace {

using platform::LauncherEntryBadges;

// Sender and reader hold separate connections, so each signal crosses the bus before it is read.
// The bus is private to the fixture, which keeps launcher signals of the running desktop out of
// the results.
class LauncherEntryBadgesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs. It copes with that: the
        // reader is still null and the sender's connection name was never registered.
        if (bus_.address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private session bus";
        badges_ = std::make_unique<LauncherEntryBadges>(bus_.connect());
        // The reader has to be subscribed before the first send, because D-Bus does not keep
        // signals for those who start listening later.
        ASSERT_TRUE(badges_->isListening());
        sender_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("tavelin-sender"));
        ASSERT_TRUE(sender_.isConnected());
    }
    void TearDown() override
    {
        // The reader goes before the connections do. The sender's connection sits in Qt's table of
        // names, so it must be dropped by name: otherwise the next test's connectToBus would get
        // this one back, tied to a bus that has ended.
        badges_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("tavelin-sender"));
    }

    // Sends one signal with these arguments, then a count for a marker program, and waits until
    // the marker's count arrived: signals from one sender arrive in order.
    void send(const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal(
            QStringLiteral("/org/example/launcher"), QStringLiteral("com.canonical.Unity.LauncherEntry"),
            QStringLiteral("Update"));
        message.setArguments(arguments);
        ASSERT_TRUE(sender_.send(message));
        // A new number for each send, so that an earlier marker cannot end the wait: the first
        // send waits for "1", the second for "2". Once counts show as "99+" the markers can no
        // longer be told apart, so one test must stay below that many sends.
        ++marker_;
        // The marker keeps the path, interface and member of the signal under test, so it takes
        // the same way through the reader and arrives behind it.
        QDBusMessage mark = message;
        mark.setArguments({QStringLiteral("application://org.example.Marker.desktop"),
                           QVariantMap{{"count", QVariant::fromValue(qint64(marker_))},
                                       {"count-visible", true}}});
        ASSERT_TRUE(sender_.send(mark));
        const QString expected = LauncherEntryBadges::countText(marker_);
        // A failed ASSERT leaves only this helper; the calling test goes on and reports its own
        // mismatch as well.
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return badges_->read().value(QStringLiteral("org.example.Marker")) == expected; }));
    }
    // For well-formed signals of two arguments. Tests that need a missing or mistyped argument
    // call send() directly.
    void update(const QString& uri, const QVariantMap& properties) { send({uri, properties}); }
    QString badge(const char* id) { return badges_->read().value(QString::fromLatin1(id)); }

    // Declared first so that it is destroyed last, after the connections that use it.
    testing_support::PrivateBus bus_;
    QDBusConnection sender_{QString()};
    std::unique_ptr<LauncherEntryBadges> badges_;
    int marker_ = 0;
};

const QString mail = QStringLiteral("application://org.example.Mail.desktop");

// Both values are variants so that a test can also put a wrong type in either place.
QVariantMap counted(const QVariant& count, const QVariant& visible = true)
{
    return {{QStringLiteral("count"), count}, {QStringLiteral("count-visible"), visible}};
}

TEST_F(LauncherEntryBadgesTest, CountsAndUrgencyShowAsBadges)
{
    // The steps build on each other, since the reader keeps what a signal leaves out. After 99,
    // hiding the count gives no badge and urgency then gives the dot. Showing the count again
    // gives "99", as a visible count goes before the dot. A count of 0 falls back to the dot,
    // because the program is still urgent, and only clearing that empties the badge.
    const struct {
        QVariantMap properties;
        QString badge;
    } steps[] = {
        {counted(QVariant::fromValue(qint64(3))), "3"},
        {counted(QVariant::fromValue(qint64(5))), "5"},
        {counted(QVariant::fromValue(quint32(150))), "99+"},
        {counted(QVariant::fromValue(qint64(99))), "99"},
        // Only the properties sent change: the count stays, hidden.
        {{{QStringLiteral("count-visible"), false}}, ""},
        {{{QStringLiteral("urgent"), true}}, QStringLiteral("\u2022")},
        {{{QStringLiteral("count-visible"), true}}, "99"},
        {counted(QVariant::fromValue(qint64(0))), QStringLiteral("\u2022")},
        {{{QStringLiteral("urgent"), false}}, ""},
    };
    for (const auto& step : steps) {
        update(mail, step.properties);
        EXPECT_EQ(badge("org.example.Mail"), step.badge) << step.badge.toStdString();
    }
}

TEST_F(LauncherEntryBadgesTest, BadSignalsChangeNothing)
{
    // A good count first, so that a bad signal which got through would change or clear the "4".
    update(mail, counted(QVariant::fromValue(qint64(4))));
    ASSERT_EQ(badge("org.example.Mail"), "4");
    // One bad property drops the whole signal: with visibility given as the number 1, the valid
    // count 8 beside it is not taken either. The two huge counts cover both integer types, and
    // ~quint64(0) would turn into -1 if it were simply cast to a signed type.
    const struct {
        const char* name;
        QVariantList arguments;
    } cases[] = {
        {"negative count", {mail, counted(QVariant::fromValue(qint64(-3)))}},
        {"huge count", {mail, counted(QVariant::fromValue(qint64(1) << 40))}},
        {"huge unsigned count", {mail, counted(QVariant::fromValue(~quint64(0)))}},
        {"count as text", {mail, counted(QStringLiteral("7"))}},
        {"count as a real", {mail, counted(7.0)}},
        {"visibility as a number", {mail, counted(QVariant::fromValue(qint64(8)), 1)}},
        {"urgency as text", {mail, QVariantMap{{"urgent", QStringLiteral("yes")}}}},
        {"no properties", {mail}},
        {"properties not a dictionary", {mail, QStringList{"count"}}},
        {"a number for the URI", {7, counted(QVariant::fromValue(qint64(9)))}},
    };
    for (const auto& test : cases) {
        send(test.arguments);
        EXPECT_EQ(badge("org.example.Mail"), "4") << test.name;
    }
    // Signals that name no desktop entry add none.
    const QString foreign[] = {
        "file:///usr/share/applications/org.example.Chat.desktop",
        "application://",
        "application://.desktop",
        "application://../org.example.Chat.desktop",
        "Application://org.example.Chat.desktop",
    };
    // The count of 2 is valid, so only the URI can keep these out. The marker is among the keys
    // below because send() counts it too.
    for (const QString& uri : foreign)
        update(uri, counted(QVariant::fromValue(qint64(2))));
    EXPECT_EQ(badges_->read().keys(),
              QStringList({QStringLiteral("org.example.Mail"), QStringLiteral("org.example.Marker")}));
}

// A name without the suffix is taken as it is, while a single slash after the scheme gives no
// identifier at all.
TEST(LauncherEntryUris, TheProgramIsTheDesktopIdWithoutItsSuffix)
{
    EXPECT_EQ(LauncherEntryBadges::identifierOfUri("application://org.example.Mail.desktop"),
              "org.example.Mail");
    EXPECT_EQ(LauncherEntryBadges::identifierOfUri("application://firefox"), "firefox");
    EXPECT_EQ(LauncherEntryBadges::identifierOfUri("application:/firefox.desktop"), std::nullopt);
}

} // namespace
