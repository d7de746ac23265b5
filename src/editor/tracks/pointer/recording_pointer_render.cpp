#include "editor/tracks/pointer/recording_pointer_render.h"

#include "editor/composition/recording_kernels.h"
#include "editor/tracks/pointer/recording_pointer_shapes.h"

#include <QPainter>

#include <cmath>

namespace {

using Shape = RecordingPointerStyle::Shape;
using Effect = RecordingPointerStyle::ClickEffect;

// 100° in radians: the largest tilt, 0.3, leans up to 30°.
constexpr double tiltRange = 1.7453292519943295;
// Horizontal points a second at which the lean reaches tanh(1) of its range.
constexpr double leanSpeed = 900;
// Below this the pointer counts as hidden.
constexpr double hiddenOpacity = 0.004;
// Pixels the pointer must move within the shutter before it is blurred.
constexpr double blurMovement = 1.5;
constexpr int blurSamples = 6;
// An effect's progress is drawn in steps of 1/256 (under half a pixel of the ring's growth at
// two pixels a point); the pictures of this many steps are kept.
constexpr int effectSteps = 256;
constexpr std::size_t effectsKept = 64;

} // namespace

RecordingPointerRender::RecordingPointerRender(const RecordingPointerStyle& style,
                                               std::shared_ptr<const RecordingPointerMotion> motion,
                                               const std::map<qint64, QImage>& cursors,
                                               double pixelsPerPoint)
    : style_(style), motion_(std::move(motion)), pixelsPerPoint_(pixelsPerPoint)
{
    if (motion_)
        for (const RecordingPointerTrack::Cursor& record : motion_->track().cursors) {
            const auto picture = cursors.find(record.id);
            if (picture == cursors.end() || picture->second.width() <= 0 ||
                picture->second.height() <= 0 || !(record.width > 0) || !(record.height > 0))
                continue;
            recorded_[record.id] = Look{RecordingSparsePicture::of(picture->second), record.width, record.height, record.hotX, record.hotY};
        }
    const Shape shape = style_.shape == Shape::asRecorded ? Shape::macArrow : style_.shape;
    const double detail = std::max(style_.size, 1.0) * pixelsPerPoint_ * 4;
    if (const std::optional<RecordingPointerShapes::Drawn> made = RecordingPointerShapes::drawn(shape, detail))
        drawn_ = Look{RecordingSparsePicture::of(made->image), made->width * pixelsPerPoint_, made->height * pixelsPerPoint_,
                      made->hotX * pixelsPerPoint_, made->hotY * pixelsPerPoint_};
    if (style_.hideWhenStill && motion_)
        stillness_.emplace(motion_->activity(), style_.stillDelay);
}

const RecordingPointerRender::Look* RecordingPointerRender::look(double time) const
{
    if (style_.shape != Shape::asRecorded)
        return drawn_ ? &*drawn_ : nullptr;
    if (motion_)
        if (const auto at = motion_->track().position(time))
            if (const auto found = recorded_.find(at->cursor); found != recorded_.end())
                return &found->second;
    if (!recorded_.empty())
        return &recorded_.begin()->second;
    return drawn_ ? &*drawn_ : nullptr;
}

double RecordingPointerRender::angle(double time) const
{
    if (!(style_.tilt > 0) || style_.shape == Shape::dot || !motion_)
        return 0;
    const double lean = motion_->sample(motion_->lean(), time).value_or(0);
    return -style_.tilt * tiltRange * std::tanh(lean / (leanSpeed * pixelsPerPoint_));
}

double RecordingPointerRender::opacity(double time) const
{
    return stillness_ ? stillness_->visibility(time) : 1.0;
}

void RecordingPointerRender::drawEffects(QImage& picture, double time) const
{
    if (style_.clickEffect == Effect::none)
        return;
    const double length = RecordingClickEffect::duration(style_.clickEffect);
    for (const RecordingPointerTrack::Click& press : motion_->presses(time - length, time)) {
        const int step = int(std::round((time - press.t) / length * effectSteps));
        if (step < 0 || step >= effectSteps)
            continue;
        if (const std::shared_ptr<const RecordingClickEffect::Frame> frame = effectFrame(step))
            frame->lay(picture, QPointF(press.x, press.y));
    }
}

