/*
 * Moves items to a Trash and back, on real files in temporary folders. With FreedesktopTrash a
 * successful move leaves two things, the item under files and a record under info with its
 * percent-encoded path and deletion time, and a restore must take both away again. The tests look
 * at the disk as well as at the returned path and errno value, and reach names that are not valid
 * UTF-8 through system calls on raw bytes. SimTrash gets the same calls at the end, with its flat
 * folder and its list of items.
 */
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/linux/freedesktop_trash.h"
#include "platform/sim/sim_trash.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::FreedesktopTrash;

class FreedesktopTrashTest : public ::testing::Test {
protected:
    QString home() const { return temporary_.path() + "/data/Trash"; }
    // `name` may hold folders, as in "a/Report.pdf"; they are made first. The bytes are on the
    // disk when this returns, since `out` is closed on leaving.
    QString file(const QString& name, const QByteArray& contents = "x")
    {
        const QString path = temporary_.path() + "/files/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    }
    // Sorted, so that lists can be compared whole. A folder that does not exist gives an empty
    // list too, so an empty result does not prove that the folder is there.
    QStringList names(const QString& folder) const
    {
        QStringList list = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot);
        list.sort();
        return list;
    }
    // A file that cannot be opened reads as empty, the same as an empty file.
    static QByteArray read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The order of these three members matters: trash_ is built from home(), which needs
    // temporary_, and from clock_, so both must be declared before it.
    QTemporaryDir temporary_;
    // Local time, because the record's DeletionDate carries no zone: the expected text is then
    // 09:26:53 in whatever zone the test runs.
    platform::ManualClock clock_{QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::LocalTime)};
    FreedesktopTrash trash_{home(), clock_};
};

TEST_F(FreedesktopTrashTest, TrashAndRestoreRoundTrip)
{
    const QString item = file("Été report.txt", "contents");
    const auto trashed = trash_.moveToTrash(item);
    ASSERT_TRUE(trashed.ok()) << trashed.error;
    EXPECT_EQ(trashed.path, home() + "/files/Été report.txt");
    EXPECT_FALSE(QFileInfo::exists(item));
    EXPECT_EQ(read(trashed.path), "contents");

    const QString info = home() + "/info/Été report.txt.trashinfo";
    EXPECT_EQ(FreedesktopTrash::infoPathOf(trashed.path), info);
    EXPECT_EQ(read(info),
              "[Trash Info]\nPath=" + QUrl::toPercentEncoding(QFile::encodeName(item), "/") +
                  "\nDeletionDate=2025-03-14T09:26:53\n");
    // Spelled out by hand, so that the check does not rest on the encoder alone: É is the UTF-8
    // bytes C3 89, é is C3 A9 and the space is 20, while the slash stays as it is.
    EXPECT_TRUE(read(info).contains("/%C3%89t%C3%A9%20report.txt"));

    ASSERT_EQ(trash_.restore(trashed.path, item), 0);
    EXPECT_EQ(read(item), "contents");
    EXPECT_TRUE(names(home() + "/files").isEmpty());
    EXPECT_TRUE(names(home() + "/info").isEmpty()) << "the record goes with the item";
}

// A home Trash whose folders are not there yet, under a folder whose name is no text.
TEST_F(FreedesktopTrashTest, AHomeTrashUnderANameThatIsNotTextIsMadeWhereItIs)
{
    // The byte E9 on its own is not valid UTF-8. decodePath gives a QString that encodePath turns
    // back into the same byte, which the system calls below depend on.
    const QString odd = temporary_.path() + platform::decodePath("/caf\xe9");
    const QString oddHome = odd + "/data/Trash";
    FreedesktopTrash trash(oddHome, clock_);
    const QString item = file("report.txt", "contents");
    const auto trashed = trash.moveToTrash(item);
    ASSERT_TRUE(trashed.ok()) << trashed.error;
    EXPECT_EQ(trashed.path, oddHome + "/files/report.txt");
    struct stat info {};
    EXPECT_EQ(::stat(platform::encodePath(trashed.path).constData(), &info), 0);
    EXPECT_EQ(trash.restore(trashed.path, item), 0);
    EXPECT_EQ(read(item), "contents");
    // The temporary folder could not remove a name that is no text.
    for (const char* left : {"/data/Trash/files", "/data/Trash/info", "/data/Trash", "/data", ""})
        EXPECT_EQ(::rmdir(platform::encodePath(odd + left).constData()), 0) << left;
}

