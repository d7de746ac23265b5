#pragma once

#include "editor/recording_editor_model.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

// The camera bubble's handle on the preview: a dashed outline of the camera's shape exactly over
// the picture, shown while the camera can be grabbed there (the camera tab in front, nothing
// else selected, paused, and a bubble at the playhead). A drag of a point or more moves the
// camera live, measured from where the bubble's centre stood when the drag began; letting go,
// or the handle going away during a drag, drops it: free where it lies, or into a corner near
// it, one undo step. Only the shape takes presses: beside it they go on to the layers below.
class RecordingCameraHandle final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingCameraHandle(RecordingEditorModel& model, QWidget* parent = nullptr);
    ~RecordingCameraHandle() override;

    // The bubble in this view's coordinates, none while the handle shows nothing.
    std::optional<QRectF> target() const;
    // The outline's shape around `target`.
    QPainterPath shape(const QRectF& target) const;
    // Points on screen per canvas unit: the canvas fitted whole into this view and centred.
    double scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    // Ends a drag under way with the drop; nothing without one.
    void finish();

    RecordingEditorModel& model_;
    // Where the press was in the view, and the bubble's centre when the drag began (canvas).
    std::optional<QPointF> pressed_;
    std::optional<QPointF> start_;
    // The bubble's centre and the scale as last drawn.
    QPointF centre_;
    double drawnScale_ = 1;
};
