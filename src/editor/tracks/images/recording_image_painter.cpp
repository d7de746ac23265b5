/*
 * Blends image overlays onto a finished frame, each at the strength its span, fades and opacity
 * give for the moment asked. Drawing goes through the overlays in order, takes the strength from
 * `alpha`, the box from RecordingImageLayout and the pixels from RecordingImagePictures, then
 * paints with one shared transform from frame to canvas pixels. An overlay that yields no
 * strength, file name or picture is skipped and the rest go on.
 */
#include "editor/tracks/images/recording_image_painter.h"

#include "editor/tracks/images/recording_image_files.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

double smootherstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * x * (x * (6 * x - 15) + 10);
}

} // namespace

RecordingImagesPainter::RecordingImagesPainter(RecordingImageList images, QSizeF frame, QString package)
    : images_(std::move(images)), frame_(frame), package_(std::move(package))
{
}

double RecordingImagesPainter::alpha(const RecordingImage& image, double time, double speed)
{
    // Written as a negation so that a start or end that is not a number also gives 0.
    if (!std::isfinite(time) || !(image.start <= time && time < image.end))
        return 0;
    // Fades are playback seconds; at the clip's speed they cover this many recording seconds.
    const double f = std::isfinite(speed) && speed > 0 ? speed : 1.0;
    double in = std::max(image.fadeIn, 0.0) * f;
    double out = std::max(image.fadeOut, 0.0) * f;
    const double span = image.end - image.start;
    // A span shorter than both fades shares itself between them in their ratio.
    if (in + out > 0 && span < in + out) {
        // Fades of 0.4 s each at speed 2 cover 0.8 s each; over a span of 1 s the share is 1 / 1.6
        // = 0.625, so each becomes 0.5 s and they meet in the middle.
        const double share = span / (in + out);
        in *= share;
        out *= share;
    }
    double fade = 1;
    if (in > 0 && time - image.start < in)
        fade = smootherstep((time - image.start) / in);
    if (out > 0 && image.end - time < out)
        fade = std::min(fade, smootherstep((image.end - time) / out));
    return fade * std::clamp(std::isfinite(image.opacity) ? image.opacity : 0.0, 0.0, 1.0);
}

void RecordingImagesPainter::draw(QImage& canvas, double time, double speed) const
{
    if (images_.empty() || canvas.isNull() || package_.isEmpty() || !(frame_.width() > 0 && frame_.height() > 0))
        return;
    std::optional<QPainter> painter;
    for (const RecordingImage& image : images_) {
        const double shown = alpha(image, time, speed);
        if (shown <= 0.001)
            continue;
        const std::optional<QString> file = image.packageFile();
        if (!file)
            continue;
        const QSizeF size = RecordingImageLayout::size(image, frame_);
        // Asked for at the size it is drawn, never above the stored picture's own.
        const double scale = std::min(std::max(size.width() / std::max(image.pixelWidth, 1.0),
                                               size.height() / std::max(image.pixelHeight, 1.0)),
                                      1.0);
        // The limit is for the longer side: a 4000 × 3000 picture drawn at 400 × 300 has scale 0.1
        // and is asked for at 400.
        const QImage picture = RecordingImagePictures::picture(package_, *file,
                                                               std::max(image.pixelWidth, image.pixelHeight) * scale);
        if (picture.isNull())
            continue;
        // Opened at the first picture really drawn, so a frame without a visible overlay leaves
        // the canvas untouched.
        if (!painter) {
            painter.emplace(&canvas);
            painter->setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
            // The layout works in frame pixels; a canvas 960 wide for a frame 1920 wide gets a
            // scale of 0.5 here.
            painter->scale(canvas.width() / frame_.width(), canvas.height() / frame_.height());
        }
        const QPointF centre = RecordingImageLayout::centre(image, frame_);
        painter->save();
        painter->setOpacity(shown);
        // Mirrored about its own centre, then turned (clockwise on screen), then placed.
        painter->translate(centre);
        painter->rotate(image.rotation);
        painter->scale(image.flipHorizontally ? -1 : 1, image.flipVertically ? -1 : 1);
        painter->drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), picture);
        painter->restore();
    }
}
