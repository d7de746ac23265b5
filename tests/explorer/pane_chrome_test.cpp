#include "brand/tavelin_colors.h"
#include "explorer/archive_maker.h"
#include "explorer/panes/icon_cache.h"
#include "explorer/panes/pane_state.h"
#include "explorer/view_fixture.h"
#include "explorer/views/address_row.h"
#include "explorer/views/explorer_highlight.h"
#include "explorer/views/file_drag.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/icon_size_slider.h"
#include "explorer/views/pane_item_model.h"
#include "explorer/views/pane_view.h"
#include "explorer/views/path_bar.h"
#include "explorer/views/search_field.h"
#include "explorer/views/status_bar.h"
#include "explorer/views/subfolder_menu.h"
#include "explorer/views/tab_content_view.h"
#include "explorer/views/tag_swatches.h"
#include "explorer/app_settings.h"
#include "explorer/window/tab_state.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

using namespace explorer_testing;

namespace {

using ChromeTest = ViewTest;

TEST(HoverButtonTest, TheFillFollowsPressHoverAndEnabled)
{
    const struct {
        bool pressed, hovered, enabled;
        qreal opacity;
    } cases[] = {{true, false, true, 0.14}, {true, true, true, 0.14},  {false, true, true, 0.07},
                 {false, true, false, 0.0}, {false, false, true, 0.0}, {true, false, false, 0.14}};
    for (const auto& c : cases)
        EXPECT_EQ(HoverButton::fillOpacity(c.pressed, c.hovered, c.enabled), c.opacity);
}

// A disabled button's label is the secondary colour at half its opacity, in either appearance.
TEST(HoverButtonTest, ADisabledLabelIsTheSecondaryColourAtHalfItsOpacity)
{
    for (const QColor ink : {QColor(20, 20, 20), QColor(235, 235, 235)}) {
        QPalette palette;
        palette.setColor(QPalette::WindowText, ink);
        EXPECT_EQ(HoverButton::labelColor(palette, true), ink);
        const QColor disabled = HoverButton::labelColor(palette, false);
        EXPECT_EQ(disabled.rgb(), ink.rgb());
        EXPECT_NEAR(disabled.alphaF(), TavelinColors::secondaryOpacity * 0.5, 0.01);
    }
}

TEST(ExplorerHighlightTest, LightAndDarkLooksFollowThePalette)
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    EXPECT_EQ(ExplorerHighlight::hover(light), QColor(0xE5, 0xF3, 0xFF));
    EXPECT_EQ(ExplorerHighlight::selected(light), QColor(0xCC, 0xE8, 0xFF));
    EXPECT_EQ(ExplorerHighlight::border(light), QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(ExplorerHighlight::hover(dark), QColor::fromRgbF(1, 1, 1, 0.08f));
    EXPECT_EQ(ExplorerHighlight::selected(dark), QColor::fromRgbF(0.27f, 0.39f, 0.52f));
    EXPECT_EQ(ExplorerHighlight::border(dark), QColor::fromRgbF(0.85f, 0.85f, 0.85f));
}

TEST(TagSwatchesTest, AtMostFourDotsAndEveryNameInTheTip)
{
    const QStringList six = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
    EXPECT_EQ(TagSwatches::width(0), 0);
    EXPECT_EQ(TagSwatches::width(1), 9);
    EXPECT_EQ(TagSwatches::width(4), 9 + 3 * 6);
    EXPECT_EQ(TagSwatches::width(6), TagSwatches::width(4));
    EXPECT_EQ(TagSwatches::toolTip(six), "Red, Orange, Yellow, Green, Blue, Purple");
    EXPECT_EQ(TagSwatches::accessibleText({}), "Tags: ");
}

TEST(DrawnIconTest, TheDrawnIconsAreClearAroundTheirShape)
{
    for (bool folder : {false, true}) {
        const QImage picture = IconCache::fallback(folder).pixmap(64, 64).toImage();
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(63, 63)), 0);
        EXPECT_GT(qAlpha(picture.pixel(32, 40)), 0);
    }
}

TEST(IconSizeTest, TheButtonsStepWithinBounds)
{
    EXPECT_EQ(IconSizeSlider::smaller(40), 32);
    EXPECT_EQ(IconSizeSlider::smaller(32), 32);
    EXPECT_EQ(IconSizeSlider::bigger(500), 512);
    EXPECT_EQ(IconSizeSlider::bigger(72), 104);
}

