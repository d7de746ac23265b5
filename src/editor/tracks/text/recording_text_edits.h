#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_lanes.h"
#include "editor/tracks/text/recording_text.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

// Edits of a whole text list. Each gives the new list, or none when nothing changes.
namespace RecordingTextEdits {
// The stored list made valid for a recording of `recording` seconds: texts without finite
// times and on-video texts shorter than 0.3 s left out, cards kept inside the recording and
// 0.3 to 60 s long, looks, places and animation lengths brought into range.
RecordingTexts cleaned(const RecordingTexts& texts, double recording);
// `body` run on the first text with `id`.
std::optional<RecordingTexts> change(const RecordingTexts& texts, const QUuid& id,
                                     const std::function<void(RecordingText&)>& body);
// Every text with `id` removed.
std::optional<RecordingTexts> remove(const RecordingTexts& texts, const QUuid& id);
} // namespace RecordingTextEdits

// The part of one text shown within one placed clip of the cut (output seconds), or the hold
// of one card (speed 1).
struct RecordingTextPiece {
    RecordingText text;
    int clip = 0;
    double start = 0;
    double end = 0;
    double speed = 1;

    bool operator==(const RecordingTextPiece&) const = default;

    // "<ID>-<clip>": unique among the pieces of one cut.
    QString key() const;
    // Ordered by placed clip, then by the order of the texts.
    static std::vector<RecordingTextPiece> pieces(const RecordingTexts& texts, const RecordingCut& cut);
};

namespace RecordingTextLanes {
// A lane for every text that has pieces; all pieces of a text share it.
QHash<QUuid, int> lanes(const std::vector<RecordingTextPiece>& pieces);
} // namespace RecordingTextLanes
