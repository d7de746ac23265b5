/*
 * Gives a scene its camera painter when the build has a camera, and otherwise leaves the scene as
 * it is. It reads the scene's canvas, zoom and look while installing, so whatever sets those has
 * to run first.
 */
#include "editor/tracks/camera/recording_camera_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/recording_camera_style.h"
#include "editor/tracks/camera/recording_camera_masks.h"
#include "editor/tracks/camera/recording_camera_painter.h"

namespace {

class CameraFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        if (!build.camera)
            return;
        // Multiplied by the pixels per point below: a canvas scale of 1.5 at 2 pixels a point
        // gives 3.
        const double scale = scene.canvas ? scene.canvas->scale() : 1.0;
        // Person masks only for an effect that uses them; the camera is graded like the
        // recording (the looks family installs first).
        const RecordingCameraStyle style =
            RecordingCameraStyle::fromJson(build.effects.camera).value_or(RecordingCameraStyle());
        // Stays null without an effect, and also when the platform offers no segmenter, so the
        // painter has to cope without masks.
        std::shared_ptr<RecordingCameraMasks> masks;
        if (style.effect != RecordingCameraEffect::none)
            masks = RecordingCameraMasks::fromPlatform(build.preview ? RecordingCameraMasks::Quality::preview
                                                                     : RecordingCameraMasks::Quality::exporting);
        scene.camera = std::make_shared<const RecordingCameraPainter>(
            build.effects.camera, build.size, scale * build.pixelsPerPoint, scene.zoom, std::move(masks),
            scene.look);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingCameraFamily()
{
    return std::make_shared<const CameraFamily>();
}
