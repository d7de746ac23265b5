#include "settingsui/settings_pane.h"

#include <array>

namespace {
constexpr std::array panes{
    SettingsPane::home,    SettingsPane::keyboard,  SettingsPane::winKeys,  SettingsPane::windows,
    SettingsPane::layouts, SettingsPane::taskbar,   SettingsPane::launcher, SettingsPane::clipboard,
    SettingsPane::capture, SettingsPane::recording, SettingsPane::pointer,  SettingsPane::finder,
    SettingsPane::about,
};
constexpr std::array<const char*, panes.size()> rawValues{
    "home",      "keyboard", "winKeys",   "windows", "layouts", "taskbar", "launcher",
    "clipboard", "capture",  "recording", "pointer", "finder",  "about",
};
} // namespace

namespace SettingsPanes {

std::span<const SettingsPane> all()
{
    return panes;
}

QString rawValue(SettingsPane pane)
{
    return QString::fromLatin1(rawValues[static_cast<std::size_t>(pane)]);
}

std::optional<SettingsPane> fromRawValue(const QString& raw)
{
    for (std::size_t i = 0; i < panes.size(); ++i)
        if (raw == QLatin1String(rawValues[i]))
            return panes[i];
    return std::nullopt;
}

} // namespace SettingsPanes
