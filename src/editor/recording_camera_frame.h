#pragma once

#include "editor/recording_camera_style.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The camera bubble's square on a frame and the rules of dragging it there (frame pixels, the
// origin at the top left, y downwards). The side is the frame's shorter side times the style's
// size (0…1, 0.2 when not finite), times `shrink` (0…1, 1 when not finite). In a corner the
// margin is 24 points, at most half the space the unshrunk side leaves across the shorter side,
// and the bubble shrinks towards its corner; a free bubble's centre is held half the unshrunk
// side inside the frame, and it shrinks around its centre.
namespace RecordingCameraFrame {

QRectF square(const RecordingCameraStyle& style, QSizeF frame, double pixelsPerPoint, double shrink = 1);
// Free, centred at `centre` held inside the frame; unchanged for an empty frame or a centre
// that is not finite.
RecordingCameraStyle moved(const RecordingCameraStyle& style, QPointF centre, QSizeF frame);
// `moved`, then into the nearest corner (top left, top right, bottom left, bottom right, the
// earlier on a tie) when the centre lies within 96 points of that corner's square's centre.
RecordingCameraStyle dropped(const RecordingCameraStyle& style, QPointF centre, QSizeF frame,
                             double pixelsPerPoint);

} // namespace RecordingCameraFrame
