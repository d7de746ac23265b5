/*
 * Checks what a details pane reports, such as its headline, rows and kind of preview, as the
 * selection in an explorer window changes. The pane tests build a sample folder with openSample(),
 * attach a pane to the window's active pane with showPane(), change the selection with select()
 * and read the pane back. Files are read and archive entries extracted in the background, so a
 * test looks at the starting state first and then waits for the final one. Property rows and
 * single archive previews are also checked on hand-made items, without a pane.
 */
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "explorer/archive_maker.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/view_fixture.h"
#include "explorer/views/details_pane.h"
#include "explorer/views/pane_item_model.h"

#include <QApplication>
#include <QLabel>
#include <QThreadPool>

#include <algorithm>
#include <functional>

using namespace explorer_testing;

namespace {

class DetailsPaneTest : public ViewTest {
protected:
    // a.txt (3 bytes), b.txt (5 bytes), the folders Docs (two files) and Music (one), and the
    // archive box.zip.
    std::unique_ptr<WindowState> openSample()
    {
        makeFile("a.txt", "AAA");
        makeFile("b.txt", "BBBBB");
        makeFile("Docs/one.txt");
        makeFile("Docs/two.txt");
        makeFile("Music/song.txt");
        EXPECT_EQ(makeArchive(
                      path("box.zip"), MadeFormat::zip,
                      {MadeEntry::file("in.txt", "inside"), MadeEntry::file("other.txt", "other")}),
                  "");
        return openWindow();
    }
    DetailsPane& showPane(WindowState& state)
    {
        // The reference is taken before the pane moves into host(), so the caller can go on using
        // an object it does not own.
        auto made = std::make_unique<DetailsPane>();
        DetailsPane& pane = *made;
        pane.setPane(state.activePane());
        host(std::move(made), state, {290, 600});
        return pane;
    }
    void select(WindowState& state, const QStringList& names)
    {
        // Names are joined to the URL of the folder listed now, so a test must navigate before it
        // selects. The new set replaces the earlier selection, which lets a test call this again
        // without clearing first.
        QSet<QString> chosen;
        for (const QString& name : names)
            chosen.insert(state.activePane()->currentURL() + "/" + name);
        state.activePane()->setSelection(chosen);
    }
    static QStringList labels(const QList<DetailsRow>& rows)
    {
        QStringList shown;
        for (const DetailsRow& row : rows)
            shown.append(row.label);
        return shown;
    }
    static QString value(const QList<DetailsRow>& rows, const QString& label)
    {
        // The first row with the label wins. A missing row gives "(none)", which differs from a
        // row with an empty value, so a test can assert that a row is absent.
        for (const DetailsRow& row : rows) {
            if (row.label == label)
                return row.value;
        }
        return QStringLiteral("(none)");
    }
};

TEST_F(DetailsPaneTest, NothingSelectedSumsUpTheFolder)
{
    const auto state = openSample();
    DetailsPane& pane = showPane(*state);
    PaneState& listed = *state->activePane();
    EXPECT_EQ(pane.shows(), DetailsPane::Shows::folder);
    EXPECT_EQ(pane.preview(), DetailsPane::Preview::folderIcon);
    EXPECT_EQ(pane.headline(), listed.title());
    // a.txt, b.txt, Docs, Music and box.zip make 5; the three files inside the two folders are not
    // counted.
    EXPECT_EQ(pane.rows(), QList<DetailsRow>({{"Items", "5"}}));
    EXPECT_EQ(pane.hint(), "Select a file to preview it.");

    // Rows of expanded folders are not the folder's own.
    for (const QString& name : {QStringLiteral("Docs"), QStringLiteral("Music")}) {
        // The list is fetched again for each folder, since expanding the one before can add rows.
        // Keeping it in a local also keeps the iterator valid until the item has been passed on.
        const QList<FileItem> shown = listed.displayedItems();
        const auto folder = std::find_if(shown.begin(), shown.end(),
                                         [&](const FileItem& item) { return item.name == name; });
        ASSERT_NE(folder, shown.end());
        listed.setExpanded(*folder, true);
    }
    // The children arrive later: 5 rows, 2 from Docs and 1 from Music make 8. Without this wait
    // the count of 5 below would be checked before the extra rows exist and prove nothing.
    EXPECT_TRUE(testing_support::waitUntil([&] { return listed.displayedItems().size() == 8; }));
    EXPECT_EQ(pane.rows(), QList<DetailsRow>({{"Items", "5"}}));

    waitForListing(listed, [&] { listed.navigate(PaneState::recentsURL()); });
    EXPECT_EQ(pane.headline(), "Recents");
}

TEST_F(DetailsPaneTest, OneItemShowsItsPreviewAndProperties)
{
    const auto state = openSample();
    DetailsPane& pane = showPane(*state);
    select(*state, {"a.txt"});
    EXPECT_EQ(pane.shows(), DetailsPane::Shows::item);
    EXPECT_EQ(pane.preview(), DetailsPane::Preview::file);
    ASSERT_NE(pane.filePreview(), nullptr);
    // The file is read in the background: its icon first, then its text.
    EXPECT_TRUE(pane.filePreview()->isReading());
    EXPECT_EQ(pane.filePreview()->content().kind, PreviewContent::Kind::other);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !pane.filePreview()->isReading(); }));
    EXPECT_EQ(pane.filePreview()->content().kind, PreviewContent::Kind::text);
    EXPECT_EQ(pane.headline(), "a.txt");
    const QList<DetailsRow> rows = pane.rows();
    // Position matters only at the ends of the list: Type and Size come first, Location last. The
    // dates are looked up by label, so their order is left open.
    EXPECT_EQ(labels(rows).first(2), QStringList({"Type", "Size"}));
    EXPECT_EQ(value(rows, "Size"), ByteCount::fileText(3));
    EXPECT_EQ(value(rows, "Location"), files());
    EXPECT_TRUE(labels(rows).contains("Date modified"));
    EXPECT_TRUE(labels(rows).contains("Date accessed"));
    EXPECT_EQ(labels(rows).last(), "Location");
    // Each label in the caption style and the secondary colour, its value in the callout style.
    QLabel* typeLabel = nullptr;
    for (QLabel* label : pane.findChildren<QLabel*>())
        if (label->text() == QLatin1String("Type"))
            typeLabel = label;
    ASSERT_NE(typeLabel, nullptr);
    EXPECT_EQ(typeLabel->font(), TextStyles::font(TextStyle::caption, pane.font()));
    EXPECT_EQ(typeLabel->palette().color(typeLabel->foregroundRole()),
              TavelinColors::secondary(pane.palette()));
    // The palette tells only which colour was asked for, so the label is also rendered and its
    // pixels read. qGray runs from 0 for black to 255 for white, and the minimum starts at 255.
    // Text drawn at a grey of 20, say, would bring it down to 20 and fail the check against 80.
    const QImage drawn = typeLabel->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
    EXPECT_GT(darkest, 80) << "drawn fainter than the text";

    // The same file again keeps its preview; another one gets its own.
    FilePreview* preview = pane.filePreview();
    waitForListing(*state->activePane(), [&] { state->activePane()->reload(); });
    EXPECT_EQ(pane.filePreview(), preview);
    select(*state, {"Docs"});
    EXPECT_EQ(pane.preview(), DetailsPane::Preview::folderIcon);
    EXPECT_EQ(value(pane.rows(), "Type"), "File folder");
    // A folder has no Size row at all, although Docs holds two files.
    EXPECT_EQ(value(pane.rows(), "Size"), "(none)");
}

