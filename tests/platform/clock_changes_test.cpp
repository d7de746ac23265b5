#include "platform/linux/inotify_folder_events.h"
#include "platform/linux/linux_clock_changes.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::LinuxClockChanges;

TEST(LinuxClockChangesNames, TheZoneIsWhatTheLinkNamesInTheDatabase)
{
    const struct {
        const char* target;
        const char* zone;
    } cases[] = {
        {"/usr/share/zoneinfo/Europe/Paris", "Europe/Paris"},
        {"../usr/share/zoneinfo/America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires"},
        {"/usr/share/zoneinfo/posix/Asia/Tokyo", "Asia/Tokyo"},
        {"/usr/share/zoneinfo/right/UTC", "UTC"},
        {"/etc/zones/Paris", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinuxClockChanges::zoneNameOfTarget(QString::fromUtf8(c.target)), c.zone)
            << c.target;
}

// A folder standing in for /etc, its "localtime" a link into a zone database of its own.
class LinuxClockChangesTest : public ::testing::Test {
protected:
    LinuxClockChangesTest() : tz_(qgetenv("TZ"))
    {
        // The zone file counts only where the environment names no zone.
        qunsetenv("TZ");
        for (const char* zone : {"Europe/Paris", "Asia/Tokyo", "America/New_York"}) {
            const QString path = database(zone);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QDir().mkpath(etc());
        EXPECT_TRUE(QFile::link(database("Europe/Paris"), zoneFile()));
    }

    ~LinuxClockChangesTest() override
    {
        if (!tz_.isNull())
            qputenv("TZ", tz_);
    }

    QString etc() const { return folder_.filePath(QStringLiteral("etc")); }
    QString zoneFile() const { return etc() + QStringLiteral("/localtime"); }
    QString database(const char* zone) const
    {
        return folder_.filePath(QStringLiteral("usr/share/zoneinfo/")) + QLatin1String(zone);
    }
    // Waits until the folder's batch of changes has been heard (by a second watch of the same
    // folder, which hears each batch together with the service's).
    void settle()
    {
        ASSERT_TRUE(testing_support::waitUntil([&] { return batches_ > heard_; }));
        heard_ = batches_;
    }

    QByteArray tz_;
    QTemporaryDir folder_;
    platform::InotifyFolderEvents events_;
    int batches_ = 0;
    int heard_ = 0;
};

TEST_F(LinuxClockChangesTest, AReplacedZoneLinkIsToldAndOtherFilesAreNot)
{
    LinuxClockChanges changes(events_, zoneFile());
    auto batches = events_.watch(etc(), [this] { ++batches_; });
    ASSERT_TRUE(batches);
    ASSERT_TRUE(changes.watchesZone());
    // Arming the clock timer needs no privilege; setting the clock, which cancels it, does.
    EXPECT_TRUE(changes.watchesClock());
    QSignalSpy zones(&changes, &platform::ClockChanges::zoneChanged);
    EXPECT_EQ(changes.zoneName(), "Europe/Paris");

    // Another file of the folder.
    QFile other(etc() + QStringLiteral("/hostname"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    settle();
    EXPECT_EQ(zones.count(), 0);

    // The desktop's settings put a new link in place in one rename.
    const QString fresh = etc() + QStringLiteral("/.localtime.new");
    ASSERT_TRUE(QFile::link(database("Asia/Tokyo"), fresh));
    ASSERT_EQ(
        ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(zoneFile()).constData()),
        0);
    settle();
    EXPECT_EQ(zones.count(), 1);
    EXPECT_EQ(changes.zoneName(), "Asia/Tokyo");

    // Removed, then made again: told once the new link is there, never for the gap.
    ASSERT_TRUE(QFile::remove(zoneFile()));
    settle();
    EXPECT_EQ(zones.count(), 1);
    ASSERT_TRUE(QFile::link(database("America/New_York"), zoneFile()));
    settle();
    EXPECT_EQ(zones.count(), 2);
    EXPECT_EQ(changes.zoneName(), "America/New_York");

    // A copy of a zone's file instead of a link: told; the name is the system's own reading.
    ASSERT_TRUE(QFile::remove(zoneFile()));
    ASSERT_TRUE(QFile::copy(database("Asia/Tokyo"), zoneFile()));
    settle();
    EXPECT_EQ(zones.count(), 3);

    // With a zone in the environment, that one stands.
    qputenv("TZ", "Pacific/Auckland");
    ASSERT_TRUE(QFile::remove(zoneFile()));
    ASSERT_TRUE(QFile::link(database("Europe/Paris"), zoneFile()));
    EXPECT_EQ(changes.zoneName(), "Pacific/Auckland");
    qunsetenv("TZ");
}

TEST_F(LinuxClockChangesTest, AMissingFolderIsNotWatchedAndNothingFails)
{
    LinuxClockChanges changes(events_, folder_.filePath(QStringLiteral("none/localtime")));
    EXPECT_FALSE(changes.watchesZone());
    EXPECT_TRUE(changes.watchesClock());
    EXPECT_FALSE(changes.zoneName().isEmpty());
}

} // namespace
