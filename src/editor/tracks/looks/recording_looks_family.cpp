#include "editor/tracks/looks/recording_looks_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/tracks/looks/recording_look_render.h"

namespace {

class LooksFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        const QRectF crop = scene.canvas ? scene.canvas->crop() : QRectF(QPointF(), build.recording);
        scene.look = RecordingColourGrade::make(build.canvas.colourLook, crop,
                                                scene.frameDuration > 0 ? 1 / scene.frameDuration : 30);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingLooksFamily()
{
    return std::make_shared<const LooksFamily>();
}
