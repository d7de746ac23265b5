/*
 * Turns the clips' speech into captions in one pass, keeping nothing between calls. The clips
 * become ordered spans, the spans become wider stretches to listen to, and each stretch is read
 * and recognised part by part. Word times come back relative to their part and are moved to
 * recording time before the grouping. A part's cut decides where the next one starts, so parts
 * must run in order.
 */
#include "editor/tracks/captions/recording_caption_maker.h"

#include "editor/tracks/captions/recording_caption_audio.h"
#include "editor/tracks/captions/recording_caption_words.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double joinShown = 0.001;
constexpr double margin = 0.5;
constexpr double joinListened = 2.0;
constexpr double shortest = 0.05;
constexpr qint64 window = 4800; // 0.3 s
constexpr qint64 step = 320;    // 20 ms
constexpr double leastCut = 1.0;

} // namespace

std::vector<RecordingCaptionMaker::Span> RecordingCaptionMaker::shown(const RecordingClips& clips, double recording)
{
    RecordingClips sorted = clips;
    // In start order a span can only join the last one kept, so one pass is enough.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RecordingClip& a, const RecordingClip& b) { return a.start < b.start; });
    std::vector<Span> spans;
    for (const RecordingClip& clip : sorted) {
        const Span span{std::max(clip.start, 0.0), std::min(clip.end, recording)};
        // Written as a negation so that a NaN edge is dropped along with an empty span.
        if (!(span.second > span.first))
            continue;
        if (!spans.empty() && span.first - spans.back().second <= joinShown)
            spans.back().second = std::max(spans.back().second, span.second);
        else
            spans.push_back(span);
    }
    return spans;
}

std::vector<RecordingCaptionMaker::Span> RecordingCaptionMaker::listened(const std::vector<Span>& shown, Span limits)
{
    std::vector<Span> stretches;
    for (const Span& span : shown) {
        // The gap is measured after widening: 10–12 and 14.5–16 become 9.5–12.5 and 14–16.5, 1.5 s
        // apart, and join as 9.5–16.5.
        const Span wide{std::max(span.first - margin, limits.first), std::min(span.second + margin, limits.second)};
        if (!(wide.second > wide.first))
            continue;
        if (!stretches.empty() && wide.first - stretches.back().second <= joinListened)
            stretches.back().second = std::max(stretches.back().second, wide.second);
        else
            stretches.push_back(wide);
    }
    return stretches;
}

double RecordingCaptionMaker::pause(const std::vector<float>& samples, double length, double pauseSearch)
{
    const auto read = qint64(samples.size());
    const qint64 from = std::max<qint64>(qint64(std::max(length - pauseSearch, 0.0) * rate), 0);
    const qint64 to = std::min(read, qint64(length * rate));
    // Too few samples for a search: the cut falls at the nominal end, or where the samples run out
    // if that is earlier.
    if (to - from < window + 1) {
        const double cut = std::min(std::max(length, 0.0), double(read) / rate);
        return cut < leastCut ? length : cut;
    }
    qint64 quietest = from;
    double lowest = INFINITY;
    for (qint64 start = from; start + window <= to; start += step) {
        double energy = 0;
        // Every fourth sample is enough to compare windows.
        for (qint64 i = start; i < start + window; i += 4)
            energy += double(samples[std::size_t(i)]) * samples[std::size_t(i)];
        // Equal windows go to the later one, so plain silence gives the longest part.
        if (energy <= lowest) {
            lowest = energy;
            quietest = start;
        }
    }
    const double cut = double(quietest + window / 2) / rate;
    // A very early cut is refused so that the loop in `make` moves on by a useful amount.
    return cut < leastCut ? length : cut;
}

RecordingCaptionOutcome<RecordingCaptions> RecordingCaptionMaker::make(const std::function<void(double)>& progress,
                                                                       const std::atomic<bool>& cancel) const
{
    const Reader read = reader ? reader : [this](double from, double to, const std::atomic<bool>& stop) {
        return RecordingCaptionAudio::read(sound, from, to, stop);
    };
    const std::vector<Span> spans = shown(clips, recording);
    const double low = sound.start;
    // Never below `low`: a sound starting after the recording's end gives an empty range and no
    // stretches.
    const double high = std::max(std::min(sound.start + sound.length, recording), low);
    const std::vector<Span> stretches = listened(spans, {low, high});
    double total = 0;
    for (const Span& stretch : stretches)
        total += stretch.second - stretch.first;
    if (progress)
        progress(0);

    std::vector<RecordingCaptionWord> words;
    double done = 0;
    for (const Span& stretch : stretches) {
        if (!(stretch.second - stretch.first > shortest))
            continue;
        for (double start = stretch.first;;) {
            if (cancel)
                return RecordingCaptionStop::cancelled();
            const double nominal = std::min(start + partLength, stretch.second);
            auto heard = read(start, nominal, cancel);
            if (auto* stop = std::get_if<RecordingCaptionStop>(&heard))
                return *stop;
            const std::vector<float>& samples = std::get<std::vector<float>>(heard);
            double end = nominal;
            // Only a part with more of its stretch to come is cut at a pause; the last runs to the
            // stretch's end.
            if (stretch.second - nominal > shortest)
                end = start + pause(samples, nominal - start, pauseSearch);
            // Held to the samples really read, which may be fewer than asked for.
            const auto kept = std::min<qint64>(std::max<qint64>(std::llround((end - start) * rate), 0),
                                               qint64(samples.size()));
            const std::vector<float> part(samples.begin(), samples.begin() + kept);
            auto recognised = speech->transcribe(part, rate, language, hints.mid(0, RecordingSpeechService::mostHints),
                                                 cancel);
            // Checked before the result, so a cancel during recognition wins over its words or
            // error.
            if (cancel)
                return RecordingCaptionStop::cancelled();
            if (auto* stop = std::get_if<RecordingCaptionStop>(&recognised))
                return *stop;
            // A word at 1.2 s in a part starting at 37.65 is kept at 38.85; an end before its
            // start is raised to the start.
            for (const RecordingCaptionWord& word : std::get<std::vector<RecordingCaptionWord>>(recognised))
                if (std::isfinite(word.start) && std::isfinite(word.end))
                    words.push_back({word.text, start + word.start, start + std::max(word.end, word.start)});
            done += end - start;
            if (progress)
                progress(std::min(done / std::max(total, 0.001), 1.0));
            if (!(stretch.second - end > shortest))
                break;
            // The sound after the cut is read again as the next part's beginning, so nothing is
            // lost.
            start = end;
        }
    }
    return RecordingCaptionSegments::make(words, spans);
}
