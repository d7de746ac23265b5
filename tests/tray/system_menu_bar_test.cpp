// The system menu bar: its automatic hiding (set while the settings ask, the user's own value
// given back when they stop or the program quits, also after a crash, and a failed change not
// tried again until the settings change), and its reveal on another display's top edge.
#include "core/shell.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_windows.h"
#include "platform/user_defaults.h"
#include "settings/shared_prefs.h"
#include "support/test_support.h"
#include "tray/mac_menu_bar.h"
#include "tray/menu_bar_reveal.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

PrefsStore& prefs()
{
    return sharedPrefs();
}

const QString osascript = QString::fromLatin1(MacMenuBar::scriptTool);
const QString wasHidden = QString::fromLatin1(MacMenuBar::wasHiddenKey);

class MacMenuBarTest : public testing_support::SimDesktopTest {
protected:
    MacMenuBarTest()
    {
        prefs().setConfig(AppPrefs());
        // The script runner changes the system value as the real one does, unless told to fail.
        desktop().commands().script(osascript, [this](const QStringList& arguments) {
            platform::CommandResult result;
            result.status = platform::CommandResult::Status::exited;
            result.exitCode = failing_ ? 1 : 0;
            if (!failing_)
                setSystemValue(arguments.value(1).endsWith(QLatin1String("true")));
            return result;
        });
    }
    ~MacMenuBarTest() override { prefs().setConfig(AppPrefs()); }

    void settings(bool pcMode, bool hides)
    {
        prefs().update([&](AppPrefs& config) {
            config.pcMode = pcMode;
            config.menuBar.hidesMacMenuBar = hides;
        });
    }
    void setSystemValue(const QVariant& value)
    {
        QVariantMap global =
            platform().defaults().persistentDomain(QStringLiteral("NSGlobalDomain")).value_or(
                QVariantMap());
        global.insert(QStringLiteral("_HIHideMenuBar"), value);
        platform().defaults().setPersistentDomain(global, QStringLiteral("NSGlobalDomain"));
    }
    // Applies and waits for a change started to be done.
    void apply()
    {
        menuBar_.apply();
        Shell::drain();
        QCoreApplication::processEvents();
    }
    // The values the script runner was asked to set, in order.
    QStringList scripts()
    {
        QStringList values;
        for (const platform::SimCommandRunner::Call& call : desktop().commands().calls()) {
            EXPECT_EQ(call.path, osascript);
            EXPECT_EQ(call.arguments.value(0), QStringLiteral("-e"));
            values << (call.arguments.value(1) == MacMenuBar::script(true) ? QStringLiteral("true")
                                                                           : QStringLiteral("false"));
        }
        return values;
    }
    QVariant remembered() { return platform().defaults().value(wasHidden); }

    MacMenuBar menuBar_;
    bool failing_ = false;
};

TEST_F(MacMenuBarTest, AUserWhoHidesTheBarAlreadyNeedsNoChange)
{
    setSystemValue(true);
    settings(true, true);
    apply();
    EXPECT_EQ(remembered(), QVariant(true));
    settings(true, false);
    apply();
    EXPECT_FALSE(remembered().isValid());
    EXPECT_TRUE(scripts().isEmpty());
}

TEST_F(MacMenuBarTest, TheBarIsHiddenOnceAndItsValueGivenBackByEitherSwitch)
{
    struct Case {
        const char* name;
        bool pcModeOff; // the master switch turned off instead of the setting
    };
    for (const Case& c : {Case{"setting off", false}, Case{"master switch off", true}}) {
        SCOPED_TRACE(c.name);
        desktop().commands().clearCalls();
        setSystemValue(false);
        settings(true, true);
        apply();
        apply(); // unchanged settings: nothing more runs
        EXPECT_EQ(remembered(), QVariant(false));
        EXPECT_TRUE(MacMenuBar::systemHides());
        settings(!c.pcModeOff, c.pcModeOff);
        apply();
        EXPECT_EQ(scripts(), (QStringList{"true", "false"}));
        EXPECT_FALSE(MacMenuBar::systemHides());
        EXPECT_FALSE(remembered().isValid());
    }
}

TEST_F(MacMenuBarTest, QuittingGivesTheValueBackBeforeItReturns)
{
    setSystemValue(false);
    settings(true, true);
    apply();
    menuBar_.restore(true);
    EXPECT_EQ(scripts(), (QStringList{"true", "false"}));
    EXPECT_FALSE(MacMenuBar::systemHides());
    EXPECT_FALSE(remembered().isValid());
}

TEST_F(MacMenuBarTest, AValueLeftByACrashIsGivenBackAtTheFirstApply)
{
    // The last run hid the bar for a user who did not, then ended without giving it back.
    setSystemValue(true);
    platform().defaults().setValue(wasHidden, false);
    settings(true, false);
    apply();
    EXPECT_EQ(scripts(), QStringList{"false"});
    EXPECT_FALSE(remembered().isValid());

    // Wanted again: the stored value is the user's, not the system's of the moment.
    desktop().commands().clearCalls();
    setSystemValue(true);
    platform().defaults().setValue(wasHidden, false);
    settings(true, true);
    apply();
    EXPECT_EQ(remembered(), QVariant(false));
    EXPECT_TRUE(scripts().isEmpty());
}

