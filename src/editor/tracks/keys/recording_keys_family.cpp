/*
 * Puts the key overlay into a scene and makes a project's stored key track whole. `install` turns
 * the track into the segments the cut plays and hands them to a painter, leaving `scene.keys`
 * untouched when nothing would show. `repairKeys` first sets the keyboard layout and key naming,
 * which the rest of the editor reads from shared state, then writes the cleaned track back.
 */
#include "editor/tracks/keys/recording_keys_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/tracks/keys/recording_key_segments.h"
#include "editor/tracks/keys/recording_key_names.h"
#include "editor/tracks/keys/recording_keys_painter.h"
#include "platform/keyboard_layouts.h"
#include "platform/platform.h"
#include "platform/system_info.h"

#include <limits>

namespace {

class KeysFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        if (!build.cut || build.effects.keys.hidden || build.effects.keys.items.isEmpty())
            return;
        const RecordingKeysEdits track = RecordingKeysEdits::fromTrack(build.effects.keys);
        // With infinity as the recording's length, cleaning has no finite end to hold segments to;
        // the cut then decides what is played.
        RecordingKeySegmentList played = RecordingKeysPlayed::segments(
            RecordingKeySegmentEdits::cleaned(track.segments, std::numeric_limits<double>::infinity()), *build.cut);
        if (played.empty())
            return;
        scene.keys = std::make_shared<const RecordingKeysSegmentsPainter>(std::move(played), track.look, build.size);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingKeysFamily()
{
    return std::make_shared<const KeysFamily>();
}

std::optional<QString> repairKeys(RecordingEditState& state, double recording)
{
    // Presses recorded without a layout are read with the one in use now.
    // and keys are named as the desktop's keyboard names them.
    if (platform::Platform::isInstalled()) {
        const platform::Platform& system = platform::Platform::current();
        RecordingKeyboardLayouts::setCurrent(system.keyboardLayouts().currentLayout());
        RecordingKeyNames::setNaming(system.systemInfo().isMac() ? RecordingKeyNames::Naming::mac
                                                                 : RecordingKeyNames::Naming::pc);
    }
    const RecordingKeysEdits track = RecordingKeysEdits::fromTrack(state.effects.keys);
    const RecordingKeysEdits cleaned = track.cleaned(recording);
    // A track already whole keeps its stored form.
    if (cleaned == track)
        return std::nullopt;
    const RecordingTrack written = cleaned.toTrack();
    RecordingTrack& stored = state.effects.keys;
    // Items are replaced whole, but `more` is merged entry by entry, so stored entries that the
    // cleaned track does not write survive. Shown and hidden stay as stored.
    stored.items = written.items;
    for (auto at = written.more.begin(); at != written.more.end(); ++at)
        stored.more.insert(at.key(), at.value());
    return std::nullopt;
}
