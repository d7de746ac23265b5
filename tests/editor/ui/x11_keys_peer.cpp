// The editor on a real X11 display, for the key overlay's tests labelled x11 (x11_preview_peer):
// it makes the project's keys as the "Add track" menu's entry does; the pictures are
// "keys_<state>.png", each shot follows "row 1" when the timeline shows the keys row, and "hide"
// hides the key caps.
#include "editor/tracks/keys/ui/recording_keys_row.h"
#include "editor/ui/x11_preview_peer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return x11_preview_peer::run(
        argc, argv,
        {QStringLiteral("x11_keys_peer"), QStringLiteral("keys"), RecordingEffects::Family::keys,
         [](RecordingEditorModel& model) { RecordingKeysRows::add(model); },
         [](const RecordingEditorModel& model) { std::printf("row %d\n", RecordingKeysRows::shown(model) ? 1 : 0); }});
}