TEST_F(MacMenuBarTest, AFailedChangeIsLoggedAndWaitsForTheSettingsToChange)
{
    setSystemValue(false);
    settings(true, true);
    failing_ = true;
    apply();
    EXPECT_FALSE(MacMenuBar::systemHides());
    EXPECT_TRUE(desktop().systemLog().errors().contains(
        QStringLiteral("Menu bar: System Events did not change it (1)")));
    // The same settings: the change is not run again, even once it would work.
    failing_ = false;
    apply();
    apply();
    EXPECT_EQ(scripts(), (QStringList{"true"}));
    EXPECT_FALSE(MacMenuBar::systemHides());

    // Asked for again after the settings changed, it runs.
    settings(true, false);
    apply();
    settings(true, true);
    apply();
    EXPECT_EQ(scripts(), (QStringList{"true", "true"}));
    EXPECT_TRUE(MacMenuBar::systemHides());

    // A failed give-back keeps the user's value, and the quit gives it back.
    failing_ = true;
    settings(true, false);
    apply();
    EXPECT_EQ(remembered(), QVariant(false));
    failing_ = false;
    apply();
    EXPECT_EQ(scripts(), (QStringList{"true", "true", "false"}));
    menuBar_.restore(true);
    EXPECT_FALSE(remembered().isValid());
    EXPECT_FALSE(MacMenuBar::systemHides());
}

TEST_F(MacMenuBarTest, AnUnreadableSystemValueCountsAsShown)
{
    setSystemValue(QStringLiteral("yes"));
    settings(true, true);
    apply();
    EXPECT_EQ(remembered(), QVariant(false));
    EXPECT_EQ(scripts(), QStringList{"true"});
}

// Three displays in screen space (y up): A, the primary, holds the active menu bar; B is a small
// display to its right whose top lies 500 points down in global coordinates; C lies under A and
// reaches past it to the right.
class MenuBarRevealTest : public testing_support::SimDesktopTest {
protected:
    MenuBarRevealTest()
    {
        prefs().update([](AppPrefs& config) {
            config.pcMode = true;
            config.menuBar.hidesMacMenuBar = true;
        });
        setHidden(true);
        desktop().windows().setMenuBarsAvailable(true);
        desktop().windows().setActiveMenuBarDisplay(QStringLiteral("SIM-DISPLAY-1"));
        desktop().displays().setScreens({screen(1, QRectF(0, 0, 1440, 900), 25),
                                         screen(2, QRectF(1440, 100, 400, 300), 0),
                                         screen(3, QRectF(0, -800, 2000, 800), 0)});
        reveal_.apply();
    }
    ~MenuBarRevealTest() override { prefs().setConfig(AppPrefs()); }

    static platform::Display screen(quint32 number, QRectF frame, double menuBar)
    {
        platform::Display made;
        made.frame = frame;
        made.visibleFrame = frame.adjusted(0, 0, 0, -menuBar);
        made.number = number;
        return made;
    }
    void setHidden(const QVariant& value)
    {
        QVariantMap global =
            platform().defaults().persistentDomain(QStringLiteral("NSGlobalDomain")).value_or(
                QVariantMap());
        global.insert(QStringLiteral("_HIHideMenuBar"), value);
        platform().defaults().setPersistentDomain(global, QStringLiteral("NSGlobalDomain"));
    }
    // The pointer moves there and the queued pass runs.
    void move(double x, double y)
    {
        desktop().pointer().warp(QPointF(x, y));
        reveal_.pointerMoved(QPointF(x, y));
        QCoreApplication::processEvents();
    }
    QList<platform::SimMenuBarOverride> overrides()
    {
        return desktop().windows().menuBarOverrides();
    }
    QVariant stored()
    {
        return platform().defaults().value(QString::fromLatin1(MenuBarRevealTracker::displayKey));
    }

    MenuBarRevealTracker reveal_{platform()};
};

