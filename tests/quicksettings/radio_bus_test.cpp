/*
 * Runs the Wi-Fi and Bluetooth backends over real D-Bus messages against fake NetworkManager and
 * BlueZ services on a private bus, and checks what the models above them show. A fixture prepares
 * the fake and serves it, then start() builds backend and model in that order and waits for the
 * first answers. A test acts on the model, lets the event loop carry the calls and replies, and
 * checks the model's state and the calls the fake recorded. Bus traffic and its time-outs run in
 * real time, while the models' re-reads wait for advance() to move the simulated scheduler.
 */
#include "fake_radios.h"
#include "platform/linux/bluez_bluetooth.h"
#include "platform/linux/network_manager_wifi.h"
#include "platform/private_bus.h"
#include "platform/sim/sim_desktop.h"
#include "quicksettings/bluetooth_model.h"
#include "quicksettings/wifi_model.h"
#include "support/test_support.h"

#include <QCoreApplication>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

using testing_support::FakeBluez;
using testing_support::FakeNetworkManager;

namespace {

// A private bus standing in for the system bus, with the fake service on a connection of its
// own in this thread: the backends never block, so both sides answer through the event loop.
class RadioBusTest : public testing_support::SimDesktopTest {
protected:
    void SetUp() override
    {
        // The skip returns from this function alone and leaves serviceBus null, so a fixture that
        // derives from this one has to look at IsSkipped() before it uses the connection.
        if (bus.address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        serviceBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("fake-radio-service")));
        ASSERT_TRUE(serviceBus->isConnected());
    }
    void TearDown() override
    {
        // Qt keeps a connection under its name until told to drop it. Left in place, the next
        // test's connectToBus() would be handed this old connection instead of one to its own bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-radio-service"));
    }
    QDBusConnection client() const { return bus.connect(); }

    testing_support::PrivateBus bus;
    std::unique_ptr<QDBusConnection> serviceBus;
};

class NetworkManagerBusTest : public RadioBusTest {
protected:
    void SetUp() override
    {
        RadioBusTest::SetUp();
        if (IsSkipped())
            return;
        // Points are name, strength and whether a password is needed. Home comes twice, at 40 and
        // 80, so merging by name and choosing the stronger access point can both be checked.
        fake.setPoints({{"Home", 40, true}, {"Home", 80, true}, {"Cafe", 60, false}});
        ASSERT_TRUE(
            fake.serveOn(*serviceBus, FakeNetworkManager::service, FakeNetworkManager::root));
    }
    // The backend and its model, once the device is read.
    void start(platform::NetworkManagerTimeOuts timeOuts = {})
    {
        wifi = std::make_unique<platform::NetworkManagerWiFi>(client(), timeOuts);
        model = std::make_unique<WiFiModel>(*wifi, platform().scheduler());
        ASSERT_TRUE(testing_support::waitUntil([&] { return model->powered(); }));
    }
    void scanned()
    {
        model->open();
        ASSERT_TRUE(testing_support::waitUntil([&] { return !model->scanning(); }));
    }

    FakeNetworkManager fake;
    std::unique_ptr<platform::NetworkManagerWiFi> wifi;
    std::unique_ptr<WiFiModel> model;
};

TEST_F(NetworkManagerBusTest, ListsEachNameOnceStrongestFirst)
{
    start();
    EXPECT_TRUE(model->isAvailable());
    scanned();
    ASSERT_EQ(model->networks().size(), 2);
    // These expectations fit a signal of -100 + 0.6 × strength: 80 gives -52 and 60 gives -64.
    // Home's weaker point at 40 would have given -76.
    EXPECT_EQ(model->networks()[0], (WiFiModel::Network{"Home", "Home", -52, true, false}));
    EXPECT_EQ(model->networks()[1], (WiFiModel::Network{"Cafe", "Cafe", -64, false, false}));
    EXPECT_EQ(fake.callsWith("RequestScan").size(), 1);
}

TEST_F(NetworkManagerBusTest, ASecuredNetworkIsJoinedWithThePasswordOnlyInTheNewSettings)
{
    start();
    scanned();
    model->join(model->networks()[0], QStringLiteral("hunter2"));
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return model->current() == QStringLiteral("Home"); }));
    const QStringList joins = fake.callsWith("AddAndActivateConnection");
    ASSERT_EQ(joins.size(), 1);
    // Through the stronger access point, the password as the key of a WPA profile.
    EXPECT_TRUE(joins[0].contains("802-11-wireless-security.psk=hunter2"))
        << joins[0].toStdString();
    EXPECT_TRUE(joins[0].contains("802-11-wireless-security.key-mgmt=wpa-psk"));
    EXPECT_TRUE(joins[0].contains("802-11-wireless.ssid=" + QByteArray("Home").toHex()));
    // AccessPoint/2 is the second entry of setPoints(), the Home with strength 80.
    EXPECT_TRUE(joins[0].endsWith("/Devices/1,/org/freedesktop/NetworkManager/AccessPoint/2"))
        << joins[0].toStdString();
    EXPECT_EQ(fake.callsWith("hunter2"), joins);
    // The activation's outcome arrives, then the re-read ends the join.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // The clock is moved on every pass because the outcome comes through the event loop at an
        // unknown moment; a single advance could be used up before it is there.
        advance(std::chrono::milliseconds(WiFiModel::joinRereadMs));
        return !model->joining();
    }));
    EXPECT_FALSE(model->message());
}

