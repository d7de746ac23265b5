// The menu-bar icon hider over the tray's strip of status icons: the chevron and divider come
// and go with the settings, the divider's length hides or shows the icons left of it, shown
// icons hide again after the settings' delay, a Command-drag in the strip shows the divider's
// mark, and the strip keeps the user's order.
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_status_icons.h"
#include "platform/sim/sim_windows.h"
#include "platform/user_defaults.h"
#include "settings/shared_prefs.h"
#include "support/test_support.h"
#include "tray/menu_bar_hider.h"
#include "tray/status_icon_strip.h"

#include <gtest/gtest.h>

namespace {

using StripKind = StatusIconStrip::Entry::Kind;

PrefsStore& hiderPrefs()
{
    return sharedPrefs();
}

platform::StatusIcon simIcon(const QString& name)
{
    platform::StatusIcon icon;
    icon.id = QStringLiteral(":1.") + name + QStringLiteral("/StatusNotifierItem");
    icon.name = name;
    icon.title = name;
    return icon;
}

class MenuBarHiderTest : public testing_support::SimDesktopTest {
protected:
    MenuBarHiderTest()
    {
        hiderPrefs().setConfig(AppPrefs());
        settings(true, 10);
        for (const char* name : {"mail", "chat", "sync"})
            desktop().statusIcons().put(simIcon(QString::fromLatin1(name)));
        strip_.start();
        platform::Display main;
        main.frame = QRectF(0, 0, 1440, 900);
        main.visibleFrame = QRectF(0, 0, 1440, 875);
        main.number = 1;
        desktop().displays().setScreens({main});
    }
    ~MenuBarHiderTest() override { hiderPrefs().setConfig(AppPrefs()); }

    void settings(bool enabled, qint64 hideAfter)
    {
        hiderPrefs().update([&](AppPrefs& config) {
            config.menuBar.enabled = enabled;
            config.menuBar.hideAfterSeconds = hideAfter;
        });
    }
    // The strip left to right: icons by name, "|" the divider with its length, ">" or "<" the
    // chevron.
    QString strip() const
    {
        QStringList shown;
        for (const StatusIconStrip::Entry& entry : strip_.shown())
            shown << (entry.kind == StripKind::icon ? entry.key
                      : entry.kind == StripKind::divider
                          ? QStringLiteral("|") + QString::number(strip_.dividerLength())
                      : strip_.chevronExpanded() ? QStringLiteral(">")
                                                 : QStringLiteral("<"));
        return shown.join(QLatin1Char(' '));
    }
    QVariant stored(const char* key) const
    {
        return const_cast<MenuBarHiderTest*>(this)->platform().defaults().value(
            QString::fromLatin1(key));
    }

