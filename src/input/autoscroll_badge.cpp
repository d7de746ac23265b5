#include "input/autoscroll_badge.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The arrows' size: a 13-point symbol, drawn in a square of that side.
constexpr double arrowsSide = 13;
// The shafts' stroke, as a semibold symbol's at that size.
constexpr double shaftLine = 1.4;

// Four arrows out of the centre to the ends of a square of `side` centred on `centre`: thin
// shafts and solid heads.
struct Arrows {
    QPainterPath shafts;
    QPainterPath heads;
};

Arrows arrows(QPointF centre, double side)
{
    const double reach = side / 2;
    const double headLength = side * 0.26;
    const double headHalfWidth = side * 0.15;
    Arrows drawn;
    const QPointF directions[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const QPointF direction : directions) {
        const QPointF across(direction.y(), -direction.x());
        const QPointF tip = centre + direction * reach;
        const QPointF base = tip - direction * headLength;
        drawn.shafts.moveTo(centre);
        drawn.shafts.lineTo(base);
        drawn.heads.moveTo(tip);
        drawn.heads.lineTo(base + across * headHalfWidth);
        drawn.heads.lineTo(base - across * headHalfWidth);
        drawn.heads.closeSubpath();
    }
    return drawn;
}

} // namespace

AutoscrollBadge::AutoscrollBadge(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(tr("Autoscroll"));
}

QWidget* AutoscrollBadge::makePanel(int side)
{
    auto* panel =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::BypassWindowManagerHint | Qt::WindowTransparentForInput |
                                 Qt::WindowDoesNotAcceptFocus);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setObjectName(QStringLiteral("AutoscrollPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AutoscrollBadge(panel));
    panel->resize(side, side);
    return panel;
}

void AutoscrollBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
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
    const Arrows drawn = arrows(QRectF(rect()).center(), arrowsSide);
    QPen pen(primary, shaftLine);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawPath(drawn.shafts);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primary);
    painter.drawPath(drawn.heads);
}

void AutoscrollBadge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isWindow() || window() != parentWidget())
        return;
    const QRect disc(mapTo(window(), QPoint(0, 0)), size());
    window()->setMask(QRegion(disc, QRegion::Ellipse));
}
