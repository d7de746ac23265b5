#include "settingsui/hotkey_row.h"
#include "settingsui/settings_navigator.h"
#include "settingsui/settings_pages.h"
#include "settingsui/settings_view.h"
#include "platform/event_stream.h"
#include "platform/key_codes.h"
#include "platform/manual_scheduler.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <atomic>
#include <mutex>

namespace {

namespace key = platform::key_code;
namespace flag = platform::event_flags;

// An event stream where other programs hold some of the shell's chords.
class HeldChordsStream final : public platform::EventStream {
public:
    std::unique_ptr<platform::EventTapPort> createTap(const QString&, platform::EventMask,
                                                      TapCallback) override
    {
        return nullptr;
    }
    void post(const platform::InputEvent&, platform::EventTapLocation) override {}
    std::vector<platform::KeyChord> unavailableChords() const override
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    bool rewritesOtherProgramsKeys() const override { return rewrites_; }
    void setRewrites(bool rewrites) { rewrites_ = rewrites; }
    bool winKeyHeldElsewhere() const override { return winHeld_; }
    QString windowManagerName() const override { return manager_; }
    // The manager that runs, and whether it takes the Win key itself.
    void runManager(const QString& name, bool winHeld)
    {
        manager_ = name;
        winHeld_ = winHeld;
    }
    void hold(std::vector<platform::KeyChord> chords)
    {
        std::lock_guard lock(mutex_);
        held_ = std::move(chords);
    }

private:
    mutable std::mutex mutex_;
    std::vector<platform::KeyChord> held_;
    std::atomic<bool> rewrites_{true};
    std::atomic<bool> winHeld_{false};
    QString manager_;
};

class SettingsViewTest : public ::testing::Test {
protected:
    SettingsViewTest()
    {
        platform::Platform::Services services = desktop_.services(platform::Bundle::main());
        services.eventStream = stream_;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installed_ = std::make_unique<platform::ScopedPlatform>(*platform_);
        store_ = std::make_unique<PrefsStore>(platform_->scheduler());
    }

    // What the page shows about shortcuts others hold, empty when hidden or absent (the pages
    // that list no shortcuts).
    QString unavailableText(SettingsView& view)
    {
        auto* label = view.findChild<QLabel*>(QStringLiteral("unavailableShortcuts"));
        return label && !label->isHidden() ? label->text() : QString();
    }

