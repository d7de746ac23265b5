/*
 * Finds where a sound track is loud enough to be speech, and shapes the volume of music around
 * such ranges. Reading decodes the track to mono, measures one level for each short window and
 * passes the levels on to be grouped into spans; `placed` then carries the spans through the cut's
 * clips into the time of the edited video. The music functions take ranges of that kind, merge
 * close ones and give timed gain points that combine level, fades and dips. Nothing is kept
 * between calls except the spans in the map.
 */
#include "editor/recording_speech_map.h"

#include "editor/recording_audio_mix.h"
#include "media/audio_resampler.h"
#include "media/track_decoder.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Has to equal `window` samples at `rate`, because level indices are turned into seconds with it.
constexpr double windowSeconds = 0.02;
constexpr double shortestSpan = 0.15;
constexpr double joinGap = 0.3;
// Decibels above the track's own quiet level.
constexpr double floorRise = 12;
constexpr double lowestThreshold = -50;

// Ranges sorted by their start (stable), each joined into the previous one when it starts
// less than `gap` after its end (at or before it, for a gap of 0).
std::vector<std::pair<double, double>> joined(std::vector<std::pair<double, double>> ranges, double gap)
{
    std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<double, double>> result;
    for (const auto& range : ranges) {
        const bool joins = !result.empty() && (gap > 0 ? range.first - result.back().second < gap
                                                       : range.first <= result.back().second);
        // The later end is kept, since a range can lie wholly inside the previous one.
        if (joins)
            result.back().second = std::max(result.back().second, range.second);
        else
            result.push_back(range);
    }
    return result;
}

} // namespace

// Mean power in decibels, where a steady 0.1 gives a mean of 0.01 and so -20. Silence and an empty
// window give -120, which is also where the logarithm would arrive at the cut-off.
float RecordingSpeechMap::level(const float* samples, int count)
{
    double energy = 0;
    for (int i = 0; i < count; ++i)
        energy += double(samples[i]) * samples[i];
    const double mean = count > 0 ? energy / count : 0;
    return mean <= 0.000000000001 ? -120.0f : float(10 * std::log10(mean));
}

// `error` is written without a check and must not be null; `cancelled` and `wasCancelled` may be
// empty.
std::optional<RecordingSpeechMap> RecordingSpeechMap::read(const QString& path, int index, double start,
                                                          double length, const std::function<bool()>& cancelled,
                                                          QString* error, bool* wasCancelled)
{
    if (wasCancelled)
        *wasCancelled = false;
    // Written as a negation so that a length that is not a number also ends here, with an empty
    // map.
    if (!(length > 0.000000001))
        return fromLevels({}, start);
    media::TrackDecoder decoder(path, AVMEDIA_TYPE_AUDIO, index);
    if (!decoder.isOpen()) {
        *error = decoder.error();
        return std::nullopt;
    }
    media::AudioResampler resampler({rate, 1, AV_SAMPLE_FMT_FLT});
    std::vector<float> levels;
    std::vector<float> samples; // the chunk being read, then what the last frame gave beyond it
    bool ended = false;
    // Samples before file second 0 (an encoder's priming) are left out; a track that starts
    // later begins with silence.
    std::optional<qint64> lead;
    const double end = start + length;
    for (double t = start; t < end - 0.000000001; t = std::min(t + chunk, end)) {
        if (cancelled && cancelled()) {
            *error = QStringLiteral("the read was cancelled");
            if (wasCancelled)
                *wasCancelled = true;
            return std::nullopt;
        }
        const auto wanted = std::size_t(std::llround((std::min(t + chunk, end) - t) * rate));
        while (!ended && samples.size() < wanted) {
            double at = 0;
            const media::FramePtr frame = decoder.next(&at);
            if (frame && !lead)
                lead = std::llround(at * rate);
            // After the last frame the resampler is drained for the samples it still holds. It may
            // have none, which is why a missing result is a failure only for a real frame.
            const media::FramePtr converted = frame ? resampler.convert(*frame) : resampler.drain();
            if (!frame) {
                ended = true;
                // The decoder gives no frame both at the end and on damage; only its state tells
                // them apart.
                if (decoder.state() == media::TrackDecoder::State::damaged) {
                    *error = decoder.error();
                    return std::nullopt;
                }
            }
            if (frame && !converted) {
                *error = QStringLiteral("“%1” cannot be read: its sound cannot be converted")
                             .arg(QFileInfo(path).fileName());
                return std::nullopt;
            }
            if (converted && converted->nb_samples > 0) {
                const auto* data = reinterpret_cast<const float*>(converted->data[0]);
                qint64 skip = 0;
                if (lead && *lead > 0)
                    samples.insert(samples.end(), std::size_t(*lead), 0.0f);
                else if (lead && *lead < 0)
                    skip = std::min<qint64>(-*lead, converted->nb_samples);
                // A negative lead can outlast one frame: at -1500 with 1024 samples a frame, 1024
                // are skipped, then 476. A positive lead is used up at once.
                if (lead)
                    *lead = *lead < 0 ? *lead + skip : 0;
                samples.insert(samples.end(), data + skip, data + converted->nb_samples);
            }
        }
        const std::size_t taken = std::min(wanted, samples.size());
        // A rest shorter than a window gives no level and is erased with the chunk. A full chunk
        // therefore has to hold a whole number of windows, or the later levels would shift in
        // time.
        for (std::size_t at = 0; at + window <= taken; at += window)
            levels.push_back(level(samples.data() + at, window));
        samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(taken));
    }
    return fromLevels(levels, start);
}

