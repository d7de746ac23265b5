/*
 * Covers the explorer's sidebar from its parts up to a whole window: the folder tree, the row
 * icons, the capacity bar, then the view with its clicks, keys, drops, menus and ejecting. A row
 * is identified by a section tag joined to a clean path, so one folder can stand in several
 * sections with its own unfolded state while its list of subfolders is shared. Lists and the
 * pane's navigation after a click arrive on later turns of the event loop, so the tests wait for
 * them before checking. The settings and the dragged Quick Access entry are program-wide state,
 * which tests set up for themselves.
 */
#include "explorer/app_settings.h"
#include "explorer/explorer_main_window.h"
#include "explorer/panes/pane_state.h"
#include "explorer/panes/volume_store.h"
#include "explorer/view_fixture.h"
#include "explorer/views/explorer_highlight.h"
#include "explorer/views/sidebar_icon.h"
#include "explorer/views/sidebar_rows.h"
#include "explorer/views/sidebar_tree.h"
#include "explorer/views/sidebar_view.h"
#include "explorer/window/tab_state.h"
#include "platform/folders.h"
#include "platform/sim/sim_volumes.h"
#include "platform/user_defaults.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QThreadPool>
#include <QToolTip>

using namespace explorer_testing;

namespace {

// Object names stay the same whatever language the menu shows, so the expected lists hold
// identifiers and "-" for a separator.
QStringList menuItems(QMenu* menu)
{
    QStringList names;
    for (QAction* action : menu->actions())
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

// An external, ejectable volume with 16 of 64 billion bytes free, so three quarters used and below
// the share at which the capacity bar turns red. Tests change single fields for other kinds of
// volume.
platform::MountedVolume volumeFacts(const QString& mountPoint, const QString& name)
{
    platform::MountedVolume facts;
    facts.mountPoint = mountPoint;
    facts.name = name;
    facts.isEjectable = true;
    facts.isInternal = false;
    // Starting with a qint64 makes the whole product 64 bits wide. As plain ints, 1000 * 1000 *
    // 1000 * 64 would not fit.
    facts.totalCapacity = qint64(1000) * 1000 * 1000 * 64;
    facts.availableCapacity = qint64(1000) * 1000 * 1000 * 16;
    facts.isReadOnly = false;
    return facts;
}

// The sidebar's folder tree over real folders.
class SidebarTreeTest : public PaneTest {
protected:
    // Unfolds a row and waits for its folder's list.
    void unfold(SidebarTree& tree, const QString& tag, const QString& url)
    {
        tree.setExpanded(SidebarTree::rowKey(tag, url), url, true);
        // An ASSERT in a helper leaves only the helper. If the list never comes, the calling test
        // still goes on with its own checks.
        ASSERT_TRUE(testing_support::waitUntil([&] { return tree.subfoldersOf(url).has_value(); }));
    }
    static QStringList names(const QStringList& urls)
    {
        QStringList list;
        for (const QString& url : urls)
            list.append(QFileInfo(url).fileName());
        return list;
    }
};

TEST_F(SidebarTreeTest, SubfoldersAreFoldersOnlyInNaturalOrder)
{
    // The entries mix capitals and one- and two-digit numbers, so plain text order would fail: it
    // puts "Folder 10" before "folder 2". The .hidden file names "Listed hidden", which makes that
    // folder count as hidden although its name has no leading dot. Links are left out even if they
    // lead to a folder, and "inner" is absent because only direct children are listed.
    makeFolder("top/Folder 10");
    makeFolder("top/folder 2");
    makeFolder("top/Folder 1/inner");
    makeFolder("top/.cache");
    makeFolder("top/Listed hidden");
    makeFile("top/.hidden", "Listed hidden\n");
    makeFile("top/notes.txt");
    makeLink("top/link to folder", path("top/Folder 1"));
    makeLink("top/link to file", path("top/notes.txt"));

    struct Case {
        bool showHidden;
        QStringList expected;
    };
    const Case cases[] = {
        {false, {"Folder 1", "folder 2", "Folder 10"}},
        {true, {".cache", "Folder 1", "folder 2", "Folder 10", "Listed hidden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showHidden);
        const QStringList found = FolderTreeNode::subfolders(path("top"), c.showHidden);
        EXPECT_EQ(names(found), c.expected);
        // Cutting off the last path component must leave the listed folder itself, which shows the
        // entries are full paths and not bare names.
        EXPECT_EQ(found.value(0).section('/', 0, -2), path("top")); // absolute entries
    }
    // A missing folder, a plain file and the Recents place all give an empty list, so callers need
    // no separate error case.
    EXPECT_TRUE(FolderTreeNode::subfolders(path("missing"), true).isEmpty());
    EXPECT_TRUE(FolderTreeNode::subfolders(path("top/notes.txt"), true).isEmpty());
    EXPECT_TRUE(FolderTreeNode::subfolders(PaneState::recentsURL(), true).isEmpty());
}

TEST_F(SidebarTreeTest, RowKeysUseTheCleanPath)
{
    // A key is the tag, a bar and the path with trailing slashes, "." and ".." resolved. Without
    // that, two spellings of one folder would keep separate unfolded states.
    EXPECT_EQ(SidebarTree::rowKey("qa", "/Volumes/Data/Projects/"), "qa|/Volumes/Data/Projects");
    EXPECT_EQ(SidebarTree::rowKey("qa", "/Volumes/Data/./Projects"), "qa|/Volumes/Data/Projects");
    EXPECT_EQ(SidebarTree::rowKey("mac", "/Volumes/Data/x/../Projects"),
              "mac|/Volumes/Data/Projects");
}

TEST_F(SidebarTreeTest, VisibleRowsFollowUnfoldedRowsDepthFirst)
{
    makeFolder("a/b/c");
    makeFolder("a/d");
    SidebarTree tree;
    EXPECT_TRUE(tree.visibleRows({}).isEmpty());

    const QString a = path("a");
    // Two roots with the same folder but different tags: their keys differ, so unfolding one must
    // leave the other folded.
    const QList<SidebarTree::Root> roots{{"qa", a}, {"mac", a}};
    tree.setExpanded(SidebarTree::rowKey("qa", a), a, true);
    // Unfolded but not listed yet: the root alone.
    EXPECT_EQ(tree.visibleRows({{"qa", a}}).size(), 1);
    // The list is produced in the background. Until it arrives subfoldersOf() has no value, which
    // is different from a folder that was listed and has no subfolders.
    ASSERT_TRUE(testing_support::waitUntil([&] { return tree.subfoldersOf(a).has_value(); }));
    unfold(tree, "qa", path("a/b"));

    QStringList shown;
    for (const SidebarTree::Row& row : tree.visibleRows(roots))
        shown.append(row.key.section('|', 0, 0) + ":" + QFileInfo(row.url).fileName() + ":" +
                     QString::number(row.depth));
    // The same folder under This Mac keeps its own unfolded state.
    EXPECT_EQ(shown, QStringList({"qa:a:0", "qa:b:1", "qa:c:2", "qa:d:1", "mac:a:0"}));

    // Its list is shared: unfolding it there shows the children at once.
    const int listings = tree.listingCount();
    tree.setExpanded(SidebarTree::rowKey("mac", a), a, true);
    // The five rows from before plus b and d under the second root. Its b stays folded, because b
    // was unfolded under the qa key alone, so c does not appear a second time.
    EXPECT_EQ(tree.visibleRows(roots).size(), 7);
    EXPECT_EQ(tree.listingCount(), listings);

    // Folding keeps the lists and the children's unfolded state.
    tree.fold(SidebarTree::rowKey("qa", a));
    EXPECT_EQ(tree.visibleRows({{"qa", a}}).size(), 1);
    tree.setExpanded(SidebarTree::rowKey("qa", a), a, true);
    // Folding took b out of sight without folding it: unfolding a again brings back a, b, c and d
    // at once, with no new listing.
    EXPECT_EQ(tree.visibleRows({{"qa", a}}).size(), 4);
    EXPECT_EQ(tree.listingCount(), listings);
}

TEST_F(SidebarTreeTest, AFolderIsListedOnceAndTheHiddenSettingIsTakenAtTheStart)
{
    makeFolder("top/.hidden");
    makeFolder("top/shown");
    makeFolder("other/.hidden");
    AppSettings::shared().setShowHidden(false);
    SidebarTree tree;
    const QString top = path("top");
    // Three requests for one folder, a repeated key and a second tag, must start a single listing.
    // The hand-written keys equal those of rowKey() because the path is already clean.
    tree.setExpanded("qa|" + top, top, true);
    tree.setExpanded("qa|" + top, top, true);
    tree.setExpanded("mac|" + top, top, true);
    // Nothing has run the event loop since the requests, so the result cannot have been taken in
    // yet and the folder still counts as loading.
    EXPECT_TRUE(tree.isLoading(top));
    EXPECT_EQ(tree.listingCount(), 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return tree.subfoldersOf(top).has_value(); }));
    EXPECT_FALSE(tree.isLoading(top));
    EXPECT_EQ(names(*tree.subfoldersOf(top)), QStringList({"shown"}));

    // Turning hidden items on changes only folders listed afterwards.
    AppSettings::shared().setShowHidden(true);
    tree.fold("qa|" + top);
    tree.setExpanded("qa|" + top, top, true);
    // A list, once taken, is kept through folding and unfolding, so the old answer without .hidden
    // stays. The folder "other", first listed after the change, does show its hidden child, and
    // the count goes from one to two.
    EXPECT_EQ(names(*tree.subfoldersOf(top)), QStringList({"shown"}));
    unfold(tree, "qa", path("other"));
    EXPECT_EQ(names(*tree.subfoldersOf(path("other"))), QStringList({".hidden"}));
    EXPECT_EQ(tree.listingCount(), 2);
}

// Icons of places in the test's home folder.
class SidebarIconTest : public ExplorerTest {};

TEST_F(SidebarIconTest, StyleByKindOfPlace)
{
    const QString home = SidebarIcon::home();
    Volume startup;
    startup.url = "/";
    // The stick is given the Desktop's path on purpose. The Desktop case below has the same URL
    // without a volume and gets a different symbol, so the two together pin down which fact is
    // looked at first.
    Volume stick;
    stick.url = home + "/Desktop"; // a volume wins over whatever its path is
    struct Case {
        QString url;
        std::optional<Volume> volume;
        bool windowsFolderIcons;
        const char* symbol;
    };
    // The applications folder is asked of the platform, and the literal "/Applications" is
    // expected to be an ordinary folder in the simulated system. A folder below a known one, such
    // as Desktop/Work, does not inherit its symbol. The last case shows that the folder style
    // setting leaves the symbol alone; the colour it changes is checked after the loop.
    const Case cases[] = {
        {"/", startup, false, "internaldrive.fill"},
        {stick.url, stick, false, "externaldrive.fill"},
        {home, std::nullopt, false, "house.fill"},
        {home + "/", std::nullopt, false, "house.fill"},
        {home + "/Desktop", std::nullopt, false, "menubar.dock.rectangle"},
        {home + "/Downloads", std::nullopt, false, "arrow.down.circle.fill"},
        {home + "/Documents", std::nullopt, false, "doc.text.fill"},
        {home + "/Pictures", std::nullopt, false, "photo.fill"},
        {home + "/Movies", std::nullopt, false, "film.fill"},
        {home + "/Music", std::nullopt, false, "music.note"},
        {platform::Platform::current().folders().path(platform::Folder::applications),
         std::nullopt, false, "square.grid.3x3.fill"},
        {"/Applications", std::nullopt, false, "folder.fill"},
        {home + "/Desktop/Work", std::nullopt, false, "folder.fill"},
        {SidebarView::iCloud(home), std::nullopt, false, "icloud.fill"},
        {"/srv/data", std::nullopt, true, "folder.fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const SidebarIcon::Style style = SidebarIcon::style(c.url, c.volume, c.windowsFolderIcons);
        EXPECT_EQ(style.symbol, QString(c.symbol));
    }
    EXPECT_EQ(SidebarIcon::style(SidebarView::iCloud(home), std::nullopt, false).color,
              QColor(50, 173, 230));
    // Plain folders: blue, or the explorer's folder colour while the folder style is on.
    EXPECT_EQ(SidebarIcon::style("/srv", std::nullopt, false).color, QColor(0, 122, 255));
    EXPECT_EQ(SidebarIcon::style("/srv", std::nullopt, true).color,
              QColor::fromRgbF(0.98f, 0.76f, 0.24f));
}

// The user's folders are known by where the system keeps them, not by their English names.
TEST_F(SidebarIconTest, MovedUserFoldersKeepTheirIcons)
{
    class LocalisedFolders final : public platform::Folders {
    public:
        QString path(platform::Folder folder) const override
        {
            switch (folder) {
            case platform::Folder::home:
                return "/home/ana";
            case platform::Folder::movies:
                return "/home/ana/Vidéos";
            case platform::Folder::documents:
                return "/data/papers";
            default:
                return "/home/ana/." + platform::folderName(folder);
            }
        }
    };
    // The rest of the simulated services stay as they are and one is exchanged. This has to happen
    // before the services are moved into the platform.
    platform::Platform::Services services = desktop().services(platform::Bundle::main());
    services.folders = std::make_shared<LocalisedFolders>();
    platform::Platform localised(std::move(services));
    // Makes the changed platform the current one until the end of the test. It is declared after
    // the platform it points to, so it is destroyed first and the platform is never current after
    // its own end.
    platform::ScopedPlatform installed(localised);
    const struct {
        const char* url;
        const char* symbol;
    } cases[] = {
        {"/home/ana", "house.fill"},
        {"/home/ana/Vidéos", "film.fill"},
        {"/data/papers/", "doc.text.fill"},
        {"/home/ana/.Applications", "square.grid.3x3.fill"},
        {"/home/ana/Movies", "folder.fill"},
        {"/home/ana/Documents", "folder.fill"},
        {"/home/ana/Music", "music.note"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(SidebarIcon::style(c.url, std::nullopt, false).symbol, QString(c.symbol));
    }
}

TEST_F(SidebarIconTest, EverySymbolOfTheSidebarIsDrawn)
{
    // One canvas serves all the symbols, so it is wiped to full transparency for each of them;
    // otherwise the ink of the symbol before would be counted again.
    QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
    for (const char* name :
         {"house.fill", "internaldrive.fill", "externaldrive.fill", "arrow.down.circle.fill",
          "doc.text.fill", "photo.fill", "film.fill", "music.note", "square.grid.3x3.fill",
          "icloud.fill", "folder.fill", "menubar.dock.rectangle", "clock", "pin.fill", "eject.fill",
          "chevron.right", "chevron.down"}) {
        SCOPED_TRACE(name);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        EXPECT_TRUE(SidebarIcon::paintSymbol(painter, QRectF(0, 0, 24, 24), name, Qt::black));
        // Painting has to be ended before the pixels are read, and before the next round puts a
        // new painter on the same image.
        painter.end();
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                inked += qAlpha(canvas.pixel(x, y)) > 0;
        // The return value alone would accept a symbol that draws nothing. More than 20 of the 576
        // pixels must have some opacity.
        EXPECT_GT(inked, 20);
    }
}

TEST(CapacityBar, UsedShareAndColour)
{
    struct Case {
        std::optional<qint64> total, available;
        bool readOnly;
        std::optional<double> used;
    };
    // The used share is what is not available, divided by the total: (100 - 25) / 100 is 0.75.
    // More free than total would give -0.5 and is held at 0. No share at all is given for a
    // read-only volume, an unknown size or a total of zero, which could not be divided by.
    const Case cases[] = {
        {100, 25, false, 0.75},
        {100, 0, false, 1.0},          // full
        {100, 150, false, 0.0},        // more free than the whole
        {100, 25, true, std::nullopt}, // read-only
        {std::nullopt, 25, false, std::nullopt},
        {100, std::nullopt, false, std::nullopt},
        {0, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Volume volume;
        volume.url = "/Volumes/Stick";
        volume.total = c.total;
        volume.available = c.available;
        volume.isReadOnly = c.readOnly;
        EXPECT_EQ(CapacityBar::used(volume), c.used);
    }

    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(10, 20, 30));
    const QColor red(255, 59, 48);
    // Red needs both a share that has reached 0.95 and a true second argument; with either one
    // lacking, the palette's highlight colour is used.
    EXPECT_EQ(CapacityBar::fillColor(0.9, true, palette), QColor(10, 20, 30));
    EXPECT_EQ(CapacityBar::fillColor(0.95, true, palette), red);
    EXPECT_EQ(CapacityBar::fillColor(0.95, false, palette), QColor(10, 20, 30));
    // An empty volume still gets a sliver 2 wide so the bar can be seen; half of 200 gives the
    // plain 100.
    EXPECT_EQ(CapacityBar::fillWidth(0, 200), 2);
    EXPECT_EQ(CapacityBar::fillWidth(0.5, 200), 100);
}

TEST(SidebarView, IsInsideComparesWholeFolders)
{
    struct Case {
        const char* url;
        const char* other;
        bool inside;
    };
    // Inside means strictly below, so a folder is not inside itself, with or without a trailing
    // slash. "/a/bc" begins with the text "/a/b" but is a different folder, which a bare prefix
    // test would get wrong. The root already ends in a slash and needs to work as a container too.
    const Case cases[] = {
        {"/a/b/c", "/a/b", true},  {"/a/bc", "/a/b", false}, {"/a/b", "/a/b", false},
        {"/a/b/", "/a/b", false},  {"/a", "/", true},        {"/", "/", false},
        {"/a/b/c", "/a/b/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SidebarView::isInside(c.url, c.other), c.inside) << c.url << " in " << c.other;
}

// A sidebar in a window of its own on the simulated desktop, whose volumes the tests mount.
class SidebarViewTest : public ViewTest {
protected:
    // The simulated platform must be current before a test builds a sidebar or mounts a volume.
    // The dragged entry is static, and an earlier test may have left one set, as
    // TheDraggedEntryWithAnotherFileIsAFileDrop does; a leftover would turn a file drop into a
    // reordering.
    SidebarViewTest()
    {
        simulated_ =
            std::make_unique<platform::Platform>(desktop().services(platform::Bundle::main()));
        installed_ = std::make_unique<platform::ScopedPlatform>(*simulated_);
        QuickAccessDrag::setPin(std::nullopt);
    }
    // The order matters: the window is hidden, running transfers finish and pending events are
    // handled while the simulated platform is still the current one. Only then is it uninstalled.
    ~SidebarViewTest() override
    {
        closeHost();
        waitForTransfers();
        settle();
        installed_.reset();
    }

    QString home() const { return SidebarIcon::home(); }
    platform::SimVolumes& volumes() { return desktop().volumes(); }

    SidebarView& show(WindowState& state)
    {
        auto made = std::make_unique<SidebarView>(state);
        // The reference is taken before ownership moves to the host. Moving a unique_ptr does not
        // move the object, so the reference stays good as long as the host keeps the view.
        SidebarView& view = *made;
        host(std::move(made), state, {300, 640});
        return view;
    }
    // The default x is the middle of the 300 wide host, clear of the triangle at the left and of
    // the pin marker and eject button at the right edge. A row that is not shown has an empty
    // rectangle, which fails here by name instead of clicking somewhere else.
    void clickRow(SidebarView& view, const QString& key, int x = 150)
    {
        const QRect row = view.rowRect(key);
        ASSERT_FALSE(row.isEmpty()) << key.toStdString();
        click(view.viewport(), QPoint(x, row.center().y()));
    }
    static QString keyOf(const QString& tag, const QString& url)
    {
        return SidebarTree::rowKey(tag, url);
    }
    static QString recentsKey() { return keyOf("recents", PaneState::recentsURL()); }
    void closeHost()
    {
        // Hides the window without deleting it, and does nothing if no window is active, so it may
        // be called again after a test has already used it.
        if (QWidget* window = QApplication::activeWindow())
            window->hide();
    }

private:
    // Declared before the scope that installs it: members are destroyed in reverse order, so the
    // platform outlasts its installation in any case.
    std::unique_ptr<platform::Platform> simulated_;
    std::unique_ptr<platform::ScopedPlatform> installed_;
};

// The volumes are one list for the whole program: two windows' sidebars are served by one
// reading every 30 seconds, which goes on once the windows are closed.
TEST_F(SidebarViewTest, WindowsShareOneVolumeListReadEvery30Seconds)
{
    auto firstState = openWindow();
    auto secondState = openWindow();
    // Both sidebars are built without being shown, since a node can be asked for by key without a
    // window.
    auto first = std::make_unique<SidebarView>(*firstState);
    auto second = std::make_unique<SidebarView>(*secondState);
    const QString startUp = VolumeStore::shared().volumes().front().url;
    ASSERT_TRUE(first->node(keyOf("mac", startUp)).has_value());

    // The count is taken after both sidebars exist, so listings made while building them do not
    // matter. One interval must then add exactly one; a timer in each sidebar would add two.
    int listed = volumes().listings();
    volumes().setAvailableCapacity("SimVolume", 42);
    advance(VolumeStore::refreshInterval);
    EXPECT_EQ(volumes().listings(), listed + 1);
    for (SidebarView* view : {first.get(), second.get()})
        EXPECT_EQ(view->node(keyOf("mac", startUp))->volume->available, 42);

    // With both sidebars gone the count must still rise by one, so the refresh cannot depend on a
    // view being there.
    first.reset();
    second.reset();
    listed = volumes().listings();
    advance(VolumeStore::refreshInterval);
    EXPECT_EQ(volumes().listings(), listed + 1);
}

TEST_F(SidebarViewTest, SectionsListThePlacesInOrder)
{
    const QString pinA = makeFolder("Projects");
    const QString pinB = makeFolder("Archive");
    AppSettings::shared().setQuickAccess({pinA, pinB});
    QDir().mkpath(home() + "/Library/CloudStorage/Dropbox");
    QDir().mkpath(home() + "/Library/CloudStorage/OneDrive-Work");
    const QString stick = makeFolder("Stick");
    volumes().mount(volumeFacts(stick, "Stick"), "Stick");

    struct Case {
        bool iCloud;
        bool hidesHome;
    };
    // The iCloud folder is created in the second round and never removed, so the case without it
    // has to run first. The two rounds also switch the home row off, which puts both optional rows
    // of the last section to the test.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.iCloud);
        if (c.iCloud)
            QDir().mkpath(SidebarView::iCloud(home()));
        platform::Platform::current().defaults().setValue("sidebarHidesHome", c.hidesHome);
        auto state = openWindow();
        SidebarView& view = show(*state);

        QStringList expected{recentsKey(),
                             "header|qa",
                             keyOf("qa", pinA),
                             keyOf("qa", pinB),
                             "header|cloud",
                             keyOf("cloud", home() + "/Library/CloudStorage/Dropbox"),
                             keyOf("cloud", home() + "/Library/CloudStorage/OneDrive-Work"),
                             "header|mac"};
        if (c.iCloud)
            expected.append(keyOf("mac", SidebarView::iCloud(home())));
        if (!c.hidesHome)
            expected.append(keyOf("mac", home()));
        // A store made here reads the same simulated volumes, so the expected rows take their
        // order from it and need not spell out the built-in ones.
        const VolumeStore listed;
        for (const Volume& volume : listed.volumes())
            expected.append(keyOf("mac", volume.url));
        EXPECT_EQ(view.lineKeys(), expected);
        EXPECT_TRUE(expected.contains(keyOf("mac", stick)));

        // The keyboard walks the same places.
        QStringList walked;
        for (const SidebarTree::Row& row : view.tree().visibleRows(view.roots()))
            walked.append(row.key);
        // Headers are lines to look at but not rows to stop on. Without them the drawn lines and
        // the rows the keyboard visits must be the same, in the same order.
        expected.removeIf([](const QString& key) { return key.startsWith("header|"); });
        EXPECT_EQ(walked, expected);

        // Cloud folder names are made readable: the hyphen between service and account is given
        // spaces.
        EXPECT_EQ(view.node(keyOf("cloud", home() + "/Library/CloudStorage/OneDrive-Work"))->name(),
                  "OneDrive - Work");
        EXPECT_EQ(view.node(keyOf("mac", stick))->name(), "Stick");
        EXPECT_EQ(view.node(keyOf("qa", pinA))->name(), "Projects");
        EXPECT_TRUE(view.node(keyOf("qa", pinA))->pinned);
        if (c.iCloud) {
            EXPECT_EQ(view.node(keyOf("mac", SidebarView::iCloud(home())))->name(), "iCloud Drive");
        }
        // The window of this round is put away before the next round opens its own; otherwise the
        // active window could still be the old one.
        closeHost();
    }
}

TEST_F(SidebarViewTest, NoCloudFoldersNoCloudSectionAndPinsAndVolumesAreFollowed)
{
    const QString pin = makeFolder("Projects");
    auto state = openWindow();
    SidebarView& view = show(*state);
    // The cloud section disappears when it has nothing to list, but the Quick Access header stays
    // even without pins.
    EXPECT_FALSE(view.lineKeys().contains("header|cloud"));
    EXPECT_TRUE(view.lineKeys().contains("header|qa"));

    // The changes to pins and volumes are checked right after the calls, with no waiting: the
    // sidebar has to follow them at once, not at the next timed reading of the volumes.
    AppSettings::shared().pin(pin);
    EXPECT_TRUE(view.lineKeys().contains(keyOf("qa", pin)));
    const QString stick = makeFolder("Stick");
    volumes().mount(volumeFacts(stick, "Stick"), "Stick");
    EXPECT_TRUE(view.lineKeys().contains(keyOf("mac", stick)));
    volumes().unmount(stick);
    EXPECT_FALSE(view.lineKeys().contains(keyOf("mac", stick)));
}

TEST_F(SidebarViewTest, AClickShowsTheRowInTheActivePane)
{
    const QString projects = makeFolder("Projects");
    makeFolder("Here");
    AppSettings::shared().setQuickAccess({projects});
    auto state = openWindow("Here");
    SidebarView& view = show(*state);
    std::shared_ptr<PaneState> pane = state->activePane();

    clickRow(view, keyOf("qa", projects));
    // The chosen row and the highlight change in the click itself, ahead of the pane, so the
    // sidebar answers at once even if the folder takes time to open.
    EXPECT_EQ(view.cursorKey(), keyOf("qa", projects));
    EXPECT_EQ(view.highlighted(), projects);
    // The pane follows on a later turn of the event loop.
    EXPECT_TRUE(testing_support::waitUntil([&] { return pane->currentURL() == projects; }));
    waitListed(*pane);
    EXPECT_EQ(pane->backStack().size(), 1);

    // The row of the folder shown already only becomes the chosen row.
    clickRow(view, keyOf("mac", home()));
    EXPECT_TRUE(testing_support::waitUntil([&] { return pane->currentURL() == home(); }));
    waitListed(*pane);
    const auto history = pane->backStack().size();
    clickRow(view, keyOf("mac", home()));
    // Navigation after a click comes late, so an unwanted one would not show immediately. Handling
    // the pending events gives it the chance to happen before the history is compared.
    QApplication::processEvents();
    EXPECT_EQ(pane->backStack().size(), history);
    EXPECT_EQ(view.cursorKey(), keyOf("mac", home()));

    // The Recents row shows Recents.
    clickRow(view, recentsKey());
    EXPECT_TRUE(testing_support::waitUntil([&] { return pane->isRecents(); }));
}

TEST_F(SidebarViewTest, TheHighlightFollowsTheActivePane)
{
    const QString projects = makeFolder("Projects/Sub/Deeper");
    const QString place = path("Projects");
    const QString other = makeFolder("Other");
    AppSettings::shared().setQuickAccess({place, other});
    auto state = openWindow("Projects");
    SidebarView& view = show(*state);
    std::shared_ptr<PaneState> pane = state->activePane();
    // The pane's folder is highlighted by URL at first.
    EXPECT_EQ(view.highlight(), (SidebarHighlight{place, std::nullopt}));

    // The pane shows this folder already, so the click opens nothing and just fixes the key. Going
    // deeper must then keep both the key and the place, although the pane's own folder is now
    // Projects/Sub/Deeper.
    clickRow(view, keyOf("qa", place));
    pane->navigate(projects);
    // Inside the chosen place: the row stays chosen.
    EXPECT_EQ(view.highlight(), (SidebarHighlight{place, keyOf("qa", place)}));
    pane->navigate(other);
    // Outside it: every row of the new folder, by URL.
    EXPECT_EQ(view.highlight(), (SidebarHighlight{other, std::nullopt}));
    // The comparison ignores a trailing slash in the row's URL, so another spelling of the folder
    // is still covered.
    EXPECT_TRUE(view.highlight().covers(keyOf("qa", other), other + "/"));
    EXPECT_FALSE(view.highlight().covers(keyOf("qa", place), place));

    // Another tab that shows another folder moves the highlight too.
    state->newTab(place);
    EXPECT_EQ(view.highlight(), (SidebarHighlight{place, std::nullopt}));
    // And the other side of a two-pane tab.
    TabState& tab = state->currentTab();
    // The right side becomes the active one and shows home, so the highlight has to come from the
    // active side and not stay with the left pane.
    tab.toggleDualPane();
    tab.right()->navigate(home());
    tab.setActiveSide(PaneSide::right);
    EXPECT_EQ(view.highlighted(), home());

    // With a key only that row is highlighted, else every row of the folder.
    const SidebarHighlight byKey{home(), keyOf("qa", home())};
    EXPECT_TRUE(byKey.covers(keyOf("qa", home()), home()));
    EXPECT_FALSE(byKey.covers(keyOf("mac", home()), home()));
    const SidebarHighlight byURL{home(), std::nullopt};
    EXPECT_TRUE(byURL.covers(keyOf("qa", home()), home()));
    EXPECT_TRUE(byURL.covers(keyOf("mac", home()), home()));
}

TEST_F(SidebarViewTest, KeysWalkUnfoldAndFoldTheTreeAfterAClickIntoTheSidebar)
{
    const QString projects = makeFolder("Projects");
    makeFolder("Projects/Alpha/Inner");
    makeFolder("Projects/Beta");
    makeFolder("Elsewhere/Hidden from the rows");
    AppSettings::shared().setQuickAccess({projects});
    platform::Platform::current().defaults().setValue("sidebarHidesHome", true);
    // The pane starts in a folder that has no row in the sidebar, so a chosen row can only come
    // from the clicks and keys of this test.
    auto state = openWindow("Elsewhere/Hidden from the rows");
    SidebarView& view = show(*state);
    std::shared_ptr<PaneState> pane = state->activePane();

    // Keyboard mode is off until a click into the sidebar.
    EXPECT_FALSE(view.isKeyboardActive());
    // Having the focus is not enough: keys are ignored until a click has turned keyboard mode on,
    // and no row becomes chosen.
    view.setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(view.cursorKey(), std::nullopt);

    clickRow(view, recentsKey());
    EXPECT_TRUE(view.isKeyboardActive());
    const QString qa = keyOf("qa", projects);
    // Presses one key and gives the row chosen afterwards, or an empty string if there is none, so
    // the steps below read as a path through the tree.
    const auto step = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(key, modifiers);
        return view.cursorKey().value_or(QString());
    };
    EXPECT_EQ(step(Qt::Key_Up), recentsKey()); // the first row stays
    EXPECT_EQ(step(Qt::Key_Right), recentsKey());
    EXPECT_EQ(step(Qt::Key_Down), qa);
    EXPECT_EQ(step(Qt::Key_Left), qa);  // a folded root
    EXPECT_EQ(step(Qt::Key_Right), qa); // unfolds
    EXPECT_TRUE(view.tree().isExpanded(qa));
    // Right on an unfolded row goes to its first child, which exists only after the list has
    // arrived. Without the wait the next step could stay on the same row.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return view.tree().subfoldersOf(projects).has_value(); }));
    EXPECT_EQ(step(Qt::Key_Right), keyOf("qa", path("Projects/Alpha")));
    EXPECT_EQ(step(Qt::Key_Down), keyOf("qa", path("Projects/Beta")));
    EXPECT_EQ(step(Qt::Key_Left), qa); // to the parent
    EXPECT_EQ(step(Qt::Key_Left), qa); // folds
    EXPECT_FALSE(view.tree().isExpanded(qa));
    // Held modifiers pass the key on.
    EXPECT_EQ(step(Qt::Key_Up, Qt::ShiftModifier), qa);
    EXPECT_EQ(step(Qt::Key_Up, Qt::ControlModifier), qa);
    // The last row stays the last.
    const QStringList keys = [&] {
        QStringList all;
        for (const SidebarTree::Row& row : view.tree().visibleRows(view.roots()))
            all.append(row.key);
        return all;
    }();
    // One press more than there are rows reaches the end from any start, and at least one press
    // then falls on the last row, which must not wrap round or lose the choice.
    for (qsizetype i = 0; i < keys.size() + 1; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(view.cursorKey(), keys.last());

    // Return shows the row at once.
    step(Qt::Key_Up);
    // Arrow keys choose a row and let the pane follow later; Return must not wait. The URL is
    // therefore compared straight after the key press, with no turn of the event loop in between.
    press(Qt::Key_Return);
    EXPECT_EQ(pane->currentURL(),
              view.tree().visibleRows(view.roots())[keys.indexOf(*view.cursorKey())].url);

    // A field that takes the focus without a click keeps its keys.
    QWidget* window = view.window();
    auto* field = new QLineEdit(window);
    window->layout()->addWidget(field);
    field->show();
    QApplication::processEvents();
    // The field must lie outside the sidebar, or the click on it further down would land in the
    // sidebar and prove nothing.
    ASSERT_FALSE(QRect(view.mapTo(window, QPoint(0, 0)), view.size())
                     .intersects(QRect(field->mapTo(window, QPoint(0, 0)), field->size())));
    field->setFocus();
    ASSERT_TRUE(testing_support::waitUntil([&] { return field->hasFocus(); }));
    // Keyboard mode stays on while the field has the focus, but the arrow key belongs to the
    // field, so the chosen row must not move.
    const std::optional<QString> before = view.cursorKey();
    press(Qt::Key_Up);
    EXPECT_EQ(view.cursorKey(), before);
    EXPECT_TRUE(view.isKeyboardActive());
    view.setFocus();

    // A click elsewhere in the window ends keyboard mode.
    click(field, QPoint(2, 2));
    // Giving the focus back is not a click, so the mode stays off and the next arrow key leaves
    // the choice alone.
    view.setFocus();
    EXPECT_FALSE(view.isKeyboardActive());
    const std::optional<QString> chosen = view.cursorKey();
    press(Qt::Key_Up);
    EXPECT_EQ(view.cursorKey(), chosen);

    // Any left or right click on the sidebar turns it on again, wherever it lands there.
    const QRect lastRow = view.rowRect(view.lineKeys().last());
    // The second case below clicks 20 under the last row. If the rows filled the viewport, that
    // point would be outside it.
    ASSERT_LT(lastRow.bottom() + 20, view.viewport()->height());
    const struct {
        const char* where;
        QPoint at;
        Qt::MouseButton button;
    } clicks[] = {
        {"a section header", view.rowRect("header|qa").center(), Qt::LeftButton},
        {"the room under the rows", QPoint(150, lastRow.bottom() + 20), Qt::LeftButton},
        {"a row, right button", view.rowRect(qa).center(), Qt::RightButton},
        {"a header, right button", view.rowRect("header|mac").center(), Qt::RightButton},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.where);
        // Starts every case with the mode off; otherwise the first click would leave it on and the
        // later ones would pass without doing anything.
        click(field, QPoint(2, 2));
        ASSERT_FALSE(view.isKeyboardActive());
        click(view.viewport(), c.at, Qt::NoModifier, c.button);
        EXPECT_TRUE(view.isKeyboardActive());
    }
}

// A path typed into the address field is the field's, also while keyboard mode is on: Return
// goes to the typed folder, and the sidebar's chosen row does not take the pane back.
TEST_F(SidebarViewTest, ReturnInThePathFieldIsTheFieldsInKeyboardMode)
{
    const QString typed = makeFolder("Typed/There");
    WindowSeed seed;
    seed.path = makeFolder("Start");
    ExplorerMainWindow window(seed);
    window.resize(1100, 640);
    window.show();
    // Key presses go to the widget with the focus, which needs the window to be active. Activation
    // may take a while, so the test waits for it.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.isActiveWindow(); }));
    SidebarView& view = *window.sidebar();
    std::shared_ptr<PaneState> pane = window.state().activePane();

    // The second round starts with the typed folder already shown and a path edit already
    // finished, so the switch between sidebar and field has to work repeatedly, not just from a
    // fresh window.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clickRow(view, recentsKey());
        ASSERT_TRUE(view.isKeyboardActive());
        ASSERT_TRUE(testing_support::waitUntil([&] { return pane->isRecents(); }));
        pane->setEditingPath(true); // as the Address Bar command does
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        // Makes sure the keys go to the address field and not to some other line edit that happens
        // to have the focus.
        ASSERT_EQ(field->objectName(), "pathField");
        field->setText(typed);
        press(Qt::Key_Return);
        // If the sidebar had also taken Return or still had its row to show, the pane would go
        // back to Recents on a later turn. The events are handled first so that this would be
        // seen.
        QApplication::processEvents();
        EXPECT_EQ(pane->currentURL(), typed);
        EXPECT_FALSE(pane->isEditingPath());
    }
    window.close();
}

TEST_F(SidebarViewTest, AKeyWithoutAChosenOrShownRowChoosesRecents)
{
    makeFolder("Nowhere/Deep");
    platform::Platform::current().defaults().setValue("sidebarHidesHome", true);
    auto state = openWindow("Nowhere/Deep");
    SidebarView& view = show(*state);
    std::shared_ptr<PaneState> pane = state->activePane();
    // The key is handed over directly because no click has turned keyboard mode on. With no chosen
    // row and no row for the pane's folder there is nowhere to step from, so the walk begins at
    // the first row instead of going one down from it.
    view.handleKey(SidebarView::Key::down);
    EXPECT_EQ(view.cursorKey(), recentsKey());
    EXPECT_TRUE(testing_support::waitUntil([&] { return pane->isRecents(); }));
}

TEST_F(SidebarViewTest, ADoubleClickTogglesTheRowAwayFromTheTriangles)
{
    const QString projects = makeFolder("Projects");
    makeFolder("Projects/Alpha");
    AppSettings::shared().setQuickAccess({projects});
    auto state = openWindow("Projects");
    SidebarView& view = show(*state);
    const QString qa = keyOf("qa", projects);
    const QPoint centre = view.rowRect(qa).center();

    // The triangle unfolds and folds with a single click.
    click(view.viewport(), QPoint(12, centre.y()));
    EXPECT_TRUE(view.tree().isExpanded(qa));
    click(view.viewport(), QPoint(12, centre.y()));
    EXPECT_FALSE(view.tree().isExpanded(qa));

    // Just left of the margin, where quick clicks on the triangle land, a double click must leave
    // the row folded. The pending events are handled first because the toggle of a double click
    // comes late, as the waits below show.
    doubleClick(view.viewport(), QPoint(SidebarView::doubleClickMargin - 4, centre.y()));
    QApplication::processEvents();
    EXPECT_FALSE(view.tree().isExpanded(qa));

    doubleClick(view.viewport(), QPoint(120, centre.y()));
    EXPECT_TRUE(testing_support::waitUntil([&] { return view.tree().isExpanded(qa); }));
    // Unfolded comes before listed: the child's row appears once the folder's list is in, and the
    // later check that it is gone means something only if it was there.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return view.lineKeys().contains(keyOf("qa", path("Projects/Alpha"))); }));
    doubleClick(view.viewport(), QPoint(120, centre.y()));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !view.tree().isExpanded(qa); }));
    EXPECT_FALSE(view.lineKeys().contains(keyOf("qa", path("Projects/Alpha"))));
}

