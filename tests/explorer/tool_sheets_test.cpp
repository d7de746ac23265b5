/*
 * Checks which files or folder each tool request picks up: the selection, a path passed in, or the
 * current folder, and when an archive or Recents turns it away. A request is an optional value on
 * the window state, filled by the start or show call and read back here. It stays until replaced
 * or cleared, so tests reset it before expecting a later call to leave it empty.
 */
#include "explorer/archive_maker.h"
#include "explorer/command_fixture.h"
#include "explorer/panes/pane_state.h"

using namespace explorer_testing;

namespace {

class ToolSheetsTest : public CommandTest {
protected:
    // A window on "a.txt", "b.txt", the folders "Docs" and "Pics", and "box.zip".
    std::unique_ptr<WindowState> openSample()
    {
        makeFile("a.txt");
        makeFile("b.txt");
        makeFile("Docs/d.txt");
        makeFolder("Pics");
        // makeArchive returns an error text, empty on success. EXPECT is used because ASSERT needs
        // a function that returns void.
        EXPECT_EQ(makeArchive(path("box.zip"), MadeFormat::zip, {MadeEntry::file("in.txt")}), "");
        return openWindow();
    }
    void openBox(WindowState& state)
    {
        waitForListing(*state.activePane(), [&] { state.activePane()->navigate(path("box.zip")); });
    }
    void openRecents(WindowState& state)
    {
        waitForListing(*state.activePane(),
                       [&] { state.activePane()->navigate(PaneState::recentsURL()); });
    }
};

TEST_F(ToolSheetsTest, PropertiesOfTheSelectionElseOfTheFolder)
{
    const auto state = openSample();
    state->showProperties();
    ASSERT_TRUE(state->properties());
    EXPECT_EQ(state->properties()->urls, QStringList{files()});

    select(*state, {"b.txt", "a.txt"});
    state->showProperties();
    // The order is that of the listing, not the order of selecting: "b.txt" was named first but
    // comes second.
    EXPECT_EQ(state->properties()->urls, paths({"a.txt", "b.txt"}));
    // "a.txt" and "b.txt" are still selected, so this shows that a path passed in wins over the
    // selection.
    state->showProperties(QStringList{path("Docs")});
    EXPECT_EQ(state->properties()->urls, paths({"Docs"}));

    // Inside an archive the details pane shows the entry instead.
    state->setProperties(std::nullopt);
    openBox(*state);
    SignalCount details(state.get(), &WindowState::showDetailsPaneRequested);
    state->showProperties();
    EXPECT_EQ(details.count(), 1);
    EXPECT_FALSE(state->properties());

    // Recents with nothing selected has no folder of its own to show.
    openRecents(*state);
    state->showProperties();
    // In Recents a path passed in opens nothing either, unlike the call with "Docs" above.
    state->showProperties(QStringList{path("a.txt")});
    EXPECT_FALSE(state->properties());
}

TEST_F(ToolSheetsTest, BatchRenameTakesTheSelectionOutsideArchives)
{
    const auto state = openSample();
    state->startBatchRename();
    EXPECT_FALSE(state->batchRename());
    select(*state, {"a.txt", "Docs"});
    state->startBatchRename();
    ASSERT_TRUE(state->batchRename());
    // Listing order again, with the folder ahead of the file.
    EXPECT_EQ(state->batchRename()->urls, paths({"Docs", "a.txt"}));

    state->setBatchRename(std::nullopt);
    openBox(*state);
    select(*state, {"in.txt"});
    state->startBatchRename();
    EXPECT_FALSE(state->batchRename());
    EXPECT_EQ(state->errorMessage(), readOnly);
}

TEST_F(ToolSheetsTest, ChecksumTakesTheFirstSelectedFile)
{
    const auto state = openSample();
    select(*state, {"Docs", "Pics"});
    state->startChecksum();
    EXPECT_FALSE(state->checksumURL());
    // The folder is skipped, not refused: "Docs" is selected too, yet "b.txt" is taken.
    select(*state, {"Docs", "b.txt"});
    state->startChecksum();
    EXPECT_EQ(state->checksumURL(), path("b.txt"));
    state->startChecksum(path("a.txt"));
    EXPECT_EQ(state->checksumURL(), path("a.txt"));

    // An entry of an archive is written out first.
    openBox(*state);
    select(*state, {"in.txt"});
    state->startChecksum();
    // The entry is written out as background work, so the path is ready only once the window is
    // idle.
    waitIdle(*state);
    ASSERT_TRUE(state->checksumURL());
    // The step before left "a.txt" here, so the ending proves that a new path arrived. The next
    // check shows that it is a file outside the archive.
    EXPECT_TRUE(state->checksumURL()->endsWith("/in.txt"));
    EXPECT_NE(state->checksumURL(), path("box.zip/in.txt"));
}

TEST_F(ToolSheetsTest, FolderSyncComparesTheLeftPaneWithTheRightOne)
{
    const auto state = openSample();
    state->startFolderSync(true);
    ASSERT_TRUE(state->folderSync());
    EXPECT_EQ(state->folderSync()->left, files());
    EXPECT_FALSE(state->folderSync()->right);
    EXPECT_TRUE(state->folderSync()->compareOnly);

    TabState& tab = state->currentTab();
    tab.toggleDualPane();
    waitListed(*tab.right());
    waitForListing(*tab.right(), [&] { tab.right()->navigate(path("Docs")); });
    // With the right pane active, left must still be the left pane's folder: sides go by position,
    // not by focus.
    tab.setActiveSide(PaneSide::right);
    // Copied first, because the next call replaces the request. A new id marks it as a new one.
    const QUuid before = state->folderSync()->id;
    state->startFolderSync(false);
    EXPECT_NE(state->folderSync()->id, before);
    EXPECT_EQ(state->folderSync()->left, files());
    EXPECT_EQ(state->folderSync()->right, path("Docs"));
    EXPECT_FALSE(state->folderSync()->compareOnly);
}

TEST_F(ToolSheetsTest, DiskUsageOfTheFirstSelectedFolderElseTheCurrentOne)
{
    const auto state = openSample();
    // In the last case "Pics" is selected before "Docs", but "Docs" is first in the listing and
    // wins.
    const struct {
        const char* name;
        QStringList selected;
        QString folder;
    } cases[] = {
        {"nothing selected", {}, files()},
        {"a file", {"a.txt"}, files()},
        {"a file and folders", {"a.txt", "Pics", "Docs"}, path("Docs")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(*state, c.selected);
        state->showDiskUsage();
        ASSERT_TRUE(state->diskUsage());
        EXPECT_EQ(state->diskUsage()->url, c.folder);
    }
    // Clears the "Docs" left by the last case, which would otherwise hide that Recents has no
    // folder to measure.
    state->setDiskUsage(std::nullopt);
    openRecents(*state);
    state->showDiskUsage();
    EXPECT_FALSE(state->diskUsage());
    // Here a path passed in is enough, even in Recents.
    state->showDiskUsage(path("Pics"));
    ASSERT_TRUE(state->diskUsage());
    EXPECT_EQ(state->diskUsage()->url, path("Pics"));
}

} // namespace
