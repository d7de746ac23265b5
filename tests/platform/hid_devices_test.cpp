// The kernel's pointing devices as the Linux backend reads them: a sysfs tree and a device folder
// made in a temporary folder, the event nodes named pipes that the test writes reports into.
#include "platform/linux/linux_hid_devices.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::HidDevice;
using platform::HidDevices;
using platform::LinuxHidDevices;

// Capability bitmaps as sysfs prints them (64-bit words, the most significant first).
const QByteArray leftButton = "10000 0 0 0 0";              // BTN_LEFT, 0x110
// Six words, so the first holds bits 320 to 383. 0x420 sets bits 5 and 10 of it: 320 + 5 = 0x145
// for the finger tool and 320 + 10 = 0x14a for the touch.
const QByteArray touchButtons = "420 0 0 0 0 0";            // BTN_TOOL_FINGER, BTN_TOUCH
// Bits 1 to 63 of the lowest word. Every button code lies at 0x100 or above, so no bit here can
// pass for a mouse button or a touch.
const QByteArray keyboardKeys = "0 0 0 0 fffffffffffffffe"; // letters and digits
// Bits 0 and 1. X and Y have the codes 0 and 1 among both the relative and the absolute axes, so
// one bitmap serves the mouse and the trackpad.
const QByteArray xAndY = "3";

// What add() writes for one device. A null name or id leaves its file out altogether, while a null
// bitmap is written as "0".
struct FakeDevice {
    int number = 0;
    QByteArray name;
    QByteArray vendor;
    QByteArray product;
    QByteArray bus;
    QByteArray keys;
    QByteArray relative;
    QByteArray absolute;
    QByteArray properties;
    // When false, neither the event folder in sysfs nor the pipe in the device folder is made.
    bool eventNode = true;
};

// Gives each test its own sysfs and device trees. A device's number ties its parts together:
// inputN in sysfs, eventN beneath it and the pipe eventN in the device folder.
class LinuxHidDevicesTest : public ::testing::Test {
protected:
    LinuxHidDevicesTest()
    {
        QDir().mkpath(sys() + "/class/input");
        QDir().mkpath(dev() + "/input");
    }
    ~LinuxHidDevicesTest() override
    {
        // Iterating the hash gives its values, the write ends. They are closed here because QHash
        // knows nothing of descriptors.
        for (const int descriptor : writers_)
            ::close(descriptor);
    }

    QString sys() const { return root_.path() + "/sys"; }
    QString dev() const { return root_.path() + "/dev"; }
    QString folderOf(int number) const
    {
        return sys() + "/class/input/input" + QString::number(number);
    }
    QString nodeOf(int number) const { return dev() + "/input/event" + QString::number(number); }

