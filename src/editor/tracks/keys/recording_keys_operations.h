#pragma once

#include "editor/recording_clip.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/keys/recording_key_segments.h"
#include "editor/tracks/keys/recording_keys.h"

#include <QUuid>

#include <functional>
#include <optional>

// The editor's key overlay operations; each commit is one undo step unless it says live.
// Times are recording seconds. Main thread.
namespace RecordingKeysOperations {

// The key track of the editor's effects.
RecordingKeysEdits track(const RecordingEditorModel& editor);
// The segments made afresh from the recorded presses with the track's settings; empty
// without media or presses.
RecordingKeySegmentList made(const RecordingEditorModel& editor, const RecordingKeysEdits& track);

// The segments made from the recorded presses, the track shown and no longer edited by hand;
// nothing without a key going down in the recording. Brings the keys tab forward.
void makeKeys(RecordingEditorModel& editor);
// The mode or grouping changed; a track on the timeline is made again (live while dragged).
void changeKeysMaking(RecordingEditorModel& editor, bool live, const std::function<void(RecordingKeysEdits&)>& change);
// The look changed; a change of its stay ends every segment again.
void changeKeysLook(RecordingEditorModel& editor, bool live, const std::function<void(RecordingKeysLook&)>& change);
// The segment list by hand: the new list or none; the track shown and edited.
bool changeKeySegments(RecordingEditorModel& editor,
                       const std::function<std::optional<RecordingKeySegmentList>(const RecordingKeySegmentList&)>& change);
// Selects the segment clicked on the row; the playhead goes into the piece when outside it.
void selectKeySegment(RecordingEditorModel& editor, const QUuid& id, const RecordingKeyPiece& piece);
// Moves one edge, keeping the segment 0.2 s long at least and off its neighbours.
void trimKeySegment(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double shift);
void moveKeySegment(RecordingEditorModel& editor, const QUuid& id, double shift);
void deleteKeySegment(RecordingEditorModel& editor, const QUuid& id);
void hideKeys(RecordingEditorModel& editor, bool hidden);
// The segments gone and the row off the timeline; mode, grouping and look kept.
void deleteKeysTrack(RecordingEditorModel& editor);

// A key look given to a track: cleaned, its stay ending every segment again when it moved.
void giveLook(RecordingTrack& keys, const RecordingKeysLook& look, double recording);

} // namespace RecordingKeysOperations
