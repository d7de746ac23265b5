#include "explorer/archive_maker.h"
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/file_ops.h"
#include "platform/sim/sim_extraction_writes.h"
#include "platform/sim/sim_volumes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <stop_token>
#include <sys/stat.h>

namespace explorer_testing {
namespace {

// Every item below `folder` as a path from it, links and hidden items included, sorted.
QStringList treeOf(const QString& folder)
{
    QStringList items;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        items.append(walk.next().mid(folder.size() + 1));
    items.sort();
    return items;
}

unsigned modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return unsigned(info.st_mode) & 07777u;
}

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

    FileResult<QStringList> extract(const QString& file, const QStringList& paths,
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
        EXPECT_EQ(result.value().size(), expected.filter(QRegularExpression("^[^/]*$")).size());
        QDir(path("out")).removeRecursively();
    }
}

TEST_F(ArchiveExtractionTest, ALinkAlreadyInTheDestinationIsNeverFollowed)
{
    const QString file = archive("a.tar.gz", MadeFormat::tarGz,
                                 {MadeEntry::file("x/y.txt", "y"), MadeEntry::file("z.txt")});
    makeFolder("elsewhere");
    makeFolder("out");
    makeLink("out/x", path("elsewhere"));

    const auto result = extract(file, {QString()});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().code == ELOOP || result.error().code == ENOTDIR)
        << result.error().message.toStdString();
    EXPECT_EQ(entries("elsewhere"), QStringList());
}

TEST_F(ArchiveExtractionTest, PermissionsKeepAtMostTheirOrdinaryBits)
{
    const QString file =
        archive("modes.tar.gz", MadeFormat::tarGz,
                {MadeEntry::file("setuid", "x", 04777), MadeEntry::file("private", "x", 0600),
                 MadeEntry::file("plain", "x", 0644)});
    ASSERT_TRUE(extract(file, {QString()}).ok());
    EXPECT_EQ(modeOf(path("out/setuid")), 0777u);
    EXPECT_EQ(modeOf(path("out/private")), 0600u);
    EXPECT_EQ(modeOf(path("out/plain")), 0644u);
}

TEST_F(ArchiveExtractionTest, SelectedEntriesBelowABase)
{
    const QString file =
        archive("sel.zip", MadeFormat::zip,
                {MadeEntry::file("docs/a.txt", "a"), MadeEntry::file("docs/sub/b.txt", "b"),
                 MadeEntry::file("docs/c.txt", "c"), MadeEntry::file("other.txt")});

    const auto one = extract(file, {"docs/sub"}, "docs");
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.value(), QStringList{path("out/sub")});
    EXPECT_EQ(treeOf(path("out")), (QStringList{"sub", "sub/b.txt"}));

    QDir(path("out")).removeRecursively();
    const auto two = extract(file, {"docs/a.txt", "other.txt"});
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(treeOf(path("out")), (QStringList{"docs", "docs/a.txt", "other.txt"}));
}

TEST_F(ArchiveExtractionTest, HardLinkAloneGetsItsFilesData)
{
    const QString file = archive(
        "links.tar.gz", MadeFormat::tarGz,
        {MadeEntry::file("data.txt", "hello"), MadeEntry::hardlink("sub/hard.txt", "data.txt")});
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
    EXPECT_EQ(result.error().message, "“open.txt” is password-protected. Tavelin Explorer cannot "
                                      "extract protected files yet.");
    EXPECT_TRUE(treeOf(path("out")).filter("quennel").isEmpty())
        << treeOf(path("out")).join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(path("out/open.txt")));
}

TEST_F(ArchiveExtractionTest, TruncatedArchivesFailWithTheArchiveError)
{
    for (const MadeFormat format : {MadeFormat::zip, MadeFormat::tarGz}) {
        SCOPED_TRACE(extensionOf(format).toStdString());
        QByteArray noise(400000, Qt::Uninitialized);
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) % 251);
        const QString name = "cut." + extensionOf(format);
        const QString file = archive(
            name, format, {MadeEntry::file("a.bin", noise), MadeEntry::file("b.bin", noise)});
        QFile cut(file);
        ASSERT_TRUE(cut.resize(cut.size() / 2));

        const auto result = extract(file, {QString()});
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().message.startsWith("“" + name + "” could not be read. "))
            << result.error().message.toStdString();
        EXPECT_TRUE(treeOf(path("out")).filter("quennel").isEmpty());
        QDir(path("out")).removeRecursively();
    }
}

