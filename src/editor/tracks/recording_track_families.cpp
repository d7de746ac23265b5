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

#include <limits>
#include <mutex>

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
            const RecordingTrack& stored = model.previewEffects().zoom;
            RecordingZooms zooms = RecordingZoomEdits::cleaned(RecordingZoomTrack::fromTrack(stored).zooms,
                                                               std::numeric_limits<double>::infinity());
            if (stored.hidden || zooms.empty())
                return 0.0;
            // How far a zoom is in depends on its times alone: no frame or pointer is needed.
            return RecordingZoomPlanOf(std::move(zooms), QRectF(0, 0, 1, 1), QSizeF(1, 1), nullptr).zoomedIn(time);
        });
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
