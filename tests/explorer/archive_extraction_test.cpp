/*
 * Checks what extraction writes to disk and what it leaves there when it fails. Most tests build
 * an archive, extract it into the folder out through ArchiveBrowser::extract, and compare the
 * resulting tree, contents, modes and dates. Others go through materialize, which fills a cache
 * for opening entries, or through FileOps::extract, which also picks free names and wraps several
 * items in a folder. Tests on the simulated backends can stop, fail or delay a write at a chosen
 * point. Shared rules are that nothing lands outside the destination and that no partial or
 * staging file stays behind.
 */
#include "explorer/archive_maker.h"
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/archive_index.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/fileops/file_tree.h"
#include "platform/extraction_writes.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/sim/sim_extraction_writes.h"
#include "platform/sim/sim_volumes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QSet>
#include <QUuid>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <stop_token>
#include <sys/stat.h>
#include <unistd.h>

namespace explorer_testing {
namespace {

// Every item below `folder` as a path from it, links and hidden items included, sorted.
QStringList treeOf(const QString& folder)
{
    QStringList items;
    // Subdirectories without FollowSymlinks reports a link as an item but does not walk into it,
    // so a link to a folder adds one line and not that folder's contents.
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        items.append(walk.next().mid(folder.size() + 1));
    // The iterator promises no order, and the tests compare whole lists.
    items.sort();
    return items;
}

// Uses lstat, so a link gives its own mode and not its target's. The mask keeps the setuid, setgid
// and sticky bits beside the permissions, which the test of a setuid entry needs. A path that
// cannot be read gives 0, as info starts out zeroed.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return unsigned(info.st_mode) & 07777u;
}

// The contents of the file at the path `raw` (bytes, as the system takes them); none when it
// cannot be read.
std::optional<QByteArray> rawContents(const QByteArray& raw)
{
    const int fd = ::open(raw.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    char chunk[65536];
    // A read may return less than was asked for, so it is repeated until nothing more comes.
    for (ssize_t count; (count = ::read(fd, chunk, sizeof chunk)) > 0;)
        data.append(chunk, qsizetype(count));
    ::close(fd);
    return data;
}

// The same as modeOf for a path given in bytes, since a name that is not valid text has no plain
// QString form to pass.
unsigned rawMode(const QByteArray& raw)
{
    struct stat info {};
    ::lstat(raw.constData(), &info);
    return unsigned(info.st_mode) & 07777u;
}

// Damages the header of the tar entry `name`: its checksum no longer adds up.
void spoilTarHeader(QByteArray& bytes, const QByteArray& name)
{
    // Tar headers start at multiples of 512 and begin with the name, so the start of each block is
    // compared, data blocks included. The zero byte after the name keeps b.txt from matching
    // b.txt.old.
    for (qsizetype at = 0; at + 512 <= bytes.size(); at += 512) {
        if (bytes.mid(at, name.size() + 1) == name + '\0') {
            // The checksum field starts at byte 148 of a header and is read as octal. 1234567 in
            // octal is 342391, more than 512 bytes of at most 255 can add up to, so it cannot
            // match by chance. The length stays the same, which leaves the later headers in place.
            bytes.replace(at + 148, 7, "1234567");
            return;
        }
    }
    // Without a match the archive would stay intact and the test would check nothing, so this
    // counts as a failure.
    ADD_FAILURE() << "no header for " << name.constData();
}

// Extracts into the folder out below the test folder, which separates what was written from the
// archives beside it. The backends are the machine's own unless a derived fixture asks for others.
class ArchiveExtractionTest : public ExplorerTest {
protected:
    explicit ArchiveExtractionTest(Backends backends = Backends::machine) : ExplorerTest(backends)
    {}

    QString archive(const QString& name, MadeFormat format, const QList<MadeEntry>& entries,
                    const QByteArray& passphrase = {})
    {
        const QString file = path(name);
        const QString failure = makeArchive(file, format, entries, passphrase);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return file;
    }

    // An empty string in paths stands for the whole archive. Paths are given from the archive's
    // root, and base is the part of them that is left off in the destination: docs/sub with base
    // docs becomes out/sub.
    FileResult<ExtractedItems> extract(const QString& file, const QStringList& paths,
                                    const QString& base = {}, std::stop_token stop = {})
    {
        return ArchiveBrowser::extract(paths, file, base, path("out"), std::move(stop));
    }

    // The items the test folder holds beside the archives and the destination.
    QStringList outside()
    {
        QStringList names = entries();
        names.removeAll("out");
        names.removeIf([](const QString& name) { return ArchiveBrowser::isArchiveName(name); });
        return names;
    }
};

// Gives the tests desktop(), whose write hook, write failures, creation mask and free space can be
// set.
class SimulatedExtractionTest : public ArchiveExtractionTest {
protected:
    SimulatedExtractionTest() : ArchiveExtractionTest(Backends::simulated) {}
};

// Nothing lands outside the destination, whatever the entries say, and only what the listing
// shows is written.
TEST_F(ArchiveExtractionTest, EverythingStaysInsideTheDestination)
{
    for (const MadeFormat format : {MadeFormat::zip, MadeFormat::sevenZip, MadeFormat::tarGz}) {
        SCOPED_TRACE(extensionOf(format).toStdString());
        // The pair link and link/escape.txt is the hard case: if the link to the parent folder
        // were made, the file after it would be written through it and land outside.
        QList<MadeEntry> entries = {
            MadeEntry::file("data.txt", "hello"),   MadeEntry::file("../evil.txt"),
            MadeEntry::file("../../evil2.txt"),     MadeEntry::file("/etc/x", "absolute"),
            MadeEntry::file("__MACOSX/._data.txt"), MadeEntry::file("docs/._note.txt"),
            MadeEntry::file("docs/.DS_Store"),      MadeEntry::file("./x/./y.txt", "y"),
            MadeEntry::symlink("link", ".."),       MadeEntry::file("link/escape.txt"),
            MadeEntry::file("dup.txt", "first"),    MadeEntry::file("café/naïve.txt", "ü"),
            MadeEntry::file("dup.txt", "second!"),
        };
        if (format == MadeFormat::tarGz) {
            // One hard link per case: a good one, one whose own name climbs out, and one whose
            // target is no file of the archive. Just the first comes out.
            entries.append(MadeEntry::hardlink("hard.txt", "data.txt"));
            entries.append(MadeEntry::hardlink("../hard-evil.txt", "data.txt"));
            entries.append(MadeEntry::hardlink("stolen.txt", "/etc/passwd"));
            entries.append(MadeEntry::device("dev"));
        }
        const QString name = "hostile." + extensionOf(format);
        const QString file = archive(name, format, entries);

        const auto result = extract(file, {QString()});
        ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
        QStringList expected = {"café",  "café/naïve.txt", "data.txt",        "dup.txt", "etc",
                                "etc/x", "link",           "link/escape.txt", "x",       "x/y.txt"};
        if (format == MadeFormat::tarGz)
            expected.append("hard.txt");
        expected.sort();
        EXPECT_EQ(treeOf(path("out")), expected);
        EXPECT_EQ(outside(), QStringList());
        EXPECT_TRUE(QFileInfo(path("out/link")).isDir()) << "made as a folder, not a link";
        EXPECT_EQ(contents("out/dup.txt"), "second!");
        EXPECT_EQ(contents("out/etc/x"), "absolute");
        EXPECT_EQ(contents("out/café/naïve.txt"), "ü");
        if (format == MadeFormat::tarGz) {
            EXPECT_EQ(contents("out/hard.txt"), "hello");
        }
        // The result names just the items at the top, those without a slash: café, data.txt,
        // dup.txt, etc, link and x make six, and hard.txt makes seven in the tar.
        EXPECT_EQ(result.value().items.size(), expected.filter(QRegularExpression("^[^/]*$")).size());
        // The next format must start with an empty destination, or leftovers of this one would
        // count as its output.
        QDir(path("out")).removeRecursively();
    }
}

TEST_F(ArchiveExtractionTest, ALinkAlreadyInTheDestinationIsNeverFollowed)
{
    const QString file = archive("a.tar.gz", MadeFormat::tarGz,
                                 {MadeEntry::file("x/y.txt", "y"), MadeEntry::file("z.txt")});
    makeFolder("elsewhere");
    makeFolder("out");
    // The entry x/y.txt needs a folder x, and this link stands in its place. Following it would
    // write y.txt into elsewhere.
    makeLink("out/x", path("elsewhere"));

    const auto result = extract(file, {QString()});
    ASSERT_FALSE(result.ok());
    // Either code is accepted: systems differ in what they report when a link is opened as a
    // folder without following it.
    EXPECT_TRUE(result.error().code == ELOOP || result.error().code == ENOTDIR)
        << result.error().message.toStdString();
    EXPECT_EQ(entries("elsewhere"), QStringList());
}

TEST_F(ArchiveExtractionTest, PermissionsKeepAtMostTheirOrdinaryBits)
{
    // The first mode carries the setuid bit, which must be gone afterwards. With a mask of 022 the
    // three files end up as 0755, 0600 and 0644.
    const QString file =
        archive("modes.tar.gz", MadeFormat::tarGz,
                {MadeEntry::file("setuid", "x", 04777), MadeEntry::file("private", "x", 0600),
                 MadeEntry::file("plain", "x", 0644)});
    ASSERT_TRUE(extract(file, {QString()}).ok());
    // Less the user's file creation mask, as any program that makes files gives them.
    const unsigned mask = platform::Platform::current().extractionWrites().creationMask();
    EXPECT_EQ(modeOf(path("out/setuid")), 0777u & ~mask);
    EXPECT_EQ(modeOf(path("out/private")), 0600u & ~mask);
    EXPECT_EQ(modeOf(path("out/plain")), 0644u & ~mask);
}

TEST_F(ArchiveExtractionTest, SelectedEntriesBelowABase)
{
    const QString file =
        archive("sel.zip", MadeFormat::zip,
                {MadeEntry::file("docs/a.txt", "a"), MadeEntry::file("docs/sub/b.txt", "b"),
                 MadeEntry::file("docs/c.txt", "c"), MadeEntry::file("other.txt")});

    const auto one = extract(file, {"docs/sub"}, "docs");
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.value().items, QStringList{path("out/sub")});
    EXPECT_EQ(treeOf(path("out")), (QStringList{"sub", "sub/b.txt"}));

    QDir(path("out")).removeRecursively();
    // No base this time, so docs/a.txt keeps its folder. docs/c.txt shares that folder but was not
    // asked for and stays away.
    const auto two = extract(file, {"docs/a.txt", "other.txt"});
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(treeOf(path("out")), (QStringList{"docs", "docs/a.txt", "other.txt"}));
}

TEST_F(ArchiveExtractionTest, HardLinkAloneGetsItsFilesData)
{
    const QString file = archive(
        "links.tar.gz", MadeFormat::tarGz,
        {MadeEntry::file("data.txt", "hello"), MadeEntry::hardlink("sub/hard.txt", "data.txt")});
    // The link has no data of its own, and the file it points to is not among the paths. Its data
    // must still be read, and data.txt must not appear in the destination.
    const auto result = extract(file, {"sub/hard.txt"});
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    EXPECT_EQ(treeOf(path("out")), (QStringList{"sub", "sub/hard.txt"})) << "nothing kept aside";
    EXPECT_EQ(contents("out/sub/hard.txt"), "hello");
}

TEST_F(ArchiveExtractionTest, ProtectedEntriesLeaveNoPartialFile)
{
    const QString file = archive("secret.zip", MadeFormat::zip,
                                 {MadeEntry::file("open.txt", "fine"),
                                  MadeEntry::file("docs/secret.txt", QByteArray(300000, 's'))},
                                 "pass");
    const auto result = extract(file, {QString()});
    ASSERT_FALSE(result.ok());
    // Both entries are protected. The message names the first of them in the archive.
    EXPECT_EQ(result.error().message, "“open.txt” is password-protected. Tavelin Explorer cannot "
                                      "extract protected files yet.");
    // Working files carry this word in their names, so a match would be a leftover.
    EXPECT_TRUE(treeOf(path("out")).filter("quennel").isEmpty())
        << treeOf(path("out")).join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(path("out/open.txt")));
}

