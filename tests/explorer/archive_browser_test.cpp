/*
 * Checks how archives are listed and searched like folders, without extracting them. The fixture
 * writes real archives into the test folder with makeArchive, and the tests then ask
 * ArchiveBrowser for locations, items, search results and folder sizes, mostly comparing paths
 * below the archive. One order runs through the expectations: entries with a header of their own
 * come first, in archive order, and folders known just from longer paths follow them. The last
 * tests cover encrypted, rewritten and unreadable archives.
 */
#include "explorer/archive_maker.h"
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/archive_browser.h"

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace explorer_testing {
namespace {

using MadeEntries = QList<MadeEntry>;

// An item's url is the archive's path, a slash and the path inside, so the archive's length plus
// one is cut off: with /t/p.zip, eight characters, /t/p.zip/a/b.txt becomes a/b.txt.
QStringList pathsOf(const QList<FileItem>& items, const QString& archive)
{
    QStringList paths;
    for (const FileItem& item : items)
        paths.append(item.url.mid(archive.size() + 1));
    return paths;
}

class ArchiveBrowserTest : public ExplorerTest {
protected:
    // A failed makeArchive is recorded without ending the test, since a fatal assertion cannot
    // stand in a function that returns a value. The path comes back either way.
    QString archive(const QString& name, MadeFormat format, const MadeEntries& entries,
                    const QByteArray& passphrase = {})
    {
        const QString file = path(name);
        const QString failure = makeArchive(file, format, entries, passphrase);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return file;
    }

    // Gives an empty list for a failed listing too, but records a failure first, so a test that
    // expects an empty folder cannot pass on an error.
    QStringList listed(const QString& file, const QString& inner = {}, bool showHidden = true)
    {
        const auto items = ArchiveBrowser::items({file, inner}, showHidden);
        EXPECT_TRUE(items.ok()) << (items ? "" : items.error().message.toStdString());
        return items ? pathsOf(items.value(), file) : QStringList();
    }
};

TEST(ArchiveNames, ByExtensionOrCompoundEnding)
{
    // Letter case does not matter, and the ending must follow a dot: zip alone is no archive. A
    // single compressed file such as notes.gz is refused, while .gz after .tar is accepted.
    const struct {
        const char* name;
        bool isArchive;
    } cases[] = {
        {"Backup.TAR.GZ", true}, {"x.Tar.Zst", true},   {"photos.zip", true}, {"disk.iso", true},
        {"old.LZH", true},       {"a.tar.z", true},     {"b.tbz2", true},     {"notes.gz", false},
        {"data.bz2", false},     {"readme.txt", false}, {"zip", false},       {"tar.gzip", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveBrowser::isArchiveName(QString::fromUtf8(c.name)), c.isArchive) << c.name;
    EXPECT_EQ(ArchiveBrowser::extensions().size(), 14);
}

TEST_F(ArchiveBrowserTest, LocationIsTheFirstArchiveFileOnThePath)
{
    const QString zip = archive("photos.zip", MadeFormat::zip, {MadeEntry::file("a/b.txt")});
    makeFolder("album.zip/inside");
    archive("album.zip/inside/deep.tar.gz", MadeFormat::tarGz, {MadeEntry::file("c.txt")});

    EXPECT_EQ(ArchiveBrowser::location(zip), (ArchiveLocation{zip, QString()}));
    // The inner path is normalized: a trailing slash, a lone dot and a doubled slash disappear.
    EXPECT_EQ(ArchiveBrowser::location(zip + "/a/"), (ArchiveLocation{zip, "a"}));
    EXPECT_EQ(ArchiveBrowser::location(zip + "/./a//b.txt"), (ArchiveLocation{zip, "a/b.txt"}));
    // An archive inside an archive is only a name inside the first.
    EXPECT_EQ(ArchiveBrowser::location(zip + "/inner.zip/x"),
              (ArchiveLocation{zip, "inner.zip/x"}));
    // A folder with an archive's name does not stop the search.
    EXPECT_EQ(ArchiveBrowser::location(path("album.zip/inside/deep.tar.gz/c.txt")),
              (ArchiveLocation{path("album.zip/inside/deep.tar.gz"), "c.txt"}));
    EXPECT_EQ(ArchiveBrowser::location(path("album.zip/inside")), std::nullopt);
    EXPECT_EQ(ArchiveBrowser::location(path("missing.zip/a")), std::nullopt);
}

TEST_F(ArchiveBrowserTest, FoldersComeFromThePathsBelowThem)
{
    // Folders a and a/b have no header, so their existence, their date and their size of 5 bytes
    // can come from nothing but this entry.
    MadeEntry deep = MadeEntry::file("a/b/c.txt", "12345");
    deep.modified = 1600000000;
    const QString zip = archive(
        "only.zip", MadeFormat::zip,
        {deep, MadeEntry::folder("empty/"), MadeEntry::file(".env"), MadeEntry::file("z.txt")});

    // Folder a comes last although its file is first in the archive, because it has no header. The
    // folder empty has one and keeps its place.
    EXPECT_EQ(listed(zip), (QStringList{"empty", ".env", "z.txt", "a"}));
    EXPECT_EQ(listed(zip, {}, false), (QStringList{"empty", "z.txt", "a"}));
    EXPECT_EQ(listed(zip, "a"), QStringList{"a/b"});
    EXPECT_EQ(listed(zip, "a/b"), QStringList{"a/b/c.txt"});
    EXPECT_EQ(listed(zip, "empty"), QStringList());

    const auto root = ArchiveBrowser::items({zip, {}}, true);
    ASSERT_TRUE(root.ok());
    const FileItem& folder = root.value().last();
    EXPECT_TRUE(folder.isDirectory);
    EXPECT_TRUE(folder.isVirtual);
    EXPECT_EQ(folder.name, "a");
    EXPECT_EQ(folder.modified, QDateTime::fromSecsSinceEpoch(1600000000));
    EXPECT_FALSE(folder.kind.isEmpty());
    EXPECT_TRUE(root.value()[1].isHidden);

    // Both paths hold just the 5 bytes of c.txt. A folder with nothing below it has no size
    // instead of 0, and neither has a path outside the archive.
    EXPECT_EQ(ArchiveBrowser::folderSize(zip + "/a", zip), 5);
    EXPECT_EQ(ArchiveBrowser::folderSize(zip + "/a/b/", zip), 5);
    EXPECT_EQ(ArchiveBrowser::folderSize(zip + "/empty", zip), std::nullopt);
    EXPECT_EQ(ArchiveBrowser::folderSize(path("elsewhere/a"), zip), std::nullopt);

    const auto missing = ArchiveBrowser::items({zip, "docs/missing"}, true);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "“docs/missing” was not found in this archive.");
    // A file is no folder to list.
    EXPECT_FALSE(ArchiveBrowser::items({zip, "z.txt"}, true).ok());
}

// What the explorer shows of entries that could do harm or mean nothing here, in each format
// that can carry them.
TEST_F(ArchiveBrowserTest, HostileAndMeaninglessEntriesAreLeftOut)
{
    for (const MadeFormat format : {MadeFormat::zip, MadeFormat::sevenZip, MadeFormat::tarGz}) {
        SCOPED_TRACE(extensionOf(format).toStdString());
        // dup.txt occurs twice with different lengths, 5 and 7 bytes, so its size tells which
        // header counts.
        MadeEntries entries = {
            MadeEntry::file("data.txt", "hello"),
            MadeEntry::file("../evil.txt"),
            MadeEntry::file("/etc/x"),
            MadeEntry::file("__MACOSX/._data.txt"),
            MadeEntry::file("docs/._note.txt"),
            MadeEntry::file("docs/.DS_Store"),
            MadeEntry::file("docs/readme.txt"),
            MadeEntry::file("./x/./y.txt"),
            MadeEntry::symlink("link", "/etc/passwd"),
            MadeEntry::file("dup.txt", "first"),
            MadeEntry::file("café/naïve.txt", "ü"),
            MadeEntry::file("dup.txt", "second!"),
        };
        if (format == MadeFormat::tarGz) {
            entries.append(MadeEntry::hardlink("hard.txt", "data.txt"));
            entries.append(MadeEntry::device("dev"));
        }
        const QString file = archive("hostile." + extensionOf(format), format, entries);

        QStringList all;
        for (const FileItem& item : ArchiveBrowser::search(
                 {file, {}}, [](const QString&) { return true; }, true, 100))
            all.append(item.url.mid(file.size() + 1));
        // dup.txt appears once, at its first place, and /etc/x has lost its leading slash. The
        // climbing path, the Mac metadata and the symbolic link are absent.
        QStringList expected = {"data.txt", "etc/x",   "docs/readme.txt",
                                "x/y.txt",  "dup.txt", "café/naïve.txt"};
        if (format == MadeFormat::tarGz)
            expected.append("hard.txt");
        // Folders without headers follow in the order their first file appears. Dropped entries
        // create none, so there is no __MACOSX.
        expected += QStringList{"etc", "docs", "x", "café"};
        EXPECT_EQ(all, expected);

        const auto root = ArchiveBrowser::items({file, {}}, true);
        ASSERT_TRUE(root.ok());
        for (const FileItem& item : root.value()) {
            if (item.name == "dup.txt") {
                EXPECT_EQ(item.size, 7) << "the later header's facts";
            }
            if (item.name == "hard.txt") {
                EXPECT_EQ(item.size, 5) << "a hard link has its file's size";
            }
        }
    }
}

TEST_F(ArchiveBrowserTest, HiddenEntriesAndSearch)
{
    MadeEntries entries = {MadeEntry::file(".config/a.txt"), MadeEntry::file("b/a.txt"),
                           MadeEntry::file("b/.a.txt")};
    const QString zip = archive("hidden.zip", MadeFormat::zip, entries);
    const auto named = [](const QString& name) { return name.endsWith("a.txt"); };

    // Hidden goes by an entry's own name: .config/a.txt is found with hidden items off, though its
    // folder starts with a dot, while b/.a.txt is not.
    EXPECT_EQ(pathsOf(ArchiveBrowser::search({zip, {}}, named, false, 10), zip),
              (QStringList{".config/a.txt", "b/a.txt"}));
    EXPECT_EQ(pathsOf(ArchiveBrowser::search({zip, {}}, named, true, 10), zip),
              (QStringList{".config/a.txt", "b/a.txt", "b/.a.txt"}));
    EXPECT_EQ(pathsOf(ArchiveBrowser::search({zip, "b"}, named, true, 10), zip),
              (QStringList{"b/a.txt", "b/.a.txt"}));
    EXPECT_TRUE(ArchiveBrowser::search({path("none.zip"), {}}, named, true, 10).isEmpty());
}

TEST_F(ArchiveBrowserTest, SearchStopsAtItsLimitInArchiveOrder)
{
    // Folder f has no entry of its own. With a limit of 2000 the results run from 0.txt to
    // 1999.txt; an index that put f first would end one file earlier.
    MadeEntries entries;
    for (int i = 0; i < 5000; ++i)
        entries.append(MadeEntry::file(QByteArray("f/") + QByteArray::number(i) + ".txt", {}));
    const QString zip = archive("many.zip", MadeFormat::zip, entries);
    const QList<FileItem> found = ArchiveBrowser::search(
        {zip, {}}, [](const QString&) { return true; }, true, 2000);
    ASSERT_EQ(found.size(), 2000);
    EXPECT_EQ(found.first().name, "0.txt");
    // Folder f was only added after the listed entries.
    EXPECT_EQ(found.last().name, "1999.txt");
}

// A zip of this kind encrypts the entries' data but not their names, so listing needs no
// passphrase.
TEST_F(ArchiveBrowserTest, EncryptedZipListsFromItsHeaders)
{
    const QString zip = archive("secret.zip", MadeFormat::zip,
                                {MadeEntry::file("secret.txt", "classified")}, "pass");
    EXPECT_EQ(listed(zip), QStringList{"secret.txt"});
}

TEST_F(ArchiveBrowserTest, ANewVersionOfTheArchiveIsReadAgain)
{
    const QString zip = archive("v.zip", MadeFormat::zip, {MadeEntry::file("one.txt")});
    EXPECT_EQ(listed(zip), QStringList{"one.txt"});
    const QString firstFolder = ArchiveBrowser::extractionFolder(zip);

    archive("v.zip", MadeFormat::zip, {MadeEntry::file("two.txt")});
    // The same size: only the modification time tells the versions apart.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 0}};
    // The date is set by hand because two writes in quick succession could share a timestamp.
    // UTIME_OMIT leaves the access time as it is.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(zip).constData(), times, 0), 0);
    EXPECT_EQ(listed(zip), QStringList{"two.txt"});
    // The folder differs between versions, so files extracted from the old archive are not taken
    // for those of the new one.
    EXPECT_NE(ArchiveBrowser::extractionFolder(zip), firstFolder);
    EXPECT_TRUE(
        ArchiveBrowser::extractionFolder(zip).startsWith(ArchiveBrowser::cacheRoot() + "/v.zip-"));
}

TEST_F(ArchiveBrowserTest, UnreadableArchivesFailWithTheArchiveError)
{
    // The name passes for an archive, so the failure comes from reading the contents.
    makeFile("broken.zip", "this is no archive at all");
    const auto items = ArchiveBrowser::items({path("broken.zip"), {}}, true);
    ASSERT_FALSE(items.ok());
    EXPECT_TRUE(items.error().message.startsWith("“broken.zip” could not be read. "))
        << items.error().message.toStdString();
}

} // namespace
} // namespace explorer_testing
