#pragma once

#include "editor/recording_clip.h"

#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

// A title card as the cut reads it: a text in card layout, in recording seconds.
struct RecordingCutCard {
    QUuid id;
    double start = 0;
    double end = 0;
    bool operator==(const RecordingCutCard&) const = default;
};

// The clips placed one after another on the output time line, with the holds of the title
// cards: the one mapping between output seconds and recording seconds. A pure value.
struct RecordingCut {
    // A stretch of output time that stands still on one frame while a card shows.
    struct Hold {
        QUuid card;
        double moment = 0; // recording time at which the card interrupts the clip
        double frozen = 0; // recording time of the frame shown
        double start = 0;  // output time
        double length = 0; // output seconds
        bool operator==(const Hold&) const = default;
    };

    struct Placed {
        // The output span [start, end) plays the recording from `from` to `to`.
        struct Moving {
            double start = 0;
            double end = 0;
            double from = 0;
            double to = 0;
            bool operator==(const Moving&) const = default;
        };
        using Part = std::variant<Moving, Hold>;

        Placed() = default;
        // The clip copied in place (a default one would draw a fresh id first).
        Placed(int at, const RecordingClip& from) : index(at), clip(from) {}

        int index = 0;
        RecordingClip clip;
        double start = 0;
        double length = 0;
        double overlapIn = 0;
        double overlapOut = 0;
        double fadeIn = 0;
        double fadeOut = 0;
        std::vector<Hold> holds;

        bool operator==(const Placed&) const = default;

        // The recording time shown at output time `time` (a hold's frozen frame inside it);
        // not clamped to the clip.
        double sourceTime(double time) const;
        std::optional<Hold> hold(double time) const;
        std::vector<Part> parts() const;

        // The part of recording span [from, to) inside this clip, in output seconds (holds of
        // frames frozen before a time push it later), with the clip's speed (1 when it has
        // none that plays); none when they overlap by a millisecond or less.
        struct Piece {
            double start = 0;
            double end = 0;
            double speed = 1;
        };
        std::optional<Piece> piece(double from, double to) const;
    };

    std::vector<Placed> placed;
    double duration = 0;

    RecordingCut() = default;
    RecordingCut(const RecordingClips& clips, const std::vector<RecordingCutCard>& cards);

    bool operator==(const RecordingCut&) const = default;

    // The placed clip showing output time `time`: the last one at or after the end, the first
    // before the start; none without clips.
    const Placed* clip(double time) const;
    std::vector<Hold> holds() const;
    // 0, the duration, every clip start but the first and every hold's start and end, sorted.
    std::vector<double> editPoints() const;
    // The index of the clip holding recording time `time`, or none.
    static std::optional<int> home(double time, const RecordingClips& clips);
};

// Pure edits of the clip list. Each gives the new list, or none when it does not apply.
namespace RecordingClipEdits {

enum class Edge { start, end };

// The stored list made valid for a recording of `recording` seconds; never empty.
RecordingClips clips(const RecordingClips& stored, double recording);
// The placed clip cut in two at the recording instant shown at output time `time`.
std::optional<RecordingClips> split(const RecordingClips& clips, const RecordingCut::Placed& placed,
                                    double time);
std::optional<RecordingClips> move(const RecordingClips& clips, int from, int to);
std::optional<RecordingClips> remove(const RecordingClips& clips, int index);
bool canJoin(const RecordingClips& clips, int index);
std::optional<RecordingClips> join(const RecordingClips& clips, int index);

} // namespace RecordingClipEdits
