#pragma once

#include "settings/recording_prefs.h"

#include <QPointF>
#include <QRectF>

struct BarPrefs;

// When the live camera bubble shows, and its sizes, shapes and edge. Pure rules.
namespace RecordingCameraBubbleRules {

// The recorder's situation, read fresh at each decision.
struct State {
    // The recorder's camera switch.
    bool cameraOn = false;
    bool accessDenied = false;
    // The set-up panel is shown, the pre-recording overlay is open (not for the camera), or the
    // countdown runs.
    bool setUpShowing = false;
    // The pre-recording overlay of a camera recording is open: it shows its own preview.
    bool cameraOverlay = false;
    // The recorder is not idle; it is starting.
    bool recorderBusy = false;
    bool starting = false;
    // The running recording has its camera; it records the camera alone.
    bool cameraActive = false;
    bool cameraOnly = false;
};

enum class Decision { show, hide, hideSoon };

// `closed`: the user closed the bubble during this camera-only recording.
Decision decide(const State& state, bool closed);
// Whether the bubble is to be on screen now (a pending hide checks it again).
bool shows(const State& state, bool closed);

// The bubble's side in points for each size.
double side(RecordingCameraSize size);
// The corner radius as a share of the side for each shape.
double cornerShare(RecordingCameraShape shape);
RecordingCameraShape nextShape(RecordingCameraShape shape);
RecordingCameraSize nextSize(RecordingCameraSize size);

// Where the bubble may be on a display (screen space, y up): its visible frame less the
// taskbar's room at the bottom, kept also where the taskbar is not shown.
QRectF area(const QRectF& frame, const QRectF& visibleFrame, const BarPrefs& taskbar);

// The band along the bubble's edge that resizes it, in a view of that width (y either way):
// a ring for the circle, the sides' band otherwise.
inline constexpr double edgeBand = 12;
bool onEdge(QPointF point, double width, RecordingCameraShape shape);

} // namespace RecordingCameraBubbleRules