TEST_F(SidebarViewTest, AnEmptyFolderBecomesALeafOnceUnfolded)
{
    const QString empty = makeFolder("Empty");
    AppSettings::shared().setQuickAccess({empty, path("Gone")});
    auto state = openWindow("Empty");
    SidebarView& view = show(*state);
    // A folder without subfolders and one that does not exist must end the same way, with an empty
    // list that has a value. That value tells a row known to have no children from one that has
    // not been looked at yet.
    for (const QString& url : {empty, path("Gone")}) {
        view.tree().setExpanded(keyOf("qa", url), url, true);
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return view.tree().subfoldersOf(url).has_value(); }));
        EXPECT_TRUE(view.tree().subfoldersOf(url)->isEmpty());
    }
    // A pin whose folder has gone keeps its row.
    EXPECT_TRUE(view.lineKeys().contains(keyOf("qa", path("Gone"))));
}

TEST_F(SidebarViewTest, DropsReachTheTransfersAndReorderQuickAccess)
{
    const QString one = makeFolder("One");
    const QString two = makeFolder("Two");
    const QString three = makeFolder("Three");
    makeFile("Loose/a.txt", "a");
    makeFile("Loose/b.txt", "b");
    AppSettings::shared().setQuickAccess({one, two, three});
    auto state = openWindow("Loose");
    SidebarView& view = show(*state);
    // Looks the node up anew for each use, since the drops change Quick Access. The optional is
    // opened without a check, so the URL has to be pinned.
    const auto node = [&](const QString& url) { return *view.node(keyOf("qa", url)); };

    // Files go into the folder (moved: one volume).
    node(two).drop(*state, {path("Loose/a.txt")}, Qt::NoModifier);
    waitForTransfers();
    EXPECT_EQ(entries("Two"), QStringList({"a.txt"}));
    EXPECT_EQ(entries("Loose"), QStringList({"b.txt"}));
    // Ctrl copies.
    node(three).drop(*state, {path("Loose/b.txt")}, Qt::ControlModifier);
    waitForTransfers();
    EXPECT_EQ(entries("Three"), QStringList({"b.txt"}));
    EXPECT_EQ(entries("Loose"), QStringList({"b.txt"}));

    struct Case {
        QString dragged;
        QString onto;
        FolderTreeNode::Edge edge;
        QStringList order;
    };
    // The cases build on each other, each starting from the order the one before left. The dragged
    // entry takes the place of the one it is dropped on: from one, two, three, dropping three on
    // one gives three, one, two. The line is drawn at the top edge when moving up and at the
    // bottom edge when moving down, the side where the entry will end up.
    const Case cases[] = {
        {three, one, FolderTreeNode::Edge::top, {three, one, two}},    // up onto the first
        {three, two, FolderTreeNode::Edge::bottom, {one, two, three}}, // down one place
        {one, three, FolderTreeNode::Edge::bottom, {two, three, one}}, // down onto the last
        {three, two, FolderTreeNode::Edge::top, {three, two, one}},    // up one place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.join(' ').toStdString());
        // A drop clears the dragged entry, so it has to be set again for every case.
        QuickAccessDrag::setPin(c.dragged);
        EXPECT_TRUE(node(c.onto).showsReorderLine(QuickAccessDrag::pin()));
        EXPECT_EQ(FolderTreeNode::reorderLineEdge(c.onto, QuickAccessDrag::pin()), c.edge);
        node(c.onto).drop(*state, {c.dragged}, Qt::NoModifier);
        EXPECT_EQ(QuickAccessDrag::pin(), std::nullopt);
        EXPECT_EQ(AppSettings::shared().quickAccess(), c.order);
    }

    // Over itself: no line, and dropping there changes nothing.
    const QStringList order = AppSettings::shared().quickAccess();
    QuickAccessDrag::setPin(one);
    EXPECT_FALSE(node(one).showsReorderLine(QuickAccessDrag::pin()));
    // Dropping an entry on itself must not fall through to a file transfer either, which would try
    // to move the folder into itself. The empty folder afterwards confirms that.
    node(one).drop(*state, {one}, Qt::NoModifier);
    EXPECT_EQ(AppSettings::shared().quickAccess(), order);
    waitForTransfers();
    EXPECT_EQ(entries("One"), QStringList());
}

