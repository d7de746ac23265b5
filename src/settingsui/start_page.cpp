/*
 * Builds the Start page in its constructor: two cards of rows whose values live in the launcher
 * part of the preferences. The rows reach those values through the page's binder, which is given
 * one function to read a field and one to write it. The shortcut and the lone Win switch can also
 * show why they do not work. One shared function works that out, and it runs both when the
 * preferences are followed and when the set of held shortcuts changes. Clearing the recent items
 * is a single write from a button.
 */
#include "settingsui/start_page.h"

#include "core/system_words.h"
#include "input/event_tap.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_pages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

StartPage::StartPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::launcher, context, parent)
{
    PrefsBinder& bind = binder();
    SettingsPages::addModuleSwitch(*this);

    // The member pointer is captured by value in both functions, because the binder keeps them
    // after the constructor has returned. Capturing this helper's own `field` parameter by
    // reference would leave them reading a dead argument.
    const auto startToggle = [&](SectionCard* card, const QString& name, const QString& title,
                                 bool StartPrefs::*field) {
        auto* row = new ToggleRow(title);
        row->setObjectName(name);
        card->addRow(row);
        bind.bindToggle(
            row->toggle(), [field](const AppPrefs& config) { return config.launcher.*field; },
            [field](AppPrefs& config, bool on) { config.launcher.*field = on; });
    };

    SectionCard* opening = addSection();
    opening->setObjectName(QStringLiteral("opening"));
    auto* shortcut = new HotKeyRow(tr("Shortcut"), context.store->config().launcher.hotKey);
    shortcut->setObjectName(QStringLiteral("hotKey"));
    opening->addRow(shortcut);
    bind.bindHotKey(
        shortcut, [](const AppPrefs& config) { return config.launcher.hotKey; },
        [](AppPrefs& config, const HotKey& hotKey) { config.launcher.hotKey = hotKey; });
    // The helper returns nothing, so the row is looked up again below by this object name. The two
    // strings must stay equal: otherwise `winTap` is null, and `judge` calls a method on it.
    startToggle(opening, QStringLiteral("commandTapOpens"),
                SystemWords::onMac() ? tr("Pressing Win (Cmd) alone opens Start")
                                     : tr("Pressing Win alone opens Start"),
                &StartPrefs::commandTapOpens);
    // What the window manager holds never reaches Start: the shortcut's row and the lone Win
    // say so, and the page once how to give the key back where it can tell.
    auto* winTap = opening->findChild<ToggleRow*>(QStringLiteral("commandTapOpens"));
    QLabel* freeing = SettingsPages::addFreeingWinHint(*opening);
    // Captures pointers by value, since copies of it are kept by the two callbacks below.
    const auto judge = [shortcut, winTap, freeing](const AppPrefs& config,
                                                   const QList<HotKey>& held) {
        // While Start is switched off no conflict counts: both reasons and the hint are then
        // cleared rather than left over from an earlier run.
        const bool on = config.launcher.enabled;
        shortcut->setOffReason(on && SettingsPages::isHeld(config.launcher.hotKey, held)
                                   ? std::optional(SettingsPages::heldReason())
                                   : std::nullopt);
        // The tests run from left to right, so the platform is asked about the Win key only when
        // Start is on and the lone tap is wanted.
        const bool winHeld = on && config.launcher.commandTapOpens &&
                             platform::Platform::current().eventStream().winKeyHeldElsewhere();
        winTap->setOffReason(winHeld ? std::optional(SettingsPages::heldWinReason()) : std::nullopt,
                             false);
        SettingsPages::showFreeingWinHint(freeing, winHeld);
    };
    // A preferences callback gets no list of held shortcuts, so it fetches the current one itself.
    bind.follow(
        [judge](const AppPrefs& config) { judge(config, EventTap::unavailableShortcuts()); });
    // Here it is the other way round: the list arrives with the call and the preferences are read
    // from the store at that moment, so both paths judge a current pair.
    SettingsPages::followHeldShortcuts(*this, [this, judge](const QList<HotKey>& held) {
        judge(binder().store().config(), held);
    });
    startToggle(opening, QStringLiteral("showsUserName"), tr("Show your name at the bottom of Start"),
                &StartPrefs::showsUserName);

    SectionCard* search = addSection(tr("Search"));
    search->setObjectName(QStringLiteral("search"));
    startToggle(search, QStringLiteral("findsApps"), tr("Apps"), &StartPrefs::findsApps);
    startToggle(search, QStringLiteral("findsSettings"), tr("Settings"), &StartPrefs::findsSettings);
    startToggle(search, QStringLiteral("findsFiles"),
                SystemWords::onMac() ? tr("Files (existing Spotlight index)")
                                     : tr("Files in your home folder"),
                &StartPrefs::findsFiles);
    startToggle(search, QStringLiteral("calculator"), tr("Calculator (type “12*7+3”)"),
                &StartPrefs::calculator);
    search->addSmallCaption(SystemWords::onMac()
                           ? tr("Type a path (/…, ~/…, file://) to open it directly. For "
                                "safety, an app or a .pkg is only shown in the Finder.")
                           : tr("Type a path (/…, ~/…, file://) to open it directly. For "
                                "safety, a program or a desktop entry is only shown in the file "
                                "manager."));
    clearRecent_ = new QPushButton(tr("Clear recent items"));
    clearRecent_->setObjectName(QStringLiteral("clearRecent"));
    // Empties the start menu's own list at once; pinned items and recent searches stay. The
    // tree is assigned even when the list is empty already.
    connect(clearRecent_, &QPushButton::clicked, this,
            [this] { binder().write([](AppPrefs& config) { config.launcher.recent.clear(); }); });
    search->addRow(SettingsStyle::buttonLine({clearRecent_}));
}
