/*
 * Checks the Bluetooth list of the quick settings against a simulated Bluetooth. Two tests call
 * the symbol choice directly, once with major, minor and name and once with a whole device. The
 * others share a fixture with the radio on: they feed devices in with setDevices, act through
 * toggle or setPower, and compare the model's state with the requests that reached the simulation.
 * They step over the reread delay with advance, so the state between a click and its outcome can
 * be checked as well.
 */
#include "platform/sim/sim_bluetooth.h"
#include "platform/sim/sim_desktop.h"
#include "quicksettings/bluetooth_model.h"
#include "support/test_support.h"

#include <chrono>
#include <gtest/gtest.h>

using Device = BluetoothModel::Device;

namespace {

// A class of device with these major and minor fields.
quint32 btClass(quint32 major, quint32 minor)
{
    // btClass(5, 0x20) gives 0x500 | 0x80 = 0x580. Nothing is masked, so minor must stay below
    // 0x40, or it would spill into the major field.
    return (major << 8) | (minor << 2);
}

platform::BluetoothDevice btDevice(const QString& address, const QString& name,
                                   std::optional<quint32> deviceClass, bool connected,
                                   const QString& icon = {})
{
    // The fields are filled by position, and the literal true is paired. A test that needs an
    // unpaired device changes that afterwards.
    return {address, name, deviceClass, icon, true, connected};
}

TEST(BluetoothSymbolTest, NamesThenClassesPickTheSymbol)
{
    struct Case {
        quint32 major;
        quint32 minor;
        const char* name;
        const char* symbol;
    };
    // A known name wins over the class, whatever its case: "AIRPODS" has the class of a mouse and
    // "iPad mini" the major of a computer. Within major 5, minor 0x30 holds both the keyboard bit
    // 0x10 and the pointer bit 0x20, and the pointer wins; with neither bit set it is a game
    // controller. A major without a rule, such as 7, gets the radio waves.
    const Case cases[] = {
        {4, 0x06, "My AirPods Pro", "airpods"},
        {5, 0x20, "AIRPODS", "airpods"},
        {0, 0, "Ann's iPhone", "iphone"},
        {1, 0, "iPad mini", "ipad"},
        {5, 0x10, "Keys", "keyboard"},
        {5, 0x30, "Combo", "computermouse"},
        {5, 0x20, "Magic Trackpad", "rectangle.and.hand.point.up.left"},
        {5, 0x20, "Mouse", "computermouse"},
        {5, 0x02, "Pad", "gamecontroller"},
        {5, 0x00, "Thing", "gamecontroller"},
        {4, 0x01, "Headset", "headphones"},
        {2, 0x03, "Phone", "iphone"},
        {1, 0x03, "Laptop", "laptopcomputer"},
        {7, 0x00, "Watch", "dot.radiowaves.left.and.right"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BluetoothModel::symbol(c.major, c.minor, QString::fromUtf8(c.name)), c.symbol)
            << c.name;
}

TEST(BluetoothSymbolTest, TheClassOfDeviceIsSplitAndTheIconStandsInWithoutOne)
{
    struct Case {
        std::optional<quint32> deviceClass;
        const char* icon;
        const char* symbol;
    };
    // Bits above the major field must be masked off: 0x002580 >> 8 is 0x25, and its low five bits
    // give 5. The minor is (0x80 >> 2) = 0x20. The name "Thing" matches no name rule, so the class
    // or the icon has to decide.
    const Case cases[] = {
        {0x240404, "", "headphones"},    // a headset: major 4, minor 1
        {0x002580, "", "computermouse"}, // a mouse: major 5, minor 0x20
        {0x002540, "", "keyboard"},      // a keyboard: major 5, minor 0x10
        {std::nullopt, "input-mouse", "computermouse"},
        {std::nullopt, "audio-headset", "headphones"},
        {std::nullopt, "input-keyboard", "keyboard"},
        {std::nullopt, "phone", "iphone"},
        {std::nullopt, "", "dot.radiowaves.left.and.right"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BluetoothModel::symbol(
                      btDevice("A", "Thing", c.deviceClass, false, QString::fromUtf8(c.icon))),
                  c.symbol)
            << c.icon;
}

class BluetoothModelTest : public testing_support::SimDesktopTest {
protected:
    BluetoothModelTest()
        : bluetooth(desktop().bluetooth()), model(bluetooth, platform().scheduler())
    {
        bluetooth.setAvailable(true);
        bluetooth.setRadio(true);
    }

    QStringList names() const
    {
        QStringList list;
        for (const Device& device : model.devices())
            list.append(device.name);
        return list;
    }

    // Must stay declared before model: members are initialised in the order of declaration, and
    // the model's constructor is given this reference.
    platform::SimBluetooth& bluetooth;
    BluetoothModel model;
};

TEST_F(BluetoothModelTest, ConnectedFirstThenByNameWithoutCaseAndOnlyPaired)
{
    platform::BluetoothDevice stranger = btDevice("99", "Stranger", std::nullopt, false);
    stranger.paired = false;
    // AirPods would be first by name but is not connected, so it comes last. Comparing with case
    // would put "Mouse" before "keyboard", since capitals sort before small letters. The stranger
    // is left out because it is not paired.
    bluetooth.setDevices({btDevice("1", "AirPods", btClass(4, 1), false),
                          btDevice("2", "Mouse", btClass(5, 0x20), true),
                          btDevice("3", "keyboard", btClass(5, 0x10), true), stranger});
    EXPECT_EQ(names(), QStringList({"keyboard", "Mouse", "AirPods"}));
    EXPECT_EQ(model.devices().first(), (Device{"3", "keyboard", true, "keyboard"}));
}

TEST_F(BluetoothModelTest, DevicesWithoutAddressOrNameFallBack)
{
    // The rows are ordered by the names shown, fallbacks included: "?" sorts before "AA:BB", and
    // that before "Named". So index 0 is the device given last, with neither address nor name.
    bluetooth.setDevices({btDevice("", "Named", std::nullopt, false),
                          btDevice("AA:BB", "", std::nullopt, false),
                          btDevice("", "", std::nullopt, false)});
    ASSERT_EQ(model.devices().size(), 3);
    EXPECT_EQ(model.devices()[0].name, "?");
    EXPECT_FALSE(model.devices()[0].id.isEmpty());
    EXPECT_EQ(model.devices()[1].id, "AA:BB");
    EXPECT_EQ(model.devices()[1].name, "AA:BB");
    EXPECT_EQ(model.devices()[2].id, "Named");
    // The nameless one cannot be reached: clicking it does nothing.
    model.toggle(model.devices()[0]);
    EXPECT_FALSE(model.busy());
    EXPECT_TRUE(bluetooth.requests().isEmpty());
}

TEST_F(BluetoothModelTest, AToggleIsBusyThenRereadsAndReportsAFailure)
{
    bluetooth.setDevices({btDevice("S", "Speaker", btClass(4, 5), false)});
    bluetooth.setConnectsFail(true);
    model.toggle(model.devices().first());
    // busy() holds the id of the device being changed, and it is set at once, before any time
    // passes.
    EXPECT_EQ(model.busy(), "S");
    ASSERT_EQ(bluetooth.requests().size(), 1);
    EXPECT_TRUE(bluetooth.requests().first().connect);
    // The outcome is checked once the reread delay has passed; by then the device is no longer
    // busy and the message is there.
    advance(std::chrono::milliseconds(BluetoothModel::connectRereadMs));
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(model.message(), "Couldn't connect Speaker. Is it on and nearby?");

    bluetooth.setConnectsFail(false);
    // Listing the speaker as connected turns the next toggle into a disconnect, which is why the
    // last request has connect false and the second message is worded differently.
    bluetooth.setDevices({btDevice("S", "Speaker", btClass(4, 5), true)});
    EXPECT_TRUE(model.message()); // a refresh leaves it
    bluetooth.setConnectsFail(true);
    model.toggle(model.devices().first());
    EXPECT_FALSE(model.message()); // the next click clears it
    EXPECT_FALSE(bluetooth.requests().last().connect);
    advance(std::chrono::milliseconds(BluetoothModel::connectRereadMs));
    EXPECT_EQ(model.message(), "Couldn't disconnect Speaker.");
}

TEST_F(BluetoothModelTest, ADeviceRemovedMeanwhileLeavesWithoutAFailure)
{
    bluetooth.setDevices({btDevice("S", "Speaker", btClass(4, 5), false)});
    // Holding the request leaves time to empty the list before the answer arrives. The toggle has
    // to come before that, as it takes its device from the list.
    bluetooth.hold();
    model.toggle(model.devices().first());
    bluetooth.setDevices({});
    bluetooth.release();
    advance(std::chrono::milliseconds(BluetoothModel::connectRereadMs));
    EXPECT_TRUE(model.devices().isEmpty());
    // A device gone from the list is not reported as a failed connection, though it never became
    // connected.
    EXPECT_FALSE(model.message());
    EXPECT_FALSE(model.busy());
}

TEST_F(BluetoothModelTest, PowerIsAskedOnlyWithTheSwitch)
{
    // The fixture turned the radio on, so switching it off is a real change, held back here for
    // want of the switch.
    bluetooth.setPowerSwitch(false);
    model.setPower(false);
    EXPECT_TRUE(bluetooth.powerRequests().isEmpty());
    EXPECT_EQ(advance(std::chrono::seconds(2)), 0);
    bluetooth.setPowerSwitch(true);
    model.setPower(false);
    // One entry, from the second call: the earlier one was dropped, not kept until the switch came
    // back.
    EXPECT_EQ(bluetooth.powerRequests(), QList<bool>{false});
    EXPECT_FALSE(model.powered());
}

} // namespace
