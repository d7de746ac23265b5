#pragma once

#include "settings/enum_names.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// A track of a take; its name is both its JSON form and the prefix of its piece files.
enum class RecordingTakeTrack {
    video, // the recorded display, window or area
    sound, // the computer's own sound
    microphone,
    camera, // the camera picture
};
template <> struct EnumNames<RecordingTakeTrack> {
    static constexpr std::array table{
        std::pair{RecordingTakeTrack::video, "video"},
        std::pair{RecordingTakeTrack::sound, "sound"},
        std::pair{RecordingTakeTrack::microphone, "microphone"},
        std::pair{RecordingTakeTrack::camera, "camera"},
    };
};

// One piece file of a take: "<track>-<index>-<start>.mov", the index with at least five digits,
// the start in nanoseconds of the take's output time (the recorded time without its pauses).
struct RecordingPiece {
    RecordingTakeTrack track = RecordingTakeTrack::video;
    // 1 for a track's first piece, one more for each piece its writer opens.
    qint64 index = 1;
    // Never negative.
    qint64 startNanos = 0;
    QString path;

    bool operator==(const RecordingPiece&) const = default;

    // The file name of a piece starting `startSeconds` into the output: a negative (or NaN)
    // start counts as 0; nanoseconds are rounded to the nearest, halves away from zero, and held
    // to what 64 bits hold.
    static QString fileName(RecordingTakeTrack track, qint64 index, double startSeconds);
    // The nanoseconds `fileName` writes for `startSeconds`.
    static qint64 nanos(double startSeconds);
    // The piece a path names, or none: the extension exactly "mov"; the rest split at hyphens,
    // empty parts dropped, exactly three parts: a track name, a decimal index and a decimal
    // start that fits 64 bits (digits only, so never negative).
    static std::optional<RecordingPiece> fromPath(const QString& path);
    // The pieces of a folder by track, each track's in ascending index (equal indices in name
    // order); entries that are not pieces are skipped, and a folder that cannot be read lists
    // nothing. A track without pieces has no key.
    static std::map<RecordingTakeTrack, std::vector<RecordingPiece>> all(const QString& folder);
};
