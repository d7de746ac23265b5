#pragma once

#include "core/action.h"
#include "settings/win_keys_prefs.h"
#include "settingsui/settings_pages.h"

#include <optional>
#include <vector>

class HotKeyRow;
class ModuleSwitch;
class ToggleRow;

// The Windows Key page: one shortcut row per action of the Win key, and the taskbar's Win+1...9.
// Each row says when its shortcut will not do its action and why: the event tap's own matching
// is asked what the shortcut does, and the switcher's claim on Tab is checked first. Only the
// Win keys' settings are written. Main thread.
class WinKeysPage final : public SettingsPage {
    Q_OBJECT
public:
    explicit WinKeysPage(const PageContext& context, QWidget* parent = nullptr);

    // One shortcut row: its field and the action it is meant to perform.
    struct Row {
        const char* title;
        HotKey WinKeysPrefs::*key;
        Action::Kind action;
    };
    // The ten rows, in order.
    static const std::vector<Row>& rows();
    // The title a row shows on this desktop.
    static QString title(const Row& row);

    // What a row's shortcut does under `config` with the recorder's shortcuts live or not, while
    // other programs hold the shortcuts `held` (the keys of those never reach the suite).
    enum class Status { works, leftToMac, takenBySwitcher, inactive, heldElsewhere, noCounterpart };
    static Status status(const Row& row, const AppPrefs& config, bool recordingLive,
                         const QList<HotKey>& held = {});
    // Why the row's shortcut is not in effect, shown beside it; none while the Win keys are off
    // or when the shortcut works (or fails for a reason the page cannot name).
    static std::optional<QString> offReason(const Row& row, const AppPrefs& config,
                                            bool recordingLive, const QList<HotKey>& held = {});

    HotKeyRow* row(int index) const { return rows_[std::size_t(index)]; }
    QLabel* leftToMacCaption() const { return leftToMac_; }
    ToggleRow* numbersOverMacShortcuts() const { return overMac_; }

private:
    void judge(const AppPrefs& config);

    std::vector<HotKeyRow*> rows_;
    QLabel* leftToMac_ = nullptr;
    QLabel* freeing_ = nullptr;
    QLabel* unavailable_ = nullptr;
    ToggleRow* overMac_ = nullptr;
};
