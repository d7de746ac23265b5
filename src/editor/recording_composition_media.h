#pragma once

#include "editor/recording_frame_source.h"
#include "editor/recording_playback.h"

#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class RecordingFrameFetcher;
namespace media {
class TrackDecoder;
class AudioResampler;
} // namespace media

// The pictures of a built composition: one frame fetcher (one decoder on its own thread) per
// video track, made when the track is first asked for.
class RecordingCompositionFrames final : public RecordingFrameSource {
public:
    RecordingCompositionFrames(const RecordingMedia& media, const RecordingPlayback::Made& made);
    ~RecordingCompositionFrames() override;

    std::optional<QImage> picture(qint32 track, double time, quint64 generation) override;
    void cancel(quint64 generation) override;
    // The files found damaged so far, each named, in the order found.
    QStringList damage() const;

private:
    RecordingFrameFetcher* fetcher(const RecordingComposition::Track& track);

    RecordingComposition composition_;
    double screenLength_ = 0;
    double cameraLength_ = 0;
    QString cameraPath_;
    std::atomic<quint64> cancelled_{0};
    mutable std::mutex lock_;
    std::map<qint32, std::unique_ptr<RecordingFrameFetcher>> fetchers_;
};

// The sound of a built composition, mixed: every sound track read from its file (resampled to
// 48 kHz float stereo), laid at its output place, scaled for its speed, at its volumes, summed.
// Reading forward reads each file forward; a file that stops part-way is silent from there.
// One caller at a time.
class RecordingSoundMixer final {
public:
    static constexpr int rate = 48000;

    RecordingSoundMixer(const RecordingMedia& media, const RecordingPlayback::Made& made);
    ~RecordingSoundMixer();
    RecordingSoundMixer(const RecordingSoundMixer&) = delete;
    RecordingSoundMixer& operator=(const RecordingSoundMixer&) = delete;

    // `frames` stereo frames of output from output second `from`, interleaved.
    std::vector<float> mix(double from, int frames);
    // The sound files found damaged so far, each named.
    QStringList damage() const;

    class Reader;

private:
    RecordingComposition composition_;
    std::map<qint32, RecordingVolumes> volumes_;
    std::map<qint32, std::unique_ptr<Reader>> readers_;
};
