/*
 * Answers whether a settings pane identifier leads anywhere on this system, and opens what it
 * leads to. Both public functions run the same lookups in the same places, so a yes from opens
 * matches what open then tries. On the Mac the identifier is turned into an address; elsewhere two
 * constant tables are searched, the suite's own pages first and desktop programs after them.
 * Nothing is kept between calls here.
 */
#include "tray/system_panes.h"

#include "core/system_words.h"
#include "platform/installed_applications.h"
#include "platform/platform.h"
#include "platform/workspace.h"

#include <QUrl>

#include <optional>

namespace {

// The Mac's settings panes that have a page in the suite's settings window.
struct SuitePage {
    const char* pane;
    const char* page;
};
constexpr SuitePage suitePages[] = {
    {"com.apple.Keyboard-Settings.extension", "keyboard"},
    {"com.apple.Mouse-Settings.extension", "pointer"},
    {"com.apple.Trackpad-Settings.extension", "pointer"},
};

std::optional<QString> suitePageFor(const QString& pane)
{
    for (const SuitePage& entry : suitePages)
        if (pane == QLatin1String(entry.pane))
            return QString::fromLatin1(entry.page);
    return std::nullopt;
}

// The desktop programs that stand for the panes the suite has no page for, by the program
// identifiers their entries give.
struct PanePrograms {
    const char* pane;
    std::initializer_list<const char*> programs;
};
const PanePrograms panePrograms[] = {
    {"com.apple.Displays-Settings.extension",
     {"gnome-display-panel", "xfce-display-settings", "kcm_kscreen", "cinnamon-settings-display",
      "mate-display-properties", "lxqt-config-monitor", "arandr", "lxrandr"}},
    {"com.apple.Sound-Settings.extension",
     {"gnome-sound-panel", "kcm_pulseaudio", "cinnamon-settings-sound", "mate-volume-control",
      "org.pulseaudio.pavucontrol", "pavucontrol", "xfce4-mixer"}},
};

std::optional<platform::InstalledApplication> paneProgramFor(const QString& pane)
{
    // Without a platform the answer is simply that no program stands for the pane, so opens can be
    // asked before one is installed.
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    if (!platform)
        return std::nullopt;
    for (const PanePrograms& entry : panePrograms) {
        if (pane != QLatin1String(entry.pane))
            continue;
        // The order in the table is the order of preference: with both pavucontrol and xfce4-mixer
        // installed, the Sound pane gives pavucontrol.
        for (const char* program : entry.programs)
            if (auto found = platform->installedApplications().application(QLatin1String(program)))
                return found;
    }
    return std::nullopt;
}

// The pane's System Settings address, when the text forms one.
std::optional<QUrl> addressOf(const QString& pane)
{
    // Strict mode refuses text that the tolerant mode would repair, such as a space or a lone
    // percent sign. Only the form is checked, so a well-formed name of a pane the Mac lacks still
    // yields an address.
    const QUrl address(QStringLiteral("x-apple.systempreferences:") + pane, QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    return address;
}

} // namespace

namespace SystemPanes {

bool opens(const QString& pane)
{
    if (SystemWords::onMac())
        return addressOf(pane).has_value();
    return suitePageFor(pane).has_value() || paneProgramFor(pane).has_value();
}

void open(const QString& pane)
{
    platform::Workspace& workspace = platform::Platform::current().workspace();
    if (SystemWords::onMac()) {
        if (const std::optional<QUrl> address = addressOf(pane))
            workspace.openUrl(*address, platform::OpenConfiguration{});
        return;
    }
    // The tables have no pane in common today; should one be added to both, the suite's page wins
    // here.
    if (const std::optional<QString> page = suitePageFor(pane))
        workspace.openUrl(QUrl(QStringLiteral("tavelin://settings/") + *page),
                          platform::OpenConfiguration{});
    else if (const std::optional<platform::InstalledApplication> program = paneProgramFor(pane))
        workspace.openApplication(program->url.toLocalFile(), {});
}

} // namespace SystemPanes
