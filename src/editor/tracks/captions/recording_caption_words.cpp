/*
 * Handles the text and timing of caption words without any stored state: splitting and matching
 * words, breaking them into lines, and grouping timed words into captions. Matching rests on a
 * reduced form of each word, so a change of case or punctuation does not cost a word its time.
 * Line breaking measures in graphemes and prefers breaks after a clause. Grouping builds on it: a
 * group of words grows while it can still be shown in two lines and is not too long in time, then
 * it is closed and given a start and an end. Results come back by value, so the lists passed in
 * stay as they were.
 */
#include "editor/tracks/captions/recording_caption_words.h"

#include "core/graphemes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

bool breaksWords(QChar c)
{
    const ushort u = c.unicode();
    return c.isSpace() || (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

bool closing(QChar c)
{
    static const QString set = QStringLiteral("\"'\u00BB\u201D\u2019)]} \u00A0");
    return set.contains(c);
}

// The word with closing characters trimmed from both ends.
QString trimmedWord(const QString& word)
{
    // Both ends are scanned, so `"end."` becomes `end.` and its full stop can be seen as the last
    // character. A word made only of such characters becomes empty.
    qsizetype from = 0;
    qsizetype to = word.size();
    while (from < to && closing(word.at(from)))
        ++from;
    while (to > from && closing(word.at(to - 1)))
        --to;
    return word.mid(from, to - from);
}

// The emptiness test comes first because `back()` needs at least one character. An empty word
// therefore ends neither a clause nor a sentence.
bool endsWithOneOf(const QString& word, const QString& set)
{
    return !word.isEmpty() && set.contains(word.back());
}

const QString& clauseEnds()
{
    static const QString set = QStringLiteral(",;:\u3001\uFF0C\uFF1B\uFF1A\u2014\u2013");
    return set;
}

const QString& sentenceEnds()
{
    static const QString set = QStringLiteral(".!?\u2026\u3002\uFF01\uFF1F");
    return set;
}

// The line functions take plain texts while the grouping works on timed words; this bridges the
// two, keeping order and indices.
QStringList textsOf(const std::vector<RecordingCaptionWord>& words)
{
    QStringList texts;
    texts.reserve(qsizetype(words.size()));
    for (const RecordingCaptionWord& word : words)
        texts.append(word.text);
    return texts;
}

// Seconds each new word needs in a gap between kept words. Below that, the new words share the
// time of a kept neighbour instead.
constexpr double leastPerWord = 0.06;

} // namespace

namespace RecordingCaptionWords {

QStringList tokens(const QString& text)
{
    QStringList list;
    qsizetype begin = -1;
    // The loop runs one step past the last character, and that step counts as a gap, so a word
    // that reaches the end of the text is closed too. `begin` is -1 while outside a word, which
    // makes runs of spaces give no empty entries.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool gap = i == text.size() || breaksWords(text.at(i));
        if (gap && begin >= 0) {
            list.append(text.mid(begin, i - begin));
            begin = -1;
        } else if (!gap && begin < 0) {
            begin = i;
        }
    }
    return list;
}

// "Don't," and "dont" both give "dont". A word of punctuation alone gives an empty key, which
// callers must treat as matching nothing, or two unrelated dashes would count as the same word.
QString key(const QString& word)
{
    const QString lower = word.toLower();
    QString kept;
    kept.reserve(lower.size());
    for (qsizetype i = 0; i < lower.size(); ++i) {
        // Characters beyond U+FFFF take two QChars. They are joined before the letter test and
        // kept or dropped as a pair, since half a pair is not a letter by itself.
        const char32_t c = lower.at(i).isHighSurrogate() && i + 1 < lower.size()
                               ? QChar::surrogateToUcs4(lower.at(i), lower.at(i + 1))
                               : char32_t(lower.at(i).unicode());
        const int width = c > 0xFFFF ? 2 : 1;
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c))
            kept.append(lower.mid(i, width));
        i += width - 1;
    }
    return kept;
}

