#pragma once

#include "editor/composition/recording_scene_painters.h"

#include <QImage>
#include <QJsonArray>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

enum class RecordingSceneLayout { screenAndCamera, screenOnly, cameraOnly, sideBySide };

// The scene layouts over recording time, with their smooth changes.
class RecordingScenePlan final {
public:
    struct Moment {
        std::optional<RecordingSceneLayout> from;
        std::optional<RecordingSceneLayout> to;
        double progress = 1;
        bool settled() const { return progress >= 1 || from == to; }
    };

    // The stored scenes ({"start", "end", "layout", "transition"}); those without finite times
    // or lasting nothing are left out.
    explicit RecordingScenePlan(const QJsonArray& scenes);
    Moment moment(double time, double speed) const;
    bool empty() const { return m_scenes.empty(); }

private:
    struct Scene {
        double start = 0;
        double end = 0;
        RecordingSceneLayout layout = RecordingSceneLayout::screenAndCamera;
        bool smooth = true;
    };
    std::vector<Scene> m_scenes;
    std::vector<double> m_starts;
};

// Where screen and camera sit in one layout at one time (output pixels, top-left origin; a
// null rectangle where a picture is not drawn).
struct RecordingSceneArrangement {
    QRectF screen;
    double screenOpacity = 0;
    QRectF camera;
    double cameraOpacity = 0;
    RecordingCameraSlot::Look look;

    static RecordingSceneArrangement blend(const RecordingSceneArrangement& a,
                                           const RecordingSceneArrangement& b, double progress);
};

namespace RecordingSceneFrame {
// The frame inset on every side by min(padding, 0.4) × its shorter side.
QRectF inner(QSizeF frame, double padding);
// A rectangle on whole pixels, halves away from zero.
QRectF rounded(const QRectF& rect);
// The side-by-side layout of a frame with `padding`: the framed recording of `framed`'s shape
// and the camera panel beside it, on the side of the frame where `bubble` sits (its centre
// left of or above the middle: the camera first); unrounded.
struct Halves {
    QRectF screen;
    QRectF camera;
};
Halves sideBySide(QSizeF frame, double padding, QSizeF framed, const QRectF& bubble);
} // namespace RecordingSceneFrame

// The frame pipeline of one composition: turns a layer's recorded screen picture into the
// finished canvas picture. Built once per composition and never changed after, so every
// compositor thread reads it at once. All pictures are premultiplied ARGB32 with their origin
// at the top left; the painters it holds are shared by nobody else.
class RecordingScene final {
public:
    QSizeF sourceSize;
    std::optional<QTransform> orientation;
    std::shared_ptr<const RecordingCanvasSlot> canvas;
    std::shared_ptr<const RecordingPointerPainter> painter;
    std::shared_ptr<const RecordingZoomPlan> zoom;
    std::shared_ptr<const RecordingCameraSlot> camera;
    bool bubble = false;
    std::shared_ptr<const RecordingScenePlan> layouts;
    std::shared_ptr<const RecordingTextPainter> texts;
    std::shared_ptr<const RecordingMaskPainter> masks;
    std::shared_ptr<const RecordingOverlayPainter> images;
    std::shared_ptr<const RecordingCaptionPainter> captions;
    std::shared_ptr<const RecordingKeysPainter> keys;
    std::shared_ptr<const RecordingLookRender> look;
    double frameDuration = 1.0 / 30;

    // The screen picture prepared up to the canvas: orientation, masks, colour look and
    // pointer, zoom, vignette and grain; recording pixels.
    QImage shown(const QImage& picture, double time, bool pointer, double speed) const;
    // The picture with the zoom plan's view at `time`, blurred over the frame when it moves.
    QImage zoomed(const QImage& picture, const RecordingZoomPlan& plan, double time,
                  double speed) const;
    // The canvas picture with the camera drawn by the layout in force; `camera` null when
    // there is no camera picture for this frame.
    QImage composed(const QImage& screen, double time, double speed, const QImage& camera) const;
    // Whether `composed` draws a camera picture at `time`: its layout at that moment shows it.
    bool drawsCamera(double time, double speed) const;
    RecordingSceneArrangement arrangement(RecordingSceneLayout layout,
                                          const RecordingCameraSlot& painter, double time) const;

private:
    QImage placed(const QImage& picture, const QRectF& view, const QRectF& frame) const;
};
