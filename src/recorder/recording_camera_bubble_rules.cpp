#include "recorder/recording_camera_bubble_rules.h"

#include "recorder/recording_bar.h"
#include "settings/bar_prefs.h"

#include <QLineF>

#include <algorithm>

namespace RecordingCameraBubbleRules {

bool shows(const State& state, bool closed)
{
    if (state.accessDenied || state.cameraOverlay)
        return false;
    if (state.recorderBusy) {
        if (state.cameraOnly)
            return state.cameraActive && !closed;
        return state.cameraOn && (state.cameraActive || state.starting);
    }
    return state.cameraOn && state.setUpShowing;
}

Decision decide(const State& state, bool closed)
{
    if (state.accessDenied)
        return Decision::hide;
    if (shows(state, closed))
        return Decision::show;
    if (closed || (!state.cameraOn && !state.cameraOnly))
        return Decision::hide;
    return Decision::hideSoon;
}

double side(RecordingCameraSize size)
{
    switch (size) {
    case RecordingCameraSize::small:
        return 140;
    case RecordingCameraSize::medium:
        return 200;
    case RecordingCameraSize::large:
        return 280;
    }
    return 200;
}

double cornerShare(RecordingCameraShape shape)
{
    switch (shape) {
    case RecordingCameraShape::circle:
        return 0.5;
    case RecordingCameraShape::roundedSquare:
        return 0.22;
    case RecordingCameraShape::square:
        return 0;
    }
    return 0.5;
}

RecordingCameraShape nextShape(RecordingCameraShape shape)
{
    switch (shape) {
    case RecordingCameraShape::circle:
        return RecordingCameraShape::roundedSquare;
    case RecordingCameraShape::roundedSquare:
        return RecordingCameraShape::square;
    case RecordingCameraShape::square:
        return RecordingCameraShape::circle;
    }
    return RecordingCameraShape::circle;
}

RecordingCameraSize nextSize(RecordingCameraSize size)
{
    switch (size) {
    case RecordingCameraSize::small:
        return RecordingCameraSize::medium;
    case RecordingCameraSize::medium:
        return RecordingCameraSize::large;
    case RecordingCameraSize::large:
        return RecordingCameraSize::small;
    }
    return RecordingCameraSize::medium;
}

QRectF area(const QRectF& frame, const QRectF& visibleFrame, const BarPrefs& taskbar)
{
    // Screen space is y up: a QRectF's top() is its lowest edge.
    const double bottom =
        std::max(visibleFrame.top(), frame.top() + RecordingBarLayout::reserve(taskbar));
    return QRectF(visibleFrame.left(), bottom, visibleFrame.width(),
                  std::max(visibleFrame.bottom() - bottom, 1.0));
}

bool onEdge(QPointF point, double width, RecordingCameraShape shape)
{
    if (shape == RecordingCameraShape::circle) {
        const double distance = QLineF(QPointF(width / 2, width / 2), point).length();
        return distance >= width / 2 - edgeBand && distance <= width / 2 + 1;
    }
    return point.x() <= edgeBand || point.y() <= edgeBand || point.x() >= width - edgeBand ||
           point.y() >= width - edgeBand;
}

} // namespace RecordingCameraBubbleRules
