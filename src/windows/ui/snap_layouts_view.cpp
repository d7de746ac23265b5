/*
 * Draws the snap layouts as thumbnails and turns pointer events into a picked zone. cellRect() is
 * the single source of the grid's geometry: painting uses it directly, and the mouse handlers use
 * it through cellAt(), so what is drawn and what is hit agree. Moves record the hovered layout and
 * zone for the next paint. A press records only its thumbnail, and the release decides whether a
 * zone is picked and calls the callback.
 */
#include "windows/ui/snap_layouts_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "windows/snap_layouts.h"
#include "windows/ui/alt_tab_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr int columnCount = 3;

QFont captionFont(const QFont& base)
{
    return BrandFonts::caption(base);
}

} // namespace

SnapLayoutsView::SnapLayoutsView(SnapPanels::PickZone pick, QWidget* parent)
    : QWidget(parent), pick_(std::move(pick))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, moves would arrive only while a button is held, and zones would not light
    // up under a passing pointer.
    setMouseTracking(true);
}

QSize SnapLayoutsView::sizeHint() const
{
    return SnapLayouts::panelSize.toSize();
}

// Used for drawing the caption and for placing the grid, so the thumbnails move down with a larger
// font.
double SnapLayoutsView::captionHeight() const
{
    return QFontMetricsF(captionFont(font())).height();
}

QRectF SnapLayoutsView::cellRect(int index) const
{
    // Three cells and two gaps make 384. In a view 412 wide the grid starts at 14; index 4 is row
    // 1, column 1, so it lies at x = 146 and 74 below the first row.
    const double gridWidth = columnCount * cellSize.width() + (columnCount - 1) * gridSpacing;
    const double left = (width() - gridWidth) / 2;
    const double top = margin + captionHeight() + captionSpacing + cellPadding;
    const int row = index / columnCount;
    const int column = index % columnCount;
    return QRectF(QPointF(left + column * (cellSize.width() + gridSpacing),
                          top + row * (cellSize.height() + gridSpacing)),
                  cellSize);
}

// Gives nothing in the gaps between thumbnails or on the padding inside their outlines. The point
// is made relative to the thumbnail because zoneAt() is asked with the thumbnail's size, not the
// view's.
std::optional<std::pair<int, QPointF>> SnapLayoutsView::cellAt(QPointF point) const
{
    const int count = int(SnapLayouts::layouts().size());
    for (int index = 0; index < count; ++index) {
        const QRectF cell = cellRect(index);
        if (cell.contains(point))
            return std::make_pair(index, point - cell.topLeft());
    }
    return std::nullopt;
}

void SnapLayoutsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();

    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(ground, AltTabStyle::regularMaterial(colors));

    painter.setFont(captionFont(font()));
    painter.setPen(AltTabStyle::secondary(colors));
    painter.drawText(QRectF(margin, margin, width() - 2 * margin, captionHeight()),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("Window layouts"));

    QColor primary = AltTabStyle::primary(colors);
    QColor outline = primary;
    outline.setAlphaF(0.15);
    QColor idle = primary;
    idle.setAlphaF(0.18);
    const auto& layouts = SnapLayouts::layouts();
    for (int index = 0; index < int(layouts.size()); ++index) {
        const QRectF cell = cellRect(index);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        // The outline lies 4 outside the thumbnail, which leaves 4 of the 12 spacing between
        // neighbouring outlines. The half pixel keeps the 1-wide line sharp.
        painter.drawRoundedRect(cell.adjusted(-cellPadding, -cellPadding, cellPadding, cellPadding)
                                    .adjusted(0.5, 0.5, -0.5, -0.5),
                                8, 8);
        painter.setPen(Qt::NoPen);
        for (const LayoutZone zone : layouts[size_t(index)]) {
            const QRectF unit = LayoutZones::fractions(zone);
            // Each zone gives up half the gap on every side. In a cell 120 wide, a left half
            // covers 2 to 58 and a right half starts at 62, so they stand 4 apart.
            const QRectF shape(cell.left() + cell.width() * unit.x() + zoneGap / 2,
                               cell.top() + cell.height() * unit.y() + zoneGap / 2,
                               cell.width() * unit.width() - zoneGap,
                               cell.height() * unit.height() - zoneGap);
            // Both must match, so that an equal zone in another thumbnail stays unlit.
            const bool lit = hovered_ == zone && hoveredLayout_ == index;
            painter.setBrush(lit ? Brand::accent() : idle);
            painter.drawRoundedRect(shape, 4, 4);
        }
    }
}

void SnapLayoutsView::mouseMoveEvent(QMouseEvent* event)
{
    std::optional<LayoutZone> zone;
    std::optional<int> layout;
    if (const auto cell = cellAt(event->position())) {
        zone = SnapLayouts::zoneAt(SnapLayouts::layouts()[size_t(cell->first)], cell->second,
                                   cellSize);
        // The layout is set only along with a zone, so the two hover fields are either both filled
        // or both empty; leaveEvent() relies on this and tests just one.
        if (zone)
            layout = cell->first;
    }
    // Moves within the same zone cause no repaint.
    if (zone != hovered_ || layout != hoveredLayout_) {
        hovered_ = zone;
        hoveredLayout_ = layout;
        update();
    }
}

void SnapLayoutsView::leaveEvent(QEvent*)
{
    if (hoveredLayout_) {
        hovered_.reset();
        hoveredLayout_.reset();
        update();
    }
}

void SnapLayoutsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Cleared first, so that a press outside the thumbnails leaves nothing for the release to
    // match.
    pressedLayout_.reset();
    if (const auto cell = cellAt(event->position()))
        pressedLayout_ = cell->first;
}

void SnapLayoutsView::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap: pressed and let go in the same thumbnail; the zone is the one under the release.
    if (event->button() != Qt::LeftButton)
        return;
    // Reading the press also clears it, so each press serves one release at most. An empty value
    // is unequal to every index: a release without a press in a thumbnail picks nothing, and
    // neither does a press in thumbnail 2 let go in 3.
    const std::optional<int> pressed = std::exchange(pressedLayout_, std::nullopt);
    const auto cell = cellAt(event->position());
    if (!cell || pressed != cell->first)
        return;
    const std::optional<LayoutZone> zone =
        SnapLayouts::zoneAt(SnapLayouts::layouts()[size_t(cell->first)], cell->second, cellSize);
    if (!zone)
        return;
    // The pick may close the panel that holds this view.
    const SnapPanels::PickZone pick = pick_;
    pick(zone);
}
