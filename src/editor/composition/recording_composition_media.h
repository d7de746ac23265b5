#pragma once

#include "editor/composition/recording_frame_source.h"
#include "editor/composition/recording_playback.h"
#include "editor/composition/recording_sound_shaping.h"

#include <QString>

#include <atomic>
#include <functional>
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
// video track, made when the track is first asked for. `jobCancelled` (may be null; it must
// outlive the frames): the cancel flag of the job they are for, which stops every file's
// opening and reading once set. `forward`: the job goes through the output in order (an
// export), and each fetcher decodes ahead on frame threads.
class RecordingCompositionFrames final : public RecordingFrameSource {
public:
    RecordingCompositionFrames(const RecordingMedia& media, const RecordingPlayback::Made& made,
                               const std::atomic<bool>* jobCancelled = nullptr, bool forward = false);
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
    const std::atomic<bool>* jobCancelled_ = nullptr;
    bool forward_ = false;
    std::atomic<quint64> cancelled_{0};
    mutable std::mutex lock_;
    std::map<qint32, std::unique_ptr<RecordingFrameFetcher>> fetchers_;
};

// The sound of a built composition, mixed: every sound track read from its file (resampled to
// 48 kHz float stereo), laid at its output place, shaped by its tap (channel, clean-up, boost),
// at its volumes, summed and held under full scale by the soft clip. The same mix plays in
// the preview and goes into the export. A stretch played
// faster or slower is stretched in time at its own pitch; reading on from where the last read
// ended carries the stretch on seamlessly, any other read starts it afresh at that place.
// Reading forward reads each file forward; a file that stops part-way is silent from there.
// `jobCancelled` as for the frames. One caller at a time.
class RecordingSoundMixer final {
public:
    static constexpr int rate = 48000;

    RecordingSoundMixer(const RecordingMedia& media, const RecordingPlayback::Made& made,
                        const std::atomic<bool>* jobCancelled = nullptr);
    ~RecordingSoundMixer();
    RecordingSoundMixer(const RecordingSoundMixer&) = delete;
    RecordingSoundMixer& operator=(const RecordingSoundMixer&) = delete;

    // `frames` stereo frames of output from output second `from`, interleaved.
    std::vector<float> mix(double from, int frames);
    // The sound files found damaged so far, each named; music that stopped reading is not one
    // of them: it plays as silence and the media keeps it as damaged.
    QStringList damage() const;

    class Reader;
    struct Stretch;

private:
    struct Shaper {
        bool made = false;
        std::unique_ptr<RecordingSoundTap> tap;
        qint64 next = -1; // the output frame the last read ended at
    };
    // The unshaped sound of `track` for `frames` output frames from output frame `first`.
    void render(const RecordingComposition::Track& track, qint64 first, int frames, std::vector<float>& into);
    // Sound of segment `index` of `track` for output frames [i0, i1) of a read whose frame 0 is
    // output frame `base`, stretched at its pitch: (i1 - i0) interleaved stereo frames.
    std::vector<float> stretched(const RecordingComposition::Track& track, std::size_t index,
                                 Reader& reader, qint64 base, qint64 i0, qint64 i1);

    RecordingComposition composition_;
    const std::atomic<bool>* jobCancelled_ = nullptr;
    std::map<qint32, RecordingVolumes> volumes_;
    std::map<qint32, std::unique_ptr<Reader>> readers_;
    std::map<qint32, std::unique_ptr<Stretch>> stretches_; // one at a time per sound track
    std::map<qint32, Shaper> shapers_;
    qint32 musicTrack_ = 0;
    bool musicBroken_ = false;
    std::function<void()> onMusicBroken_;
};
