// The watch over the connected mice: how a device is described, the list the settings page
// shows, and the last used mouse the tap reads.
#include "input/mouse_devices.h"
#include "platform/hid_devices.h"
#include "platform/sim/sim_hid_devices.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::HidDevice;

namespace {

using Device = MouseDevices::Device;

// The ids are stored as integers and the texts as strings, the kinds that describe() accepts. The
// transport defaults to one that does not mark the device as built in.
QVariantMap mouseProperties(const QString& product, int vendor, int model,
                            const QString& transport = QStringLiteral("USB"))
{
    return {
        {QStringLiteral("Product"), product},
        {QStringLiteral("VendorID"), vendor},
        {QStringLiteral("ProductID"), model},
        {QStringLiteral("Transport"), transport},
    };
}

// devices_ belongs to the derived class, so it is destroyed before the simulated desktop it
// watches.
class MouseDevicesTest : public testing_support::SimDesktopTest {
protected:
    platform::SimHidDevices& hid() { return desktop().hidDevices(); }
    // The list as the settings page sees it once the event loop published it.
    QList<Device> published()
    {
        // Changes to the list are published through the event loop, so connected() would still
        // return the old list without this call.
        QCoreApplication::processEvents();
        return devices_.connected();
    }

    MouseDevices devices_;
};

// The id is the vendor and model numbers joined by a colon. Missing values fall back to 0 for a
// number, "Mouse" for the name and false for built in, though an SPI transport alone also makes a
// device built in.
TEST(MouseDevicesDescribe, PropertiesMissingOrOfAnotherKindHaveDefaults)
{
    // The 7 is only a handle for the device and appears in none of the expected descriptions.
    const auto device = [](QVariantMap properties) { return HidDevice{7, std::move(properties)}; };
    // Values of the wrong kind count as missing and are not converted, although QVariant could do
    // it: the text "1133" and the number 2.5 both give 0, the product 12 does not become a name,
    // and "yes" does not mean true.
    const struct {
        const char* name;
        QVariantMap properties;
        Device described;
    } cases[] = {
        {"no properties at all", {}, {"0:0", "Mouse", false}},
        {"a USB mouse",
         mouseProperties("Wheel Mouse", 1133, 49271),
         {"1133:49271", "Wheel Mouse", false}},
        {"a name that is no text",
         {{QStringLiteral("Product"), 12}, {QStringLiteral("VendorID"), 5}},
         {"5:0", "Mouse", false}},
        {"ids that are no numbers",
         {{QStringLiteral("VendorID"), QStringLiteral("1133")}, {QStringLiteral("ProductID"), 2.5}},
         {"0:0", "Mouse", false}},
        {"a built-in trackpad",
         {{QStringLiteral("Product"), QStringLiteral("Trackpad")},
          {QStringLiteral("Built-In"), true}},
         {"0:0", "Trackpad", true}},
        {"on the SPI bus without saying it is built in",
         {{QStringLiteral("Transport"), QStringLiteral("SPI")}},
         {"0:0", "Mouse", true}},
        {"saying it is not built in",
         {{QStringLiteral("Built-In"), false}},
         {"0:0", "Mouse", false}},
        {"a built-in flag that is no Boolean",
         {{QStringLiteral("Built-In"), QStringLiteral("yes")}},
         {"0:0", "Mouse", false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MouseDevices::describe(device(c.properties)), c.described);
    }
}

TEST_F(MouseDevicesTest, ListsTheExternalMiceOncePerModelSortedByName)
{
    // Connected first and with the lowest ids, yet expected last. Names are compared with case,
    // and a capital Z sorts before a small a.
    hid().connect(mouseProperties("apple", 1, 1));
    hid().connect(mouseProperties("Zebra", 2, 2));
    // A second mouse of the same model.
    hid().connect(mouseProperties("Zebra", 2, 2, QStringLiteral("Bluetooth")));
    // This one is asked for, as it has the pointer usage, but its SPI transport makes it built in
    // and keeps it off the list.
    hid().connect(QVariantMap{{QStringLiteral("Product"), QStringLiteral("Trackpad")},
                              {QStringLiteral("Transport"), QStringLiteral("SPI")}},
                  platform::hid_usage::pointer);
    // A device of another kind (a keyboard) is never asked for.
    hid().connect(mouseProperties("Keyboard", 3, 3), platform::HidUsage{1, 6});
    devices_.start();
    // The devices were there before start(), and still the list stays empty until the event loop
    // has run.
    EXPECT_TRUE(devices_.connected().isEmpty()) << "published through the event loop";
    EXPECT_EQ(published(), (QList<Device>{{"2:2", "Zebra", false}, {"1:1", "apple", false}}));
}

TEST_F(MouseDevicesTest, FollowsMiceComingAndGoing)
{
    devices_.start();
    // The spy is in place before the first list is published. That list is empty like the one
    // before it, so it does not count as a change.
    QSignalSpy changes(&devices_, &MouseDevices::connectedChanged);
    EXPECT_TRUE(published().isEmpty());
    const quint64 first = hid().connect(mouseProperties("Travel Mouse", 9, 1));
    EXPECT_EQ(published(), (QList<Device>{{"9:1", "Travel Mouse", false}}));
    const quint64 second = hid().connect(mouseProperties("Desk Mouse", 9, 2));
    EXPECT_EQ(published().size(), 2);
    hid().input(second);
    // Both removals come before the next run of the event loop, yet each gives a list of its own:
    // the two are not merged into one change.
    hid().remove(second);
    hid().remove(first);
    EXPECT_TRUE(published().isEmpty());
    // One list each: the first mouse, both, the first again, none.
    EXPECT_EQ(changes.count(), 4);
    // The last used mouse stays until other input comes.
    EXPECT_EQ(devices_.active(), (Device{"9:2", "Desk Mouse", false}));
    // Plugged in again, it is listed again.
    hid().connect(mouseProperties("Travel Mouse", 9, 1));
    EXPECT_EQ(published().size(), 1);
}

// active() answers straight after the input, with no run of the event loop, unlike connected().
TEST_F(MouseDevicesTest, TheLastUsedDeviceIsAnExternalOne)
{
    devices_.start();
    const quint64 mouse = hid().connect(mouseProperties("Wheel Mouse", 4, 4));
    const quint64 twin = hid().connect(mouseProperties("Wheel Mouse", 4, 4));
    const quint64 trackpad = hid().connect(QVariantMap{{QStringLiteral("Built-In"), true}},
                                           platform::hid_usage::pointer);
    EXPECT_EQ(devices_.active(), std::nullopt);
    hid().input(mouse);
    const Device wheel{"4:4", "Wheel Mouse", false};
    EXPECT_EQ(devices_.active(), wheel);
    hid().input(trackpad);
    // Input from a built-in device clears the last used mouse and does not leave the previous one
    // standing.
    EXPECT_EQ(devices_.active(), std::nullopt);
    hid().input(twin);
    // A description holds the model and not the single device, so the twin compares equal to the
    // first mouse.
    EXPECT_EQ(devices_.active(), wheel);
}

// A repeated start() keeps the watch it has; a second one would report each device twice.
TEST_F(MouseDevicesTest, StartsOneWatch)
{
    devices_.start();
    devices_.start();
    EXPECT_EQ(hid().openCount(), 1);
    EXPECT_EQ(hid().liveWatches(), 1);
}

TEST_F(MouseDevicesTest, WithoutADeviceServiceOrItsListNothingIsConnected)
{
    hid().connect(mouseProperties("Wheel Mouse", 4, 4));
    // Here the service answers but its set of devices cannot be read, so the connected mouse stays
    // unlisted.
    hid().setDeviceSetReadable(false);
    devices_.start();
    EXPECT_TRUE(published().isEmpty());

    MouseDevices other;
    hid().setDeviceSetReadable(true);
    // Now the service itself is missing, so start() has nothing to open and the list stays empty.
    hid().setAvailable(false);
    other.start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(other.connected().isEmpty());
    // A later start, once the service answers, opens the watch.
    hid().setAvailable(true);
    // A failed start must not count as started, or this call would do nothing, as a repeated start
    // does. The mouse connected long before is then listed.
    other.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(other.connected().size(), 1);
}

} // namespace
