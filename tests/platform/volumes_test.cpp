/*
 * Checks how a path is matched to its volume and free space, on the running system and in a
 * simulation. Both tests work on real folders under a temporary root, because a path that does not
 * exist must give no identifier even where its parent has one.
 */
#include "platform/file_system.h"
#include "platform/linux/linux_volumes.h"
#include "platform/sim/sim_volumes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(LinuxVolumes, ItemsOfOneFileSystemShareAnIdentifier)
{
    QTemporaryDir root;
    QDir(root.path()).mkdir("sub");
    platform::LinuxVolumes volumes;
    const auto here = volumes.identifier(root.path());
    ASSERT_TRUE(here.has_value());
    EXPECT_EQ(volumes.identifier(root.path() + "/sub"), here);
    // The proc file system is mounted apart from the temporary folder, so its identifier has to
    // differ.
    EXPECT_NE(volumes.identifier("/proc/self"), here);
    EXPECT_EQ(volumes.identifier(root.path() + "/missing"), std::nullopt);

    const auto space = volumes.availableCapacity(root.path());
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(*space, 0);
    EXPECT_EQ(volumes.availableCapacity(root.path() + "/missing"), std::nullopt);

    // A name whose bytes are no text is found by those bytes.
    const QString odd = root.path() + platform::decodePath("/fold\xe9r");
    ASSERT_EQ(::mkdir(platform::encodePath(odd).constData(), 0700), 0);
    EXPECT_EQ(volumes.identifier(odd), here);
    EXPECT_EQ(volumes.identifier(odd + "/missing"), std::nullopt);
    EXPECT_TRUE(volumes.availableCapacity(odd).has_value());
    // Removed here through the same bytes that made it, before the temporary root cleans up after
    // itself.
    EXPECT_EQ(::rmdir(platform::encodePath(odd).constData()), 0);
}

TEST(SimVolumes, TheLongestMountPointWins)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("Volumes/Disk/deep");
    platform::SimVolumes volumes;
    EXPECT_EQ(volumes.identifier(root.path()), "SimVolume");
    volumes.mount(root.path() + "/Volumes/Disk", "Disk", std::nullopt);
    EXPECT_EQ(volumes.identifier(root.path() + "/Volumes/Disk/deep"), "Disk");
    // "/Volumes" lies above the mount point, so it still belongs to the default volume.
    EXPECT_EQ(volumes.identifier(root.path() + "/Volumes"), "SimVolume");
    EXPECT_EQ(volumes.availableCapacity(root.path() + "/Volumes/Disk"), std::nullopt);
    // The capacity is set by identifier and read by path; until then the mounted disk has none to
    // report.
    volumes.setAvailableCapacity("Disk", 42);
    EXPECT_EQ(volumes.availableCapacity(root.path() + "/Volumes/Disk"), 42);
    EXPECT_EQ(volumes.identifier(root.path() + "/Volumes/Disk/missing"), std::nullopt);

    // No space reported for important use: the plain free space is given.
    QDir(root.path()).mkpath("Volumes/Stick");
    platform::MountedVolume stick;
    stick.mountPoint = root.path() + "/Volumes/Stick";
    stick.availableCapacityForImportantUsage = 0;
    stick.availableCapacity = 7;
    volumes.mount(stick, "Stick");
    EXPECT_EQ(volumes.availableCapacity(stick.mountPoint), 7);
}

} // namespace
