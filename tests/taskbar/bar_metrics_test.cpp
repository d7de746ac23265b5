// The bar's pure decisions: fitting entries into the app area, the room it gets, where panels
// stand, the badge's text, the running marker and the content scheme of the looks.
#include "settings/bar_prefs.h"
#include "taskbar/bar_chrome.h"
#include "taskbar/bar_geometry.h"
#include "taskbar/bar_looks.h"
#include "taskbar/bar_metrics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Entries written as ids separated by spaces: "S#1" is window 1 of the application S, "A" an
// entry without window.
QList<TaskbarApp> entriesOf(const QString& ids)
{
    QList<TaskbarApp> apps;
    for (const QString& id : ids.split(u' ', Qt::SkipEmptyParts)) {
        TaskbarApp app;
        // The id keeps its "#" and number, so idsOf() can tell a window's own entry, "S#1", from
        // the folded entry of its application, "S".
        app.id = id;
        app.name = id;
        const qsizetype hash = id.indexOf(u'#');
        // Only an entry with a "#" gets a windowID. The others keep it unset, which is how a
        // pinned application without a window looks to the fitting.
        if (hash >= 0)
            app.windowID = id.mid(hash + 1).toUInt();
        apps.append(app);
    }
    return apps;
}

// n entries without windows, named A0, A1...
QString applications(int n)
{
    QStringList ids;
    for (int i = 0; i < n; ++i)
        ids.append(QStringLiteral("A%1").arg(i));
    return ids.join(u' ');
}

// Twenty applications W0...W19 whose windows take turns: each one's first window, then each
// one's second, then the third windows of W0 and W19.
QString takingTurns()
{
    QStringList ids;
    // Two full rounds of 20 and a short third one make 42 entries. No two windows of an
    // application are neighbours, so folding has to gather them from all over the list.
    for (int round = 1; round <= 3; ++round)
        for (int app = 0; app < 20; ++app)
            if (round <= 2 || app == 0 || app == 19)
                ids.append(QStringLiteral("W%1#%2").arg(app).arg(round));
    return ids.join(u' ');
}

// The groups of W0...W(n-1).
QString groupsOf(int n)
{
    QStringList ids;
    for (int app = 0; app < n; ++app)
        ids.append(QStringLiteral("W%1").arg(app));
    return ids.join(u' ');
}

// The order of the entries is part of the result, so a comparison also catches an entry that
// moved. An empty list gives an empty text, which equals the "" of a case.
QString idsOf(const QList<TaskbarApp>& apps)
{
    QStringList ids;
    for (const TaskbarApp& app : apps)
        ids.append(app.id);
    return ids.join(u' ');
}

