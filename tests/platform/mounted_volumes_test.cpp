/*
 * Follows a Linux mount table on its way to the list of volumes, and checks the simulated volumes
 * beside it. The first tests call the two pure steps directly: parseMountTable turns text into
 * entries, and shownEntries keeps those a user should see. FixtureMachine then runs the whole path
 * on a temporary folder, where LinuxVolumes reads the table, finds each device's flags through its
 * major:minor link and adds capacities. The capacities are not fixtures: they come from the real
 * file systems behind the mount points. The last tests cover listing, change signals and ejecting
 * in SimVolumes.
 */
#include "platform/linux/linux_volumes.h"
#include "platform/sim/sim_volumes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::LinuxVolumes;
using platform::MountedVolume;

QStringList mountPoints(const QList<LinuxVolumes::MountEntry>& entries)
{
    QStringList points;
    for (const auto& entry : entries)
        points.append(entry.mountPoint);
    return points;
}

TEST(MountTable, LinesAreReadWithTheirEscapesDecoded)
{
    // The table writes special characters as a backslash and three octal digits: \040 is 32, a
    // space, \134 a backslash and \011 a tab. Of the seven lines three are kept. The others have
    // no fields to read, a major number that is not a number, a relative mount point, or nothing
    // at all, and each is skipped without ending the parse.
    const QByteArray table =
        "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
        "40 27 8:17 / /media/ann/My\\040Disk rw,nosuid,nodev - vfat /dev/sdb1 rw\n"
        "41 27 8:33 / /media/ann/Back\\134up\\011Tab ro master:4 - exfat /dev/sdc1 ro\n"
        "garbage line\n"
        "42 27 x:1 / /media/bad rw - ext4 /dev/sdd1 rw\n"
        "43 27 8:49 / relative rw - ext4 /dev/sde1 rw\n"
        "\n";
    const auto entries = LinuxVolumes::parseMountTable(table);
    // An ASSERT, since the checks below index the entries up to 2.
    ASSERT_EQ(mountPoints(entries),
              QStringList({"/", "/media/ann/My Disk", "/media/ann/Back\\up\tTab"}));
    EXPECT_EQ(entries[0].fileSystem, "ext4");
    EXPECT_EQ(entries[0].source, "/dev/vda");
    EXPECT_EQ(entries[1].major, 8u);
    EXPECT_EQ(entries[1].minor, 17u);
    EXPECT_EQ(entries[1].options, QStringList({"rw", "nosuid", "nodev"}));
    // The optional fields before "-" do not shift the rest.
    EXPECT_EQ(entries[2].fileSystem, "exfat");
    EXPECT_EQ(entries[2].options, QStringList({"ro"}));
}

TEST(MountTable, OnlyTheRootAndUserMountsOfRealFileSystemsAreShown)
{
    struct Case {
        const char* mountPoint;
        const char* fileSystem;
        bool shown;
    };
    // Place and file system must both fit: /mnt/backup is shown as ext4, while /mnt/sandbox is
    // left out as tmpfs. Folders match as whole names, so /home/annex/x is not under /home/ann and
    // /mediaX/y is not under /media.
    const Case cases[] = {
        {"/", "ext4", true},
        {"/proc", "proc", false},
        {"/sys/fs/cgroup", "cgroup2", false},
        {"/dev/shm", "tmpfs", false},
        {"/boot/efi", "vfat", false},
        {"/media/ann/Stick", "vfat", true},
        {"/run/media/ann/Disk", "exfat", true},
        {"/mnt/backup", "ext4", true},
        {"/mnt/sandbox", "tmpfs", false},
        {"/home/ann/Remote", "fuse.sshfs", true},
        {"/home/ann", "ext4", false}, // the home folder itself is no volume of its own
        {"/home/annex/x", "ext4", false},
        {"/mediaX/y", "ext4", false},
        {"/snap/core/1", "squashfs", false},
    };
    for (const Case& c : cases) {
        LinuxVolumes::MountEntry entry;
        entry.mountPoint = c.mountPoint;
        entry.fileSystem = c.fileSystem;
        // Each entry is filtered alone, so no other mount can cover it and the result has one
        // entry or none.
        const auto shown = LinuxVolumes::shownEntries({entry}, "/home/ann");
        EXPECT_EQ(shown.size() == 1, c.shown) << c.mountPoint << " " << c.fileSystem;
    }
}