// The sentence names the entry whose data is cut off, and the archive; large archives too,
// whose headers and data are read on threads of their own.
TEST_F(ArchiveExtractionTest, TruncatedArchivesFailWithTheArchiveError)
{
    // In the zip the two equal entries are compressed separately, so half of the file holds all of
    // a.bin and cuts b.bin. The tar.gz is one compressed stream over both, and there the failure
    // is expected at a.bin.
    const struct {
        MadeFormat format;
        qsizetype size;
        const char* entry;
    } cases[] = {{MadeFormat::zip, 400000, "b.bin"},
                 {MadeFormat::tarGz, 400000, "a.bin"},
                 {MadeFormat::zip, 1500000, "b.bin"},
                 {MadeFormat::tarGz, 1500000, "a.bin"}};
    for (const auto& [format, size, entry] : cases) {
        SCOPED_TRACE(extensionOf(format).toStdString() + " " + std::to_string(size));
        // Small: it compresses well; large: it does not.
        QByteArray noise(size, Qt::Uninitialized);
        // A xorshift generator with a fixed start, so each run has the same bytes. The start must
        // not be zero, as shifts and exclusive ors would keep it zero for good.
        quint32 state = 2463534242u;
        for (qsizetype i = 0; i < noise.size(); ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The small data repeats: 7919 leaves 138 when divided by 251, so the bytes begin 0,
            // 138, 25 and start over after 251 of them. The large data takes the low byte of the
            // generator instead.
            noise[i] = size < 1000000 ? char((i * 7919) % 251) : char(state);
        }
        const QString name = "cut." + extensionOf(format);
        const QString file = archive(
            name, format, {MadeEntry::file("a.bin", noise), MadeEntry::file("b.bin", noise)});
        // Whole, it comes out as it went in.
        const auto whole = extract(file, {QString()});
        ASSERT_TRUE(whole.ok()) << whole.error().message.toStdString();
        EXPECT_EQ(contents("out/a.bin"), noise);
        EXPECT_EQ(contents("out/b.bin"), noise);
        QDir(path("out")).removeRecursively();
        // A stop asked for ends it, the threads that read with it too.
        std::stop_source stop;
        // Asked for before the extraction starts, so the outcome does not depend on how fast the
        // machine is.
        stop.request_stop();
        const auto stopped = extract(file, {QString()}, {}, stop.get_token());
        ASSERT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.error().message, "Cancelled.");
        QDir(path("out")).removeRecursively();

        QFile cut(file);
        // Halves the file in place, after the extraction of the whole archive has shown that it
        // was good.
        ASSERT_TRUE(cut.resize(cut.size() / 2));
        const auto result = extract(file, {QString()});
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().message.startsWith(QStringLiteral("“%1” in “%2” could not be read. ")
                                                          .arg(QString::fromUtf8(entry), name)))
            << result.error().message.toStdString();
        EXPECT_TRUE(treeOf(path("out")).filter("quennel").isEmpty());
        QDir(path("out")).removeRecursively();
    }
}

