#pragma once

#include "editor/recording_cut.h"
#include "editor/tracks/scenes/recording_scenes.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

// The part of a scene that one placed clip shows, in output seconds.
struct RecordingScenePiece {
    RecordingSceneSegment scene;
    int clip = 0;
    double start = 0;
    double end = 0;
    double speed = 1;

    bool operator==(const RecordingScenePiece&) const = default;

    // The scene's id and the clip: "ID-2"; the piece's identity on the row and in the popover.
    QString key() const;

    // The pieces of the scenes the cut's clips show, by clip, then by scene; a scene two clips
    // show gives a piece for each.
    static std::vector<RecordingScenePiece> pieces(const RecordingSceneList& scenes, const RecordingCut& cut);
};

// Pure edits of a scene list; times in recording seconds, `recording` the recording's length.
namespace RecordingSceneEdits {

// The list made whole as a project opens: scenes without finite times dropped, the rest by
// start, each started no earlier than 0 and the previous one's end and ended by the
// recording's end; what is left shorter than half a second dropped.
RecordingSceneList cleaned(const RecordingSceneList& scenes, double recording);
// The list without the scene; none when no scene has the id.
std::optional<RecordingSceneList> remove(const RecordingSceneList& scenes, const QUuid& id);
// The free span around `time` (from the end before it to the start after it); none inside a
// scene or without room.
std::optional<std::pair<double, double>> room(const RecordingSceneList& scenes, double time, double recording);
// The scene shifted by `shift`, stopping at its neighbours, 0 and the recording's end; none
// when it does not move. `scenes` sorted by start.
std::optional<RecordingSceneList> move(const RecordingSceneList& scenes, const QUuid& id, double shift,
                                       double recording);

} // namespace RecordingSceneEdits
