#pragma once

#include "editor/recording_edit_state.h"

#include <QRectF>
#include <QSizeF>

// How a canvas lays a recording out: the part of the recording it shows and the size of the
// frame it makes. Shared by the preview's size and the canvas's painter. Canvas formats and the
// decorative frame are not laid out yet: the frame has the crop's shape.
struct RecordingCanvasLayout {
    // `recording` in pixels; `pixelsPerPoint` turns the canvas's point sizes into pixels.
    RecordingCanvasLayout(const RecordingCanvas& canvas, QSizeF recording, double pixelsPerPoint);

    QSizeF size; // the frame, pixels
    QRectF crop; // the part of the recording shown, recording pixels
};
