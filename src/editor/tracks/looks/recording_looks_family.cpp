#include "editor/tracks/looks/recording_looks_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/tracks/looks/recording_look_render.h"

namespace {

class LooksFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        const QRectF crop = scene.canvas ? scene.canvas->crop() : QRectF(QPointF(), build.recording);
        // The grain follows the recording's frames, whatever rate the output is drawn at.
        scene.look = RecordingColourGrade::make(build.canvas.colourLook, crop, build.fps);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingLooksFamily()
{
    return std::make_shared<const LooksFamily>();
}