// The record keeps the name's own bytes, percent-encoded, so that any program that reads it puts
// the item back under the name it had.
TEST_F(FreedesktopTrashTest, TheRecordOfANameThatIsNotTextHoldsItsBytes)
{
    const QString item = temporary_.path() + platform::decodePath("/fold\xe9r");
    ASSERT_EQ(::mkdir(platform::encodePath(item).constData(), 0700), 0);
    const auto trashed = trash_.moveToTrash(item);
    ASSERT_TRUE(trashed.ok()) << trashed.error;
    EXPECT_EQ(trashed.path, home() + platform::decodePath("/files/fold\xe9r"));

    const QString info = home() + platform::decodePath("/info/fold\xe9r.trashinfo");
    const int fd = ::open(platform::encodePath(info).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    QByteArray record(4096, '\0');
    const ssize_t length = ::read(fd, record.data(), record.size());
    ::close(fd);
    // A failed read gives -1, which becomes length 0; the checks below then fail on an empty
    // record.
    record.truncate(std::max<ssize_t>(length, 0));
    EXPECT_TRUE(record.contains(
        "\nPath=" + QUrl::toPercentEncoding(temporary_.path(), "/") + "/fold%E9r\n"))
        << record.toStdString();
    // The 5 skips "Path=" and the split ends the value at its line. Decoding it must give the very
    // bytes of the item's name, E9 included.
    EXPECT_EQ(QByteArray::fromPercentEncoding(
                  record.mid(record.indexOf("Path=") + 5).split('\n').front()),
              platform::encodePath(item));

    EXPECT_EQ(trash_.restore(trashed.path, item), 0);
    struct stat status {};
    EXPECT_EQ(::stat(platform::encodePath(item).constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_TRUE(names(home() + "/info").isEmpty());
    EXPECT_EQ(::rmdir(platform::encodePath(item).constData()), 0);
}

TEST_F(FreedesktopTrashTest, ItemsOfOneNameAreNumberedInTheTrash)
{
    const QString first = file("a/Report.pdf", "1");
    const QString second = file("b/Report.pdf", "2");
    const QString folder = temporary_.path() + "/files/c/Report.pdf";
    QDir().mkpath(folder);
    EXPECT_EQ(trash_.moveToTrash(first).path, home() + "/files/Report.pdf");
    EXPECT_EQ(trash_.moveToTrash(second).path, home() + "/files/Report 2.pdf");
    // A folder's name is never split.
    EXPECT_EQ(trash_.moveToTrash(folder).path, home() + "/files/Report.pdf 2");
    EXPECT_EQ(
        names(home() + "/info"),
        (QStringList{"Report 2.pdf.trashinfo", "Report.pdf 2.trashinfo", "Report.pdf.trashinfo"}));
    EXPECT_TRUE(read(home() + "/info/Report 2.pdf.trashinfo").contains("/b/Report.pdf"));
}

TEST_F(FreedesktopTrashTest, RestoringOntoATakenPlaceChangesNothing)
{
    const QString item = file("a.txt", "old");
    const auto trashed = trash_.moveToTrash(item);
    ASSERT_TRUE(trashed.ok());
    file("a.txt", "new");
    // A refused restore must leave all three as they were: the new file in the place, the old one
    // in the Trash, and its record, without which the item's origin would be lost.
    EXPECT_EQ(trash_.restore(trashed.path, item), EEXIST);
    EXPECT_EQ(read(item), "new");
    EXPECT_EQ(read(trashed.path), "old");
    EXPECT_EQ(names(home() + "/info"), QStringList{"a.txt.trashinfo"});
}

TEST_F(FreedesktopTrashTest, ALinkGoesToTheTrashNotWhatItPointsTo)
{
    const QString target = file("target.txt", "kept");
    const QString link = temporary_.path() + "/files/link";
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
    const auto trashed = trash_.moveToTrash(link);
    ASSERT_TRUE(trashed.ok());
    EXPECT_TRUE(QFileInfo(trashed.path).isSymLink());
    // Read through the target's own path, so this shows that the file itself neither moved nor
    // changed.
    EXPECT_EQ(read(target), "kept");
}

TEST_F(FreedesktopTrashTest, AMissingItemLeavesNoRecord)
{
    const auto trashed = trash_.moveToTrash(temporary_.path() + "/files/missing");
    EXPECT_EQ(trashed.error, ENOENT);
    EXPECT_TRUE(names(home() + "/info").isEmpty());
}

TEST_F(FreedesktopTrashTest, ItemsOfAnotherVolumeUseThatVolumesTrash)
{
    // Needs a second writable volume: the shared memory file system usually is one.
    struct stat here {};
    struct stat shm {};
    // Skips when a stat fails, when both folders have the same device number and so lie on one
    // volume, or when /dev/shm cannot be written.
    if (::stat(QFile::encodeName(temporary_.path()).constData(), &here) != 0 ||
        ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK))
        GTEST_SKIP() << "no second writable volume at /dev/shm";
    const QString top = FreedesktopTrash::topFolder("/dev/shm");
    const QString volumeTrash = top + "/.Trash-" + QString::number(::getuid());
    // Noted before the move, so that the cleanup at the end removes the volume's Trash only if
    // this test brought it into being; one that was there may hold the user's items.
    const bool hadTrash = QFileInfo::exists(volumeTrash);

    QTemporaryDir elsewhere("/dev/shm/tavelin-trash-test-XXXXXX");
    ASSERT_TRUE(elsewhere.isValid());
    const QString item = elsewhere.path() + "/far.txt";
    QFile out(item);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();

    int error = 0;
    const QString chosen = trash_.trashFor(item, &error);
    const auto trashed = trash_.moveToTrash(item);
    ASSERT_TRUE(trashed.ok()) << trashed.error;
    EXPECT_EQ(QFileInfo(trashed.path).path(), chosen + "/files");
    // The prefix fits both a folder of the .Trash-1000 form and one inside a shared .Trash.
    EXPECT_TRUE(chosen.startsWith(top + "/.Trash")) << chosen.toStdString();
    const QString info = FreedesktopTrash::infoPathOf(trashed.path);
    const QByteArray relative =
        QUrl::toPercentEncoding(QFile::encodeName(QDir(top).relativeFilePath(item)), "/");
    // The newlines on both sides make this match a whole line, so an absolute path ending in the
    // same text would not pass.
    EXPECT_TRUE(read(info).contains("\nPath=" + relative + "\n"))
        << "relative to the volume: " << read(info).toStdString();

    EXPECT_EQ(trash_.restore(trashed.path, item), 0);
    EXPECT_FALSE(QFileInfo::exists(info));
    if (!hadTrash && chosen == volumeTrash)
        QDir(volumeTrash).removeRecursively();
}

TEST(SimTrash, KeepsWhereItemsCameFrom)
{
    QTemporaryDir root;
    platform::SimTrash trash(root.path() + "/Trash");
    const QString item = root.path() + "/a.txt";
    QFile out(item);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();

    const auto trashed = trash.moveToTrash(item);
    ASSERT_TRUE(trashed.ok());
    // There is no files or info folder here: the item lies directly in the Trash, and its origin
    // is known only from items().
    EXPECT_EQ(trashed.path, root.path() + "/Trash/a.txt");
    ASSERT_EQ(trash.items().size(), 1);
    EXPECT_EQ(trash.items()[0].originalPath, item);

    EXPECT_EQ(trash.restore(trashed.path, item), 0);
    EXPECT_TRUE(QFileInfo::exists(item));
    EXPECT_TRUE(trash.items().isEmpty());
    EXPECT_EQ(trash.moveToTrash(root.path() + "/missing").error, ENOENT);
}

} // namespace
