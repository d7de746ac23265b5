// The editor on a real X11 display, for the masks' tests labelled x11 (x11_preview_peer): the
// project's first mask is selected, so the preview shows its handles; each shot follows
// "boxes N" with the number of mask boxes at the playhead, and "hide" hides the masks.
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/ui/x11_preview_peer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return x11_preview_peer::run(
        argc, argv,
        {QStringLiteral("x11_masks_peer"), QStringLiteral("masks"), RecordingEffects::Family::masks,
         [](RecordingEditorModel& model) {
             const RecordingMaskList masks = RecordingMaskOperations::track(model).masks;
             if (!masks.empty())
                 model.select(RecordingEditorModel::Selection::mask, masks.front().id);
         },
         [](const RecordingEditorModel& model) {
             std::printf("boxes %d\n", int(RecordingMaskOperations::maskBoxes(model, model.playhead()).size()));
         }});
}
