#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/images/recording_image_files.h"
#include "editor/tracks/images/recording_images.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The editor's image overlay operations. Every change of the list goes through `changeImages`,
// one undo step, or live (a drag on the preview, closed by the model's `endChange`); each
// marks the image track shown. Pictures are copied into the package on a background thread
// and the edit made back on the main thread, unless the editor went away meanwhile. Times
// named "timeline" are output seconds, the others recording seconds; places are canvas
// pixels. Main thread.
namespace RecordingImageOperations {

// The image track of the editor's effects, as stored.
RecordingImageTrack track(const RecordingEditorModel& editor);
// The recording's length (0 without media).
double recording(const RecordingEditorModel& editor);

// The family's entry: `change` gets the current list and gives the new one or none.
bool changeImages(RecordingEditorModel& editor, bool live,
                  const std::function<std::optional<RecordingImageList>(const RecordingImageList&)>& change);
// The first overlay `id` changed by `change`; false (nothing committed) when it is missing or
// nothing changed.
bool changeImage(RecordingEditorModel& editor, const QUuid& id, bool live, const std::function<void(RecordingImage&)>& change);

// Checks `file` and stores a copy of it in the package, then calls `done` on the main thread
// with what was stored; a file that can't be used is logged and told by toast, and `done`
// gets none. Nothing without a project.
void importPicture(RecordingEditorModel& editor, const QString& file,
                   std::function<void(std::optional<RecordingImageFiles::Stored>)> done);

// A new overlay of the picture `file`: over the span drawn on the image row (timeline seconds,
// either way round) when one is given, else 3 s of output from `at` (the playhead when none);
// centred on `centre` when given, else in the top right corner; kept on the canvas. One undo
// step, then selected with the playhead where it is first seen whole. "There's no room for an
// image here." when it does not fit. `done` gets the new overlay's identifier or none.
void addImage(RecordingEditorModel& editor, const QString& file, std::optional<double> at,
              std::optional<std::pair<double, double>> range, std::optional<QPointF> centre,
              std::function<void(std::optional<QUuid>)> done = {});
// The overlay's picture replaced by `file`, one undo step; `done` gets whether it changed.
void replaceImage(RecordingEditorModel& editor, const QUuid& id, const QString& file,
                  std::function<void(bool)> done = {});
// Asks for a picture, then adds it timed from the playhead as it is now (or over `range`).
void chooseImage(RecordingEditorModel& editor, std::optional<std::pair<double, double>> range = std::nullopt);
// Asks for a picture, then puts it in the overlay's place.
void chooseReplacement(RecordingEditorModel& editor, const QUuid& id);

// Selects an overlay clicked on its piece; the playhead goes where it shows in full when outside.
void selectImage(RecordingEditorModel& editor, const QUuid& id, const RecordingImagePiece& piece);
void moveImage(RecordingEditorModel& editor, const QUuid& id, double delta);
void trimImage(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double delta);
void showImageForWholeVideo(RecordingEditorModel& editor, const QUuid& id);
// One of the nine places: `across` and `down` each below, at or above 0.
void alignImage(RecordingEditorModel& editor, const QUuid& id, int across, int down);
void keepImageRatio(RecordingEditorModel& editor, const QUuid& id, bool on);
// The id is taken by value: dropping the overlay's selection closes its inspector, which may be
// what holds the id handed in.
void deleteImage(RecordingEditorModel& editor, QUuid id);
// Leaves every overlay out of the preview and the export, or brings them back; one undo step.
void hideImages(RecordingEditorModel& editor, bool hidden);
void deleteImageTrack(RecordingEditorModel& editor);

// The preview.
// The overlays shown at a timeline time with their boxes on the canvas; none while the track
// is hidden or a title card holds the picture.
std::vector<RecordingImagePlacement> imageBoxes(const RecordingEditorModel& editor, double time);
// Live while an overlay is dragged: its centre kept so that the turned box stays on the canvas.
void placeImage(RecordingEditorModel& editor, const QUuid& id, QPointF centre);
// Live while a corner is dragged: the size (canvas pixels) held to 0.01…4 of the shorter side.
void resizeImage(RecordingEditorModel& editor, const QUuid& id, QSizeF size, QPointF centre);

// The timeline time at which a piece is first seen whole.
double shownInFull(const RecordingImagePiece& piece);

} // namespace RecordingImageOperations
