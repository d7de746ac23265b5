#include "editor/tracks/camera/recording_camera_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/tracks/camera/recording_camera_painter.h"

namespace {

class CameraFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        if (!build.camera)
            return;
        const double scale = scene.canvas ? scene.canvas->scale() : 1.0;
        scene.camera = std::make_shared<const RecordingCameraPainter>(
            build.effects.camera, build.size, scale * build.pixelsPerPoint, scene.zoom);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingCameraFamily()
{
    return std::make_shared<const CameraFamily>();
}
