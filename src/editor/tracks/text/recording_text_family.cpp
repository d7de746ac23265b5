#include "editor/tracks/text/recording_text_family.h"

#include "editor/composition/recording_scene.h"
#include "editor/tracks/text/recording_text_edits.h"
#include "editor/tracks/text/recording_text_painter.h"

#include <QGuiApplication>

namespace {

class TextFamily final : public RecordingSceneFamily {
public:
    void install(RecordingScene& scene, const RecordingSceneBuild& build) const override
    {
        const RecordingTextTrack track = RecordingTextTrack::read(build.effects.texts);
        // Letters need the desktop's fonts, which a program without a GUI has none of.
        if (track.hidden || track.texts.empty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        scene.texts = std::make_shared<const RecordingTextPainterOf>(track.texts, build.size);
    }
};

} // namespace

std::shared_ptr<const RecordingSceneFamily> recordingTextFamily()
{
    return std::make_shared<const TextFamily>();
}

std::optional<QString> repairTexts(RecordingEditState& state, double recording)
{
    QString problem;
    const RecordingTextTrack track = RecordingTextTrack::read(state.effects.texts, &problem);
    if (!problem.isEmpty())
        return problem;
    if (!(recording > 0))
        return std::nullopt;
    // Written back in full, so that a text stored without an id keeps the one it was given.
    const QJsonArray items = RecordingTextTrack::items(RecordingTextEdits::cleaned(track.texts, recording));
    if (items != state.effects.texts.items)
        state.effects.texts.items = items;
    return std::nullopt;
}
