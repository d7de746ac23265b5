#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace platform {
class UserDefaults;
}

// The size and place rules of the live camera bubble. Rectangles are in screen space (points,
// y up, so a rectangle's top() is its lowest edge); "kept inside an area" is
// RecordingAreaEditor::clamp.
namespace RecordingBubbleGeometry {

// In this order: it settles ties.
enum class Corner { bottomLeft, bottomRight, topLeft, topRight };
inline constexpr std::array corners{Corner::bottomLeft, Corner::bottomRight, Corner::topLeft,
                                    Corner::topRight};

// The gap between a bubble in a corner and both edges of its area.
inline constexpr double cornerMargin = 24;
inline constexpr double smallestSide = 100;
inline constexpr double largestSide = 640;
// A drop this near a corner's place snaps into it.
inline constexpr double snapDistance = 96;

// A wanted side limited to the area: at least 100, at most 0.6 of the area's shorter side and
// 640 (but never under 100); one that is not a finite number gives 200.
double side(double wanted, const QRectF& area);
// The bubble of that side (limited) at the corner, kept inside the area.
QRectF frame(double side, Corner corner, const QRectF& area);
// The corner whose place for a bubble of the frame's width is nearest the frame's origin.
Corner nearestCorner(const QRectF& frame, const QRectF& area);
// The bubble given a new side: in the corner it rests in, else about its centre.
QRectF withSide(double side, const QRectF& frame, const QRectF& area);
// The bubble while an edge is dragged to `point`: the corner opposite the pointer stays.
QRectF resized(const QRectF& start, QPointF point, const QRectF& area);
// The bubble once a move ends: inside the area, snapped into a corner within 96 points.
QRectF dropped(const QRectF& frame, const QRectF& area);

} // namespace RecordingBubbleGeometry

// Where the bubble was on each display, under the defaults key "recordingCameraBubbles": a
// dictionary from display key to the frame as text, its origin relative to the display's, so a
// place moves with its display when displays are rearranged.
class RecordingBubblePlaces {
public:
    static inline const QString defaultsKey = QStringLiteral("recordingCameraBubbles");

    explicit RecordingBubblePlaces(platform::UserDefaults& defaults) : defaults_(defaults) {}

    // The remembered bubble on that display, square, its side limited to the area and kept
    // inside it; none when nothing readable is stored.
    std::optional<QRectF> frame(const QString& key, const QRectF& display,
                                const QRectF& area) const;
    // Remembers the frame for the display, keeping the other displays' places.
    void save(const QRectF& frame, const QString& key, const QRectF& display);

private:
    platform::UserDefaults& defaults_;
};

// The bubble's square in a recorded picture.
namespace RecordingCameraPlacement {

// `bubble` and `target` (the recorded region) on screen, `video` the picture's pixel size; the
// result in the picture's pixels from its top-left corner. A bubble not wholly inside the
// target is pulled in to `margin` points from its edges (less for a small target) and shrunk to
// fit. None when nothing of at least 4 pixels fits.
std::optional<QRectF> rect(const QRectF& bubble, const QRectF& target, QSizeF video,
                           double margin);

} // namespace RecordingCameraPlacement