TEST_F(ArchiveExtractionTest, AnExtractedFileIsReplacedWholeButNeverAFolder)
{
    const QString file =
        archive("r.zip", MadeFormat::zip, {MadeEntry::file("a.txt", "new"), MadeEntry::file("b")});
    // Two obstacles: a file where a file belongs, which may be replaced, and a folder with
    // contents where the entry b belongs, which may not.
    makeFile("out/a.txt", "old");
    makeFolder("out/b/keep");
    const auto result = extract(file, {QString()});
    // a.txt comes before b in the archive, so it is already replaced when b fails, and it stays
    // so.
    EXPECT_EQ(contents("out/a.txt"), "new");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EISDIR);
    EXPECT_EQ(treeOf(path("out")), (QStringList{"a.txt", "b", "b/keep"}));
}

TEST_F(ArchiveExtractionTest, ManySmallFilesComeOutWholeWhileThePassGoesOn)
{
    // Far more small files than are written at once, in nested folders, with their own modes
    // and dates, beside one file large enough to be written by the pass itself.
    QList<MadeEntry> entries;
    // For i = 19 the path is d5/sub/f19.txt, as 19 leaves 5 when divided by 7 and is odd. Its data
    // is 19 repeated 20 times, 40 bytes, and its mode is 0644. Since these values differ from file
    // to file, data or dates that got mixed up between files would show.
    for (int i = 0; i < 300; ++i) {
        MadeEntry entry = MadeEntry::file(QStringLiteral("d%1/%2f%3.txt")
                                              .arg(i % 7)
                                              .arg(i % 2 ? "sub/" : "")
                                              .arg(i)
                                              .toUtf8(),
                                          QByteArray::number(i).repeated(i + 1),
                                          i % 3 ? 0644 : 0600);
        entry.modified = 1600000000 + i;
        entries.append(entry);
    }
    entries.append(MadeEntry::file("d3/large.bin", QByteArray(600000, 'L')));
    const unsigned mask = platform::Platform::current().extractionWrites().creationMask();
    // The same entries go through a compressed and a plain tar.
    for (const MadeFormat format : {MadeFormat::tarGz, MadeFormat::ustar}) {
        SCOPED_TRACE(extensionOf(format).toStdString());
        const QString file = archive("many." + extensionOf(format), format, entries);
        const auto result = extract(file, {QString()});
        ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
        for (const MadeEntry& entry : std::as_const(entries)) {
            const QString written = path("out/" + QString::fromUtf8(entry.path));
            ASSERT_EQ(contents("out/" + QString::fromUtf8(entry.path)), entry.data)
                << entry.path.constData();
            // Mode and date are checked after the contents, because writing to a file would change
            // its date again.
            EXPECT_EQ(modeOf(written), entry.permissions & ~mask) << entry.path.constData();
            EXPECT_EQ(QFileInfo(written).lastModified().toSecsSinceEpoch(), entry.modified)
                << entry.path.constData();
        }

        // A file that cannot take its place, among the many: the extraction fails naming it,
        // and leaves no partial file anywhere.
        FileTree::remove(path("out"));
        // Puts a folder that is not empty at the path of entry 19, so that one file among the 300
        // cannot be moved into place.
        makeFolder("out/d5/sub/f19.txt/kept");
        const auto failed = extract(file, {QString()});
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error().code, EISDIR);
        EXPECT_TRUE(failed.error().message.contains("f19.txt")) << failed.error().message.toStdString();
        for (const QString& item : treeOf(path("out")))
            EXPECT_FALSE(item.contains("partial")) << item.toStdString();
        FileTree::remove(path("out"));
    }
}

