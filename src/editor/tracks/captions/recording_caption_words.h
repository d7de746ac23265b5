#pragma once

#include "editor/tracks/captions/recording_caption.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Pure functions on the words of captions. Times are recording seconds; character counts are
// counts of user-perceived characters.

// Typed text split into words, words given times, a formatted transcript's punctuation carried
// onto recognised words, and the words of a caption timed again after its text changed.
namespace RecordingCaptionWords {

// The text's words, split at every whitespace or line break; punctuation stays on its word.
QStringList tokens(const QString& text);
// The word lower-cased with only its letters, marks and digits.
QString key(const QString& word);
// The texts laid end to end from `from` to `to`, each lasting in proportion to its length.
std::vector<RecordingCaptionWord> spread(const QStringList& texts, double from, double to);
// The words of `text` timed from `words`: words kept keep their times, new ones share the
// time around them; all within `start`…`end`.
std::vector<RecordingCaptionWord> retimed(const std::vector<RecordingCaptionWord>& words,
                                          const QString& text, double start, double end);
// The recognised words as they should be shown, with the punctuation and capitals of
// `formatted`; always as many as given.
QStringList punctuated(const QStringList& words, const QString& formatted);

} // namespace RecordingCaptionWords

// The lines of a caption: ranges [first, last) of word indices.
namespace RecordingCaptionLines {

using Line = std::pair<int, int>;

constexpr int characters = 42;

// Characters of the words of `line` joined by single spaces.
int count(const QStringList& words, Line line);
// Whether a line may break well after `word` (it ends a clause or a sentence).
bool endsClause(const QString& word);
// Whether `word` ends a sentence, closing quotes and brackets aside.
bool endsSentence(const QString& word);
// One line, or two balanced lines, each within `limit`; none when that is not possible.
std::optional<std::vector<Line>> balanced(const QStringList& words, int limit, int most);
// Balanced when possible, else filled greedily.
std::vector<Line> lines(const QStringList& words, int limit);

} // namespace RecordingCaptionLines

// Recognised words grouped into captions of readable length and duration.
namespace RecordingCaptionSegments {

using Stretch = std::pair<double, double>;

// Captions of the words whose middles lie in the stretches of recording time.
RecordingCaptions make(const std::vector<RecordingCaptionWord>& words, const std::vector<Stretch>& stretches);

} // namespace RecordingCaptionSegments
