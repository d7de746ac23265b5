/*
 * Turns scene gestures and menu choices into edits of the stored scene list. A single-scene edit
 * goes through changeScenes, which parses the track's items, hands the scenes to a callback and
 * writes back the list it returns; a callback that returns none commits nothing. Positions on the
 * timeline are first mapped through the clip under them to recording seconds, then fitted between
 * that clip's ends and the neighbouring scenes. Hiding and deleting the row go straight to the
 * model, and repair edits a stored state without the model.
 */
#include "editor/tracks/scenes/recording_scene_operations.h"

#include "core/capture_toast.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using SceneFamily = RecordingEffects::Family;
using SceneSelection = RecordingEditorModel::Selection;

// In recording seconds, so on a clip at speed 2 the shortest scene lasts only 0.25 s of output.
constexpr double shortestScene = 0.5;

double sceneRecording(const RecordingEditorModel& editor)
{
    return editor.media() ? editor.media()->length : 0;
}

bool sceneTaker(const RecordingEditorModel& editor)
{
    return editor.media() && editor.media()->hasCamera;
}

// The clamp keeps a drag that runs past the clip inside it: on a clip placed at 10 with length 4,
// output time 17 is read as 14.
double sceneTimeIn(const RecordingCut::Placed& placed, double time)
{
    return placed.sourceTime(std::clamp(time, placed.start, placed.start + placed.length));
}

// Stable, so scenes with the same start keep their order in the list.
void scenesByStart(RecordingSceneList& scenes)
{
    std::stable_sort(scenes.begin(), scenes.end(),
                     [](const RecordingSceneSegment& a, const RecordingSceneSegment& b) { return a.start < b.start; });
}

// A new camera-only scene over [start, end) added, sorted in and selected; false when it
// would last under half a second.
bool addSceneSpan(RecordingEditorModel& editor, double start, double end)
{
    // Written as a negated comparison so that a NaN span is refused along with a short one.
    if (!(end - start >= shortestScene))
        return false;
    RecordingSceneSegment scene;
    scene.start = start;
    scene.end = end;
    scene.layout = RecordingSceneLayout::cameraOnly;
    scene.transition = RecordingSceneSegment::Transition::smooth;
    const QUuid id = scene.id;
    const bool added = RecordingSceneOperations::changeScenes(editor, [&](const RecordingSceneList& scenes) {
        RecordingSceneList next = scenes;
        next.push_back(scene);
        scenesByStart(next);
        return std::optional(next);
    });
    // Selects only after a successful commit, so a refused scene leaves the selection as it was.
    if (added)
        editor.select(SceneSelection::scene, id);
    return added;
}

// The list with one field of the first scene of `id` changed; none when nothing changes.
std::optional<RecordingSceneList> sceneChanged(const RecordingSceneList& scenes, const QUuid& id,
                                          const std::function<void(RecordingSceneSegment&)>& change)
{
    // The change is made on a copy and the whole lists are compared, so setting a value the scene
    // already has returns none and makes no undo step.
    RecordingSceneList next = scenes;
    const auto found = std::find_if(next.begin(), next.end(), [&](const auto& scene) { return scene.id == id; });
    if (found == next.end())
        return std::nullopt;
    change(*found);
    if (next == scenes)
        return std::nullopt;
    return next;
}

} // namespace

