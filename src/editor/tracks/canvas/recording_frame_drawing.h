#pragma once

#include "editor/recording_canvas.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

class QPainter;

// Everything one drawing of a decorative frame needs, in canvas pixels with a top-left origin:
// the style, the device's outer bounds (the recording grown by the frame's room), the recording
// inside it, the canvas's corners, the drawing scale (pixels per design point) and two paths:
// the device's outer shape, to which all the frame's drawing is clipped, and the shape the
// recording is clipped to (none: its plain rectangle).
struct RecordingFramePlace {
    RecordingFrameStyle style;
    QRectF window;
    QRectF content;
    double radius = 0;
    RecordingCanvas::Corners corners = RecordingCanvas::Corners::smooth;
    double unit = 1;
    QPainterPath outline;
    std::optional<QPainterPath> clip;

    // A place with its two paths made from the others.
    static RecordingFramePlace made(const RecordingFrameStyle& style, const QRectF& window, const QRectF& content,
                                    double radius, RecordingCanvas::Corners corners, double unit);

    // Draws the frame of the style's kind, clipped to `outline`; the painter's state is as it
    // was afterwards. Nothing for no frame or a window under a pixel either way.
    void draw(QPainter& painter) const;
    void drawMacWindow(QPainter& painter) const;
    void drawPCWindow(QPainter& painter) const;
    void drawBrowser(QPainter& painter) const;
    void drawLaptop(QPainter& painter) const;
};

// The frames' shared drawing: the window buttons' colours, shapes, the site of an address and
// the small pictures of each frame that the canvas panel shows on its tiles.
namespace RecordingFrameDrawing {

// The three round window buttons, red, yellow and green.
const std::array<QColor, 3>& dots();
// `rect` with its two upper corners rounded by `radius` (at most half its width, its height).
QPainterPath topRounded(const QRectF& rect, double radius);
// The site an address names: spaces and tabs trimmed, what follows "://", up to the first
// "/", "?" or "#".
QString site(const QString& address);
// The 132 × 80 picture of a frame of `kind` in `look` round a stand-in screen; made once per
// kind and look and kept for the process (any thread). Null when it can't be made.
QImage tile(RecordingFrameStyle::Kind kind, RecordingFrameStyle::Look look);
inline constexpr QSize tileSize{132, 80};

// The grey of `value` for a frame's part: opaque, red = green = blue.
QColor grey(double value);
// One line of frame text: the system font of `size` pixels (`medium`: medium weight), cut short
// with "…" to fit between `left` and `right`, its capital letters centred on `middle`, from `x`
// (or centred between left and right when `x` is none). Nothing for empty text, a size under a
// pixel, or a space no wider than the size.
void drawLine(QPainter& painter, const QString& text, double size, bool medium, const QColor& colour, double left,
              double right, std::optional<double> x, double middle);

} // namespace RecordingFrameDrawing
