#pragma once

#include "editor/recording_edit_state.h"
#include "editor/export/recording_exporter.h"
#include "editor/recording_media.h"

#include <optional>

class RecordingEditorModel;

// The export of an edit state through the composition: the pictures drawn by the compositor
// over the package's screen and camera (canvas, camera bubble and scene layouts included) at
// the export's size and rate, and the sound of every track mixed, music included.
namespace RecordingCompositionExport {

// None while the editor has no project or media.
std::optional<RecordingExportJob> job(const RecordingEditorModel& editor, const RecordingExportSettings& settings);

// A maker of sources over the composition of `clips` with `effects` over `media`, drawn on
// `canvas`. The composition is built by each source, off the main thread.
RecordingExportSourceMaker source(const RecordingMedia& media, const RecordingClips& clips,
                                  const RecordingCanvas& canvas, const RecordingEffects& effects);

// The canvas layout's size for a recording of `media`, in pixels.
QSizeF canvasSize(const RecordingMedia& media, const RecordingCanvas& canvas);
// Whether `canvas` fills its background (the default) rather than leaving it transparent.
bool hasBackground(const RecordingCanvas& canvas);

} // namespace RecordingCompositionExport
