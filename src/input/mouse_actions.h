#pragma once

#include "settings/mouse_button_prefs.h"

// Carries out what a mapped mouse button or a hold-button swipe does (MouseAction): most kinds
// are the program's own commands, handed to its dispatcher; the others open system
// applications, click, press media keys, step the volume, type a shortcut or run the user's
// shell command. Nothing is reported when a step cannot be done. Main thread only.
namespace MouseActions {

void perform(const MouseAction& action);

// Whether a mapping to `kind` can do anything yet: false for a kind carried out by an action of
// the program whose feature is not built (Action::hasFeature). Any thread.
bool hasFeature(MouseActionKind kind);

// Posts a press and a release of mouse button `button` (0 left, 1 right, others as "other"
// buttons) at the pointer, at the devices' level, marked as the program's own.
void postClick(int button);

} // namespace MouseActions