// One row of the fitting table. Both the entries and the expected results use the notation of
// entriesOf(), so a folded application stands in "shown" as its bare id.
struct FitCase {
    const char* name;
    QString entries;
    // The width for the entries, in points. With icons of 28, a titled entry needs at least 108 of
    // it and an icon alone 42.32.
    double room;
    double iconSize;
    // False does not rule titles out: entries with windows get them all the same where they fit.
    // Only a list without any window goes straight to icons, as in "titles off gives icons".
    bool showsTitles;
    QString shown;
    // What found no place, in bar order and already folded: with a room of 100 it holds "M#1 N",
    // not N's two windows.
    QString overflow;
    // No value means icons alone. Otherwise it is the entry's share of the room less the icon and
    // 24 points, rounded down and held to 150: ten entries in 1151 get 115.1 each, and 115.1 - 52
    // gives 63.
    std::optional<double> labelWidth;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FitCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

class BarFitTest : public testing::TestWithParam<FitCase> {};

// Titles are worth more than separate windows: six icons would fit in 600 points, but six titles
// need 648, so S folds and the four entries left get 150 each. If even the fully folded list has
// no room for titles, the windows come back as icons and fold only as far as needed. Overflow
// starts when everything is folded and still too wide.
TEST_P(BarFitTest, PrefersTitlesThenFoldingThenIconsThenOverflow)
{
    const FitCase& c = GetParam();
    const QList<TaskbarApp> apps = entriesOf(c.entries);
    // The groups come from the same list that is fitted, so each folded entry has its windows in
    // it.
    const BarMetrics metrics =
        BarMetrics::fit(apps, groupedTaskbarApps(apps), c.room, c.iconSize, c.showsTitles);
    EXPECT_EQ(idsOf(metrics.shown), c.shown);
    EXPECT_EQ(idsOf(metrics.overflow), c.overflow);
    EXPECT_EQ(metrics.labelWidth, c.labelWidth);
}

// Every comparison with NaN is false, so a plain range check can let it through. The cases that
// use it here expect it to count as the lowest value or as no result.
const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, BarFitTest,
    testing::Values(FitCase{"ten titled", applications(10), 1151, 28, true, applications(10), "",
                            63},
                    FitCase{"five titled at the widest column", applications(5), 1151, 28, true,
                            applications(5), "", 150},
                    FitCase{"eleven only as icons", applications(11), 1151, 28, true,
                            applications(11), "", std::nullopt},
                    FitCase{"twenty-eight keep room for the overflow button", applications(28),
                            1151, 28, true, applications(26), "A26 A27", std::nullopt},
                    FitCase{"titles off gives icons", applications(3), 1151, 28, false,
                            applications(3), "", std::nullopt},
                    FitCase{"windows allow titles and fold the busiest first",
                            "S#1 S#2 S#3 M#1 N#1 N#2", 600, 28, false, "S M#1 N#1 N#2", "", 98},
                    FitCase{"everything fits without folding", "S#1 S#2 S#3 M#1 N#1 N#2", 648, 28,
                            false, "S#1 S#2 S#3 M#1 N#1 N#2", "", 56},
                    FitCase{"folding keeps the earlier folds", "S#1 S#2 S#3 M#1 N#1 N#2", 330, 28,
                            false, "S M#1 N", "", std::floor(110 - 52.0)},
                    FitCase{"a scattered application folds at its first window", "S#1 A S#2 B S#3",
                            330, 28, false, "S A B", "", std::floor(110 - 52.0)},
                    FitCase{"many applications taking turns all fold", takingTurns(), 850, 28,
                            false, groupsOf(20), "", std::nullopt},
                    FitCase{"many applications taking turns fold the busiest first",
                            takingTurns(), 900, 28, false,
                            groupsOf(18) + " W18#1 W19 W18#2", "", std::nullopt},
                    FitCase{"entries without windows keep their buttons", "P S#1 S#2 Q", 432, 28,
                            false, "P S#1 S#2 Q", "", 56},
                    FitCase{"equal counts fold in order of first window", "N#1 S#1 S#2 N#2 M#1",
                            200, 28, false, "N S#1 S#2 M#1", "", std::nullopt},
                    FitCase{"icons with folding", "S#1 S#2 S#3 M#1 N#1 N#2", 130, 28, false,
                            "S M#1 N", "", std::nullopt},
                    FitCase{"long ids that share their start are told apart",
                            "org.example.Editor#1 org.example.Edit#2 org.example.Editor#3 "
                            "org.example.Edit#4 org.example.Editors#5 org.example.Editor#6",
                            130, 28, false,
                            "org.example.Editor org.example.Edit org.example.Editors#5", "",
                            std::nullopt},
                    FitCase{"ids of other scripts and a # early or late",
                            "Ünïcødé.Прог#1 ab#2 Ünïcødé.Прог#3 Ünïcødé.Проп#4 ab#5 abcd#6 abcd#7",
                            170, 28, false, "Ünïcødé.Прог ab Ünïcødé.Проп#4 abcd", "",
                            std::nullopt},
                    FitCase{"never titles narrower than 56", applications(4), 431, 28, true,
                            applications(4), "", std::nullopt},
                    FitCase{"last resort folds everything first", "S#1 S#2 S#3 M#1 N#1 N#2", 100,
                            28, true, "S", "M#1 N", std::nullopt},
                    FitCase{"overflow after two", "S#1 S#2 S#3 M#1 N#1 N#2", 120, 28, true, "S M#1",
                            "N", std::nullopt},
                    FitCase{"a tiny room still shows one", applications(3), 10, 28, true, "A0",
                            "A1 A2", std::nullopt},
                    FitCase{"a negative room still shows one", applications(3), -500, 28, true,
                            "A0", "A1 A2", std::nullopt},
                    FitCase{"a room that is not a number still shows one", applications(3), nan, 28,
                            true, "A0", "A1 A2", std::nullopt},
                    FitCase{"nothing with titles allowed", "", 500, 28, true, "", "", 150},
                    FitCase{"nothing without titles", "", 500, 28, false, "", "", std::nullopt}),
    [](const testing::TestParamInfo<FitCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names and wants each one
        // once. "twenty-eight" becomes "twenty_eight", so two cases must differ in more than their
        // punctuation.
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        // The cast matters: std::isalnum is undefined for a negative char.
        return name;
    });

