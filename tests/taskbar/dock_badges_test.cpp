// The badge reader over the simulated Dock's tiles: growth, attention while another program is
// in front, and what stopping does to a read under way.
#include "platform/linux/launcher_entry_badges.h"
#include "platform/private_bus.h"
#include "platform/sim/sim_app_badges.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "taskbar/dock_badges.h"

#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>

namespace {

using namespace std::chrono_literals;
using Tile = platform::SimAppBadges::Tile;

TEST(DockBadgesGrowth, NumbersGrowWhenLargerOtherTextsWhenChanged)
{
    const struct {
        std::optional<QString> from;
        QString to;
        bool grew;
    } cases[] = {
        {std::nullopt, "1", true},
        {std::nullopt, "\u2022", true},
        {"3", "5", true},
        {"5", "4", false},
        {"5", "5", false},
        {"-2", "+1", true},
        {"9", "10", true},   // as numbers, not as texts
        {"99+", "99+", false},
        {"99", "99+", true}, // not a number: any change
        {"\u2022", "1", true},
        {"1", "", true},
        {"9223372036854775807", "9223372036854775808", true}, // beyond 64 bits: a text
        {"+", "-", true},
    };
    for (const auto& test : cases)
        EXPECT_EQ(DockBadges::grew(test.from, test.to), test.grew)
            << test.from.value_or("none").toStdString() << " -> " << test.to.toStdString();
}

class DockBadgesTest : public testing_support::SimDesktopTest {
protected:
    DockBadgesTest()
    {
        for (const auto& [pid, id] : {std::pair{11, "org.example.Mail"}, {12, "org.example.Chat"},
                                      {13, "org.example.Editor"}}) {
            platform::RunningApplication application;
            application.processId = pid;
            application.bundleIdentifier = QString::fromLatin1(id);
            application.name = QString::fromLatin1(id);
            desktop().workspace().addRunning(application);
        }
        desktop().workspace().activate(13);
    }
    ~DockBadgesTest() override
    {
        desktop().appBadges().setReadHook({});
        reader.stop();
    }
    platform::SimAppBadges& tiles() { return desktop().appBadges(); }
    // The next poll, and its result taken in.
    void poll()
    {
        const int reads = tiles().readCount();
        advance(DockBadges::pollInterval);
        ASSERT_TRUE(testing_support::waitUntil([&] { return tiles().readCount() > reads; }));
        ASSERT_TRUE(testing_support::waitUntil([&] { return settled(); }));
    }
    // No read in flight: a poll now reads again.
    bool settled()
    {
        QCoreApplication::processEvents();
        return !reader.isReading();
    }
    QSet<QString> attention() const { return reader.attention(); }

    DockBadges reader;
};

TEST_F(DockBadgesTest, BadgesThatAppearOrGrowAskForAttentionUntilTheProgramComesForward)
{
    tiles().setTiles({{"3", "org.example.Mail"},
                      {"1", "org.example.Editor"},
                      {"7", std::nullopt}, // a folder: no program
                      {"", "org.example.Chat"}});
    reader.start();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !reader.badges().isEmpty(); }));
    EXPECT_EQ(reader.badges(), (QMap<QString, QString>{{"org.example.Mail", "3"},
                                                       {"org.example.Editor", "1"}}));
    // The editor is in front: its own badge never asks.
    EXPECT_EQ(attention(), QSet<QString>{"org.example.Mail"});

    desktop().workspace().activate(11);
    EXPECT_TRUE(attention().isEmpty());
    EXPECT_EQ(reader.badges().value("org.example.Mail"), "3");
    desktop().workspace().activate(12);

    const struct {
        QString mail;
        QSet<QString> attention;
    } steps[] = {
        {"5", {"org.example.Mail"}},
        {"4", {"org.example.Mail"}}, // down: stays in, does not enter
        {"", {}},                    // the badge went: out of both
        {"2", {"org.example.Mail"}},
    };
    for (const auto& step : steps) {
        QList<Tile> now = {{"1", "org.example.Editor"}};
        if (!step.mail.isEmpty())
            now.append({step.mail, "org.example.Mail"});
        tiles().setTiles(now);
        poll();
        EXPECT_EQ(attention(), step.attention) << step.mail.toStdString();
        EXPECT_EQ(reader.badges().contains("org.example.Mail"), !step.mail.isEmpty());
    }
    desktop().workspace().activate(11);
    tiles().setTiles({{"1", "org.example.Editor"}, {"1", "org.example.Mail"}});
    poll();
    EXPECT_TRUE(attention().isEmpty()); // 2 to 1 while in front
}