TEST_F(SimulatedExtractionTest, CancelledMidFileLeavesNoPartialFile)
{
    const QString file = archive("big.tar.gz", MadeFormat::tarGz,
                                 {MadeEntry::file("small.txt", "done"),
                                  MadeEntry::file("big.bin", QByteArray(2000000, 'b'))});
    std::stop_source stop;
    // The hook is called while data is written. It asks for the stop once more than 600000 bytes
    // are counted, which the 4 bytes of small.txt cannot reach, so the stop falls inside big.bin.
    desktop().extractionWrites().setWriteHook([&](qint64 written, QByteArrayView) {
        if (written > 600000)
            stop.request_stop();
    });
    const auto result = extract(file, {QString()}, {}, stop.get_token());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Cancelled.");
    // The file finished before the stop is kept, and the one in progress is gone.
    EXPECT_EQ(treeOf(path("out")), QStringList{"small.txt"});
}

TEST_F(SimulatedExtractionTest, AFullDiskLeavesNoPartialFile)
{
    const QString file = archive("big.zip", MadeFormat::zip,
                                 {MadeEntry::file("small.txt", "done"),
                                  MadeEntry::file("big.bin", QByteArray(1000000, 'b'))});
    // small.txt fits into the first 100000 bytes, and big.bin then fails partway with the error of
    // a full disk.
    desktop().extractionWrites().failWritesAfter(100000, ENOSPC);
    const auto result = extract(file, {QString()});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ENOSPC);
    EXPECT_EQ(treeOf(path("out")), QStringList{"small.txt"});
}

// Small files are written by several threads at once; whichever of them ends first, a failure
// leaves in place the files before it in the archive and none after it.
TEST_F(SimulatedExtractionTest, AFailureAmongFilesWrittenAtOnceKeepsExactlyTheFilesBeforeIt)
{
    // The three contents differ, so the write hook can tell by the data which file is being
    // written.
    const QString file = archive("order.zip", MadeFormat::zip,
                                 {MadeEntry::file("a.txt", "new"), MadeEntry::file("b", "bee"),
                                  MadeEntry::file("c.txt", "sea")});
    struct Case {
        QByteArray held;    // the data whose write waits...
        QByteArray awaited; // ...until this data is being written
    };
    // In the first round the write of a.txt waits until b is being written, so b may fail before
    // a.txt is done, and a.txt must still come out. In the second b waits for c.txt, so c.txt may
    // be written before the failure of b is known, and must still not take its place.
    for (const Case& c : {Case{"new", "bee"}, Case{"bee", "sea"}}) {
        SCOPED_TRACE(c.held.toStdString());
        FileTree::remove(path("out"));
        makeFile("out/a.txt", "old");
        makeFolder("out/b/keep");
        makeFile("out/c.txt", "old");
        std::mutex lock;
        std::condition_variable seen;
        QSet<QByteArray> begun;
        bool waitedTooLong = false;
        // Runs on the writing threads, so the lock guards the set. Each call notes its data and
        // wakes the waiting one before it waits itself, and waiting releases the lock, which lets
        // the other file's call in.
        desktop().extractionWrites().setWriteHook([&](qint64, QByteArrayView data) {
            std::unique_lock held(lock);
            begun.insert(data.toByteArray());
            seen.notify_all();
            // The time limit turns a writer that handles one file after another into a failed
            // check, where an endless wait would hang the test.
            if (data == c.held)
                waitedTooLong = !seen.wait_for(held, std::chrono::seconds(30),
                                               [&] { return begun.contains(c.awaited); });
        });
        const auto result = extract(file, {QString()});
        // The hook refers to variables of this round of the loop, so it has to go before they do.
        desktop().extractionWrites().setWriteHook({});
        EXPECT_FALSE(waitedTooLong) << "the two files were not written at once";
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, EISDIR);
        EXPECT_TRUE(result.error().message.startsWith("“b” could not be extracted."))
            << result.error().message.toStdString();
        EXPECT_EQ(contents("out/a.txt"), "new");
        // c.txt follows b in the archive, so the old file must remain even though its new data was
        // written.
        EXPECT_EQ(contents("out/c.txt"), "old");
        EXPECT_EQ(treeOf(path("out")), (QStringList{"a.txt", "b", "b/keep", "c.txt"}));
    }
}