TEST_F(ChromeTest, TheStatusBarCountsTheFolderAndTheSelection)
{
    makeFile("status/folder/inner.txt");
    makeFolder("status/second");
    makeFile("status/empty.txt", "");
    makeFile("status/big.bin", QByteArray(1500, 'b'));
    makeFile("status/small.bin", QByteArray(500, 's'));
    makeFolder("status/nothing");
    auto state = openWindow("status");
    PaneState& pane = *state->activePane();
    const auto at = [&](const QString& name) { return path("status/" + name); };
    EXPECT_EQ(StatusBar::summary(pane), "6 items");
    const struct {
        const char* name;
        QSet<QString> selection;
        std::optional<QString> text;
    } cases[] = {
        {"nothing", {}, std::nullopt},
        {"two folders", {at("folder"), at("second")}, "2 items selected"},
        {"an empty file", {at("empty.txt")}, "1 item selected"},
        {"two files", {at("big.bin"), at("small.bin")}, "2 items selected  2 KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pane.setSelection(c.selection);
        EXPECT_EQ(StatusBar::selectionSummary(pane), c.text);
    }
    pane.setViewMode(ViewMode::list);
    FileItem folder;
    for (const FileItem& item : pane.displayedItems()) {
        if (item.name == "folder")
            folder = item;
    }
    pane.setExpanded(folder, true);
    EXPECT_TRUE(testing_support::waitUntil([&] { return pane.displayedItems().size() == 7; }));
    EXPECT_EQ(StatusBar::summary(pane), "6 items");
    {
        // A count in the locale's grouping.
        for (int index = 0; index < 1234; ++index)
            makeFile(QStringLiteral("many/%1").arg(index));
        auto many = openWindow("many");
        EXPECT_EQ(StatusBar::summary(*many->activePane()), "1,234 items");
        many->activePane()->setSelection({path("many/1")});
        EXPECT_EQ(StatusBar::selectionSummary(*many->activePane()), "1 item selected  1 byte");
    }

    auto bar = std::make_unique<StatusBar>(pane);
    StatusBar& shown = *bar;
    host(std::move(bar), *state);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !shown.freeSpaceText().isEmpty(); }));
    EXPECT_TRUE(shown.freeSpaceText().endsWith(" free"));
    EXPECT_FALSE(shown.showsSlider());
    pane.setViewMode(ViewMode::icons);
    EXPECT_TRUE(shown.showsSlider());
    pane.setSelection({at("big.bin")});
    EXPECT_EQ(shown.selectionText(), "1 item selected  2 KB");
    waitForListing(pane, [&] { pane.navigate(PaneState::recentsURL()); });
    EXPECT_EQ(shown.freeSpaceText(), "");
}

TEST(PathBarTest, CrumbsRunFromBelowTheRootToTheFolder)
{
    EXPECT_EQ(PathBar::crumbs("/", false), QStringList{"/"});
    EXPECT_EQ(PathBar::displayName("/"), "Computer"); // no platform: no volume known
    EXPECT_EQ(PathBar::crumbs("/a/b/c", false), (QStringList{"/a", "/a/b", "/a/b/c"}));
    EXPECT_EQ(PathBar::crumbs("/a/b/c", true), QStringList{});
    EXPECT_EQ(PathBar::displayName("/a/b/inside.zip/folder"), "folder");
}

TEST(PathBarTest, CrumbsFoldFromTheFrontWhenTheyDoNotFit)
{
    const QFontMetricsF metrics{QFont()};
    const QStringList crumbs = {"/alpha", "/alpha/beta", "/alpha/beta/gamma"};
    const auto cost = [&](const QString& crumb) {
        return metrics.horizontalAdvance(PathBar::displayName(crumb)) + 8 + 18;
    };
    const qreal all = cost(crumbs[0]) + cost(crumbs[1]) + cost(crumbs[2]);
    const qreal lastTwo = cost(crumbs[1]) + cost(crumbs[2]);
    const struct {
        const char* name;
        qreal width;
        int visible;
    } cases[] = {
        {"unmeasured", 0, 3},
        {"exactly the room of all", all, 3},
        {"a point short of all: the first folds", all - 1, 2},
        {"two with the overflow menu", lastTwo + 26, 2},
        {"short of two with the overflow menu", lastTwo + 25, 1},
        {"very narrow keeps the folder shown", 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathBar::visibleCount(crumbs, c.width, metrics), c.visible);
    }
    EXPECT_EQ(PathBar::visibleCount({}, 100, metrics), 1);
}