TEST(MountTable, AMountOverAnotherKeepsItsPlaceWithTheNewFacts)
{
    // Mount 42 has mount 40 as its parent and the same mount point, so it covers it. The stick
    // stays second, before Other, but its source is now /dev/sdb2 instead of /dev/sdb1.
    const auto entries =
        LinuxVolumes::parseMountTable("27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                      "40 27 8:17 / /media/ann/Stick rw - vfat /dev/sdb1 rw\n"
                                      "41 27 8:33 / /media/ann/Other rw - vfat /dev/sdc1 rw\n"
                                      "42 40 8:18 / /media/ann/Stick ro - ext4 /dev/sdb2 ro\n");
    const auto shown = LinuxVolumes::shownEntries(entries, "/home/ann");
    ASSERT_EQ(mountPoints(shown), QStringList({"/", "/media/ann/Stick", "/media/ann/Other"}));
    EXPECT_EQ(shown[1].source, "/dev/sdb2");
}

// A machine made of fixtures: its mount table, its block devices and its home folder.
class FixtureMachine : public ::testing::Test {
protected:
    // Lays out folders in the manner of /sys. The mount table is left to each test, and the labels
    // folder stays empty, so no volume gets a name from it.
    FixtureMachine()
    {
        QDir root(temporary_.path());
        // Stick and Card must really exist, because their capacities are asked of the file system.
        // Gone, which a test lists in its table, is left out on purpose.
        root.mkpath("home/Stick");
        root.mkpath("home/Card");
        root.mkpath("labels");
        // A partition of a USB disk that says it is removable.
        root.mkpath("sys/devices/pci0/usb1/1-1/block/sdc/sdc1");
        // Only the disk has the removable flag. The partition folder sdc1 has none, so the flag
        // has to be looked up one level higher.
        write("sys/devices/pci0/usb1/1-1/block/sdc/removable", "1\n");
        write("sys/devices/pci0/usb1/1-1/block/sdc/sdc1/partition", "1\n");
        root.mkpath("devices");
        // QFile::link takes the target first and the link's name second. The name is the device's
        // major:minor from the mount table, so 8:33 leads to sdc1.
        QFile::link(path("sys/devices/pci0/usb1/1-1/block/sdc/sdc1"), path("devices/8:33"));
        // An internal disk.
        root.mkpath("sys/devices/pci0/ata1/block/sda");
        write("sys/devices/pci0/ata1/block/sda/removable", "0\n");
        QFile::link(path("sys/devices/pci0/ata1/block/sda"), path("devices/8:0"));
    }

    QString path(const QString& relative) const { return temporary_.path() + '/' + relative; }
    // Opening a file creates no folders, so the parent has to be made first. The text reaches the
    // disk when the file goes out of scope.
    void write(const QString& relative, const QByteArray& text)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    LinuxVolumes::Paths paths() const
    {
        LinuxVolumes::Paths paths;
        paths.mountTable = path("mountinfo");
        paths.devices = path("devices");
        paths.labels = path("labels");
        // Mounts below this folder count as the user's own, which is why the fixture's mounts in
        // home/ pass the filter.
        paths.home = path("home");
        return paths;
    }

private:
    QTemporaryDir temporary_;
};

TEST_F(FixtureMachine, TheVolumeListComesFromTheMountTable)
{
    // The table is read as bytes, so the path goes in with the encoding used for file names.
    const QByteArray home = QFile::encodeName(path("home"));
    write("mountinfo", "21 27 0:20 / /proc rw - proc proc rw\n"
                       "27 1 8:0 / / rw,relatime - ext4 /dev/sda rw\n"
                       "40 27 8:33 / " +
                           home +
                           "/Stick ro,nosuid - vfat /dev/sdc1 ro\n"
                           "41 27 0:99 / " +
                           home +
                           "/Card rw - exfat /dev/mmcblk0p1 rw\n"
                           "42 27 0:98 / " +
                           home + "/Gone rw - ext4 /dev/sdz1 rw\n");
    LinuxVolumes volumes(paths());
    const QList<MountedVolume> listed = volumes.mountedVolumes();
    // Five lines, four volumes: /proc is filtered out. The order of the table is kept, and the
    // checks below rely on it.
    ASSERT_EQ(listed.size(), 4);

    const MountedVolume& root = listed[0];
    EXPECT_EQ(root.mountPoint, "/");
    // Device 8:0 leads to sda, whose flag is 0.
    EXPECT_EQ(root.isRemovable, false);
    EXPECT_EQ(root.isInternal, true);
    // The root is that of the machine running the test, so only the presence and sign of its
    // numbers can be checked.
    ASSERT_TRUE(root.totalCapacity && root.availableCapacity);
    EXPECT_GT(*root.totalCapacity, 0);
    EXPECT_EQ(root.availableCapacityForImportantUsage, root.availableCapacity);

    const MountedVolume& stick = listed[1];
    EXPECT_EQ(stick.mountPoint, path("home/Stick"));
    EXPECT_EQ(stick.name, std::nullopt); // no label known
    EXPECT_EQ(stick.isRemovable, true);  // its disk's flag
    EXPECT_EQ(stick.isInternal, false);  // on USB
    EXPECT_EQ(stick.isEjectable, std::nullopt);
    EXPECT_EQ(stick.isReadOnly, true); // mounted "ro"
    EXPECT_TRUE(stick.totalCapacity.has_value());

    // No block device behind it: no removable or internal flag.
    const MountedVolume& card = listed[2];
    EXPECT_EQ(card.isRemovable, std::nullopt);
    EXPECT_EQ(card.isInternal, std::nullopt);
    EXPECT_EQ(card.isReadOnly, false);

    // A mount point that cannot be asked: listed, with no capacities.
    const MountedVolume& gone = listed[3];
    EXPECT_EQ(gone.mountPoint, path("home/Gone"));
    EXPECT_EQ(gone.totalCapacity, std::nullopt);
    EXPECT_EQ(gone.availableCapacity, std::nullopt);
    // Unknown although the table says "rw": for a mount point that cannot be asked, the option
    // alone is not passed on as a fact.
    EXPECT_EQ(gone.isReadOnly, std::nullopt);
}