TEST_F(ArchiveExtractionTest, AnExtractedFileIsReplacedWholeButNeverAFolder)
{
    const QString file =
        archive("r.zip", MadeFormat::zip, {MadeEntry::file("a.txt", "new"), MadeEntry::file("b")});
    makeFile("out/a.txt", "old");
    makeFolder("out/b/keep");
    const auto result = extract(file, {QString()});
    EXPECT_EQ(contents("out/a.txt"), "new");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EISDIR);
    EXPECT_EQ(treeOf(path("out")), (QStringList{"a.txt", "b", "b/keep"}));
}

TEST_F(SimulatedExtractionTest, CancelledMidFileLeavesNoPartialFile)
{
    const QString file = archive("big.tar.gz", MadeFormat::tarGz,
                                 {MadeEntry::file("small.txt", "done"),
                                  MadeEntry::file("big.bin", QByteArray(2000000, 'b'))});
    std::stop_source stop;
    desktop().extractionWrites().setWriteHook([&](qint64 written) {
        if (written > 600000)
            stop.request_stop();
    });
    const auto result = extract(file, {QString()}, {}, stop.get_token());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Cancelled.");
    EXPECT_EQ(treeOf(path("out")), QStringList{"small.txt"});
}

TEST_F(SimulatedExtractionTest, AFullDiskLeavesNoPartialFile)
{
    const QString file = archive("big.zip", MadeFormat::zip,
                                 {MadeEntry::file("small.txt", "done"),
                                  MadeEntry::file("big.bin", QByteArray(1000000, 'b'))});
    desktop().extractionWrites().failWritesAfter(100000, ENOSPC);
    const auto result = extract(file, {QString()});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ENOSPC);
    EXPECT_EQ(treeOf(path("out")), QStringList{"small.txt"});
}

TEST_F(SimulatedExtractionTest, TooLittleSpaceIsRefusedBeforeWriting)
{
    const QString file =
        archive("big.zip", MadeFormat::zip, {MadeEntry::file("big.bin", QByteArray(5000, 'b'))});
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
    const auto first = ArchiveBrowser::materialize({file + "/f.txt", file + "/d", path("plain")});
    ASSERT_TRUE(first.ok()) << first.error().message.toStdString();
    const QString folder = ArchiveBrowser::extractionFolder(file);
    EXPECT_EQ(first.value(), (QStringList{folder + "/f.txt", folder + "/d"}));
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
    EXPECT_EQ(fileMark.readAll(), "mark");
    EXPECT_EQ(folderMark.readAll(), "g");

    ArchiveBrowser::clearCache();
    EXPECT_FALSE(QFileInfo::exists(ArchiveBrowser::cacheRoot()));
    ArchiveBrowser::clearCache();
}

// An entry the archive does not hold (it changed since it was listed) gives no file to open.
TEST_F(ArchiveExtractionTest, MaterializeFailsForAnEntryTheArchiveLacks)
{
    const QString file = archive("n.zip", MadeFormat::zip, {MadeEntry::file("f.txt", "file")});
    const auto result = ArchiveBrowser::materialize({file + "/f.txt", file + "/gone.txt"});
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ArchiveBrowser::extractionFolder(file) + "/gone.txt"));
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
    ASSERT_TRUE(wrapped.ok()) << wrapped.error().message.toStdString();
    EXPECT_EQ(wrapped.value(), QStringList{path("out/Photos 2")});
    EXPECT_EQ(entries("out/Photos 2"), (QStringList{"a.txt", "b", "d.txt"}));

    const auto placed = FileOps::extract(photos, {QString()}, {}, path("out"), false).result();
    ASSERT_TRUE(placed.ok());
    EXPECT_EQ(placed.value(), (QStringList{path("out/a 2.txt"), path("out/b"), path("out/d.txt")}));
    EXPECT_EQ(contents("out/a.txt"), "taken");

    const QString single =
        archive("photos.tar.gz", MadeFormat::tarGz, {MadeEntry::file("only/one.txt")});
    const auto one = FileOps::extract(single, {QString()}, {}, path("out"), true).result();
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.value(), QStringList{path("out/only")});

    const QString secret = archive("s.zip", MadeFormat::zip, {MadeEntry::file("x")}, "pass");
    EXPECT_FALSE(FileOps::extract(secret, {QString()}, {}, path("out"), true).result().ok());
    EXPECT_TRUE(entries("out").filter(".quennel-extract-").isEmpty()) << "staging removed";
}

} // namespace
} // namespace explorer_testing