TEST_F(ChromeTest, AnAddressRowFoldsCrumbsIntoItsOverflowMenu)
{
    makeFolder("one/two/three/four/five");
    auto state = openWindow("one/two/three/four/five");
    PaneState& pane = *state->activePane();
    auto row = std::make_unique<AddressRow>(pane, false);
    AddressRow& address = *row;
    host(std::move(row), *state, {900, 60});
    ASSERT_NE(address.refreshButton(), nullptr);
    EXPECT_TRUE(address.backButton()->isEnabled() == !pane.backStack().isEmpty());
    PathBar& bar = *address.pathBar();
    EXPECT_EQ(bar.shownCrumbs().last(), path("one/two/three/four/five"));
    // The path field takes the bar's whole width, less its icon and margins.
    pane.setEditingPath(true);
    QApplication::processEvents();
    EXPECT_GT(bar.field()->width(), bar.width() - 64);
    pane.setEditingPath(false);
    address.window()->resize(560, 60);
    QApplication::processEvents();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !bar.foldedCrumbs().isEmpty(); }));
    ASSERT_NE(bar.overflowButton(), nullptr);
    const QList<QAction*> items = bar.overflowButton()->menu()->actions();
    ASSERT_EQ(items.size(), bar.foldedCrumbs().size());
    EXPECT_EQ(items.first()->text(), PathBar::displayName(bar.foldedCrumbs().last()));
    const QString nearest = bar.foldedCrumbs().last();
    waitForListing(pane, [&] { items.first()->trigger(); });
    EXPECT_EQ(pane.currentURL(), nearest);
    EXPECT_EQ(pane.backStack().last(), path("one/two/three/four/five"));

    auto compact = std::make_unique<AddressRow>(pane, true);
    EXPECT_EQ(compact->refreshButton(), nullptr);
}

TEST_F(ChromeTest, ATypedPathOpensAFolderOrShowsAFileInItsFolder)
{
    makeFile("typed/folder/file.txt");
    auto state = openWindow("typed");
    PaneState& pane = *state->activePane();
    pane.setEditingPath(true);
    waitForListing(pane,
                   [&] { EXPECT_TRUE(PathBar::go(pane, "  " + path("typed/folder") + "\t")); });
    EXPECT_EQ(pane.currentURL(), path("typed/folder"));
    EXPECT_FALSE(pane.isEditingPath());
    waitForListing(pane, [&] { EXPECT_TRUE(PathBar::go(pane, path("typed/folder/file.txt"))); });
    EXPECT_EQ(pane.selection(), QSet<QString>{path("typed/folder/file.txt")});
    pane.setEditingPath(true);
    EXPECT_FALSE(PathBar::go(pane, path("typed/missing")));
    EXPECT_TRUE(pane.isEditingPath());
    // Typed into the bar: what is not there is said under the field, which keeps the text.
    {
        PathBar bar(pane, 28);
        for (const QString& typed : {path("typed/missing"), QStringLiteral("trash:///"),
                                     path("typed/folder/file.txt/inside")}) {
            SCOPED_TRACE(typed.toStdString());
            bar.field()->setText(typed);
            bar.submit(typed);
            EXPECT_TRUE(pane.isEditingPath());
            EXPECT_EQ(bar.field()->text(), typed);
            EXPECT_TRUE(bar.field()->toolTip().startsWith("There is no file or folder at “"))
                << bar.field()->toolTip().toStdString();
        }
    }
    waitForListing(pane, [&] { EXPECT_TRUE(PathBar::go(pane, "~")); });
    EXPECT_EQ(pane.currentURL(), QDir::homePath());
    // A path is taken from the program's working folder: so is a field left blank.
    waitForListing(pane, [&] { EXPECT_TRUE(PathBar::go(pane, " \t")); });
    EXPECT_EQ(pane.currentURL(), QDir::currentPath());
}

