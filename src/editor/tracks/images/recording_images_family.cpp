#include "editor/tracks/images/recording_images_family.h"

#include "editor/tracks/images/recording_images.h"

std::optional<QString> repairImages(RecordingEditState& state, double recording)
{
    const RecordingImageTrack track = RecordingImageTrack::fromTrack(state.effects.images);
    RecordingImageTrack cleaned = track;
    cleaned.images = RecordingImageEdits::cleaned(track.images, recording);
    // A track already whole keeps its stored form; one that held unreadable entries is
    // written without them.
    if (cleaned == track && track.images.size() == std::size_t(state.effects.images.items.size()))
        return std::nullopt;
    state.effects.images.items = cleaned.toTrack().items;
    return std::nullopt;
}
