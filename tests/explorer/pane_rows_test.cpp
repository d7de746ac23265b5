/*
 * Checks how a pane's rows are ordered, filtered, expanded and searched. The first tests call the
 * ordering and the name patterns directly on made-up names; the later ones open a pane on real
 * files or an archive and read its state back. Sorting, expansion and plain filtering are checked
 * right after the call, while a recursive search runs in the background and has to be waited for.
 * Such a search needs both the recursive switch and a filter text that is not blank.
 */
#include "explorer/app_settings.h"
#include "explorer/archive_maker.h"
#include "explorer/pane_fixture.h"
#include "explorer/panes/name_matcher.h"
#include "explorer/panes/pane_state.h"
#include "explorer/panes/sort_descriptor.h"

#include <QDir>

#include <atomic>
#include <gtest/gtest.h>

namespace {

using explorer_testing::PaneTest;

// Builds a row without touching the disk. A folder gets size 0 whatever is passed; its measured
// size is a separate field that a test sets itself.
FileItem row(const QString& name, bool folder = false, qint64 size = 0, qint64 modified = 0,
             const QString& kind = QString())
{
    FileItem item;
    item.url = "/r/" + name;
    item.name = name;
    item.isDirectory = folder;
    item.size = folder ? 0 : size;
    item.modified = QDateTime::fromSecsSinceEpoch(modified, Qt::UTC);
    item.kind = kind;
    return item;
}

QStringList namesOf(const QList<FileItem>& items)
{
    QStringList names;
    for (const FileItem& item : items)
        names.append(item.name);
    return names;
}

TEST(RowOrderTest, ColumnsDirectionsAndFoldersFirst)
{
    // A package is a directory, yet it sorts among the files when folders come first: Viewer.app
    // ends up after file10.txt, not beside b and Big.
    FileItem app = row("Viewer.app", true);
    app.isPackage = true;
    // The one folder with a measured size: by size it counts as 500 and comes last, after
    // file10.txt with 30.
    FileItem measured = row("Big", true);
    measured.folderSize = 500;
    const QList<FileItem> items = {
        row("file10.txt", false, 30, 300, "Text"),
        row("File2.txt", false, 10, 100, "Text"),
        row("b", true, 0, 200),
        row("a.png", false, 20, 400, "Image"),
        row("Écrit.txt", false, 0, 50, "Text"),
        app,
        measured,
        row("edit.txt", false, 5, 500, "Text"),
    };
    using Field = SortDescriptor::Field;
    // By size, b and Viewer.app are unmeasured and precede Écrit.txt with 0; then come 5, 10, 20,
    // 30 and 500. By date, Viewer.app and Big tie at 0 and come out as they stand in the input. By
    // kind, the folders have an empty kind, which sorts before Image and Text, and the second
    // descriptor orders the names within one kind. A descending name order turns folders and files
    // round separately, so the folders stay on top.
    const struct {
        const char* label;
        SortOrder order;
        bool foldersFirst;
        QStringList names;
    } cases[] = {
        {"name, folders first",
         {{Field::name, true}},
         true,
         {"b", "Big", "a.png", "Écrit.txt", "edit.txt", "File2.txt", "file10.txt", "Viewer.app"}},
        {"name descending, folders first",
         {{Field::name, false}},
         true,
         {"Big", "b", "Viewer.app", "file10.txt", "File2.txt", "edit.txt", "Écrit.txt", "a.png"}},
        {"name, mixed",
         {{Field::name, true}},
         false,
         {"a.png", "b", "Big", "Écrit.txt", "edit.txt", "File2.txt", "file10.txt", "Viewer.app"}},
        {"size: unmeasured folders below empty files",
         {{Field::size, true}},
         false,
         {"b", "Viewer.app", "Écrit.txt", "edit.txt", "File2.txt", "a.png", "file10.txt", "Big"}},
        {"modified, newest first",
         {{Field::modified, false}},
         false,
         {"edit.txt", "a.png", "file10.txt", "b", "File2.txt", "Écrit.txt", "Viewer.app", "Big"}},
        {"kind, plain text order, then name",
         {{Field::kind, true}, {Field::name, true}},
         false,
         {"b", "Big", "Viewer.app", "a.png", "Écrit.txt", "edit.txt", "File2.txt", "file10.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(namesOf(RowOrder::sorted(items, c.order, c.foldersFirst)), c.names);
    }
}

TEST(RowOrderTest, NaturalNameOrder)
{
    // The order is the sign of first against second. Runs of digits compare as numbers, so 2 is
    // below 10 and x09 equals x9. An accent decides when the letters are otherwise equal: résumé
    // comes after resume but before resumf, because e is below f.
    const struct {
        const char* first;
        const char* second;
        int order;
    } cases[] = {
        {"File 2", "File 10", -1},
        {"file 2", "File 10", -1},
        {"a", "B", -1},
        {"x09", "x9", 0},
        {"x9", "x10", -1},
        {"résumé", "resume", 1},
        {"résumé", "resumf", -1},
        {"", "a", -1},
        {"abc", "abc", 0},
        {"A", "a", -1}, // equal without case: the exact characters decide
        {"v1.10", "v1.9", 1},
        {"99999999999999999999", "100000000000000000000", -1}, // beyond 64 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        const int result =
            RowOrder::compareNames(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
        // Just the sign counts, so any positive result becomes 1 and any negative one -1.
        EXPECT_EQ((result > 0) - (result < 0), c.order);
    }
}

TEST(RowOrderTest, NameKeysOrderAsTheNamesCompare)
{
    // Names picked to sit close together: leading zeros, digits next to letters and punctuation,
    // accents, a ligature, a control character and an emoji. A NameKey must give the same sign as
    // compareNames for every ordered pair, a name with itself included; otherwise sorting by keys
    // would order rows differently from comparing the names.
    const char* const names[] = {
        "File 2", "File 10", "file 2", "a", "B", "A", "x09", "x9", "x10", "x007y", "x7z",
        "résumé", "resume", "resumf", "", "abc", "v1.10", "v1.9", "a0b", "ab", "a00", "a0",
        "a0x", "ax", "a1b", "a01c", "a1", "a:", "a/", "a 1", "a-1", "0", "00", "1",
        "99999999999999999999", "100000000000000000000", "a😀", "a\uffff", "Ünïcode 3",
        "unicode 03", "ﬁle", "A b", "a B", "a\x01", "\u00e9t\u00e9 12"};
    std::vector<QString> all;
    for (const char* name : names)
        all.push_back(QString::fromUtf8(name));
    for (const QString& first : all) {
        const RowOrder::NameKey firstKey = RowOrder::NameKey::of(first);
        for (const QString& second : all) {
            SCOPED_TRACE((first + QStringLiteral(" / ") + second).toStdString());
            const int expected = RowOrder::compareNames(first, second);
            const int result = firstKey.compare(RowOrder::NameKey::of(second));
            EXPECT_EQ((result > 0) - (result < 0), (expected > 0) - (expected < 0));
        }
    }
}

TEST(NameMatcherTest, Patterns)
{
    // A pattern without * or ? matches anywhere in the name, so txt finds notes.txt.bak; with one
    // it must cover the whole name, so *.txt does not. Both kinds ignore case. Accents differ:
    // resum* matches Résumé, plain resume does not. A ? takes exactly one character, so it fails
    // on an empty name, and file?.txt fails on file10.txt. A leading space is part of the pattern.
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.txt", "Notes.TXT", true},
        {"*.txt", "notes.txt.bak", false},
        {"txt", "Notes.TXT", true},
        {"txt", "notes.txt.bak", true},
        {"?", "a", true},
        {"?", "ab", false},
        {"?", "", false},
        {"resum*", "Résumé", true},
        {"resume", "Résumé", false},
        {"RÉSUMÉ", "résumé", true},
        {"*", "", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*report?", "Q3 report1", true},
        {"**a", "bba", true},
        {"file?.txt", "file10.txt", false},
        {" a", "b a", true},
        {"", "anything", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        EXPECT_EQ(NameMatcher::make(QString::fromUtf8(c.pattern))(QString::fromUtf8(c.name)),
                  c.matches);
    }
}

TEST_F(PaneTest, SortByColumnTogglesTheDirection)
{
    const auto pane = openPane();
    // value(0) gives a default descriptor when the order is empty instead of reading past the end.
    const auto first = [&] { return pane->sortOrder().value(0); };
    // Without a direction, sort flips the column already in use, here from ascending to
    // descending. A different column starts ascending, as size does below although name was
    // descending.
    pane->sort(SortColumn::name);
    EXPECT_EQ(first(), (SortDescriptor{SortDescriptor::Field::name, false}));
    pane->sort(SortColumn::name);
    EXPECT_EQ(first(), (SortDescriptor{SortDescriptor::Field::name, true}));
    pane->sort(SortColumn::name, false);
    pane->sort(SortColumn::size);
    EXPECT_EQ(first(), (SortDescriptor{SortDescriptor::Field::size, true}));
    // The new column replaces the order instead of being added to it: one descriptor remains.
    pane->sort(SortColumn::kind, false);
    EXPECT_EQ(pane->sortOrder(), SortOrder({{SortDescriptor::Field::kind, false}}));
    EXPECT_EQ(pane->sortColumn(), SortColumn::kind);
    // An empty order counts as name ascending: the column reads as name, and sorting by name then
    // flips it to descending.
    pane->setSortOrder({});
    EXPECT_EQ(pane->sortColumn(), SortColumn::name);
    pane->sort(SortColumn::name);
    EXPECT_EQ(first(), (SortDescriptor{SortDescriptor::Field::name, false}));
    // A field such as pixels, which the pane can't report as a sort column, reads as the name
    // column.
    pane->setSortOrder({{SortDescriptor::Field::pixels, true}});
    EXPECT_EQ(pane->sortColumn(), SortColumn::name);
}

TEST_F(PaneTest, ExpandedFoldersShowTheirChildrenBelowThem)
{
    makeFile("Outer/Inner/deep.txt");
    makeFile("Outer/z.txt");
    makeFile("top.txt");
    const auto pane = openPane();
    // Rows are looked up anew and copied on each call, because expanding and collapsing change the
    // list. A missing row fails the test and yields an empty item.
    const auto rowOf = [&](const QString& relative) {
        for (const FileItem& item : pane->displayedItems()) {
            if (item.url == path(relative))
                return item;
        }
        ADD_FAILURE() << relative.toStdString() << " is not a row";
        return FileItem{};
    };
    // Outer goes first: Inner is not a row until its parent is open. The names are read without a
    // wait, so the children must be in place when setExpanded returns.
    pane->setExpanded(rowOf("Outer"), true);
    pane->setExpanded(rowOf("Outer/Inner"), true);
    EXPECT_EQ(names(*pane), QStringList({"Outer", "Inner", "deep.txt", "z.txt", "top.txt"}));
    // Depth counts the open folders above a row: Outer has 0, Inner 1, deep.txt 2.
    EXPECT_EQ(rowOf("Outer/Inner/deep.txt").depth, 2);

    // The expansion survives a listing.
    waitForListing(*pane, [&] { pane->reload(); });
    EXPECT_EQ(names(*pane), QStringList({"Outer", "Inner", "deep.txt", "z.txt", "top.txt"}));

    // Collapsing the outer folder collapses the inner one and takes the selection up.
    pane->setSelection({path("Outer/Inner/deep.txt")});
    pane->setExpanded(rowOf("Outer"), false);
    EXPECT_EQ(names(*pane), QStringList({"Outer", "top.txt"}));
    EXPECT_TRUE(pane->expanded().isEmpty());
    EXPECT_EQ(pane->selection(), QSet<QString>({path("Outer")}));

    // A file is not expanded.
    pane->setExpanded(rowOf("top.txt"), true);
    EXPECT_TRUE(pane->expanded().isEmpty());
}

TEST_F(PaneTest, ExpansionStopsAtTwelveLevels)
{
    // A chain of fifteen nested folders, L0 to L14, which reaches deeper than the limit.
    QString relative = "L0";
    for (int level = 1; level <= 14; ++level)
        relative += QString("/L%1").arg(level);
    makeFolder(relative);
    const auto pane = openPane();
    for (int level = 0; level <= 14; ++level) {
        const qsizetype before = pane->displayedItems().size();
        // While opening a folder shows its child, step level finds level + 1 rows. Opening L11
        // adds L12 at depth 12, the thirteenth row; opening L12 adds none. At level 13 there are
        // still 13 rows, so the loop ends before at(13) would read past the end.
        if (before <= level)
            break;
        pane->setExpanded(pane->displayedItems().at(level), true);
    }
    const QList<FileItem>& rows = pane->displayedItems();
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows.last().depth, 12);
    EXPECT_EQ(rows.last().name, "L12");
    EXPECT_TRUE(pane->expanded().contains(rows.last().url)) << "expanded, yet shows nothing";
}

TEST_F(PaneTest, FilterNarrowsTheRowsAndBlankTextRestoresThem)
{
    makeFile("Notes.TXT");
    makeFile("notes.txt.bak");
    makeFile("photo.png");
    const auto pane = openPane();
    pane->setFilterText("*.txt");
    EXPECT_EQ(names(*pane), QStringList({"Notes.TXT"}));
    pane->setFilterText("txt");
    EXPECT_EQ(names(*pane), QStringList({"Notes.TXT", "notes.txt.bak"}));
    // Spaces and a tab alone count as no filter, so the three rows return.
    pane->setFilterText(" \t ");
    EXPECT_EQ(names(*pane).size(), 3);
    EXPECT_FALSE(pane->isSearching());
    EXPECT_FALSE(pane->isRecursiveResult());
    pane->setRecursiveSearch(true);
    EXPECT_FALSE(pane->isRecursiveResult()) << "a blank text searches nothing";
    EXPECT_FALSE(pane->isSearching());
}

TEST_F(PaneTest, SearchFindsNamesInTheSubtreeButNotInHiddenFolders)
{
    makeFile("a/report.txt");
    makeFile("a/b/c/report-2.txt");
    makeFile(".secret/report-3.txt");
    makeFile("a/other.txt");
    makeFolder("report folder");
    // The link leads to a/b: were it followed, report-2.txt would be found twice.
    makeLink("a/linked", path("a/b"));
    const auto pane = openPane();
    // The switch goes on while the text is still blank, which searches nothing, so the result
    // waited for is that of the text.
    pane->setRecursiveSearch(true);
    waitForListing(*pane, [&] { pane->setFilterText("report"); });
    EXPECT_FALSE(pane->isSearching());
    EXPECT_TRUE(pane->isRecursiveResult());
    EXPECT_EQ(names(*pane), QStringList({"report folder", "report-2.txt", "report.txt"}));
    for (const FileItem& item : pane->displayedItems())
        EXPECT_EQ(item.depth, 0);

    AppSettings::shared().setShowHidden(true);
    // The switch is on already; setting it again runs the search anew with the changed setting.
    waitForListing(*pane, [&] { pane->setRecursiveSearch(true); });
    EXPECT_EQ(names(*pane),
              QStringList({"report folder", "report-2.txt", "report-3.txt", "report.txt"}));
}

TEST_F(PaneTest, SearchStopsAtItsLimit)
{
    // Three folders of 700 files give 2100 matches. The size check can hold only while searchLimit
    // is at most that; a higher limit needs more files here.
    for (int folder = 0; folder < 3; ++folder) {
        const QString base = path(QString("F%1").arg(folder));
        QDir().mkpath(base);
        for (int i = 0; i < 700; ++i)
            makeFile(QString("F%1/match%2.txt").arg(folder).arg(i), "");
    }
    const auto pane = openPane();
    pane->setRecursiveSearch(true);
    waitForListing(*pane, [&] { pane->setFilterText("match"); });
    EXPECT_EQ(pane->displayedItems().size(), PaneState::searchLimit);
    EXPECT_FALSE(pane->isSearching());
}

TEST_F(PaneTest, ARealArchiveIsListedAndSearchedAsAReadOnlyFolder)
{
    using explorer_testing::MadeEntry;
    const QString archive = path("box.zip");
    ASSERT_EQ(explorer_testing::makeArchive(archive, explorer_testing::MadeFormat::zip,
                                            {MadeEntry::file("top.txt"),
                                             MadeEntry::file("docs/a.txt"),
                                             MadeEntry::file("docs/deeper/b.md")}),
              QString());
    const auto pane = openPane("box.zip");
    EXPECT_TRUE(pane->isInArchive());
    EXPECT_EQ(names(*pane), QStringList({"docs", "top.txt"}));

    waitForListing(*pane, [&] { pane->navigate(archive + "/docs"); });
    EXPECT_EQ(names(*pane), QStringList({"deeper", "a.txt"}));

    // Back at the archive's root, b.md lies two folders down in docs/deeper, so finding it shows
    // that the search covers the whole subtree.
    waitForListing(*pane, [&] { pane->goUp(); });
    pane->setRecursiveSearch(true);
    waitForListing(*pane, [&] { pane->setFilterText("*.md"); });
    EXPECT_EQ(names(*pane), QStringList({"b.md"}));
}

TEST_F(PaneTest, ACancelledSearchLeavesTheRowsAlone)
{
    makeFile("x.txt");
    makeFile("Sub/x-inner.txt");
    const QString archive = path("box.zip");
    const auto gate = makeGate();
    // A copy of the current hooks, so whatever is not replaced below stays as it is.
    auto hooks = std::make_shared<ArchiveListing>(*ArchiveListing::current());
    hooks->location = [archive](const QString& p) -> std::optional<ArchiveListing::Place> {
        if (p == archive)
            return ArchiveListing::Place{archive, QString()};
        return std::nullopt;
    };
    hooks->items = [archive](const ArchiveListing::Place&, bool,
                             std::stop_token) -> FileResult<QList<FileItem>> {
        FileItem a;
        a.url = archive + "/x-a.txt";
        a.name = "x-a.txt";
        a.isVirtual = true;
        FileItem b = a;
        b.url = archive + "/y.txt";
        b.name = "y.txt";
        return QList<FileItem>{a, b};
    };
    std::atomic<int> searches = 0;
    // The search stops at the gate and is still running when the test switches it off. Its find,
    // x-found.txt, matches the filter x-, so it would show up as a row if the late result were
    // applied.
    hooks->search = [gate, &searches, archive](const ArchiveListing::Place&,
                                               const NameMatcher::Matcher& matches, bool, int,
                                               std::stop_token) {
        ++searches;
        gate->wait();
        FileItem found;
        found.url = archive + "/deep/x-found.txt";
        found.name = "x-found.txt";
        found.isVirtual = true;
        return matches(found.name) ? QList<FileItem>{found} : QList<FileItem>{};
    };
    ArchiveListing::install(hooks);
    const auto pane = openPane("box.zip");
    ASSERT_EQ(names(*pane), QStringList({"x-a.txt", "y.txt"}));

    // Inside an archive the content switch falls back to the archive's name search.
    pane->setContentSearch(true);
    pane->setRecursiveSearch(true);
    pane->setFilterText("x-");
    // Waits until the search has begun; switched off earlier, it might not run at all, and no late
    // result would be tested.
    ASSERT_TRUE(testing_support::waitUntil([&] { return searches >= 1; }));
    EXPECT_TRUE(pane->isSearching());
    // Turning the search off filters plainly at once; the late result is ignored.
    pane->setRecursiveSearch(false);
    EXPECT_FALSE(pane->isSearching());
    // The plain filter works on the rows already listed: x- keeps x-a.txt and drops y.txt.
    EXPECT_EQ(names(*pane), QStringList({"x-a.txt"}));
    // Opening the gate and settling lets the late result reach the main thread before the rows are
    // checked again.
    gate->open();
    settle();
    EXPECT_EQ(names(*pane), QStringList({"x-a.txt"}));
    EXPECT_FALSE(pane->isSearching());
}

} // namespace
