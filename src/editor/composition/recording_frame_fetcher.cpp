#include "editor/composition/recording_frame_fetcher.h"

#include "media/colour_converter.h"
#include "media/track_decoder.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

// Output times reach the fetcher through sums of real seconds: a time a hair before a frame's
// own time still means that frame.
constexpr double fetchSlack = 0.0001;

// The stream's size held within the cap, kept even, and its shape kept.
QSize cappedPictureSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    const int side = RecordingFrameFetcher::maxSide;
    if (width > side || height > side) {
        const double scale = double(side) / std::max(width, height);
        width = int(std::lround(width * scale));
        height = int(std::lround(height * scale));
    }
    return {std::max(2, width & ~1), std::max(2, height & ~1)};
}

void releaseFetchedFrame(void* frame)
{
    media::FramePtr owned(static_cast<AVFrame*>(frame));
}

} // namespace

struct RecordingFrameFetcher::Decoded {
    double at = 0;
    media::SharedFrame frame;
    bool first = false;  // the first frame after a seek
    double target = 0;   // the time that seek went for
};

struct RecordingFrameFetcher::Converter {
    explicit Converter(QSize size) : colour(size.width(), size.height(), AV_PIX_FMT_BGRA) {}
    media::ColourConverter colour;
};

RecordingFrameFetcher::RecordingFrameFetcher(const QString& path, int nth, double expected,
                                             const std::atomic<bool>* cancelled, bool forward)
    : path_(path), expected_(expected), cacheLimit_(forward ? 1 : cacheFrames),
      queueLimit_(forward ? forwardQueueFrames : queueFrames)
{
    using Threading = media::TrackDecoder::Threading;
    decoder_ = std::make_unique<media::TrackDecoder>(path, AVMEDIA_TYPE_VIDEO, nth, 0, cancelled,
                                                     forward ? Threading::frames : Threading::slices);
    if (!decoder_->isOpen()) {
        error_ = decoder_->error();
        return;
    }
    const AVCodecParameters* parameters = decoder_->stream()->codecpar;
    size_ = cappedPictureSize(parameters->width, parameters->height);
    if (size_.isEmpty()) {
        error_ = QStringLiteral("“%1” cannot be read: its pictures have no size").arg(QFileInfo(path).fileName());
        return;
    }
    frameLength_ = decoder_->frameLength();
    converter_ = std::make_unique<Converter>(size_);
    open_ = true;
    thread_ = std::thread([this] { decodeLoop(); });
}

