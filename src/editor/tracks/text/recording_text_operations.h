#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/text/recording_text.h"
#include "editor/tracks/text/recording_text_edits.h"
#include "editor/tracks/text/recording_text_painter.h"
#include "editor/tracks/text/recording_text_style.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// The editor's text operations: texts over the video and full-screen title cards. Every change
// of the list goes through `changeTexts`, one undo step, or live (a drag on the preview,
// closed by the model's `endChange`); typing into one text is one step for the whole run of
// keystrokes. Times named "timeline" are output seconds, the others recording seconds. Main
// thread.
namespace RecordingTextOperations {

// The text track of the editor's effects, as stored.
RecordingTextTrack track(const RecordingEditorModel& editor);
// Why the stored texts can't be read, when they can't: they are then left out of the video
// and kept as stored until the list is edited.
std::optional<QString> damage(const RecordingEditorModel& editor);
// The recording's length (0 without media).
double recording(const RecordingEditorModel& editor);

// The family's entry: `change` gets the current list and gives the new one or none. A key
// makes it a typing of that text (live); the track is marked shown.
bool changeTexts(RecordingEditorModel& editor, bool live, const std::optional<QUuid>& typing,
                 const std::function<std::optional<RecordingTexts>(const RecordingTexts&)>& change);

// A new text over recording seconds [start, end), and a new card.
RecordingText newText(double start, double end);
RecordingText newCard(double start, double end);

// A text at the playhead, 3 s on screen, selected and ready to type into; "There's no room
// for a text here." told when none fits.
void addText(RecordingEditorModel& editor);
// A text over a range drawn on the text row, in timeline seconds either way round.
void addText(RecordingEditorModel& editor, double from, double to);
// Selects a text clicked on its piece; the playhead goes where it shows in full when outside.
void selectText(RecordingEditorModel& editor, const QUuid& id, const RecordingTextPiece& piece);
void moveText(RecordingEditorModel& editor, const QUuid& id, double delta);
void trimText(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double delta);
bool changeText(RecordingEditorModel& editor, const QUuid& id, bool live,
                const std::function<void(RecordingText&)>& change);
void typeText(RecordingEditorModel& editor, const QUuid& id, const QString& words);
void applyTextStyle(RecordingEditorModel& editor, const QUuid& id, RecordingTextStyle style);
void alignText(RecordingEditorModel& editor, const QUuid& id, RecordingTextLook::Alignment alignment);
void deleteText(RecordingEditorModel& editor, const QUuid& id);
void deleteTextTrack(RecordingEditorModel& editor);
// The timeline time at which a piece is first seen whole.
double shownInFull(const RecordingEditorModel& editor, const RecordingTextPiece& piece);

// Cards.
void addCard(RecordingEditorModel& editor);
// Moves a card's hold by `delta` timeline seconds, among the other cards held at one moment.
void moveCard(RecordingEditorModel& editor, const QUuid& id, double delta);
void setTextLayout(RecordingEditorModel& editor, const QUuid& id, RecordingText::Layout layout);
void setCardLength(RecordingEditorModel& editor, const QUuid& id, double length);
// Live while a corner of a card is dragged.
void resizeCard(RecordingEditorModel& editor, const QUuid& id, double size);

// The preview.
// The texts shown at a timeline time with their boxes in the output frame: the card held
// there, else the on-video texts over their whole spans.
std::vector<RecordingTextPlacement> textBoxes(const RecordingEditorModel& editor, double time);
// Live while a text is dragged on the preview; each of `x`, `y` held to 0…1.
void placeText(RecordingEditorModel& editor, const QUuid& id, double x, double y);
// Live while a corner of a text is dragged: the size held to 8…400.
void resizeText(RecordingEditorModel& editor, const QUuid& id, double size, double x, double y);
// The recording time under a timeline time, and half a frame of it in recording seconds.
struct Moment {
    double at = 0;
    double tolerance = 0;
};
std::optional<Moment> moment(const RecordingEditorModel& editor, double time);

} // namespace RecordingTextOperations