std::shared_ptr<const RecordingClickEffect::Frame> RecordingPointerRender::effectFrame(int step) const
{
    {
        const std::lock_guard guard(effectLock_);
        if (const auto found = effects_.find(step); found != effects_.end())
            return found->second;
    }
    // Made outside the lock; two threads making the same step keep equal pictures.
    std::optional<RecordingClickEffect::Frame> made =
        RecordingClickEffect::frame(style_.clickEffect, double(step) / effectSteps, style_.clickColour,
                                    pixelsPerPoint_ * style_.size);
    if (!made)
        return nullptr;
    auto shared = std::make_shared<const RecordingClickEffect::Frame>(std::move(*made));
    const std::lock_guard guard(effectLock_);
    if (effects_.size() >= effectsKept)
        effects_.clear();
    effects_[step] = shared;
    return shared;
}

void RecordingPointerRender::place(QPainter& painter, const Look& look, QPointF at, double opacity,
                                   double angle) const
{
    const double size = style_.size;
    painter.save();
    painter.translate(at);
    if (angle != 0)
        painter.rotate(-angle * 180 / M_PI); // counter-clockwise with y up is clockwise here
    painter.translate(-size * look.hotX, -size * look.hotY);
    if (opacity < 0.999)
        painter.setOpacity(opacity);
    painter.drawImage(QRectF(0, 0, look.width * size, look.height * size), look.pixels.picture);
    painter.restore();
}

void RecordingPointerRender::draw(QImage& picture, double time, double shutter) const
{
    if (!motion_ || picture.isNull())
        return;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    // The effects lie under the pointer and show while it is hidden too.
    drawEffects(picture, time);

    const double shown = opacity(time);
    if (!(shown > hiddenOpacity))
        return;
    const std::optional<QPointF> at = motion_->position(time);
    if (!at)
        return;
    const Look* chosen = look(time);
    if (!chosen)
        return;
    const double theta = angle(time);

    bool blurred = false;
    if (style_.motionBlur && shutter > 0)
        if (const std::optional<QPointF> before = motion_->position(time - shutter)) {
            const QPointF way = *at - *before;
            blurred = std::hypot(way.x(), way.y()) > blurMovement;
        }
    if (!blurred) {
        // A picture at its own size and upright is laid on whole pixels, as a plain draw is.
        const double size = style_.size;
        const QImage& image = chosen->pixels.picture;
        if (theta == 0 && image.width() == chosen->width * size && image.height() == chosen->height * size) {
            const QPoint corner(int(std::round(at->x() - size * chosen->hotX)),
                                int(std::round(at->y() - size * chosen->hotY)));
            chosen->pixels.layAt(picture, corner, shown);
            return;
        }
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        place(painter, *chosen, *at, shown, theta);
        return;
    }

    // Six copies from `time` back over the shutter at a sixth of the opacity each, summed on a
    // layer over the part of the picture they can reach, then laid over the picture.
    std::vector<QPointF> samples;
    for (int k = 0; k < blurSamples; ++k)
        if (const auto position = motion_->position(time - k * shutter / (blurSamples - 1)))
            samples.push_back(*position);
    if (samples.empty())
        return;
    const double reach = style_.size * std::hypot(chosen->width, chosen->height) + 2;
    QRectF area;
    for (const QPointF& sample : samples)
        area |= QRectF(sample.x() - reach, sample.y() - reach, 2 * reach, 2 * reach);
    const QRect bounds = area.toAlignedRect() & picture.rect();
    if (bounds.isEmpty())
        return;
    QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter sum(&layer);
        sum.setRenderHint(QPainter::SmoothPixmapTransform);
        sum.setCompositionMode(QPainter::CompositionMode_Plus);
        sum.translate(-bounds.topLeft());
        for (const QPointF& sample : samples)
            place(sum, *chosen, sample, shown / blurSamples, theta);
    }
    RecordingKernels::overInto(picture, layer, bounds.topLeft());
}
