/*
 * Gives a scene its pointer painter when the build shows the pointer and its media carries a
 * pointer track. The stored style is cleaned first, because its spring selects the motion and the
 * painter must get that same style.
 */
#include "editor/tracks/pointer/recording_pointer_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/recording_media.h"
#include "editor/tracks/pointer/recording_pointer_render.h"

namespace {

class PointerFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        if (!build.effects.showPointer || !build.media || !build.media->pointer)
            return;
        const RecordingPointerStyle style = RecordingPointerStyle::stored(build.effects.pointer).cleaned();
        // Without a motion the install ends here, leaving scene.painter as it was, as the check
        // above does.
        std::shared_ptr<const RecordingPointerMotion> motion = build.media->motion(style.spring());
        if (!motion)
            return;
        scene.painter = std::make_shared<const RecordingPointerRender>(style, std::move(motion),
                                                                       build.media->cursors,
                                                                       build.pixelsPerPoint);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingPointerFamily()
{
    return std::make_shared<const PointerFamily>();
}
