/*
 * Edits caption lists by value: the list passed in is left untouched and a changed copy is
 * returned. `cleaned` establishes the order and spacing that `join` and `shiftAll` build on, as
 * they take neighbours and the two ends by position. `split` and `splitBeforeWord` differ only in
 * how they choose the time and the word count, and both leave the cutting to `splitAt`.
 */
#include "editor/tracks/captions/recording_caption_edits.h"

#include "editor/tracks/captions/recording_caption_words.h"

#include <algorithm>
#include <cmath>

namespace {

// A hair under 0.2 s, so that a caption of 0.2 s survives floating-point error: 0.3 − 0.1 comes
// out just below 0.2.
constexpr double shortestCaption = 0.199999999;
constexpr double instantTolerance = 0.000000001;

std::optional<std::size_t> position(const RecordingCaptions& captions, const QUuid& id)
{
    for (std::size_t i = 0; i < captions.size(); ++i)
        if (captions[i].id == id)
            return i;
    return std::nullopt;
}

// Both parts must keep at least one word and the shortest length, otherwise there is no cut. The
// comparisons are negated so that a time that is not a number is refused too. `at` must be a valid
// index.
std::optional<RecordingCaptions> splitAt(const RecordingCaptions& captions, std::size_t at, double time,
                                         std::size_t wordsBefore)
{
    const RecordingCaption& caption = captions[at];
    if (wordsBefore < 1 || wordsBefore >= caption.words.size() || !(time - caption.start >= shortestCaption) ||
        !(caption.end - time >= shortestCaption))
        return std::nullopt;
    RecordingCaption first = caption;
    first.end = time;
    first.words.assign(caption.words.begin(), caption.words.begin() + std::ptrdiff_t(wordsBefore));
    // A word that straddles the cut goes whole to one part and is trimmed there, so no word
    // reaches past its part.
    for (RecordingCaptionWord& word : first.words) {
        word.start = std::min(word.start, time);
        word.end = std::min(word.end, time);
    }
    // The second part gets a fresh id, while the first keeps the old one and so stays findable by
    // it.
    RecordingCaption second;
    second.start = time;
    second.end = caption.end;
    second.words.assign(caption.words.begin() + std::ptrdiff_t(wordsBefore), caption.words.end());
    for (RecordingCaptionWord& word : second.words) {
        word.start = std::max(word.start, time);
        word.end = std::max(word.end, time);
    }
    RecordingCaptions list = captions;
    list[at] = std::move(first);
    list.insert(list.begin() + std::ptrdiff_t(at) + 1, std::move(second));
    return list;
}

} // namespace

namespace RecordingCaptionEdits {

RecordingCaptions cleaned(const RecordingCaptions& captions, double recording)
{
    RecordingCaptions sorted;
    for (const RecordingCaption& caption : captions)
        if (std::isfinite(caption.start) && std::isfinite(caption.end))
            sorted.push_back(caption);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RecordingCaption& a, const RecordingCaption& b) { return a.start < b.start; });
    RecordingCaptions result;
    for (RecordingCaption caption : sorted) {
        // An overlap is taken from the later caption. After one at 0–2 s, a caption at 1–3 s
        // becomes 2–3 s, and one at 1.5–1.9 s has no length left and is dropped.
        caption.start = std::max({0.0, caption.start, result.empty() ? 0.0 : result.back().end});
        caption.end = std::min(caption.end, recording);
        if (caption.end - caption.start < shortestCaption)
            continue;
        // One word without timing has all the words of the caption spread anew. This must come
        // before the sort, whose comparison gives no valid order with times that are not numbers.
        const bool untimed = std::any_of(caption.words.begin(), caption.words.end(), [](const RecordingCaptionWord& w) {
            return !std::isfinite(w.start) || !std::isfinite(w.end);
        });
        if (untimed) {
            caption.words = RecordingCaptionWords::spread(caption.texts(), caption.start, caption.end);
        }
        std::erase_if(caption.words, [](const RecordingCaptionWord& word) { return word.text.isEmpty(); });
        std::stable_sort(caption.words.begin(), caption.words.end(),
                         [](const RecordingCaptionWord& a, const RecordingCaptionWord& b) { return a.start < b.start; });
        for (RecordingCaptionWord& word : caption.words) {
            // The end is raised to the start before both are clamped, so a reversed word becomes
            // an instant one. Clamping keeps the sorted order.
            word.end = std::max(word.end, word.start);
            word.start = std::clamp(word.start, caption.start, caption.end);
            word.end = std::clamp(word.end, caption.start, caption.end);
        }
        result.push_back(std::move(caption));
    }
    return result;
}

