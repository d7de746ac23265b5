#pragma once

#include <QString>

#include <optional>
#include <span>

struct AppPrefs;

// The pages of the settings window; the raw value is the case name.
enum class SettingsPane {
    home,
    keyboard,
    winKeys,
    windows,
    layouts,
    taskbar,
    launcher,
    clipboard,
    capture,
    recording,
    pointer,
    finder,
    about,
};

namespace SettingsPanes {
// Every page, in order.
std::span<const SettingsPane> all();
QString rawValue(SettingsPane pane);
// The page whose raw value is exactly `raw`, or none.
std::optional<SettingsPane> fromRawValue(const QString& raw);
// The page's title as the sidebar and the page show it.
QString title(SettingsPane pane);
// The name of the page's symbol in the brand's catalogue.
QString symbol(SettingsPane pane);
// Whether the page has a master flag: the settings field that says its feature is on. Home
// and About have none.
bool hasMasterFlag(SettingsPane pane);
// The page's master flag in `config`; true for a page without one.
bool masterFlag(SettingsPane pane, const AppPrefs& config);
// Sets the page's master flag; nothing for a page without one.
void setMasterFlag(SettingsPane pane, AppPrefs& config, bool on);
} // namespace SettingsPanes
