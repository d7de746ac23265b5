#pragma once

#include "markup/snap_shape.h"
#include "markup/ui/markup_panel_parts.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class MarkupModel;

// The picture of a library shape in a square: the shape drawn by the annotation renderer in a
// 90 by 90 box, solid when closed and as a 5-unit stroke when open, in a light grey on a dark
// palette and a dark grey on a light one.
namespace MarkupShapeIcon {

QPixmap picture(SnapShape shape, qreal side, bool dark, qreal devicePixelRatio = 1);
// Whether the palette's window is dark, so icons take the light grey.
bool isDark(const QPalette& palette);

} // namespace MarkupShapeIcon

// One cell of the gallery: the shape's icon in a 30-point square, tinted while it is the current
// shape and faintly while hovered; its help is the shape's title.
class MarkupShapeCell final : public MarkupHoverButton {
    Q_OBJECT

public:
    MarkupShapeCell(SnapShape shape, QWidget* parent = nullptr);

    SnapShape shape() const { return shape_; }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SnapShape shape_;
    QPixmap icon_;
};

// The popover content from which the shapes tool's shape is picked: the lines, arrows and marks
// sections, each a header over a grid of cells in the library's order. A pick makes it the
// model's shape and tool, then emits done (the host closes the popover).
class MarkupShapeGallery final : public QWidget {
    Q_OBJECT

public:
    explicit MarkupShapeGallery(MarkupModel& model, int columns = 12, QWidget* parent = nullptr);

    QList<MarkupShapeCell*> cells() const { return cells_; }
    MarkupShapeCell* cell(SnapShape shape) const;
    // The section headers, in order.
    QList<QWidget*> headers() const { return headers_; }

signals:
    void done();

private:
    void refresh();

    MarkupModel& model_;
    QList<MarkupShapeCell*> cells_;
    QList<QWidget*> headers_;
};
