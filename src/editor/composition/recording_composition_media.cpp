#include "editor/composition/recording_composition_media.h"

#include "editor/composition/recording_frame_fetcher.h"
#include "editor/recording_media.h"
#include "media/audio_resampler.h"
#include "media/time_stretch.h"
#include "media/track_decoder.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

RecordingCompositionFrames::RecordingCompositionFrames(const RecordingMedia& media,
                                                       const RecordingPlayback::Made& made,
                                                       const std::atomic<bool>* jobCancelled, bool forward)
    : composition_(made.composition), screenLength_(media.length), jobCancelled_(jobCancelled), forward_(forward)
{
    if (media.camera) {
        cameraPath_ = media.camera->path;
        cameraLength_ = media.camera->length;
    }
}

RecordingCompositionFrames::~RecordingCompositionFrames() = default;

RecordingFrameFetcher* RecordingCompositionFrames::fetcher(const RecordingComposition::Track& track)
{
    std::lock_guard guard(lock_);
    std::unique_ptr<RecordingFrameFetcher>& slot = fetchers_[track.id];
    if (!slot)
        slot = std::make_unique<RecordingFrameFetcher>(track.path, track.index,
                                                       track.path == cameraPath_ ? cameraLength_ : screenLength_,
                                                       jobCancelled_, forward_);
    return slot.get();
}

std::optional<QImage> RecordingCompositionFrames::picture(qint32 id, double time, quint64 generation)
{
    if (generation < cancelled_.load())
        return std::nullopt;
    const RecordingComposition::Track* track = composition_.track(id);
    if (!track || track->medium != RecordingComposition::Medium::video)
        return std::nullopt;
    const RecordingComposition::Segment* segment = track->at(time);
    if (!segment)
        return std::nullopt;
    RecordingFrameFetcher* source = fetcher(*track);
    return source->picture(segment->sourceTime(time), [&] { return generation < cancelled_.load(); });
}

void RecordingCompositionFrames::cancel(quint64 generation)
{
    quint64 seen = cancelled_.load();
    while (seen < generation && !cancelled_.compare_exchange_weak(seen, generation)) {
    }
    std::lock_guard guard(lock_);
    for (auto& [id, fetcher] : fetchers_)
        fetcher->wake();
}

QStringList RecordingCompositionFrames::damage() const
{
    QStringList found;
    std::lock_guard guard(lock_);
    for (const auto& [id, fetcher] : fetchers_) {
        std::optional<QString> why = fetcher->damage();
        if (!why && !fetcher->isOpen())
            why = fetcher->error();
        if (why && !found.contains(*why))
            found.append(*why);
    }
    return found;
}

// One sound track of a file read as 48 kHz float stereo, kept in a window that reading
// forward slides along; a jump back, or far ahead, seeks.
class RecordingSoundMixer::Reader {
public:
    Reader(const QString& path, int index, const std::atomic<bool>* cancelled, media::Container container)
        : decoder_(path, AVMEDIA_TYPE_AUDIO, index, 0, cancelled, media::TrackDecoder::Threading::slices, container)
    {}

    // Stereo frames [first, first + count) of the track at 48 kHz; silence where it has none.
    std::vector<float> frames(qint64 first, qint64 count)
    {
        std::vector<float> out(std::size_t(std::max<qint64>(count, 0)) * 2, 0.0f);
        if (!decoder_.isOpen() || count <= 0)
            return out;
        const qint64 bufferEnd = start_ + qint64(buffer_.size() / 2);
        if (!started_ || first < start_ || first > bufferEnd + rate * 2) {
            decoder_.seek(double(first) / rate);
            resampler_ = std::make_unique<media::AudioResampler>();
            buffer_.clear();
            started_ = false;
            ended_ = false;
        }
        while (!ended_ && (!started_ || start_ + qint64(buffer_.size() / 2) < first + count)) {
            double at = 0;
            media::FramePtr frame = decoder_.next(&at);
            media::FramePtr converted = frame ? resampler_->convert(*frame) : resampler_->drain();
            if (!frame)
                ended_ = true;
            if (!converted || converted->nb_samples <= 0)
                continue;
            if (!started_) {
                start_ = qint64(std::llround(at * rate));
                started_ = true;
            }
            const auto* data = reinterpret_cast<const float*>(converted->data[0]);
            buffer_.insert(buffer_.end(), data, data + qsizetype(converted->nb_samples) * 2);
        }
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = first + i - start_;
            if (started_ && at >= 0 && at < qint64(buffer_.size() / 2)) {
                out[std::size_t(i) * 2] = buffer_[std::size_t(at) * 2];
                out[std::size_t(i) * 2 + 1] = buffer_[std::size_t(at) * 2 + 1];
            }
        }
        // What lies more than a second behind this read is not needed again going forward; it
        // goes once it is a second's worth, so that the window is not moved at every read.
        const qint64 keepFrom = first - rate;
        if (started_ && keepFrom > start_ + rate) {
            const qint64 drop = std::min<qint64>(keepFrom - start_, qint64(buffer_.size() / 2));
            buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(drop * 2));
            start_ += drop;
        }
        return out;
    }

    std::optional<QString> damage() const
    {
        if (decoder_.state() == media::TrackDecoder::State::damaged)
            return decoder_.error();
        return std::nullopt;
    }