RecordingSpeechMap RecordingSpeechMap::fromLevels(const std::vector<float>& levels, double start)
{
    RecordingSpeechMap map;
    if (levels.empty())
        return map;
    std::vector<float> sorted = levels;
    // The level a tenth of the way up from the quietest stands for the background noise. This
    // works on a copy because it reorders, and the runs below need the original order.
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 10), sorted.end());
    const double floor = sorted[sorted.size() / 10];
    // A floor of -60 gives a threshold of -48; a floor of -80 would give -68 and is held at -50,
    // so faint noise in a very quiet track does not count.
    const double threshold = std::max(floor + floorRise, lowestThreshold);
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < levels.size();) {
        if (!(levels[i] > threshold)) {
            ++i;
            continue;
        }
        std::size_t e = i;
        while (e < levels.size() && levels[e] > threshold)
            ++e;
        // Run ends are exclusive. A run ending at 100 and one starting at 110 are 0.2 s apart and
        // become one; a start at 120 leaves 0.4 s and begins a new run.
        if (!runs.empty() && double(i - runs.back().second) * windowSeconds < joinGap)
            runs.back().second = e;
        else
            runs.emplace_back(i, e);
        i = e;
    }
    // Length is tested after joining, so short bursts close together survive as one span. Alone, 7
    // windows (0.14 s) are dropped and 8 (0.16 s) are kept.
    for (const auto& [s, e] : runs)
        if (!(double(e - s) * windowSeconds < shortestSpan))
            map.spans.emplace_back(start + double(s) * windowSeconds, start + double(e) * windowSeconds);
    return map;
}

std::vector<std::pair<double, double>> RecordingSpeechMap::placed(double offset, const RecordingCut& cut) const
{
    std::vector<std::pair<double, double>> result;
    for (const RecordingCut::Placed& placed : cut.placed) {
        if (!recordingClipSounds(placed.clip))
            continue;
        for (const RecordingCut::Placed::Part& part : placed.parts()) {
            // Only parts in which the source moves can carry speech; the others are passed over.
            const auto* moving = std::get_if<RecordingCut::Placed::Moving>(&part);
            if (!moving)
                continue;
            for (const auto& [a, b] : spans) {
                const double x = std::max(moving->from, a + offset);
                const double y = std::min(moving->to, b + offset);
                if (!(y - x > 0.000001))
                    continue;
                const double speed = placed.clip.speed;
                // For a part that plays source 10 to 20 s from cut second 4 at speed 2, speech at
                // 12 to 16 s lands at 5 to 7 s. The minimum keeps rounding from passing the part's
                // end.
                result.emplace_back(std::min(moving->end, moving->start + (x - moving->from) / speed),
                                    std::min(moving->end, moving->start + (y - moving->from) / speed));
            }
        }
    }
    // Speech split by a cut whose pieces touch or overlap becomes one range again.
    return joined(std::move(result), 0);
}

