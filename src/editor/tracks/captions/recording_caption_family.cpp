/*
 * Connects the stored caption track to scene building, subtitle text and the repair of an edit
 * state. Drawing and subtitles both read the track, clean its captions and pass them on with the
 * cut, so neither depends on `repairCaptions` having run. Only the repair writes to the stored
 * track.
 */
#include "editor/tracks/captions/recording_caption_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/tracks/captions/recording_caption_edits.h"
#include "editor/tracks/captions/recording_caption_layout.h"
#include "editor/tracks/captions/recording_caption_played.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace {

class CaptionFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        if (!build.cut || build.effects.captions.hidden || build.effects.captions.items.isEmpty())
            return;
        const RecordingCaptionTrack track = RecordingCaptionTrack::fromTrack(build.effects.captions);
        // No recording length is at hand here, so infinity lifts the upper limit while sorting,
        // overlap and shortest length are still enforced.
        RecordingCaptions played = RecordingCaptionPlayed::captions(
            RecordingCaptionEdits::cleaned(track.captions, std::numeric_limits<double>::infinity()), *build.cut);
        // Leaves `scene.captions` unset when the cut keeps none of the captions, so no painter is
        // made for nothing.
        if (played.empty())
            return;
        scene.captions = std::make_shared<const RecordingCaptionsPainter>(
            std::move(played), track.look, QSizeF(build.size), RecordingCaptionLayout::localeOf(track.language));
    }

    std::optional<QString> subtitles(const RecordingEffects& effects, const RecordingCut& cut,
                                     double frame) const override
    {
        const RecordingCaptionTrack track = RecordingCaptionTrack::fromTrack(effects.captions);
        return RecordingCaptionSRT::text(
            RecordingCaptionEdits::cleaned(track.captions, std::numeric_limits<double>::infinity()), cut, frame);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingCaptionFamily()
{
    return std::make_shared<const CaptionFamily>();
}

std::optional<QString> repairCaptions(RecordingEditState& state, double recording)
{
    RecordingCaptionTrack::Damage damage = RecordingCaptionTrack::Damage::none;
    RecordingCaptionTrack track = RecordingCaptionTrack::fromTrack(state.effects.captions, &damage);
    // Returns before anything is written, so a track that cannot be read stays stored as it was.
    // The message is given only in this case; a successful repair is silent.
    if (damage != RecordingCaptionTrack::Damage::none)
        return QCoreApplication::translate("RecordingCaptions",
                                           "The captions of this project can't be read, so they're left out.");
    RecordingCaptionTrack cleaned = track;
    cleaned.captions = RecordingCaptionEdits::cleaned(track.captions, recording);
    cleaned.look = track.look.cleaned();
    // A track already whole keeps its stored form; a caption stored without an id is given one
    // here, once, and written back (read again, it would get a new one each time).
    const QJsonArray& items = state.effects.captions.items;
    const bool identified = std::all_of(items.begin(), items.end(), [](const QJsonValue& item) {
        return !QUuid::fromString(item.toObject().value(QLatin1String("id")).toString()).isNull();
    });
    if (cleaned == track && identified)
        return std::nullopt;
    const RecordingTrack written = cleaned.toTrack();
    RecordingTrack& stored = state.effects.captions;
    // The items are replaced whole, but the other keys are merged one by one, so that a key in
    // `more` which `toTrack` does not write survives the repair. Of the values read, only captions
    // and look can have changed.
    stored.items = written.items;
    for (auto at = written.more.begin(); at != written.more.end(); ++at)
        stored.more.insert(at.key(), at.value());
    return std::nullopt;
}
