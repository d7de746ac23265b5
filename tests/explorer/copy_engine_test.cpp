/*
 * Runs the copy engine on real files and compares the results with the source through raw system
 * calls, then does the same for the removal of copies that were never finished. A transfer test
 * builds a small tree, sets modes and times once the contents are in place, transfers it, and
 * checks the returned outcome as well as what is on disk. The leftover tests work through a shared
 * journal of noted paths: a path is noted, given up with leave, and then either removed by
 * removeLeftovers or dropped with forget. Tests that depend on permission bits sit in a fixture of
 * their own.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/copy_engine.h"
#include "explorer/fileops/copy_leftovers.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/transfer_control.h"
#include "support/ordinary_user.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using explorer_testing::ExplorerTest;

// The copy engine on this machine's kernel calls.
class CopyEngineTest : public ExplorerTest {
protected:
    // The control lives only for this call, so its progress is gone on return. Tests that check
    // progress make their own TransferControl and call FileOps::transfer directly.
    TransferOutcome copy(const QStringList& sources, const QString& destination, bool move = false)
    {
        TransferControl control;
        return FileOps::transfer(sources, destination, move, control);
    }

    // Uses lstat, so a link is described itself and a dangling link still gives a result. A
    // failure is recorded without ending the test, and the caller then gets a zeroed struct.
    static struct stat statOf(const QString& path)
    {
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        return info;
    }

    // Gives the access time a value of its own, 1000 seconds earlier and with half the
    // nanoseconds, so a copy that mixes up the two times is noticed. For 1600000000 and 123456789
    // the access time becomes 1599999000 and 61728394. A link gets the times itself, not its
    // target.
    static void setTimes(const QString& path, long seconds, long nanoseconds)
    {
        const struct timespec times[2] = {{seconds - 1000, nanoseconds / 2},
                                          {seconds, nanoseconds}};
        ASSERT_EQ(
            ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
            0);
    }

    // Whether this volume takes user attributes (some temporary folders do not).
    bool setAttribute(const QString& path, const char* name, const QByteArray& value)
    {
        return ::lsetxattr(QFile::encodeName(path).constData(), name, value.constData(),
                           size_t(value.size()), 0) == 0;
    }

    // Gives "(none)" for an attribute that is missing or cannot be read, which also covers a value
    // longer than the 256-byte buffer. An empty value comes back as an empty array, so the two
    // cases stay distinct.
    static QByteArray attribute(const QString& path, const char* name)
    {
        char value[256];
        const ssize_t length =
            ::lgetxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
        return length < 0 ? QByteArray("(none)") : QByteArray(value, int(length));
    }
};

TEST_F(CopyEngineTest, KeepsLinksModesTimesAndAttributes)
{
    const QString album = makeFolder("Album");
    const QString photo = makeFile("Album/photo.jpg", "jpeg");
    const QString script = makeFile("Album/run.sh", "#!/bin/sh");
    makeFolder("Album/Private");
    const QString note = makeFile("Album/Private/note.txt", "n");
    const QString link = makeLink("Album/cover", "photo.jpg");
    const QString dangling = makeLink("Album/gone", "/nowhere/at/all");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("Album/pipe")).constData(), 0640), 0);
    ::chmod(QFile::encodeName(photo).constData(), 0640);
    ::chmod(QFile::encodeName(script).constData(), 0751);
    // Both must succeed for the attribute checks further down to run. On a volume without user
    // attributes the rest of the test still counts.
    const bool attributes =
        setAttribute(photo, "user.colour", "blue") && setAttribute(album, "user.colour", "green");
    // Times are set only after everything in the album exists, because adding an entry to a folder
    // changes that folder's modification time. Each item has its own date, so a time applied to
    // the wrong item shows.
    setTimes(photo, 1600000000, 123456789);
    setTimes(note, 1500000000, 987654321);
    setTimes(link, 1400000000, 1);
    setTimes(path("Album/Private"), 1300000000, 42);
    ::chmod(QFile::encodeName(path("Album/Private")).constData(), 0500);
    setTimes(album, 1200000000, 7);
    const QString dest = makeFolder("dest");

    const TransferOutcome outcome = copy({album}, dest);
    ASSERT_FALSE(outcome.error) << outcome.error->message.toStdString();
    ASSERT_EQ(outcome.pairs, (QList<FilePair>{{album, dest + "/Album"}}));

    // The empty string stands for the album folder itself. The list covers plain files, a folder
    // without write permission and a file in it, a relative link, a dangling link and a named
    // pipe.
    for (const char* relative : {"", "/photo.jpg", "/run.sh", "/Private", "/Private/note.txt",
                                 "/cover", "/gone", "/pipe"}) {
        SCOPED_TRACE(relative);
        const struct stat from = statOf(album + relative);
        const struct stat to = statOf(dest + "/Album" + relative);
        EXPECT_EQ(to.st_mode, from.st_mode);
        EXPECT_EQ(to.st_size, from.st_size);
        EXPECT_EQ(to.st_mtim.tv_sec, from.st_mtim.tv_sec);
        EXPECT_EQ(to.st_mtim.tv_nsec, from.st_mtim.tv_nsec);
        EXPECT_EQ(to.st_uid, from.st_uid);
        // A different inode shows that a new item was made and not a hard link to the source.
        EXPECT_NE(to.st_ino, from.st_ino);
    }
    // The link's text is the relative "photo.jpg", so it has to resolve to the photo beside it in
    // the copy, not to the one in the source album.
    EXPECT_EQ(QFile::symLinkTarget(dest + "/Album/cover"), dest + "/Album/photo.jpg");
    // readlink adds no terminating zero. Reading at most 63 bytes into a zeroed array of 64 leaves
    // one for the string comparison.
    char target[64] = {};
    ASSERT_GT(::readlink(QFile::encodeName(dest + "/Album/gone").constData(), target, 63), 0);
    EXPECT_STREQ(target, "/nowhere/at/all");
    // The access time as the source had it (before anything reads the copy).
    EXPECT_EQ(statOf(dest + "/Album/photo.jpg").st_atim.tv_nsec, 123456789 / 2);
    EXPECT_EQ(contents("dest/Album/photo.jpg"), "jpeg");
    if (attributes) {
        EXPECT_EQ(attribute(dest + "/Album/photo.jpg", "user.colour"), "blue");
        EXPECT_EQ(attribute(dest + "/Album", "user.colour"), "green");
    }
}

TEST_F(CopyEngineTest, ATreeOfManySmallFilesIsCopiedWholeWithItsFoldersTimesAndProgress)
{
    // Far more small files than are copied at once, in nested folders, beside files large
    // enough to be copied one by one; each folder's date and mode are set only once all of it
    // is there.
    const QString tree = makeFolder("Tree");
    qint64 bytes = 0;
    QStringList files;
    for (int folder = 0; folder < 4; ++folder) {
        // Odd numbers go into "deeper" and even ones into the folder itself, 75 each. Content and
        // length depend on the numbers, so swapped files are noticed: folder 2, file 5 holds
        // "2005" six times, 24 bytes.
        for (int file = 0; file < 150; ++file) {
            const QString relative = QStringLiteral("Tree/%1/%2/f%3.txt")
                                         .arg(folder)
                                         .arg(file % 2 ? "deeper" : ".")
                                         .arg(file);
            const QByteArray data = QByteArray::number(folder * 1000 + file).repeated(file + 1);
            makeFile(relative, data);
            files.append(relative);
            bytes += data.size();
        }
        const QByteArray large(2 * 1024 * 1024 + folder, char('A' + folder));
        makeFile(QStringLiteral("Tree/%1/large.bin").arg(folder), large);
        files.append(QStringLiteral("Tree/%1/large.bin").arg(folder));
        bytes += large.size();
    }
    QStringList folders{""};
    for (int folder = 0; folder < 4; ++folder)
        folders << QStringLiteral("/%1").arg(folder) << QStringLiteral("/%1/deeper").arg(folder);
    // Index 0 is the tree itself, odd indexes are "/0" to "/3" and the even ones after it their
    // "deeper" folders. So the numbered folders become read-only while the folders inside them
    // stay writable. Adding the index to the seconds and nanoseconds gives each folder a date of
    // its own.
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        setTimes(tree + folders[i], 1300000000 + long(i), 1000 + long(i));
        if (i % 2)
            ::chmod(QFile::encodeName(tree + folders[i]).constData(), 0555);
    }
    const QString dest = makeFolder("dest");

    TransferControl control;
    // The estimate made beforehand and the progress reported at the end must both equal the sum of
    // the file sizes; folders add nothing to either.
    EXPECT_EQ(FileOps::bytesToCopy({tree}, dest, false), bytes);
    const TransferOutcome outcome = FileOps::transfer({tree}, dest, false, control);
    ASSERT_FALSE(outcome.error) << outcome.error->message.toStdString();
    EXPECT_EQ(control.progress().bytes, bytes);
    for (const QString& relative : std::as_const(files))
        ASSERT_EQ(contents("dest/" + relative), contents(relative)) << relative.toStdString();
    for (const QString& folder : std::as_const(folders)) {
        SCOPED_TRACE(folder.toStdString());
        const struct stat from = statOf(tree + folder);
        const struct stat to = statOf(dest + "/Tree" + folder);
        EXPECT_EQ(to.st_mode, from.st_mode);
        EXPECT_EQ(to.st_mtim.tv_sec, from.st_mtim.tv_sec);
        EXPECT_EQ(to.st_mtim.tv_nsec, from.st_mtim.tv_nsec);
    }
    // An ordinary user cannot delete entries from a folder with mode 0555, so both trees are made
    // writable again before the test ends.
    for (const QString& folder : std::as_const(folders)) {
        ::chmod(QFile::encodeName(tree + folder).constData(), 0755);
        ::chmod(QFile::encodeName(dest + "/Tree" + folder).constData(), 0755);
    }
}

TEST_F(CopyEngineTest, SparseFilesStaySparse)
{
    const QString file = path("disk.img");
    {
        // The inner block closes the file, which flushes what QFile still buffers, before its size
        // and blocks are read.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(256 * 1024, 'a'));
        // Seeking past the end and writing there leaves a hole from 256 KiB up to 64 MiB, with 4
        // KiB of data after it.
        out.seek(64 * 1024 * 1024);
        out.write(QByteArray(4096, 'z'));
        out.resize(96 * 1024 * 1024); // a hole at the end too
    }
    const struct stat source = statOf(file);
    // st_blocks counts units of 512 bytes. A file that takes up at least its full length on disk
    // has no holes to preserve, so there is nothing to test.
    if (qint64(source.st_blocks) * 512 >= source.st_size)
        GTEST_SKIP() << "this volume keeps no holes";
    makeFolder("dest");

    const TransferOutcome outcome = copy({file}, path("dest"));
    ASSERT_FALSE(outcome.error) << outcome.error->message.toStdString();
    const struct stat copied = statOf(path("dest/disk.img"));
    EXPECT_EQ(copied.st_size, source.st_size);
    // The 64 extra blocks allow 32 KiB of difference in how the volume lays out the copy. Written
    // out in full, 96 MiB would take 196608 blocks, far beyond that.
    EXPECT_LE(copied.st_blocks, source.st_blocks + 64);
    EXPECT_EQ(contents("dest/disk.img"), contents("disk.img"));
}

TEST_F(CopyEngineTest, CopiesWhatTheKernelCopiesInBlocks)
{
    // Large enough for several in-kernel blocks, with progress seen on the way.
    QByteArray data;
    data.reserve(40 * 1024 * 1024);
    // Counting numbers, one to a line, make the text differ along the file, so a block that is
    // lost, repeated or misplaced changes the content. The last number may carry the size slightly
    // past 40 MiB, which is why the checks use data.size().
    for (int i = 0; data.size() < 40 * 1024 * 1024; ++i)
        data.append(QByteArray::number(i)).append('\n');
    makeFile("big.txt", data);
    makeFolder("dest");
    TransferControl control;
    const TransferOutcome outcome =
        FileOps::transfer({path("big.txt")}, path("dest"), false, control);
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(contents("dest/big.txt"), data);
    EXPECT_EQ(control.progress().bytes, data.size());
    // "dest" now holds a copy of the same file, so the file and the folder together count twice
    // its size. The destination "other" is never made here; the sum has to work without it.
    EXPECT_EQ(FileOps::bytesToCopy({path("big.txt"), path("dest")}, path("other"), false),
              2 * data.size());
}

TEST_F(CopyEngineTest, AFolderReachedAgainInsideItsSourceIsNotCopiedIntoItself)
{
    // The destination is inside the source through a link; judged on resolved paths.
    makeFile("Photos/a.jpg", "a");
    makeFolder("Photos/Inbox");
    makeLink("inbox", path("Photos/Inbox"));
    const TransferOutcome outcome = copy({path("Photos")}, path("inbox"));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->message, "Cannot move or copy “Photos” into itself.");
    EXPECT_TRUE(entries("Photos/Inbox").isEmpty());
}

// What an earlier run left: `relative` made under a hidden name and noted, as a copy the
// explorer never finished leaves it.
class CopyLeftoversTest : public CopyEngineTest {
protected:
    // Only the path is noted here; nothing is made on disk, so the caller creates the item if its
    // case needs one. The call to leave matters: a path that is noted but not left counts as a
    // copy still under way and is not removed.
    QString leaveCopy(const QString& folder)
    {
        const QString hidden = CopyLeftovers::hiddenPathIn(path(folder));
        EXPECT_EQ(CopyLeftovers::note(hidden), 0);
        CopyLeftovers::leave(hidden);
        return hidden;
    }
};

TEST_F(CopyLeftoversTest, OnlyNotedItemsUnderTheHiddenNamesAreRemoved)
{
    struct Case {
        const char* what;
        std::function<QString()> make; // gives the path noted
        // Whether removeLeftovers deletes the item and counts it. It is separate from staysNoted,
        // since a note can be dropped without anything being deleted.
        bool removed;
        bool staysNoted;
    };
    makeFile("elsewhere/keep.txt", "keep");
    const Case cases[] = {
        {"half-made folder with read-only folders inside",
         [&] {
             const QString hidden = leaveCopy("a");
             // makeFile takes a path relative to the test folder, so the hidden name is cut from
             // the full path and put behind "a/". The files have to exist before the modes are
             // tightened, or an ordinary user could not create them.
             makeFile(QFileInfo(hidden).fileName().prepend("a/") + "/ro/x.txt", "x");
             makeFile(QFileInfo(hidden).fileName().prepend("a/") + "/y.txt", "y");
             ::chmod(QFile::encodeName(hidden + "/ro").constData(), 0555);
             ::chmod(QFile::encodeName(hidden).constData(), 0500);
             return hidden;
         },
         true, false},
        {"half-made file",
         [&] {
             const QString hidden = leaveCopy("b");
             makeFile(QFileInfo(hidden).fileName().prepend("b/"), "partial");
             return hidden;
         },
         true, false},
        {"link under a hidden name: the link goes, not what it points to",
         [&] {
             makeFolder("c");
             const QString hidden = leaveCopy("c");
             makeLink(QFileInfo(hidden).fileName().prepend("c/"), path("elsewhere"));
             return hidden;
         },
         true, false},
        {"noted, but not one of the hidden names",
         [&] {
             makeFile("d/Photos/p.jpg", "p");
             CopyLeftovers::note(path("d/Photos"));
             CopyLeftovers::leave(path("d/Photos"));
             return path("d/Photos");
         },
         false, false},
        {"nothing there any more",
         [&] {
             // The parent folder exists and only the item is missing, so the note is settled and
             // dropped. In the next case the parent "f" is missing as well, which may mean an
             // absent volume, so that note is kept.
             makeFolder("e");
             return leaveCopy("e");
         },
         false, false},
        {"on a volume not mounted now",
         [&] { return leaveCopy("f/gone"); }, false, true},
        {"a copy under way in this run",
         [&] {
             // Does by hand what leaveCopy does, but without the call to leave, so the path still
             // belongs to this run.
             const QString hidden = CopyLeftovers::hiddenPathIn(path("g"));
             CopyLeftovers::note(hidden);
             makeFile(QFileInfo(hidden).fileName().prepend("g/"), "copying");
             return hidden;
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString noted = c.make();
        // Taken before the removal, because in some cases nothing exists to begin with. Only an
        // item that was there and is not due for removal may exist afterwards.
        const bool there = FileTree::exists(noted);
        ASSERT_TRUE(CopyLeftovers::noted().contains(noted));

        EXPECT_EQ(CopyLeftovers::removeLeftovers(), c.removed ? 1 : 0);
        EXPECT_EQ(FileTree::exists(noted), there && !c.removed);
        EXPECT_EQ(CopyLeftovers::noted().contains(noted), c.staysNoted);
        EXPECT_EQ(contents("elsewhere/keep.txt"), "keep");
        // Clears the notes that are meant to stay, so each case starts without those of the case
        // before.
        CopyLeftovers::forget(noted);
    }
    // Not a hidden name of the engine's: a prefix alone, or a name that only looks like one.
    for (const QString& name : {QString(".quennel-copy-"), QString(".quennel-copy-x"),
                                CopyLeftovers::prefix() + "12345678-1234-1234-1234-1234567890ab/x",
                                QString("Photos")})
        EXPECT_FALSE(CopyLeftovers::isHiddenName(name)) << name.toStdString();
    EXPECT_TRUE(CopyLeftovers::isHiddenName(FileNames::nameOf(CopyLeftovers::hiddenPathIn("/t"))));
}

TEST_F(CopyLeftoversTest, RemovalStopsWhenAskedAndGoesOnAtTheNextStart)
{
    QStringList left;
    for (const char* folder : {"one", "two"}) {
        left.append(leaveCopy(folder));
        makeFile(QStringLiteral("%1/%2/a/b.txt").arg(folder, FileNames::nameOf(left.last())));
    }
    // The callback answers false twice and true from the third call on.
    int asked = 0;
    // Stopped inside the first leftover: part of it stays, and both stay noted.
    EXPECT_EQ(CopyLeftovers::removeLeftovers([&] { return ++asked > 2; }), 0);
    EXPECT_TRUE(FileTree::exists(left[0]));
    EXPECT_TRUE(FileTree::exists(left[1]));
    EXPECT_EQ(CopyLeftovers::noted(), left);

    // With no callback the removal runs to the end, and the leftover that was already partly
    // removed counts like the untouched one.
    EXPECT_EQ(CopyLeftovers::removeLeftovers(), 2);
    EXPECT_TRUE(entries("one").isEmpty());
    EXPECT_TRUE(entries("two").isEmpty());
    EXPECT_TRUE(CopyLeftovers::noted().isEmpty());
}

TEST_F(CopyLeftoversTest, TheJournalKeepsTheNewestPaths)
{
    QStringList all;
    // Three paths more than the journal holds, so the first three must drop out and the rest keep
    // their order. The line break in each folder name checks that such a path is still read back
    // as one entry.
    for (int i = 0; i < CopyLeftovers::journalLimit + 3; ++i)
        all.append(leaveCopy(QStringLiteral("line\nbreak %1").arg(i)));
    EXPECT_EQ(CopyLeftovers::noted(), all.mid(3));
    for (const QString& each : all)
        CopyLeftovers::forget(each);
    EXPECT_TRUE(CopyLeftovers::noted().isEmpty());
    // Forgetting the last path removes the journal file itself, not just its contents.
    EXPECT_FALSE(QFile::exists(CopyLeftovers::journalPath()));
}

// Tests whose result depends on the kernel refusing access. Root passes such permission checks, so
// each of them first asks for an ordinary user.
class CopyEnginePermissionTest : public CopyEngineTest {};

TEST_F(CopyEnginePermissionTest, LeftoversWithFoldersTheUserCannotWriteAreRemoved)
{
    TAVELIN_RUN_AS_ORDINARY_USER();

    const QString hidden = CopyLeftovers::hiddenPathIn(makeFolder("dest"));
    CopyLeftovers::note(hidden);
    CopyLeftovers::leave(hidden);
    const QString name = FileNames::nameOf(hidden);
    makeFile("dest/" + name + "/ro/inside.txt", "i");
    makeFile("dest/" + name + "/closed/inside.txt", "c");
    ::chmod(QFile::encodeName(hidden + "/ro").constData(), 0555);
    ::chmod(QFile::encodeName(hidden + "/closed").constData(), 0);
    ::chmod(QFile::encodeName(hidden).constData(), 0555);

    // The owner cannot empty folders of mode 0555 or 0 as they stand, but may change their modes,
    // so the removal has to open them up on its way.
    EXPECT_EQ(CopyLeftovers::removeLeftovers(), 1);
    EXPECT_TRUE(entries("dest").isEmpty());
    EXPECT_TRUE(CopyLeftovers::noted().isEmpty());
}

TEST_F(CopyEnginePermissionTest, AnUnreadableItemFailsTheCopyAndOnlyOurPartIsRemoved)
{
    TAVELIN_RUN_AS_ORDINARY_USER();

    makeFile("first.txt", "first");
    makeFile("tree/a.txt", "a");
    makeFile("tree/ro/inside.txt", "i");
    // Its mode is set to 0 below, which makes this the one file in the tree that cannot be read.
    makeFile("tree/z-secret", "s");
    // Many files copied at once beside the one that fails: none of them stays.
    for (int file = 0; file < 300; ++file)
        makeFile(QStringLiteral("tree/many/%1.txt").arg(file), QByteArray::number(file));
    ::chmod(QFile::encodeName(path("tree/ro")).constData(), 0555);
    ::chmod(QFile::encodeName(path("tree/z-secret")).constData(), 0);
    makeFolder("dest");

    const TransferOutcome outcome = copy({path("first.txt"), path("tree")}, path("dest"));
    ASSERT_TRUE(outcome.error);
    // The message names the item that was asked for, "tree", and not the file inside it that could
    // not be read.
    EXPECT_EQ(outcome.error->message, "Could not copy “tree”: Permission denied.");
    // The first error ends the transfer: what was done before it stays, none of it returned.
    EXPECT_TRUE(outcome.pairs.isEmpty());
    // Read-only folders of the half-made copy are taken away too.
    EXPECT_EQ(entries("dest"), QStringList{"first.txt"});

    // Without the unreadable file the read-only folder is copied as it is.
    ::chmod(QFile::encodeName(path("tree/z-secret")).constData(), 0600);
    const TransferOutcome again = copy({path("tree")}, path("dest"));
    ASSERT_FALSE(again.error) << again.error->message.toStdString();
    // The mask keeps the permission, set-id and sticky bits and leaves out the file type, so 0555
    // must match exactly.
    EXPECT_EQ(statOf(path("dest/tree/ro")).st_mode & 07777, 0555u);
    EXPECT_EQ(contents("dest/tree/ro/inside.txt"), "i");

    // A move out of a folder the user cannot write to copies nothing across volumes and
    // leaves the source: here, same volume, the rename is refused.
    const TransferOutcome move = copy({path("tree/ro/inside.txt")}, path("dest"), true);
    ASSERT_TRUE(move.error);
    // A rename takes an entry out of its folder and so needs write permission there, which
    // "tree/ro" with mode 0555 does not give.
    EXPECT_EQ(move.error->code, EACCES);
    EXPECT_TRUE(QFile::exists(path("tree/ro/inside.txt")));
}

TEST_F(CopyEnginePermissionTest, ACopyOfSomeoneElsesSetUserProgramDoesNotKeepTheBit)
{
    TAVELIN_RUN_AS_ORDINARY_USER();

    QString program;
    // Takes the first candidate that has the set-user bit, belongs to someone else and can be read
    // by this user. All three are needed: without them the copy would fail or the check would
    // prove nothing.
    for (const char* candidate : {"/usr/bin/passwd", "/usr/bin/su", "/usr/bin/mount", "/bin/su"}) {
        struct stat info {};
        if (::stat(candidate, &info) == 0 && (info.st_mode & S_ISUID) &&
            info.st_uid != ::getuid() && ::access(candidate, R_OK) == 0) {
            program = candidate;
            break;
        }
    }
    if (program.isEmpty())
        GTEST_SKIP() << "no readable set-user program of another user here";
    makeFolder("dest");
    const TransferOutcome outcome = copy({program}, path("dest"));
    ASSERT_FALSE(outcome.error) << outcome.error->message.toStdString();
    // value(0) gives an empty pair if the list is empty, so the test then fails in statOf and does
    // not read past the list.
    const struct stat copied = statOf(outcome.pairs.value(0).to);
    EXPECT_EQ(copied.st_uid, ::getuid());
    // The copy belongs to the user who made it, so a kept bit would let others run the program
    // with that user's rights. The ordinary bits stay: a source with 04755 gives 0755.
    EXPECT_EQ(copied.st_mode & S_ISUID, 0u);
    EXPECT_EQ(copied.st_mode & 0777, statOf(program).st_mode & 0777);
}

} // namespace