TEST_F(SimulatedExtractionTest, TooLittleSpaceIsRefusedBeforeWriting)
{
    const QString file =
        archive("big.zip", MadeFormat::zip, {MadeEntry::file("big.bin", QByteArray(5000, 'b'))});
    // The entry needs 5000 bytes once extracted, though it takes far less in the archive, so the
    // check goes by the size in the header. The message counts 1000 bytes as a KB.
    desktop().volumes().setAvailableCapacity("SimVolume", 4000);
    const auto result = extract(file, {QString()});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message,
              "There is not enough space to extract “big.zip”: 5 KB needed, 4 KB free.");
    EXPECT_EQ(treeOf(path("out")), QStringList());
}

TEST_F(ArchiveExtractionTest, MaterializeExtractsFilesOnceAndFoldersEveryTime)
{
    const QString file =
        archive("m.zip", MadeFormat::zip,
                {MadeEntry::file("f.txt", "file"), MadeEntry::file("d/g.txt", "g")});
    // The last path lies in no archive and is missing from the result, so the list returned can be
    // shorter than the list given.
    const auto first = ArchiveBrowser::materialize({file + "/f.txt", file + "/d", path("plain")});
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    const QString folder = ArchiveBrowser::extractionFolder(file);
    EXPECT_EQ(first.value(), (QStringList{folder + "/f.txt", folder + "/d"}));
    // Both the cache and the archive's folder in it are open to their owner alone.
    EXPECT_EQ(modeOf(ArchiveBrowser::cacheRoot()), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);

    // Marks that show which were extracted again.
    for (const QString& cached : {folder + "/f.txt", folder + "/d/g.txt"}) {
        QFile mark(cached);
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mark.write("mark");
    }
    ASSERT_TRUE(ArchiveBrowser::materialize({file + "/f.txt", file + "/d"}).ok());
    QFile fileMark(folder + "/f.txt");
    QFile folderMark(folder + "/d/g.txt");
    ASSERT_TRUE(fileMark.open(QIODevice::ReadOnly) && folderMark.open(QIODevice::ReadOnly));
    // The file still holds the mark, so it was taken from the cache, while the folder's file has
    // its own content back and was extracted again.
    EXPECT_EQ(fileMark.readAll(), "mark");
    EXPECT_EQ(folderMark.readAll(), "g");

    ArchiveBrowser::clearCache();
    EXPECT_FALSE(QFileInfo::exists(ArchiveBrowser::cacheRoot()));
    // A second call finds no cache and must cope with that.
    ArchiveBrowser::clearCache();
}

// What is handed on from an archive has the names' own bytes, not the "\\xNN" the listing shows,
// so that a copy of it out of the archive is named as the archive names it.
TEST_F(ArchiveExtractionTest, MaterializedNamesThatAreNotTextKeepTheirBytes)
{
    for (const MadeFormat format : {MadeFormat::tarGz, MadeFormat::ustar}) {
        SCOPED_TRACE(extensionOf(format).toStdString());
        const QString file = archive("odd." + extensionOf(format), format,
                                     {MadeEntry::file("bad\xff\xfename.txt", "odd"),
                                      MadeEntry::file("fold\xe9r/in.txt", "in")});
        const QString folder = ArchiveBrowser::extractionFolder(file);
        // decodePath gives a string that encodePath turns back into the same bytes. A plain
        // conversion from UTF-8 would lose \xff and \xfe, which are not valid in it.
        const QStringList wanted = {folder + platform::decodePath("/bad\xff\xfename.txt"),
                                    folder + platform::decodePath("/fold\xe9r")};
        // Twice: the second time the file is already there.
        for (int round = 0; round < 2; ++round) {
            // The request uses the names as the listing shows them, while the answer carries the
            // real bytes.
            const auto made = ArchiveBrowser::materialize(
                {file + "/bad\\xFF\\xFEname.txt", file + "/fold\\xE9r"});
            ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
            EXPECT_EQ(made.value(), wanted);
        }
        struct stat info {};
        // Looks on disk by the bytes. The size of 3 is that of the content odd.
        EXPECT_EQ(::stat(platform::encodePath(wanted[0]).constData(), &info), 0);
        EXPECT_EQ(info.st_size, 3);
        EXPECT_EQ(::stat(platform::encodePath(wanted[1] + "/in.txt").constData(), &info), 0);
        ArchiveBrowser::clearCache();
        EXPECT_FALSE(QFileInfo::exists(ArchiveBrowser::cacheRoot()));
    }
}