TEST_F(SidebarViewTest, DraggingOverRowsShowsTheReorderLineAndDropsFiles)
{
    const QString one = makeFolder("One");
    const QString two = makeFolder("Two");
    makeFile("Loose/a.txt");
    AppSettings::shared().setQuickAccess({one, two});
    auto state = openWindow("Loose");
    SidebarView& view = show(*state);
    QWidget* surface = view.viewport();
    // Sends an enter and a move event to the viewport, as a real drag would, and reports whether
    // the move was accepted; Qt leaves a drop undelivered where the move was refused.
    const auto over = [&](const QString& key, QMimeData& data) {
        const QPoint at = view.rowRect(key).center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(surface, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        return move.isAccepted();
    };
    const auto dropOn = [&](const QString& key, QMimeData& data) {
        QDropEvent drop(QPointF(view.rowRect(key).center()), Qt::CopyAction | Qt::MoveAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &drop);
        return drop.isAccepted();
    };

    // A Quick Access entry over another one shows the line; over itself or Recents, none.
    QuickAccessDrag::setPin(one);
    QMimeData entry;
    entry.setUrls({QUrl::fromLocalFile(one)});
    EXPECT_TRUE(over(keyOf("qa", two), entry));
    EXPECT_EQ(view.reorderTarget(), keyOf("qa", two));
    // Hovering over itself is accepted but draws no line, while Recents refuses the drag
    // altogether. The move back over the second row brings the line up again, so that the drop can
    // be seen to clear it.
    EXPECT_TRUE(over(keyOf("qa", one), entry));
    EXPECT_EQ(view.reorderTarget(), std::nullopt);
    EXPECT_FALSE(over(recentsKey(), entry));
    EXPECT_TRUE(over(keyOf("qa", two), entry));
    EXPECT_TRUE(dropOn(keyOf("qa", two), entry));
    EXPECT_EQ(view.reorderTarget(), std::nullopt);
    EXPECT_EQ(AppSettings::shared().quickAccess(), QStringList({two, one}));

    // Files dropped on a row go into its folder; no line without a dragged entry.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path("Loose/a.txt"))});
    // The drop before has cleared the dragged entry, so from here the same kind of movement is a
    // plain file drop and no row shows a line.
    EXPECT_TRUE(over(keyOf("mac", home()), files));
    EXPECT_EQ(view.reorderTarget(), std::nullopt);
    EXPECT_TRUE(dropOn(keyOf("qa", one), files));
    waitForTransfers();
    EXPECT_EQ(entries("One"), QStringList({"a.txt"}));
}

TEST_F(SidebarViewTest, TheDraggedEntryWithAnotherFileIsAFileDrop)
{
    const QString one = makeFolder("One");
    const QString two = makeFolder("Two");
    makeFile("Loose/a.txt");
    AppSettings::shared().setQuickAccess({one, two});
    auto state = openWindow("Loose");
    SidebarView& view = show(*state);
    const FolderTreeNode target = *view.node(keyOf("qa", two));
    // The entry counts as being reordered only if it is dropped alone. With a.txt beside it both
    // are moved into Two, and the Quick Access list keeps its order and its paths.
    QuickAccessDrag::setPin(one);
    target.drop(*state, {one, path("Loose/a.txt")}, Qt::NoModifier);
    waitForTransfers();
    EXPECT_EQ(entries("Two"), QStringList({"One", "a.txt"}));
    EXPECT_EQ(AppSettings::shared().quickAccess(), QStringList({one, two}));

    // A subfolder row never reorders and a non-Quick Access row takes the entry as a file.
    const FolderTreeNode child = target.child(path("Two/One"));
    // An entry is set as dragged again, so the missing line comes from the child row not being a
    // pin and not from there being no drag.
    QuickAccessDrag::setPin(two);
    EXPECT_FALSE(child.showsReorderLine(QuickAccessDrag::pin()));
    EXPECT_FALSE(child.pinned);
}

// A row's tips: the pin marker's, the eject button's, and the free space over the capacity bar
// alone.
TEST_F(SidebarViewTest, TheTipsBelongToThePinTheEjectButtonAndTheCapacityBar)
{
    const QString pin = makeFolder("Pinned");
    const QString stick = makeFolder("Stick");
    AppSettings::shared().setQuickAccess({pin});
    volumes().mount(volumeFacts(stick, "Stick"), "Stick");
    auto state = openWindow("Pinned");
    SidebarView& view = show(*state);
    const QRect pinned = view.rowRect(keyOf("qa", pin));
    const QRect volume = view.rowRect(keyOf("mac", stick));
    ASSERT_FALSE(volume.isEmpty());
    const std::optional<QString> free = view.node(keyOf("mac", stick))->volume->freeText();
    ASSERT_TRUE(free.has_value());
    // The pin marker and the eject button share one place, 18 in from the right edge, so which tip
    // appears depends on the kind of row.
    const int trailing = view.viewport()->width() - 18;
    // A volume's row is taller than the others: its name fills the first rowHeight and the
    // capacity bar lies below. Half a rowHeight down is the name line, a full one is the bar.
    const struct {
        const char* where;
        QPoint at;
        QString tip;
    } cases[] = {
        // Those without a tip first: a tip shown goes only after a moment.
        {"the volume's name", QPoint(100, volume.top() + SidebarView::rowHeight / 2), ""},
        {"the pinned folder's name", QPoint(100, pinned.center().y()), ""},
        {"the pin marker", QPoint(trailing, pinned.top() + SidebarView::rowHeight / 2),
         "Pinned to Quick Access"},
        {"the eject button", QPoint(trailing, volume.top() + SidebarView::rowHeight / 2), "Eject"},
        {"the capacity bar", QPoint(100, volume.top() + SidebarView::rowHeight), *free},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The event is sent directly, so there is no hover delay to wait for. It needs the same
        // point twice, in the viewport and on the screen.
        QHelpEvent help(QEvent::ToolTip, c.at, view.viewport()->mapToGlobal(c.at));
        QApplication::sendEvent(view.viewport(), &help);
        EXPECT_EQ(QToolTip::text(), c.tip);
    }
    // The tip belongs to the program and not to the view, so it is taken down before another test
    // can read it.
    QToolTip::hideText();
}

TEST_F(SidebarViewTest, TheContextMenuFitsTheRow)
{
    const QString pin = makeFolder("Pinned");
    const QString stick = makeFolder("Stick");
    const QString disc = makeFolder("Disc");
    AppSettings::shared().setQuickAccess({pin});
    volumes().mount(volumeFacts(stick, "Stick"), "Stick");
    // An internal disk that cannot be ejected: it gets Disk Usage like any volume but no separator
    // and no Eject.
    platform::MountedVolume fixed = volumeFacts(disc, "Disc");
    fixed.isEjectable = false;
    fixed.isInternal = true;
    volumes().mount(fixed, "Disc");
    auto state = openWindow("Pinned");
    SidebarView& view = show(*state);

    const QStringList common{"open", "openInNewTab", "-"};
    const QStringList tools{"copyPath", "showInFinder", "openInTerminal"};
    struct Case {
        QString key;
        QStringList items;
    };
    const Case cases[] = {
        {keyOf("qa", pin), common + QStringList{"unpin"} + tools},
        {keyOf("mac", home()), common + QStringList{"pin"} + tools},
        {keyOf("mac", stick),
         common + QStringList{"pin"} + tools + QStringList{"diskUsage", "-", "eject"}},
        {keyOf("mac", disc), common + QStringList{"pin"} + tools + QStringList{"diskUsage"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // The caller owns the menu, and it is never opened: its actions are listed and triggered
        // directly. A row without a menu, such as Recents, gives null.
        std::unique_ptr<QMenu> menu(view.contextMenu(c.key));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menuItems(menu.get()), c.items);
    }
    EXPECT_EQ(view.contextMenu(recentsKey()), nullptr);

    // A folder pinned with another spelling is still pinned, also under This Mac.
    AppSettings::shared().setQuickAccess({home() + "/"});
    std::unique_ptr<QMenu> menu(view.contextMenu(keyOf("mac", home())));
    ASSERT_TRUE(menuItems(menu.get()).contains("unpin"));
    // Unpinning through a row whose path has no trailing slash must remove the entry stored with
    // one, so the two are compared as folders and not as text.
    menu->findChild<QAction*>("unpin")->trigger();
    EXPECT_EQ(AppSettings::shared().quickAccess(), QStringList());

    // Open in New Tab, Disk Usage.
    std::unique_ptr<QMenu> stickMenu(view.contextMenu(keyOf("mac", stick)));
    // One menu serves three actions, so the actions have to keep working after the first has
    // opened a new tab and changed the active pane.
    stickMenu->findChild<QAction*>("openInNewTab")->trigger();
    EXPECT_EQ(state->tabs().size(), 2);
    EXPECT_EQ(state->activePane()->currentURL(), stick);
    stickMenu->findChild<QAction*>("diskUsage")->trigger();
    ASSERT_TRUE(state->diskUsage().has_value());
    stickMenu->findChild<QAction*>("pin")->trigger();
    EXPECT_EQ(AppSettings::shared().quickAccess(), QStringList({stick}));
}

TEST_F(SidebarViewTest, EjectingMovesTheActivePaneHomeAndReportsAFailure)
{
    const QString stick = makeFolder("Stick/Photos");
    volumes().mount(volumeFacts(path("Stick"), "Stick"), "Stick");
    auto state = openWindow("Stick/Photos");
    SidebarView& view = show(*state);
    std::shared_ptr<PaneState> pane = state->activePane();
    // A copy of the node, so its key can still be used after the volume has gone from the sidebar.
    const FolderTreeNode node = *view.node(keyOf("mac", path("Stick")));
    ASSERT_TRUE(node.canEject());

    volumes().setEjectFailure(QString("busy"));
    std::unique_ptr<QMenu> menu(view.contextMenu(node.key()));
    menu->findChild<QAction*>("eject")->trigger();
    // The pane stood in a folder on the volume and would keep it busy, so it goes home even though
    // the ejecting then fails. It is not taken back afterwards, and the volume keeps its row.
    EXPECT_EQ(pane->currentURL(), home());
    EXPECT_EQ(state->errorMessage(),
              QString("Could not eject “Stick”. It might be in use by another application."));
    EXPECT_TRUE(view.lineKeys().contains(node.key()));

    // The row's eject button.
    volumes().setEjectFailure(std::nullopt);
    // The old message is cleared so that the check after the click speaks for the second attempt
    // alone.
    state->setErrorMessage(std::nullopt);
    const QRect row = view.rowRect(node.key());
    click(view.viewport(), QPoint(view.viewport()->width() - 18, row.top() + 13));
    EXPECT_EQ(state->errorMessage(), std::nullopt);
    EXPECT_FALSE(view.lineKeys().contains(node.key()));
    // Two requests for the same volume, the failed one from the menu and the successful one from
    // the button, so both ways lead to the same call.
    EXPECT_EQ(volumes().ejectRequests(), QStringList({path("Stick"), path("Stick")}));
}

TEST_F(SidebarViewTest, TheExplorerWindowShowsTheSidebar)
{
    const QString pin = makeFolder("Projects");
    makeFolder("Projects/Alpha");
    makeFolder("Projects/Beta");
    makeSampleFolder("Projects/Alpha/sample");
    AppSettings::shared().setQuickAccess({pin, path("Projects/Alpha")});
    QDir().mkpath(home() + "/Library/CloudStorage/Dropbox");
    QDir().mkpath(SidebarView::iCloud(home()));
    volumes().mount(volumeFacts(makeFolder("Stick"), "Stick"), "Stick");
    platform::MountedVolume full = volumeFacts(makeFolder("Backup"), "Backup");
    // With 2 of 64 billion bytes free the used share is 62 / 64, about 0.97, so the window has a
    // nearly full volume beside the ordinary one.
    full.availableCapacity = qint64(1000) * 1000 * 1000 * 2;
    volumes().mount(full, "Backup");

    WindowSeed seed;
    seed.path = path("Projects/Alpha/sample");
    ExplorerMainWindow window(seed);
    window.resize(1100, 640);
    window.show();
    ASSERT_NE(window.sidebar(), nullptr);
    SidebarView& view = *window.sidebar();
    EXPECT_TRUE(view.isVisible());
    view.tree().setExpanded(keyOf("qa", pin), pin, true);
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return view.tree().subfoldersOf(pin).has_value(); }));
    waitListed(*window.state().activePane());
    // Background work is finished first and its results are taken in by the event loop after that;
    // in the other order the picture could miss them.
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    // With TAVELIN_VIEW_PICTURES naming a folder, the pictures are kept there to be looked at.
    const QString keep = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
    const QImage picture = window.grab().toImage();
    if (!keep.isEmpty())
        picture.save(QDir(keep).filePath("sidebarWindow.png"));
    // The picture is of the whole window while rowRect() counts from the sidebar, so row positions
    // have to be moved by the sidebar's corner before pixels are read.
    const QRect sidebar(view.mapTo(&window, QPoint(0, 0)), view.size());
    EXPECT_GT(sidebar.width(), 200);

    // The chosen row is highlighted; the pane shows its folder.
    view.select(keyOf("qa", pin), pin);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return window.state().activePane()->currentURL() == pin; }));
    waitListed(*window.state().activePane());
    QApplication::processEvents();
    const QImage chosen = window.grab().toImage();
    if (!keep.isEmpty())
        chosen.save(QDir(keep).filePath("sidebarChosen.png"));
    const QRect row = view.rowRect(keyOf("qa", pin)).translated(sidebar.topLeft());
    // Widget positions are used as image positions, which holds when one unit is one pixel. The
    // colour is compared exactly, so the point has to lie on bare fill, away from the row's
    // triangle, icon and text.
    const QColor fill = chosen.pixelColor(row.left() + 12, row.center().y() + 6);
    EXPECT_EQ(fill, ExplorerHighlight::selected(view.palette()));
    // The highlight takes the row's whole height, 4 in from either side, edged inside.
    const QRgb edge = ExplorerHighlight::border(view.palette()).rgb();
    EXPECT_EQ(chosen.pixel(row.left() + 40, row.top()), edge);
    EXPECT_EQ(chosen.pixel(row.left() + 40, row.bottom()), edge);
    // The pair of checks fixes the left edge to the pixel: the border is at 4 and the pixel before
    // it is still background.
    EXPECT_EQ(chosen.pixel(row.left() + 4, row.center().y()), edge);
    EXPECT_NE(chosen.pixel(row.left() + 3, row.center().y()), edge);

    // Turned off, the sidebar goes; turned on again, a new one starts afresh and reads the
    // cloud folders anew.
    view.tree().setExpanded(keyOf("mac", home()), home(), true);
    // Gives the old sidebar an unfolded home row, a chosen row and keyboard mode, so there is
    // something the new one could wrongly take over. The Box folder is made while the old one is
    // still there, so only a fresh reading can find it.
    clickRow(view, recentsKey());
    ASSERT_TRUE(view.isKeyboardActive());
    QDir().mkpath(home() + "/Library/CloudStorage/Box");
    QPointer<SidebarView> old = &view;
    AppSettings::shared().setShowNavigationPane(false);
    EXPECT_EQ(window.sidebar(), nullptr);
    EXPECT_FALSE(window.navigationPane()->isVisibleTo(&window));
    // The window lets go of the sidebar at once but it is deleted later. Processing events does
    // not reliably deliver a deferred deletion outside a running event loop, so it is sent
    // explicitly. After this the reference named view must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    AppSettings::shared().setShowNavigationPane(true);
    ASSERT_NE(window.sidebar(), nullptr);
    SidebarView& again = *window.sidebar();
    EXPECT_TRUE(again.isVisibleTo(&window));
    EXPECT_FALSE(again.isKeyboardActive());
    EXPECT_EQ(again.cursorKey(), std::nullopt);
    EXPECT_FALSE(again.tree().isExpanded(keyOf("qa", pin)));
    EXPECT_FALSE(again.tree().isExpanded(keyOf("mac", home())));
    // The section tag of a root tells where it is listed, so this gathers the cloud section alone.
    // The older Dropbox must be there next to Box, since the folders are read again and not just
    // added to.
    const QStringList clouds = [&] {
        QStringList names;
        for (const SidebarTree::Root& root : again.roots()) {
            if (root.tag == "cloud")
                names.append(QFileInfo(root.url).fileName());
        }
        return names;
    }();
    EXPECT_TRUE(clouds.contains("Box"));
    EXPECT_TRUE(clouds.contains("Dropbox"));
    window.close();
}

} // namespace
