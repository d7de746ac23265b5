// The battery as a fake UPower tells it, on a private bus standing in for the system bus.
#include "platform/linux/upower_power_sources.h"
#include "private_bus.h"
#include "support/test_support.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>
#include <limits>

using platform::UPowerPowerSources;

namespace {

// The interface that PropertiesChanged names in its first argument.
const QString upowerDevice = "org.freedesktop.UPower.Device";
// The fake answers GetAll at this path only, and announce() sends its signal from here.
const QString upowerDisplayPath = "/org/freedesktop/UPower/devices/DisplayDevice";

// UPower's display device with settable properties; it answers GetAll and sends
// PropertiesChanged. Runs on a thread of its own, since the sources call it blocking.
class FakeUPower final : public QDBusVirtualObject {
public:
    // The lock is needed because the test's thread writes while handleMessage reads on the fake's
    // thread. No signal goes out: a test that wants the change noticed calls announce() as well.
    void setProperties(const QVariantMap& properties)
    {
        QMutexLocker lock(&mutex_);
        properties_ = properties;
    }

    // UPower's own LidIsPresent; none: the property is not there.
    void setLid(std::optional<QVariant> lid)
    {
        QMutexLocker lock(&mutex_);
        lid_ = std::move(lid);
    }

    QString introspect(const QString&) const override { return {}; }
    // Every message gets a reply, an error for whatever is not known here, so that a blocking
    // caller need not sit out its timeout. Returning true tells Qt that the message was dealt
    // with.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex_);
        if (message.member() == "GetAll" && message.path() == upowerDisplayPath) {
            connection.send(message.createReply(QVariant(properties_)));
            return true;
        }
        // The arguments of Get are an interface and a property name, hence index 1; value() gives
        // an invalid QVariant when it is missing. With no lid_ set the call falls through to the
        // error reply.
        if (message.member() == "Get" && message.path() == "/org/freedesktop/UPower" &&
            message.arguments().value(1).toString() == "LidIsPresent" && lid_) {
            // Get must answer with a D-Bus variant, so the value is wrapped in a QDBusVariant;
            // sent bare, it would have the wrong signature.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(*lid_))));
            return true;
        }
        connection.send(
            message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", message.member()));
        return true;
    }

private:
    QMutex mutex_;
    QVariantMap properties_;
    std::optional<QVariant> lid_;
};

// A battery that describe() accepts; tests change or remove one entry to get the others. The table
// further down shows the states in use: 1 charging, 2 discharging, 4 full, 5 waiting to charge.
QVariantMap upowerBattery(double percentage, uint state)
{
    return {{"Type", 2u}, {"IsPresent", true}, {"Percentage", percentage}, {"State", state}};
}

class UPowerPowerSourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs. It then finds a thread
        // that was not started, for which quit() and wait() have nothing to do.
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        address_ = bus_.address();
        ASSERT_FALSE(address_.isEmpty());

        thread_.start();
        QDBusConnection service = QDBusConnection::connectToBus(address_, "fake-upower");
        ASSERT_TRUE(service.registerService("org.freedesktop.UPower"));
        // SubPath sends calls for the paths below to the same object, so one fake serves both the
        // UPower object and the display device.
        ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/UPower", &upower_,
                                                  QDBusConnection::SubPath));
        // Only now: Qt parents a helper of its own to a registered object, which it cannot
        // do from another thread (the helper would leak).
        upower_.moveToThread(&thread_);
    }
    void TearDown() override
    {
        // The connections go first, so that no call is still handed to the fake while its thread
        // ends. The wait is needed because a QThread must not be destroyed while it runs.
        QDBusConnection::disconnectFromBus("fake-upower");
        QDBusConnection::disconnectFromBus("upower-reader");
        thread_.quit();
        thread_.wait();
    }

    // A connection apart from the service's, so that calls and signals really cross the bus.
    QDBusConnection readerBus() { return QDBusConnection::connectToBus(address_, "upower-reader"); }

    void announce(const QVariantMap& changed)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            upowerDisplayPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        // The three arguments are the interface, the changed values and the names of properties
        // that lost their value, here none.
        signal << upowerDevice << changed << QStringList();
        // An open connection is found again by its name, so the signal comes from the one that
        // owns org.freedesktop.UPower.
        QDBusConnection::connectToBus(address_, "fake-upower").send(signal);
    }

    FakeUPower upower_;
    QThread thread_;

private:
    testing_support::PrivateBus bus_;
    QString address_;
};

TEST_F(UPowerPowerSourcesTest, ADischargingBatteryIsDescribedByItsWholePercent)
{
    upower_.setProperties(upowerBattery(57.9, 2));
    UPowerPowerSources sources(readerBus());
    const QList<QVariantMap> described = sources.descriptions();
    ASSERT_EQ(described.size(), 1);
    const QVariantMap& battery = described[0];
    EXPECT_EQ(battery.value("Type"), "InternalBattery");
    // Compared as a ratio, so the test does not depend on the scale: 57.9 is cut to 57 and not
    // rounded to 58.
    EXPECT_EQ(battery.value("Current Capacity").toLongLong() * 100 /
                  battery.value("Max Capacity").toLongLong(),
              57);
    EXPECT_EQ(battery.value("Is Charging"), false);
    EXPECT_EQ(battery.value("Power Source State"), "Battery Power");
}

