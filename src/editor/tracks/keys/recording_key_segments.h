#pragma once

#include "editor/recording_cut.h"
#include "editor/tracks/keys/recording_keys.h"
#include "recorder/recording_pointer_tracks.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Making key segments from the recorded presses, and timing them.
namespace RecordingKeySegments {

using PressText = std::function<QString(const RecordingKeysTrack::Press&)>;

// The presses going down within the recording, by time, become strokes (`text` asked once
// each, in time order); the mode keeps shortcuts only or every key with something to show;
// strokes less than `grouping` seconds (0.2…2) after the last of a segment join it; each
// segment then ends `stay` seconds (0.3…5) after its last key.
RecordingKeySegmentList make(const std::vector<RecordingKeysTrack::Press>& presses, const PressText& text,
                             RecordingKeysMode mode, double grouping, double stay, double recording);
// The segments by start, each ending `stay` after its last key, never past the next start or
// `recording`; one shorter than 0.2 s is lengthened to the right as room allows, then to the
// left down to the end of the one before. Ids and strokes kept.
RecordingKeySegmentList ended(const RecordingKeySegmentList& segments, double stay, double recording);

} // namespace RecordingKeySegments

namespace RecordingKeysMoment {
// The segment on screen at recording time `time` (its start included, its end not), or none.
// `segments` ordered by start without overlap.
std::optional<size_t> index(const RecordingKeySegmentList& segments, double time);
} // namespace RecordingKeysMoment

// What the cut plays of the segments: a stroke plays when a clip holds its time, ends included.
namespace RecordingKeysPlayed {
std::vector<RecordingKeyStroke> keys(const RecordingKeySegment& segment, const RecordingCut& cut);
// Each segment with its played strokes only; those left without any dropped. Times unchanged.
RecordingKeySegmentList segments(const RecordingKeySegmentList& segments, const RecordingCut& cut);
} // namespace RecordingKeysPlayed

// A block a segment takes on the output timeline: one per moving part of a clip it overlaps.
struct RecordingKeyPiece {
    RecordingKeySegment segment;
    int clip = 0;
    double start = 0; // output seconds
    double end = 0;
    double speed = 1;

    bool operator==(const RecordingKeyPiece&) const = default;

    // The segment's id, the clip and the start in milliseconds: "ID-2-1500".
    QString key() const;

    // The pieces of the segments on the cut, by start.
    static std::vector<RecordingKeyPiece> pieces(const RecordingKeySegmentList& segments, const RecordingCut& cut);
};
