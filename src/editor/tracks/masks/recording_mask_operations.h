#pragma once

#include "editor/recording_clip.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/masks/recording_mask_edits.h"
#include "editor/tracks/masks/recording_mask_painter.h"
#include "editor/tracks/masks/recording_masks.h"

#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// The editor's mask operations. Every change of the list goes through `changeMasks`: one undo
// step, or live while a slider or a handle is dragged (closed by the model's `endChange`).
// Times named "timeline" are output seconds, the others recording seconds. Main thread.
namespace RecordingMaskOperations {

// The mask track of the editor's effects, as read from the stored one.
RecordingMaskTrack track(const RecordingEditorModel& editor);
// The recording's length (0 without media).
double recording(const RecordingEditorModel& editor);

// The family's entry: the list in place of the track's masks, the track shown; false when the
// list is the one there already.
bool changeMasks(RecordingEditorModel& editor, bool live, const RecordingMaskList& masks);
// `change` run on the first mask with `id` and committed when it changed anything.
bool changeMask(RecordingEditorModel& editor, const QUuid& id, bool live,
                const std::function<void(RecordingMask&)>& change);

// A new blur mask over recording seconds [start, end): a quarter of the picture shown at
// timeline time `at`, in its middle.
RecordingMask newMask(const RecordingEditorModel& editor, double start, double end, double at);
// A mask at the playhead for 3 s of timeline time, selected; "There's no room for a mask
// here." told when none fits.
void addMask(RecordingEditorModel& editor);
// A mask over a range drawn on the masks row, timeline seconds either way round, inside the
// clip under `from`; the playhead goes into it when outside.
void addMask(RecordingEditorModel& editor, double from, double to);
// Selects a mask clicked on its piece; the playhead goes to the piece's start when outside it.
void selectMask(RecordingEditorModel& editor, const QUuid& id, const RecordingMaskPiece& piece);
// One edge moved by `by` recording seconds: the mask 0.3 s long at least, inside the recording.
void trimMask(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double by);
// The mask and its key points moved by `by` recording seconds, inside the recording.
void moveMask(RecordingEditorModel& editor, const QUuid& id, double by);
void deleteMask(RecordingEditorModel& editor, const QUuid& id);
void hideMasks(RecordingEditorModel& editor, bool hidden);
// The selection cleared, then the masks gone and the row off the timeline.
void deleteMaskTrack(RecordingEditorModel& editor);

// The recording time under a timeline time, and half a frame of it in recording seconds;
// none over no clip.
struct Moment {
    double at = 0;
    double tolerance = 0;
};
std::optional<Moment> moment(const RecordingEditorModel& editor, double time);
// The first timeline time that shows recording time `time`; none when the cut leaves it out.
std::optional<double> timelineTime(const RecordingEditorModel& editor, double time);
// Where composed frames show the recording at a recording time of `clip`: the part of
// it in view (recording pixels: the crop, narrowed by a zoom) and where that part lies on the
// canvas (canvas units of the canvas layout, moved by a scene); none where it is not shown.
// The list of families installs it where the zooms and scenes are planned. Without it the
// canvas layout's crop lies in its content.
using Shown = std::function<std::optional<RecordingMaskMapping>(const RecordingEditorModel& editor,
                                                                double recordingTime, const RecordingClip& clip)>;
void setShown(Shown shown);
// The part of the recording the canvas shows at a timeline time and where; none without a
// project, over no clip, while a card's frame is held, and where the recording is not shown
// (a camera-only scene) or shown empty.
std::optional<RecordingMaskMapping> recordingMapping(const RecordingEditorModel& editor, double time);
// The masks shown at a timeline time with their boxes on the canvas, in list order; none while
// the track is hidden.
std::vector<RecordingMaskPlacement> maskBoxes(const RecordingEditorModel& editor, double time);
// Live while a mask is dragged on the preview: a still mask takes the place, a moving one takes
// it at its key point at the playhead, made when there is none within half a frame.
void placeMask(RecordingEditorModel& editor, const QUuid& id, const RecordingMaskPlace& place);

// Key points at the playhead.
std::optional<std::size_t> maskKeyAtPlayhead(const RecordingEditorModel& editor, const QUuid& id);
// The key point at the playhead removed; a mask left without one stays where it was, still.
void deleteMaskKey(RecordingEditorModel& editor, const QUuid& id);
// The playhead to the next (or previous) key point beyond half a frame.
void seekMaskKey(RecordingEditorModel& editor, const QUuid& id, bool forward);
// Selects the mask, pauses and puts the playhead on the key point's timeline time.
void selectMaskKey(RecordingEditorModel& editor, const QUuid& id, double at);
// On: a first key point at the playhead; off: still where it is at the playhead.
void setMaskMoves(RecordingEditorModel& editor, const QUuid& id, bool moves);

} // namespace RecordingMaskOperations
