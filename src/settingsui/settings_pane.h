#pragma once

#include <QString>

#include <optional>
#include <span>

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
} // namespace SettingsPanes
