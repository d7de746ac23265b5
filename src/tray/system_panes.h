#pragma once

#include <QString>

// The system's settings panes, named by the Mac's identifiers
// ("com.apple.Sound-Settings.extension"). On the Mac a pane opens at its System Settings
// address; elsewhere what stands for it opens: the suite's page of the same settings, or the
// desktop's own program for them, and a pane with neither has nothing here. Main thread.
namespace SystemPanes {

// Whether opening the pane opens something here.
bool opens(const QString& pane);
// Opens the pane, or what stands for it; nothing when there is nothing.
void open(const QString& pane);

} // namespace SystemPanes
