#pragma once

#include "editor/recording_canvas.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

// The geometry of a canvas for one recording, laid out at the recording's own resolution
// (one recording pixel is one unit, up to the rounding of the canvas size); rectangles have a
// top-left origin. Read alike by the renderer, the composition, the export and the preview.
struct RecordingCanvasLayout {
    // `recording` in pixels at `pixelsPerPoint`. The canvas need not be cleaned.
    RecordingCanvasLayout(const RecordingCanvas& canvas, QSizeF recording, double pixelsPerPoint);

    QSizeF size;                 // the canvas, whole even units, at least 2 each way
    QRectF content;              // where the shown part of the recording lies
    QRectF window;               // the shown part with the frame's borders, centred
    QRectF crop;                 // the part of the recording shown, recording pixels
    RecordingFrameInsets insets; // the frame's room round the shown part, unscaled
    double recordingScale = 1;   // canvas units per recording pixel

    bool operator==(const RecordingCanvasLayout&) const = default;

    // The content rectangle as it lies in `window` drawn at `rect` instead.
    QRectF contentInWindow(const QRectF& rect) const;
    // The shown part with the frame's room round it, recording pixels: the framed shape.
    QSizeF framed() const
    {
        return {crop.width() + insets.left + insets.right, crop.height() + insets.top + insets.bottom};
    }
};

// A canvas drawn in a view as large as it fits there, centred: where it lies in the view and the
// view's points per canvas unit. Without a canvas it lies nowhere, at one point a unit.
struct RecordingCanvasFit {
    RecordingCanvasFit(const std::optional<RecordingCanvasLayout>& layout, QSizeF view);

    QRectF frame;
    double scale = 1;
};