TEST_F(NetworkManagerBusTest, AnOpenNetworkGetsNoKeyAndAKnownOneItsProfile)
{
    fake.addProfile("Home");
    start();
    scanned();
    ASSERT_TRUE(model->networks()[0].known);
    model->join(model->networks()[1], std::nullopt); // Cafe, open
    model->join(model->networks()[0], std::nullopt); // Home, remembered
    // The search is by substring, so this counts AddAndActivateConnection for Cafe as well as
    // ActivateConnection for Home: two calls.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return fake.callsWith("ActivateConnection").size() == 2; }));
    const QStringList added = fake.callsWith("AddAndActivateConnection");
    ASSERT_EQ(added.size(), 1);
    EXPECT_FALSE(added[0].contains("802-11-wireless-security"));
    // The leading space keeps AddAndActivateConnection out of the match, and the closing comma
    // keeps Settings/1 from matching a path such as Settings/10.
    EXPECT_EQ(
        fake.callsWith(" ActivateConnection /org/freedesktop/NetworkManager/Settings/1,").size(),
        1);
}

TEST_F(NetworkManagerBusTest, AFailedActivationShowsTheFailureAndKeepsTheList)
{
    fake.failActivations = true;
    start();
    scanned();
    model->join(model->networks()[0], QStringLiteral("wrong"));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !fake.callsWith("AddAndActivateConnection").isEmpty(); }));
    // The outcome arrives, then the re-read shows it.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        advance(std::chrono::milliseconds(WiFiModel::joinRereadMs));
        return !model->joining();
    }));
    EXPECT_EQ(model->message(), "Couldn't join Home. Check the password and try again.");
    EXPECT_EQ(model->networks().size(), 2);
    EXPECT_FALSE(model->current());
}

TEST_F(NetworkManagerBusTest, OddNamesAndStrengthsAreShownOrSkippedSensibly)
{
    QByteArray arbitrary;
    // Fills 32 bytes, the longest SSID allowed, stepping from 0xff down by 7 to 0x26. The first
    // bytes, 0xff and 0xf8, can't occur in UTF-8, so the text form has to contain replacement
    // characters.
    for (int i = 0; i < 32; ++i)
        arbitrary.append(char(0xff - i * 7));
    // An empty name and one made of zero bytes are left out of the list. The other two probe the
    // ends of the scale: 250 counts as 100 and gives -40, and 0 gives -100.
    fake.setPoints({{"", 90, true},
                    {QByteArray(4, '\0'), 90, true},
                    {arbitrary, 250, true},
                    {"Low", 0, false}});
    start();
    scanned();
    ASSERT_EQ(model->networks().size(), 2);
    EXPECT_EQ(model->networks()[0].bytes, arbitrary);
    EXPECT_EQ(model->networks()[0].rssi, -40);
    EXPECT_TRUE(model->networks()[0].ssid.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(model->networks()[1].rssi, -100);
}

TEST_F(NetworkManagerBusTest, AServiceThatNeverAnswersLeavesTheListLoadingThenGivesUp)
{
    // Calls to these two members get no reply, so the scan and the join end through their
    // time-outs, which are cut to 400 ms to keep the real waiting short.
    fake.silentMembers = {"RequestScan", "AddAndActivateConnection"};
    start({.callMs = 300, .scanMs = 400, .activationMs = 400});
    model->open();
    EXPECT_TRUE(model->scanning());
    // The event loop keeps turning while the scan waits.
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->scanning());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !model->scanning(); }));
    EXPECT_EQ(model->networks().size(), 2); // the access points seen so far
    model->join(model->networks()[0], QStringLiteral("pw"));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        advance(std::chrono::milliseconds(WiFiModel::joinRereadMs));
        return !model->joining();
    }));
    EXPECT_TRUE(model->message());
}

TEST_F(NetworkManagerBusTest, PowerFollowsTheManagersSwitch)
{
    start();
    model->setPower(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !model->powered(); }));
    EXPECT_FALSE(model->message());
    // From here the fake turns down property writes, so the switch stays off and the model reports
    // the refusal instead of showing the state asked for.
    fake.refuseSets = true;
    model->setPower(true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->message().has_value(); }));
    EXPECT_EQ(model->message(), "Your computer refused to turn Wi-Fi on.");
    EXPECT_FALSE(model->powered());
}

