/*
 * Reads a sound file through the movie reader and reduces it to one peak per bucket, giving up
 * with an empty result on failure or cancellation.
 */
#include "editor/tracks/audio/ui/recording_music_waveform.h"

#include "media/movie_reader.h"

#include <algorithm>
#include <cmath>

namespace RecordingMusicWaveform {

std::vector<float> peaks(const QString& path, const std::atomic<bool>* cancelled)
{
    media::MovieReader reader(path, cancelled, media::openingBudget, media::Container::soundFile);
    if (!reader.isOpen())
        return {};
    constexpr auto bucketFrames = qint64(48000 * bucketSeconds);
    std::vector<float> out;
    float loudest = 0;
    qint64 inBucket = 0;
    // The counters live outside the callback, so a bucket can span decoded blocks. Samples are
    // taken in pairs, one pair a frame, and 2400 frames fill a bucket: 6000 frames give two full
    // buckets and a last one of 1200.
    const bool read = reader.readSound([&](media::DecodedSound&& sound) {
        for (std::size_t i = 0; i + 1 < sound.samples.size(); i += 2) {
            loudest =
                std::max({loudest, std::abs(sound.samples[i]), std::abs(sound.samples[i + 1])});
            if (++inBucket == bucketFrames) {
                out.push_back(std::min(loudest, 1.0f));
                loudest = 0;
                inBucket = 0;
            }
        }
        return !(cancelled && cancelled->load());
    });
    if (!read || (cancelled && cancelled->load()))
        return {};
    if (inBucket > 0)
        out.push_back(std::min(loudest, 1.0f));
    return out;
}

} // namespace RecordingMusicWaveform
