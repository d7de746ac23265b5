/*
 * Checks the explorer's settings object against the raw key-value store beneath it. A fixture
 * empties the explorer's domain before each test, so a test starts from unset keys and may plant
 * values of its own before it asks for the shared settings. Setters are then checked through the
 * stored keys and through the getters, and signal counters show which assignments are announced.
 * The last test replaces the function that applies the icon, to see when the delayed call comes
 * and with what.
 */
#include "explorer/app_icon.h"
#include "explorer/app_settings.h"
#include "explorer/pane_fixture.h"
#include "platform/bundle.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/user_defaults.h"

#include <QVariantList>

#include <cmath>

using namespace explorer_testing;

namespace {

class AppSettingsTest : public PaneTest {
protected:
    // A domain with nothing stored counts as an empty map, so the loop then does nothing. keys()
    // returns a list of its own, so removing values does not disturb the loop.
    AppSettingsTest()
    {
        // The fixture's platform starts with an empty explorer domain.
        for (const QString& key :
             defaults().persistentDomain(domain()).value_or(QVariantMap{}).keys())
            defaults().removeValue(key);
    }
    // The applier set in the icon test holds a reference to a list local to that test's body. That
    // list is already gone when this runs, so the function must not stay installed for later
    // tests.
    ~AppSettingsTest() override { AppIcon::setApplier(nullptr); }

