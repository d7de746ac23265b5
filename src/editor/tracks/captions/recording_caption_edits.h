#pragma once

#include "editor/tracks/captions/recording_caption.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

// Pure edits of a caption list. Each edit but `cleaned` gives the new list, or none when the
// caption is not found, the edit is not possible or it would change nothing. `recording` is
// the recording's length in seconds (0 without media).
namespace RecordingCaptionEdits {

using Span = std::pair<double, double>;

// The list made whole: sorted by start, none overlapping the one before, all within the
// recording and at least 0.2 s long, the words of each non-empty, sorted and inside it.
RecordingCaptions cleaned(const RecordingCaptions& captions, double recording);
// The free time around `time`; none inside a caption or when nothing is left.
std::optional<Span> room(const RecordingCaptions& captions, double time, double recording);
// The caption's words timed anew for `text`.
std::optional<RecordingCaptions> setText(const RecordingCaptions& captions, const QUuid& id, const QString& text);
// The caption cut at `time`, the words whose middles lie before it in the first part.
std::optional<RecordingCaptions> split(const RecordingCaptions& captions, const QUuid& id, double time);
// The caption cut in the pause before word `word`.
std::optional<RecordingCaptions> splitBeforeWord(const RecordingCaptions& captions, const QUuid& id, int word);
// The caption joined with the one after it.
std::optional<RecordingCaptions> join(const RecordingCaptions& captions, const QUuid& id);
// Every caption moved by `offset`, held within the recording.
std::optional<RecordingCaptions> shiftAll(const RecordingCaptions& captions, double offset, double recording);
// The caption and its words moved by `offset`; nothing checked.
RecordingCaption shifted(RecordingCaption caption, double offset);
std::optional<RecordingCaptions> remove(const RecordingCaptions& captions, const QUuid& id);

} // namespace RecordingCaptionEdits
