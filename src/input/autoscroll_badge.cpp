/*
 * Builds the window shown at the autoscroll anchor and paints the disc and arrows inside it. The
 * panel is larger than the badge by the shadow margin on each side. The layout's margins place the
 * badge, while the panel works out the same square from its own size for the shadow's shape and
 * the mask, so both must keep using the same margin.
 */
#include "input/autoscroll_badge.h"

#include "brand/soft_shadow.h"
#include "brand/symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QVBoxLayout>

namespace {

// The arrows: the four-way arrow symbol at 13 points.
constexpr double arrowsSide = 13;

// The badge's window: a soft shadow under the disc, where it can show.
class AutoscrollPanel final : public SoftShadow::ShadowWindow {
public:
    AutoscrollPanel() : ShadowWindow(3, QPointF(0, 1.5)) {}

protected:
    QPainterPath shadowShape() const override
    {
        QPainterPath disc;
        disc.addEllipse(QRectF(badgeSquare()));
        return disc;
    }
    // Without blending the window is the disc alone.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Asked again at each resize, so a mask set while nothing blended is removed once blending
        // is there.
        if (SoftShadow::blendsHere())
            clearMask();
        else
            setMask(QRegion(badgeSquare(), QRegion::Ellipse));
    }

private:
    QRect badgeSquare() const
    {
        const int margin = AutoscrollBadge::shadowMargin;
        // For a side of 30 and a margin of 6 the panel is 42 wide, and this gives the 30 by 30
        // square starting at (6, 6).
        return rect().adjusted(margin, margin, -margin, -margin);
    }
};

} // namespace

AutoscrollBadge::AutoscrollBadge(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Autoscroll"));
}

QWidget* AutoscrollBadge::makePanel(int side)
{
    // Has no parent, so the caller owns it; the badge inside goes with it.
    auto* panel = new AutoscrollPanel;
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setObjectName(QStringLiteral("AutoscrollPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(shadowMargin, shadowMargin, shadowMargin, shadowMargin);
    layout->addWidget(new AutoscrollBadge(panel));
    panel->resize(side + 2 * shadowMargin, side + 2 * shadowMargin);
    return panel;
}

void AutoscrollBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is 1 wide and centred on its path: inset by half, a badge 30 wide is stroked
    // from 0 to 30 and nothing is cut off at the edges.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor primary = palette().color(QPalette::WindowText);
    // The disc: a light, slightly see-through material.
    QColor material = palette().color(QPalette::Window).lighter(104);
    material.setAlphaF(0.92f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(material);
    painter.drawEllipse(bounds);
    // Its outline.
    QColor outline = primary;
    outline.setAlphaF(0.35f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(bounds);
    // The arrows.
    QRectF arrows(0, 0, arrowsSide, arrowsSide);
    arrows.moveCenter(QRectF(rect()).center());
    Symbols::paint(painter, arrows, QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"),
                   primary);
}