// Bytes of a name that are no text show as "\xNN" in the list, the tab's title and the path bar,
// so that two names that differ in them alone never look alike; the bar takes that form back.
TEST_F(ChromeTest, NamesThatAreNotTextShowTheirBytesAndTheBarTakesThemBack)
{
    const QString folder = platform::decodePath("fold\xe9r");
    const QString one = platform::decodePath("bad\xff\xfename.txt");
    const QString other = platform::decodePath("bad\xfe\xffname.txt");
    makeFile(folder + "/" + one, "one");
    makeFile(folder + "/" + other, "other");
    makeFolder("elsewhere");
    auto state = openWindow(folder);
    PaneState& pane = *state->activePane();
    EXPECT_EQ(pane.currentURL(), path(folder));
    EXPECT_EQ(pane.title(), "fold\\xE9r");
    EXPECT_EQ(PathBar::displayName(path(folder)), "fold\\xE9r");
    QStringList shown;
    for (const FileItem& item : pane.displayedItems())
        shown << PaneItemModel::cellText(pane, item, FileColumn::name);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"bad\\xFE\\xFFname.txt", "bad\\xFF\\xFEname.txt"}));

    PathBar bar(pane, 28);
    pane.setEditingPath(true);
    bar.show();
    pane.setEditingPath(false);
    pane.setEditingPath(true);
    const QString typed = bar.field()->text();
    EXPECT_EQ(typed, platform::shownPath(path(folder)));
    waitForListing(pane, [&] { EXPECT_TRUE(PathBar::go(pane, path("elsewhere"))); });
    waitForListing(pane, [&] { EXPECT_TRUE(PathBar::go(pane, typed)); });
    EXPECT_EQ(pane.currentURL(), path(folder));
    waitForListing(pane, [&] { EXPECT_TRUE(PathBar::go(pane, typed + "/bad\\xff\\xFEname.txt")); });
    EXPECT_EQ(pane.selection(), QSet<QString>{path(folder + "/" + one)});
    // A real backslash in a name is left as it is.
    makeFolder("elsewhere/a\\xE9");
    waitForListing(pane, [&] { EXPECT_TRUE(PathBar::go(pane, path("elsewhere/a\\xE9"))); });
    EXPECT_EQ(pane.currentURL(), path("elsewhere/a\\xE9"));
}

TEST_F(ChromeTest, TheSubfolderMenuListsVisibleFoldersInNaturalOrder)
{
    for (int index = 1; index <= 75; ++index)
        makeFolder(QStringLiteral("many/f%1").arg(index));
    makeFolder("many/.secret");
    makeFile("many/file.txt");
    makeFolder("hiddenOnly/.a");
    makeFolder("hiddenOnly/listed");
    makeFile("hiddenOnly/.hidden", "listed\n");
    makeLink("many/link", path("many/f1"));
    const QStringList listed = SubfolderMenu::list(path("many"));
    ASSERT_EQ(listed.size(), 60);
    EXPECT_EQ(listed[0], path("many/f1"));
    EXPECT_EQ(listed[1], path("many/f2"));
    EXPECT_EQ(listed[9], path("many/f10"));
    EXPECT_TRUE(SubfolderMenu::list(path("hiddenOnly")).isEmpty());
    EXPECT_TRUE(SubfolderMenu::list(path("nowhere")).isEmpty());

    makeFile("zipped/plain.txt");
    ASSERT_EQ(makeArchive(path("zipped/box.zip"), MadeFormat::zip,
                          {MadeEntry::file("inside/a.txt"), MadeEntry::file(".dot/b.txt"),
                           MadeEntry::file("top.txt")}),
              "");
    EXPECT_EQ(SubfolderMenu::list(path("zipped/box.zip")),
              QStringList{path("zipped/box.zip/inside")});

    auto state = openWindow("many");
    SubfolderMenu menu(path("many"), *state->activePane());
    EXPECT_EQ(menu.menu()->actions().first()->text(), "No subfolders");
    EXPECT_TRUE(testing_support::waitUntil([&] { return menu.isLoaded(); }));
    EXPECT_EQ(menu.menu()->actions().size(), 60);
    waitForListing(*state->activePane(), [&] { menu.menu()->actions()[1]->trigger(); });
    EXPECT_EQ(state->activePane()->currentURL(), path("many/f2"));

    // The chevron keeps the secondary colour under the pointer too.
    const QImage resting = menu.grab().toImage();
    menu.setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(menu.grab().toImage(), resting);
}

