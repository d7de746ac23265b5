/*
 * Answers questions about installed programs whose answers differ between the Mac and other
 * systems: the system monitor, the browser, the programs that use Ctrl themselves and the keys
 * that paste into them. The Mac answers come from a fixed path and list, the others from the
 * categories and identifiers of the installed applications. `pasteKeys` works on a list such as
 * `nativeCtrlApps` returns, and looks further only at programs in it. `monitor` and `hasBrowser`
 * also have an answer when no platform is installed.
 */
#include "core/system_programs.h"

#include "core/system_words.h"

#include "platform/platform.h"
#include "platform/system_info.h"
#include "platform/workspace.h"

#include <QRegularExpression>
#include <QUrl>

namespace SystemPrograms {

namespace {

const QStringList& macNativeCtrlApps()
{
    static const QStringList list{
        QStringLiteral("com.apple.dt.Xcode"),
        QStringLiteral("com.apple.Terminal"),
        QStringLiteral("com.googlecode.iterm2"),
        QStringLiteral("com.jetbrains.intellij"),
        QStringLiteral("com.jetbrains.pycharm"),
        QStringLiteral("com.jetbrains.WebStorm"),
        QStringLiteral("com.microsoft.rdc.macos"),
        QStringLiteral("com.microsoft.VSCode"),
        QStringLiteral("com.mitchellh.ghostty"),
        QStringLiteral("com.parallels.desktop.console"),
        QStringLiteral("com.todesktop.230313mzl4w4u92"),
        QStringLiteral("com.vmware.fusion"),
        QStringLiteral("dev.warp.Warp-Stable"),
        QStringLiteral("org.virtualbox.app.VirtualBox"),
    };
    return list;
}

// Virtual machine managers whose entries name no category of their own kind (only "System").
const QStringList& machineViewers()
{
    static const QStringList list{
        QStringLiteral("virt-manager"),       QStringLiteral("org.gnome.Boxes"),
        QStringLiteral("virtualbox"),         QStringLiteral("vmware-workstation"),
        QStringLiteral("vmware-player"),      QStringLiteral("remote-viewer"),
    };
    return list;
}

// The desktop menu category of programs that run only inside a terminal.
const QString consoleOnly = QStringLiteral("ConsoleOnly");

} // namespace

std::optional<platform::InstalledApplication> monitor()
{
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    if (!platform)
        return std::nullopt;
    if (platform->systemInfo().isMac()) {
        const QString path = QString::fromLatin1(macMonitorPath);
        // The path is fixed, so the application is looked for before it is offered.
        if (!platform->workspace().hasApplication(path))
            return std::nullopt;
        return platform::InstalledApplication{path, QStringLiteral("Activity Monitor"), {},
                                              QUrl::fromLocalFile(path)};
    }
    // Keeps the first terminal monitor as a fallback while the search goes on for a windowed one.
    // With a terminal monitor listed first and a windowed one second, the second is returned; with
    // two terminal ones, the first.
    std::optional<platform::InstalledApplication> inTerminal;
    for (const auto& found :
         platform->installedApplications().applicationsIn({QStringLiteral("Monitor")})) {
        if (!found.categories.contains(consoleOnly))
            return found.application;
        if (!inTerminal)
            inTerminal = found.application;
    }
    return inTerminal;
}

bool hasBrowser()
{
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    // Without a platform there is nothing to ask, and the answer is the same as on the Mac: true.
    if (!platform || platform->systemInfo().isMac())
        return true;
    const platform::InstalledApplications& installed = platform->installedApplications();
    // The Mac identifier serves as the key for finding this system's own browser. A counterpart
    // that is named but not installed does not count.
    const std::optional<QString> browser = installed.counterpart(QStringLiteral("com.apple.Safari"));
    return browser && installed.application(*browser).has_value();
}

PasteKeys pasteKeys(const QString& identifier, const QStringList& nativeCtrlApps)
{
    // The menu shortcut is the answer for everything not known to be special, so an unknown or
    // empty identifier ends here without a search of the installed applications.
    if (SystemWords::onMac() || identifier.isEmpty() || !nativeCtrlApps.contains(identifier))
        return PasteKeys::menuShortcut;
    // The X terminals paste the primary selection alone: their identifier ends with the
    // program's name ("debian-xterm", "uxterm", "rxvt-unicode").
    static const QRegularExpression primaryOnly(
        QStringLiteral("(^|[-.])(u?xterm|lxterm|u?rxvt(-unicode)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Tested before the category, because an X terminal may also be listed as a terminal emulator
    // and would then get Ctrl+Shift+V. The name must start the identifier or follow a hyphen or
    // dot: "debian-xterm" matches, "myxterm" does not.
    if (primaryOnly.match(identifier).hasMatch())
        return PasteKeys::shiftInsert;
    for (const auto& each : platform::Platform::current().installedApplications().applicationsIn(
             {QStringLiteral("TerminalEmulator")}))
        if (each.identifier == identifier)
            return PasteKeys::ctrlShiftV;
    // Reached by listed programs that are not terminals, such as a virtual machine viewer.
    return PasteKeys::menuShortcut;
}

QStringList nativeCtrlApps()
{
    if (SystemWords::onMac())
        return macNativeCtrlApps();
    const platform::InstalledApplications& installed =
        platform::Platform::current().installedApplications();
    QStringList found;
    // A program may carry more than one of these categories; the test keeps its first place in the
    // list and drops the repeats.
    for (const auto& each :
         installed.applicationsIn({QStringLiteral("TerminalEmulator"), QStringLiteral("Emulator"),
                                   QStringLiteral("RemoteAccess")}))
        if (!found.contains(each.identifier))
            found << each.identifier;
    // These are looked up by identifier, and added only when installed and not already found
    // through a category.
    for (const QString& viewer : machineViewers())
        if (!found.contains(viewer) && installed.application(viewer))
            found << viewer;
    return found;
}

} // namespace SystemPrograms
