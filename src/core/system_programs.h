#pragma once

#include "platform/installed_applications.h"

#include <QStringList>

#include <optional>

// The desktop's own programs the shell opens, or leaves their keys to, by default: on the Mac
// its own applications, elsewhere the desktop entries whose menu categories say what they are.
// Main thread.
namespace SystemPrograms {

// Where the Mac keeps its system monitor.
inline constexpr const char* macMonitorPath =
    "/System/Applications/Utilities/Activity Monitor.app";

// The desktop's system monitor, which Ctrl+Shift+Esc opens: Activity Monitor on the Mac, else
// the first application of the menu category "Monitor" with a window of its own (one that
// runs in a terminal, "ConsoleOnly", only when there is no other); none when the desktop has
// none or no platform is installed.
std::optional<platform::InstalledApplication> monitor();

// The programs where Ctrl stays native at first, by program identifier: on the Mac (and
// without a platform) the usual terminals, code editors, virtual machines and remote desktops;
// elsewhere the desktop's terminal emulators and its virtual machine and remote desktop
// viewers.
QStringList nativeCtrlApps();

} // namespace SystemPrograms