TEST_F(DetailsPaneTest, PropertiesOfEachKindOfItem)
{
    // These paths are made up, and the only date expected in their rows is the item's own
    // modification time. The file on disk in the test above also has an access date.
    const QDateTime modified(QDate(2026, 3, 4), QTime(14, 5));
    const auto item = [&](const QString& url, const QString& kind,
                          const std::function<void(FileItem&)>& more) {
        FileItem made;
        made.url = url;
        made.name = url.section('/', -1);
        made.kind = kind;
        made.modified = modified;
        // Runs last, so a case can override what was filled in above.
        more(made);
        return made;
    };
    // Expected dates and sizes are built with dateText() and fileText(), so the cases fix which
    // rows appear and in what order, not how a date or size is worded.
    const QString date = PaneItemModel::dateText(modified);
    // A plain folder reads "File folder" whatever its kind says, even when that is empty, while a
    // package keeps its own kind. Location is the URL without its last part; for "/top" nothing
    // would be left, so "/" is expected.
    const struct {
        const char* name;
        FileItem item;
        QList<DetailsRow> rows;
    } cases[] = {
        {"a file",
         item("/nowhere/a.txt", "Plain text", [](FileItem& i) { i.size = 1500; }),
         {{"Type", "Plain text"},
          {"Size", ByteCount::fileText(1500)},
          {"Date modified", date},
          {"Location", "/nowhere"}}},
        {"a folder",
         item("/nowhere/Docs", "Folder", [](FileItem& i) { i.isDirectory = true; }),
         {{"Type", "File folder"}, {"Date modified", date}, {"Location", "/nowhere"}}},
        {"a package",
         item("/nowhere/Tool.app", "Application",
              [](FileItem& i) {
                  i.isDirectory = true;
                  i.isPackage = true;
                  // Set to show that it is not used: a package has a Size row, but with a dash in
                  // place of 99 bytes.
                  i.size = 99;
              }),
         {{"Type", "Application"},
          {"Size", "\u2013"},
          {"Date modified", date},
          {"Location", "/nowhere"}}},
        {"an archive entry",
         item("/box.zip/in.txt", "Plain text", [](FileItem& i) { i.isVirtual = true; }),
         {{"Type", "Plain text"},
          {"Size", ByteCount::fileText(0)},
          {"Date modified", date},
          {"Location", "/box.zip"}}},
        {"an item at the top",
         item("/top", "", [](FileItem& i) { i.isDirectory = true; }),
         {{"Type", "File folder"}, {"Date modified", date}, {"Location", "/"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetailsPane::properties(c.item), c.rows);
    }
}

TEST_F(DetailsPaneTest, SeveralItemsShowTheirCountAndTheSizeOfTheirFiles)
{
    const auto state = openSample();
    DetailsPane& pane = showPane(*state);
    // Folders count in the headline but add nothing to the size: a.txt and b.txt give 3 + 5 = 8
    // with or without Docs, and two folders alone give 0.
    const struct {
        QStringList selected;
        QString headline;
        qint64 size;
    } cases[] = {
        {{"a.txt", "b.txt"}, "2 items selected", 8},
        {{"a.txt", "Docs", "b.txt"}, "3 items selected", 8},
        {{"Docs", "Music"}, "2 items selected", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline.toStdString());
        select(*state, c.selected);
        EXPECT_EQ(pane.shows(), DetailsPane::Shows::several);
        EXPECT_EQ(pane.preview(), DetailsPane::Preview::severalSymbol);
        EXPECT_EQ(pane.headline(), c.headline);
        EXPECT_EQ(pane.rows(), QList<DetailsRow>({{"Size", ByteCount::fileText(c.size)}}));
    }
}

// An entry inside an archive is written out to be previewed, unless it is too large.
TEST_F(DetailsPaneTest, ArchiveEntriesArePreviewedFromTheirCopy)
{
    const auto state = openSample();
    DetailsPane& pane = showPane(*state);
    PaneState& listed = *state->activePane();
    // The archive is listed like a folder, so its entries have URLs such as box.zip/in.txt and
    // select() works on them unchanged.
    waitForListing(listed, [&] { listed.navigate(path("box.zip")); });
    select(*state, {"in.txt"});
    EXPECT_EQ(pane.preview(), DetailsPane::Preview::archiveEntry);
    ArchiveItemPreview* preview = pane.archivePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isExtracting());
    // Two background steps follow each other: the entry is extracted, then its copy is read. The
    // inner preview is checked only after the first step, and its text only after the second.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !preview->isExtracting(); }));
    ASSERT_TRUE(preview->extracted().has_value());
    ASSERT_NE(preview->preview(), nullptr);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !preview->preview()->isReading(); }));
    EXPECT_EQ(preview->preview()->content().text, "inside");
    EXPECT_FALSE(labels(pane.rows()).contains("Date created"));
    EXPECT_FALSE(labels(pane.rows()).contains("Date accessed"));

    // A then B before A is written out: the preview ends on B.
    select(*state, {"other.txt"});
    select(*state, {"in.txt"});
    select(*state, {"other.txt"});
    // The preview is asked for again, because the pointer taken earlier belongs to a selection
    // that has since changed.
    ASSERT_NE(pane.archivePreview(), nullptr);
    EXPECT_EQ(pane.archivePreview()->url(), path("box.zip") + "/other.txt");
    EXPECT_TRUE(testing_support::waitUntil([&] { return !pane.archivePreview()->isExtracting(); }));
    // Lets work left over from the dropped selections finish and delivers its queued results, so a
    // late "in.txt" would have its chance to replace "other.txt" before the checks.
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    ASSERT_NE(pane.archivePreview()->preview(), nullptr);
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return !pane.archivePreview()->preview()->isReading(); }));
    EXPECT_EQ(pane.archivePreview()->preview()->content().text, "other");
}