TEST(BarFit, FoldedApplicationTakesItsGroupEntry)
{
    // Three icons need 126.96 points and the room below is 50, so the windows must fold into one
    // entry.
    QList<TaskbarApp> apps = entriesOf(QStringLiteral("S#1 S#2 S#3"));
    // The active window is the middle one, so a group that took its state from its first or last
    // window would fail. It is set before the groups are built, since they are made from this
    // list.
    apps[1].isActive = true;
    const BarMetrics metrics = BarMetrics::fit(apps, groupedTaskbarApps(apps), 50, 28, false);
    ASSERT_EQ(metrics.shown.size(), 1);
    EXPECT_EQ(metrics.shown.first().windowCount, 3);
    EXPECT_TRUE(metrics.shown.first().isActive);
    // A folded entry stands for several windows, so it must not name one of them.
    EXPECT_FALSE(metrics.shown.first().windowID.has_value());
}

TEST(BarFit, PitchesAtTheOfferedIconSizes)
{
    struct Pitch {
        double iconSize, titled, icon;
    };
    // The titled pitch is the icon size plus 80: the icon, 24 points and the narrowest label of
    // 56. The icon pitch grows by 1.44 for each point of icon size, plus 2: 28 * 1.44 + 2 = 42.32.
    for (const Pitch& p : {Pitch{22, 102, 33.68}, Pitch{28, 108, 42.32}, Pitch{36, 116, 53.84},
                           Pitch{44, 124, 65.36}}) {
        EXPECT_DOUBLE_EQ(BarMetrics::smallestTitledPitch(p.iconSize), p.titled) << p.iconSize;
        // Compared with a tolerance because these fractions have no exact binary form. Below, an
        // icon of 10 would come to 16.4 by the same rule, but the smallest paddings make it 10 + 8
        // + 2 = 20.
        EXPECT_NEAR(BarMetrics::iconPitch(p.iconSize), p.icon, 1e-9) << p.iconSize;
    }
    // Side paddings never go below 4 points.
    EXPECT_DOUBLE_EQ(BarMetrics::iconPitch(10), 20);
}

TEST(BarRoom, ScreenLessTrayLessReservedWithAFloor)
{
    struct RoomCase {
        const char* name;
        double screen, tray;
        bool floating, start, search;
        double room;
    };
    // From 1440 - 160 = 1280 the full-width bar keeps 120 for itself: 42 for each of the two
    // buttons and 36 besides. Floating costs 28 more. The result does not go under 120, which 380
    // - 140 - 120 meets exactly, and NaN on either side ends there too.
    const RoomCase cases[] = {
        {"full width", 1440, 160, false, true, true, 1160},
        {"floating", 1440, 160, true, true, true, 1132},
        {"no start button", 1440, 160, false, false, true, 1202},
        {"no buttons", 1440, 160, false, false, false, 1244},
        {"tray wider than the screen", 1440, 2000, false, true, true, 120},
        {"exactly the floor", 380, 140, false, true, true, 120},
        {"screen width not a number", nan, 160, false, true, true, 120},
        {"tray not a number", 1440, nan, false, true, true, 120},
    };
    for (const RoomCase& c : cases) {
        // Fresh settings for each case, so that no switch carries over from the one before.
        BarPrefs prefs;
        prefs.floating = c.floating;
        prefs.showStartButton = c.start;
        prefs.showSearchButton = c.search;
        EXPECT_DOUBLE_EQ(BarMetrics::appsRoom(c.screen, c.tray, prefs), c.room) << c.name;
    }
    // The pinned divider takes 9 points of the full-width room from the fitting.
    EXPECT_DOUBLE_EQ(BarMetrics::appsRoom(1440, 160, BarPrefs()) - 9, 1151);
}