TEST_F(DockBadgesTest, AnUnchangedDockPublishesNothing)
{
    tiles().setTiles({{"3", "org.example.Mail"}});
    reader.start();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !reader.badges().isEmpty(); }));
    QSignalSpy changes(&reader, &DockBadges::changed);
    poll();
    poll();
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(DockBadgesTest, AReadThatEndsAfterStopIsDropped)
{
    tiles().setTiles({{"3", "org.example.Mail"}});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> entered = false;
    tiles().setReadHook([&entered, released] {
        entered = true;
        released.wait();
    });
    reader.start();
    ASSERT_TRUE(testing_support::waitUntil([&] { return entered.load(); }));
    reader.stop();
    EXPECT_FALSE(reader.isRunning());
    // Started again at once: the poll finds the old read still under way and does nothing.
    reader.start();
    EXPECT_EQ(tiles().readCount(), 1);
    release.set_value();
    tiles().setReadHook({});
    reader.stop();
    ASSERT_TRUE(testing_support::waitUntil([&] { return settled(); }));
    EXPECT_TRUE(reader.badges().isEmpty());
    EXPECT_TRUE(attention().isEmpty());
    // The next start reads again.
    reader.start();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !reader.badges().isEmpty(); }));
}

// A program publishes its count on the session bus (a private one): 3, then 5 while another
// program is in front. Its entry gets the badge and asks for attention.
TEST_F(DockBadgesTest, CountsFromTheBusBadgeAndAskForAttention)
{
    testing_support::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private session bus";
    platform::Platform::Services services = desktop().services(platform::Bundle::main());
    auto launcher = std::make_shared<platform::LauncherEntryBadges>(bus.connect());
    ASSERT_TRUE(launcher->isListening());
    services.appBadges = launcher;
    platform::Platform onBus(std::move(services));
    platform::ScopedPlatform installed(onBus);
    {
        DockBadges busReader;
        QDBusConnection client =
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("tavelin-badge-client"));
        ASSERT_TRUE(client.isConnected());
        const auto publish = [&](qint64 count) {
            QDBusMessage message = QDBusMessage::createSignal(
                QStringLiteral("/org/example/Mail"), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                QStringLiteral("Update"));
            message.setArguments({QStringLiteral("application://org.example.Mail.desktop"),
                                  QVariantMap{{"count", QVariant::fromValue(count)},
                                              {"count-visible", true}}});
            ASSERT_TRUE(client.send(message));
            ASSERT_TRUE(testing_support::waitUntil([&] {
                return launcher->read().value("org.example.Mail") == QString::number(count);
            }));
        };
        busReader.start();
        publish(3);
        // A poll that found the previous read still under way skips: polls go on until read.
        ASSERT_TRUE(testing_support::waitUntil([&] {
            advance(DockBadges::pollInterval);
            return busReader.badges().value("org.example.Mail") == "3";
        }));
        EXPECT_EQ(busReader.attention(), QSet<QString>{"org.example.Mail"});
        desktop().workspace().activate(11);
        EXPECT_TRUE(busReader.attention().isEmpty());
        desktop().workspace().activate(13);
        publish(5);
        // A poll that found the previous read still under way skips: polls go on until read.
        ASSERT_TRUE(testing_support::waitUntil([&] {
            advance(DockBadges::pollInterval);
            return busReader.badges().value("org.example.Mail") == "5";
        }));
        EXPECT_EQ(busReader.attention(), QSet<QString>{"org.example.Mail"});
        busReader.stop();
        ASSERT_TRUE(testing_support::waitUntil([&] {
            QCoreApplication::processEvents();
            return !busReader.isReading();
        }));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("tavelin-badge-client"));
}

} // namespace
