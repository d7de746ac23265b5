/*
 * Turns the stored zoom track into the plan a scene works from, and tidies the stored list itself.
 * Both paths decode the track and run the same cleaning, but the scene build gives it no finite
 * end while the repair gives it the recording's length. The family object has no fields of its
 * own: install writes only to the scene it is handed.
 */
#include "editor/tracks/zoom/recording_zoom_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/recording_canvas_layout.h"
#include "editor/recording_media.h"
#include "editor/recording_pointer_style.h"
#include "editor/tracks/zoom/recording_zoom_plan.h"
#include "editor/tracks/zoom/recording_zoom_track.h"

#include <limits>

namespace {

class ZoomFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        if (build.effects.zoom.hidden || build.effects.zoom.items.isEmpty())
            return;
        RecordingZooms zooms = RecordingZoomEdits::cleaned(RecordingZoomTrack::fromTrack(build.effects.zoom).zooms,
                                                           std::numeric_limits<double>::infinity());
        // Stored items may still decode or clean to nothing, so the list is checked again before a
        // plan is made.
        if (zooms.empty())
            return;
        std::shared_ptr<const RecordingPointerMotion> motion;
        // With no pointer track the motion stays null and the plan is made without it.
        if (build.media && build.media->pointer)
            motion = build.media->motion(RecordingPointerStyle::stored(build.effects.pointer).cleaned().spring());
        const RecordingCanvasLayout layout(build.canvas, build.recording, build.pixelsPerPoint);
        scene.zoom = std::make_shared<const RecordingZoomPlanOf>(std::move(zooms), layout.crop, build.recording,
                                                                 std::move(motion));
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingZoomFamily()
{
    return std::make_shared<const ZoomFamily>();
}

std::optional<QString> repairZooms(RecordingEditState& state, double recording)
{
    RecordingTrack& stored = state.effects.zoom;
    if (stored.items.isEmpty())
        return std::nullopt;
    const RecordingZoomTrack track = RecordingZoomTrack::fromTrack(stored);
    // An unreadable list stays as stored (it reads as no zooms).
    if (track.zooms.empty())
        return std::nullopt;
    const QJsonArray cleaned = RecordingZoomTrack::encoded(RecordingZoomEdits::cleaned(track.zooms, recording));
    // Written only when the encoding differs, so a list that is already valid leaves the state
    // untouched.
    if (cleaned != stored.items)
        stored.items = cleaned;
    return std::nullopt;
}