// An entry the archive does not hold (it changed since it was listed) gives no file to open.
TEST_F(ArchiveExtractionTest, MaterializeFailsForAnEntryTheArchiveLacks)
{
    const QString file = archive("n.zip", MadeFormat::zip, {MadeEntry::file("f.txt", "file")});
    // One good entry does not save the call: a missing one fails it as a whole.
    const auto result = ArchiveBrowser::materialize({file + "/f.txt", file + "/gone.txt"});
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ArchiveBrowser::extractionFolder(file) + "/gone.txt"));

    // A file in the cache that the archive does not hold is never handed on.
    const QString folder = ArchiveBrowser::extractionFolder(file);
    // The folder is made by hand, so the test does not depend on what the failed call left behind.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile stray(folder + "/stray.txt");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    const auto strayed = ArchiveBrowser::materialize({file + "/stray.txt"});
    ASSERT_FALSE(strayed.ok());
    EXPECT_EQ(strayed.error().message, "“stray.txt” was not found in this archive.");
    ArchiveBrowser::clearCache();
}

TEST_F(ArchiveExtractionTest, ExtractPlacesItemsOrWrapsThem)
{
    const QList<MadeEntry> three = {MadeEntry::file("a.txt", "a"), MadeEntry::file("b/c.txt"),
                                    MadeEntry::file("d.txt")};
    const QString photos = archive("Photos.zip", MadeFormat::zip, three);
    makeFolder("out/Photos");
    makeFile("out/a.txt", "taken");

    const auto wrapped = FileOps::extract(photos, {QString()}, {}, path("out"), true).result();
    // With wrapping on, the three items at the top go into one folder named after the archive.
    // Photos is taken, so it becomes Photos 2.
    ASSERT_TRUE(wrapped.ok()) << wrapped.error().message.toStdString();
    EXPECT_EQ(wrapped.value().items, QStringList{path("out/Photos 2")});
    EXPECT_EQ(entries("out/Photos 2"), (QStringList{"a.txt", "b", "d.txt"}));

    // With wrapping off, each item at the top gets a free name of its own: just a.txt is taken and
    // becomes a 2.txt.
    const auto placed = FileOps::extract(photos, {QString()}, {}, path("out"), false).result();
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(placed.value().items, (QStringList{path("out/a 2.txt"), path("out/b"), path("out/d.txt")}));
    EXPECT_EQ(contents("out/a.txt"), "taken");

    const QString single =
        archive("photos.tar.gz", MadeFormat::tarGz, {MadeEntry::file("only/one.txt")});
    const auto one = FileOps::extract(single, {QString()}, {}, path("out"), true).result();
    ASSERT_TRUE(one.ok());
    // A single item at the top gets no folder around it, even with wrapping on.
    EXPECT_EQ(one.value().items, QStringList{path("out/only")});

    const QString secret = archive("s.zip", MadeFormat::zip, {MadeEntry::file("x")}, "pass");
    EXPECT_FALSE(FileOps::extract(secret, {QString()}, {}, path("out"), true).result().ok());
    EXPECT_TRUE(entries("out").filter(".quennel-extract-").isEmpty()) << "staging removed";
}