TEST(NetworkManagerAbsentTest, WithoutTheServiceThereIsNoDevice)
{
    testing_support::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    platform::NetworkManagerWiFi wifi(bus.connect());
    QCoreApplication::processEvents();
    EXPECT_FALSE(wifi.isAvailable());
    bool scanned = false;
    // With no service the callback still has to run, or whoever waits for the scan's end would
    // wait forever.
    wifi.scan([&] { scanned = true; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return scanned; }));
}

class BluezBusTest : public RadioBusTest {
protected:
    void SetUp() override
    {
        RadioBusTest::SetUp();
        if (IsSkipped())
            return;
        // Entries end with the paired and connected flags. Stranger is not paired and stays off
        // the list; Keys has no class number, which leaves input-keyboard to give its symbol.
        fake.add({"00:11:22:33:44:55", "Studio Headset", 0x240404u, "audio-headset", true, false});
        fake.add({"66:77:88:99:AA:BB", "Mouse", 0x002580u, "input-mouse", true, true});
        fake.add({"CC:CC:CC:CC:CC:CC", "Stranger", 0x240404u, "audio-headset", false, false});
        fake.add({"DD:DD:DD:DD:DD:DD", "Keys", std::nullopt, "input-keyboard", true, false});
        ASSERT_TRUE(fake.serveOn(*serviceBus, FakeBluez::service, QStringLiteral("/")));
    }
    void start(platform::BluezTimeOuts timeOuts = {})
    {
        bluetooth = std::make_unique<platform::BluezBluetooth>(client(), timeOuts);
        model = std::make_unique<BluetoothModel>(*bluetooth, platform().scheduler());
        ASSERT_TRUE(testing_support::waitUntil([&] { return model->devices().size() == 3; }));
    }
    QStringList rows() const
    {
        QStringList list;
        for (const BluetoothModel::Device& device : model->devices())
            list.append(device.name + " " + device.symbol);
        return list;
    }

    FakeBluez fake;
    std::unique_ptr<platform::BluezBluetooth> bluetooth;
    std::unique_ptr<BluetoothModel> model;
};

TEST_F(BluezBusTest, PairedDevicesInOrderWithTheirSymbols)
{
    start();
    EXPECT_TRUE(model->powered());
    EXPECT_TRUE(model->canSetPower());
    // Connected devices come first, then the rest by name: Mouse is connected, and Keys sorts
    // before Studio Headset.
    EXPECT_EQ(rows(),
              QStringList({"Mouse computermouse", "Keys keyboard", "Studio Headset headphones"}));
}

TEST_F(BluezBusTest, ConnectGoesToTheDevicesOwnObject)
{
    start();
    // Index 2 is Studio Headset in the starting order. busy() holds its address as soon as
    // toggle() returns, before the event loop has run.
    model->toggle(model->devices()[2]);
    EXPECT_EQ(model->busy(), "00:11:22:33:44:55");
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return model->devices()[0].name == "Mouse" && model->devices()[1].name == "Studio Headset";
    }));
    EXPECT_EQ(fake.callsWith(" Connect ").size(), 1);
    // The object path is the adapter's path plus the address with its colons turned into
    // underscores. One match here and one Connect in total show that no other device was called.
    EXPECT_EQ(fake.callsWith("/org/bluez/hci0/dev_00_11_22_33_44_55 Connect").size(), 1);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        advance(std::chrono::milliseconds(BluetoothModel::connectRereadMs));
        return !model->busy();
    }));
    EXPECT_FALSE(model->message());
}

TEST_F(BluezBusTest, ADeviceRemovedMeanwhileDisappearsWithoutAFailure)
{
    fake.silentMembers = {"Connect"};
    start({.callMs = 5000, .connectMs = 300});
    model->toggle(model->devices()[2]);
    fake.remove("00:11:22:33:44:55");
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->devices().size() == 2; }));
    // The call gives up; the re-read finds the device gone and says nothing.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        advance(std::chrono::milliseconds(BluetoothModel::connectRereadMs));
        return !model->busy();
    }));
    EXPECT_FALSE(model->message());
}

TEST_F(BluezBusTest, AFailedConnectIsReportedAndPowerFollowsTheAdapter)
{
    fake.failConnects = true;
    start();
    model->toggle(model->devices()[1]); // Keys
    ASSERT_TRUE(testing_support::waitUntil([&] {
        advance(std::chrono::milliseconds(BluetoothModel::connectRereadMs));
        return model->message().has_value();
    }));
    EXPECT_EQ(model->message(), "Couldn't connect Keys. Is it on and nearby?");
    model->setPower(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !model->powered(); }));
    EXPECT_EQ(fake.callsWith("/org/bluez/hci0 Set org.bluez.Adapter1,Powered,false").size(), 1);
}

} // namespace
