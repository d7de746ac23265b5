#pragma once

#include "editor/composition/recording_scene_painters.h"
#include "editor/recording_canvas_layout.h"
#include "editor/recording_edit_state.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

// The canvas of one composition at its output size: the backdrop (colour, gradient, picture,
// wallpaper or the blurred video), and the framed recording on it with its corner shape, drop
// shadow, decorative frame and border. Everything that stays from frame to frame is made when
// it is built; a frame then only places the video and lays ready pictures. Shared read-only by
// every compositor thread, except for the layers of other window rectangles it keeps (the last
// four) under its own lock. Rectangles are output pixels with a top-left origin.
class RecordingCanvasRender final : public RecordingCanvasSlot {
public:
    // A picture placed on the canvas; absent when null.
    struct Layer {
        QImage image;
        QPoint at;
        explicit operator bool() const { return !image.isNull(); }
    };
    // The shape layers of one window: the recording's shape as an alpha mask, the shadow, the
    // border (drawn over the recording) and the frame's picture (under it).
    struct Outline {
        Layer mask;
        Layer shadow;
        Layer border;
        Layer framePicture;
    };

    RecordingCanvasRender(const RecordingCanvas& canvas, QSizeF recording, QSize size,
                          double pixelsPerPoint, const QString& package);
    RecordingCanvasRender(const RecordingCanvasRender&) = delete;
    RecordingCanvasRender& operator=(const RecordingCanvasRender&) = delete;

    // The corner path of `rect`: circular corners for round, curvature-continuous for smooth.
    static QPainterPath outline(const QRectF& rect, double radius, RecordingCanvas::Corners corners);
    // A linear gradient picture of `size` running at the gradient's angle, corner to corner.
    static QImage gradient(const RecordingGradient& gradient, QSize size);
    std::optional<ShadowNumbers> shadowNumbers(double shorter) const override;
    // The layers for the window `window` with the recording at `content`: the own ones within
    // 0.01 pixel of the canvas's window, else kept or made.
    Outline outlineAt(const QRectF& window, const QRectF& content) const;

    const RecordingCanvas& canvas() const { return m_canvas; }
    const RecordingCanvasLayout& layout() const { return m_layout; }
    QRectF content() const { return m_content; }
    double borderWidth() const override { return m_borderWidth; }
    double cornerRadius() const override { return m_radius; }
    std::optional<QColor> borderColour() const override;
    double unit() const { return m_unit; }
    const Outline& own() const { return m_own; }
    // Window rectangles whose layers are kept, newest first.
    std::vector<QRectF> placed() const;

    double padding() const override { return m_canvas.padding; }
    double motionBlur() const override { return m_canvas.motionBlur; }
    double radius() const override { return m_canvas.radius; }
    double shadow() const override { return m_canvas.shadow; }
    bool hasBackground() const override { return m_canvas.background != RecordingCanvas::Background::none; }
    QRectF crop() const override { return m_layout.crop; }
    QSizeF framed() const override { return m_layout.framed(); }
    QSize size() const override { return m_size; }
    double scale() const override { return m_scale; }
    QRectF window() const override { return m_window; }

    QImage compose(const QImage& screen) const override;
    QImage backdrop(const QImage& screen) const override;
    void drawRecording(QImage& canvas, const QImage& screen, const QRectF& rect,
                       double opacity) const override;

private:
    // A square of the content where the mask cuts the recording: its coverage, and what the
    // still layers show where the recording does not cover.
    struct Cut {
        QPoint at;
        QImage coverage;
        QImage outside;
    };
    Outline plain(const QRectF& rect, bool whole) const;
    Outline framed(const QRectF& window, const QRectF& content, double unit) const;
    Layer shadowOf(const Layer& shape, double shorter) const;
    Layer borderOf(const QPainterPath& path, double width, const QRect& area,
                   const std::optional<QPainterPath>& clip) const;
    QImage stillBackdrop(const QString& package) const;
    QImage blurredVideo(const QImage& screen) const;
    QImage framedStill(const QImage& backdrop) const;
    // The squares of the content the mask cuts, with their coverage; then with what `still`
    // shows there.
    std::vector<Cut> cutSquares() const;
    std::vector<Cut> cutsOf(const QImage& still) const;
    QImage placedOn(QImage canvas, const QImage& screen, const std::vector<Cut>& cuts) const;
    // `canvas` with the screen already in its place: the cuts and the border laid over it.
    QImage cutOut(QImage canvas, const std::vector<Cut>& cuts) const;

    RecordingCanvas m_canvas;
    RecordingCanvasLayout m_layout;
    QSize m_size;
    double m_scale = 1;
    QRectF m_content;
    QRectF m_window;
    QRect m_place; // the content in whole pixels, where the video goes
    double m_radius = 0;
    double m_borderWidth = 0;
    double m_unit = 1;
    Outline m_own;
    QImage m_background;
    QImage m_still;                 // backdrop, shadow and frame picture, when the backdrop stays
    std::vector<Cut> m_cuts;        // the mask's cuts (over m_still when the backdrop stays)
    std::vector<Layer> m_borderCuts; // the parts of the border that draw something

    mutable std::mutex m_lock;
    mutable std::vector<std::pair<QRectF, Outline>> m_placed;
};