// Archives that real tools make and damaged ones: each is listed and extracted as it should be,
// or fails with a sentence that names what failed.
TEST_F(SimulatedExtractionTest, ArchivesOfEveryShapeComeOutAsTheirHeadersSay)
{
    // Long runs of zeros that the archive stores as holes. The second file has 512 zeros, 255
    // letters and 512 zeros, 1279 bytes, of which just the range from 512 with length 255 is
    // stored.
    QByteArray sparseTail(4096, 'a');
    sparseTail += QByteArray(1000000, '\0');
    QByteArray sparseMiddle(512, '\0');
    sparseMiddle += QByteArray(255, 'b');
    sparseMiddle += QByteArray(512, '\0');
    QByteArray noise(100000, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) % 251);
    // Two KOI8-R names of four letters: as UTF-8 both are four bytes that read as nothing.
    const QByteArray test = "\xF4\xC5\xD3\xD4.txt";
    const QByteArray home = "\xE4\xCF\xCD\xC1.txt";

    // One row per archive. It is built from the entries, changed by damage if there is one, then
    // listed and extracted, and the outcome is compared with the remaining fields. A row with a
    // failure skips the listing.
    const struct Case {
        const char* archive;
        MadeFormat format;
        QList<MadeEntry> entries;
        std::function<void(QByteArray&)> damage;
        // Bytes that are not text appear as \xNN. A real backslash is shown as \x5C, so a file
        // truly named plain\x41.txt cannot be mistaken for one with an escaped byte.
        QStringList listed; // the names at the root, as shown
        // Names are bytes, since some of them are not valid text.
        QList<std::pair<QByteArray, QByteArray>> files; // path in the destination, contents
        QList<std::pair<QByteArray, unsigned>> modes;
        // Empty when nothing is to be said. In outside.tar the link in, which stays inside, is
        // left out without being counted, so the notice speaks of three items and not four.
        const char* notice;
        const char* failure; // the failure's beginning; none when it succeeds
    } cases[] = {
        {"sparse.tar",
         MadeFormat::tar,
         {{"tail.bin", MadeEntry::Type::file, sparseTail, {}, 0644, 1700000000, {{0, 4096}}},
          {"middle.bin", MadeEntry::Type::file, sparseMiddle, {}, 0644, 1700000000, {{512, 255}}}},
         {},
         {"tail.bin", "middle.bin"},
         {{"tail.bin", sparseTail}, {"middle.bin", sparseMiddle}},
         {},
         "",
         nullptr},
        {"retry.tar",
         MadeFormat::tar,
         {MadeEntry::file("a.txt", "A"), MadeEntry::file("b.txt", "BBBB"),
          MadeEntry::file("c.txt", "C")},
         [](QByteArray& bytes) { spoilTarHeader(bytes, "b.txt"); },
         {"a.txt", "c.txt"},
         {{"a.txt", "A"}, {"c.txt", "C"}},
         {},
         "",
         nullptr},
        {"koi8.tar",
         MadeFormat::ustar,
         {MadeEntry::file(test, "one"), MadeEntry::file(home, "two"),
          MadeEntry::file("plain\\x41.txt", "three")},
         {},
         {"\\xF4\\xC5\\xD3\\xD4.txt", "\\xE4\\xCF\\xCD\\xC1.txt", "plain\\x5Cx41.txt"},
         {{test, "one"}, {home, "two"}, {"plain\\x41.txt", "three"}},
         {},
         "",
         nullptr},
        {"loop.tar",
         MadeFormat::tar,
         {MadeEntry::file("data.txt", "hello"), MadeEntry::hardlink("a.txt", "b.txt"),
          MadeEntry::hardlink("b.txt", "a.txt"), MadeEntry::hardlink("c.txt", "data.txt")},
         {},
         {"data.txt", "c.txt"},
         {{"data.txt", "hello"}, {"c.txt", "hello"}},
         {},
         "2 items were not extracted because their links lead to no file of the archive: "
         "“a.txt”, “b.txt”.",
         nullptr},
        {"modes.tar",
         MadeFormat::tar,
         {MadeEntry::file("open.txt", "o", 0666), MadeEntry::file("tool", "t", 0777),
          MadeEntry::folder("private", 0700), MadeEntry::file("private/p.txt", "p", 0600),
          MadeEntry::folder("group", 0750), MadeEntry::folder("shut", 0500),
          MadeEntry::file("shut/s.txt", "s")},
         {},
         {"open.txt", "tool", "private", "group", "shut"},
         {{"open.txt", "o"}, {"private/p.txt", "p"}, {"shut/s.txt", "s"}},
         {{"open.txt", 0644},
          {"tool", 0755},
          {"private", 0700},
          {"private/p.txt", 0600},
          {"group", 0750},
          {"shut", 0700}},
         "",
         nullptr},
        {"outside.tar",
         MadeFormat::tar,
         {MadeEntry::file("../../escape.txt"), MadeEntry::file("a/../../x.txt"),
          MadeEntry::file("/abs.txt", "abs"), MadeEntry::symlink("up", ".."),
          MadeEntry::symlink("in", "abs.txt"), MadeEntry::file("ok.txt", "ok")},
         {},
         {"abs.txt", "ok.txt"},
         {{"abs.txt", "abs"}, {"ok.txt", "ok"}},
         {},
         "3 items were not extracted because they would have been written outside the folder.",
         nullptr},
        {"short.tar",
         MadeFormat::tar,
         {MadeEntry::file("big.bin", noise), MadeEntry::file("after.txt")},
         [](QByteArray& bytes) { bytes.truncate(50000); },
         {},
         {},
         {},
         "",
         "“big.bin” in “short.tar” could not be read. "},
    };
    // A fixed mask makes the expected modes exact: 0666 becomes 0644 and 0777 becomes 0755. The
    // folder shut, stored as 0500, ends as 0700, so its owner can write to it.
    desktop().extractionWrites().setCreationMask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        const QString file = archive(c.archive, c.format, c.entries);
        if (c.damage) {
            // Lives in this block alone, so the changed bytes are flushed and the file is closed
            // before the archive is read.
            QFile edited(file);
            ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
            QByteArray bytes = edited.readAll();
            c.damage(bytes);
            // Emptied first because the damaged bytes can be fewer than before, as in short.tar,
            // and the old end would otherwise remain. Reading left the position at the end, hence
            // the seek.
            ASSERT_TRUE(edited.resize(0));
            ASSERT_TRUE(edited.seek(0));
            edited.write(bytes);
        }
        if (!c.failure) {
            const auto listed = ArchiveBrowser::items({file, QString()}, true);
            ASSERT_TRUE(listed.ok()) << listed.error().message.toStdString();
            QStringList names;
            for (const FileItem& item : listed.value())
                names.append(item.name);
            EXPECT_EQ(names, c.listed);
        }

        const auto result = extract(file, {QString()});
        if (c.failure) {
            ASSERT_FALSE(result.ok());
            EXPECT_TRUE(result.error().message.startsWith(QString::fromUtf8(c.failure)))
                << result.error().message.toStdString();
        } else {
            ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
            EXPECT_EQ(result.value().notice, QString::fromUtf8(c.notice));
        }
        // The path is put together in bytes, so the raw names can be added without a conversion.
        const QByteArray out = QFile::encodeName(path("out")) + '/';
        for (const auto& [name, data] : c.files) {
            SCOPED_TRACE(name.toStdString());
            const std::optional<QByteArray> written = rawContents(out + name);
            ASSERT_TRUE(written.has_value());
            EXPECT_EQ(written->size(), data.size());
            // Compared inside EXPECT_TRUE so that a mismatch does not print up to a million bytes.
            // The size check before it tells the more common difference.
            EXPECT_TRUE(*written == data);
        }
        for (const auto& [name, mode] : c.modes)
            EXPECT_EQ(rawMode(out + name), mode) << name.toStdString();
        EXPECT_TRUE(treeOf(path("out")).filter("quennel").isEmpty());
        // Folders come out with modes from the archive, so they are made removable before the next
        // row needs an empty destination.
        makeRemovable(path("out"));
        QDir(path("out")).removeRecursively();
    }
}

