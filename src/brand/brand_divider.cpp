/*
 * Makes a plain horizontal line in a faded text colour.
 */
#include "brand/brand_divider.h"

#include <QFrame>
#include <QPalette>

QFrame* Brand::divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    QColor color = palette.color(QPalette::WindowText);
    // A plain frame line is drawn in the WindowText role, so fading that role fades the line.
    color.setAlphaF(0.18f);
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    return line;
}
