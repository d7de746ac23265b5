/*
 * Checks how raw facts about a mounted volume become a Volume value, and how VolumeStore keeps its
 * list of them current. The value tests fill a MountedVolume and compare the outcome of
 * Volume::from. The store tests change the simulated desktop's volumes and then look at the
 * store's list and its change signal, moving simulated time forward where the periodic refresh
 * matters.
 */
#include "explorer/pane_fixture.h"
#include "explorer/panes/volume.h"
#include "explorer/panes/volume_store.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_volumes.h"
#include "platform/volumes.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

using platform::MountedVolume;

// Sets the mount point alone and leaves the other facts at their defaults, so a test states just
// the facts it is about.
MountedVolume facts(const QString& mountPoint)
{
    MountedVolume volume;
    volume.mountPoint = mountPoint;
    return volume;
}

// The rule behind the table: the volume at "/" is never ejectable; any other is when it is
// ejectable, removable, or known not to be internal. An unknown `internal` does not count as
// external, so "/Volumes/Unknown" gives false while "/Volumes/External" gives true.
TEST(Volume, EjectableWhenRemovableOrExternalButNeverTheStartUpVolume)
{
    struct Case {
        const char* mountPoint;
        std::optional<bool> ejectable, removable, internal;
        bool expected;
    };
    // "/Volumes/Card" shows that removable alone is enough, even for an internal volume that
    // reports itself as not ejectable.
    const Case cases[] = {
        {"/", true, true, false, false},
        {"/Volumes/Stick", true, std::nullopt, std::nullopt, true},
        {"/Volumes/Card", false, true, true, true},
        {"/Volumes/External", false, false, false, true},
        {"/Volumes/Inside", false, false, true, false},
        {"/Volumes/Unknown", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        MountedVolume given = facts(c.mountPoint);
        given.isEjectable = c.ejectable;
        given.isRemovable = c.removable;
        given.isInternal = c.internal;
        EXPECT_EQ(Volume::from(given).isEjectable, c.expected) << c.mountPoint;
    }
}

// The important-use figure counts only above 0: 500 wins over 700, but 0, -1 or a missing figure
// falls back to the plain one. When that is missing too, the result is no value rather than 0.
TEST(Volume, FreeSpaceIsTheImportantUseSpaceWhenAbove0)
{
    struct Case {
        std::optional<qint64> important, plain, expected;
    };
    const Case cases[] = {
        {500, 700, 500},
        {0, 700, 700},
        {std::nullopt, 700, 700},
        {-1, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        MountedVolume given = facts("/Volumes/Disk");
        given.availableCapacityForImportantUsage = c.important;
        given.availableCapacity = c.plain;
        EXPECT_EQ(Volume::from(given).available, c.expected);
    }
}

TEST(Volume, NamesAndTextsFallBackWhenFactsAreMissing)
{
    // Without a name, the last part of the mount point is used. The root has no such part, so it
    // is called "/".
    const Volume bare = Volume::from(facts("/media/ann/Stick"));
    EXPECT_EQ(bare.name, "Stick");
    EXPECT_FALSE(bare.isReadOnly);
    EXPECT_EQ(bare.freeText(), std::nullopt);
    EXPECT_EQ(Volume::from(facts("/")).name, "/");

    MountedVolume full = facts("/media/ann/Stick");
    full.name = "BACKUP";
    full.isReadOnly = true;
    // Sizes are shown in decimal units: 500,000,000,000 bytes read as 500 GB, not as about 466.
    full.totalCapacity = 500'000'000'000;
    full.availableCapacity = 120'000'000'000;
    const Volume volume = Volume::from(full);
    EXPECT_EQ(volume.name, "BACKUP");
    EXPECT_TRUE(volume.isReadOnly);
    EXPECT_EQ(volume.freeText(), QString("120 GB free of 500 GB"));

    QTranslator french;
    ASSERT_TRUE(french.load(":/i18n/explorer_fr.qm"));
    QCoreApplication::installTranslator(&french);
    // The text is made when freeText() is called, so the call has to happen while the translator
    // is installed. It is removed again before the comparison, and the same Volume value serves
    // both languages.
    const std::optional<QString> translated = volume.freeText();
    QCoreApplication::removeTranslator(&french);
    EXPECT_EQ(translated, QString("120 Go libres sur 500 Go"));

    // Free space alone gives no text, because the sentence needs both numbers.
    full.totalCapacity = std::nullopt;
    EXPECT_EQ(Volume::from(full).freeText(), std::nullopt);
}

// Free space takes part in equality, so a store comparing old and new values can notice that 10
// became 11. The url stays equal and still identifies the volume. Equal values must also hash
// equally, or hashed containers would fail to find them.
TEST(Volume, AChangeOfFreeSpaceMakesADifferentValue)
{
    MountedVolume given = facts("/Volumes/Disk");
    given.availableCapacity = 10;
    const Volume before = Volume::from(given);
    given.availableCapacity = 11;
    const Volume after = Volume::from(given);
    EXPECT_NE(before, after);
    EXPECT_EQ(before.url, after.url);
    given.availableCapacity = 10;
    EXPECT_EQ(Volume::from(given), before);
    EXPECT_EQ(qHash(Volume::from(given)), qHash(before));
}

class VolumeStoreTest : public testing_support::SimDesktopTest {
protected:
    platform::SimVolumes& volumes() { return desktop().volumes(); }
    static QStringList names(const VolumeStore& store)
    {
        QStringList names;
        for (const Volume& volume : store.volumes())
            names.append(volume.name);
        return names;
    }
};

TEST_F(VolumeStoreTest, FollowsMountsAndUnmountsAtOnce)
{
    VolumeStore store;
    EXPECT_EQ(names(store), QStringList({"Macintosh HD"}));
    EXPECT_FALSE(store.volumes()[0].isEjectable);
    // Connected after the store is built, so the count covers later changes only.
    explorer_testing::SignalCount changes(&store, &VolumeStore::volumesChanged);

    MountedVolume stick = facts("/Volumes/Stick");
    stick.name = "Stick";
    stick.isRemovable = true;
    volumes().mount(stick, "Stick");
    EXPECT_EQ(names(store), QStringList({"Macintosh HD", "Stick"}));
    EXPECT_TRUE(store.volumes()[1].isEjectable);
    // Mounted as hidden: it must neither appear in the list nor cause a signal.
    volumes().mount(facts("/System/Volumes/Data"), "Data", true);
    EXPECT_EQ(names(store), QStringList({"Macintosh HD", "Stick"}));
    EXPECT_EQ(changes.count(), 1); // the hidden volume changed nothing shown

    volumes().unmount("/Volumes/Stick");
    EXPECT_EQ(names(store), QStringList({"Macintosh HD"}));
    EXPECT_EQ(changes.count(), 2);
}

// With the 30 second interval, the new capacity is set at second 30, is still unseen at second 59
// and is read at second 60. A refresh that finds the same values sends no signal, so the count
// ends at 1 after two refreshes.
TEST_F(VolumeStoreTest, FreeSpaceIsReadAgainEvery30Seconds)
{
    VolumeStore store;
    explorer_testing::SignalCount changes(&store, &VolumeStore::volumesChanged);
    advance(platform::seconds(VolumeStore::refreshInterval));
    EXPECT_EQ(changes.count(), 0); // nothing changed, nothing told

    // The simulation addresses this volume as "SimVolume", while the store lists it as "Macintosh
    // HD".
    volumes().setAvailableCapacity("SimVolume", 42);
    advance(platform::seconds(VolumeStore::refreshInterval - 1));
    EXPECT_NE(store.volumes()[0].available, 42);
    advance(platform::seconds(1));
    EXPECT_EQ(store.volumes()[0].available, 42);
    EXPECT_EQ(changes.count(), 1);
}

// The program's one store keeps following the volumes for the program's life; a platform
// installed in place of its own gets a store of its own, and one whose platform has gone
// follows it no more.
TEST_F(VolumeStoreTest, SharedStoreLivesWithItsPlatform)
{
    VolumeStore& store = VolumeStore::shared();
    EXPECT_EQ(&VolumeStore::shared(), &store);
    volumes().setAvailableCapacity("SimVolume", 42);
    advance(platform::seconds(VolumeStore::refreshInterval));
    EXPECT_EQ(store.volumes()[0].available, 42);

    // Declared outside the block so that the folder outlives the desktop built on it.
    QTemporaryDir otherRoot;
    {
        platform::SimDesktop other(otherRoot.path());
        other.volumes().mount("/Volumes/Stick", "Stick", 10);
        const std::unique_ptr<platform::Platform> otherPlatform =
            other.makePlatform(platform::Bundle::main());
        // Locals go in reverse order: the installed platform is withdrawn first, then the platform
        // object and its desktop are destroyed. `theirs` must not be used past this block.
        const platform::ScopedPlatform installed(*otherPlatform);
        VolumeStore& theirs = VolumeStore::shared();
        EXPECT_NE(&theirs, &store);
        EXPECT_EQ(names(theirs), QStringList({"Macintosh HD", "Stick"}));
    }
    // The other platform is gone: this one's store is made again and reads its own volumes.
    VolumeStore& again = VolumeStore::shared();
    EXPECT_EQ(names(again), QStringList({"Macintosh HD"}));
    // Counts how often the volumes were listed. A rise within one interval shows that the new
    // store has a running refresh; the check asks for at least one listing, not exactly one.
    const int listed = volumes().listings();
    advance(platform::seconds(VolumeStore::refreshInterval));
    EXPECT_GE(volumes().listings(), listed + 1);
}

TEST_F(VolumeStoreTest, EjectGoesToTheSystemAndTheListFollowsItsNotice)
{
    volumes().mount("/Volumes/Stick", "Stick", 10);
    VolumeStore store;
    ASSERT_EQ(store.volumes().size(), 2);
    // A copy, not a reference, because a successful eject removes the entry from the store's list.
    const Volume stick = store.volumes()[1];

    volumes().setEjectFailure(QString("Busy"));
    QString reason;
    // A refused eject returns false, hands the system's reason out through the pointer and leaves
    // the list as it was.
    EXPECT_FALSE(store.eject(stick, &reason));
    EXPECT_EQ(reason, "Busy");
    EXPECT_EQ(store.volumes().size(), 2);

    volumes().setEjectFailure(std::nullopt);
    EXPECT_TRUE(store.eject(stick));
    EXPECT_EQ(names(store), QStringList({"Macintosh HD"}));
    // Both attempts reached the system, the refused one included.
    EXPECT_EQ(volumes().ejectRequests(), QStringList({"/Volumes/Stick", "/Volumes/Stick"}));
}

} // namespace
