#pragma once

#include "editor/recording_editor_model.h"

#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <optional>

// An invisible target over the caption block shown at the playhead on the preview, outlined in
// the accent colour while its caption is selected. A click selects the caption; a drag of 2
// points moves the whole block (the captions become free-placed where it is dropped, their
// centre snapping to the frame's middle line), one undo step. None while playing. Presses
// beside the block go on to the layers below.
class RecordingCaptionHandles final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingCaptionHandles(RecordingEditorModel& model, QWidget* parent = nullptr);
    ~RecordingCaptionHandles() override;

    // The target in this view's coordinates, none when no caption is shown.
    std::optional<QRectF> target() const;
    // Points on screen per frame pixel.
    double scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Press {
        QUuid caption;
        QRectF box; // frame pixels
        QPointF at; // screen
    };
    void follow();
    void end();

    RecordingEditorModel& model_;
    std::optional<Press> press_;
    bool dragging_ = false;
};
