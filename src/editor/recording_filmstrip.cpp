#include "editor/recording_filmstrip.h"

#include "media/colour_converter.h"
#include "media/track_decoder.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace RecordingFilmstrip {

namespace {

// Farther than this past the newest frame decoded, a time is reached sooner by seeking to
// the key frame before it than by decoding on (the recorder writes one every two seconds).
constexpr double seekAhead = 2.0;
// The codec's threads: the filmstrip is background work beside the preview.
constexpr int decodeThreads = 2;

// The size a frame of `size` is drawn at: upright, within `largest` with its shape kept, never
// enlarged; before the turn, so sides swapped when the turn is a quarter one.
QSize drawnSize(QSize size, bool swapped)
{
    const QSizeF upright = swapped ? QSizeF(size.height(), size.width()) : QSizeF(size);
    const double scale =
        std::min({1.0, largest.width() / upright.width(), largest.height() / upright.height()});
    const QSize fitted(std::max(1, int(std::lround(upright.width() * scale))),
                       std::max(1, int(std::lround(upright.height() * scale))));
    return swapped ? fitted.transposed() : fitted;
}

// Turns decoded frames into small upright pictures.
class Pictures final {
public:
    explicit Pictures(const std::optional<QTransform>& orientation)
        : orientation_(orientation && !orientation->isIdentity() ? orientation : std::nullopt),
          swapped_(orientation_ && std::abs(orientation_->m11()) < 0.5)
    {}

    QImage picture(const AVFrame& frame)
    {
        if (frame.width <= 0 || frame.height <= 0)
            return {};
        const QSize size = drawnSize(QSize(frame.width, frame.height), swapped_);
        if (!converter_ || size != size_) {
            converter_ = std::make_unique<media::ColourConverter>(size.width(), size.height(),
                                                                  AV_PIX_FMT_BGRA);
            size_ = size;
        }
        const media::FramePtr bgra = converter_->convert(frame);
        if (!bgra)
            return {};
        QImage image = QImage(bgra->data[0], bgra->width, bgra->height, bgra->linesize[0],
                              QImage::Format_RGB32)
                           .copy();
        // Quarter turns and flips only: the turned picture is exact, and its origin is dropped.
        if (orientation_)
            image = image.transformed(*orientation_, Qt::FastTransformation);
        return image;
    }

private:
    std::optional<QTransform> orientation_;
    bool swapped_ = false;
    std::unique_ptr<media::ColourConverter> converter_;
    QSize size_;
};

struct Decoded {
    media::FramePtr frame;
    double at = -std::numeric_limits<double>::infinity();
};

} // namespace

std::vector<double> times(double length, int count)
{
    if (!std::isfinite(length) || length <= 0 || count < 1)
        return {};
    const double twice = std::floor(2 * length);
    int n = twice < count ? int(twice) : count;
    if (n < 2)
        n = 1;
    std::vector<double> result;
    result.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        result.push_back(std::round((i + 0.5) * length / n * 600) / 600);
    return result;
}

std::vector<Frame> make(const RecordingMedia& media, int count, const std::atomic<bool>* cancelled)
{
    const auto stopped = [cancelled] { return cancelled && cancelled->load(); };
    if (!media.project.screen())
        return {};
    const std::vector<double> wanted = times(media.length, count);
    if (wanted.empty())
        return {};
    media::TrackDecoder decoder(media.screenPath, AVMEDIA_TYPE_VIDEO, media.screenIndex,
                                decodeThreads, cancelled);
    if (!decoder.isOpen())
        return {};
    Pictures pictures(media.orientation);
    std::vector<Frame> frames;
    // The newest frame decoded before the time sought, and the first one at or after it.
    Decoded before;
    Decoded after;
    bool ended = false;
    // A seek that lands at or behind what was decoded already says the key frames lie farther
    // apart than the pictures: decoding on is then as quick.
    bool seeking = true;
    for (const double time : wanted) {
        if (stopped())
            return {};
        const double newest = after.frame ? after.at : before.frame ? before.at : 0.0;
        if (seeking && !ended && time - tolerance > newest + seekAhead) {
            decoder.seek(time - tolerance);
            before = {};
            after = {};
            double at = 0;
            if (media::FramePtr frame = decoder.next(&at)) {
                seeking = at > newest;
                after = {std::move(frame), at};
            } else {
                ended = true;
            }
        }
        while (!ended && (!after.frame || after.at < time)) {
            if (after.frame)
                before = std::move(after);
            double at = 0;
            media::FramePtr frame = decoder.next(&at);
            if (!frame) {
                ended = true;
                break;
            }
            after = {std::move(frame), at};
        }
        if (stopped())
            return {};
        // Of the frames on either side of the time, the nearer (on a tie the later).
        const Decoded* chosen = nullptr;
        if (after.frame && after.at >= time)
            chosen = &after;
        if (before.frame && (!chosen || time - before.at < chosen->at - time))
            chosen = &before;
        if (!chosen || std::abs(chosen->at - time) > tolerance)
            continue;
        QImage image = pictures.picture(*chosen->frame);
        if (!image.isNull())
            frames.push_back({time, std::move(image)});
    }
    // Made in the order of their times, which ascend.
    return frames;
}

const Frame* nearest(const std::vector<Frame>& frames, double time)
{
    if (frames.empty())
        return nullptr;
    if (frames.size() == 1)
        return &frames.front();
    std::size_t lo = 0;
    std::size_t hi = frames.size() - 1;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (time > frames[mid].time)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return &frames.front();
    const Frame& earlier = frames[lo - 1];
    const Frame& later = frames[lo];
    return std::abs(time - earlier.time) < std::abs(time - later.time) ? &earlier : &later;
}

Job::Job(const RecordingMedia& media, int count, std::function<void(std::vector<Frame>)> done)
{
    QThreadPool::globalInstance()->start(
        [media, count, cancelled = cancelled_, done = std::move(done)]() mutable {
            std::vector<Frame> frames = make(media, count, cancelled.get());
            QCoreApplication* application = QCoreApplication::instance();
            if (!application || cancelled->load())
                return;
            QMetaObject::invokeMethod(
                application,
                [cancelled, done = std::move(done), frames = std::move(frames)]() mutable {
                    if (!cancelled->load())
                        done(std::move(frames));
                },
                Qt::QueuedConnection);
        });
}

Job::~Job()
{
    cancelled_->store(true);
}

} // namespace RecordingFilmstrip
