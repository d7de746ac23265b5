/*
 * Maps scenes, stored in recording seconds, to pieces in output seconds, and holds the edits of
 * the scene list. The edits leave their input alone and return a new list, or nothing when there
 * is nothing to change. `move` takes list neighbours for neighbours in time, so it needs the
 * sorted list without overlaps that `cleaned` returns.
 */
#include "editor/tracks/scenes/recording_scene_edits.h"

#include <algorithm>
#include <cmath>

namespace {

// Output seconds of the holds of `placed` frozen before recording time `time`.
double sceneHeldBefore(const RecordingCut::Placed& placed, double time)
{
    // The strict comparison gives a hold frozen exactly where two scenes meet to the later one: it
    // counts neither in the first one's end nor in the second one's start.
    double held = 0;
    for (const RecordingCut::Hold& hold : placed.holds)
        if (hold.frozen < time)
            held += hold.length;
    return held;
}

} // namespace

QString RecordingScenePiece::key() const
{
    // The clip's index is part of the key because a scene that spans two clips yields two pieces
    // with the same id.
    return scene.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(clip);
}

std::vector<RecordingScenePiece> RecordingScenePiece::pieces(const RecordingSceneList& scenes, const RecordingCut& cut)
{
    std::vector<RecordingScenePiece> list;
    for (const RecordingCut::Placed& placed : cut.placed) {
        const RecordingClip& clip = placed.clip;
        for (const RecordingSceneSegment& scene : scenes) {
            const double t = std::max(scene.start, clip.start);
            const double u = std::min(scene.end, clip.end);
            // Written as a negation so that a NaN bound is skipped as well.
            if (!(u - t > 0.001))
                continue;
            RecordingScenePiece piece;
            piece.scene = scene;
            piece.clip = placed.index;
            piece.speed = clip.speed;
            // For a clip from 10 to 20 at speed 2 placed at 5, with a hold of 1 frozen at 14, a
            // scene from 12 to 16 runs from 5 + 1 = 6 to 5 + 3 + 1 = 9. Holds are output time
            // already, so speed does not divide them.
            piece.start = placed.start + (t - clip.start) / clip.speed + sceneHeldBefore(placed, t);
            piece.end = placed.start + (u - clip.start) / clip.speed + sceneHeldBefore(placed, u);
            list.push_back(std::move(piece));
        }
    }
    return list;
}

namespace RecordingSceneEdits {

RecordingSceneList cleaned(const RecordingSceneList& scenes, double recording)
{
    RecordingSceneList finite;
    for (const RecordingSceneSegment& scene : scenes)
        if (std::isfinite(scene.start) && std::isfinite(scene.end))
            finite.push_back(scene);
    // Non-finite times had to go first, as a NaN breaks the ordering. Being stable, the sort lets
    // the first listed of two equal starts win.
    std::stable_sort(finite.begin(), finite.end(),
                     [](const RecordingSceneSegment& a, const RecordingSceneSegment& b) { return a.start < b.start; });
    RecordingSceneList kept;
    for (RecordingSceneSegment scene : finite) {
        // An overlap is taken from the later scene: after 0 to 4, one from 3 to 5 becomes 4 to 5,
        // and one from 3 to 4.3 is dropped as too short.
        scene.start = std::max(scene.start, kept.empty() ? 0.0 : std::max(0.0, kept.back().end));
        scene.end = std::min(scene.end, recording);
        // Just under half a second, so that rounding does not drop a scene of exactly that length.
        if (scene.end - scene.start >= 0.499999999)
            kept.push_back(std::move(scene));
    }
    return kept;
}

std::optional<RecordingSceneList> remove(const RecordingSceneList& scenes, const QUuid& id)
{
    RecordingSceneList kept;
    for (const RecordingSceneSegment& scene : scenes)
        if (scene.id != id)
            kept.push_back(scene);
    if (kept.size() == scenes.size())
        return std::nullopt;
    return kept;
}

std::optional<std::pair<double, double>> room(const RecordingSceneList& scenes, double time, double recording)
{
    double lower = 0;
    double upper = recording;
    for (const RecordingSceneSegment& scene : scenes) {
        // The end is exclusive: a time right at a scene's end counts as free.
        if (scene.start <= time && time < scene.end)
            return std::nullopt;
        if (scene.end <= time)
            lower = std::max(lower, scene.end);
        if (scene.start > time)
            upper = std::min(upper, scene.start);
    }
    if (!(lower <= upper))
        return std::nullopt;
    return std::pair{lower, upper};
}

std::optional<RecordingSceneList> move(const RecordingSceneList& scenes, const QUuid& id, double shift,
                                       double recording)
{
    if (!std::isfinite(shift))
        return std::nullopt;
    const auto found = std::find_if(scenes.begin(), scenes.end(),
                                    [&](const RecordingSceneSegment& scene) { return scene.id == id; });
    if (found == scenes.end())
        return std::nullopt;
    const std::size_t at = std::size_t(found - scenes.begin());
    const RecordingSceneSegment& scene = *found;
    const double before = at > 0 ? scenes[at - 1].end : 0;
    const double after = at + 1 < scenes.size() ? scenes[at + 1].start : recording;
    // Stops at the neighbours and keeps the length: with 4 and 10 as limits, a scene from 5 to 7
    // shifted by 6 moves by 3, and shifted by -3 it moves by -1.
    const double shifted = std::min(after - scene.end, std::max(shift, before - scene.start));
    if (std::abs(shifted) <= 1e-9)
        return std::nullopt;
    RecordingSceneList next = scenes;
    next[at].start += shifted;
    next[at].end += shifted;
    return next;
}

} // namespace RecordingSceneEdits
