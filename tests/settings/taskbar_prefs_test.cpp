/*
 * Checks the taskbar and jump list settings: their JSON form, the text form of colours, where the
 * default pinned apps come from, and when a preset counts as the current look. The pinned apps
 * tests write a Dock list or add desktop entries first, then construct the settings, because the
 * default is worked out at that moment. A list that was stored is expected back unchanged,
 * whatever the desktop holds.
 */
#include "platform/user_defaults.h"
#include "settings/bar_prefs.h"
#include "settings/jump_list_prefs.h"
#include "settings/taskbar_preset.h"
#include "settings_test_support.h"

#include <QJsonArray>
#include <QtNumeric>

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// Gives the tests two ways to fill the Dock's list: from identifiers, which are wrapped as
// well-formed tiles, or from raw items, which lets a test store a malformed one.
class TaskbarPrefs : public SettingsTest {
protected:
    // Stores the Dock's items, each a tile with the bundle identifier.
    void setDock(const QStringList& identifiers)
    {
        QVariantList items;
        for (const QString& identifier : identifiers) {
            // The identifier sits two levels down, as in {"tile-data": {"bundle-identifier":
            // "com.apple.mail"}}.
            items << QVariantMap{{QStringLiteral("tile-data"),
                                  QVariantMap{{QStringLiteral("bundle-identifier"), identifier}}}};
        }
        setDockItems(items);
    }
    void setDockItems(const QVariantList& items)
    {
        // The list is written under the Dock's own domain, not this program's, and replaces what
        // an earlier call stored.
        platform().defaults().setPersistentDomain({{QStringLiteral("persistent-apps"), items}},
                                                  QStringLiteral("com.apple.dock"));
    }
};

// The pinned apps expected when the Dock's list is missing, empty, malformed or holds nothing but
// the Finder.
const QStringList fallback{"com.apple.finder", "com.apple.Safari", "com.apple.mail",
                           "com.apple.systempreferences"};

