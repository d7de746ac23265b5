#include "startmenu/settings_index.h"

#include <gtest/gtest.h>

namespace {

QStringList titles(const QList<LaunchItem>& rows)
{
    QStringList found;
    for (const LaunchItem& row : rows)
        found << row.title;
    return found;
}

// The lists are compared in order, so the table's own order counts too. "mouse" gives Bluetooth
// before Mouse: Bluetooth's title lacks the word, so a keyword brought it in.
TEST(SettingsIndex, FindsPanesByTitleOrKeyword)
{
    const struct {
        const char* query;
        QStringList titles;
    } cases[] = {
        {"wifi", {"Wi-Fi"}},
        {"mouse", {"Bluetooth", "Mouse"}},
        {"do not", {"Focus"}},
        {"settings", {"Tavelin Settings"}},
        {"windows", {"Tavelin Settings"}},
        {"General", {"General"}},
        {"update", {"General"}},
        {"SOUND", {"Sound"}},
        {"nothing like it", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titles(SettingsIndex::search(c.query, true)), c.titles) << c.query;

    // "s" matches more than four entries: all of them, in table order.
    const QStringList withS = titles(SettingsIndex::search("s", true));
    EXPECT_GT(withS.size(), 4);
    EXPECT_FALSE(withS.contains("Wi-Fi"));
    EXPECT_EQ(withS.first(), "Bluetooth");
}

TEST(SettingsIndex, RowsOpenThePaneOrTheSuitesSettings)
{
    const QList<LaunchItem> rows = SettingsIndex::search("update", true);
    // Fatal on a mismatch, since rows[0] below would read past an empty list.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id,
              "set:x-apple.systempreferences:com.apple.Software-Update-Settings.extension");
    EXPECT_EQ(rows[0].kind, LaunchItem::Kind::setting);
    EXPECT_EQ(rows[0].subtitle, "Settings");
    EXPECT_EQ(rows[0].symbol, "gearshape");
    EXPECT_EQ(rows[0].url.scheme(), "x-apple.systempreferences");
    const QList<LaunchItem> own = SettingsIndex::search("taskbar", true);
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].url, QUrl("tavelin://settings"));
    // Counts the whole table: adding or removing an entry means changing this number.
    EXPECT_EQ(SettingsIndex::entries().size(), 21);
}

// Where the system has no settings panes only the suite's own settings are offered.
TEST(SettingsIndex, WithoutSystemPanesOnlyTheSuitesSettings)
{
    // An empty answer passes this loop too, so the two checks after it pin one query that must
    // find something and one that must not.
    for (const char* query : {"s", "sound", "mouse", "wifi", "t"}) {
        const QList<LaunchItem> rows = SettingsIndex::search(query, false);
        for (const LaunchItem& row : rows)
            EXPECT_EQ(row.url, QUrl("tavelin://settings")) << query;
    }
    EXPECT_EQ(titles(SettingsIndex::search("settings", false)), QStringList{"Tavelin Settings"});
    EXPECT_TRUE(SettingsIndex::search("sound", false).isEmpty());
}

} // namespace
