#include "input/autoscroll_badge.h"

#include "brand/symbols.h"

#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QVBoxLayout>

namespace {

// The arrows: the four-way arrow symbol at 13 points.
constexpr double arrowsSide = 13;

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
    QRectF arrows(0, 0, arrowsSide, arrowsSide);
    arrows.moveCenter(QRectF(rect()).center());
    Symbols::paint(painter, arrows, QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"),
                   primary);
}

void AutoscrollBadge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isWindow() || window() != parentWidget())
        return;
    const QRect disc(mapTo(window(), QPoint(0, 0)), size());
    window()->setMask(QRegion(disc, QRegion::Ellipse));
}