namespace RecordingMusicMix {

std::vector<std::pair<double, double>> dips(std::vector<std::pair<double, double>> speech)
{
    return joined(std::move(speech), dipJoin);
}

// Points in rising time within `span`, or none when the span is empty or the level is not above 0.
std::vector<std::pair<double, float>> points(float level, std::pair<double, double> span, double fadeIn,
                                             double fadeOut,
                                             const std::vector<std::pair<double, double>>& speech)
{
    const double S = span.first;
    const double E = span.second;
    if (!(E - S > 0) || !(level > 0))
        return {};
    fadeIn = fadeIn > 0 ? fadeIn : 0; // negative or not a number: none
    fadeOut = fadeOut > 0 ? fadeOut : 0;
    // Fades that do not fit are shrunk in proportion: 3 s and 5 s in a 4 s span become 1.5 s and
    // 2.5 s, meeting without overlap.
    if (fadeIn + fadeOut > E - S) {
        const double scale = (E - S) / (fadeIn + fadeOut);
        fadeIn *= scale;
        fadeOut *= scale;
    }
    // A dip outside the span still counts when its lead or tail reaches in.
    std::vector<std::pair<double, double>> taking;
    for (const auto& dip : dips(speech))
        if (dip.second + dipTail > S && dip.first - dipLead < E)
            taking.push_back(dip);

    // The times where a fade or a dip's ramp begins or ends; the gain is worked out at these
    // alone.
    std::vector<double> candidates{S, E, S + fadeIn, E - fadeOut};
    for (const auto& [a, b] : taking)
        candidates.insert(candidates.end(), {a - dipLead, a, b, b + dipTail});
    std::erase_if(candidates, [&](double t) { return t < S || t > E; });
    std::sort(candidates.begin(), candidates.end());
    std::vector<double> times;
    for (double t : candidates)
        if (times.empty() || t > times.back() + 0.0001)
            times.push_back(t);
    // Thinning may have kept a time just before the end instead of the end itself; the last point
    // has to lie exactly on it.
    if (!times.empty() && times.back() != E && E - times.back() <= 0.0001)
        times.back() = E;

    std::vector<std::pair<double, float>> result;
    for (double t : times) {
        double f = 1;
        if (fadeIn > 0 && t < S + fadeIn)
            f = std::min(f, (t - S) / fadeIn);
        if (fadeOut > 0 && t > E - fadeOut)
            f = std::min(f, (E - t) / fadeOut);
        f = std::clamp(f, 0.0, 1.0);
        double d = 1;
        // Overlapping dips take the lowest gain rather than multiplying. If `ducked` were 0.25,
        // halfway down the lead would give 0.625.
        for (const auto& [a, b] : taking) {
            if (t >= a && t <= b)
                d = std::min(d, double(ducked));
            else if (t > a - dipLead && t < a)
                d = std::min(d, 1 + (double(ducked) - 1) * (t - (a - dipLead)) / dipLead);
            else if (t > b && t < b + dipTail)
                d = std::min(d, double(ducked) + (1 - double(ducked)) * (t - b) / dipTail);
        }
        // Fade and dip multiply: a fade at 0.5 in a dip at 0.25 with level 0.8 gives 0.1.
        result.emplace_back(t, float(f * d) * level);
    }
    return result;
}

} // namespace RecordingMusicMix