TEST_F(FixtureMachine, NoMountTableMeansNoVolumes)
{
    // The constructor of the fixture writes no mountinfo, so the file is missing here.
    LinuxVolumes volumes(paths());
    EXPECT_TRUE(volumes.mountedVolumes().isEmpty());
}

TEST_F(FixtureMachine, EjectingWhatTheDiskServiceDoesNotKnowFailsWithAReason)
{
    // The stick is a plain folder in this test and no device is mounted there, so the call must
    // fail and fill in the reason.
    LinuxVolumes volumes(paths());
    QString reason;
    EXPECT_FALSE(volumes.eject(path("home/Stick"), &reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(SimVolumes, MountsAndUnmountsAreToldAndListed)
{
    platform::SimVolumes volumes;
    QSignalSpy changes(&volumes, &platform::Volumes::mountsChanged);
    // The simulation starts with the root volume already mounted; the counts below include it.
    ASSERT_EQ(volumes.mountedVolumes().size(), 1);
    EXPECT_EQ(volumes.mountedVolumes()[0].mountPoint, "/");
    EXPECT_EQ(volumes.mountedVolumes()[0].name, "Macintosh HD");

    MountedVolume stick;
    stick.mountPoint = "/Volumes/Stick/";
    stick.isRemovable = true;
    volumes.mount(stick, "Stick");
    MountedVolume hidden;
    hidden.mountPoint = "/System/Volumes/VM";
    // The last argument hides the volume. Mounting it still raises the change signal, hence 2
    // changes, but the list has only the root and the stick.
    volumes.mount(hidden, "VM", true);
    EXPECT_EQ(changes.count(), 2);
    const auto listed = volumes.mountedVolumes();
    ASSERT_EQ(listed.size(), 2);
    // The slash at the end of the mount point was dropped, so the later unmount finds the volume
    // without it.
    EXPECT_EQ(listed[1].mountPoint, "/Volumes/Stick");
    EXPECT_EQ(listed[1].isRemovable, true);

    volumes.unmount("/Volumes/Stick");
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(volumes.mountedVolumes().size(), 1);
}

TEST(SimVolumes, EjectTakesTheVolumeAwayUnlessItFails)
{
    platform::SimVolumes volumes;
    // Mounted before the spy exists, so the spy starts at 0 and counts only what ejecting does.
    volumes.mount("/Volumes/Stick", "Stick", 10);
    QSignalSpy changes(&volumes, &platform::Volumes::mountsChanged);

    QString reason;
    volumes.setEjectFailure(QString("in use"));
    EXPECT_FALSE(volumes.eject("/Volumes/Stick", &reason));
    EXPECT_EQ(reason, "in use");
    // A failed eject leaves the volume listed and tells of no change.
    EXPECT_EQ(volumes.mountedVolumes().size(), 2);
    EXPECT_EQ(changes.count(), 0);

    volumes.setEjectFailure(std::nullopt);
    // The reason may be left out. With the failure cleared, the volume goes and one change is
    // told.
    EXPECT_TRUE(volumes.eject("/Volumes/Stick"));
    EXPECT_EQ(volumes.mountedVolumes().size(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(volumes.eject("/Volumes/Stick", &reason));
    EXPECT_FALSE(reason.isEmpty());
    // Each attempt is recorded: the one told to fail, the one that worked, and the one for a
    // volume already gone.
    EXPECT_EQ(volumes.ejectRequests(),
              QStringList({"/Volumes/Stick", "/Volumes/Stick", "/Volumes/Stick"}));
}

} // namespace
