#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_lanes.h"
#include "editor/tracks/masks/recording_masks.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

// Edits of a whole mask list. Each gives the new list, or none when nothing would change; the
// mask is the first one with the id.
namespace RecordingMaskEdits {
// Every mask with `id` removed.
std::optional<RecordingMaskList> remove(const RecordingMaskList& masks, const QUuid& id);
// The mask and its key points shifted by `shift` recording seconds, held inside a recording of
// `recording` seconds (the start first, then the end).
std::optional<RecordingMaskList> move(const RecordingMaskList& masks, const QUuid& id, double shift, double recording);
// The mask made still where it is at recording time `keeping` (its start when not finite).
std::optional<RecordingMaskList> removeKeys(const RecordingMaskList& masks, const QUuid& id, double keeping);
// A still mask given one key point with its place, at `time` held inside the mask.
std::optional<RecordingMaskList> startMoving(const RecordingMaskList& masks, const QUuid& id, double time);
} // namespace RecordingMaskEdits

// The part of one mask that one placed clip shows, in output seconds, with the mask's key
// points inside it (`time` recording seconds, `at` output seconds).
struct RecordingMaskPiece {
    struct Key {
        double time = 0;
        double at = 0;
        bool operator==(const Key&) const = default;
    };

    RecordingMask mask;
    int clip = 0;
    double start = 0;
    double end = 0;
    double speed = 1;
    std::vector<Key> keys;

    bool operator==(const RecordingMaskPiece&) const = default;

    // "<ID>-<clip>": unique among the pieces of one cut.
    QString key() const;
    // Ordered by placed clip, then by the order of the masks; a mask that runs on over a cut
    // between clips has a piece in each.
    static std::vector<RecordingMaskPiece> pieces(const RecordingMaskList& masks, const RecordingCut& cut);
    // The lane of every mask with pieces; all pieces of a mask share it.
    static QHash<QUuid, int> lanes(const std::vector<RecordingMaskPiece>& pieces);
};
