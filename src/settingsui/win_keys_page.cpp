/*
 * Builds the settings page for the Win-key shortcuts and tells, row by row, why a shortcut would
 * not do its job. One static table drives both halves: the constructor makes a bound row from each
 * entry, and judge() later walks the table and the rows by the same index. For each entry status()
 * reaches a verdict from the settings, the shortcuts held by other programs and the event tap's
 * own answer, and offReason() turns it into text. Judging runs again when the settings or the held
 * shortcuts change, and also updates the captions and the list below.
 */
#include "settingsui/win_keys_page.h"

#include "core/atomic_flag.h"
#include "core/recording_hot_keys.h"
#include "core/system_words.h"
#include "input/event_tap.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/prefs_binding.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

namespace {

// Compared with the stored keyCode of a shortcut, whereas the tap is asked with currentKeyCode().
constexpr int tabKey = 48;

} // namespace

// The order here is the order on screen and the index judge() uses, so entries must stay fixed
// while a page lives. Titles are marked for translation here and translated in title();
// untranslated, they also serve as the rows' object names.
const std::vector<WinKeysPage::Row>& WinKeysPage::rows()
{
    // Run and search share launcherToggle, so if both are given the same keys, both can count as
    // working.
    static const std::vector<Row> all{
        {QT_TRANSLATE_NOOP("WinKeysPage", "Show desktop"), &WinKeysPrefs::showDesktop,
         Action::showDesktop},
        {QT_TRANSLATE_NOOP("WinKeysPage", "File manager"), &WinKeysPrefs::explorer,
         Action::openExplorer},
        {QT_TRANSLATE_NOOP("WinKeysPage", "Lock screen"), &WinKeysPrefs::lock, Action::lockScreen},
        {QT_TRANSLATE_NOOP("WinKeysPage", "Run (opens Start)"), &WinKeysPrefs::run,
         Action::launcherToggle},
        {QT_TRANSLATE_NOOP("WinKeysPage", "Open search"), &WinKeysPrefs::search,
         Action::launcherToggle},
        {QT_TRANSLATE_NOOP("WinKeysPage", "Tavelin Settings"), &WinKeysPrefs::settings,
         Action::openSettings},
        {QT_TRANSLATE_NOOP("WinKeysPage", "Task view (Mission Control)"), &WinKeysPrefs::taskView,
         Action::missionControl},
        {QT_TRANSLATE_NOOP("WinKeysPage", "Emoji"), &WinKeysPrefs::emoji, Action::emojiPicker},
        {QT_TRANSLATE_NOOP("WinKeysPage", "Window layouts"), &WinKeysPrefs::layoutPicker,
         Action::layoutPicker},
        {QT_TRANSLATE_NOOP("WinKeysPage", "Minimize all"), &WinKeysPrefs::hideAllWindows,
         Action::hideAllWindows},
    };
    return all;
}

// The order of the checks decides the verdict: the first that applies wins, and the tap is asked
// last. The module's own switch is not looked at here, so callers test winKeys.enabled themselves.
WinKeysPage::Status WinKeysPage::status(const Row& row, const AppPrefs& config, bool recordingLive,
                                        const QList<HotKey>& held)
{
    const HotKey& shortcut = config.winKeys.*row.key;
    const Mods mods = shortcut.modifiers;
    // Held by another program, the keys never reach the suite, whatever it would do with them.
    if (SettingsPages::isHeld(shortcut, held))
        return Status::heldElsewhere;
    // The character palette is the Mac's: nothing here answers the keys.
    if (row.action == Action::emojiPicker && !SystemWords::onMac())
        return Status::noCounterpart;
    // The switcher takes Alt+Tab and Shift+Alt+Tab, and Win+Tab while it replaces the system's.
    if (shortcut.keyCode == tabKey && config.altTab.enabled) {
        // Shift is not tested, so Alt+Tab and Shift+Alt+Tab both end here, while Ctrl+Alt+Tab goes
        // on to the tap.
        if (mods.contains(Mods::alt) && !mods.contains(Mods::win)) {
            if (!mods.contains(Mods::ctrl))
                return Status::takenBySwitcher;
        } else {
            // With Shift masked out, Win+Tab and Win+Shift+Tab both compare equal to Win.
            // Win+Alt+Tab also comes to this branch but keeps its Alt bit, so it does not match
            // and is left to the tap.
            const Mods withoutShift = Mods::fromRawValue(mods.rawValue() & ~int(Mods::shift));
            if (config.altTab.takesOverCmdTab && withoutShift == Mods::win)
                return Status::takenBySwitcher;
        }
    }
    const int code = shortcut.currentKeyCode();
    // Asking the tap itself keeps the verdict in step with what a key press would do. It gives one
    // action at most, so of two rows with the same keys but different actions, no more than one
    // can be shown as working.
    const std::optional<Action> action =
        EventTap::shared().hotKeyAction(code, mods, config, false, recordingLive);
    if (action && *action == Action(row.action))
        return Status::works;
    // A plain Win shortcut the tap leaves to the system (all but the arrows and F1 to F20).
    return EventTap::leftToMac(code, mods, config) ? Status::leftToMac : Status::inactive;
}