TEST_F(TaskbarPrefs, BarEveryKeyCodes)
{
    // The rows below name 29 different keys, with "look" given twice, so a new setting has to be
    // added both to this count and to the list.
    EXPECT_EQ(encodeJson(BarPrefs()).toObject().size(), 29);
    expectEveryKeyRoundTrips<BarPrefs>({
        {"enabled", "false"},
        {"hidesDock", "false"},
        {"allDisplays", "false"},
        {"onlyThisDisplayApps", "true"},
        {"centered", "false"},
        {"showsTitles", "true"},
        {"combineWindows", "false"},
        {"notificationBadges", "false"},
        {"autoHide", "true"},
        {"runningOrder", R"(["com.b", "com.a"])"},
        {"hiddenApps", R"(["com.not.installed"])"},
        {"previewOnHover", "false"},
        {"clickAction", R"("bringToFront")"},
        {"height", "100"},
        {"iconSize", "18.5"},
        {"floating", "true"},
        {"pinnedApps", R"([])"},
        {"pinnedCommands",
         R"({"cmd:0123456789abcdef": {"name": "XClock", "command": ["/usr/bin/xclock", "-a"]}})"},
        {"look", R"("gradient")"},
        {"look", R"("dockGlass")"},
        {"lookColor", R"("#00000080")"},
        {"lookColorEnd", R"("#FFFFFFFF")"},
        {"lookIntensity", "0.05"},
        {"macGlassOpacity", "0.7"},
        {"showClock", "false"},
        {"showBattery", "false"},
        {"showDesktopCorner", "false"},
        {"pinnedDivider", "true"},
        {"showStartButton", "false"},
        {"showSearchButton", "false"},
    });
    expectEveryKeyRequired<BarPrefs>();
    // Near misses of valid values: a look with the wrong case, a colour of five digits or in
    // object form, a height as text. A command must be a list of words even when it has just one.
    expectBadValuesFail<BarPrefs>({
        {"look", R"("Glass")"},
        {"clickAction", R"("minimize")"},
        {"lookColor", R"("#12345")"},
        {"lookColor", R"({"red": 1, "green": 0, "blue": 0, "opacity": 1})"},
        {"height", R"("48")"},
        {"pinnedApps", R"("com.apple.finder")"},
        {"pinnedCommands",
         R"({"cmd:0123456789abcdef": {"name": "XClock", "command": "/usr/bin/xclock"}})"},
    });
}

TEST_F(TaskbarPrefs, ColoursKeepTheirHexForm)
{
    const BarPrefs bar;
    // Colours are written as red, green, blue and opacity, two digits each. The opacity is written
    // even when full, hence the FF at the end of both defaults.
    const QJsonObject encoded = encodeJson(bar).toObject();
    EXPECT_EQ(encoded.value(QStringLiteral("lookColor")), QJsonValue(QStringLiteral("#734DFAFF")));
    EXPECT_EQ(encoded.value(QStringLiteral("lookColorEnd")),
              QJsonValue(QStringLiteral("#ED4DBFFF")));
    // Channels are clamped to 0 to 1 and then rounded to a byte: 1.5 gives FF, -0.2 gives 00, and
    // 0.5 * 255 = 127.5 rounds up to 128, which is 80.
    EXPECT_EQ((RGBA{1.5, -0.2, 0.5, 0.5}).hex(), QStringLiteral("#FF008080"));
    // Not a number has no hex form of its own; it never reaches an integer conversion.
    EXPECT_EQ((RGBA{qQNaN(), qInf(), -qInf(), 1}).hex(), QStringLiteral("#00FF00FF"));
}

TEST_F(TaskbarPrefs, HexTextReadsAsAColour)
{
    // The same colour as 336699: 0x33 is 51 and 51 / 255 = 0.2, and in the same way 102 gives 0.4
    // and 153 gives 0.6.
    const RGBA blueish{0.2, 0.4, 0.6, 1};
    struct Case {
        const char* text;
        std::optional<RGBA> colour;
    };
    // The # is optional, and six or eight characters must follow, six meaning full opacity. The
    // signed rows agree with reading the text as a single hex number: "+33669" is 0x033669, so its
    // bytes are 03, 36 and 69; "-00000" is zero; "-00001" is below zero and refused. Just one # is
    // dropped, so "##336699" fails.
    const Case cases[] = {
        {"#336699", blueish},
        {"336699", blueish},
        {"#336699ff", blueish},
        {"#33669980", RGBA{0.2, 0.4, 0.6, 128 / 255.0}},
        {"+33669", RGBA{0x03 / 255.0, 0x36 / 255.0, 0x69 / 255.0, 1}}, // the sign counts as a digit
        {"-00000", RGBA{0, 0, 0, 1}},
        {"-00001", std::nullopt},
        {"#33669", std::nullopt},
        {"#3366998", std::nullopt},
        {"#33G699", std::nullopt},
        {"0x3366", std::nullopt},
        {"##336699", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RGBA::fromHex(QString::fromUtf8(c.text)), c.colour) << c.text;
    // A failed decoding also gives a message, and for colours it names the expected form.
    QString error;
    EXPECT_FALSE(decodeJson<RGBA>(json(R"("red")"), &error));
    EXPECT_EQ(error, QStringLiteral("Expected a #RRGGBB(AA) color"));
}

TEST_F(TaskbarPrefs, PinnedAppsComeFromTheDock)
{
    struct Case {
        QStringList dock;
        QStringList pinned;
    };
    // A Dock with the Finder alone counts as empty. In the last row the second Safari is dropped,
    // the first keeps its place, and the Finder is put in front although the Dock's list lacks it.
    const Case cases[] = {
        {{}, fallback},
        {{"com.apple.finder"}, fallback},
        {{"com.apple.Safari", "com.apple.mail", "com.apple.Safari"},
         {"com.apple.finder", "com.apple.Safari", "com.apple.mail"}},
    };
    // This must come before the loop, since the first setDock call creates the Dock's domain.
    EXPECT_EQ(BarPrefs().pinnedApps, fallback); // no Dock preferences at all
    for (const Case& c : cases) {
        setDock(c.dock);
        EXPECT_EQ(BarPrefs().pinnedApps, c.pinned) << c.dock.join(' ').toStdString();
    }
}

// On a desktop of desktop entries, the four are its own: the suite's explorer, its browser and
// mail programs, the suite's settings; one it has not is left out. A stored list stays as it is.
TEST_F(TaskbarPrefs, PinnedAppsAreTheDesktopsOwn)
{
    // Constructed before the settings, so that the defaults below are taken from desktop entries
    // and not from a Dock list.
    DesktopEntriesPlatform entries(desktop(), root() + "/linux");
    entries.add("firefox", "Firefox", "MimeType=x-scheme-handler/https;\n");
    entries.add("chromium", "Chromium", "MimeType=x-scheme-handler/https;\n");
    // Both browsers handle https links, so the default decides which one is pinned. The mail
    // program further down is found without a default being set.
    entries.setDefault("x-scheme-handler/https", "chromium");
    // No program handles mailto links yet, so the mail place is left out and the list has three
    // entries, not an empty one in the middle.
    EXPECT_EQ(BarPrefs().pinnedApps,
              (QStringList{"app.tavelin.explorer", "chromium", "app.tavelin.tavelin"}));
    entries.add("thunderbird", "Thunderbird", "MimeType=x-scheme-handler/mailto;\n");
    EXPECT_EQ(BarPrefs().pinnedApps, (QStringList{"app.tavelin.explorer", "chromium",
                                                  "thunderbird", "app.tavelin.tavelin"}));

    // "gone" belongs to no entry added here, and yet it must come back: the list is neither
    // checked against the desktop nor filled up.
    const std::optional<BarPrefs> stored = decodeJson<BarPrefs>(withValue(
        encodeJson(BarPrefs()).toObject(), "pinnedApps", QJsonArray{"com.apple.Safari", "gone"}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pinnedApps, (QStringList{"com.apple.Safari", "gone"}));
}

TEST_F(TaskbarPrefs, PinnedAppsLeaveOutThisProgram)
{
    // The identifier given here is the one that the last Dock tile below repeats; it is how the
    // program recognises itself in the list.
    const platform::Bundle bundle(QStringLiteral("com.example.tavelin"), QStringLiteral("Tavelin"),
                                  QStringLiteral("1.0"), QString());
    const std::unique_ptr<platform::Platform> own = desktop().makePlatform(bundle);
    // Declared after the platform it installs, so it is destroyed first and the installed platform
    // is still alive at that point.
    platform::ScopedPlatform installed(*own);
    own->defaults().setPersistentDomain(
        {{QStringLiteral("persistent-apps"),
          QVariantList{
              QVariantMap{{"tile-data", QVariantMap{{"bundle-identifier", "com.apple.finder"}}}},
              QVariantMap{{"tile-data", QVariantMap{{"bundle-identifier", "com.apple.Safari"}}}},
              QVariantMap{{"tile-data", QVariantMap{{"file-label", "Downloads"}}}},
              QVariantMap{{"tile-data", QVariantMap{{"bundle-identifier", "com.example.tavelin"}}}},
          }}},
        QStringLiteral("com.apple.dock"));
    // Two of the four tiles remain. The program's own tile is left out, and the tile with just a
    // label is skipped without spoiling the rest.
    EXPECT_EQ(BarPrefs().pinnedApps, (QStringList{"com.apple.finder", "com.apple.Safari"}));
}

TEST_F(TaskbarPrefs, AMalformedDockListGivesTheFallback)
{
    // One item that is not a dictionary makes the whole list count as unreadable: the well-formed
    // com.a before it is not pinned either.
    setDockItems({QVariantMap{{"tile-data", QVariantMap{{"bundle-identifier", "com.a"}}}},
                  QStringLiteral("not a dictionary")});
    EXPECT_EQ(BarPrefs().pinnedApps, fallback);
}

TEST_F(TaskbarPrefs, PresetsMatchTheirLook)
{
    const QList<TaskbarPreset>& presets = TaskbarPreset::all();
    ASSERT_EQ(presets.size(), 5);
    const TaskbarPreset& night = presets[0];
    const TaskbarPreset& ocean = presets[1];
    EXPECT_EQ(night.id, QStringLiteral("Night"));

    BarPrefs bar;
    // Look, colour and strength are copied from the preset, and the end colour is deliberately set
    // apart from them.
    bar.look = night.look;
    bar.lookColor = night.color;
    bar.lookColorEnd = RGBA{1, 1, 1, 1}; // not compared for the color look
    bar.lookIntensity = night.strength;
    EXPECT_TRUE(night.matches(bar));
    EXPECT_FALSE(ocean.matches(bar));

    bar.look = ocean.look;
    bar.lookColor = ocean.color;
    bar.lookColorEnd = ocean.color2;
    // The strength is compared with some tolerance: 0.509 still matches this preset and 0.51 no
    // longer does.
    bar.lookIntensity = 0.509;
    EXPECT_TRUE(ocean.matches(bar));
    bar.lookIntensity = 0.51;
    EXPECT_FALSE(ocean.matches(bar));
    // The strength goes back below that limit first, so that the opacity of the end colour is what
    // makes the match fail.
    bar.lookIntensity = 0.5;
    bar.lookColorEnd.opacity = 0.9;
    EXPECT_FALSE(ocean.matches(bar));

    // A glass look matches whatever the colours.
    TaskbarPreset glass = night;
    // Changes a copy, so the list of presets that all() returns stays as it was for other tests.
    glass.look = TaskbarLook::macGlass;
    bar.look = TaskbarLook::macGlass;
    EXPECT_TRUE(glass.matches(bar));
    // The two questions differ: the plain glass look is a glass look but not a liquid one.
    EXPECT_TRUE(isGlass(TaskbarLook::glass));
    EXPECT_FALSE(isLiquidGlass(TaskbarLook::glass));
    EXPECT_FALSE(isGlass(TaskbarLook::gradient));
}

TEST_F(TaskbarPrefs, JumpListsEveryKeyCodes)
{
    // Compared as a whole, so both an extra key and a changed default fail here.
    EXPECT_EQ(encodeJson(JumpListPrefs()),
              json(R"({"enabled": true, "pinned": {}, "folderAccessAsked": false})"));
    // Pinned files are grouped by app identifier. Paths to files that do not exist are kept, and
    // so is an app with an empty list.
    expectEveryKeyRoundTrips<JumpListPrefs>({
        {"enabled", "false"},
        {"pinned", R"({"com.apple.TextEdit": ["/gone/a.txt", "/b.txt"], "com.x": []})"},
        {"folderAccessAsked", "true"},
    });
    expectEveryKeyRequired<JumpListPrefs>();
    // An app's files must be a list even for one file, and the groups must be an object, not a
    // list of lists.
    expectBadValuesFail<JumpListPrefs>(
        {{"pinned", R"({"com.a": "/a.txt"})"}, {"pinned", R"([["/a.txt"]])"}});
}

} // namespace
