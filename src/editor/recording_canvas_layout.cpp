/*
 * Works out where a recording, its frame and its padding lie on the canvas, and how that canvas
 * fits a view. The layout is built in one direction: shown part, frame insets, canvas size from
 * padding and format, then scale and rectangles from the rounded size. The fit in a view needs
 * only the finished canvas size.
 */
#include "editor/recording_canvas_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// The crop within the recording, standardised; the whole recording without one or when what
// is left is narrower or lower than 2.
QRectF shownPart(const std::optional<RecordingCanvas::Crop>& crop, QSizeF recording)
{
    const QRectF whole(QPointF(0, 0), recording);
    if (!crop)
        return whole;
    // A negative width or height is turned round first: x 100 with width -50 covers 50 to 100.
    const QRectF inside =
        QRectF(crop->x, crop->y, crop->width, crop->height).normalized().intersected(whole);
    return inside.width() >= 2 && inside.height() >= 2 ? inside : whole;
}

double evenUp(double length)
{
    const double even = std::ceil(length / 2) * 2;
    return std::isfinite(even) ? std::max(even, 2.0) : 2.0;
}

} // namespace

// `insets` is worked out from `crop`, so the header must go on declaring `crop` before it: members
// are initialised in that order.
RecordingCanvasLayout::RecordingCanvasLayout(const RecordingCanvas& canvas, QSizeF recording,
                                             double pixelsPerPoint)
    : crop(shownPart(canvas.crop, recording)),
      insets(RecordingFrameStyle::insets(canvas.frame.kind, crop.size(), pixelsPerPoint))
{
    const QSizeF framed = this->framed();
    const double q = std::isfinite(canvas.padding) ? std::clamp(canvas.padding, 0.0, 0.4) : 0.0;
    QSizeF unrounded;
    if (const std::optional<double> k = RecordingCanvas::aspect(canvas.format)) {
        // Padding is a share of the shorter side: the width when k is below 1, otherwise the
        // height. Each branch takes the smallest height at which both directions fit: 1920 x 1080
        // in a square with q 0.1 needs max(1350, 2400) = 2400.
        double h = 0;
        if (*k < 1)
            h = std::max(framed.width() / (*k * (1 - 2 * q)), framed.height() / (1 - 2 * q * *k));
        else
            h = std::max(framed.height() / (1 - 2 * q), framed.width() / (*k - 2 * q));
        unrounded = QSizeF(*k * h, h);
    } else {
        // Makes the margin 2q of the finished shorter side: 1920 x 1080 with q 0.1 gives 270, so
        // 2190 x 1350 with 135 a side.
        const double m = 2 * q * std::min(framed.width(), framed.height()) / (1 - 2 * q);
        unrounded = QSizeF(framed.width() + m, framed.height() + m);
    }
    size = QSizeF(evenUp(unrounded.width()), evenUp(unrounded.height()));
    // Rounding may have enlarged the canvas, so padding and scale are taken from the rounded size.
    const double g = 2 * q * std::min(size.width(), size.height());
    const double s = std::min((size.width() - g) / std::max(framed.width(), 1.0),
                              (size.height() - g) / std::max(framed.height(), 1.0));
    recordingScale = std::isfinite(s) && s > 0 ? s : 1;
    const QSizeF placed = framed * recordingScale;
    window = QRectF(QPointF((size.width() - placed.width()) / 2, (size.height() - placed.height()) / 2),
                    placed);
    content = QRectF(window.topLeft() + QPointF(insets.left, insets.top) * recordingScale,
                     crop.size() * recordingScale);
}

QRectF RecordingCanvasLayout::contentInWindow(const QRectF& rect) const
{
    // Without a frame both rectangles agree; an empty window would divide by zero.
    if (window == content || !(window.width() > 0) || !(window.height() > 0))
        return rect;
    const double x = rect.width() / window.width(), y = rect.height() / window.height();
    return QRectF(rect.left() + x * (content.left() - window.left()),
                  rect.top() + y * (content.top() - window.top()), x * content.width(),
                  y * content.height());
}

RecordingCanvasFit::RecordingCanvasFit(const std::optional<RecordingCanvasLayout>& layout, QSizeF view)
{
    if (!layout || layout->size.isEmpty())
        return;
    const QSizeF fitted = layout->size.scaled(view, Qt::KeepAspectRatio);
    frame = QRectF((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2, fitted.width(), fitted.height());
    scale = frame.width() / layout->size.width();
}
