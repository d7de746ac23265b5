#pragma once

#include "editor/composition/recording_scene_painters.h"
#include "editor/tracks/masks/recording_masks.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

// The masks burnt into the recording's own pixels, before the picture is zoomed, cropped or
// framed, so a mask stays on what it hides; the preview and the export draw alike. Masks
// shown at a time are drawn in their stored order, a later one over an earlier one;
// spotlights go last, as one veil with a hole for each. Every costly step is kept to the
// mask's neighbourhood. Never changed once made: shared by the compositor's threads.
class RecordingMasksPainter final : public RecordingMaskPainter {
public:
    // `size`: the recording's picture in pixels; `pixelsPerPoint`: the recording's pixels per
    // point (1 when not a positive finite number). A picture drawn on at another size (a
    // smaller preview) is masked alike, in proportion.
    RecordingMasksPainter(RecordingMaskList masks, QSizeF size, double pixelsPerPoint);

    void draw(QImage& picture, double time) const override;

    // The shape over `rect` (picture pixels): opaque white inside, transparent outside, with
    // an edge about a pixel wide; drawn into a picture covering `area`. A rectangle's corner
    // radius is at most half its shorter side; an ellipse has none.
    static QImage outline(RecordingMaskShape shape, const QRectF& rect, double radius, const QRect& area);

private:
    RecordingMaskList masks_;
    QSizeF size_;
    double pixelsPerPoint_ = 1;
};

// What part of the recording the preview shows (`view`, recording pixels) and where that part
// lies on the canvas (`place`, canvas units); both origin top left.
struct RecordingMaskMapping {
    QRectF view;
    QRectF place;

    bool operator==(const RecordingMaskMapping&) const = default;

    // A canvas rectangle back in recording pixels.
    QRectF recording(const QRectF& canvas) const;
    // A recording rectangle on the canvas.
    QRectF canvas(const QRectF& recording) const;
};

// A mask's box at the playhead on the canvas, with the mapping it was placed through.
struct RecordingMaskPlacement {
    RecordingMask mask;
    QRectF box;
    RecordingMaskMapping mapping;

    bool operator==(const RecordingMaskPlacement&) const = default;
};