std::vector<RecordingCaptionWord> spread(const QStringList& texts, double from, double to)
{
    std::vector<RecordingCaptionWord> words;
    if (texts.isEmpty())
        return words;
    std::vector<double> weights;
    double total = 0;
    for (const QString& text : texts) {
        // The weight is at least 1, so `total` cannot be zero and each text gets a share. "a" and
        // "bcd" spread from 0 to 4 have weights 1 and 3 and get 0 to 1 and 1 to 4.
        weights.push_back(std::max(1, graphemeCount(text)));
        total += weights.back();
    }
    const double span = std::max(to - from, 0.0);
    double cursor = from;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const double length = weights[std::size_t(i)] * span / total;
        words.push_back({texts.at(i), cursor, cursor + length});
        cursor += length;
    }
    // Adding up the lengths can miss the end by a rounding error, so the last word is pinned to
    // it. When `to` lies before `from`, the words all collapse onto `from`.
    words.back().end = std::max(from, to);
    return words;
}

// Three ways lead to the times. Without old words the text is spread evenly; with an equal count
// the times pass over by position; otherwise old and new words are aligned by key, and each run of
// unmatched words is fitted into the time around it.
std::vector<RecordingCaptionWord> retimed(const std::vector<RecordingCaptionWord>& words,
                                          const QString& text, double start, double end)
{
    const QStringList fresh = tokens(text);
    if (fresh.isEmpty())
        return {};
    if (words.empty())
        return spread(fresh, start, end);
    std::vector<RecordingCaptionWord> result;
    result.reserve(std::size_t(fresh.size()));
    if (std::size_t(fresh.size()) == words.size()) {
        // As many words as before: each corrected word keeps its times as they were.
        for (qsizetype i = 0; i < fresh.size(); ++i)
            result.push_back({fresh.at(i), words[std::size_t(i)].start, words[std::size_t(i)].end});
        return result;
    }
    { // Otherwise the words kept are found by their keys.
        const std::size_t n = words.size();
        const std::size_t m = std::size_t(fresh.size());
        std::vector<QString> oldKeys(n), newKeys(m);
        for (std::size_t i = 0; i < n; ++i)
            oldKeys[i] = key(words[i].text);
        for (std::size_t j = 0; j < m; ++j)
            newKeys[j] = key(fresh.at(qsizetype(j)));
        // table[i][j]: the longest common subsequence of old words i… and new words j….
        std::vector<std::vector<int>> table(n + 1, std::vector<int>(m + 1, 0));
        // Filled from the ends backwards, because each cell reads the row below and the column to
        // its right. The extra row and column of zeros stand for a list that has run out.
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                table[i][j] = !oldKeys[i].isEmpty() && oldKeys[i] == newKeys[j]
                                  ? table[i + 1][j + 1] + 1
                                  : std::max(table[i + 1][j], table[i][j + 1]);
        std::vector<std::optional<std::size_t>> pair(m);
        std::size_t i = 0, j = 0;
        // Walks the table forwards to pick the pairs. Old "we go home" against new "we all go
        // home": "we" pairs, then at "go" and "all" skipping the new word keeps 2 matches and
        // skipping the old one keeps 1, so "all" stays unpaired and the other two match.
        while (i < n && j < m) {
            if (!oldKeys[i].isEmpty() && oldKeys[i] == newKeys[j]) {
                pair[j] = i;
                ++i;
                ++j;
            } else if (table[i][j + 1] > table[i + 1][j]) {
                ++j;
            } else {
                ++i;
            }
        }
        bool anyMatched = false;
        for (std::size_t k = 0; k < m; ++k) {
            if (pair[k]) {
                anyMatched = true;
                result.push_back({fresh.at(qsizetype(k)), words[*pair[k]].start, words[*pair[k]].end});
            } else {
                // NaN holds the place of a time not yet known. The loop below visits each unpaired
                // run and overwrites it, so none is left when the times are clamped.
                result.push_back({fresh.at(qsizetype(k)), qQNaN(), qQNaN()});
            }
        }
        std::size_t k = 0;
        while (k < m) {
            if (pair[k]) {
                ++k;
                continue;
            }
            const std::size_t first = k;
            std::size_t after = k;
            while (after < m && !pair[after])
                ++after;
            QStringList run;
            for (std::size_t r = first; r < after; ++r)
                run.append(result[r].text);
            // Runs are handled from left to right, so the word before this one already has its
            // time, and the word after it is a matched one. At the ends of the list the caption's
            // own bounds take their place.
            const double freeFrom = first == 0 ? start : result[first - 1].end;
            const double freeTo = after < m ? result[after].start : end;
            std::vector<RecordingCaptionWord> timed;
            std::size_t from = first;
            // Two new words need a gap of 0.12 s; in one of 0.1 s they share a neighbour's time.
            // With nothing matched the run is the whole list and `after` equals `m`, so that case
            // has to be taken here: the next branch reads `result[after]`.
            if (freeTo - freeFrom >= leastPerWord * double(run.size()) || !anyMatched) {
                timed = spread(run, freeFrom, freeTo);
            } else if (first == 0) {
                // The run and the first matched word after it share that word's time.
                run.append(result[after].text);
                timed = spread(run, std::min(result[after].start, start), result[after].end);
            } else {
                // The word before the run and the run share its time.
                run.prepend(result[first - 1].text);
                timed = spread(run, result[first - 1].start, std::max(result[first - 1].end, freeTo));
                // The timed list now begins with the kept word before the run, so writing back
                // starts one place earlier.
                from = first - 1;
            }
            for (std::size_t r = 0; r < timed.size(); ++r)
                result[from + r] = timed[r];
            k = after;
        }
    }
    // Kept words can lie outside the caption's present bounds. The upper bound is never below
    // `start`, as `std::clamp` requires.
    for (RecordingCaptionWord& word : result) {
        word.start = std::clamp(word.start, start, std::max(start, end));
        word.end = std::clamp(word.end, start, std::max(start, end));
    }
    return result;
}

