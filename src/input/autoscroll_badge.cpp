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
// Strokes of a semibold symbol at that size.
constexpr double arrowsLine = 1.6;

// Four arrows out of the centre, to the ends of a square of `side` centred on `centre`.
QPainterPath arrows(QPointF centre, double side)
{
    const double reach = side / 2;
    const double head = side * 0.22;
    QPainterPath path;
    const QPointF ends[] = {{0, -reach}, {0, reach}, {-reach, 0}, {reach, 0}};
    for (const QPointF end : ends) {
        const QPointF tip = centre + end;
        path.moveTo(centre);
        path.lineTo(tip);
        // The head's two strokes, back from the tip on either side of the shaft.
        const QPointF back = -end / reach * head;
        const QPointF across(back.y(), -back.x());
        path.moveTo(tip + back + across);
        path.lineTo(tip);
        path.lineTo(tip + back - across);
    }
    return path;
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
    QPen pen(primary, arrowsLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(arrows(QRectF(rect()).center(), arrowsSide));
}

void AutoscrollBadge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isWindow() || window() != parentWidget())
        return;
    const QRect disc(mapTo(window(), QPoint(0, 0)), size());
    window()->setMask(QRegion(disc, QRegion::Ellipse));
}
