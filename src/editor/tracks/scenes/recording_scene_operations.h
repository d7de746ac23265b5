#pragma once

#include "editor/recording_clip.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/scenes/recording_scene_edits.h"
#include "editor/tracks/scenes/recording_scenes.h"

#include <QUuid>

#include <functional>
#include <optional>

// The editor's scene operations. Every change of the list is one undo step through
// `changeScenes`, which also puts the row on the timeline; a recording without a camera takes
// no scenes. Times are recording seconds unless said; main thread.
namespace RecordingSceneOperations {

// The scene track of the editor's effects.
RecordingSceneTrack track(const RecordingEditorModel& editor);
// The new list or none (nothing committed).
bool changeScenes(RecordingEditorModel& editor,
                  const std::function<std::optional<RecordingSceneList>(const RecordingSceneList&)>& change);

// A camera-only scene of up to 3 s of output time at the playhead, in the room the clip and
// the neighbours leave, then selected; the scene already under the playhead is selected
// instead. Told by toast when no half second fits.
void addScene(RecordingEditorModel& editor);
// A scene over a span drawn on the row (output seconds, either order), fitted to the clip
// under `from` and the room around it; nothing under half a second.
void addScene(RecordingEditorModel& editor, double from, double to);
// Selects the scene of the clicked piece; the playhead goes into the piece when outside it.
void selectScene(RecordingEditorModel& editor, const QUuid& id, const RecordingScenePiece& piece);
// Moves one edge, keeping half a second and stopping at the neighbour, 0 or the end.
void trimScene(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double shift);
void moveScene(RecordingEditorModel& editor, const QUuid& id, double shift);
void deleteScene(RecordingEditorModel& editor, const QUuid& id);
void setLayout(RecordingEditorModel& editor, const QUuid& id, RecordingSceneLayout layout);
void setTransition(RecordingEditorModel& editor, const QUuid& id, RecordingSceneSegment::Transition transition);
void hideScenes(RecordingEditorModel& editor, bool hidden);
// No selection, no scenes, the row off the timeline and not hidden: one undo step.
void deleteSceneTrack(RecordingEditorModel& editor);

// The scene track of a project as the editor shows it: cleaned against the recording's
// length, every scene written whole with its id kept from then on.
std::optional<QString> repair(RecordingEditState& state, double recording);

} // namespace RecordingSceneOperations
