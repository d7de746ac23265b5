// The editor model's camera operations: the bubble dragged, dropped and placed on the preview.
#include "editor/recording_editor_model.h"

#include "editor/recording_camera_frame.h"

#include <cmath>

// Camera settings that can't be read as a style fall back to the default one, so callers get a
// style in either case.
RecordingCameraStyle RecordingEditorModel::cameraStyle() const
{
    return RecordingCameraStyle::fromJson(state_.effects.camera).value_or(RecordingCameraStyle());
}

namespace {

// Without a layout the size is 0 by 0, and the camera frame's functions are handed that.
QSizeF canvasSize(const std::optional<RecordingCanvasLayout>& layout)
{
    return layout ? layout->size : QSizeF(0, 0);
}

} // namespace

void RecordingEditorModel::moveCamera(QPointF to)
{
    // A NaN or infinite coordinate is dropped here, before it can reach the stored style.
    if (!project_ || !std::isfinite(to.x()) || !std::isfinite(to.y()))
        return;
    const QSizeF canvas = canvasSize(canvasLayout());
    changeCamera(true, [&](RecordingCameraStyle& style) { style = RecordingCameraFrame::moved(style, to, canvas); });
}

void RecordingEditorModel::dropCamera()
{
    // Just a free bubble has a dropped place to work out. For one in a fixed position the open
    // change is still closed, so what was gathered live becomes an undo step.
    if (!project_ || cameraStyle().position != RecordingCameraStyle::Position::free) {
        endChange();
        return;
    }
    const QSizeF canvas = canvasSize(canvasLayout());
    const double scale = project_->scale;
    changeCamera(false, [&](RecordingCameraStyle& style) {
        // The centre comes from the style as it stands, so the last `moveCamera` decides where the
        // bubble is dropped.
        const QPointF centre = RecordingCameraFrame::square(style, canvas, scale).center();
        style = RecordingCameraFrame::dropped(style, centre, canvas, scale);
    });
}

void RecordingEditorModel::placeCamera(RecordingCameraStyle::Position position)
{
    if (!project_)
        return;
    const QSizeF canvas = canvasSize(canvasLayout());
    const double scale = project_->scale;
    changeCamera(false, [&](RecordingCameraStyle& style) {
        // A fixed position is simply stored. Going from a fixed one to free starts at the centre
        // the bubble has now, so it doesn't jump; a bubble already free stays as it is.
        if (position != RecordingCameraStyle::Position::free)
            style.position = position;
        else if (style.position != RecordingCameraStyle::Position::free)
            style = RecordingCameraFrame::moved(style, RecordingCameraFrame::square(style, canvas, scale).center(),
                                                canvas);
    });
}

bool RecordingEditorModel::cameraHandleWanted() const
{
    return project_ && sidebar_ == RecordingEditorSidebar::camera && !selected(Selection::text) &&
           !selected(Selection::mask) && !selected(Selection::image) && !playing_ && !placingZoom();
}
