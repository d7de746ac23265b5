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

// Whether the desktop has a web browser to open web addresses with: always on the Mac (and
// without a platform), elsewhere when the desktop names a default program for https addresses.
bool hasBrowser();

// How a program pastes the clipboard from the keyboard.
enum class PasteKeys {
    menuShortcut, // the desktop's own paste key (Ctrl+V here, Command-V on the Mac)
    ctrlShiftV,   // a terminal that keeps Ctrl+V for itself and pastes on Ctrl+Shift+V
    shiftInsert,  // a terminal that pastes only the primary selection, on Shift+Insert
};

// How the program `identifier` pastes, by the list of programs where Ctrl stays native (the
// Keyboard page's): off the Mac the terminal emulators of that list paste on Ctrl+Shift+V,
// those of the X terminal family (xterm, rxvt) on Shift+Insert; every other program, the
// virtual machines and remote desktops of the list among them, on the desktop's own key.
PasteKeys pasteKeys(const QString& identifier, const QStringList& nativeCtrlApps);

// The programs where Ctrl stays native at first, by program identifier: on the Mac (and
// without a platform) the usual terminals, code editors, virtual machines and remote desktops;
// elsewhere the desktop's terminal emulators and its virtual machine and remote desktop
// viewers.
QStringList nativeCtrlApps();

} // namespace SystemPrograms