QString WinKeysPage::title(const Row& row)
{
    // Elsewhere the task view is the suite's own name for it.
    if (row.action == Action::missionControl && !SystemWords::onMac())
        return tr("Task view");
    // The lookup works on a runtime string because the table marks each title under this class's
    // translation context.
    return tr(row.title);
}

// An empty result means the row shows no reason. That covers a working shortcut, an inactive one,
// and every row while the module is switched off.
std::optional<QString> WinKeysPage::offReason(const Row& row, const AppPrefs& config,
                                              bool recordingLive, const QList<HotKey>& held)
{
    if (!config.winKeys.enabled)
        return std::nullopt;
    switch (status(row, config, recordingLive, held)) {
    case Status::heldElsewhere:
        return SettingsPages::heldReason();
    case Status::leftToMac:
        return SystemWords::onMac()
                   ? tr("Plain ⌘ + key: left to the Mac while “Let all Mac ⌘ "
                        "shortcuts through” is on (Keyboard). Pick another shortcut, for "
                        "example with ⌥.")
                   : tr("Plain Win + key: left to the desktop while “Let all the "
                        "desktop's Win shortcuts through” is on (Keyboard). Pick another "
                        "shortcut, for example with Alt.");
    case Status::takenBySwitcher:
        return tr("This shortcut opens the window switcher (Windows & Alt-Tab). Pick another "
                  "one.");
    case Status::noCounterpart:
        return tr("This desktop has no emoji picker.");
    case Status::works:
    case Status::inactive:
        break;
    }
    return std::nullopt;
}

