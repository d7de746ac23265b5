#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/text/recording_text_painter.h"
#include "editor/tracks/text/ui/recording_text_rows.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

// The handles over the preview: an invisible target over each text shown at the playhead and,
// round the selected one, a dashed frame with four corner squares. A click on a text selects
// it; dragging the selected text's frame moves it, snapping its middle to the frame's centre
// lines (a card's words stay in the middle); dragging a corner scales its letters about the
// opposite corner (a card's about its middle). Each drag is live and one undo step once let
// go. Nothing shows while the preview plays. Presses beside every text go on to the layers
// below. Each shown text is an element of its own for assistive technologies.
class RecordingTextHandles final : public QWidget, public RecordingTextParts {
    Q_OBJECT

public:
    enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

    explicit RecordingTextHandles(RecordingEditorModel& model, QWidget* parent = nullptr);

    // Where the output frame is drawn in this view (as the preview letterboxes it).
    QRectF frameRect() const;
    // The texts that take clicks at the playhead with their boxes in this view's coordinates,
    // at least 6 points a side, later ones above earlier ones; none while playing.
    std::vector<std::pair<RecordingTextPlacement, QRectF>> shown() const;
    // Where a corner of a box is.
    static QPointF cornerOf(const QRectF& rect, Corner corner);
    // The tooltip at a point of the view.
    QString helpAt(QPointF at) const;
    // The shown texts, as `shown` orders them.
    std::vector<Part> accessibleParts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Press {
        RecordingText text;
        QRectF box; // frame units at the press
        QPointF from;
        std::optional<Corner> corner;
        bool selected = false;
    };
    struct Hit {
        std::optional<RecordingTextPlacement> placement;
        std::optional<Corner> corner;
        bool selected = false;
    };
    double scale() const;
    // Masks the view to what takes presses, and paints it again.
    void follow();
    Hit hitAt(QPointF at) const;
    void moveBy(const Press& press, QPointF by);
    void scaleBy(const Press& press, QPointF by);
    void finish();

    RecordingEditorModel& model_;
    std::optional<Press> press_;
    bool dragging_ = false;
};
