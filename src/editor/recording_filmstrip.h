#pragma once

#include "editor/recording_media.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The small pictures of the recording that the timeline shows under its clips: made once per
// editor from the screen movie, at the middles of equal slices of the recording, and the one
// nearest a time found by bisection. They depict the recording, not the edit.
namespace RecordingFilmstrip {

// One picture: the time asked for (seconds into the recording, not the decoded frame's) and
// the picture, upright and at most `largest`. Lists of frames are sorted by time.
struct Frame {
    double time = 0;
    QImage image;
};

inline constexpr QSize largest{240, 120};
// A picture stands for a time when its frame lies at most this far from it, seconds.
inline constexpr double tolerance = 0.5;

// The times of at most `count` pictures, at most two a second: the middles of n equal slices
// of `length` seconds, on a grid of 1/600 s. None for a length that is not a positive number.
std::vector<double> times(double length, int count);

// The pictures of `media`'s screen movie at `times(media.length, count)`, from one forward
// decode that seeks ahead only over long stretches; a time with no frame within `tolerance`
// has no picture. None without a screen track or when the movie cannot be read, and none once
// `cancelled` (may be null) is set. Off the main thread; may take long.
std::vector<Frame> make(const RecordingMedia& media, int count,
                        const std::atomic<bool>* cancelled = nullptr);

// The frame of `frames` nearest `time` (a tie goes to the later one; before the first, the
// first; after the last, the last); none for an empty list. Any thread.
const Frame* nearest(const std::vector<Frame>& frames, double time);

// `make` as a job on Qt's thread pool, whose frames `done` gets on the main thread. The job
// stops, and `done` is never called, once this object is gone. Made on the main thread.
class Job final {
public:
    Job(const RecordingMedia& media, int count, std::function<void(std::vector<Frame>)> done);
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

private:
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace RecordingFilmstrip