// Each caption that ends by `time` pushes the lower bound up and each later one pulls the upper
// bound down. With captions at 1–3 s and 8–9 s in a 10 s recording, 5 s gives 3 to 8. A caption's
// end counts as free, its start does not.
std::optional<Span> room(const RecordingCaptions& captions, double time, double recording)
{
    double from = 0;
    double to = recording;
    for (const RecordingCaption& caption : captions) {
        if (caption.start <= time && caption.end > time)
            return std::nullopt;
        if (caption.end <= time + instantTolerance)
            from = std::max(from, caption.end);
        if (caption.start > time)
            to = std::min(to, caption.start);
    }
    if (to < from)
        return std::nullopt;
    return Span{from, to};
}

std::optional<RecordingCaptions> setText(const RecordingCaptions& captions, const QUuid& id, const QString& text)
{
    const std::optional<std::size_t> at = position(captions, id);
    if (!at)
        return std::nullopt;
    RecordingCaptions list = captions;
    RecordingCaption& caption = list[*at];
    caption.words = RecordingCaptionWords::retimed(caption.words, text, caption.start, caption.end);
    if (list == captions)
        return std::nullopt;
    return list;
}

std::optional<RecordingCaptions> split(const RecordingCaptions& captions, const QUuid& id, double time)
{
    const std::optional<std::size_t> at = position(captions, id);
    if (!std::isfinite(time) || !at)
        return std::nullopt;
    const RecordingCaption& caption = captions[*at];
    if (!(caption.start < time && time < caption.end))
        return std::nullopt;
    // The count is used as a prefix length, so the words must be in order. Cutting at 1.7 s with
    // words at 1.0–1.4 and 1.5–2.1 gives middles 1.2 and 1.8: one word stays in front, and the
    // other now starts at 1.7.
    const std::size_t before = std::size_t(std::count_if(caption.words.begin(), caption.words.end(),
                                                         [time](const RecordingCaptionWord& word) {
                                                             return (word.start + word.end) / 2 < time;
                                                         }));
    return splitAt(captions, *at, time, before);
}

std::optional<RecordingCaptions> splitBeforeWord(const RecordingCaptions& captions, const QUuid& id, int word)
{
    const std::optional<std::size_t> at = position(captions, id);
    if (!at || word <= 0 || std::size_t(word) >= captions[*at].words.size())
        return std::nullopt;
    const RecordingCaptionWord& before = captions[*at].words[std::size_t(word) - 1];
    const RecordingCaptionWord& after = captions[*at].words[std::size_t(word)];
    // The middle of the pause, but never after the next word's start. Words at 1.0–1.4 and 1.6–2.0
    // are cut at 1.5; where they overlap, the bounds keep the cut from falling late into the next
    // word.
    const double time = std::min(after.start, std::max(before.start, (before.end + after.start) / 2));
    return splitAt(captions, *at, time, std::size_t(word));
}

std::optional<RecordingCaptions> join(const RecordingCaptions& captions, const QUuid& id)
{
    const std::optional<std::size_t> at = position(captions, id);
    if (!at || *at + 1 >= captions.size())
        return std::nullopt;
    RecordingCaptions list = captions;
    RecordingCaption& caption = list[*at];
    // Refers to the untouched input, so growing and erasing in `list` cannot invalidate it. The
    // joined caption keeps the first id and also covers any gap between the two.
    const RecordingCaption& next = captions[*at + 1];
    caption.end = next.end;
    caption.words.insert(caption.words.end(), next.words.begin(), next.words.end());
    list.erase(list.begin() + std::ptrdiff_t(*at) + 1);
    return list;
}

std::optional<RecordingCaptions> shiftAll(const RecordingCaptions& captions, double offset, double recording)
{
    if (!std::isfinite(offset) || captions.empty())
        return std::nullopt;
    // One step for all captions keeps their spacing. With the first starting at 2 s and the last
    // ending at 9 s of 10, an offset of −5 becomes −2 and +3 becomes +1.
    const double step = std::min(recording - captions.back().end, std::max(offset, -captions.front().start));
    if (!(std::abs(step) > instantTolerance))
        return std::nullopt;
    RecordingCaptions list;
    list.reserve(captions.size());
    for (const RecordingCaption& caption : captions)
        list.push_back(shifted(caption, step));
    return list;
}

RecordingCaption shifted(RecordingCaption caption, double offset)
{
    caption.start += offset;
    caption.end += offset;
    for (RecordingCaptionWord& word : caption.words) {
        word.start += offset;
        word.end += offset;
    }
    return caption;
}

std::optional<RecordingCaptions> remove(const RecordingCaptions& captions, const QUuid& id)
{
    if (!position(captions, id))
        return std::nullopt;
    RecordingCaptions list = captions;
    std::erase_if(list, [&id](const RecordingCaption& caption) { return caption.id == id; });
    return list;
}

} // namespace RecordingCaptionEdits
