/*
 * Decodes one stretch of a sound file into mono float samples placed on the recording's time line.
 * The result starts at full length and silent; frames are then decoded, resampled and copied to
 * their index until the stretch is covered or the file ends. Whatever the file does not fill stays
 * silent.
 */
#include "editor/tracks/captions/recording_caption_audio.h"

#include "media/audio_resampler.h"
#include "media/track_decoder.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace RecordingCaptionAudio {

RecordingCaptionOutcome<std::vector<float>> read(const RecordingMedia::Sound& sound, double from, double to,
                                                 const std::atomic<bool>& cancel)
{
    const double span = (to - from) * rate;
    const qint64 count = std::isfinite(span) ? std::llround(span) : 0;
    if (count < 1)
        return std::vector<float>();
    // The span in seconds of the file.
    const double low = std::max(from - sound.start, 0.0);
    // With a long sound starting at 1 s, a request for 0.5 to 2 s reads file seconds 0 to 1.
    // `offset` is then −8,000, so file sample 0 lands at index 8,000.
    const double high = std::min(to - sound.start, sound.length);
    std::vector<float> samples(std::size_t(count), 0.0f);
    if (!(low < high) || sound.path.isEmpty())
        return samples;
    if (cancel)
        return RecordingCaptionStop::cancelled();

    static std::mutex decoding;
    const std::lock_guard guard(decoding);
    media::TrackDecoder decoder(sound.path, AVMEDIA_TYPE_AUDIO, sound.index, 0, &cancel);
    // Tested before `isOpen`, so an opening broken off by `cancel` is reported as cancelled and
    // not as a fault.
    if (cancel)
        return RecordingCaptionStop::cancelled();
    if (!decoder.isOpen())
        return RecordingCaptionStop::fault(decoder.error());
    if (low > 0 && !decoder.seek(low))
        return cancel ? RecordingCaptionStop::cancelled() : RecordingCaptionStop::fault(decoder.error());
    media::AudioResampler resampler({rate, 1, AV_SAMPLE_FMT_FLT});
    // Samples are counted in the file's time: `offset` is the file sample at index 0, `first`
    // and `last` the bounds of the span asked for, `at` the next converted sample's.
    const qint64 offset = std::llround((from - sound.start) * rate);
    const qint64 first = std::llround(low * rate);
    const qint64 last = std::llround(high * rate);
    std::optional<qint64> at;
    for (;;) {
        if (cancel)
            return RecordingCaptionStop::cancelled();
        double time = 0;
        const media::FramePtr frame = decoder.next(&time);
        if (!frame && cancel)
            return RecordingCaptionStop::cancelled();
        if (!frame && decoder.state() == media::TrackDecoder::State::damaged)
            return RecordingCaptionStop::fault(decoder.error());
        // Only the first frame's time is taken. From there the position advances by the samples
        // the resampler hands out, which need not match the frame just fed in.
        if (frame && !at)
            at = std::llround(time * rate);
        const media::FramePtr converted = frame ? resampler.convert(*frame) : resampler.drain();
        if (frame && !converted)
            return RecordingCaptionStop::fault(
                QStringLiteral("“%1” cannot be read: its sound cannot be converted").arg(QFileInfo(sound.path).fileName()));
        if (converted && at) {
            const auto* data = reinterpret_cast<const float*>(converted->data[0]);
            for (int i = 0; i < converted->nb_samples; ++i) {
                const qint64 position = *at + i;
                const qint64 index = position - offset;
                // `first`, `last`, `offset` and `count` are each rounded on their own and can
                // disagree by a sample, so the index is checked as well as the file position.
                if (position >= first && position < last && index >= 0 && index < count)
                    samples[std::size_t(index)] = data[i];
            }
            *at += converted->nb_samples;
        }
        if (!frame || (at && *at >= last))
            break;
    }
    return samples;
}

} // namespace RecordingCaptionAudio
