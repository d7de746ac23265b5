// The system menu bar's automatic hiding: set while the settings ask, the user's own value given
// back when they stop or the program quits (also after a crash), and a failed change tried
// again rather than taken as done.
#include "core/shell.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_system_log.h"
#include "platform/user_defaults.h"
#include "support/test_support.h"
#include "tray/mac_menu_bar.h"
#include "platform/sim/sim_desktop.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The process's settings store, made on a simulated desktop that outlives every test: the store
// keeps the scheduler it was made with.
PrefsStore& prefs()
{
    static PrefsStore& store = []() -> PrefsStore& {
        static QTemporaryDir root;
        static platform::SimDesktop desktop(root.path());
        static const std::unique_ptr<platform::Platform> platform =
            desktop.makePlatform(platform::Bundle::main());
        platform::ScopedPlatform installation(*platform);
        return PrefsStore::shared();
    }();
    return store;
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

TEST_F(MacMenuBarTest, AFailedChangeIsLoggedAndTriedAgainAtTheNextApply)
{
    setSystemValue(false);
    settings(true, true);
    failing_ = true;
    apply();
    EXPECT_FALSE(MacMenuBar::systemHides());
    EXPECT_TRUE(desktop().systemLog().errors().contains(
        QStringLiteral("Menu bar: System Events did not change it (1)")));
    apply();
    EXPECT_EQ(scripts(), (QStringList{"true", "true"}));

    failing_ = false;
    apply();
    apply();
    EXPECT_EQ(scripts(), (QStringList{"true", "true", "true"}));
    EXPECT_TRUE(MacMenuBar::systemHides());

    // A failed give-back keeps the user's value to try again.
    failing_ = true;
    settings(true, false);
    apply();
    EXPECT_EQ(remembered(), QVariant(false));
    failing_ = false;
    apply();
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

} // namespace
