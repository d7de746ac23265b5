#pragma once

#include "editor/recording_cut.h"
#include "editor/tracks/captions/recording_caption.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Captions brought from recording time to what the cut plays.

// One stretch of one caption as it plays inside one moving part of one placed clip; output
// seconds.
struct RecordingCaptionPiece {
    RecordingCaption caption;
    qint64 clip = 0;
    double start = 0;
    double end = 0;
    double speed = 1;

    bool operator==(const RecordingCaptionPiece&) const = default;

    // "<ID>-<clip>-<start in ms>": the piece among the bars of the caption row.
    QString key() const;

    // The pieces of all captions, sorted by output start (equal starts in making order).
    static std::vector<RecordingCaptionPiece> pieces(const RecordingCaptions& captions, const RecordingCut& cut);
};

// The words the cut plays.
namespace RecordingCaptionPlayed {
// The caption's words whose middles lie in the span of at least one placed clip.
std::vector<RecordingCaptionWord> words(const RecordingCaption& caption, const RecordingCut& cut);
// The captions with only their played words; captions left without words dropped.
RecordingCaptions captions(const RecordingCaptions& captions, const RecordingCut& cut);
// The first output time at which the cut plays recording time `time`; none when it is cut out.
std::optional<double> outputTime(const RecordingCut& cut, double time);
} // namespace RecordingCaptionPlayed

namespace RecordingCaptionMoment {
// The position of the caption shown at `time` in a list sorted by start: the last one started
// at or before it, while it has not ended.
std::optional<std::size_t> index(const RecordingCaptions& captions, double time);
} // namespace RecordingCaptionMoment

// SubRip text, written from the captions in output time.
namespace RecordingCaptionSRT {

// "HH:MM:SS,mmm", hours not wrapped; not finite or negative gives 0.
QString time(double seconds);
// The captions as played by `cut`, one block per entry in the order of their starts, CR LF
// line ends: the pieces of a caption that meet within 2 ms make one entry; entries overlap
// only where clips overlap in a transition; those shorter than half a frame are left out; a
// caption's text never holds an empty line.
QString text(const RecordingCaptions& captions, const RecordingCut& cut, double frame);

} // namespace RecordingCaptionSRT