    StatusIconStrip strip_{platform()};
    MenuBarHider hider_{platform(), strip_};
};

TEST_F(MenuBarHiderTest, TheItemsComeWithTheSettingAndPushTheIconsLeftOfTheDividerOut)
{
    EXPECT_EQ(strip(), QStringLiteral("mail chat sync"));
    EXPECT_TRUE(hider_.expanded());
    hider_.setExpanded(false);
    EXPECT_EQ(strip(), QStringLiteral("mail chat sync")) << "no items, nothing to hide";

    platform().defaults().setValue(QString::fromLatin1(MenuBarHider::generationKey), 3);
    hider_.apply();
    EXPECT_FALSE(stored(MenuBarHider::generationKey).isValid());
    // New items stand at the left end: nothing is behind the divider yet.
    EXPECT_EQ(strip(), QStringLiteral("|10000 < mail chat sync"));
    EXPECT_FALSE(hider_.expanded());

    // Dragged left of the divider, an icon is out of the strip while collapsed.
    strip_.move(QStringLiteral("chat"), QString::fromLatin1(StatusIconStrip::dividerName));
    EXPECT_EQ(strip(), QStringLiteral("|10000 < mail sync"));
    hider_.toggle();
    EXPECT_EQ(strip(), QStringLiteral("chat |0 > mail sync"));

    // An apply while enabled changes nothing.
    hider_.apply();
    EXPECT_EQ(strip(), QStringLiteral("chat |0 > mail sync"));

    // Turned off while hidden: both items go and the icons come back.
    hider_.toggle();
    settings(false, 10);
    hider_.apply();
    EXPECT_EQ(strip(), QStringLiteral("chat mail sync"));
    EXPECT_TRUE(hider_.expanded());
    hider_.toggle();
    EXPECT_EQ(strip(), QStringLiteral("chat mail sync")) << "toggle does nothing without items";

    // Back on: the divider comes back directly left of the chevron's place.
    settings(true, 10);
    hider_.apply();
    EXPECT_EQ(strip(), QStringLiteral("|10000 < mail sync"));
}

TEST_F(MenuBarHiderTest, ShownIconsHideAgainAfterTheDelay)
{
    const struct {
        const char* what;
        qint64 hideAfter;
        // Seconds after the chevron's click, whether the icons are still shown.
        std::vector<std::pair<int, bool>> checks;
    } cases[] = {
        {"ten seconds", 10, {{9, true}, {1, false}}},
        {"never with zero", 0, {{3600, true}}},
        {"never with a negative delay", -5, {{3600, true}}},
    };
    for (const auto& c : cases) {
        settings(true, c.hideAfter);
        hider_.apply();
        hider_.setExpanded(true);
        for (const auto& [seconds, shown] : c.checks) {
            advance(std::chrono::seconds(seconds));
            EXPECT_EQ(hider_.expanded(), shown) << c.what << " after " << seconds;
        }
        settings(false, 10);
        hider_.apply();
    }

    // Hiding by the chevron before the delay ends cancels the pending hide; a new show starts
    // the delay again.
    settings(true, 10);
    hider_.apply();
    hider_.toggle();
    advance(std::chrono::seconds(5));
    hider_.toggle();
    hider_.toggle();
    advance(std::chrono::seconds(9));
    EXPECT_TRUE(hider_.expanded());
    advance(std::chrono::seconds(1));
    EXPECT_FALSE(hider_.expanded());
}

TEST_F(MenuBarHiderTest, ACommandDragInTheMenuBarShowsTheMarkWhileTheIconsAreShown)
{
    hider_.apply();
    // Hidden icons: no mark.
    hider_.commandDrag(true, QPointF(700, 5));
    EXPECT_FALSE(hider_.guide());
    EXPECT_EQ(strip_.dividerLength(), StatusIconStrip::dividerCollapsed);

    hider_.toggle();
    advance(std::chrono::seconds(8));
    // Below the strip (25 points high here): no mark, and its release changes nothing.
    hider_.commandDrag(true, QPointF(700, 26));
    EXPECT_FALSE(hider_.guide());
    hider_.commandDrag(false, QPointF(700, 26));
    advance(std::chrono::seconds(2));
    EXPECT_FALSE(hider_.expanded()) << "the release did not restart the delay";

    hider_.toggle();
    hider_.commandDrag(true, QPointF(700, 25));
    EXPECT_TRUE(hider_.guide());
    EXPECT_EQ(strip_.dividerLength(), StatusIconStrip::dividerGuide);
    // While the drag lasts nothing hides.
    advance(std::chrono::seconds(60));
    EXPECT_TRUE(hider_.expanded());
    hider_.commandDrag(false, QPointF(10, 500));
    EXPECT_FALSE(hider_.guide());
    EXPECT_EQ(strip_.dividerLength(), StatusIconStrip::dividerShown);
    // The delay starts again from the release.
    advance(std::chrono::seconds(9));
    EXPECT_TRUE(hider_.expanded());
    advance(std::chrono::seconds(1));
    EXPECT_FALSE(hider_.expanded());

    // Off every screen: nothing.
    hider_.toggle();
    hider_.commandDrag(true, QPointF(-50, 5));
    EXPECT_FALSE(hider_.guide());
    // The tray's own strip needs no screen.
    hider_.stripDrag(true);
    EXPECT_TRUE(hider_.guide());
    hider_.stripDrag(false);
    EXPECT_FALSE(hider_.guide());
}

TEST_F(MenuBarHiderTest, TheStripKeepsTheUsersOrderAndPlacesNewIconsWhereTheyShow)
{
    hider_.apply();
    strip_.move(QStringLiteral("sync"), QString::fromLatin1(StatusIconStrip::dividerName));
    // A new icon comes directly right of the chevron, so it shows.
    desktop().statusIcons().put(simIcon(QStringLiteral("music")));
    EXPECT_EQ(strip(), QStringLiteral("|10000 < music mail chat"));
    // Moving a hider item, or moving before an unknown entry, changes nothing.
    strip_.move(QString::fromLatin1(StatusIconStrip::chevronName), QStringLiteral("mail"));
    strip_.move(QStringLiteral("mail"), QStringLiteral("nowhere"));
    EXPECT_EQ(strip(), QStringLiteral("|10000 < music mail chat"));

    // The next run has the same order; an icon that went keeps its place for when it comes back.
    desktop().statusIcons().remove(QStringLiteral(":1.mail/StatusNotifierItem"));
    StatusIconStrip next(platform());
    next.start();
    next.setHiderItems(true);
    QStringList keys;
    for (const StatusIconStrip::Entry& entry : next.all())
        keys << entry.key;
    EXPECT_EQ(keys, (QStringList{QStringLiteral("sync"),
                                 QString::fromLatin1(StatusIconStrip::dividerName),
                                 QString::fromLatin1(StatusIconStrip::chevronName),
                                 QStringLiteral("music"), QStringLiteral("chat")}));
    EXPECT_TRUE(next.isBehindDivider(QStringLiteral("sync")));
    desktop().statusIcons().put(simIcon(QStringLiteral("mail")));
    keys.clear();
    for (const StatusIconStrip::Entry& entry : next.all())
        keys << entry.key;
    EXPECT_EQ(keys.indexOf(QStringLiteral("mail")), keys.indexOf(QStringLiteral("music")) + 1);

    // Put left of the chevron, an icon goes behind the divider: nothing stands between them.
    next.move(QStringLiteral("music"), QString::fromLatin1(StatusIconStrip::chevronName));
    EXPECT_TRUE(next.isBehindDivider(QStringLiteral("music")));
}

} // namespace
