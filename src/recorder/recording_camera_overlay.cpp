/*
 * Draws the camera's picture onto the screen's pictures, or makes pictures of the camera alone.
 * Screen pictures are copied and held on the worker until a camera picture of about their time is
 * there; camera pictures are cropped, masked, cut to shape and ringed on a queue of their own,
 * then handed to the worker. Letting go of a held picture composes it and sends it out, with
 * strictly rising times. The last screen picture is remembered, so the camera keeps moving over a
 * still screen. Placement and the camera counters are shared between threads under lock_; the held
 * and finished pictures belong to the worker.
 */
#include "recorder/recording_camera_overlay.h"

#include "media/media_time.h"
#include "platform/serial_queue.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace RecordingCameraDrawing {

namespace {

// A soft blur of about that sigma: scaled down and up again twice, smoothly.
QImage blurred(const QImage& picture, double sigma)
{
    // Written as a negated comparison so that a NaN sigma also returns the picture unchanged.
    if (picture.isNull() || !(sigma > 0.5))
        return picture;
    // The shrink factor stands in for the blur's width. A side of 400 with sigma 18 gives factor
    // 15, so the picture goes to 26 pixels, to 13, back to 26 and up to 400; the max calls keep a
    // tiny picture from shrinking to nothing.
    const double factor = std::max(1.0, sigma / 1.2);
    const QSize small(std::max(1, int(picture.width() / factor)),
                      std::max(1, int(picture.height() / factor)));
    QImage down = picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    down = down.scaled(QSize(std::max(1, small.width() / 2), std::max(1, small.height() / 2)),
                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return down.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QPainterPath outline(const QRectF& rect, RecordingCameraShape shape)
{
    QPainterPath path;
    const double side = std::min(rect.width(), rect.height());
    // The radius follows the shorter side: for 200 pixels it is 100 for a circle, 44 for a rounded
    // square and 0 for a square.
    const double radius = shape == RecordingCameraShape::circle          ? side / 2
                          : shape == RecordingCameraShape::roundedSquare ? side * 0.22
                                                                         : 0;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// Keeps the person where the mask is white and shows the blurred or transparent background where
// it is black, mixing in between. The mask must cover the same area as the picture but may have
// another resolution.
QImage effect(RecordingCameraEffect effect, const QImage& picture, const QImage& mask)
{
    if (effect == RecordingCameraEffect::none || picture.isNull())
        return picture;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage background;
    if (effect == RecordingCameraEffect::remove) {
        background = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
        background.fill(Qt::transparent);
    } else {
        // The blur is a share of the shorter side, so it looks alike at every picture size: for
        // 400 pixels sigma is 6 when soft and 18 when strong.
        const double share = effect == RecordingCameraEffect::softBlur ? 0.015 : 0.045;
        background = blurred(image, std::min(image.width(), image.height()) * share);
    }
    // Without a mask nobody can be told from the background, so the whole picture is treated as
    // background: blurred all over, or fully transparent for remove.
    if (mask.isNull() || mask.width() <= 0 || mask.height() <= 0)
        return background;
    const QImage fitted = mask.convertToFormat(QImage::Format_Grayscale8)
                              .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto* person = reinterpret_cast<const quint32*>(image.constScanLine(y));
        const auto* behind = reinterpret_cast<const quint32*>(background.constScanLine(y));
        const uchar* weight = fitted.constScanLine(y);
        auto* into = reinterpret_cast<quint32*>(result.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint32 m = weight[x];
            const quint32 p = person[x], b = behind[x];
            quint32 mixed = 0;
            // Mixes all four bytes alike, alpha included, which is right only because both
            // pictures are premultiplied. The weights add up to 255, so no channel can spill into
            // its neighbour, and 127 rounds to the nearest value: 200 over 100 at weight 64 gives
            // (12800 + 19100 + 127) / 255 = 125.
            for (int shift = 0; shift < 32; shift += 8) {
                const quint32 channel =
                    (((p >> shift) & 0xff) * m + ((b >> shift) & 0xff) * (255 - m) + 127) / 255;
                mixed |= channel << shift;
            }
            into[x] = mixed;
        }
    }
    return result;
}

// Covers the whole size with the source, keeping its proportions and cutting equal parts off the
// overhanging sides. An empty source gives a black picture, and an empty size still gives at least
// one pixel each way.
QImage fill(const QImage& source, QSize size, bool mirror)
{
    QImage made(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::black);
    if (source.isNull() || source.width() <= 0 || source.height() <= 0 || size.isEmpty())
        return made;
    // The larger ratio wins, so nothing stays uncovered: 1280x720 into 1080x1080 has ratios 0.84
    // and 1.5, is scaled to 1920x1080 and starts at x = -420.
    const double scale = std::max(double(size.width()) / source.width(),
                                  double(size.height()) / source.height());
    const QSizeF covered(source.width() * scale, source.height() * scale);
    QPainter painter(&made);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (mirror) {
        // The shift must come before the flip: together they map x to width - x, while the flip
        // alone would draw everything left of the picture.
        painter.translate(size.width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(QRectF(QPointF((size.width() - covered.width()) / 2,
                                     (size.height() - covered.height()) / 2),
                             covered),
                      source);
    return made;
}

// Takes the largest centred square and scales it to the side asked for; 1280x720 gives the 720
// pixels from x = 280. An empty source or side gives a transparent picture of at least one pixel.
QImage square(const QImage& source, int side, bool mirror)
{
    QImage made(QSize(std::max(side, 1), std::max(side, 1)), QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::transparent);
    const int crop = std::min(source.width(), source.height());
    if (source.isNull() || crop <= 0 || side <= 0)
        return made;
    const QRect middle((source.width() - crop) / 2, (source.height() - crop) / 2, crop, crop);
    QPainter painter(&made);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (mirror) {
        painter.translate(side, 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(QRect(0, 0, side, side), source, middle);
    return made;
}

// Cuts from the mask the part that square() cuts from the camera picture, with the same flip, so
// each weight falls on its own pixel. Here of is the camera picture's size, which the mask need
// not share: for 1280x720 and a 256x144 mask the scale is 0.2, and the cut is 144x144 from x = 56.
// A null result makes effect() treat everything as background.
QImage squareMask(const QImage& mask, QSize of, int side, bool mirror)
{
    const int crop = std::min(of.width(), of.height());
    if (mask.isNull() || crop <= 0 || side <= 0)
        return {};
    const double sx = double(mask.width()) / of.width(), sy = double(mask.height()) / of.height();
    const QRect middle(int(std::floor((of.width() - crop) / 2.0 * sx)),
                       int(std::floor((of.height() - crop) / 2.0 * sy)),
                       std::max(1, int(std::round(crop * sx))), std::max(1, int(std::round(crop * sy))));
    return mask.convertToFormat(QImage::Format_Grayscale8)
        .copy(middle)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .mirrored(mirror, false);
}

QImage shapeMask(int side, RecordingCameraShape shape)
{
    // A null mask means there is nothing to cut; shaped() then returns its picture untouched.
    if (shape == RecordingCameraShape::square || side <= 0)
        return {};
    QImage mask(side, side, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(QRectF(0, 0, side, side), shape), Qt::white);
    return mask;
}

QImage ringed(const QImage& picture, RecordingCameraShape shape, double width, const QColor& colour)
{
    if (!(width > 0) || picture.isNull())
        return picture;
    QImage made = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&made);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // A pen paints half its width on each side of the path, so the path moves in by that half to
    // keep the ring inside the picture. With 200 pixels and a width of 6, the ring is 194 wide and
    // the rounded corner's radius goes from 44 to 41, so its outer edge still meets the cut made
    // by shaped().
    const double inset = width / 2;
    const QRectF ring = QRectF(made.rect()).adjusted(inset, inset, -inset, -inset);
    const double side = std::min(ring.width(), ring.height());
    const double radius = shape == RecordingCameraShape::circle ? side / 2
                          : shape == RecordingCameraShape::roundedSquare
                              ? std::max(0.0, made.width() * 0.22 - inset)
                              : 0;
    QPainterPath path;
    path.addRoundedRect(ring, radius, radius);
    painter.drawPath(path);
    return made;
}

QImage shaped(const QImage& picture, RecordingCameraShape shape)
{
    // The mask is made from the width alone, so the picture has to be square, as square() makes
    // it.
    const QImage mask = shapeMask(picture.width(), shape);
    if (mask.isNull())
        return picture;
    QImage cut = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&cut);
    // DestinationIn keeps the picture only as far as the mask is opaque, which leaves the
    // antialiased edge partly transparent.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return cut;
}

} // namespace RecordingCameraDrawing

// The interval is a little under one frame, so a camera picture that comes slightly early still
// counts as due: 30 fps gives 0.03 s. A rate that is not finite counts as 30, and others are
// clamped to 1 to 120.
RecordingCameraOverlay::RecordingCameraOverlay(double fps, bool waits, Mask mask, Clock now)
    : RecordingFrameWorker(waits), interval_(0.9 / std::clamp(std::isfinite(fps) ? fps : 30.0, 1.0, 120.0)),
      mask_(std::move(mask)), now_(now ? std::move(now) : Clock([] { return media::hostSeconds(); })),
      cameraQueue_(std::make_unique<platform::SerialQueue>(QStringLiteral("Tavelin.Recording.CameraBubble")))
{}

RecordingCameraOverlay::~RecordingCameraOverlay()
{
    // The camera's queue hands its pictures to the worker's: it ends first.
    cameraQueue_.reset();
    // Called here because the worker's tasks use this class's members, which are gone by the time
    // the base class's destructor runs.
    finishWork();
}

void RecordingCameraOverlay::setOutput(Output output)
{
    setWorkerOutput(std::move(output));
}

void RecordingCameraOverlay::main(const media::VideoSample& picture)
{
    if (!picture.frame || !picture.hasTime())
        return;
    perform([this, picture] { screenCame(picture); });
}

// Counts the pictures being made and drops a new one while two are under way, so a slow effect or
// mask cannot build up an ever longer queue.
void RecordingCameraOverlay::camera(const media::VideoSample& picture)
{
    if (!picture.frame || !picture.hasTime())
        return;
    {
        std::lock_guard guard(lock_);
        if (cameraWaiting_ >= 2) {
            ++cameraSkipped_;
            return;
        }
        ++cameraWaiting_;
    }
    cameraQueue_->async([this, picture] {
        // The placement is read once, so the picture and the placed flag agree. The flag lets
        // cameraCame() tell a camera that is not shown from a picture that could not be made.
        const std::optional<Placement> placement = currentPlacement();
        std::optional<Picture> bubble = placement ? bubbleOf(picture, placement) : std::nullopt;
        behind([this, bubble = std::move(bubble), placed = placement.has_value()]() mutable {
            cameraCame(std::move(bubble), placed);
        });
        // Lowered only after the picture was handed to the worker; lowered earlier, release()
        // could take a camera whose picture is nearly there for a stalled one.
        std::lock_guard guard(lock_);
        --cameraWaiting_;
    });
}

// Goes through the camera's queue first, so camera pictures already waiting there reach the worker
// before the held screen pictures earlier than host are forced out. The callback runs after that,
// even when nothing was held.
void RecordingCameraOverlay::flush(double host, std::function<void()> then)
{
    cameraQueue_->async([this, host, then = std::move(then)]() mutable {
        behind([this, host, then = std::move(then)] {
            release(host);
            if (then)
                then();
        });
    });
}

void RecordingCameraOverlay::prepare(QSize picture)
{
    behind([this, picture] {
        // The buffers are kept together until the end, since one given back inside the loop could
        // be handed out again by the next call. Writing to each makes the system provide its
        // memory now rather than during recording.
        std::vector<media::FramePtr> made;
        for (int i = 0; i < preparedBuffers; ++i) {
            media::FramePtr buffer = newBuffer(picture);
            if (!buffer)
                return;
            std::memset(buffer->data[0], 0, std::size_t(buffer->linesize[0]) * std::size_t(buffer->height));
            made.push_back(std::move(buffer));
        }
        // Back to the pool, their pages in place.
    });
}

qint64 RecordingCameraOverlay::cameraSkipped() const
{
    std::lock_guard guard(lock_);
    return cameraSkipped_;
}

void RecordingCameraOverlay::setPlacement(std::optional<Placement> placement)
{
    std::lock_guard guard(lock_);
    placement_ = std::move(placement);
}

void RecordingCameraOverlay::markGone()
{
    std::lock_guard guard(lock_);
    gone_ = true;
}

std::optional<RecordingCameraOverlay::Placement> RecordingCameraOverlay::currentPlacement() const
{
    std::lock_guard guard(lock_);
    // gone_ outweighs the placement: once it is set, a later setPlacement() no longer shows the
    // camera.
    return gone_ ? std::nullopt : placement_;
}

// Rounds the width up to a multiple of 64, so small changes of size keep the same picture side:
// 200 and 250 both give 256, before the caps. The camera's shorter side is a cap, so the crop is
// never enlarged here; drawCamera() scales to the exact rectangle.
int RecordingCameraOverlay::pictureSide(double width, int cameraSide)
{
    const double wanted = std::isfinite(width) ? std::max(width, 0.0) : 0.0;
    int side = std::max(64, int(std::ceil(wanted / 64.0)) * 64);
    side = std::min({side, cameraSide, maxSide});
    return std::max(side, 1);
}

void RecordingCameraOverlay::drawCamera(QImage& onto, const QImage& picture,
                                        const Placement& placement)
{
    if (picture.isNull() || placement.rect.width() <= 0 || placement.rect.height() <= 0)
        return;
    QPainter painter(&onto);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, picture.width() != placement.rect.width());
    painter.drawImage(placement.rect, picture);
}

void RecordingCameraOverlay::out(media::SharedFrame pixels, double time)
{
    // Times must rise strictly, so a repeated, older or NaN time is dropped. lastOut_ moves only
    // when a sample was really made, so a failed one does not block the next.
    if (!(time > lastOut_))
        return;
    if (const std::optional<media::VideoSample> made = sample(std::move(pixels), time)) {
        lastOut_ = time;
        emitOutput(*made);
    }
}

void RecordingCameraOverlay::screenCame(const media::VideoSample& picture)
{
    const double time = picture.hostSeconds();
    const std::optional<Placement> placement = currentPlacement();
    auto passOn = [&] {
        // What is held goes out first; otherwise this later picture would raise lastOut_ and the
        // held ones would be dropped.
        release(std::numeric_limits<double>::infinity());
        out(picture.frame, time);
    };
    if (!placement) {
        release(std::numeric_limits<double>::infinity());
        // Remembered even with no camera shown, so a camera placed over a still screen has
        // something to be drawn on.
        clean_ = Clean{picture.frame, {}, {}};
        out(picture.frame, time);
        return;
    }
    const AVFrame& screen = *picture.frame;
    const QImage source = imageOf(screen);
    // The incoming frame is shared and must not be drawn on, so the camera goes onto a copy. Rows
    // are copied one by one because the two buffers may pad them differently.
    media::FramePtr copy = source.isNull() ? nullptr : newBuffer(source.size());
    if (!copy) {
        passOn();
        return;
    }
    for (int y = 0; y < screen.height; ++y)
        std::memcpy(copy->data[0] + std::ptrdiff_t(y) * copy->linesize[0],
                    screen.data[0] + std::ptrdiff_t(y) * screen.linesize[0], std::size_t(screen.width) * 4);
    const qint64 bytes = qint64(copy->linesize[0]) * copy->height;
    // Both times are needed: the picture's own time matches it with the camera, while now_()
    // measures how long it has been waiting.
    held_.push_back(Held{std::move(copy), time, now_(), bytes});
    heldBytes_ += bytes;
    release(-std::numeric_limits<double>::infinity());
}

// Needs a placement, which it reads without checking. It runs on the camera's queue, and so does
// the mask callback.
std::optional<RecordingCameraOverlay::Picture>
RecordingCameraOverlay::bubbleOf(const media::VideoSample& picture, const std::optional<Placement>& placement) const
{
    const QImage camera = imageOf(*picture.frame);
    const int cameraSide = std::min(camera.width(), camera.height());
    if (camera.isNull() || cameraSide <= 0)
        return std::nullopt;
    const int side = pictureSide(placement->rect.width(), cameraSide);
    QImage made = RecordingCameraDrawing::square(camera, side, placement->mirror);
    if (placement->effect != RecordingCameraEffect::none) {
        const QImage mask = mask_ ? mask_() : QImage();
        made = RecordingCameraDrawing::effect(
            placement->effect, made,
            RecordingCameraDrawing::squareMask(mask, camera.size(), side, placement->mirror));
    }
    // The cut follows the effect, as a blur would otherwise draw the transparent corners into the
    // edge, and the ring comes last so that neither changes it. A border of 4 on a 200 wide
    // rectangle is drawn 5.12 wide at side 256 and shrinks back to 4.
    made = RecordingCameraDrawing::shaped(made, placement->shape);
    // The border is drawn once with the camera picture, at its scale, rather than into every
    // screen picture.
    made = RecordingCameraDrawing::ringed(made, placement->shape,
                                          placement->borderWidth * side / placement->rect.width(),
                                          placement->borderColour);
    return Picture{std::move(made), picture.hostSeconds()};
}

void RecordingCameraOverlay::cameraCame(std::optional<Picture> picture, bool placed)
{
    // The placement is asked for again, because the camera may have been hidden while the picture
    // was being made.
    if (!placed || !currentPlacement()) {
        pictures_.clear();
        release(std::numeric_limits<double>::infinity());
        return;
    }
    if (!picture)
        return;
    const double host = picture->host;
    // Keeps the pictures sorted by time even when one comes late; the lines below rely on the last
    // being the newest.
    const auto at = std::upper_bound(pictures_.begin(), pictures_.end(), host,
                                     [](double t, const Picture& each) { return t < each.host; });
    pictures_.insert(at, std::move(*picture));

    const double newest = pictures_.back().host;
    const double oldestHeld = held_.empty() ? newest : held_.front().time;
    // Keeps pictures from 0.1 s before the oldest held screen picture, which may still need them.
    // With the newest at 10.0 and the oldest held at 9.8, those before 9.7 go.
    const double keepFrom = std::min(newest, oldestHeld) - 0.1;
    std::erase_if(pictures_, [&](const Picture& each) { return each.host < keepFrom && each.host != newest; });
    while (int(pictures_.size()) > maxPictures)
        pictures_.pop_front();

    release(-std::numeric_limits<double>::infinity());
    // The screen is still: nothing is held and the last output is over an interval old, so this
    // camera picture gets a frame of its own. At 30 fps after an output at 10.000, one at 10.020
    // is passed over and one at 10.033 is drawn.
    if (held_.empty() && clean_ && host > lastOut_ + interval_)
        composeClean(host);
}

// The result points into pictures_ and holds only until that changes. A picture over a second away
// is not used, so a stalled camera disappears instead of freezing on screen.
const RecordingCameraOverlay::Picture* RecordingCameraOverlay::nearest(double time) const
{
    const Picture* best = nullptr;
    double distance = std::numeric_limits<double>::infinity();
    for (const Picture& each : pictures_) {
        const double d = std::abs(each.host - time);
        if (d < distance) {
            distance = d;
            best = &each;
        }
    }
    return best && distance <= 1.0 ? best : nullptr;
}

void RecordingCameraOverlay::release(double forcingBefore)
{
    const double now = now_();
    const bool noPlacement = !currentPlacement();
    // A camera picture still being made is no stalled camera.
    const bool making = [this] {
        std::lock_guard guard(lock_);
        return cameraWaiting_ > 0;
    }();
    while (!held_.empty()) {
        const Held& first = held_.front();
        const double ts = first.time;
        // A screen picture at 5.00 waits while the newest camera picture is at 4.98 and goes once
        // one at 5.01 arrives. The other conditions end the wait early: forced out, no camera
        // shown, first output, camera over a second behind, waited too long, or too much held by
        // time or bytes. At 1920x1080 without padding, the 33rd held picture passes the byte
        // limit.
        const bool go = (!pictures_.empty() && pictures_.back().host >= ts) || ts < forcingBefore ||
                        noPlacement || lastOut_ == -std::numeric_limits<double>::infinity() ||
                        (!making && !pictures_.empty() && pictures_.back().host < ts - 1.0) ||
                        now - first.since >= holdLimit || held_.back().time - ts > 0.3 ||
                        heldBytes_ > 268'435'456;
        if (!go) {
            // Some conditions depend on time alone, and no new picture may come to test them, so a
            // check is set for 20 ms later. The flag keeps it to one pending check however often
            // this is called.
            if (!checkScheduled_) {
                checkScheduled_ = true;
                after(0.02, [this] {
                    checkScheduled_ = false;
                    release(-std::numeric_limits<double>::infinity());
                });
            }
            // A waiting picture also stops those behind it, which keeps the output in order.
            return;
        }
        Held letGo = std::move(held_.front());
        held_.pop_front();
        heldBytes_ -= letGo.bytes;
        compose(std::move(letGo.pixels), letGo.time);
    }
}

// Draws straight into the held copy, using the placement of this moment, so a moved camera shows
// at its new place even if its picture was made before the move.
void RecordingCameraOverlay::compose(media::FramePtr own, double time)
{
    if (!(time > lastOut_))
        return;
    const std::optional<Placement> placement = currentPlacement();
    const Picture* picture = placement ? nearest(time) : nullptr;
    if (!picture) {
        media::SharedFrame plain = media::share(std::move(own));
        clean_ = Clean{plain, {}, {}};
        out(plain, time);
        return;
    }
    QImage onto = imageOf(*own);
    // Only the part on the screen is saved: a 300x300 rectangle at (1800, 900) on 1920x1080 saves
    // 120x180.
    const QRect area = placement->rect.intersected(onto.rect());
    // What lies under the camera, so the clean picture can be had again for a still screen.
    QImage under = onto.copy(area);
    drawCamera(onto, picture->pixels, *placement);
    media::SharedFrame drawn = media::share(std::move(own));
    clean_ = Clean{drawn, std::move(under), area.topLeft()};
    out(drawn, time);
}

// Builds a new frame from the last screen picture: copy it, put back what the camera covered, draw
// the camera anew. clean_ itself stays unchanged, so repeated frames do not pile up cameras, and
// the copy is needed because that frame was already sent out.
void RecordingCameraOverlay::composeClean(double time)
{
    const std::optional<Placement> placement = currentPlacement();
    const Picture* picture = placement ? nearest(time) : nullptr;
    if (!picture || !clean_ || !clean_->pixels)
        return;
    const AVFrame& last = *clean_->pixels;
    media::FramePtr copy = newBuffer(QSize(last.width, last.height));
    if (!copy || last.format != AV_PIX_FMT_BGRA)
        return;
    for (int y = 0; y < last.height; ++y)
        std::memcpy(copy->data[0] + std::ptrdiff_t(y) * copy->linesize[0],
                    last.data[0] + std::ptrdiff_t(y) * last.linesize[0], std::size_t(last.width) * 4);
    QImage onto = imageOf(*copy);
    if (!clean_->under.isNull()) {
        QPainter painter(&onto);
        // Source replaces the old camera's pixels outright rather than blending over them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(clean_->at, clean_->under);
    }
    drawCamera(onto, picture->pixels, *placement);
    out(media::share(std::move(copy)), time);
}

RecordingCameraOnlyFrames::RecordingCameraOnlyFrames(QSize size, std::optional<Look> look,
                                                     bool waits, RecordingCameraOverlay::Mask mask)
    : RecordingFrameWorker(waits), size_(size), look_(look), mask_(std::move(mask))
{}

RecordingCameraOnlyFrames::~RecordingCameraOnlyFrames()
{
    finishWork();
}

void RecordingCameraOnlyFrames::setOutput(Output output)
{
    setWorkerOutput(std::move(output));
}

void RecordingCameraOnlyFrames::main(const media::VideoSample& picture)
{
    if (!picture.frame || !picture.hasTime())
        return;
    schedule([this, picture] { return compose(picture); });
}

void RecordingCameraOnlyFrames::flush(double, std::function<void()> then)
{
    // No pictures are held back here, so the time is ignored and the callback just takes its turn
    // on the worker.
    behind([then = std::move(then)] {
        if (then)
            then();
    });
}

std::optional<media::VideoSample> RecordingCameraOnlyFrames::compose(const media::VideoSample& picture)
{
    const AVFrame& camera = *picture.frame;
    // A picture of the right size with no look goes on as it is, without a copy.
    if (camera.width == size_.width() && camera.height == size_.height() && !look_)
        return picture;
    QImage image = imageOf(camera);
    if (image.isNull())
        return std::nullopt;
    // The effect comes before the crop and flip because the mask belongs to the whole, unflipped
    // camera picture. A removed background ends up black, the colour fill() draws on.
    if (look_ && look_->effect != RecordingCameraEffect::none)
        image = RecordingCameraDrawing::effect(look_->effect, image, mask_ ? mask_() : QImage());
    const QImage filled = RecordingCameraDrawing::fill(image, size_, look_ && look_->mirror);
    media::FramePtr buffer = newBuffer(size_);
    if (!buffer)
        return std::nullopt;
    QImage onto = imageOf(*buffer);
    QPainter painter(&onto);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, filled);
    // Painting has to end before the buffer is handed on.
    painter.end();
    return sample(media::share(std::move(buffer)), picture.hostSeconds());
}
