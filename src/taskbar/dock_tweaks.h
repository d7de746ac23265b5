#pragma once

#include <QString>

// Keeps the system Dock out of sight while the taskbar stands in for it: the Dock's own
// auto-hide with a reveal delay of 1000 s, written with the "defaults" tool and taken in by
// restarting the Dock ("killall"). What the user had (auto-hide and their own delay) is
// remembered in the program's defaults and given back exactly. Whether the Dock is hidden by
// this program is its own flag, never the mere presence of a delay. Linux has no Dock: the tools
// go to the simulated runner there, and nothing changes.
namespace DockTweaks {

// In the program's own defaults.
inline constexpr const char* hiddenByUsKey = "dockHiddenByOstrevin";
inline constexpr const char* originalAutohideKey = "dockOriginalAutohide";
// The user's own delay from before the first hide, in seconds; absent when they had none.
inline constexpr const char* originalDelayKey = "dockOriginalDelay";
// The delay that keeps the Dock from sliding in.
inline constexpr double hidingDelay = 1000;

// True hides the Dock, false gives it back; nothing when it already is as asked. Main thread:
// the tools run in order on the shell's queue (the shell drains it before it ends).
void setHidden(bool hidden);
// The same, run here and now. Off the main thread.
void setHiddenNow(bool hidden);

} // namespace DockTweaks
