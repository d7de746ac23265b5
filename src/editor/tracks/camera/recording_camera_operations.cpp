/*
 * Works out the camera bubble's rectangle from the model's current state, giving up with no value
 * at the first condition that rules a bubble out. Output time is first mapped to recording time,
 * which both the scene plan and the zoom lookup take. The zoom lookup is a process-wide function
 * installed from elsewhere and shared under a mutex.
 */
#include "editor/tracks/camera/recording_camera_operations.h"

#include "editor/composition/recording_scene.h"
#include "editor/recording_camera_frame.h"
#include "editor/recording_editor_model.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

std::mutex zoomedInLock;
// Hands out a reference to the shared function, so callers hold zoomedInLock for as long as they
// use it.
RecordingCameraOperations::ZoomedIn& installedZoomedIn()
{
    static RecordingCameraOperations::ZoomedIn installed;
    return installed;
}

} // namespace

namespace RecordingCameraOperations {

void setZoomedIn(ZoomedIn zoomedIn)
{
    std::lock_guard guard(zoomedInLock);
    // Replaces the earlier function; an empty one turns the shrinking off.
    installedZoomedIn() = std::move(zoomedIn);
}

std::optional<QRectF> cameraRect(const RecordingEditorModel& model, double time)
{
    if (!model.project() || !model.hasCameraTrack())
        return std::nullopt;
    const RecordingCut::Placed* placed = model.cut().clip(time);
    if (placed && placed->hold(time))
        return std::nullopt;
    double source = 0;
    // Keeps the time within the clip's output span: with start 4 and length 3, a time of 7.2 maps
    // as 7.
    if (placed)
        source = placed->sourceTime(std::clamp(time, placed->start, placed->start + placed->length));

    const RecordingEffects effects = model.previewEffects();
    const RecordingTrack& scenes = effects.track(RecordingEffects::Family::scenes);
    RecordingScenePlan::Moment moment;
    if (!scenes.hidden && !scenes.items.isEmpty() && placed)
        moment = RecordingScenePlan(scenes.items).moment(source, placed->clip.speed);
    if (!moment.settled())
        return std::nullopt;
    const RecordingCameraStyle style = model.cameraStyle();
    // A scene's layout overrides the style: screenAndCamera gives a bubble even when style.shown
    // is false.
    if (moment.to) {
        if (*moment.to != RecordingSceneLayout::screenAndCamera)
            return std::nullopt;
    } else if (!style.shown) {
        return std::nullopt;
    }

    double shrink = 1;
    const RecordingTrack& zooms = effects.track(RecordingEffects::Family::zoom);
    if (style.shrinkDuringZooms && !zooms.hidden && !zooms.items.isEmpty() && placed) {
        // Copied under the lock but called after its release, so the call neither blocks
        // setZoomedIn nor deadlocks if it leads back there.
        ZoomedIn zoomedIn;
        {
            std::lock_guard guard(zoomedInLock);
            zoomedIn = installedZoomedIn();
        }
        // Full zoom leaves 0.7 of the size; zoomed in by 0.5 gives 1 - 0.3 × 0.5 = 0.85.
        // RecordingCameraPainter::rect uses the same factor, so change both together.
        if (zoomedIn)
            shrink = 1 + (0.7 - 1) * std::clamp(zoomedIn(model, source), 0.0, 1.0);
    }
    const std::optional<RecordingCanvasLayout> layout = model.canvasLayout();
    if (!layout || !std::isfinite(layout->size.width()) || !std::isfinite(layout->size.height()) ||
        !(layout->size.width() > 0) || !(layout->size.height() > 0))
        return std::nullopt;
    return RecordingCameraFrame::square(style, layout->size, model.project()->scale, shrink);
}

} // namespace RecordingCameraOperations