namespace RecordingSceneOperations {

// Parses the stored items on each call and returns a snapshot; later edits of the model do not
// reach it.
RecordingSceneTrack track(const RecordingEditorModel& editor)
{
    return RecordingSceneTrack::fromTrack(editor.effects().scenes);
}

bool changeScenes(RecordingEditorModel& editor,
                  const std::function<std::optional<RecordingSceneList>(const RecordingSceneList&)>& change)
{
    return editor.changeItems(SceneFamily::scenes, false, std::nullopt, [&](const QJsonArray& items) -> std::optional<QJsonArray> {
        // Parsed inside the edit, so the callback works on the items being changed and not on a
        // list read earlier.
        const std::optional<RecordingSceneList> next = change(RecordingSceneTrack::read(items));
        if (!next)
            return std::nullopt;
        return RecordingSceneTrack::write(*next);
    });
}

void addScene(RecordingEditorModel& editor)
{
    if (!sceneTaker(editor))
        return;
    const RecordingCut::Placed* placed = editor.cut().clip(editor.playhead());
    if (!placed)
        return;
    const double t = sceneTimeIn(*placed, editor.playhead());
    const RecordingSceneList scenes = track(editor).scenes;
    // The end is not part of a scene: with the playhead exactly on it, the search goes on and a
    // new scene may start there.
    for (const RecordingSceneSegment& scene : scenes)
        if (scene.start <= t && t < scene.end) {
            editor.select(SceneSelection::scene, scene.id);
            return;
        }
    const RecordingClip& clip = placed->clip;
    const std::optional<std::pair<double, double>> room = RecordingSceneEdits::room(scenes, t, sceneRecording(editor));
    bool added = false;
    if (std::isfinite(t) && room) {
        // Three output seconds are 3 * speed recording seconds, 6 at speed 2. If the span hits a
        // limit on the right, the start moves back to keep the length: at speed 1 with t = 8 and
        // the limits 0 and 10, end is 10 and start is min(7, 8) = 7. If the room begins at 7.5,
        // the scene is 7.5 to 10.
        const double d = 3 * clip.speed;
        const double end = std::min({clip.end, room->second, t + d});
        const double start = std::max({clip.start, room->first, std::min(end - d, t)});
        added = addSceneSpan(editor, start, end);
    }
    // One message covers a missing room, a time that is not finite and a span under half a second.
    if (!added)
        CaptureToast::shared().show(QCoreApplication::translate("RecordingScenes", "There's no room for a scene here."));
}

void addScene(RecordingEditorModel& editor, double from, double to)
{
    if (!std::isfinite(from) || !std::isfinite(to) || !sceneTaker(editor))
        return;
    // Only the clip under the first point counts; the other end of the drag is clamped to it, so a
    // drawn scene does not run into the next clip.
    const RecordingCut::Placed* placed = editor.cut().clip(from);
    if (!placed)
        return;
    const double a = sceneTimeIn(*placed, from);
    const double b = sceneTimeIn(*placed, to);
    // The room is looked up at the point of the press, so a drag that crosses a neighbour stops at
    // it.
    const std::optional<std::pair<double, double>> room =
        RecordingSceneEdits::room(track(editor).scenes, a, sceneRecording(editor));
    if (!room)
        return;
    const RecordingClip& clip = placed->clip;
    // The min and max of a and b accept a drag to the left: from 8 to 5, with a neighbour ending
    // at 6, gives 6 to 8. A span that is too short is dropped without the toast of the playhead
    // form.
    addSceneSpan(editor, std::max({room->first, clip.start, std::min(a, b)}),
            std::min({room->second, clip.end, std::max(a, b)}));
}

void selectScene(RecordingEditorModel& editor, const QUuid& id, const RecordingScenePiece& piece)
{
    editor.select(SceneSelection::scene, id);
    const double now = editor.playhead();
    // Piece times are output seconds, as the playhead is. The target is 0.3 s into the piece or
    // its middle if that comes sooner: a 0.4 s piece is entered at 0.2 s.
    if (now < piece.start || now >= piece.end)
        editor.seek(piece.start + std::min((piece.end - piece.start) / 2, 0.3));
}

void trimScene(RecordingEditorModel& editor, const QUuid& id, RecordingClipEdits::Edge edge, double shift)
{
    if (!std::isfinite(shift))
        return;
    const double recording = sceneRecording(editor);
    changeScenes(editor, [&](const RecordingSceneList& scenes) -> std::optional<RecordingSceneList> {
        const auto found = std::find_if(scenes.begin(), scenes.end(), [&](const auto& scene) { return scene.id == id; });
        if (found == scenes.end())
            return std::nullopt;
        const std::size_t at = std::size_t(found - scenes.begin());
        RecordingSceneList next = scenes;
        // Changes the copy; the limits below are still read from the untouched list, where the
        // entries next to this one are its neighbours only while the list is sorted by start.
        RecordingSceneSegment& scene = next[at];
        if (edge == RecordingClipEdits::Edge::end) {
            const double after = at + 1 < scenes.size() ? scenes[at + 1].start : recording;
            // The half-second minimum is applied last and wins over the neighbour. A scene from 4
            // to 6 with the next at 7 ends at 7 for a shift of 3, and at 4.5 for a shift of -3.
            scene.end = std::max(scene.start + shortestScene, std::min(after, scene.end + shift));
        } else {
            const double before = at > 0 ? scenes[at - 1].end : 0;
            // The mirror of the end: for the same scene with the previous one ending at 3, a shift
            // of -2 gives 3 and a shift of 3 gives 5.5.
            scene.start = std::min(scene.end - shortestScene, std::max(before, scene.start + shift));
        }
        // A drag that is clamped back to where it began commits nothing.
        if (next == scenes)
            return std::nullopt;
        return next;
    });
}

void moveScene(RecordingEditorModel& editor, const QUuid& id, double shift)
{
    const double recording = sceneRecording(editor);
    changeScenes(editor, [&](const RecordingSceneList& scenes) {
        return RecordingSceneEdits::move(scenes, id, shift, recording);
    });
}

void deleteScene(RecordingEditorModel& editor, const QUuid& id)
{
    changeScenes(editor, [&](const RecordingSceneList& scenes) { return RecordingSceneEdits::remove(scenes, id); });
}

void setLayout(RecordingEditorModel& editor, const QUuid& id, RecordingSceneLayout layout)
{
    changeScenes(editor, [&](const RecordingSceneList& scenes) {
        return sceneChanged(scenes, id, [&](RecordingSceneSegment& scene) { scene.layout = layout; });
    });
}

void setTransition(RecordingEditorModel& editor, const QUuid& id, RecordingSceneSegment::Transition transition)
{
    changeScenes(editor, [&](const RecordingSceneList& scenes) {
        return sceneChanged(scenes, id, [&](RecordingSceneSegment& scene) { scene.transition = transition; });
    });
}

void hideScenes(RecordingEditorModel& editor, bool hidden)
{
    editor.hide(SceneFamily::scenes, hidden);
}

void deleteSceneTrack(RecordingEditorModel& editor)
{
    editor.deleteTrack(SceneFamily::scenes);
}

std::optional<QString> repair(RecordingEditState& state, double recording)
{
    RecordingTrack& stored = state.effects.scenes;
    const QJsonArray items = RecordingSceneTrack::write(
        RecordingSceneEdits::cleaned(RecordingSceneTrack::read(stored.items), recording));
    // Compares the JSON and not the parsed scenes, so an item that lacks a key or an id is also
    // rewritten. A missing id is made up anew on each read; storing it here is what keeps it the
    // same afterwards.
    if (items != stored.items)
        stored.items = items;
    return std::nullopt;
}

} // namespace RecordingSceneOperations
