#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace media {
class TrackDecoder;
}

// The pictures of one movie's video track at any time. One decoder runs on a thread of its
// own and decodes ahead into a queue of at most `queueFrames` frames (`forwardQueueFrames` when
// reading forward); the frames asked for are turned into pictures on the asking thread and kept
// in a cache of `cacheFrames`. So one source holds at most queueFrames + cacheFrames + 1 frames
// (the one in the decoder's hands), besides what the codec keeps for its references.
//
// Reading forward decodes forward; a time behind the decoder, or more than `seekAhead`
// seconds past it, seeks to the key frame before it. A file that stops decoding part-way
// gives its last good picture for every later time and says why in `damage`.
class RecordingFrameFetcher final {
public:
    static constexpr int queueFrames = 4;
    // Reading forward, the codec's frame threads already decode several frames ahead: two more
    // waiting cover the asking threads' turns as well as four did, 6 MB less at 1080p. Never
    // fewer than two: a frame is handed over once the next one, where it ends, is known.
    static constexpr int forwardQueueFrames = 2;
    static_assert(forwardQueueFrames >= 2 && queueFrames >= 2);
    static constexpr int cacheFrames = 3;
    static constexpr double seekAhead = 2.0;
    // Pictures are at most this many pixels a side; a larger stream is scaled down to fit.
    static constexpr int maxSide = 8192;

    // The `nth` video track of the movie at `path`. `expected` is the track's length as the
    // project knows it (0: unknown): a file whose pictures end well before it is damaged.
    // `cancelled` (may be null): the cancel flag of the job the pictures are for; once set, the
    // file's opening and reading give up. `forward`: the pictures are asked for in order (an
    // export), so the decoder decodes several at once, on frame threads (its codec then holds up
    // to media::TrackDecoder::frameThreads() pictures more, by their size), and the cache keeps
    // only the last picture, the one a later time may show again.
    explicit RecordingFrameFetcher(const QString& path, int nth = 0, double expected = 0,
                                   const std::atomic<bool>* cancelled = nullptr, bool forward = false);
    ~RecordingFrameFetcher();
    RecordingFrameFetcher(const RecordingFrameFetcher&) = delete;
    RecordingFrameFetcher& operator=(const RecordingFrameFetcher&) = delete;

    bool isOpen() const { return open_; }
    // Why the file cannot be opened; names it.
    QString error() const { return error_; }
    // The size of every picture: the stream's first size, capped.
    QSize size() const { return size_; }

    // The picture shown at `seconds` of the track's media time: the frame with the latest time
    // at or before it (the first frame for a time before it). None when the file cannot be
    // opened, holds no picture at all, or `giveUp` says so while waiting for the decoder.
    std::optional<QImage> picture(double seconds, const std::function<bool()>& giveUp = {});
    // What went wrong part-way, naming the file; none while the file reads well.
    std::optional<QString> damage() const;
    // Wakes a `picture` call waiting for the decoder, so that it asks `giveUp` again.
    void wake();

private:
    struct Decoded;
    struct Shown {
        double at = 0;
        double end = 0;
        QImage image;
    };

    void decodeLoop();
    QImage convert(const Decoded& decoded);
    const Shown* cached(double seconds) const;

    QString path_;
    QString error_;
    bool open_ = false;
    QSize size_;
    double expected_ = 0;
    int cacheLimit_ = cacheFrames;
    int queueLimit_ = queueFrames;
    double frameLength_ = 0;
    std::unique_ptr<media::TrackDecoder> decoder_;

    std::mutex fetchLock_; // one request at a time; guards the cache and the converter
    std::vector<Shown> cache_;
    struct Converter;
    std::unique_ptr<Converter> converter_;

    mutable std::mutex lock_; // guards what the decoder thread and the asking threads share
    std::condition_variable changed_;
    std::deque<Decoded> queue_;
    std::optional<double> seekTo_;
    // Media time of the newest frame decoded since the last seek (none yet: -infinity), and
    // the time of that seek.
    double position_ = -std::numeric_limits<double>::infinity();
    double aim_ = 0;
    bool seeking_ = false;
    bool ended_ = false;
    bool stop_ = false;
    std::optional<QString> damage_;
    std::thread thread_;
};