    QTemporaryDir folder_;
    platform::SimDesktop desktop_{folder_.path()};
    std::shared_ptr<HeldChordsStream> stream_ = std::make_shared<HeldChordsStream>();
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installed_;
    std::unique_ptr<PrefsStore> store_;
    SettingsNavigator navigator_;
};

TEST_F(SettingsViewTest, TheKeyboardPagesMarkTheShortcutsAnotherProgramHolds)
{
    stream_->hold({{key::f4, flag::alternate}, {key::l, flag::command | flag::shift}});
    SettingsView view(*store_, nullptr, navigator_, {});
    const QString held =
        QStringLiteral("Alt+F4: not available (another program uses this shortcut)\n"
                       "Shift+Win+L: not available (another program uses this shortcut)");
    const struct {
        SettingsPane pane;
        QString shown;
    } cases[] = {
        {SettingsPane::home, QString()},      {SettingsPane::keyboard, held},
        {SettingsPane::winKeys, held},        {SettingsPane::windows, QString()},
        {SettingsPane::recording, QString()},
    };
    for (const auto& each : cases) {
        navigator_.setSection(each.pane);
        EXPECT_EQ(unavailableText(view), each.shown)
            << SettingsPanes::rawValue(each.pane).toStdString();
    }
}

TEST_F(SettingsViewTest, AHeldWinKeyIsMarkedOnItsOwnRowAndListedOnlyWhereNoRowShowsIt)
{
    // Win+L is the "Lock screen" row's shortcut; Alt+F4 is no row's.
    stream_->hold({{key::l, flag::command}, {key::f4, flag::alternate}});
    const QString heldReason = QStringLiteral("Another program uses this shortcut. Pick another one.");
    const QString altF4 =
        QStringLiteral("Alt+F4: not available (another program uses this shortcut)");
    const QString winL = QStringLiteral("Win+L: not available (another program uses this shortcut)");
    SettingsView view(*store_, nullptr, navigator_, {});
    const auto lockReason = [&view] {
        auto* row = view.page()->findChild<HotKeyRow*>(QStringLiteral("Lock screen"));
        return row ? row->offReason() : std::optional<QString>(QStringLiteral("no row"));
    };

    navigator_.setSection(SettingsPane::winKeys);
    EXPECT_EQ(lockReason(), heldReason);
    EXPECT_EQ(unavailableText(view), altF4);
    // The Keyboard page has no row for it: both stay in its list.
    navigator_.setSection(SettingsPane::keyboard);
    EXPECT_EQ(unavailableText(view), winL + QLatin1Char('\n') + altF4);

    // With the Win keys off no row says why, so the list names both again.
    store_->update([](AppPrefs& config) { config.winKeys.enabled = false; });
    navigator_.setSection(SettingsPane::winKeys);
    EXPECT_EQ(lockReason(), std::nullopt);
    EXPECT_EQ(unavailableText(view), winL + QLatin1Char('\n') + altF4);
    // Switched on again on the page itself, the row takes its chord back from the list.
    store_->update([](AppPrefs& config) { config.winKeys.enabled = true; });
    EXPECT_EQ(lockReason(), heldReason);
    EXPECT_EQ(unavailableText(view), altF4);
    // The other program lets go of Win+L while the page shows: the row and the list follow.
    stream_->hold({{key::f4, flag::alternate}});
    desktop_.manualScheduler().advance(SettingsPages::heldLookInterval);
    EXPECT_NE(lockReason(), heldReason);
    EXPECT_EQ(unavailableText(view), altF4);
    stream_->hold({});
    desktop_.manualScheduler().advance(SettingsPages::heldLookInterval);
    EXPECT_EQ(unavailableText(view), QString());
}

// The File Manager page says when the window manager keeps the explorer's shortcut (openbox
// holds Win+E) instead of naming what it would open; with the Win keys off it says nothing.
TEST_F(SettingsViewTest, TheFileManagerPageSaysWhenItsShortcutIsHeld)
{
    const HotKey explorer = store_->config().winKeys.explorer;
    stream_->hold({{explorer.currentKeyCode(), flag::command}});
    SettingsView view(*store_, nullptr, navigator_, {});
    navigator_.setSection(SettingsPane::finder);
    const auto held = [&view] {
        auto* label = view.page()->findChild<QLabel*>(QStringLiteral("explorerHeld"));
        return label && !label->isHidden() ? label->text() : QString();
    };
    EXPECT_EQ(held(), QStringLiteral("Win+E: not available (another program uses this shortcut)"));
    stream_->hold({});
    desktop_.manualScheduler().advance(SettingsPages::heldLookInterval);
    EXPECT_EQ(held(), QString());
    stream_->hold({{explorer.currentKeyCode(), flag::command}});
    desktop_.manualScheduler().advance(SettingsPages::heldLookInterval);
    EXPECT_FALSE(held().isEmpty());
    store_->update([](AppPrefs& config) { config.winKeys.enabled = false; });
    EXPECT_EQ(held(), QString());
}

// The Snap page marks a screenshot shortcut another program holds (the window manager's Print
// Screen binding) on its own row, as the Windows Key page does; its other rows stay unmarked.
TEST_F(SettingsViewTest, AHeldScreenshotKeyIsMarkedOnItsRow)
{
    const HotKey printScreen = store_->config().screenshot.printScreenKey;
    stream_->hold({{printScreen.currentKeyCode(), 0}});
    SettingsView view(*store_, nullptr, navigator_, {});
    navigator_.setSection(SettingsPane::capture);
    const auto reason = [&view](const char* name) {
        auto* row = view.page()->findChild<HotKeyRow*>(QString::fromLatin1(name));
        return row ? row->offReason() : std::optional<QString>(QStringLiteral("no row"));
    };
    EXPECT_EQ(reason("printScreenKey"), SettingsPages::heldReason());
    EXPECT_EQ(reason("singleWindowKey"), std::nullopt);
    EXPECT_EQ(reason("regionHotKey"), std::nullopt);
    // Let go of while the page shows, the row says so within a look.
    stream_->hold({});
    desktop_.manualScheduler().advance(SettingsPages::heldLookInterval);
    EXPECT_EQ(reason("printScreenKey"), std::nullopt);
    stream_->hold({{printScreen.currentKeyCode(), 0}});
    desktop_.manualScheduler().advance(SettingsPages::heldLookInterval);
    EXPECT_EQ(reason("printScreenKey"), SettingsPages::heldReason());
    // Off, the screenshots claim nothing: no row says why.
    store_->update([](AppPrefs& config) { config.screenshot.enabled = false; });
    EXPECT_EQ(reason("printScreenKey"), std::nullopt);
}

// Under a manager that takes the Win key and Ctrl+Esc (icewm by default), the Start page says its
// shortcut and the lone Win are held, and how to give the key back; the Windows Key page says
// that once too. Another manager holding them gets no such line, and a free key none at all.
TEST_F(SettingsViewTest, TheStartAndWinKeyPagesSayWhatTheManagerHoldsAndHowToFreeIt)
{
    store_->update([](AppPrefs& config) { config.launcher.commandTapOpens = true; });
    const HotKey start = store_->config().launcher.hotKey;
    const QString freeing = QStringLiteral(
        "To give the Win key to Tavelin alone, add Win95Keys=0 to ~/.icewm/preferences and "
        "restart icewm.");
    struct Case {
        const char* name;
        QString manager;
        bool winHeld;
        bool startHeld;
        QString hint;
    };
    const QList<Case> cases = {
        {"icewm as it comes", QStringLiteral("IceWM 3.3.1 (Linux/x86_64)"), true, true, freeing},
        {"icewm with Win95Keys=0", QStringLiteral("IceWM 3.3.1 (Linux/x86_64)"), false, true,
         QString()},
        {"another manager", QStringLiteral("Openbox"), true, false, QString()},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        stream_->runManager(each.manager, each.winHeld);
        stream_->hold(each.startHeld
                          ? std::vector<platform::KeyChord>{{start.currentKeyCode(), flag::control}}
                          : std::vector<platform::KeyChord>{});
        const auto hints = [](SettingsView& view) {
            QStringList shown;
            for (QLabel* label :
                 view.page()->findChildren<QLabel*>(QStringLiteral("freeingWinHint")))
                if (!label->isHidden())
                    shown << label->text();
            return shown;
        };
        SettingsView view(*store_, nullptr, navigator_, {});
        navigator_.setSection(SettingsPane::launcher);
        auto* shortcut = view.page()->findChild<HotKeyRow*>(QStringLiteral("hotKey"));
        auto* winTap = view.page()->findChild<ToggleRow*>(QStringLiteral("commandTapOpens"));
        ASSERT_TRUE(shortcut && winTap);
        EXPECT_EQ(shortcut->offReason(),
                  each.startHeld ? std::optional(SettingsPages::heldReason()) : std::nullopt);
        EXPECT_EQ(winTap->offReason(),
                  each.winHeld ? std::optional(SettingsPages::heldWinReason()) : std::nullopt);
        EXPECT_EQ(hints(view), each.hint.isEmpty() ? QStringList() : QStringList{each.hint});

        navigator_.setSection(SettingsPane::winKeys);
        EXPECT_EQ(hints(view), each.hint.isEmpty() ? QStringList() : QStringList{each.hint});
    }
    // Let go of while the page shows, within a look.
    stream_->runManager(QStringLiteral("IceWM 3.3.1 (Linux/x86_64)"), true);
    stream_->hold({});
    SettingsView view(*store_, nullptr, navigator_, {});
    navigator_.setSection(SettingsPane::launcher);
    auto* winTap = view.page()->findChild<ToggleRow*>(QStringLiteral("commandTapOpens"));
    ASSERT_TRUE(winTap);
    EXPECT_TRUE(winTap->offReason());
    stream_->runManager(QStringLiteral("IceWM 3.3.1 (Linux/x86_64)"), false);
    desktop_.manualScheduler().advance(SettingsPages::heldLookInterval);
    stream_->hold({{start.currentKeyCode(), flag::control}});
    desktop_.manualScheduler().advance(SettingsPages::heldLookInterval);
    EXPECT_FALSE(winTap->offReason());
}

// The Windows & Alt-Tab page's switches for chords the window manager holds (openbox: Alt+Tab,
// Ctrl+Alt+arrows, Win+Shift+Left/Right) say so instead of showing on: "Off" where it holds
// every chord of the row, the held ones named where it holds some.
TEST_F(SettingsViewTest, TheWindowsPageSaysWhichOfItsChordsAnotherProgramHolds)
{
    const auto alt = flag::alternate;
    stream_->hold({{key::tab, alt},
                   {key::tab, alt | flag::shift},
                   {key::leftArrow, flag::control | alt},
                   {key::rightArrow, flag::control | alt},
                   {key::upArrow, flag::control | alt},
                   {key::leftArrow, flag::command | flag::shift},
                   {key::rightArrow, flag::command | flag::shift}});
    store_->update([](AppPrefs& config) {
        config.altTab.enabled = true;
        config.altTab.takesOverCmdTab = true;
        config.snapping.ctrlAltThirds = true;
        config.snapping.moveAcrossDisplays = true;
    });
    SettingsView view(*store_, nullptr, navigator_, {});
    navigator_.setSection(SettingsPane::windows);
    const auto row = [&view](const char* name) {
        return view.page()->findChild<ToggleRow*>(QString::fromLatin1(name));
    };
    for (const char* name :
         {"switcherEnabled", "takesOverCmdTab", "ctrlAltThirds", "moveAcrossDisplays"})
        ASSERT_NE(row(name), nullptr) << name;
    const QString altTab =
        QStringLiteral("Alt+Tab: not available (another program uses this shortcut)");
    EXPECT_EQ(row("switcherEnabled")->offReason(), altTab);
    EXPECT_TRUE(row("switcherEnabled")->showsOff());
    EXPECT_TRUE(row("switcherEnabled")->toggle()->isHidden());
    EXPECT_EQ(row("takesOverCmdTab")->offReason(), std::nullopt) << "Win+Tab is the shell's";
    EXPECT_FALSE(row("takesOverCmdTab")->toggle()->isHidden());
    EXPECT_TRUE(row("ctrlAltThirds")->showsOff());
    EXPECT_FALSE(row("moveAcrossDisplays")->showsOff()) << "Win+Shift+Up/Down still work";
    ASSERT_TRUE(row("moveAcrossDisplays")->offReason().has_value());
    EXPECT_EQ(row("moveAcrossDisplays")->offReason()->count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(row("moveAcrossDisplays")->offReason()->contains(QStringLiteral("Shift+Win+")));

    // The setting itself is kept; turned off elsewhere, the row has nothing to say.
    EXPECT_TRUE(store_->config().altTab.enabled);
    store_->update([](AppPrefs& config) { config.altTab.enabled = false; });
    EXPECT_EQ(row("switcherEnabled")->offReason(), std::nullopt);
    EXPECT_FALSE(row("switcherEnabled")->toggle()->isHidden());
    EXPECT_FALSE(row("switcherEnabled")->toggle()->isChecked());
    store_->update([](AppPrefs& config) { config.altTab.enabled = true; });
    EXPECT_EQ(row("switcherEnabled")->offReason(), altTab);
    // The manager lets go while the page shows: the switch is back, on.
    stream_->hold({});
    desktop_.manualScheduler().advance(SettingsPages::heldLookInterval);
    EXPECT_EQ(row("switcherEnabled")->offReason(), std::nullopt);
    EXPECT_FALSE(row("switcherEnabled")->showsOff());
    EXPECT_TRUE(row("switcherEnabled")->toggle()->isChecked());
    EXPECT_EQ(row("ctrlAltThirds")->offReason(), std::nullopt);
}

TEST_F(SettingsViewTest, ThePageReadsTheHeldShortcutsAgainEachTimeItIsShown)
{
    SettingsView view(*store_, nullptr, navigator_, {});
    navigator_.setSection(SettingsPane::keyboard);
    EXPECT_EQ(unavailableText(view), QString());
    stream_->hold({{key::f4, flag::alternate}});
    navigator_.setSection(SettingsPane::home);
    navigator_.setSection(SettingsPane::keyboard);
    EXPECT_EQ(unavailableText(view),
              QStringLiteral("Alt+F4: not available (another program uses this shortcut)"));
    // The other program let go.
    stream_->hold({});
    navigator_.setSection(SettingsPane::winKeys);
    EXPECT_EQ(unavailableText(view), QString());
}

TEST_F(SettingsViewTest, WhereOtherProgramsKeysCannotBeRewrittenTheKeyboardPageSaysSoOnce)
{
    SettingsView view(*store_, nullptr, navigator_, {});
    const auto note = [&view] {
        return view.page()->findChildren<QLabel*>(QStringLiteral("notRewrittenHere"));
    };
    navigator_.setSection(SettingsPane::keyboard);
    EXPECT_TRUE(note().isEmpty());
    stream_->setRewrites(false);
    navigator_.setSection(SettingsPane::home);
    navigator_.setSection(SettingsPane::keyboard);
    ASSERT_EQ(note().size(), 1);
    // The rows it concerns carry it as their help; their switches still work.
    auto* textKeys = view.page()->findChild<QWidget*>(QStringLiteral("textNavigation"));
    ASSERT_NE(textKeys, nullptr);
    EXPECT_TRUE(textKeys->toolTip().contains(note().first()->text()));
    EXPECT_TRUE(textKeys->isEnabled());
    EXPECT_TRUE(view.page()
                    ->findChild<QWidget*>(QStringLiteral("leaveCommandShortcutsAlone"))
                    ->toolTip()
                    .indexOf(note().first()->text()) < 0);
}

} // namespace