    // Hides the system's write() within the class, which is why report() calls ::write. A failed
    // assertion returns from this helper only; the test calling it goes on.
    static void write(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents + "\n");
    }
    void add(const FakeDevice& device)
    {
        const QString folder = folderOf(device.number);
        QDir().mkpath(folder + "/capabilities");
        QDir().mkpath(folder + "/id");
        // Null and empty differ: an empty but non-null name would still give a file, holding just
        // the newline.
        if (!device.name.isNull())
            write(folder + "/name", device.name);
        if (!device.vendor.isNull())
            write(folder + "/id/vendor", device.vendor);
        if (!device.product.isNull())
            write(folder + "/id/product", device.product);
        if (!device.bus.isNull())
            write(folder + "/id/bustype", device.bus);
        write(folder + "/capabilities/key", device.keys.isNull() ? "0" : device.keys);
        write(folder + "/capabilities/rel", device.relative.isNull() ? "0" : device.relative);
        write(folder + "/capabilities/abs", device.absolute.isNull() ? "0" : device.absolute);
        write(folder + "/properties", device.properties.isNull() ? "0" : device.properties);
        if (device.eventNode) {
            // This folder's name is where the reader learns which event node belongs to the
            // device.
            QDir().mkpath(folder + "/event" + QString::number(device.number));
            // The pipe comes last, so whoever wakes on the new node finds the device's attributes
            // already written. A pipe needs no driver or root rights, yet opens and reads like a
            // node.
            ASSERT_EQ(::mkfifo(QFile::encodeName(nodeOf(device.number)).constData(), 0600), 0);
        }
    }
    void unplug(int number)
    {
        QDir(folderOf(number)).removeRecursively();
        QFile::remove(nodeOf(number));
    }
    // One report written into the device's event node.
    void report(int number)
    {
        // The reference points into the hash and holds only until the next insertion.
        int& descriptor = writerFor(number);
        ASSERT_GE(descriptor, 0);
        input_event event{};
        event.type = EV_REL;
        event.code = REL_X;
        event.value = 3;
        // An event is far smaller than the pipe's atomic write size, so the reader gets it whole
        // or not at all.
        ASSERT_EQ(::write(descriptor, &event, sizeof event), ssize_t(sizeof event));
    }
    int& writerFor(int number)
    {
        // Opening a pipe for writing without blocking fails when nobody has it open for reading,
        // so the service must have opened the node before the first report. The result is kept
        // even when it is -1, which report() then asserts against.
        if (!writers_.contains(number))
            writers_.insert(number, ::open(QFile::encodeName(nodeOf(number)).constData(),
                                           O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        return writers_[number];
    }

    static FakeDevice usbMouse(int number)
    {
        return {number, "Logi Wheel Mouse", "046d", "c077", "0003", leftButton, xAndY, {}, {}};
    }
    static FakeDevice touchpad(int number)
    {
        // The last value, 5, sets property bits 0 and 2: a pointer, and a pad that is itself a
        // button. Bus 0x18 is I2C.
        return {number, "SYNA0001:00 Touchpad", "06cb", "cd8b", "0018", touchButtons, {}, xAndY,
                "5"};
    }

    QTemporaryDir root_;
    QHash<int, int> writers_;
};

TEST_F(LinuxHidDevicesTest, ReadsMiceAndTrackpadsWithTheirProperties)
{
    add(usbMouse(3));
    add(touchpad(7));
    add({9, "AT Translated Set 2 keyboard", "0001", "0001", "0011", keyboardKeys, {}, {}, {}});
    // A device that says nothing of itself but moves and clicks.
    add({12, {}, {}, {}, {}, leftButton, xAndY, {}, {}, false});

    // Reads the folder afresh at each call, from sysfs alone: the device folder is not passed in.
    const auto found = [&](int number) { return LinuxHidDevices::read(folderOf(number)); };
    ASSERT_TRUE(found(3));
    EXPECT_EQ(found(3)->device.handle, 3u);
    EXPECT_EQ(found(3)->eventNode, "event3");
    // The whole map is compared, so a USB mouse must have no "Built-In" entry. The ids are
    // hexadecimal text in sysfs and numbers here.
    EXPECT_EQ(found(3)->device.properties, (QVariantMap{
                                               {"Product", "Logi Wheel Mouse"},
                                               {"VendorID", 0x046d},
                                               {"ProductID", 0xc077},
                                               {"Transport", "USB"},
                                               {"PrimaryUsagePage", 1},
                                               {"PrimaryUsage", 2},
                                           }));
    ASSERT_TRUE(found(7));
    EXPECT_EQ(found(7)->device.properties.value("Built-In"), true);
    EXPECT_EQ(found(7)->device.properties.value("Transport"), "I2C");
    // On the generic desktop page, usage 1 is a pointer and usage 2 a mouse.
    EXPECT_EQ(found(7)->device.properties.value("PrimaryUsage"), 1);
    EXPECT_FALSE(found(9)) << "a keyboard is no pointing device";
    ASSERT_TRUE(found(12));
    EXPECT_EQ(found(12)->eventNode, QString());
    // Files that are absent leave their keys out, with no empty or zero values in their place.
    EXPECT_EQ(found(12)->device.properties,
              (QVariantMap{{"PrimaryUsagePage", 1}, {"PrimaryUsage", 2}}));
}

TEST_F(LinuxHidDevicesTest, FollowsDevicesAndTheirInput)
{
    add(usbMouse(3));
    add(touchpad(7));
    // Declared before the watch, so they outlive the handlers that write into them.
    QList<quint64> matched;
    QList<quint64> removed;
    QList<quint64> inputs;
    HidDevices::Handlers handlers;
    handlers.matched = [&](const HidDevice& device) { matched << device.handle; };
    handlers.removed = [&](const HidDevice& device) { removed << device.handle; };
    handlers.input = [&](const HidDevice& device) { inputs << device.handle; };
    LinuxHidDevices service(sys(), dev());
    // Only mice are asked for here: the trackpad is left out.
    const std::unique_ptr<platform::HidManager> watch =
        service.open({platform::hid_usage::mouse}, handlers);
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->devices());
    ASSERT_EQ(watch->devices()->size(), 1);
    // A device present at the opening is listed here without a matched call, as the check of
    // matched at the end confirms.
    EXPECT_EQ(watch->devices()->first().handle, 3u);

    report(3);
    report(3);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !inputs.isEmpty(); }));
    EXPECT_EQ(inputs.first(), 3u);
    // Two quick reports may be told as one input or as two, but never as more.
    EXPECT_LE(inputs.size(), 2);

    add(usbMouse(4));
    ASSERT_TRUE(testing_support::waitUntil([&] { return matched.contains(quint64(4)); }));
    EXPECT_EQ(watch->devices()->size(), 2);
    // Emptied so that only what follows the new report can satisfy the wait.
    inputs.clear();
    report(4);
    ASSERT_TRUE(testing_support::waitUntil([&] { return inputs.contains(quint64(4)); }));

    unplug(3);
    ASSERT_TRUE(testing_support::waitUntil([&] { return removed.contains(quint64(3)); }));
    EXPECT_EQ(watch->devices()->size(), 1);
    EXPECT_EQ(matched, QList<quint64>{4});
    EXPECT_EQ(removed, QList<quint64>{3});
}

TEST_F(LinuxHidDevicesTest, WithoutTheInputClassTheSetIsUnknown)
{
    // Takes away the whole sysfs tree, not just its devices. The watch still opens, but its set is
    // nullopt rather than an empty list, which would mean that no mouse is there.
    QDir(sys()).removeRecursively();
    LinuxHidDevices service(sys(), dev());
    const std::unique_ptr<platform::HidManager> watch =
        service.open({platform::hid_usage::mouse}, {});
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->devices(), std::nullopt);
}

} // namespace
