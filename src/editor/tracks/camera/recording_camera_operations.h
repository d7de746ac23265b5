#pragma once

#include <QRectF>

#include <functional>
#include <optional>

class RecordingEditorModel;

// What the editor's views ask of the camera family beyond the model's own camera operations.
namespace RecordingCameraOperations {

// How far the recording is zoomed in at a recording time, 0 to 1, by the model's zooms; the
// list of families installs it where a family plans zooms. Without it nothing shrinks.
using ZoomedIn = std::function<double(const RecordingEditorModel& model, double recordingTime)>;
void setZoomedIn(ZoomedIn zoomedIn);

// Where the camera bubble stands on the canvas at an output time (canvas units, unrounded, its
// shrink during zooms included), or none when there is no bubble to grab there: no project or
// camera, a held picture (a title card), a scene change under way, a scene that shows no
// bubble, or the camera hidden outside scenes that show it.
std::optional<QRectF> cameraRect(const RecordingEditorModel& model, double time);

} // namespace RecordingCameraOperations
