/*
 * Hands the shared instance to and from its Seam; the base open ignores both arguments and only
 * logs.
 */
#include "app/recording_editor_controller.h"

#include "core/seam.h"

RecordingEditorController& RecordingEditorController::shared()
{
    return Seam<RecordingEditorController>::current();
}

void RecordingEditorController::install(RecordingEditorController* instance)
{
    Seam<RecordingEditorController>::install(instance);
}

void RecordingEditorController::open(const QUrl&, bool)
{
    seamNotAvailable("Video editor");
}
