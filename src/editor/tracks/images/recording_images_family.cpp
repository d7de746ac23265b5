/*
 * Connects the stored image track to the rest of the editor: it gives a scene its overlay painter
 * and brings a project's overlays into range. Both ways read the track through
 * `RecordingImageTrack::fromTrack`, so entries that do not read are dropped alike.
 */
#include "editor/tracks/images/recording_images_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/tracks/images/recording_image_painter.h"
#include "editor/tracks/images/recording_images.h"

namespace {

class ImagesFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        const RecordingTrack& stored = build.effects.images;
        if (stored.hidden || stored.items.isEmpty())
            return;
        RecordingImageTrack track = RecordingImageTrack::fromTrack(stored);
        // A track with stored items can still end up empty here, when none of them reads.
        if (track.images.empty())
            return;
        // The painter owns its list, so a later edit shows once a scene is built again.
        scene.images = std::make_shared<const RecordingImagesPainter>(std::move(track.images), QSizeF(build.size),
                                                                      build.package);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingImagesFamily()
{
    return std::make_shared<const ImagesFamily>();
}

std::optional<QString> repairImages(RecordingEditState& state, double recording)
{
    const RecordingImageTrack track = RecordingImageTrack::fromTrack(state.effects.images);
    RecordingImageTrack cleaned = track;
    cleaned.images = RecordingImageEdits::cleaned(track.images, recording);
    // A track already whole keeps its stored form; one that held unreadable entries is
    // written without them.
    if (cleaned == track && track.images.size() == std::size_t(state.effects.images.items.size()))
        return std::nullopt;
    // Just the items are written back; the row's `shown` and `hidden` switches stay as they are in
    // the state.
    state.effects.images.items = cleaned.toTrack().items;
    return std::nullopt;
}