TEST_F(DetailsPaneTest, LargeArchiveEntriesKeepTheirIcon)
{
    const auto state = openSample();
    FileItem entry;
    entry.url = path("box.zip") + "/in.txt";
    entry.name = "in.txt";
    entry.isVirtual = true;
    // The limit itself is already too large: extraction starts only below it. The sizes are just
    // claimed by the item, as the real entry holds the 6 bytes of "inside", so it is the listed
    // size that decides.
    const struct {
        qint64 size;
        bool extracted;
    } cases[] = {
        {ArchiveItemPreview::extractionLimit, false},
        {ArchiveItemPreview::extractionLimit + 1, false},
        {ArchiveItemPreview::extractionLimit - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        FileItem item = entry;
        item.size = c.size;
        ArchiveItemPreview preview(item);
        EXPECT_EQ(preview.isExtracting(), c.extracted);
        // Returns at once for the two sizes that never start extracting; the third needs the wait
        // before its result can be checked.
        testing_support::waitUntil([&] { return !preview.isExtracting(); });
        EXPECT_EQ(preview.extracted().has_value(), c.extracted);
    }
}

// An entry that cannot be written out keeps its icon and its spinner goes.
TEST_F(DetailsPaneTest, AnEntryThatCannotBeWrittenOutKeepsItsIcon)
{
    const auto state = openSample();
    FileItem missing;
    // The archive exists but has no such entry, so the extraction itself has to fail. It must
    // still end, leaving neither a copy nor an inner preview.
    missing.url = path("box.zip") + "/gone.txt";
    missing.name = "gone.txt";
    missing.size = 4;
    missing.isVirtual = true;
    ArchiveItemPreview preview(missing);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !preview.isExtracting(); }));
    EXPECT_FALSE(preview.extracted().has_value());
    EXPECT_EQ(preview.preview(), nullptr);
}

} // namespace