    // Asks for the current platform on each call and keeps no reference, so it follows a platform
    // that a test installs for a while.
    static platform::UserDefaults& defaults() { return platform::Platform::current().defaults(); }
    static QString domain()
    {
        return platform::Platform::current().bundle().identifier().value_or(QString());
    }
    // Reads the store directly and bypasses the settings object. A check through this shows what
    // was really written, not what a getter makes of it.
    static QVariant stored(const char* key) { return defaults().value(QLatin1String(key)); }
    QString home() const
    {
        return platform::Platform::current().folders().path(platform::Folder::home);
    }
};

TEST_F(AppSettingsTest, AFirstRunGivesTheDefaults)
{
    AppSettings& settings = AppSettings::shared();
    EXPECT_FALSE(settings.showHidden());
    EXPECT_TRUE(settings.foldersFirst());
    EXPECT_TRUE(settings.reopenLastFolder());
    EXPECT_TRUE(settings.showFolderPreviews());
    EXPECT_EQ(settings.deleteKeyBehavior(), DeleteKeyAction::navigateBack);
    EXPECT_EQ(settings.defaultViewMode(), ViewMode::list);
    EXPECT_EQ(settings.accent(), AccentChoice::system);
    EXPECT_EQ(settings.iconSize(), 72.0);
    // No folder is remembered yet, and that is an empty optional rather than an empty path.
    EXPECT_FALSE(settings.lastFolder());
    EXPECT_TRUE(settings.showNavigationPane());
    EXPECT_FALSE(settings.showDetailsPane());
    EXPECT_FALSE(settings.showTransfers());
    EXPECT_TRUE(settings.showTransfersBar());
    EXPECT_TRUE(settings.windowsFolderIcons());
    EXPECT_EQ(settings.appIconStyle(), AppIconStyle::tavelin);
    EXPECT_EQ(settings.appIconColor(), "2f7cf6");
    EXPECT_EQ(settings.appIconColor2(), "1fb8c9");
    EXPECT_TRUE(settings.calculateFolderSizes());
    EXPECT_TRUE(settings.openArchivesAsFolders());
    // No folder has a view mode of its own yet, so this one gets the default mode, list.
    EXPECT_EQ(settings.viewMode(path("any")), ViewMode::list);
    EXPECT_EQ(settings.columnVisibility("dimensions"), AppSettings::ColumnVisibility::automatic);
    EXPECT_FALSE(settings.windowSize());

    // Quick Access is seeded once, and the seed is stored.
    const QStringList seeded{home() + "/Desktop",  home() + "/Downloads", home() + "/Documents",
                             home() + "/Pictures", home() + "/Movies",    home() + "/Music",
                             home() + "/Applications"};
    // Comparing the lists covers the order as well, so the folders must come in exactly this
    // sequence.
    EXPECT_EQ(settings.quickAccess(), seeded);
    // The getter alone could work the list out anew each time; the raw key shows that the seed was
    // saved.
    EXPECT_EQ(stored("quickAccess").toStringList(), seeded);
}

// The user's folders as the system names them: moved, or in the user's language.
class MovedUserFolders final : public platform::Folders {
public:
    explicit MovedUserFolders(QString home) : home_(std::move(home)) {}
    QString path(platform::Folder folder) const override
    {
        // Each named folder differs from the plain English name under home, and documents lies
        // outside home altogether. A seed built by joining home and a fixed name would therefore
        // not match.
        switch (folder) {
        case platform::Folder::home:
            return home_;
        case platform::Folder::desktop:
            return home_ + "/Bureau";
        case platform::Folder::downloads:
            return home_ + "/Téléchargements";
        case platform::Folder::documents:
            return "/data/papers";
        case platform::Folder::pictures:
            return home_ + "/Images";
        case platform::Folder::movies:
            return home_ + "/Vidéos";
        default:
            // The dot marks paths that came through this branch: the applications folder becomes
            // /home/ana/.Applications. The Music entry expected below has no dot, so it is not an
            // answer from here.
            return home_ + "/." + platform::folderName(folder);
        }
    }

private:
    QString home_;
};

TEST_F(AppSettingsTest, QuickAccessIsSeededWithTheFoldersWhereTheSystemKeepsThem)
{
    platform::Platform::Services services = desktop().services(platform::Bundle::main());
    // The folders must be replaced before the services are moved into the platform on the next
    // line; after that this variable no longer holds them.
    services.folders = std::make_shared<MovedUserFolders>("/home/ana");
    platform::Platform moved(std::move(services));
    // Declared after the platform it installs, so it is destroyed first and the platform outlives
    // its installation. The settings are asked for only once this is in place.
    platform::ScopedPlatform installed(moved);
    EXPECT_EQ(
        AppSettings::shared().quickAccess(),
        QStringList({"/home/ana/Bureau", "/home/ana/Téléchargements", "/data/papers",
                     "/home/ana/Images", "/home/ana/Vidéos", "/home/ana/Music", "/home/ana/.Applications"}));
}

TEST_F(AppSettingsTest, AStoredEmptyQuickAccessIsNotSeeded)
{
    // A stored empty list is an answer, unlike a missing key: someone who unpinned everything must
    // not get the standard folders back.
    defaults().setValue("quickAccess", QVariantList{});
    EXPECT_EQ(AppSettings::shared().quickAccess(), QStringList());
}

// Every value written comes back from the store in its stored form.
TEST_F(AppSettingsTest, ValuesSurviveARoundTripThroughTheStore)
{
    AppSettings& settings = AppSettings::shared();
    settings.setShowHidden(true);
    settings.setFoldersFirst(false);
    settings.setReopenLastFolder(false);
    settings.setShowFolderPreviews(false);
    settings.setDeleteKeyBehavior(DeleteKeyAction::trash);
    settings.setDefaultViewMode(ViewMode::tiles);
    settings.setAccent(AccentChoice::graphite);
    settings.setIconSize(128);
    settings.setLastFolder(path("last"));
    settings.setShowNavigationPane(false);
    settings.setShowDetailsPane(true);
    settings.setShowTransfers(true);
    settings.setShowTransfersBar(false);
    settings.setWindowsFolderIcons(false);
    settings.setAppIconStyle(AppIconStyle::gradient);
    settings.setAppIconColor("112233");
    settings.setAppIconColor2("445566");
    settings.setCalculateFolderSizes(false);
    settings.setOpenArchivesAsFolders(false);
    settings.setViewMode(ViewMode::icons, path("pictures"));
    settings.setColumnVisibility("duration", AppSettings::ColumnVisibility::visible);
    // The order names three columns but only two have widths. The width map read back below must
    // hold just those two, with nothing filled in for "modified".
    settings.setColumnLayout({"name", "size", "modified"}, {{"name", 300}, {"size", 90}});
    settings.setWindowSize(QSize(900, 600));

    // These keys and texts are the stored format, and changing one would orphan values already
    // saved. They need not match the method names: setShowFolderPreviews writes "showThumbnails".
    // Enum choices are stored as words, not numbers.
    const QVariantMap expected{
        {"showHidden", true},
        {"foldersFirst", false},
        {"reopenLastFolder", false},
        {"showThumbnails", false},
        {"deleteKeyBehavior", "trash"},
        {"defaultViewMode", "tiles"},
        {"accent", "graphite"},
        {"iconSize", 128.0},
        {"lastFolder", path("last")},
        {"showNavigationPane", false},
        {"showDetailsPane", true},
        {"showTransfers", true},
        {"showTransfersBar", false},
        {"windowsFolderIcons", false},
        {"appIconStyle", "gradient"},
        {"appIconColor", "112233"},
        {"appIconColor2", "445566"},
        {"calculateFolderSizes", false},
        {"openArchivesAsFolders", false},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(defaults().value(it.key()), it.value());
    }
    EXPECT_EQ(stored("viewModes").toMap(), QVariantMap({{path("pictures"), "icons"}}));
    // Order and widths share one key as bytes. Only the type is checked here; the content is
    // checked through columnOrder and columnWidths below.
    EXPECT_EQ(stored("columns").typeId(), QMetaType::QByteArray);

    // Read back as the values they were.
    EXPECT_TRUE(settings.showHidden());
    EXPECT_FALSE(settings.foldersFirst());
    EXPECT_FALSE(settings.reopenLastFolder());
    EXPECT_FALSE(settings.showFolderPreviews());
    EXPECT_EQ(settings.deleteKeyBehavior(), DeleteKeyAction::trash);
    EXPECT_EQ(settings.defaultViewMode(), ViewMode::tiles);
    EXPECT_EQ(settings.accent(), AccentChoice::graphite);
    EXPECT_EQ(settings.iconSize(), 128.0);
    EXPECT_EQ(settings.lastFolder(), path("last"));
    EXPECT_FALSE(settings.showNavigationPane());
    EXPECT_TRUE(settings.showDetailsPane());
    EXPECT_TRUE(settings.showTransfers());
    EXPECT_FALSE(settings.showTransfersBar());
    EXPECT_FALSE(settings.windowsFolderIcons());
    EXPECT_EQ(settings.appIconStyle(), AppIconStyle::gradient);
    EXPECT_EQ(settings.appIconColor(), "112233");
    EXPECT_EQ(settings.appIconColor2(), "445566");
    EXPECT_FALSE(settings.calculateFolderSizes());
    EXPECT_FALSE(settings.openArchivesAsFolders());
    EXPECT_EQ(settings.viewMode(path("pictures")), ViewMode::icons);
    // This folder has no entry, so it takes the default mode, which was set to tiles above.
    EXPECT_EQ(settings.viewMode(path("other")), ViewMode::tiles);
    EXPECT_EQ(settings.columnVisibility("duration"), AppSettings::ColumnVisibility::visible);
    EXPECT_EQ(settings.columnOrder(), QStringList({"name", "size", "modified"}));
    EXPECT_EQ(settings.columnWidths(), (QHash<QString, int>{{"name", 300}, {"size", 90}}));
    EXPECT_EQ(settings.windowSize(), QSize(900, 600));

    settings.setLastFolder(std::nullopt);
    // Clearing the folder removes the key: the store gives an invalid variant, not an empty text.
    EXPECT_FALSE(defaults().value("lastFolder").isValid());
}

TEST_F(AppSettingsTest, StoredValuesThatAreNotUnderstoodFallBack)
{
    const struct {
        const char* name;
        const char* key;
        // A variant, so that a case can store the wrong type as well as an unknown word.
        QVariant value;
    } cases[] = {
        {"the Trash with a capital letter", "deleteKeyBehavior", "Trash"},
        {"a number for the Backspace key", "deleteKeyBehavior", 1},
        {"an unknown view mode", "defaultViewMode", "columns"},
        {"an unknown accent", "accent", "red"},
        {"an unknown icon style", "appIconStyle", "fancy"},
        {"a window size that is not two numbers", "windowSize", QVariantList{800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().setValue(c.key, c.value);
    }
    AppSettings& settings = AppSettings::shared();
    EXPECT_EQ(settings.deleteKeyBehavior(), DeleteKeyAction::navigateBack);
    EXPECT_EQ(settings.defaultViewMode(), ViewMode::list);
    EXPECT_EQ(settings.accent(), AccentChoice::system);
    EXPECT_EQ(settings.appIconStyle(), AppIconStyle::tavelin);
    // One number out of two gives no size at all, rather than a width of 800 with a made-up
    // height.
    EXPECT_FALSE(settings.windowSize());
}

TEST_F(AppSettingsTest, ViewModesWithAValueThatIsNotATextAreIgnoredWhole)
{
    // The entry for a is valid by itself; the number stored for b is what spoils the whole map.
    defaults().setValue("viewModes", QVariantMap{{path("a"), "icons"}, {path("b"), 3}});
    AppSettings& settings = AppSettings::shared();
    // A default other than list and icons makes the fallback recognisable: icons would mean that
    // the entry for a was still used.
    settings.setDefaultViewMode(ViewMode::content);
    EXPECT_EQ(settings.viewMode(path("a")), ViewMode::content);
    // The next save writes the map with its own entry only.
    settings.setViewMode(ViewMode::tiles, path("c"));
    // The refused map was read as empty, so this save drops even the valid entry for a.
    EXPECT_EQ(stored("viewModes").toMap(), QVariantMap({{path("c"), "tiles"}}));
    // A saved text that names no mode gives the default.
    defaults().setValue("viewModes", QVariantMap{{path("a"), "columns"}});
    EXPECT_EQ(settings.viewMode(path("a")), ViewMode::content);
}

// An assignment always writes its key; only a change is announced.
TEST_F(AppSettingsTest, AnAssignmentWritesAlwaysAndAnnouncesOnlyChanges)
{
    AppSettings& settings = AppSettings::shared();
    // The counter sees only signals sent after it is made, so it has to exist before the first
    // assignment.
    SignalCount hidden(&settings, &AppSettings::showHiddenChanged);
    settings.setShowHidden(false);
    // False is already the value in effect, so nothing is announced, yet the key now exists. From
    // here on the choice is stored and no longer rests on the default.
    EXPECT_EQ(stored("showHidden"), QVariant(false));
    EXPECT_EQ(hidden.count(), 0);
    settings.setShowHidden(true);
    EXPECT_EQ(hidden.count(), 1);

    SignalCount size(&settings, &AppSettings::iconSizeChanged);
    settings.setIconSize(72);
    EXPECT_EQ(stored("iconSize"), QVariant(72.0));
    EXPECT_EQ(size.count(), 0);
    // Not a number never equals what was there.
    settings.setIconSize(std::nan(""));
    settings.setIconSize(std::nan(""));
    // The first assignment changes 72 to not-a-number. The second counts too, because such a value
    // is unequal even to itself.
    EXPECT_EQ(size.count(), 2);

    SignalCount modes(&settings, &AppSettings::viewModesChanged);
    settings.setViewMode(ViewMode::icons, path("a"));
    settings.setViewMode(ViewMode::icons, path("a"));
    // View modes are the exception to the rule above: the second call sets the same mode for the
    // same folder and is still announced.
    EXPECT_EQ(modes.count(), 2);

    SignalCount colour(&settings, &AppSettings::appIconColorChanged);
    settings.setAppIconColor("2f7cf6");
    EXPECT_EQ(stored("appIconColor"), QVariant("2f7cf6"));
    EXPECT_EQ(colour.count(), 0);
}

TEST_F(AppSettingsTest, QuickAccessPinsUnpinsAndMoves)
{
    makeFolder("a");
    makeFolder("b");
    makeFolder("c");
    makeFolder("d");
    const QString a = path("a"), b = path("b"), c = path("c"), d = path("d");
    AppSettings& settings = AppSettings::shared();
    // Each case starts from the list a, b, c, d. "after" is the expected list, and "announced" is
    // the number of signals sent by the change alone.
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList after;
        int announced;
    } cases[] = {
        {"pinning a folder twice keeps one entry",
         [&] {
             settings.pin(a);
             settings.pin(a);
         },
         {a, b, c, d},
         0},
        {"a path through a sibling and back is the same folder",
         [&] { settings.pin(path("b/../a")); },
         {a, b, c, d},
         0},
        {"pinning appends", [&] { settings.pin(path("a/new")); }, {a, b, c, d, path("a/new")}, 1},
        {"unpinning what is not pinned still writes",
         [&] { settings.unpin(path("z")); },
         {a, b, c, d},
         1},
        {"unpinning removes", [&] { settings.unpin(b); }, {a, c, d}, 1},
        {"moving down lands after the target", [&] { settings.movePin(a, c); }, {b, c, a, d}, 1},
        {"moving up lands before the target", [&] { settings.movePin(d, b); }, {a, d, b, c}, 1},
        {"an unpinned source changes nothing",
         [&] { settings.movePin(path("z"), b); },
         {a, b, c, d},
         0},
        {"an unpinned target changes nothing",
         [&] { settings.movePin(a, path("z")); },
         {a, b, c, d},
         0},
        {"onto itself changes nothing", [&] { settings.movePin(b, b); }, {a, b, c, d}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        settings.setQuickAccess({a, b, c, d});
        // Made after the list is reset, so the signal from the reset is not counted.
        SignalCount changes(&settings, &AppSettings::quickAccessChanged);
        test.change();
        // For a move, the source is taken out first. Moving a onto c leaves b, c, d and puts a
        // behind c: b, c, a, d. Moving d onto b leaves a, b, c and puts d before b: a, d, b, c.
        EXPECT_EQ(settings.quickAccess(), test.after);
        // The count can be 1 though the list is unchanged: unpinning an unknown folder announces,
        // while pinning a present one or a move without effect does not.
        EXPECT_EQ(changes.count(), test.announced);
    }
}

// A burst of changes to the icon's look puts it in place once, with the last values.
TEST_F(AppSettingsTest, TheIconFollowsItsSettingsOnceAfterABurst)
{
    QStringList applied;
    AppIcon::setApplier(
        [&](AppIconStyle::Value style, const QString& color, const QString& color2) {
            // The colours arrive as the stored texts, not as parsed colours, so they can be
            // compared letter by letter.
            applied << AppIconStyle::rawValue(style) + " " + color + " " + color2;
        });
    AppSettings& settings = AppSettings::shared();
    settings.setAppIconStyle(AppIconStyle::custom);
    advance(0.3);
    settings.setAppIconColor("aabbcc");
    advance(0.3);
    settings.setAppIconColor2("ddeeff");
    // Each change restarts the wait. The changes come at 0, 0.3 and 0.6 s, and this reaches 0.99
    // s: long after the first, but only 0.39 s after the last, so nothing has been applied. The
    // next step reaches 0.41 s after the last change, past the 0.4 s delay.
    advance(0.39);
    EXPECT_EQ(applied, QStringList());
    advance(0.02);
    EXPECT_EQ(applied, QStringList({"custom aabbcc ddeeff"}));
    advance(1);
    // A further second brings no second call, so the two earlier changes left no waits of their
    // own behind.
    EXPECT_EQ(applied.size(), 1);
}

} // namespace