TEST_F(UPowerPowerSourcesTest, TheLidIsWhatUPowerSaysOrUnknown)
{
    // One object serves all four questions. setLid sends no signal, so each answer must come from
    // asking again and not from a kept value.
    UPowerPowerSources sources(readerBus());
    EXPECT_EQ(sources.lidPresent(), std::nullopt) << "no such property";
    upower_.setLid(QVariant(true));
    EXPECT_EQ(sources.lidPresent(), std::optional<bool>(true));
    upower_.setLid(QVariant(false));
    EXPECT_EQ(sources.lidPresent(), std::optional<bool>(false));
    upower_.setLid(QVariant(QStringLiteral("yes")));
    EXPECT_EQ(sources.lidPresent(), std::nullopt) << "not a Boolean";
}

TEST_F(UPowerPowerSourcesTest, APropertyChangeIsToldOnce)
{
    upower_.setProperties(upowerBattery(57.9, 2));
    UPowerPowerSources sources(readerBus());
    QSignalSpy changes(&sources, &platform::PowerSources::changed);
    // The fake must hold the new values before the signal goes out, since a reader may answer the
    // signal by asking for all properties.
    upower_.setProperties(upowerBattery(58.2, 1));
    announce({{"Percentage", 58.2}, {"State", 1u}});
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return changes.size() >= 1; }, std::chrono::seconds(10)));
    // A round trip: anything else sent before it has arrived by now.
    const QList<QVariantMap> described = sources.descriptions();
    // Delivers what the round trip has brought in; a second notice of the same change would be
    // counted here.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 1);
    ASSERT_EQ(described.size(), 1);
    EXPECT_EQ(described[0].value("Is Charging"), true);
    EXPECT_EQ(described[0].value("Current Capacity"), 58);
}

TEST(UPowerPowerSources, OnlyAPresentBatteryWithAPercentageIsDescribed)
{
    // Without a capacity no description is expected at all, and the last two fields are then not
    // looked at.
    struct Case {
        const char* what;
        QVariantMap properties;
        std::optional<qint64> capacity;
        bool charging;
        const char* powerState;
    };
    QVariantMap absent = upowerBattery(50, 2);
    absent["IsPresent"] = false;
    QVariantMap mains = upowerBattery(100, 4);
    QVariantMap noPercentage = upowerBattery(50, 2);
    noPercentage.remove("Percentage");
    QVariantMap mouse = upowerBattery(50, 2);
    mouse["Type"] = 5u;
    // Percentages are cut to whole numbers and held within 0 to 100, so 140 gives 100 and -3 gives
    // 0. NaN has no place in that range and counts as no percentage.
    const Case cases[] = {
        {"discharging", upowerBattery(57.9, 2), 57, false, "Battery Power"},
        {"charging", upowerBattery(20, 1), 20, true, "AC Power"},
        {"full on mains", mains, 100, false, "AC Power"},
        {"waiting to charge", upowerBattery(80, 5), 80, false, "AC Power"},
        {"beyond 100", upowerBattery(140, 2), 100, false, "Battery Power"},
        {"below 0", upowerBattery(-3, 2), 0, false, "Battery Power"},
        {"not a number", upowerBattery(std::numeric_limits<double>::quiet_NaN(), 2), std::nullopt,
         false, ""},
        {"no percentage", noPercentage, std::nullopt, false, ""},
        {"not present (a desktop machine)", absent, std::nullopt, false, ""},
        {"a mouse's battery", mouse, std::nullopt, false, ""},
        {"nothing at all", {}, std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        const std::optional<QVariantMap> described = UPowerPowerSources::describe(c.properties);
        // Must be an ASSERT: had it let a mismatch pass, *c.capacity below could be read while
        // empty.
        ASSERT_EQ(described.has_value(), c.capacity.has_value()) << c.what;
        if (!described)
            continue;
        EXPECT_EQ(described->value("Current Capacity"), *c.capacity) << c.what;
        EXPECT_EQ(described->value("Max Capacity"), 100) << c.what;
        EXPECT_EQ(described->value("Is Charging"), c.charging) << c.what;
        EXPECT_EQ(described->value("Power Source State"), c.powerState) << c.what;
    }
}

TEST(UPowerPowerSources, WithoutABusThereIsNoBattery)
{
    // No connection of this name was opened, so this one is not connected. The test needs no
    // dbus-daemon and therefore does without the fixture.
    UPowerPowerSources sources(QDBusConnection("no bus"));
    EXPECT_TRUE(sources.descriptions().isEmpty());
}

} // namespace
