/*
 * Provides the scene family whose install() builds one immutable RecordingCanvasRender from the
 * build's canvas, recording, sizes and package and stores it in scene.canvas, replacing what that
 * pointer held before.
 */
#include "editor/tracks/canvas/recording_canvas_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/tracks/canvas/recording_canvas_render.h"

namespace {

class CanvasFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        scene.canvas = std::make_shared<const RecordingCanvasRender>(
            build.canvas, build.recording, build.size, build.pixelsPerPoint, build.package);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingCanvasFamily()
{
    return std::make_shared<const CanvasFamily>();
}
