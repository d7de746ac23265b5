#pragma once

#include <QImage>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The person masks of a recording's camera pictures for one composition, worked out one at a
// time on a thread of the masks' own, never on the compositor's threads, which only ask and
// wait. Masks are kept for the newest `keptMasks` camera pictures, by the identity of the
// picture (`QImage::cacheKey`: the decoded frame handed out again is the same picture), so a
// camera picture drawn under several output frames is segmented once.
//
// An export waits for the mask of every picture. The preview waits only when no mask of a
// picture within `standIn` seconds is kept (the first picture, a jump); otherwise it draws with
// the nearest kept mask while the picture's own is worked out, and only the newest picture
// asked for waits to be worked out, so masks never fall behind playback.
class RecordingCameraMasks final {
public:
    enum class Quality { preview, exporting };
    // A picture's mask at its recording time (one-channel, any size, the person white); none
    // when it cannot tell, with `failure` set when the segmentation failed rather than found no
    // person (which is logged). Runs on the masks' thread only, one picture at a time.
    using Segment = std::function<std::optional<QImage>(const QImage& picture, double time, QString* failure)>;

    static constexpr int keptMasks = 2;
    static constexpr double standIn = 0.5;

    RecordingCameraMasks(Quality quality, Segment segment);
    ~RecordingCameraMasks();
    RecordingCameraMasks(const RecordingCameraMasks&) = delete;
    RecordingCameraMasks& operator=(const RecordingCameraMasks&) = delete;

    // Masks from a segmenter of the platform's kind with a state of its own; none where the
    // platform has no segmenter.
    static std::shared_ptr<RecordingCameraMasks> fromPlatform(Quality quality);

    Quality quality() const { return quality_; }
    // The mask of `picture` (a null image when there is none); from any thread.
    QImage mask(const QImage& picture, double time);
    // Starts working out the mask of `picture` without waiting for it (`mask` then waits for
    // that work); from any thread.
    void ask(const QImage& picture, double time);
    // Masks worked out so far (not answered from those kept).
    quint64 workedOut() const;

private:
    struct Job {
        qint64 key = 0;
        QImage picture;
        double time = 0;
        bool done = false;
        QImage mask;
    };
    struct Kept {
        qint64 key = 0;
        double time = 0;
        QImage mask;
    };

    void run();
    // The job of `picture`, made and queued when it is neither kept nor asked for; none when its
    // mask is kept. Under `lock_`.
    std::shared_ptr<Job> jobOf(const QImage& picture, double time, const Kept** keptMask);
    const Kept* kept(qint64 key) const;
    const Kept* nearest(double time) const;

    const Quality quality_;
    const Segment segment_;
    mutable std::mutex lock_; // guards everything below but the thread
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Job>> waiting_;
    std::shared_ptr<Job> working_;
    std::deque<Kept> kept_; // newest first
    quint64 workedOut_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