// Walks both lists in step by key. For each word up to four starting tokens from the cursor are
// tried, and up to four tokens are joined, so "icecream" finds "ice cream" and becomes that one
// entry. A word without a match is returned unchanged and leaves the cursor in place, so one miss
// does not upset the words after it.
QStringList punctuated(const QStringList& words, const QString& formatted)
{
    const QStringList shown = tokens(formatted);
    std::vector<QString> keys;
    for (const QString& token : shown)
        keys.push_back(key(token));
    QStringList result;
    qsizetype cursor = 0;
    for (const QString& word : words) {
        const QString wanted = key(word);
        if (wanted.isEmpty()) {
            result.append(word);
            continue;
        }
        std::optional<std::pair<qsizetype, qsizetype>> found;
        for (qsizetype begin = cursor; begin < cursor + 4 && begin < shown.size() && !found; ++begin) {
            QString joined;
            for (qsizetype count = 1; count <= 4 && begin + count <= shown.size(); ++count) {
                joined += keys[std::size_t(begin + count - 1)];
                if (joined == wanted) {
                    found = std::pair{begin, count};
                    break;
                }
                // More tokens can only make the joined key longer, so once it is as long as the
                // wanted one without being equal, this start is given up. A token of punctuation
                // alone adds nothing and is passed over.
                if (joined.size() >= wanted.size())
                    break;
            }
        }
        if (!found) {
            result.append(word);
            continue;
        }
        result.append(shown.mid(found->first, found->second).join(QLatin1Char(' ')));
        // Tokens up to here are used up, so a repeated word finds its next occurrence and not the
        // same one again.
        cursor = found->first + found->second;
    }
    return result;
}

} // namespace RecordingCaptionWords