TEST(BarGeometry, ThicknessIsHeightOrIconSizeAndTwenty)
{
    struct Case {
        double height, iconSize, thickness;
    };
    // The larger of the height and the icon size plus 20 wins: 30 with icons of 28 still gives 48,
    // and 48 with icons of 36 gives 56.
    for (const Case& c : {Case{48, 28, 48}, Case{30, 28, 48}, Case{60, 28, 60}, Case{48, 36, 56}}) {
        BarPrefs prefs;
        prefs.height = c.height;
        prefs.iconSize = c.iconSize;
        EXPECT_DOUBLE_EQ(BarGeometry::thickness(prefs), c.thickness)
            << c.height << " " << c.iconSize;
        // A floating bar reserves 10 points more than its thickness. That is not the height of its
        // panel, which is 16 more: 58 against 64 at the default size.
        prefs.floating = true;
        EXPECT_DOUBLE_EQ(BarGeometry::reservedHeight(prefs), c.thickness + 10);
    }
}

// A 1440 x 900 screen: the floating panel stands 2 points above the bottom edge, 64 high.
TEST(BarGeometry, PanelFramesOnTheScreensBottomEdge)
{
    const QRectF screen(0, 0, 1440, 900);
    BarPrefs prefs;
    EXPECT_EQ(BarGeometry::panelFrame(screen, prefs), QRectF(0, 852, 1440, 48));
    // The second screen starts at (1440, 100), so its bottom edge is at 1180 and the panel's top
    // at 1180 - 48 = 1132. A frame worked out from the height alone would land elsewhere.
    EXPECT_EQ(BarGeometry::panelFrame(QRectF(1440, 100, 1920, 1080), prefs),
              QRectF(1440, 1132, 1920, 48));
    // Stays set for the rest of the test, so the cases below are all of a floating bar.
    prefs.floating = true;
    EXPECT_EQ(BarGeometry::panelFrame(screen, prefs), QRectF(0, 834, 1440, 64));

    struct FloatCase {
        bool centered;
        double content;
        std::optional<QRectF> frame;
    };
    // The content's width is rounded up, 600.3 to 601, and held to the screen less 8 points on
    // each side, 1424. Centred, 601 starts at (1440 - 601) / 2 = 419.5. At full width both
    // placements start at 8. Content without a positive width gets no frame.
    const FloatCase cases[] = {
        {false, 600.3, QRectF(8, 834, 601, 64)},
        {true, 600.3, QRectF(419.5, 834, 601, 64)},
        {false, 2000, QRectF(8, 834, 1424, 64)},
        {true, 2000, QRectF(8, 834, 1424, 64)},
        {true, 0, std::nullopt},
        {true, -5, std::nullopt},
        {true, nan, std::nullopt},
    };
    for (const FloatCase& c : cases) {
        prefs.centered = c.centered;
        EXPECT_EQ(BarGeometry::floatingFrame(screen, c.content, prefs), c.frame)
            << c.centered << " " << c.content;
    }
}

TEST(BarGeometry, AScreenWithoutAreaGetsNoPanel)
{
    BarPrefs prefs;
    // The NaN width needs its own check: QRectF::isEmpty() asks whether a side is at most 0, which
    // is false for NaN.
    for (const QRectF& screen :
         {QRectF(0, 0, 0, 900), QRectF(0, 0, 1440, 0), QRectF(), QRectF(0, 0, nan, 900)}) {
        EXPECT_FALSE(BarGeometry::panelFrame(screen, prefs))
            << screen.width() << "x" << screen.height();
        EXPECT_FALSE(BarGeometry::floatingFrame(screen, 600, prefs));
    }
}

