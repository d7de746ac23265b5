/*
 * A timer advances an angle while the widget is shown, and each step requests a repaint that draws
 * a three-quarter arc from it. Twelve steps of 30 degrees at 80 ms make a turn in 0.96 s.
 */
#include "brand/brand_spinner.h"

#include <QPainter>

#include <algorithm>

BrandSpinner::BrandSpinner(int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void BrandSpinner::showEvent(QShowEvent* event)
{
    timer_.start();
    QWidget::showEvent(event);
}

void BrandSpinner::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

void BrandSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.6f);
    const qreal pen = std::max(1.6, width() / 8.0);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts sixteenths of a degree anticlockwise, so the negated angle turns clockwise.
    painter.drawArc(QRectF(rect()).adjusted(pen, pen, -pen, -pen), -angle_ * 16, 270 * 16);
}
