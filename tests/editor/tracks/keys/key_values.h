#pragma once

// Small strokes, segments and modifier sets for the key overlay's tests.
#include "editor/tracks/keys/recording_key_names.h"
#include "editor/tracks/keys/recording_keys.h"

#include <utility>
#include <vector>

namespace key_values {

inline constexpr std::uint64_t shift = RecordingKeyModifiers::shift;
inline constexpr std::uint64_t control = RecordingKeyModifiers::control;
inline constexpr std::uint64_t option = RecordingKeyModifiers::option;
inline constexpr std::uint64_t command = RecordingKeyModifiers::command;

using Spans = std::vector<std::pair<double, double>>;

inline RecordingKeyStroke stroke(double t, qint64 code, std::uint64_t modifiers = 0, QString text = {})
{
    RecordingKeyStroke made;
    made.t = t;
    made.code = code;
    made.modifiers = modifiers;
    made.text = std::move(text);
    return made;
}

// A segment whose strokes are Return presses at `times` (its start when none given).
inline RecordingKeySegment segment(double start, double end, std::vector<double> times = {})
{
    RecordingKeySegment made;
    made.start = start;
    made.end = end;
    if (times.empty())
        times.push_back(start);
    for (double t : times)
        made.keys.push_back(stroke(t, 36));
    return made;
}

inline Spans spans(const RecordingKeySegmentList& segments)
{
    Spans list;
    for (const RecordingKeySegment& each : segments)
        list.emplace_back(each.start, each.end);
    return list;
}

} // namespace key_values
