/*
 * Answers what the settings window asks about a page: its name, title, symbol and master flag. The
 * names and symbols sit in arrays indexed by the numeric value of SettingsPane, so the enum and
 * the arrays have to keep one order. The flags are reached through a single switch, flagOf, which
 * serves both the reader and the writer of a master flag. Nothing here keeps state: the settings
 * tree is handed in by the caller.
 */
#include "settingsui/settings_pane.h"

#include "core/system_words.h"
#include "settings/app_prefs.h"

#include <QCoreApplication>

#include <array>

namespace {
// The position of a page here must equal its enum value. Taskbar has the value 5, so panes[5],
// rawValues[5] ("taskbar") and symbols[5] ("dock.rectangle") have to speak of the same page.
constexpr std::array panes{
    SettingsPane::home,    SettingsPane::keyboard,  SettingsPane::winKeys,  SettingsPane::windows,
    SettingsPane::layouts, SettingsPane::taskbar,   SettingsPane::launcher, SettingsPane::clipboard,
    SettingsPane::capture, SettingsPane::recording, SettingsPane::pointer,  SettingsPane::finder,
    SettingsPane::about,
};
// The length comes from `panes`: an entry too many does not compile, but one too few leaves a null
// pointer at the end, so a new page needs an entry in each array.
constexpr std::array<const char*, panes.size()> rawValues{
    "home",      "keyboard", "winKeys",   "windows", "layouts", "taskbar", "launcher",
    "clipboard", "capture",  "recording", "pointer", "finder",  "about",
};
constexpr std::array<const char*, panes.size()> symbols{
    "house",     "keyboard", "command",          "rectangle.split.2x1", "display.2",
    "dock.rectangle", "square.grid.2x2", "doc.on.clipboard", "scissors", "video",
    "computermouse",  "folder",          "info.circle",
};

// The master flag of a page, none for Home and About.
bool* flagOf(SettingsPane pane, AppPrefs& config)
{
    // Some flags live under another name than the page: windows reads `snapping`, capture reads
    // `screenshot` and pointer reads `mouse`. There is no default case, so a compiler can warn
    // when a new page is not handled.
    switch (pane) {
    case SettingsPane::keyboard:
        return &config.keyboard.enabled;
    case SettingsPane::winKeys:
        return &config.winKeys.enabled;
    case SettingsPane::windows:
        return &config.snapping.enabled;
    case SettingsPane::layouts:
        return &config.layouts.enabled;
    case SettingsPane::taskbar:
        return &config.taskbar.enabled;
    case SettingsPane::launcher:
        return &config.launcher.enabled;
    case SettingsPane::clipboard:
        return &config.clipboard.enabled;
    case SettingsPane::capture:
        return &config.screenshot.enabled;
    case SettingsPane::recording:
        return &config.recording.enabled;
    case SettingsPane::pointer:
        return &config.mouse.enabled;
    case SettingsPane::finder:
        return &config.finder.enabled;
    case SettingsPane::home:
    case SettingsPane::about:
        break;
    }
    return nullptr;
}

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
    // The comparison is case-sensitive: "winKeys" finds its page, "winkeys" gives none.
    for (std::size_t i = 0; i < panes.size(); ++i)
        if (raw == QLatin1String(rawValues[i]))
            return panes[i];
    return std::nullopt;
}

} // namespace SettingsPanes

namespace SettingsPanes {

QString title(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::home:
        return QCoreApplication::translate("SettingsPane", "Home");
    case SettingsPane::keyboard:
        return QCoreApplication::translate("SettingsPane", "Keyboard");
    case SettingsPane::winKeys:
        return QCoreApplication::translate("SettingsPane", "Windows Key");
    case SettingsPane::windows:
        return QCoreApplication::translate("SettingsPane", "Windows & Alt-Tab");
    case SettingsPane::layouts:
        return QCoreApplication::translate("SettingsPane", "Window Layouts");
    case SettingsPane::taskbar:
        return QCoreApplication::translate("SettingsPane", "Taskbar");
    case SettingsPane::launcher:
        return QCoreApplication::translate("SettingsPane", "Start");
    case SettingsPane::clipboard:
        return QCoreApplication::translate("SettingsPane", "Clipboard");
    // Names, the same in every language.
    case SettingsPane::capture:
        return QStringLiteral("Tavelin Snap");
    case SettingsPane::recording:
        return QStringLiteral("Tavelin Capture");
    case SettingsPane::pointer:
        return QCoreApplication::translate("SettingsPane", "Mouse & Scroll Wheel");
    case SettingsPane::finder:
        return SystemWords::onMac() ? QStringLiteral("Finder")
                                    : QCoreApplication::translate("SettingsPane", "File Manager");
    case SettingsPane::about:
        return QCoreApplication::translate("SettingsPane", "About");
    }
    // Reached only by a value that is no enumerator; the cases above all return.
    return {};
}

QString symbol(SettingsPane pane)
{
    // The Win key wears the Mac's Command sign only on the Mac.
    if (pane == SettingsPane::winKeys && !SystemWords::onMac())
        return QStringLiteral("winkey");
    return QString::fromLatin1(symbols[static_cast<std::size_t>(pane)]);
}

bool hasMasterFlag(SettingsPane pane)
{
    return pane != SettingsPane::home && pane != SettingsPane::about;
}

bool masterFlag(SettingsPane pane, const AppPrefs& config)
{
    // The cast lets a const tree go through flagOf, and the flag is only read. A page without a
    // flag counts as on, which keeps Home and About from being drawn as off in the sidebar.
    const bool* flag = flagOf(pane, const_cast<AppPrefs&>(config));
    return !flag || *flag;
}

void setMasterFlag(SettingsPane pane, AppPrefs& config, bool on)
{
    // For Home and About flagOf gives null and the call changes nothing.
    if (bool* flag = flagOf(pane, config))
        *flag = on;
}

} // namespace SettingsPanes
