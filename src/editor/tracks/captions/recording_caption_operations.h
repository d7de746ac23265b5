#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/captions/recording_caption.h"
#include "editor/tracks/captions/recording_caption_played.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The editor's caption operations: each change of the caption list goes through `change`, one
// undo step (typing into one caption: one step for the whole run of keystrokes); the look
// through `changeLook`. Times named "timeline" are output seconds, the others recording
// seconds. Main thread.
namespace RecordingCaptionOperations {

// The caption track of the editor's effects.
RecordingCaptionTrack track(const RecordingEditorModel& editor);
// The recording's length (0 without media).
double recording(const RecordingEditorModel& editor);

// The caption family's entry: `change` gets the current list and gives the new one or none.
// A key makes it a typing of that caption (live); it sets the track shown and edited.
bool change(RecordingEditorModel& editor, const std::optional<QUuid>& typing,
            const std::function<std::optional<RecordingCaptions>(const RecordingCaptions&)>& change);
// The look's entry; sets the track shown.
void changeLook(RecordingEditorModel& editor, bool live, const std::function<void(RecordingCaptionLook&)>& change);

// A caption at the playhead, two timeline seconds long, selected and ready to type into (an
// existing caption there is selected instead); "There's no room for a caption here." told
// when none fits.
void addCaption(RecordingEditorModel& editor);
// A caption over a range dragged on the caption row, in timeline seconds either way round.
void addCaption(RecordingEditorModel& editor, double from, double to);
void typeCaption(RecordingEditorModel& editor, const QUuid& id, const QString& text);
// Split at the playhead; told when the playhead is not between two words of it.
void splitCaption(RecordingEditorModel& editor, const QUuid& id);
void splitCaption(RecordingEditorModel& editor, const QUuid& id, int beforeWord);
void joinCaption(RecordingEditorModel& editor, const QUuid& id);
// Moves a caption by `shift` recording seconds, never over its neighbours or out of the
// recording.
void moveCaption(RecordingEditorModel& editor, const QUuid& id, double shift);
// Moves one edge, keeping the caption 0.2 s long at least and off its neighbours.
void trimCaption(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double shift);
// Every caption moved by `shift`, held within the recording.
void shiftCaptions(RecordingEditorModel& editor, double shift);
void deleteCaption(RecordingEditorModel& editor, const QUuid& id);
// The captions gone, the look kept.
void deleteCaptionTrack(RecordingEditorModel& editor);
void applyCaptionStyle(RecordingEditorModel& editor, RecordingCaptionLook::Style style);
// The block's free place (fractions of the frame, each held to 0…1): live while dragged.
void placeCaptions(RecordingEditorModel& editor, double x, double y);
// Selects the caption clicked on the row; the playhead goes into the piece when outside it.
void selectCaption(RecordingEditorModel& editor, const QUuid& id, const RecordingCaptionPiece& piece);
// The playhead just after the word's start, the player paused.
void seekCaptionWord(RecordingEditorModel& editor, const QUuid& id, int word);

// The caption shown at timeline time `time` and the box of its block on the canvas (points).
struct Shown {
    RecordingCaption caption;
    QRectF box;
};
std::optional<Shown> captionBox(const RecordingEditorModel& editor, double time);

} // namespace RecordingCaptionOperations