namespace RecordingCaptionLines {

namespace {

// The characters of the words before each word, and of all of them at the end: counted once,
// so that a line's characters are a difference however long the words run.
class Counts final {
public:
    explicit Counts(const QStringList& words)
    {
        before_.reserve(std::size_t(words.size()) + 1);
        before_.push_back(0);
        for (const QString& word : words)
            before_.push_back(before_.back() + graphemeCount(word));
    }
    // As `count`.
    qint64 of(Line line) const
    {
        if (line.second <= line.first)
            return 0;
        // The last term is the spaces between the words. Words of 2 and 3 characters give sums 0,
        // 2, 5, and the line of both counts 5 - 0 + 1 = 6.
        return before_[std::size_t(line.second)] - before_[std::size_t(line.first)] + (line.second - line.first - 1);
    }

private:
    std::vector<qint64> before_;
};

} // namespace

int count(const QStringList& words, Line line)
{
    if (line.second <= line.first)
        return 0;
    qint64 total = line.second - line.first - 1;
    for (int i = line.first; i < line.second; ++i)
        total += graphemeCount(words.at(i));
    // Summed in 64 bits and capped, so a very long text cannot overflow the returned int.
    return int(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

bool endsClause(const QString& word)
{
    const QString trimmed = trimmedWord(word);
    return endsWithOneOf(trimmed, clauseEnds()) || endsWithOneOf(trimmed, sentenceEnds());
}

bool endsSentence(const QString& word)
{
    return endsWithOneOf(trimmedWord(word), sentenceEnds());
}

namespace {

std::optional<std::vector<Line>> balanced(const QStringList& words, const Counts& counts, int limit, int most)
{
    const int n = int(words.size());
    if (n == 0)
        return std::vector<Line>{};
    // A single word is accepted whatever its length, since there is no place to break it. The
    // limit therefore holds only for lines of two or more words.
    if (n == 1 || counts.of({0, n}) <= limit)
        return std::vector<Line>{{0, n}};
    if (most < 2)
        return std::nullopt;
    std::optional<std::pair<qint64, qint64>> best; // score, first line's count
    int bestAt = 0;
    for (int i = 1; i < n; ++i) {
        const qint64 first = counts.of({0, i});
        const qint64 second = counts.of({i, n});
        if (first > limit || second > limit)
            continue;
        // The longer line sets the score and a clause end before the break takes 5 off. A break
        // into 20 and 24 scores 24; one into 28 and 16 after a comma scores 23 and wins. On equal
        // scores the shorter first line is taken.
        const qint64 score = std::max(first, second) - (endsClause(words.at(i - 1)) ? 5 : 0);
        if (!best || score < best->first || (score == best->first && first < best->second)) {
            best = std::pair{score, first};
            bestAt = i;
        }
    }
    if (!best)
        return std::nullopt;
    return std::vector<Line>{{0, bestAt}, {bestAt, n}};
}

} // namespace

std::optional<std::vector<Line>> balanced(const QStringList& words, int limit, int most)
{
    return balanced(words, Counts(words), limit, most);
}

std::vector<Line> lines(const QStringList& words, int limit)
{
    const Counts counts(words);
    if (std::optional<std::vector<Line>> two = balanced(words, counts, limit, 2))
        return *two;
    std::vector<Line> list;
    const int n = int(words.size());
    int begin = 0;
    // A line is closed just before the word that would push it over the limit. `i` is always past
    // `begin`, so no line is empty, and an overlong word stands on a line of its own.
    for (int i = 1; i < n; ++i)
        if (counts.of({begin, i + 1}) > limit) {
            list.push_back({begin, i});
            begin = i;
        }
    if (begin < n)
        list.push_back({begin, n});
    return list;
}

} // namespace RecordingCaptionLines

namespace RecordingCaptionSegments {

namespace {

constexpr double longest = 7;
constexpr double pause = 0.6;
// In characters, and the group must exceed it: after "Yes." the group stays open, so a tiny
// sentence is shown together with what follows.
constexpr int sentenceLeast = 15;
constexpr double linger = 0.4;
constexpr double shortLinger = 0.8;
constexpr double shortest = 0.2;

// A group of one word passes both tests whatever its length or duration. Without that a long word
// could not be placed at all.
bool fits(const std::vector<RecordingCaptionWord>& group)
{
    if (!RecordingCaptionLines::balanced(textsOf(group), RecordingCaptionLines::characters, 2))
        return false;
    return group.size() < 2 || group.back().end - group.front().start <= longest;
}

} // namespace

RecordingCaptions make(const std::vector<RecordingCaptionWord>& given, const std::vector<Stretch>& givenStretches)
{
    std::vector<RecordingCaptionWord> words;
    // A NaN start would break the ordering that the sort below depends on, so such words are
    // dropped first.
    for (const RecordingCaptionWord& word : given)
        if (std::isfinite(word.start) && std::isfinite(word.end) && !word.text.isEmpty())
            words.push_back(word);
    std::stable_sort(words.begin(), words.end(),
                     [](const RecordingCaptionWord& a, const RecordingCaptionWord& b) { return a.start < b.start; });
    std::vector<Stretch> stretches = givenStretches;
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const Stretch& a, const Stretch& b) { return a.first < b.first; });

    RecordingCaptions captions;
    for (const Stretch& stretch : stretches) {
        std::vector<std::vector<RecordingCaptionWord>> groups;
        std::vector<RecordingCaptionWord> group;
        // Clearing after the move leaves the vector in a known empty state for reuse. Empty groups
        // are ignored, so closing at the end of a stretch without words adds nothing.
        auto close = [&groups](std::vector<RecordingCaptionWord>& closing) {
            if (!closing.empty())
                groups.push_back(std::move(closing));
            closing.clear();
        };
        for (const RecordingCaptionWord& word : words) {
            const double middle = (word.start + word.end) / 2;
            if (middle < stretch.first || middle > stretch.second)
                continue;
            if (group.empty()) {
                group.push_back(word);
                continue;
            }
            if (word.start - group.back().end >= pause ||
                (RecordingCaptionLines::endsSentence(group.back().text) &&
                 RecordingCaptionLines::count(textsOf(group), {0, int(group.size())}) > sentenceLeast)) {
                close(group);
                group.push_back(word);
                continue;
            }
            // The longer group is tried on a copy, so `group` is still intact for splitting when
            // the word does not fit.
            std::vector<RecordingCaptionWord> longer = group;
            longer.push_back(word);
            if (fits(longer)) {
                group = std::move(longer);
                continue;
            }
            if (group.size() == 1) {
                close(group);
                group.push_back(word);
                continue;
            }
            const int n = int(group.size());
            // A split leaves at least half of the words in the head and at least one in the rest.
            // With 5 words `lowest` is 3 and `k` runs from 3 down to 2, so the head gets 4 or 3
            // words; the latest clause end wins.
            const int lowest = (n + 1) / 2; // ceil(n / 2), counting from 1
            std::optional<int> at;
            for (int k = n - 2; k >= lowest - 1; --k)
                if (RecordingCaptionLines::endsClause(group[std::size_t(k)].text)) {
                    at = k;
                    break;
                }
            if (!at) {
                close(group);
                group.push_back(word);
                continue;
            }
            std::vector<RecordingCaptionWord> head(group.begin(), group.begin() + *at + 1);
            std::vector<RecordingCaptionWord> rest(group.begin() + *at + 1, group.end());
            close(head);
            rest.push_back(word);
            if (fits(rest)) {
                group = std::move(rest);
            } else {
                // Even the shortened rest cannot take the word, so the rest closes as its own
                // caption and the word begins the next. The rest still holds a word here, because
                // the split stops short of the last one.
                rest.pop_back();
                close(rest);
                group = {word};
            }
        }
        close(group);

        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::vector<RecordingCaptionWord>& words = groups[g];
            RecordingCaption caption;
            caption.start = std::max(words.front().start, stretch.first);
            const double lastEnd = std::max(words.back().end, caption.start);
            // A caption may linger until the first word of the next group or the end of the
            // stretch, whichever comes first.
            const double limit = std::min(g + 1 < groups.size() ? groups[g + 1].front().start : stretch.second,
                                          stretch.second);
            // A word from 10 to 10.1 would linger until 10.8, the larger of 10.5 and 10.8. If the
            // next group begins at 10.7, it stops there.
            const double lingering = std::min(std::max(lastEnd + linger, caption.start + shortLinger), limit);
            // Two things outrank the limit: the shortest duration, and the end of the last word as
            // far as the stretch reaches.
            caption.end = std::max({caption.start + shortest, lingering, std::min(lastEnd, stretch.second)});
            for (RecordingCaptionWord word : words) {
                // Words that cross the edge of the stretch are cut to the caption. Its end is at
                // least 0.2 s after its start, so the clamp bounds are in order.
                word.start = std::clamp(word.start, caption.start, caption.end);
                word.end = std::clamp(word.end, caption.start, caption.end);
                caption.words.push_back(word);
            }
            captions.push_back(std::move(caption));
        }
    }
    return captions;
}

} // namespace RecordingCaptionSegments
