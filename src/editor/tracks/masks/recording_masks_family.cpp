/*
 * Turns the stored mask track into a painter for a scene, and separately cleans that track inside
 * an edit state. Both paths first go through RecordingMaskTrack::fromTrack, so neither works on
 * entries that do not read.
 */
#include "editor/tracks/masks/recording_masks_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/tracks/masks/recording_mask_painter.h"

namespace {

class MasksFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        const RecordingTrack& stored = build.effects.masks;
        if (stored.hidden || stored.items.isEmpty())
            return;
        RecordingMaskTrack track = RecordingMaskTrack::fromTrack(stored);
        // The stored items can be there while none of them reads, so emptiness is checked again
        // after the conversion; scene.masks is then left untouched.
        if (track.masks.empty())
            return;
        scene.masks = std::make_shared<const RecordingMasksPainter>(std::move(track.masks), build.recording,
                                                                     build.pixelsPerPoint);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingMasksFamily()
{
    return std::make_shared<const MasksFamily>();
}

std::optional<QString> repairMasks(RecordingEditState& state, double recording)
{
    const RecordingMaskTrack track = RecordingMaskTrack::fromTrack(state.effects.masks);
    RecordingMaskTrack cleaned = track;
    cleaned.masks = RecordingMaskEdits::cleaned(track.masks, recording);
    // A track already whole keeps its stored form; one that held unreadable entries is
    // written without them.
    if (cleaned == track && track.masks.size() == std::size_t(state.effects.masks.items.size()))
        return std::nullopt;
    const RecordingTrack written = cleaned.toTrack();
    // Only the items are replaced: the state's own hidden switch and the track's other fields stay
    // as they were.
    state.effects.masks.items = written.items;
    return std::nullopt;
}
