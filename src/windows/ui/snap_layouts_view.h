#pragma once

#include "windows/snap_panels.h"

#include <QRectF>
#include <QWidget>

#include <optional>

// The grid of the six snap layouts, each a miniature screen of rounded zones under the caption
// "Window layouts". The zone under the pointer is filled with the brand accent; a tap on a
// zone picks it. Shared by the snap layouts picker and the zoom button's popover, each with its
// own pick. Main thread.
class SnapLayoutsView final : public QWidget {
    Q_OBJECT
public:
    // Margin, caption-to-grid spacing, a thumbnail's size, the grid's spacing, the outline's
    // margin around a thumbnail, and the gap between neighbouring zones.
    static constexpr double margin = 14;
    static constexpr double captionSpacing = 10;
    static constexpr QSizeF cellSize{120, 62};
    static constexpr double gridSpacing = 12;
    static constexpr double cellPadding = 4;
    static constexpr double zoneGap = 4;
    static constexpr double cornerRadius = 14;

    explicit SnapLayoutsView(SnapPanels::PickZone pick, QWidget* parent = nullptr);

    // The thumbnail of layout `index` (view coordinates).
    QRectF cellRect(int index) const;
    std::optional<LayoutZone> hovered() const { return hovered_; }
    std::optional<int> hoveredLayout() const { return hoveredLayout_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The layout under the point and the point in its thumbnail's coordinates.
    std::optional<std::pair<int, QPointF>> cellAt(QPointF point) const;
    double captionHeight() const;

    SnapPanels::PickZone pick_;
    std::optional<LayoutZone> hovered_;
    std::optional<int> hoveredLayout_;
    // The thumbnail a left press went down in, until its release.
    std::optional<int> pressedLayout_;
};
