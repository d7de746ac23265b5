/*
 * Renders pane views offscreen into images and checks by counting colours that something was
 * really drawn. One pane over a sample folder goes through the view modes, an opened tree and a
 * recursive search, and then its tab is shown with two panes. The steps build on each other, since
 * the same window state and pane carry their settings from one picture to the next.
 */
#include "explorer/panes/file_tags.h"
#include "explorer/panes/pane_state.h"
#include "explorer/view_fixture.h"
#include "explorer/views/pane_view.h"
#include "explorer/views/tab_content_view.h"
#include "explorer/window/tab_state.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <algorithm>

using namespace explorer_testing;

namespace {

// The number of distinct colours of a picture, up to `enough`.
int colourCount(const QImage& picture, int enough)
{
    // Reads every second pixel in each direction, so a 760 by 420 picture costs at most 380 × 210
    // = 79,800 lookups, and the scan ends early once `enough` colours are seen.
    QSet<QRgb> seen;
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            seen.insert(picture.pixel(x, y));
            if (seen.size() >= enough)
                return int(seen.size());
        }
    }
    return int(seen.size());
}

using ViewPicturesTest = ViewTest;

// Draws every view mode of a sample folder offscreen. With TAVELIN_VIEW_PICTURES naming a
// folder, the pictures are kept there to be looked at.
TEST_F(ViewPicturesTest, EveryViewModeDrawsTheFolder)
{
    makeSampleFolder("sample");
    FileTags::set("Red", true, {path("sample/notes.txt")});
    FileTags::set("Blue", true, {path("sample/notes.txt")});
    auto state = openWindow("sample");
    std::shared_ptr<PaneState> pane = state->activePane();
    CommandLog log;
    auto made = std::make_unique<PaneView>(pane, *state, recording(log), false, [] {});
    // Taken before the move into host(): the view keeps its address while its owner changes.
    PaneView& view = *made;
    QWidget& window = host(std::move(made), *state, {760, 420});
    const QString keep = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
    for (ViewMode::Value mode : ViewMode::all) {
        SCOPED_TRACE(ViewMode::rawValue(mode).toStdString());
        pane->setViewMode(mode);
        pane->setSelection({path("sample/notes.txt")});
        // The first pass lets the view react to the new mode, the wait lets pool work end, and the
        // second pass delivers what that work posted back before the grab.
        QApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        const QImage picture = window.grab().toImage();
        // Counting stops at 40, so a passing result is 21 to 40; an evenly filled picture would
        // give 1.
        EXPECT_GT(colourCount(picture, 40), 20);
        EXPECT_EQ(view.overlay(), PaneView::Overlay::none);
        if (!keep.isEmpty())
            picture.save(QDir(keep).filePath(ViewMode::rawValue(mode) + ".png"));
    }
    // The Details tree with a folder open, then search results with their folders.
    pane->setViewMode(ViewMode::list);
    // Expanding changes the displayed list: look the folder up first.
    const QList<FileItem> shown = pane->displayedItems();
    // The iterator points into `shown`, a list held here, so it stays valid when expanding changes
    // the pane's own list.
    const auto pictures = std::find_if(
        shown.begin(), shown.end(), [](const FileItem& item) { return item.name == "Pictures"; });
    ASSERT_NE(pictures, shown.end());
    pane->setExpanded(*pictures, true);
    EXPECT_TRUE(testing_support::waitUntil([&] { return pane->displayedItems().size() == 9; }));
    QApplication::processEvents();
    const QImage tree = window.grab().toImage();
    if (!keep.isEmpty())
        tree.save(QDir(keep).filePath("listTree.png"));
    // Switched on before the filter text is set, so that the text is searched for in subfolders
    // from the start.
    pane->setRecursiveSearch(true);
    waitForListing(*pane, [&] { pane->setFilterText("beach"); });
    EXPECT_TRUE(testing_support::waitUntil([&] { return !pane->isSearching(); }));
    ASSERT_EQ(pane->displayedItems().size(), 1);
    QApplication::processEvents();
    const QImage found = window.grab().toImage();
    if (!keep.isEmpty())
        found.save(QDir(keep).filePath("listSearch.png"));
    pane->setFilterText("");

    // The two-pane tab with its compact address rows.
    state->currentTab().toggleDualPane();
    // The fixture has one host_ to own a window, so `window` and `view` must not be used after the
    // second host() call.
    auto tab = std::make_unique<TabContentView>(state->currentTab(), *state);
    QWidget& dual = host(std::move(tab), *state, {1100, 420});
    waitListed(*state->currentTab().right());
    QApplication::processEvents();
    const QImage twoPanes = dual.grab().toImage();
    EXPECT_GT(colourCount(twoPanes, 40), 20);
    if (!keep.isEmpty())
        twoPanes.save(QDir(keep).filePath("dualPane.png"));
}

} // namespace