// A crumb's menu lists its folder when the crumb comes on screen and keeps that list while the
// crumb stays; a crumb shown anew (after the path field) lists again.
TEST_F(ChromeTest, ACrumbsMenuListsOnceWhileTheCrumbStays)
{
    makeFolder("walk/deeper/inner");
    auto state = openWindow("walk");
    PaneState& pane = *state->activePane();
    PathBar bar(pane, 28);
    const auto menuOf = [&bar](const QString& folder) -> SubfolderMenu* {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (SubfolderMenu* menu : bar.findChildren<SubfolderMenu*>())
            if (menu->folder() == folder)
                return menu;
        return nullptr;
    };
    const auto listed = [&](const QString& folder) {
        SubfolderMenu* menu = menuOf(folder);
        EXPECT_TRUE(menu && testing_support::waitUntil([&] { return menu->isLoaded(); }));
        return menu ? menu->subfolders() : QStringList();
    };
    EXPECT_EQ(listed(path("walk")), QStringList{path("walk/deeper")});

    makeFolder("walk/later");
    waitForListing(pane, [&] { pane.navigate(path("walk/deeper"), true); });
    EXPECT_EQ(listed(path("walk/deeper")), QStringList{path("walk/deeper/inner")});
    EXPECT_EQ(listed(path("walk")), QStringList{path("walk/deeper")});
    waitForListing(pane, [&] { pane.navigate(path("walk"), true); });
    EXPECT_EQ(listed(path("walk")), QStringList{path("walk/deeper")});
    EXPECT_EQ(menuOf(path("walk/deeper")), nullptr);

    pane.setEditingPath(true);
    pane.setEditingPath(false);
    EXPECT_EQ(listed(path("walk")), (QStringList{path("walk/deeper"), path("walk/later")}));
}

TEST_F(ChromeTest, TheSearchFieldEditsThePanesFilter)
{
    makeFile("search/a.txt");
    auto state = openWindow("search");
    PaneState& pane = *state->activePane();
    auto made = std::make_unique<SearchField>(pane, 32);
    SearchField& field = *made;
    host(std::move(made), *state);
    EXPECT_EQ(field.field()->placeholderText(), "Search search");
    EXPECT_TRUE(field.clearButton()->isHidden());
    // The clear button is drawn in the secondary colour, like the magnifying glass.
    EXPECT_LT(field.clearButton()->palette().color(QPalette::WindowText).alphaF(), 1.0);
    pane.setContentSearch(true);
    EXPECT_EQ(field.field()->placeholderText(), "Search names and contents");
    field.field()->setFocus();
    EXPECT_TRUE(press(Qt::Key_A, Qt::NoModifier, "a"));
    EXPECT_EQ(pane.filterText(), "a");
    EXPECT_FALSE(field.clearButton()->isHidden());
    press(Qt::Key_Escape);
    EXPECT_EQ(pane.filterText(), "");
    EXPECT_EQ(QApplication::focusWidget(), field.field());
    pane.setContentSearch(false);
    waitForListing(pane, [&] { pane.navigate(PaneState::recentsURL()); });
    EXPECT_EQ(field.field()->placeholderText(), "Search Recents");
    EXPECT_FALSE(field.contentsToggle()->isEnabled());
    field.clearButton()->setFocus();
    state->window()->setFocus();
    pane.requestSearchFocus();
    EXPECT_EQ(QApplication::focusWidget(), field.field());
}

TEST_F(ChromeTest, ThePaneDrawsItsStateOverTheRows)
{
    makeFolder("states/empty");
    makeFile("states/full/a.txt");
    auto state = openWindow("states/empty");
    CommandLog log;
    auto made =
        std::make_unique<PaneView>(state->activePane(), *state, recording(log), false, [] {});
    PaneView& view = *made;
    host(std::move(made), *state);
    EXPECT_EQ(view.overlay(), PaneView::Overlay::empty);
    EXPECT_EQ(view.overlayText(), "This folder is empty.");
    EXPECT_EQ(view.addressRow(), nullptr);
    PaneState& pane = *state->activePane();
    pane.setFilterText("zz");
    EXPECT_EQ(view.overlay(), PaneView::Overlay::noResults);
    pane.setFilterText("");
    waitForListing(pane, [&] { pane.navigate(path("states/full")); });
    EXPECT_EQ(view.overlay(), PaneView::Overlay::none);
    QFile::setPermissions(path("states/empty"), QFileDevice::Permissions());
    waitForListing(pane, [&] { pane.navigate(path("states/empty")); });
    if (!QDir(path("states/empty")).isReadable()) {
        EXPECT_EQ(view.overlay(), PaneView::Overlay::error);
        EXPECT_TRUE(view.overlayText().startsWith("Access denied"));
    }
    pane.setViewMode(ViewMode::tiles);
    EXPECT_NE(view.gridView(), nullptr);
    EXPECT_EQ(view.listView(), nullptr);
}

