/*
 * Turns a flat button into a painted swatch whose click opens Qt's colour dialog. The click runs
 * pick, which passes a valid answer to choose, and choose stores the colour before announcing it.
 * setColor on its own stays silent, so a swatch can follow a setting without writing it back.
 */
#include "explorer/settings/color_well.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

ColorWell::ColorWell(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &ColorWell::pick);
}

void ColorWell::setColor(const QColor& color)
{
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void ColorWell::choose(const QColor& color)
{
    if (!color.isValid())
        return;
    setColor(color);
    emit colorChosen(color);
}

void ColorWell::pick()
{
    // A cancelled dialog returns an invalid colour, which leaves the swatch as it was.
    const QColor chosen = QColorDialog::getColor(color_, this, toolTip());
    if (chosen.isValid())
        choose(chosen);
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.25f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(frame, 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawRoundedRect(frame.adjusted(4, 4, -4, -4), 3, 3);
}
