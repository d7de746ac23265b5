#pragma once

#include "core/action.h"
#include "core/app_role.h"

// The one dispatcher of the program's commands. In the shell the recording actions go to the
// capture role through the capture link; every other action calls the one operation of the
// feature concerned. Main thread only: callers on other threads hop to the main thread first.
namespace Actions {

// Carries the action out in this process's role.
void perform(const Action& action);
// Carries the action out as the given role would.
void perform(const Action& action, AppRole::Value role);

// Opens the file manager chosen in the settings; the system's own one through its script when
// that is the choice or the chosen program cannot be found, or the suite's explorer where the
// system has no file manager of its own.
void openExplorer();

// The key that a menu-key press looks for: the first character of the text, folded without
// letter case or accents, in capitals; empty text stays empty.
QString menuKeyFor(const QString& text);

} // namespace Actions
