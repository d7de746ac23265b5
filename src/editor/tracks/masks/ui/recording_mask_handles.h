#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/masks/recording_mask_painter.h"
#include "editor/tracks/text/ui/recording_handle_press.h"
#include "editor/tracks/text/ui/recording_text_handles.h"
#include "editor/tracks/text/ui/recording_text_rows.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

// The masks' handles over the preview: an invisible target over each mask shown at the
// playhead and, round the selected one, its shape dashed with four corner squares. A click on a
// mask selects it; dragging the selected one moves it, dragging a corner resizes it from the
// opposite corner (passing over it flips the box). A moving mask takes each drag as a key point
// at the playhead. Each drag is live and one undo step once let go. Nothing shows while the
// preview plays or a zoom's point is placed. Presses beside every mask go on to the layers
// below. Each shown mask is an element of its own for assistive technologies.
class RecordingMaskHandles final : public QWidget, public RecordingTextParts {
    Q_OBJECT

public:
    using Corner = RecordingTextHandles::Corner;

    explicit RecordingMaskHandles(RecordingEditorModel& model, QWidget* parent = nullptr);

    // Where the canvas is drawn in this view, and view points per canvas unit.
    QRectF frameRect() const;
    double fit() const;
    // The masks shown at the playhead with their boxes in this view, later ones above.
    std::vector<std::pair<RecordingMaskPlacement, QRectF>> shown() const;
    // A box dragged at `corner` by `by` canvas units: the opposite corner stays, and the box
    // keeps `gap` on each axis, flipping when the corner passes over.
    static QRectF resized(const QRectF& box, Corner corner, QPointF by, double gap);
    QString helpAt(QPointF at) const;
    // The shown masks, as `shown` orders them: "Mask: " and the kind.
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
    struct Hit {
        RecordingMaskPlacement placement;
        QRectF box;
        std::optional<Corner> corner;
        bool selected = false;
    };
    std::optional<Hit> hitAt(QPointF at) const;
    void follow();
    // Ends a drag: one undo step when it changed anything.
    void finish();
    // The box in canvas units stored as the mask's place through the drag's mapping.
    void place(const Hit& hit, const QRectF& box);

    RecordingEditorModel& model_;
    RecordingHandlePress<Hit> press_;
};