private:
    media::TrackDecoder decoder_;
    std::unique_ptr<media::AudioResampler> resampler_ = std::make_unique<media::AudioResampler>();
    std::vector<float> buffer_;
    qint64 start_ = 0;
    bool started_ = false;
    bool ended_ = false;
};

// The stretch of one sound track's current segment, carried on from one read to the next.
struct RecordingSoundMixer::Stretch {
    std::size_t segment = 0;
    std::unique_ptr<media::TimeStretch> stretch;
    qint64 fed = 0;  // the next source frame to hand to the stretch
    qint64 next = 0; // the output frame the stretch gives next
    qint64 skip = 0; // stretched frames to throw away before `next`
};

namespace {

// How much sound a fresh stretch is given before the place it starts at (in output seconds),
// so that it has settled when that place comes, and how far ahead a read may jump while the
// stretch goes on (skipping what lies between) rather than starting afresh.
constexpr double mixerStretchLead = 0.1;
constexpr double mixerStretchSkip = 1;
// Source frames handed to a stretch at a time.
constexpr qint64 mixerStretchPiece = 4096;

} // namespace

RecordingSoundMixer::RecordingSoundMixer(const RecordingMedia& media, const RecordingPlayback::Made& made,
                                         const std::atomic<bool>* jobCancelled)
    : composition_(made.composition), jobCancelled_(jobCancelled), volumes_(made.audioMix),
      musicTrack_(made.musicTrack)
{
    if (musicTrack_ != 0)
        onMusicBroken_ = media.onMusicBroken(made.musicFile);
}

RecordingSoundMixer::~RecordingSoundMixer() = default;

std::vector<float> RecordingSoundMixer::stretched(const RecordingComposition::Track& track,
                                                  std::size_t index, Reader& reader, qint64 base,
                                                  qint64 i0, qint64 i1)
{
    const RecordingComposition::Segment& segment = track.segments[index];
    const double tempo = segment.source / segment.length;
    const qint64 first = base + i0;
    std::unique_ptr<Stretch>& state = stretches_[track.id];
    const bool carriesOn = state && state->stretch && state->segment == index &&
                           first >= state->next &&
                           first - state->next <= qint64(mixerStretchSkip * rate);
    if (!carriesOn) {
        state = std::make_unique<Stretch>();
        state->segment = index;
        state->stretch = std::make_unique<media::TimeStretch>(tempo, rate, 2);
        // Stretch output frame 0 stands for source frame `fed`; the frames before `first` go.
        const double source = segment.sourceTime(double(first) / rate) * rate;
        state->fed = qint64(std::floor(source - mixerStretchLead * rate * tempo));
        state->skip = std::max<qint64>(0, std::llround((source - double(state->fed)) / tempo));
        state->next = first;
    }
    state->skip += first - state->next;
    state->next = first;

    const qint64 count = i1 - i0;
    std::vector<float> out(std::size_t(count) * 2, 0.0f);
    media::TimeStretch& stretch = *state->stretch;
    if (!stretch.isValid())
        return out;
    std::vector<float> scrap;
    qint64 got = 0;
    while (got < count) {
        if (state->skip > 0 && stretch.available() > 0) {
            scrap.resize(std::size_t(std::min<qint64>(state->skip, stretch.available())) * 2);
            state->skip -= stretch.pull(scrap.data(), int(scrap.size() / 2));
            continue;
        }
        if (state->skip == 0 && stretch.available() > 0) {
            got += stretch.pull(out.data() + got * 2,
                                int(std::min<qint64>(count - got, stretch.available())));
            continue;
        }
        // Before the file's start there is only silence; the file is not asked for it.
        std::vector<float> piece =
            state->fed + mixerStretchPiece <= 0
                ? std::vector<float>(std::size_t(mixerStretchPiece) * 2, 0.0f)
                : reader.frames(state->fed, mixerStretchPiece);
        if (!stretch.push(piece.data(), int(mixerStretchPiece)))
            break;
        state->fed += mixerStretchPiece;
    }
    state->next = first + got;
    return out;
}