TEST_F(MenuBarRevealTest, OnlyTheVeryTopOfADisplayWithoutTheActiveBarAndNothingAboveReveals)
{
    struct Case {
        const char* name;
        QPointF point;
        std::optional<quint32> shown;
    };
    const Case cases[] = {
        {"the active bar's display", {100, 0}, std::nullopt},
        {"top + 2", {1500, 502}, std::nullopt},
        {"under another display", {100, 901}, std::nullopt},
        {"nothing above", {1900, 901}, 3u},
        {"top + 1", {1500, 501}, 2u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move(c.point.x(), c.point.y());
        EXPECT_EQ(reveal_.shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(overrides().last(), (platform::SimMenuBarOverride{*c.shown, true}));
            EXPECT_EQ(stored(), QStringLiteral("SIM-DISPLAY-%1").arg(*c.shown));
        }
        reveal_.hide();
        EXPECT_FALSE(stored().isValid());
    }
}

TEST_F(MenuBarRevealTest, NothingIsRevealedWhenDisarmedOrTheSystemShowsItsBar)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"setting off",
         [] {
             prefs().update([](AppPrefs& config) { config.menuBar.hidesMacMenuBar = false; });
         }},
        {"master switch off",
         [] { prefs().update([](AppPrefs& config) { config.pcMode = false; }); }},
        {"one display",
         [this] {
             desktop().displays().setScreens({screen(1, QRectF(0, 0, 1440, 900), 25)});
         }},
        {"no override calls",
         [this] { desktop().windows().setMenuBarsAvailable(false); }},
        {"system bar not hidden", [this] { setHidden(QStringLiteral("1")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        reveal_.apply();
        move(1500, 500);
        EXPECT_EQ(reveal_.shown(), std::nullopt);
        EXPECT_TRUE(overrides().isEmpty());
        // Back as it was.
        prefs().update([](AppPrefs& config) {
            config.pcMode = true;
            config.menuBar.hidesMacMenuBar = true;
        });
        setHidden(true);
        desktop().windows().setMenuBarsAvailable(true);
        desktop().displays().setScreens({screen(1, QRectF(0, 0, 1440, 900), 25),
                                         screen(2, QRectF(1440, 100, 400, 300), 0)});
        reveal_.apply();
    }
    // A screen change re-applies on its own: down to one display disarms and hides.
    move(1500, 500);
    ASSERT_EQ(reveal_.shown(), 2u);
    desktop().displays().setScreens({screen(1, QRectF(0, 0, 1440, 900), 25)});
    EXPECT_FALSE(reveal_.armed());
    EXPECT_EQ(reveal_.shown(), std::nullopt);
    EXPECT_EQ(overrides().last(), (platform::SimMenuBarOverride{2, false}));
}

TEST_F(MenuBarRevealTest, TheBarStaysInItsStripAndWhileAMenuHangsFromIt)
{
    move(1500, 500);
    ASSERT_EQ(reveal_.shown(), 2u);
    move(1600, 536); // top + max(30, 22) + 6
    EXPECT_EQ(reveal_.shown(), 2u);
    move(1600, 537);
    EXPECT_EQ(reveal_.shown(), std::nullopt);
    EXPECT_EQ(overrides(), (QList<platform::SimMenuBarOverride>{{2, true}, {2, false}}));

    // A menu of another program hangs below the strip: leaving keeps the bar until the menu is
    // gone and the pointer is out of the strip.
    move(1500, 500);
    platform::SimWindow menu;
    menu.pid = 77;
    menu.number = 900;
    menu.layer = 101;
    menu.frame = QRectF(1500, 520, 200, 260);
    desktop().windows().addWindow(menu);
    move(1600, 700);
    EXPECT_EQ(reveal_.shown(), 2u);
    advance(MenuBarRevealTracker::recheckInterval);
    EXPECT_EQ(reveal_.shown(), 2u);
    desktop().windows().removeWindow(900);
    advance(MenuBarRevealTracker::recheckInterval);
    EXPECT_EQ(reveal_.shown(), std::nullopt);

    // Straight to another display hides the first.
    move(1500, 500);
    move(100, 300);
    EXPECT_EQ(reveal_.shown(), std::nullopt);
    EXPECT_EQ(overrides().last(), (platform::SimMenuBarOverride{2, false}));
}

// The re-check tests the display as it was when the pointer left its strip: a menu still
// hanging there keeps the bar even once the display is gone, and its closing takes it away.
TEST_F(MenuBarRevealTest, TheRecheckKeepsTestingTheDisplayThePointerLeft)
{
    move(1500, 500);
    ASSERT_EQ(reveal_.shown(), 2u);
    platform::SimWindow menu;
    menu.pid = 77;
    menu.number = 900;
    menu.layer = 101;
    menu.frame = QRectF(1500, 520, 200, 260);
    desktop().windows().addWindow(menu);
    move(1600, 700);
    ASSERT_EQ(reveal_.shown(), 2u);
    desktop().displays().setScreens(
        {screen(1, QRectF(0, 0, 1440, 900), 25), screen(3, QRectF(0, -800, 2000, 800), 0)});
    advance(MenuBarRevealTracker::recheckInterval);
    EXPECT_EQ(reveal_.shown(), 2u);
    desktop().windows().removeWindow(900);
    advance(MenuBarRevealTracker::recheckInterval);
    EXPECT_EQ(reveal_.shown(), std::nullopt);
    EXPECT_EQ(overrides().last(), (platform::SimMenuBarOverride{2, false}));
}

TEST_F(MenuBarRevealTest, ALeftOverOverrideIsGivenBackAtTheFirstApply)
{
    const QString key = QString::fromLatin1(MenuBarRevealTracker::displayKey);
    const struct {
        const char* stored;
        QList<platform::SimMenuBarOverride> calls;
    } cases[] = {
        {"SIM-DISPLAY-3", {{3, false}}},
        {"not a display", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        platform().defaults().setValue(key, QString::fromUtf8(c.stored));
        const qsizetype before = overrides().size();
        MenuBarRevealTracker fresh(platform());
        fresh.apply();
        EXPECT_EQ(overrides().mid(before), c.calls);
        EXPECT_FALSE(stored().isValid());
    }
}

} // namespace
