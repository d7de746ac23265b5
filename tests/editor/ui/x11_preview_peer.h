#pragma once

#include "editor/recording_editor_model.h"

#include <QString>

#include <functional>

// The editor on a real X11 display for a family's preview test labelled x11: it opens the
// package given, stands its playhead at the time given and, each time the preview shows a new
// picture, saves the display's root window as "<folder>/<prefix>_<state>.png" and prints
// "shot <state>" with the playhead's time, after what `report` prints. The state is "shown"
// until a line "hide" on its input hides the family, then "hidden".
// Arguments: the display, the package, the time, the folder.
namespace x11_preview_peer {

struct Peer {
    QString name;   // the program's, for its usage line and bundle
    QString prefix; // of the pictures' names
    RecordingEffects::Family family;
    // Once the project is loaded, before the playhead is stood.
    std::function<void(RecordingEditorModel&)> loaded;
    // Lines of its own before each "shot".
    std::function<void(const RecordingEditorModel&)> report;
};

int run(int argc, char** argv, const Peer& peer);

} // namespace x11_preview_peer
