#include "editor/tracks/recording_track_families.h"

#include "editor/composition/recording_scene_families.h"
#include "editor/recording_track_repairs.h"
#include "editor/tracks/camera/recording_camera_family.h"
#include "editor/tracks/camera/recording_camera_operations.h"
#include "editor/tracks/captions/recording_caption_family.h"
#include "editor/tracks/canvas/recording_canvas_family.h"
#include "editor/tracks/pointer/recording_pointer_family.h"
#include "editor/tracks/text/recording_text_family.h"
#include "editor/tracks/zoom/recording_zoom_family.h"
#include "editor/tracks/looks/recording_looks_family.h"
#include "editor/tracks/masks/recording_masks_family.h"
#include "editor/tracks/images/recording_images_family.h"
#include "editor/tracks/keys/recording_keys_family.h"
#include "editor/tracks/keys/recording_keys_operations.h"
#include "editor/tracks/scenes/recording_scene_operations.h"
#include "editor/recording_key_looks.h"

#include "editor/recording_editor_model.h"
#include "editor/tracks/zoom/recording_zoom_plan.h"
#include "editor/tracks/zoom/recording_zoom_track.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/composition/recording_scene.h"
#include "editor/composition/recording_video_composition.h"
#include "editor/recording_camera_frame.h"
#include "editor/recording_pointer_style.h"

#include <limits>
#include <mutex>

namespace {

// The model's zooms as previewed; none while they are hidden or there are none.
std::optional<RecordingZooms> previewZooms(const RecordingEffects& effects)
{
    const RecordingTrack& stored = effects.zoom;
    RecordingZooms zooms = RecordingZoomEdits::cleaned(RecordingZoomTrack::fromTrack(stored).zooms,
                                                       std::numeric_limits<double>::infinity());
    if (stored.hidden || zooms.empty())
        return std::nullopt;
    return zooms;
}

// Where the preview's frames show the recording: the zoom's view of it, in the window the
// canvas gives it or the one a scene layout moves it to; none while one layout changes into
// the next.
// Whether the frames draw the camera at recording time `time` of `clip`, and so play its scene
// layouts there: inside the part of the clip the camera recording covers, as the compositions
// lay it.
bool cameraShownAt(const RecordingEditorModel& model, const RecordingClip& clip, double time)
{
    if (!model.media() || !model.media()->camera)
        return false;
    const RecordingMedia::Camera& camera = *model.media()->camera;
    const double from = std::max(RecordingVideoComposition::Camera::shownFrom(camera.start), clip.start);
    const double to = std::min(camera.start + camera.length, clip.end);
    return to - from > 0.01 && from <= time && time < to;
}

std::optional<RecordingMaskMapping> shownRecording(const RecordingEditorModel& model, double time,
                                                   const RecordingClip& clip)
{
    const double speed = clip.speed;
    const std::optional<RecordingCanvasLayout> layout = model.canvasLayout();
    if (!layout || !model.project())
        return std::nullopt;
    const RecordingEffects effects = model.previewEffects();
    QRectF view = layout->crop;
    if (std::optional<RecordingZooms> zooms = previewZooms(effects)) {
        std::shared_ptr<const RecordingPointerMotion> motion;
        if (model.media() && model.media()->pointer)
            motion = model.media()->motion(RecordingPointerStyle::stored(effects.pointer).cleaned().spring());
        view = RecordingZoomPlanOf(std::move(*zooms), layout->crop, QSizeF(model.project()->width, model.project()->height),
                                   std::move(motion))
                   .view(time);
    }
    QRectF window = layout->window;
    // Scene layouts play only where the camera recording is drawn, as the compositions build them:
    // with the bubble shown or a scene that uses the camera, inside the camera's stretch.
    const RecordingTrack& scenes = effects.scenes;
    if (!scenes.hidden && !scenes.items.isEmpty() && effects.usesCamera() && cameraShownAt(model, clip, time)) {
        const RecordingScenePlan::Moment moment = RecordingScenePlan(scenes.items).moment(time, speed);
        const RecordingCameraStyle style = model.cameraStyle();
        const auto screen = [&](std::optional<RecordingSceneLayout> in) -> std::optional<QRectF> {
            switch (in.value_or(style.shown ? RecordingSceneLayout::screenAndCamera
                                                 : RecordingSceneLayout::screenOnly)) {
            case RecordingSceneLayout::cameraOnly:
                return std::nullopt;
            case RecordingSceneLayout::sideBySide:
                return RecordingSceneFrame::sideBySide(
                           layout->size, model.canvas().cleaned().padding, layout->framed(),
                           RecordingCameraFrame::square(style, layout->size, model.project()->scale))
                    .screen;
            default:
                return layout->window;
            }
        };
        // While one layout changes into the next the recording is on its way: a handle would
        // stand over a picture that moves and fades under it.
        const std::optional<QRectF> to = screen(moment.to);
        if (!moment.settled() || !to)
            return std::nullopt;
        window = *to;
    }
    return RecordingMaskMapping{view, layout->contentInWindow(window)};
}

} // namespace

namespace RecordingTrackFamilies {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RecordingSceneFamilies::add(recordingCanvasFamily());
        RecordingSceneFamilies::add(recordingMasksFamily());
        RecordingTrackRepairs::add(repairMasks);
        RecordingTrackRepairs::add(repairImages);
        RecordingSceneFamilies::add(recordingZoomFamily());
        RecordingTrackRepairs::add(repairZooms);
        // The camera's handle shrinks with the bubble as the zooms ease in, as the picture does.
        RecordingCameraOperations::setZoomedIn([](const RecordingEditorModel& model, double time) {
            std::optional<RecordingZooms> zooms = previewZooms(model.previewEffects());
            if (!zooms)
                return 0.0;
            // How far a zoom is in depends on its times alone: no frame or pointer is needed.
            return RecordingZoomPlanOf(std::move(*zooms), QRectF(0, 0, 1, 1), QSizeF(1, 1), nullptr).zoomedIn(time);
        });
        // The masks' handles map through the recording as the frames show it.
        RecordingMaskOperations::setShown(shownRecording);
        RecordingSceneFamilies::add(recordingPointerFamily());
        RecordingSceneFamilies::add(recordingImagesFamily());
        RecordingSceneFamilies::add(recordingTextFamily());
        RecordingTrackRepairs::add(repairTexts);
        RecordingSceneFamilies::add(recordingLooksFamily());
        // After the canvas, whose scale it sizes itself by, and the looks, whose grading it takes.
        RecordingSceneFamilies::add(recordingCameraFamily());
        RecordingSceneFamilies::add(recordingCaptionFamily());
        RecordingTrackRepairs::add(repairCaptions);
        RecordingSceneFamilies::add(recordingKeysFamily());
        RecordingTrackRepairs::add(repairKeys);
        RecordingTrackRepairs::add(RecordingSceneOperations::repair);
        RecordingKeyLooks::install([](RecordingTrack& keys, const QJsonObject& look, double recording) {
            RecordingKeysOperations::giveLook(keys, RecordingKeysLook::fromJson(look).value_or(RecordingKeysLook()), recording);
        });
    });
}

} // namespace RecordingTrackFamilies
