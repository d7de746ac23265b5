#pragma once

#include "editor/recording_clip.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/zoom/recording_zoom_track.h"

#include <QUuid>

#include <functional>
#include <optional>

// The editor's zoom operations: each change of the zoom list is one undo step through
// `changeZooms` (a slider's drag live until `endChange`). Times named "timeline" are output
// seconds, the others recording seconds. Main thread.
namespace RecordingZoomOperations {

RecordingZoomTrack track(const RecordingEditorModel& editor);
// The recording's length (0 without media).
double recording(const RecordingEditorModel& editor);
// The amount new zooms get: the recording settings' default zoom, 2 when not a number, else
// within 1.1…4. Replaceable (tests); an empty reader gives the settings' again.
double defaultAmount();
void setDefaultAmount(std::function<double()> read);

// The zoom family's entry: the new list puts the track on the timeline. Nothing when the list
// is unchanged.
bool changeZooms(RecordingEditorModel& editor, bool live, const RecordingZooms& zooms);
// Applies an edit that gives the new list, or none when it does not apply.
bool changeZooms(RecordingEditorModel& editor, bool live,
                 const std::function<std::optional<RecordingZooms>(const RecordingZooms&)>& change);

// A zoom from the playhead, two timeline seconds long, selected (a zoom already there is
// selected instead); "There's no room for a zoom here." when none fits.
void addZoom(RecordingEditorModel& editor);
// A zoom over a range dragged on the zoom row, timeline seconds either way round, kept in the
// clip and the free room where the drag began; nothing said when it doesn't fit.
void addZoom(RecordingEditorModel& editor, double from, double to);
// Zooms around the recorded clicks; says why when none was added.
void findZooms(RecordingEditorModel& editor);
// Selects the zoom clicked on the row; the playhead goes into the piece when outside it.
void selectZoom(RecordingEditorModel& editor, const QUuid& id, const RecordingZoomPiece& piece);
// Moves one end by `delta` recording seconds, between the neighbours and 0.3 s from the other end.
void trimZoom(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double delta);
// A zoom becoming a fixed-point zoom keeps what it showed in its middle.
void setZoomMode(RecordingEditorModel& editor, const QUuid& id, RecordingZoom::Mode mode);
// The zoom's point as close to (x, y) as its view stays inside the crop.
void placeZoom(RecordingEditorModel& editor, const QUuid& id, double x, double y);
void hideZooms(RecordingEditorModel& editor, bool hidden);
void deleteZoom(RecordingEditorModel& editor, const QUuid& id);
// No zooms, not shown, not hidden: the row leaves the timeline.
void deleteZoomTrack(RecordingEditorModel& editor);

// The crop of the project's canvas, recording pixels; none without a project.
std::optional<QRectF> crop(const RecordingEditorModel& editor);
// Where a fixed-point zoom's view lies in `crop` of a recording of `size` (recording pixels).
QRectF fixedView(const RecordingZoom& zoom, const QRectF& crop, const QSizeF& size);

} // namespace RecordingZoomOperations
