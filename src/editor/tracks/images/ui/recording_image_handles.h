#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/images/recording_images.h"
#include "editor/tracks/text/ui/recording_handle_press.h"
#include "editor/tracks/text/ui/recording_text_handles.h"
#include "editor/tracks/text/ui/recording_text_rows.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

// The image overlays' handles over the preview: an invisible target over each overlay shown at
// the playhead, turned as it is, and round the selected one its box dashed with four corner
// squares. A click on an overlay selects it; dragging the selected one moves it (kept on the
// canvas), dragging a corner resizes it along its own axes with the opposite corner fixed,
// keeping the picture's ratio when the overlay keeps it. Each drag is live and one undo step
// once let go (or when the layer goes). Nothing shows while the preview plays or a zoom's
// point is placed. Presses beside every overlay go on to the layers below. Each shown overlay
// is an element of its own for assistive technologies.
class RecordingImageHandles final : public QWidget, public RecordingTextParts {
    Q_OBJECT

public:
    using Corner = RecordingTextHandles::Corner;

    // An overlay's box in this view: centre, unrotated size (at least 6 points a side) and
    // angle in degrees, clockwise.
    struct Box {
        QPointF centre;
        QSizeF size;
        double angle = 0;

        // The four corners, in the order of `Corner`.
        QPolygonF corners() const;
        QPointF corner(Corner corner) const;
        bool contains(QPointF at) const;
    };

    explicit RecordingImageHandles(RecordingEditorModel& model, QWidget* parent = nullptr);

    // Where the canvas is drawn in this view, and view points per canvas unit.
    QRectF frameRect() const;
    double fit() const;
    // The overlays shown at the playhead with their boxes in this view, later ones above.
    std::vector<std::pair<RecordingImagePlacement, Box>> shown() const;

    // The overlay of `size` centred on `centre` (canvas units), turned by `angle` degrees,
    // with the corner `corner` dragged by `by` view points at `fit` view points per canvas
    // unit: its new size and centre, the opposite corner staying where it was and each side at
    // least four view points. Keeping the ratio, it grows or shrinks by the drag's projection on
    // its diagonal; none when that diagonal is a canvas unit or shorter.
    static std::optional<std::pair<QSizeF, QPointF>> resized(QPointF centre, QSizeF size, double angle, bool keepRatio,
                                                             Corner corner, QPointF by, double fit);

    QString helpAt(QPointF at) const;
    // The shown overlays, as `shown` orders them: "Image: " and the name.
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
        RecordingImagePlacement placement;
        std::optional<Corner> corner;
        bool selected = false;
    };
    std::optional<Hit> hitAt(QPointF at) const;
    // Masks the view to what takes presses, and paints it again.
    void follow();
    // Ends a drag: one undo step when it changed anything.
    void finish();

    RecordingEditorModel& model_;
    RecordingHandlePress<Hit> press_;
};