TEST_F(ChromeTest, FilesDroppedOnAPaneOrACrumbGoIntoItsFolder)
{
    makeFile("from/a.txt", "a");
    makeFile("from/b.txt", "b");
    makeFolder("top/dest");
    auto state = openWindow("top/dest");
    CommandLog log;
    auto made =
        std::make_unique<PaneView>(state->activePane(), *state, recording(log), true, [] {});
    PaneView& view = *made;
    host(std::move(made), *state, {900, 400});
    const auto drop = [](QWidget* target, const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        EXPECT_TRUE(event.isAccepted());
    };
    drop(&view, path("from/a.txt"));
    waitForTransfers();
    EXPECT_EQ(entries("top/dest"), QStringList{"a.txt"});

    QWidget* topCrumb = nullptr;
    for (auto* crumb : view.addressRow()->findChildren<QAbstractButton*>("crumb")) {
        if (crumb->text() == "top")
            topCrumb = crumb;
    }
    ASSERT_NE(topCrumb, nullptr);
    drop(topCrumb, path("from/b.txt"));
    waitForTransfers();
    EXPECT_EQ(entries("top"), (QStringList{"b.txt", "dest"}));
    EXPECT_TRUE(entries("from").isEmpty());
}

TEST_F(ChromeTest, DraggedItemsAreFilesAndArchiveEntriesAreWrittenOutFirst)
{
    makeFile("drag/a b.txt");
    std::unique_ptr<QMimeData> data(FileDrag::mimeData({path("drag/a b.txt"), "/tmp/x"}));
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(path("drag/a b.txt")),
                                         QUrl::fromLocalFile("/tmp/x")}));
    EXPECT_EQ(data->text(), path("drag/a b.txt") + "\n/tmp/x");

    ASSERT_EQ(makeArchive(path("drag/box.zip"), MadeFormat::zip,
                          {MadeEntry::file("inside.txt", "packed")}),
              "");
    auto state = openWindow("drag/box.zip");
    std::shared_ptr<PaneState> pane = state->activePane();
    ASSERT_EQ(pane->displayedItems().size(), 1);
    const FileItem entry = pane->displayedItems().first();
    ASSERT_TRUE(entry.isVirtual);
    std::optional<QStringList> files;
    FileDrag::prepare({entry}, *state, pane, [&](const QStringList& ready) { files = ready; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return files.has_value(); }));
    ASSERT_EQ(files->size(), 1);
    EXPECT_NE(files->first(), entry.url);
    QFile extracted(files->first());
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), "packed");

    std::optional<QStringList> real;
    FileItem plain;
    plain.url = path("drag/a b.txt");
    FileDrag::prepare({plain}, *state, pane, [&](const QStringList& ready) { real = ready; });
    EXPECT_EQ(real, QStringList{path("drag/a b.txt")});
}

TEST_F(ChromeTest, TheFocusedPaneOfATwoPaneTabIsTheActiveOne)
{
    makeFile("tab/a.txt");
    auto state = openWindow("tab");
    TabState& tab = state->currentTab();
    auto made = std::make_unique<TabContentView>(tab, *state);
    TabContentView& content = *made;
    host(std::move(made), *state, {1000, 500});
    EXPECT_EQ(content.paneView(PaneSide::right), nullptr);
    tab.toggleDualPane();
    PaneView* left = content.paneView(PaneSide::left);
    PaneView* right = content.paneView(PaneSide::right);
    ASSERT_NE(right, nullptr);
    waitListed(*tab.right());
    EXPECT_NE(left->addressRow(), nullptr);
    EXPECT_TRUE(left->addressRow()->isCompact());

    right->takeFocus();
    EXPECT_TRUE(testing_support::waitUntil([&] { return tab.activeSide() == PaneSide::right; }));
    EXPECT_TRUE(right->isActive());
    EXPECT_FALSE(left->isActive());
    EXPECT_TRUE(press(Qt::Key_Tab));
    EXPECT_EQ(tab.activeSide(), PaneSide::left);
    EXPECT_TRUE(left->isAncestorOf(QApplication::focusWidget()));

    tab.right()->setSelection({path("tab/a.txt")});
    EXPECT_EQ(tab.activeSide(), PaneSide::right);
    EXPECT_TRUE(right->isAncestorOf(QApplication::focusWidget()));
    tab.toggleDualPane();
    EXPECT_EQ(content.paneView(PaneSide::right), nullptr);
    EXPECT_EQ(tab.activeSide(), PaneSide::left);
}

} // namespace
