#pragma once

#include "recorder/recording_area_editor.h"

#include <QRectF>

#include <optional>

// The rules of the crop rectangle, in recording pixels (top-left origin). Pure.
namespace RecordingCropGeometry {

// The smallest crop side, unless the recording itself is smaller.
inline constexpr double smallest = 16;

// `rect` made positive, at least 16 × 16 and at most `bounds`, pushed inside `bounds` without
// changing its size, then made whole pixels (origin down, far edges up) within `bounds`.
QRectF clamp(const QRectF& rect, const QRectF& bounds);
// With a ratio (width over height, above 0): the rectangle of that ratio with the same area (at
// least 256) and centre, shrunk to fit `bounds`; else `rect` itself. Then clamped.
QRectF fitted(const QRectF& rect, std::optional<double> ratio, const QRectF& bounds);
// The rectangle after dragging `handle` of `start` by (dx, dy) pixels: its edges move, never
// past `bounds` nor closer than 16 pixels; with a ratio the leading side sets the other, the
// edges opposite the handle staying. Without a handle the whole rectangle moves, by whole
// pixels.
QRectF dragged(const QRectF& start, std::optional<RecordingAreaHandle> handle, QPointF by,
               std::optional<double> ratio, const QRectF& bounds);

} // namespace RecordingCropGeometry