// An entry without a date takes the time it comes out, never 1970.
TEST_F(ArchiveExtractionTest, AnEntryWithoutADateTakesTheTimeOfExtraction)
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    MadeEntry undated = MadeEntry::file("undated.txt", "u");
    // Makes the entry undated. In a signed count of seconds a plain -1 would be the last second of
    // 1969, so a date taken literally would fail the comparison below.
    undated.modified = -1;
    const QString file = archive("undated.7z", MadeFormat::sevenZip, {undated});
    ASSERT_TRUE(extract(file, {QString()}).ok());
    // Both sides are whole seconds, so a file written within the same second as the start still
    // passes.
    EXPECT_GE(QFileInfo(path("out/undated.txt")).lastModified().toSecsSinceEpoch(), before);
}

TEST_F(ArchiveExtractionTest, HeaderPassesStopOnTheirLimitsAndWhenCancelled)
{
    QList<MadeEntry> many;
    for (int i = 0; i < 6; ++i)
        many.append(MadeEntry::file("f" + QByteArray::number(i), QByteArray(1000, 'f')));
    const QString file = archive("many.tar.gz", MadeFormat::tarGz, many);
    // Each row makes one limit tight and leaves the other two out of reach. The archive has 6
    // entries against a limit of 5, and 6 times 1000 bytes against a limit of 5000.
    const struct {
        ArchiveLimits limits;
        const char* message;
    } cases[] = {
        {{5, qint64(1) << 50, qint64(1) << 20},
         "“many.tar.gz” could not be read. It holds more than 5 entries, more than this "
         "explorer opens."},
        {{100, 5000, qint64(1) << 20},
         "“many.tar.gz” could not be read. Its entries claim more than 5 KB, more than any "
         "disk holds."},
        {{100, qint64(1) << 50, 20},
         "“many.tar.gz” could not be read. Its entries' names take more than 20 bytes, more "
         "than this explorer keeps."},
    };
    for (const auto& c : cases) {
        const auto read = ArchiveIndex::read(file, {}, c.limits);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message, QString::fromUtf8(c.message));
    }
    // The same archive is read with the default limits, so the failures above came from the limits
    // and not from the file.
    EXPECT_TRUE(ArchiveIndex::read(file).ok());

    std::stop_source stop;
    stop.request_stop();
    const auto cancelled = ArchiveIndex::read(file, stop.get_token());
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error().message, "Cancelled.");
}

// What an extraction left behind when the program ended during it goes the next time the same
// folder is extracted to; nothing else of that folder does.
TEST_F(ArchiveExtractionTest, StagingLeftByAnEndedExtractionIsRemovedNextTime)
{
    const QString file = archive("s.zip", MadeFormat::zip, {MadeEntry::file("a.txt", "a")});
    // The name of a staging folder: the fixed prefix and a UUID in capitals.
    const QString left =
        ".quennel-extract-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    makeFile("out/" + left + "/half.txt", "half");
    // Near misses that must survive: a word in place of the UUID, the same UUID in small letters,
    // and below them a link with a proper staging name.
    makeFile("out/.quennel-extract-mine/keep.txt");
    makeFile("out/" + left.toLower() + "/keep.txt");
    makeFolder("elsewhere");
    makeLink("out/.quennel-extract-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
             path("elsewhere"));

    const auto result = FileOps::extract(file, {QString()}, {}, path("out"), true).result();
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out/" + left)));
    EXPECT_TRUE(QFileInfo::exists(path("out/.quennel-extract-mine/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("out/" + left.toLower() + "/keep.txt")));
    // The pattern fits the old staging folder and the link. A count of one, with the folder known
    // to be gone, means that the link is what remains and that the new extraction left no staging
    // folder either.
    EXPECT_EQ(entries("out").filter(QRegularExpression("^\\.quennel-extract-[0-9A-F-]{36}$")).size(),
              1)
        << "the link is not a staging folder and stays";
    EXPECT_TRUE(QFileInfo::exists(path("out/a.txt")));
}

// A name that is not text comes out under its own bytes, kept in a folder named after the
// archive since it cannot be moved out by name.
TEST_F(ArchiveExtractionTest, ANameThatIsNotTextKeepsItsBytes)
{
    const QString file =
        archive("koi8.tar", MadeFormat::ustar, {MadeEntry::file("\xF4\xC5\xD3\xD4.txt", "one")});
    // Wrapping is off, and still the result is one folder, named after the archive without its
    // extension.
    const auto result = FileOps::extract(file, {QString()}, {}, path("out"), false).result();
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    EXPECT_EQ(result.value().items, QStringList{path("out/koi8")});
    // The last part of the path is added as bytes, so the lookup finds the file just if its name
    // was written unchanged.
    EXPECT_EQ(rawContents(QFile::encodeName(path("out/koi8")) + "/\xF4\xC5\xD3\xD4.txt"),
              QByteArray("one"));
}

} // namespace
} // namespace explorer_testing
