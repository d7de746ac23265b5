#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_exporter.h"

#include <optional>

class RecordingEditorModel;

// The export of an editor's edit state read straight from its package: the screen movie's
// pictures through the cut (holds and speeds included), fitted into the recording's frame,
// and the sound of the package's first sound track through the same cut. The composed
// picture of every layer (canvas, pointer, zoom, overlays) comes from the compositor; this
// reader stands in where that is not built into the export.
namespace RecordingScreenExport {

// None while the editor has no project or media.
std::optional<RecordingExportJob> job(const RecordingEditorModel& editor, const RecordingExportSettings& settings);

// A maker of sources over `movie` (the screen) and `sound` (a movie holding the sound, or
// empty) through `cut`.
RecordingExportSourceMaker source(const QString& movie, const QString& sound, const RecordingCut& cut);

} // namespace RecordingScreenExport
