#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/text/recording_text_painter.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

// The handles over the preview: a frame round each text shown at the playhead, the selected
// one with its four corners. A press on a text selects it; dragging it moves it (cards stay in
// the middle), dragging a corner of the selected one scales it about the opposite corner; each
// drag is one undo step. Presses beside every text go on to the preview.
class RecordingTextHandles final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingTextHandles(RecordingEditorModel& model, QWidget* parent = nullptr);

    // Where the output frame is drawn in this view (as the preview letterboxes it).
    QRectF frameRect() const;
    // The texts' boxes at the playhead, in this view's coordinates.
    std::vector<std::pair<RecordingTextPlacement, QRectF>> shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Drag {
        RecordingText text;
        QRectF box; // frame units at the press
        QPointF from;
        std::optional<int> corner; // 0 top left, 1 top right, 2 bottom right, 3 bottom left
    };
    double scale() const;

    RecordingEditorModel& model_;
    std::optional<Drag> drag_;
};
