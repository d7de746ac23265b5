/*
 * Checks what a file item says about an entry on disk and the values computed from its fields. The
 * first group makes files, folders and links in a test folder and reads them with
 * FileItem::make(), which gives no item when the entry is absent. The second group fills in items
 * by hand, without touching the disk, to test sort keys, previews, kinds, stored names, equality
 * and hashing. Duration text is tested last, on a MediaInfo alone.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/panes/file_item.h"
#include "platform/file_system.h"

#include <QFile>
#include <QMimeDatabase>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

using explorer_testing::ExplorerTest;

class FileItemTest : public ExplorerTest {};

// Records a failure and goes on with an empty item, because ASSERT_TRUE cannot be used in a
// function that returns a value. Tests that expect no item call FileItem::make() themselves.
FileItem itemAt(const QString& path)
{
    const auto item = FileItem::make(path);
    EXPECT_TRUE(item) << path.toStdString();
    return item.value_or(FileItem{});
}

TEST_F(FileItemTest, PlainFileAndFolder)
{
    const FileItem file = itemAt(makeFile("notes.txt", "hello"));
    EXPECT_EQ(file.url, path("notes.txt"));
    EXPECT_EQ(file.name, "notes.txt");
    EXPECT_FALSE(file.isDirectory);
    EXPECT_FALSE(file.isSymlink);
    EXPECT_FALSE(file.isHidden);
    EXPECT_FALSE(file.isVirtual);
    EXPECT_EQ(file.size, 5);
    // distantPast() stands for an unknown date, so anything later shows that a real date was read.
    EXPECT_GT(file.modified, FileItem::distantPast());
    EXPECT_FALSE(file.kind.isEmpty());
    EXPECT_EQ(file.depth, 0);

    const FileItem folder = itemAt(makeFolder("Photos"));
    EXPECT_TRUE(folder.isDirectory);
    EXPECT_FALSE(folder.isPackage);
    // The file system may report a size for the folder entry itself; the item gives 0 instead and
    // leaves the measured size to folderSize.
    EXPECT_EQ(folder.size, 0);
    EXPECT_EQ(folder.kind, FileItem::kindForName("Photos", true));
    EXPECT_FALSE(folder.kind.isEmpty());
}

TEST_F(FileItemTest, MissingEntryGivesNoItem)
{
    EXPECT_FALSE(FileItem::make(path("gone.txt")));
}

TEST_F(FileItemTest, HiddenByDotOrByTheFoldersList)
{
    // The list mixes CR LF and LF endings and ends in a blank line. A CR left on the first name
    // would keep `secret.txt` from matching.
    makeFile(".hidden", "secret.txt\r\nbuild\n\n");
    // Names match whole: `secret.txt.bak` stays visible although it begins with a listed name.
    const struct {
        QString name;
        bool hidden;
    } cases[] = {
        {".profile", true},     {"secret.txt", true},      {"build", true},
        {"visible.txt", false}, {"secret.txt.bak", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(itemAt(makeFile(c.name)).isHidden, c.hidden);
    }
}

TEST_F(FileItemTest, LinkToFolderKeepsItsOwnPathSizeAndDate)
{
    makeFolder("Target");
    const QString link = makeLink("Shortcut", path("Target"));
    // The link's own date, set apart from its target's.
    const struct timespec times[2] = {{1'000'000, 0}, {1'000'000, 0}};
    // AT_SYMLINK_NOFOLLOW dates the link itself; without it the call would change the target and
    // the date check below would prove nothing.
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(link).constData(), times, AT_SYMLINK_NOFOLLOW), 0);

    const FileItem item = itemAt(link);
    EXPECT_TRUE(item.isSymlink);
    // Only the folder flag comes from the target, so the link can be opened like a folder; path,
    // name, size and date are the link's own.
    EXPECT_TRUE(item.isDirectory);
    EXPECT_EQ(item.url, link);
    EXPECT_EQ(item.name, "Shortcut");
    // A symbolic link's size is the length in bytes of the path it stores, hence the UTF-8
    // conversion before counting.
    EXPECT_EQ(item.size, path("Target").toUtf8().size());
    EXPECT_EQ(item.modified, QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC));
}

TEST_F(FileItemTest, DanglingLinkIsAFile)
{
    const FileItem item = itemAt(makeLink("broken", path("nowhere")));
    EXPECT_TRUE(item.isSymlink);
    // With no target to ask, the folder flag falls back to false and the link is treated as a
    // file.
    EXPECT_FALSE(item.isDirectory);
    EXPECT_FALSE(item.isPackage);
}

// A link to a file says it is a link, whatever its name, listed or read alone; a link to a
// folder lists as a folder.
TEST_F(FileItemTest, ALinkToAFileShowsTheKindOfALink)
{
    makeFile("a.txt");
    makeFolder("Target");
    const QString linkKind = FileItem::kindFor(itemAt(makeLink("first", path("a.txt"))));
    EXPECT_FALSE(linkKind.isEmpty());
    // One name has the target's extension and one has none; both must give the link's kind, so the
    // name plays no part in it.
    for (const char* name : {"to-a.txt", "noext"}) {
        SCOPED_TRACE(name);
        const FileItem item = itemAt(makeLink(name, path("a.txt")));
        EXPECT_EQ(item.kind, linkKind);
        EXPECT_NE(item.kind, itemAt(path("a.txt")).kind);
    }
    EXPECT_EQ(itemAt(makeLink("to-folder", path("Target"))).kind, itemAt(path("Target")).kind);
}

TEST_F(FileItemTest, TagsInStoredOrder)
{
    const QString file = makeFile("tagged.txt");
    // Setting tags fails where the file system keeps no user attributes, and the test is then
    // skipped, not failed.
    if (!platform::setFileTags(file, {"Red", "Work", "Blue"}))
        GTEST_SKIP() << "this file system keeps no user attributes";
    EXPECT_EQ(itemAt(file).tags, QStringList({"Red", "Work", "Blue"}));
    ASSERT_TRUE(platform::setFileTags(file, {}));
    EXPECT_TRUE(itemAt(file).tags.isEmpty());
    EXPECT_TRUE(platform::setFileTags(file, {})) << "removing no tags is no failure";
}

// The key for a folder ignores its `size`: 4096 is set here, yet the key is -1 until folderSize
// has a value. An empty file's key is 0, so unmeasured folders sort below it.
TEST(FileItemKeys, SizeKeyPutsUnmeasuredFoldersBelowEmptyFiles)
{
    FileItem folder;
    folder.isDirectory = true;
    folder.size = 4096;
    FileItem emptyFile;
    EXPECT_EQ(folder.sizeSortKey(), -1);
    EXPECT_LT(folder.sizeSortKey(), emptyFile.sizeSortKey());
    folder.folderSize = 12345;
    EXPECT_EQ(folder.sizeSortKey(), 12345);
    emptyFile.size = 7;
    EXPECT_EQ(emptyFile.sizeSortKey(), 7);
}

TEST(FileItemKeys, MediaKeysWithAndWithoutFacts)
{
    FileItem picture;
    picture.name = "photo.jpg";
    EXPECT_EQ(picture.pixelSortKey(), 0);
    EXPECT_EQ(picture.durationSortKey(), 0.0);
    EXPECT_EQ(picture.dateTakenSortKey(), FileItem::distantPast());

    const QDateTime taken = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // Only the width is known at first, and 4000 times a missing height counted as 0 gives 0. With
    // a height of 3000 the key is 4000 × 3000 = 12,000,000.
    picture.media = MediaInfo{4000, std::nullopt, 12.5, taken};
    EXPECT_EQ(picture.pixelSortKey(), 0) << "a missing side counts 0";
    picture.media->height = 3000;
    EXPECT_EQ(picture.pixelSortKey(), 12'000'000);
    EXPECT_EQ(picture.durationSortKey(), 12.5);
    EXPECT_EQ(picture.dateTakenSortKey(), taken);
}

TEST(FileItemKeys, VisualPreviewByExtension)
{
    // The extension is matched without regard to case, so `Photo.JPG` counts like `photo.jpeg`.
    // The folder flag comes before the name, which is why `pictures.jpg` as a plain folder has no
    // preview.
    const struct {
        const char* name;
        bool isDirectory;
        bool isPackage;
        bool preview;
    } cases[] = {
        {"photo.jpeg", false, false, true},   {"Photo.JPG", false, false, true},
        {"clip.mov", false, false, true},     {"paper.pdf", false, false, true},
        {"notes.txt", false, false, false},   {"noextension", false, false, false},
        {"pictures.jpg", true, false, false}, // a plain folder, whatever its name
        {"Viewer.app", true, true, false},    // a package goes by its extension
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileItem item;
        item.name = c.name;
        item.isDirectory = c.isDirectory;
        item.isPackage = c.isPackage;
        EXPECT_EQ(item.hasVisualPreview(), c.preview);
    }
}

TEST(FileItemKeys, KindFromTheExtension)
{
    EXPECT_FALSE(FileItem::kindForName("a.txt", false).isEmpty());
    EXPECT_FALSE(FileItem::kindForName("archive.tar.gz", false).isEmpty());
    EXPECT_NE(FileItem::kindForName("a.png", false), FileItem::kindForName("a.txt", false));
    EXPECT_EQ(FileItem::kindForName("a.png", false), FileItem::kindForName("b.png", false));
    // An extension nobody knows gives an empty kind, which leaves the caller to choose a text.
    EXPECT_TRUE(FileItem::kindForName("data.zzqqxx", false).isEmpty());
    EXPECT_EQ(FileItem::kindForName("a.txt", true), FileItem::kindForName("Folder", true));
}

TEST(FileItemKeys, KindOfANameWithoutADotIsTheDatabases)
{
    for (const char* name : {"Makefile", "makefile", "README", "readme-first", "COPYING",
                             "notes~", "core", "plain words", "file 6", "Dossier"}) {
        SCOPED_TRACE(name);
        const QString text = QString::fromUtf8(name);
        // MatchExtension goes by the name alone, so none of these files has to exist.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(text, QMimeDatabase::MatchExtension);
        // The default type is what the database answers when it knows nothing, so it counts as
        // unknown and the kind must be empty.
        const bool known = type.isValid() && !type.isDefault();
        EXPECT_EQ(FileItem::kindForName(text, false).isEmpty(), !known);
        if (known) {
            // Compared in lower case, since the kind may capitalise the database's text
            // differently.
            EXPECT_EQ(FileItem::kindForName(text, false).toLower(), type.comment().toLower());
        }
    }
}

// Raw values have to survive a round trip for every mode and column. The lookup is exact, so
// `Icons`, `Name` and an empty string give nothing.
TEST(FileItemKeys, RawValuesMatchExactly)
{
    for (const ViewMode::Value mode : ViewMode::all)
        EXPECT_EQ(ViewMode::fromRawValue(ViewMode::rawValue(mode)), mode);
    for (const SortColumn::Value column : SortColumn::all)
        EXPECT_EQ(SortColumn::fromRawValue(SortColumn::rawValue(column)), column);
    EXPECT_EQ(ViewMode::rawValue(ViewMode::smallIcons), "smallIcons");
    EXPECT_EQ(SortColumn::rawValue(SortColumn::modified), "modified");
    EXPECT_FALSE(ViewMode::fromRawValue("Icons"));
    EXPECT_FALSE(ViewMode::fromRawValue("details"));
    EXPECT_FALSE(SortColumn::fromRawValue("Name"));
    EXPECT_FALSE(SortColumn::fromRawValue(""));
}

// Callers that pick a choice by its position depend on this order. The list mode has no icon size
// at all, which differs from a size of 0.
TEST(FileItemKeys, ViewChoicesInMenuOrder)
{
    const auto& choices = ViewChoice::all();
    EXPECT_STREQ(choices[0].title, "Extra large icons");
    EXPECT_EQ(choices[0].iconSize, 256);
    EXPECT_EQ(choices[2].mode, ViewMode::icons);
    EXPECT_EQ(choices[2].iconSize, 96);
    EXPECT_EQ(choices[5].mode, ViewMode::list);
    EXPECT_FALSE(choices[5].iconSize);
    EXPECT_STREQ(choices[7].symbol, "list.bullet.below.rectangle");
}

TEST(FileItemKeys, EqualityCoversEveryFieldIdentityOnlyTheURL)
{
    FileItem first;
    first.url = "/a/b.txt";
    first.name = "b.txt";
    FileItem second = first;
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));

    second.modified = QDateTime::fromSecsSinceEpoch(5, Qt::UTC);
    EXPECT_NE(first, second);
    // Hashes may collide in general, but these must differ: it shows that the date goes into the
    // hash and not just into the comparison.
    EXPECT_NE(qHash(first), qHash(second));
    EXPECT_EQ(first.url, second.url);

    FileItem measured = first;
    measured.folderSize = 0;
    EXPECT_NE(first, measured) << "a size of 0 is not an absent size";
    EXPECT_NE(qHash(first), qHash(measured));

    // Even a MediaInfo with only a duration makes the item different from one with no media at
    // all.
    FileItem withMedia = first;
    withMedia.media = MediaInfo{std::nullopt, std::nullopt, 1.0, std::nullopt};
    EXPECT_NE(first, withMedia);
    EXPECT_NE(qHash(first), qHash(withMedia));
}

TEST(MediaInfoText, DurationText)
{
    // Seconds are rounded before they are split: 59.5 becomes 60 and shows `1:00`, and 3599.5
    // becomes 3600 and shows `1:00:00`. The check for a positive length comes before rounding, so
    // 0.4 gives `0:00` while 0 gives no text. 25 × 3600 + 61 is 25 hours, 1 minute and 1 second.
    const struct {
        std::optional<double> duration;
        const char* text;
    } cases[] = {
        {std::nullopt, ""},
        {0.0, ""},
        {-3.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {0.4, "0:00"},
        {0.5, "0:01"},
        {7.0, "0:07"},
        {59.5, "1:00"},
        {725.0, "12:05"},
        {3599.4, "59:59"},
        {3599.5, "1:00:00"},
        {3600.0, "1:00:00"},
        {25 * 3600 + 61.0, "25:01:01"},
    };
    const auto textOf = [](std::optional<double> duration) {
        MediaInfo info;
        info.duration = duration;
        return info.durationText();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textOf(c.duration), c.text);
    }
    // Beyond any sensible length: some text, no failure.
    EXPECT_FALSE(textOf(std::numeric_limits<double>::infinity()).isEmpty());
}

} // namespace