void RecordingSoundMixer::render(const RecordingComposition::Track& track, qint64 first, int frames,
                                 std::vector<float>& into)
{
    into.assign(std::size_t(std::max(frames, 0)) * 2, 0.0f);
    const double from = double(first) / rate;
    const double to = from + double(frames) / rate;
    for (std::size_t index = 0; index < track.segments.size(); ++index) {
        const RecordingComposition::Segment& segment = track.segments[index];
        const double a = std::max(from, segment.at);
        const double b = std::min(to, segment.at + segment.length);
        if (!(b > a))
            continue;
        const auto i0 = qint64(std::ceil((a - from) * rate - 1e-6));
        const auto i1 = std::min<qint64>(frames, qint64(std::ceil((b - from) * rate - 1e-6)));
        if (i1 <= i0)
            continue;
        std::unique_ptr<Reader>& reader = readers_[track.id];
        if (!reader)
            reader = std::make_unique<Reader>(track.path, track.index, jobCancelled_,
                                              track.id == musicTrack_ ? media::Container::soundFile
                                                                      : media::Container::movie);
        const double ratio = segment.source / segment.length;
        if (std::abs(ratio - 1) > 1e-9) {
            const std::vector<float> sound = stretched(track, index, *reader, first, i0, i1);
            std::copy(sound.begin(), sound.end(), into.begin() + std::ptrdiff_t(i0) * 2);
            continue;
        }
        const double s0 = segment.sourceTime(from + double(i0) / rate);
        const auto start = qint64(std::floor(s0 * rate));
        const auto count = qint64(std::ceil(double(i1 - i0) * ratio)) + 2;
        const std::vector<float> source = reader->frames(start, count);
        // At the file's own pace on its own sample grid (the usual case) the read is the sound
        // itself: copied, not interpolated sample by sample.
        if (const double offset = s0 * rate - double(start); std::abs(ratio - 1) <= 1e-12 &&
                                                            std::abs(offset - std::round(offset)) < 1e-6) {
            const auto shift = qint64(std::llround(offset));
            const qint64 n = std::min<qint64>(i1 - i0, count - shift);
            if (n > 0)
                std::copy_n(source.begin() + std::ptrdiff_t(shift) * 2, std::ptrdiff_t(n) * 2,
                            into.begin() + std::ptrdiff_t(i0) * 2);
            continue;
        }
        for (qint64 i = i0; i < i1; ++i) {
            const double p = segment.sourceTime(from + double(i) / rate) * rate - double(start);
            const auto k = qint64(std::floor(p));
            if (k < 0 || k + 1 >= count)
                continue;
            const auto f = float(p - double(k));
            for (std::size_t c = 0; c < 2; ++c)
                into[std::size_t(i) * 2 + c] =
                    source[std::size_t(k) * 2 + c] * (1 - f) + source[std::size_t(k + 1) * 2 + c] * f;
        }
    }
}

std::vector<float> RecordingSoundMixer::mix(double from, int frames)
{
    std::vector<float> out(std::size_t(std::max(frames, 0)) * 2, 0.0f);
    if (frames <= 0)
        return out;
    const qint64 base = std::llround(from * rate);
    std::vector<float> sound;
    std::vector<float> gains;
    for (const RecordingComposition::Track& track : composition_.tracks) {
        if (track.medium != RecordingComposition::Medium::audio)
            continue;
        const auto volumes = volumes_.find(track.id);
        Shaper& shaper = shapers_[track.id];
        if (!shaper.made) {
            shaper.made = true;
            if (volumes != volumes_.end())
                shaper.tap = RecordingSoundTap::make(volumes->second.shaping());
            if (shaper.tap)
                shaper.tap->prepare({true, 32, double(rate), 2});
        }
        // A tap that lags (the clean-up) is given the sound that far ahead, and after a jump
        // first the sound it lags by, so that what comes out lines up with this read.
        const int lag = shaper.tap ? shaper.tap->latency() : 0;
        if (lag > 0 && shaper.next != base) {
            shaper.tap->cleaner()->restart();
            render(track, base, lag, sound);
            shaper.tap->process(sound.data(), lag);
        }
        render(track, base + lag, frames, sound);
        if (shaper.tap)
            shaper.tap->process(sound.data(), frames);
        shaper.next = base + frames;
        if (volumes == volumes_.end()) {
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] += sound[i];
        } else {
            const RecordingVolumes& table = volumes->second;
            gains.resize(std::size_t(frames));
            table.fill(from, 1.0 / rate, gains);
            for (int i = 0; i < frames; ++i) {
                out[std::size_t(i) * 2] += sound[std::size_t(i) * 2] * gains[std::size_t(i)];
                out[std::size_t(i) * 2 + 1] += sound[std::size_t(i) * 2 + 1] * gains[std::size_t(i)];
            }
        }
        if (track.id == musicTrack_ && !musicBroken_)
            if (const auto reader = readers_.find(track.id); reader != readers_.end() && reader->second->damage()) {
                musicBroken_ = true;
                if (onMusicBroken_)
                    onMusicBroken_();
            }
    }
    // The sum of several sources is held under full scale as each boosted one is.
    for (float& sample : out)
        sample = recordingSoftClip(sample);
    return out;
}

QStringList RecordingSoundMixer::damage() const
{
    QStringList found;
    // Music that stops reading plays as silence from there and is the media's problem, not a
    // damaged source.
    for (const auto& [id, reader] : readers_)
        if (const std::optional<QString> why = reader->damage(); id != musicTrack_ && why && !found.contains(*why))
            found.append(*why);
    return found;
}