RecordingFrameFetcher::~RecordingFrameFetcher()
{
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    // A read under way (a slow file, a long stretch passed over) gives up at once.
    decoder_->interrupt();
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::optional<QString> RecordingFrameFetcher::damage() const
{
    std::lock_guard guard(lock_);
    return damage_;
}

void RecordingFrameFetcher::wake()
{
    { std::lock_guard guard(lock_); }
    changed_.notify_all();
}

void RecordingFrameFetcher::decodeLoop()
{
    bool first = true;
    double target = 0;
    std::unique_lock lock(lock_);
    while (true) {
        changed_.wait(lock, [&] {
            return stop_ || seekTo_ || (!ended_ && int(queue_.size()) < queueLimit_);
        });
        if (stop_)
            return;
        if (seekTo_) {
            target = *seekTo_;
            seekTo_.reset();
            lock.unlock();
            decoder_->seek(target);
            lock.lock();
            if (seekTo_)
                continue;
            seeking_ = false;
            first = true;
            position_ = -std::numeric_limits<double>::infinity();
            ended_ = false;
            changed_.notify_all();
            continue;
        }
        lock.unlock();
        double at = 0;
        media::FramePtr frame = decoder_->next(&at);
        lock.lock();
        if (stop_ || seekTo_)
            continue;
        if (!frame) {
            ended_ = true;
            if (decoder_->state() == media::TrackDecoder::State::damaged) {
                damage_ = decoder_->error();
            } else if (expected_ > 0 && std::isfinite(position_) &&
                       position_ + std::max(frameLength_, 0.0) < expected_ - 0.5) {
                // The header and the fragments read may agree, yet the recording was longer:
                // the file lost its end.
                damage_ = QStringLiteral("“%1” is damaged: its pictures end at %2 s of %3 s")
                              .arg(QFileInfo(path_).fileName())
                              .arg(position_ + frameLength_, 0, 'f', 2)
                              .arg(expected_, 0, 'f', 2);
            } else if (expected_ > 0 && !std::isfinite(position_) && target < expected_ - 0.5) {
                // Nothing at all after a jump to a time the recording holds: the file lost it.
                damage_ = QStringLiteral("“%1” is damaged: it holds no pictures at %2 s of %3 s")
                              .arg(QFileInfo(path_).fileName())
                              .arg(target, 0, 'f', 2)
                              .arg(expected_, 0, 'f', 2);
            }
            changed_.notify_all();
            continue;
        }
        queue_.push_back({at, media::share(std::move(frame)), first, target});
        first = false;
        position_ = at;
        changed_.notify_all();
    }
}

QImage RecordingFrameFetcher::convert(const Decoded& decoded)
{
    media::FramePtr bgra = converter_->colour.convert(*decoded.frame);
    if (!bgra)
        return {};
    AVFrame* raw = bgra.release();
    return QImage(raw->data[0], raw->width, raw->height, raw->linesize[0], QImage::Format_RGB32,
                  releaseFetchedFrame, raw);
}

const RecordingFrameFetcher::Shown* RecordingFrameFetcher::cached(double seconds) const
{
    for (const Shown& shown : cache_)
        if (shown.at <= seconds + fetchSlack && seconds + fetchSlack < shown.end)
            return &shown;
    return nullptr;
}

std::optional<QImage> RecordingFrameFetcher::picture(double seconds, const std::function<bool()>& giveUp)
{
    if (!open_ || !std::isfinite(seconds))
        return std::nullopt;
    std::lock_guard fetching(fetchLock_);
    if (const Shown* shown = cached(seconds))
        return shown->image;
    const double wanted = seconds + fetchSlack;
    const double never = std::numeric_limits<double>::infinity();
    std::unique_lock lock(lock_);
    auto seek = [&] {
        queue_.clear();
        seekTo_ = seconds;
        aim_ = seconds;
        seeking_ = true;
        ended_ = false;
        changed_.notify_all();
    };
    std::optional<Decoded> found;
    double end = never;
    while (!found) {
        if (giveUp && giveUp())
            return std::nullopt;
        if (!seeking_) {
            // Frames the time has passed are of no more use.
            bool dropped = false;
            while (queue_.size() >= 2 && queue_[1].at <= wanted) {
                queue_.pop_front();
                dropped = true;
            }
            if (dropped)
                changed_.notify_all();
            if (!queue_.empty()) {
                const Decoded& front = queue_.front();
                // The first frame after a seek stands for the times before it down to the seek's
                // (the file's first frame, for a time before any frame).
                const bool reaches = front.at <= wanted || (front.first && front.target <= wanted);
                // A run of frames that follows a seek heads for that seek's time, however far
                // before it its key frame lay.
                if (!reaches || wanted > std::max(front.at, front.target) + seekAhead) {
                    seek();
                } else if (queue_.size() >= 2 || ended_) {
                    found = front;
                    end = queue_.size() >= 2 ? queue_[1].at : never;
                    queue_.pop_front();
                    changed_.notify_all();
                    break;
                }
            } else if (ended_) {
                if (position_ > wanted)
                    seek();
                else
                    // Nothing more to decode: the last picture shown stands (none when the
                    // file gave no picture at all).
                    break;
            } else {
                // Right after a seek the decoder heads for the time it was sent to.
                const double from = std::isfinite(position_) ? std::max(position_, aim_) : aim_;
                if ((std::isfinite(position_) && position_ > wanted) || aim_ > wanted || wanted > from + seekAhead)
                    seek();
            }
        }
        changed_.wait(lock);
    }
    lock.unlock();
    if (!found) {
        double latest = -never;
        const Shown* last = nullptr;
        for (const Shown& shown : cache_)
            if (shown.end == never && shown.at > latest)
                last = &shown, latest = shown.at;
        if (last)
            return last->image;
        return std::nullopt;
    }
    Shown shown{std::min(found->at, seconds), end, convert(*found)};
    if (shown.image.isNull())
        return std::nullopt;
    if (int(cache_.size()) >= cacheLimit_)
        cache_.erase(cache_.begin());
    cache_.push_back(shown);
    return shown.image;
}
