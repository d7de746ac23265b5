/*
 * Compresses real files through FileOps and reads the archives back with other tools, to check
 * their names, their entries and the refusals. The compress() helper blocks until the background
 * work ends, so a test always holds a finished result. Entry names are read in two ways: listing()
 * asks bsdtar and gives text, while rawEntryNames() uses libarchive and keeps the bytes for names
 * that are no text.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "platform/file_system.h"
#include "platform/linux/process_command_runner.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

using explorer_testing::ExplorerTest;

QString formatName(ArchiveFormat::Value format)
{
    return ArchiveFormat::rawValue(format);
}

class CompressTest : public ExplorerTest {
protected:
    // A skip in SetUp keeps the test body from running, so a machine without these tools reports
    // skipped tests and no failures.
    void SetUp() override
    {
        for (const char* tool : {"/usr/bin/zip", "/usr/bin/bsdtar"}) {
            if (!QFileInfo(tool).isExecutable())
                GTEST_SKIP() << "no " << tool;
        }
    }

    FileResult<QString> compress(const QStringList& items, ArchiveFormat::Value format)
    {
        auto future = FileOps::compress(items, format);
        future.waitForFinished();
        return future.result();
    }

    // The entries of an archive, as its reader lists them, without a leading "./".
    QStringList listing(const QString& archive)
    {
        const auto result = platform::ProcessCommandRunner().run(
            "/usr/bin/bsdtar", {"-tf", archive}, true, std::chrono::seconds(30));
        QStringList names;
        for (QString line :
             QString::fromUtf8(result.standardOutput).split('\n', Qt::SkipEmptyParts)) {
            // Archives can hold the same entry as "./a.txt" or "a.txt"; both become "a.txt", so
            // one expected list serves all formats.
            if (line.startsWith("./"))
                line.remove(0, 2);
            // The entry of the packed folder itself, "./" or ".", is no item and is dropped.
            if (!line.isEmpty() && line != ".")
                names.append(line);
        }
        names.sort();
        return names;
    }
};

TEST_F(CompressTest, ArchivesAreNamedAfterTheirItems)
{
    struct Case {
        QStringList items;
        ArchiveFormat::Value format;
        QString expected;
    };
    // The archives stay in place between the cases, so the order counts: the second ZIP of
    // "Report.pdf" finds its name taken and becomes "Report.pdf 2.zip". The number goes before the
    // last suffix only, hence "Archive.tar 2.gz". For one file ZIP keeps the ".pdf" and the other
    // formats drop it; several items give "Archive".
    const Case cases[] = {
        {{"Report.pdf"}, ArchiveFormat::sevenZip, "Report.7z"},
        {{"Report.pdf"}, ArchiveFormat::tarGz, "Report.tar.gz"},
        {{"Report.pdf"}, ArchiveFormat::zip, "Report.pdf.zip"},
        {{"Report.pdf"}, ArchiveFormat::zip, "Report.pdf 2.zip"},
        {{"Photos"}, ArchiveFormat::zip, "Photos.zip"},
        {{"Report.pdf", "Photos", "notes"}, ArchiveFormat::sevenZip, "Archive.7z"},
        {{"Report.pdf", "Photos", "notes"}, ArchiveFormat::tarGz, "Archive.tar.gz"},
        {{"Report.pdf", "Photos", "notes"}, ArchiveFormat::zip, "Archive.zip"},
        {{"Report.pdf", "Photos", "notes"}, ArchiveFormat::tarGz, "Archive.tar 2.gz"},
    };
    makeFile("Report.pdf", "pdf");
    makeFile("Photos/a.jpg", "jpeg");
    makeFile("Photos/.DS_Store", "finder");
    makeFile("notes", "n");
    for (const Case& c : cases) {
        SCOPED_TRACE((formatName(c.format) + ' ' + c.expected).toStdString());
        QStringList items;
        for (const QString& item : c.items)
            items.append(path(item));
        const auto archive = compress(items, c.format);
        ASSERT_TRUE(archive) << archive.error().message.toStdString();
        EXPECT_EQ(archive.value(), path(c.expected));

        // Each item at the top level under its own name; .DS_Store files left out.
        QStringList expected;
        for (const QString& item : c.items) {
            // A folder adds an entry for itself and one for each file kept from it, so "Photos"
            // stands for two.
            expected.append(item == "Photos" ? QStringList{"Photos", "Photos/a.jpg"}
                                             : QStringList{item});
        }
        expected.sort();
        QStringList listed = listing(archive.value());
        // Folder entries are listed with a slash at the end, as "Photos/", and the expected names
        // have none.
        listed.replaceInStrings(QRegularExpression("/$"), QString());
        EXPECT_EQ(listed, expected);
    }
    EXPECT_FALSE(entries().join(' ').contains(".tavelin-compress")) << "no work folder left";
}

TEST_F(CompressTest, NamesThatLookLikeOptionsAreArchivedAsFiles)
{
    // "-T" names a list file and "@x" an archive to take entries from, given as such.
    makeFile("-T", "dash");
    makeFile("@x", "at");
    for (ArchiveFormat::Value format : ArchiveFormat::all) {
        SCOPED_TRACE(formatName(format).toStdString());
        const auto archive = compress({path("-T"), path("@x")}, format);
        ASSERT_TRUE(archive) << archive.error().message.toStdString();
        EXPECT_EQ(listing(archive.value()), (QStringList{"-T", "@x"}));

        QTemporaryDir out;
        // The listing shows only names. Extracting and reading "-T" proves that the file's own
        // content was stored under it.
        const auto extracted = platform::ProcessCommandRunner().run(
            "/usr/bin/bsdtar", {"-xf", archive.value(), "-C", out.path()}, true,
            std::chrono::seconds(30));
        EXPECT_EQ(extracted.exitCode, 0);
        QFile dash(out.path() + "/-T");
        ASSERT_TRUE(dash.open(QIODevice::ReadOnly));
        EXPECT_EQ(dash.readAll(), "dash");
        QFile::remove(archive.value());
    }
}

TEST_F(CompressTest, ItemsOfSeveralFoldersKeepTheirPathsBelowTheirCommonFolder)
{
    makeFile("work/a/x.txt", "x");
    makeFile("work/b/y.txt", "y");
    // Has the name of a chosen file but is not chosen itself; an entry "a/y.txt" would mean that
    // more than the given items was packed.
    makeFile("work/a/y.txt", "not this one");
    for (ArchiveFormat::Value format : ArchiveFormat::all) {
        SCOPED_TRACE(formatName(format).toStdString());
        const auto archive = compress({path("work/a/x.txt"), path("work/b/y.txt")}, format);
        ASSERT_TRUE(archive) << archive.error().message.toStdString();
        // The archive lies beside the first item, while its entries start below "work", the folder
        // both items share.
        EXPECT_EQ(QFileInfo(archive.value()).path(), path("work/a"));
        EXPECT_EQ(listing(archive.value()), (QStringList{"a/x.txt", "b/y.txt"}));
        QFile::remove(archive.value());
    }
}

// The entry names of an archive as its headers hold them, read with libarchive, "./" dropped.
QList<QByteArray> rawEntryNames(const QString& archive)
{
    // The deleter frees the reader on every way out, also when the file does not open.
    const std::unique_ptr<struct archive, int (*)(struct archive*)> reader(archive_read_new(),
                                                                          archive_read_free);
    // With all filters and formats allowed, the same reader takes a ZIP and a compressed tar.
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_all(reader.get());
    QList<QByteArray> names;
    // An archive that does not open gives an empty list, which then fails the caller's comparison.
    if (archive_read_open_filename(reader.get(), platform::encodePath(archive).constData(),
                                   65536) != ARCHIVE_OK)
        return names;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        // The entry belongs to the reader and is used again for the next header, so its name is
        // copied here.
        QByteArray name(archive_entry_pathname(entry));
        if (name.startsWith("./"))
            name.remove(0, 2);
        if (!name.isEmpty() && name != ".")
            names.append(name);
    }
    return names;
}

// A name that is no text goes into the archive as its bytes, top-level items and what folders
// hold alike, and the archive takes its name from it.
TEST_F(CompressTest, NamesThatAreNotTextKeepTheirBytesInTheArchive)
{
    // The bytes FF and FE never occur in UTF-8, so this name cannot be read as text. In the
    // literals a hex escape takes all hex digits that follow; here the "n" and the "r" end it.
    const QString odd = platform::decodePath("bad\xff\xfename.txt");
    const QString oddFolder = platform::decodePath("fold\xe9r");
    makeFile(odd, "odd");
    makeFile(oddFolder + "/" + odd, "inner");
    // 7z holds names as UTF-16, which has no room for bytes that are no text.
    for (ArchiveFormat::Value format : {ArchiveFormat::zip, ArchiveFormat::tarGz}) {
        SCOPED_TRACE(formatName(format).toStdString());
        const auto archive = compress({path(odd), path(oddFolder)}, format);
        ASSERT_TRUE(archive) << archive.error().message.toStdString();
        QList<QByteArray> names = rawEntryNames(archive.value());
        // Drops the slash of folder entries, so the odd folder compares by its bare name.
        for (QByteArray& name : names)
            if (name.endsWith('/'))
                name.chop(1);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (QList<QByteArray>{"bad\xff\xfename.txt", "fold\xe9r",
                                            "fold\xe9r/bad\xff\xfename.txt"}));
        QFile::remove(archive.value());

        const auto single = compress({path(odd)}, format);
        ASSERT_TRUE(single) << single.error().message.toStdString();
        // The suffix rule holds for such names too: ZIP keeps ".txt" before its own suffix, and
        // the tar drops it.
        EXPECT_EQ(platform::encodePath(FileNames::nameOf(single.value())),
                  format == ArchiveFormat::zip ? QByteArray("bad\xff\xfename.txt.zip")
                                               : QByteArray("bad\xff\xfename.tar.gz"));
        EXPECT_EQ(rawEntryNames(single.value()), QList<QByteArray>{"bad\xff\xfename.txt"});
        // The archive must be gone again, as the list of entries at the end allows only the
        // inputs.
        ASSERT_TRUE(FileOps::deletePermanently({single.value()}));
    }
    // Such a name anywhere among the items is refused for 7z, named, and nothing is made.
    makeFile("plain/" + odd, "deep");
    // Three places for the name: the item itself, a folder given as the item, and a file deep in a
    // folder with a plain name. The second folder also holds an odd file, but the message names
    // the folder. Bytes that are no text appear as \xFF in it.
    const struct {
        QString item;
        QString named;
    } refusals[] = {{odd, "bad\\xFF\\xFEname.txt"},
                    {oddFolder, "fold\\xE9r"},
                    {"plain", "bad\\xFF\\xFEname.txt"}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.item.toStdString());
        const auto refused = compress({path(c.item)}, ArchiveFormat::sevenZip);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message,
                  "“" + c.named + "” cannot go into a 7z archive: its name is not text, and 7z "
                  "keeps names as text only. Compress it as ZIP or TAR.GZ instead.");
    }
    // Only the three inputs are left, so no refusal left a partial archive or a work folder.
    EXPECT_EQ(entries(), (QStringList{odd, oddFolder, "plain"}));
    ASSERT_TRUE(FileOps::deletePermanently({path(odd), path(oddFolder), path("plain")}));
}

TEST_F(CompressTest, NothingToCompressAndFailingToolsLeaveNothingBehind)
{
    const auto empty = compress({}, ArchiveFormat::zip);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "Select files to compress first.");

    makeFile("a.txt");
    // One good and one missing item: the tool fails as a whole, and what it had packed of "a.txt"
    // must not stay.
    const auto failed = compress({path("a.txt"), path("missing.txt")}, ArchiveFormat::tarGz);
    ASSERT_FALSE(failed);
    // Only the start is compared; what follows depends on the tool.
    EXPECT_TRUE(failed.error().message.startsWith("bsdtar failed (code 1). "))
        << failed.error().message.toStdString();
    EXPECT_EQ(entries(), QStringList{"a.txt"});
}

} // namespace
