#pragma once

#include "editor/recording_editor_model.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

// Over the paused preview while a fixed-point zoom is selected: the part of the canvas the
// zoom shows, framed in the accent colour with the rest dimmed; dragging the frame moves the
// zoom's point, one undo step when let go (held so that the view stays inside the crop).
// Nothing shows, and every press goes on to the layers below, at any other time.
class RecordingZoomFrameOverlay final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingZoomFrameOverlay(RecordingEditorModel& model, QWidget* parent = nullptr);

    struct Layout {
        QRectF canvas; // where the canvas is drawn in this view
        QRectF frame;  // the zoom's view, before the drag in progress
        QRectF view;   // the zoom's view in recording pixels
        double pointsPerPixel = 1; // points on screen per recording pixel
    };
    // None while no zoom's point is being placed.
    std::optional<Layout> layout() const;
    // The frame as drawn now, the drag in progress included.
    std::optional<QRectF> frame() const;
    QPointF drag() const { return drag_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void follow();

    RecordingEditorModel& model_;
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
    QPointF drag_;
};