// judge() uses the rows, both captions, the numbers switch and the unavailable section without
// null checks, so all of them are created before the two follow calls at the end.
WinKeysPage::WinKeysPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::winKeys, context, parent)
{
    PrefsBinder& bind = binder();
    const bool onMac = SystemWords::onMac();
    SettingsPages::addModuleSwitch(*this);

    SectionCard* intro = addSection();
    intro->addCaption(onMac ? tr("On a Mac, the Windows key is Cmd (⌘). On a plugged-in PC "
                                 "keyboard, it's the actual Windows key.")
                            : tr("The Windows key is the Win (Super) key of your keyboard."));
    leftToMac_ = intro->addCaption(
        onMac ? tr("Shortcuts marked Off are plain ⌘ + key: the Mac keeps them while "
                   "“Let all Mac ⌘ shortcuts through” is on (Keyboard). Give one "
                   "another shortcut, for example with ⌥, to use it.")
              : tr("Shortcuts marked Off are plain Win + key: the desktop keeps them while "
                   "“Let all the desktop's Win shortcuts through” is on (Keyboard). "
                   "Give one another shortcut, for example with Alt, to use it."));
    leftToMac_->setObjectName(QStringLiteral("leftToMacCaption"));

    SectionCard* shortcuts = addSection(tr("Shortcuts"));
    shortcuts->setObjectName(QStringLiteral("shortcuts"));
    for (const Row& each : rows()) {
        auto* row = new HotKeyRow(title(each), context.store->config().winKeys.*each.key);
        row->setObjectName(QString::fromLatin1(each.title));
        shortcuts->addRow(row);
        rows_.push_back(row);
        // The member pointer is copied so that both lambdas can reach this row's field after the
        // loop has ended.
        const auto key = each.key;
        bind.bindHotKey(
            row, [key](const AppPrefs& config) { return config.winKeys.*key; },
            [key](AppPrefs& config, const HotKey& hotKey) { config.winKeys.*key = hotKey; });
    }
    auto* numbers = new ToggleRow(tr("Win+1…9 opens the taskbar app at that position"));
    numbers->setObjectName(QStringLiteral("taskbarNumbers"));
    numbers->setToolTip(onMac ? tr("With Shift: a new window of that app (Win+Shift+3, 4 and 5 "
                                   "stay the Mac's screenshot shortcuts).")
                              : tr("With Shift: a new window of that app."));
    shortcuts->addRow(numbers);
    bind.bindToggle(
        numbers->toggle(), [](const AppPrefs& config) { return config.winKeys.taskbarNumbers; },
        [](AppPrefs& config, bool on) { config.winKeys.taskbarNumbers = on; });
    overMac_ = new ToggleRow(
        onMac ? tr("Even when the Mac's ⌘ shortcuts are let through (⌘1…9 no "
                   "longer switch browser tabs)")
              : tr("Even when the desktop's Win shortcuts are let through"));
    overMac_->setObjectName(QStringLiteral("taskbarNumbersOverMacShortcuts"));
    shortcuts->addRow(overMac_);
    bind.bindToggle(
        overMac_->toggle(),
        [](const AppPrefs& config) { return config.winKeys.taskbarNumbersOverMacShortcuts; },
        [](AppPrefs& config, bool on) { config.winKeys.taskbarNumbersOverMacShortcuts = on; });

    freeing_ = SettingsPages::addFreeingWinHint(*shortcuts);
    unavailable_ = SettingsPages::addUnavailableSection(*this);
    bind.follow([this](const AppPrefs& config) { judge(config); });
    // The list passed in is ignored: judge() reads the held shortcuts afresh, so both triggers
    // take the same path.
    SettingsPages::followHeldShortcuts(
        *this, [this](const QList<HotKey>&) { judge(binder().store().config()); });
}

void WinKeysPage::judge(const AppPrefs& config)
{
    // Read once per pass, so that all rows are judged against the same state.
    const bool recordingLive = RecordingHotKeys::live().value();
    const QList<HotKey> held = EventTap::unavailableShortcuts();
    // A held shortcut a row shows is said on that row; the list below keeps the others.
    QList<HotKey> heldElsewhere = held;
    bool anyLeftToMac = false;
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const Row& each = rows()[i];
        rows_[i]->setOffReason(offReason(each, config, recordingLive, held));
        const Status verdict = status(each, config, recordingLive, held);
        // Once one row is left to the system the flag stays set; without the first test a later
        // working row would clear it and hide the caption.
        if (!anyLeftToMac && config.winKeys.enabled)
            anyLeftToMac = verdict == Status::leftToMac;
        // While the module is off the rows give no reason, so the held shortcuts stay in the list
        // below.
        if (verdict == Status::heldElsewhere && config.winKeys.enabled) {
            const HotKey& shortcut = config.winKeys.*each.key;
            // Entries are taken from the copy, while status() goes on reading the full list. If
            // two rows use the same held keys, the first removes the entry and the second still
            // reports it.
            heldElsewhere.removeIf(
                [&shortcut](const HotKey& one) { return SettingsPages::isHeld(shortcut, {one}); });
        }
    }
    leftToMac_->setVisible(anyLeftToMac);
    SettingsPages::showUnavailable(unavailable_, heldElsewhere);
    SettingsPages::showFreeingWinHint(
        freeing_, config.winKeys.enabled &&
                      platform::Platform::current().eventStream().winKeyHeldElsewhere());
    // The switch needs both settings: with the numbers on but the system's shortcuts not let
    // through, it is greyed out. Its stored value is left as it was.
    overMac_->setEnabled(config.winKeys.taskbarNumbers &&
                         config.keyboard.leaveCommandShortcutsAlone);
}