TEST(BarGeometry, PanelKeysAreDecimalIndexes)
{
    EXPECT_EQ(BarGeometry::panelKey(0), QStringLiteral("0"));
    EXPECT_EQ(BarGeometry::panelKey(12), QStringLiteral("12"));
    struct KeyCase {
        QString key;
        std::optional<int> index;
    };
    // Reading is wider than writing: "+2" is taken though panelKey() writes no sign, and "-1"
    // gives a negative index, so a caller cannot take a value as proof that the panel exists. A
    // number too large for an int gives none.
    for (const KeyCase& c : {KeyCase{"0", 0}, KeyCase{"1", 1}, KeyCase{"+2", 2}, KeyCase{"-1", -1},
                             KeyCase{"", std::nullopt}, KeyCase{"+", std::nullopt},
                             KeyCase{" 1", std::nullopt}, KeyCase{"1a", std::nullopt},
                             KeyCase{"0x1", std::nullopt}, KeyCase{"99999999999999", std::nullopt}})
        EXPECT_EQ(BarGeometry::panelIndex(c.key), c.index) << c.key.toStdString();
}

TEST(BarChrome, BadgeShowsShortLabelsAndClipsLongOnes)
{
    struct BadgeCase {
        QString label;
        std::optional<QString> text;
    };
    // Length decides first: more than three characters become "99+", even a word like "Hello",
    // while two or three stay as they are. A single character must be one of the digits 0 to 9, so
    // a bullet, a letter or an Arabic digit leaves the badge without text.
    for (const BadgeCase& c :
         {BadgeCase{"", std::nullopt}, BadgeCase{QStringLiteral("\u2022"), std::nullopt},
          BadgeCase{"x", std::nullopt}, BadgeCase{"7", "7"}, BadgeCase{"+5", "+5"},
          BadgeCase{"12", "12"}, BadgeCase{"New", "New"}, BadgeCase{"999", "999"},
          BadgeCase{"1000", "99+"}, BadgeCase{"Hello", "99+"},
          BadgeCase{QStringLiteral("\u0663"), std::nullopt}})
        EXPECT_EQ(BarChrome::badgeText(c.label), c.text) << c.label.toStdString();
}

TEST(BarChrome, MarkerOnlyUnderRunningEntriesWithWindows)
{
    // One process serves all the running cases; its number plays no part in the marker.
    platform::RunningApplication process;
    process.processId = 42;
    struct MarkerCase {
        const char* name;
        bool running;
        qint64 windows;
        bool active;
        std::optional<double> width;
    };
    // Windows decide whether there is a marker, being active only how wide it is: 16 instead of 6.
    // Active without windows therefore still gives none.
    const MarkerCase cases[] = {
        {"pinned, not running", false, 0, false, std::nullopt},
        {"running without windows", true, 0, false, std::nullopt},
        {"running without windows, active", true, 0, true, std::nullopt},
        {"running with windows", true, 2, false, 6},
        {"active with windows", true, 1, true, 16},
    };
    for (const MarkerCase& c : cases) {
        TaskbarApp app;
        if (c.running)
            app.running = process;
        app.windowCount = c.windows;
        app.isActive = c.active;
        EXPECT_EQ(BarChrome::markerWidth(app), c.width) << c.name;
    }
}

TEST(BarLooks, ContentSchemeFollowsTheLooksLuminance)
{
    using BarLooks::Scheme;
    struct SchemeCase {
        const char* name;
        TaskbarLook look;
        RGBA color, colorEnd;
        double intensity;
        std::optional<Scheme> scheme;
    };
    const RGBA black{0, 0, 0, 1};
    const RGBA white{1, 1, 1, 1};
    // A plain colour is judged alone: white with a black end is light, though their mean would be
    // dark. A gradient is judged by both ends, so white and black come out dark. Light starts at
    // 0.6 inclusive, and alpha does not count. Under an intensity of 0.35 the look sets no scheme,
    // and neither do the four glass looks, whatever their colours.
    const SchemeCase cases[] = {
        {"black at 0.35", TaskbarLook::color, black, white, 0.35, Scheme::dark},
        {"black at 0.34", TaskbarLook::color, black, white, 0.34, std::nullopt},
        {"white", TaskbarLook::color, white, black, 0.5, Scheme::light},
        {"grey of exactly 0.6", TaskbarLook::color, RGBA{0.6, 0.6, 0.6, 1}, black, 0.5,
         Scheme::light},
        {"transparent white", TaskbarLook::color, RGBA{1, 1, 1, 0}, black, 0.5, Scheme::light},
        {"default gradient", TaskbarLook::gradient, RGBA{0.45, 0.3, 0.98, 1},
         RGBA{0.93, 0.3, 0.75, 1}, 0.35, Scheme::dark},
        {"gradient of white and black", TaskbarLook::gradient, white, black, 0.5, Scheme::dark},
        {"glass", TaskbarLook::glass, white, white, 1, std::nullopt},
        {"dock glass", TaskbarLook::dockGlass, white, white, 1, std::nullopt},
        {"clear glass", TaskbarLook::clearGlass, black, black, 1, std::nullopt},
        {"mac glass", TaskbarLook::macGlass, black, black, 1, std::nullopt},
        // Values out of 0...1 in the settings file count as held to it.
        {"components above 1", TaskbarLook::color, RGBA{5, 0, 0, 1}, black, 0.5, Scheme::dark},
        {"components below 0", TaskbarLook::color, RGBA{-3, 2, 2, 1}, black, 0.5, Scheme::light},
        {"intensity above 1", TaskbarLook::color, black, black, 7, Scheme::dark},
        {"intensity not a number", TaskbarLook::color, black, black, nan, std::nullopt},
        {"component not a number", TaskbarLook::color, RGBA{nan, 1, 1, 1}, black, 0.5,
         Scheme::light},
    };
    for (const SchemeCase& c : cases) {
        BarPrefs prefs;
        prefs.look = c.look;
        prefs.lookColor = c.color;
        prefs.lookColorEnd = c.colorEnd;
        // Held to 0...1 before it is compared: 7 counts as full and NaN as 0, which is under the
        // 0.35 needed for a scheme.
        prefs.lookIntensity = c.intensity;
        EXPECT_EQ(BarLooks::contentScheme(prefs), c.scheme) << c.name;
    }
}

TEST(BarLooks, ColoursAndVeilsAreHeldToFractions)
{
    // Each component is held on its own: 1.5 and 3 come down to 1, while -0.5 and NaN become 0.
    const QColor held = BarLooks::color(RGBA{1.5, -0.5, nan, 3});
    EXPECT_EQ(held, QColor::fromRgbF(1, 0, 0, 1));
    BarPrefs prefs;
    prefs.look = TaskbarLook::macGlass;
    struct VeilCase {
        double opacity, veil;
    };
    // The veil is 0.4 times the opacity, but at least 0.01: 0.5 gives 0.2 and 0 gives 0.01. The
    // opacity is held to 0...1 first, so 4 gives 0.4 and not 1.6.
    for (const VeilCase& c : {VeilCase{0, 0.01}, VeilCase{1, 0.4}, VeilCase{0.5, 0.2},
                              VeilCase{4, 0.4}, VeilCase{-1, 0.01}, VeilCase{nan, 0.01}}) {
        prefs.macGlassOpacity = c.opacity;
        EXPECT_DOUBLE_EQ(BarLooks::veil(prefs), c.veil) << c.opacity;
    }
    prefs.look = TaskbarLook::clearGlass;
    // Set back to 1 because the loop ends with NaN, which gives 0.01 in any case. With 1, a clear
    // glass that followed this setting would show 0.4.
    prefs.macGlassOpacity = 1;
    EXPECT_DOUBLE_EQ(BarLooks::veil(prefs), 0.01);
    prefs.lookIntensity = -2;
    EXPECT_DOUBLE_EQ(BarLooks::intensity(prefs), 0);
}

} // namespace
