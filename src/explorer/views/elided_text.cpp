/*
 * Draws a single line of text, shortened at paint time to the current width, while the full string
 * stays stored and sets the preferred size.
 */
#include "explorer/views/elided_text.h"

#include <QPainter>

ElidedText::ElidedText(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent), text_(text), mode_(mode)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedText::setText(const QString& text)
{
    // An unchanged text returns early, which spares the parent a new layout pass.
    if (text_ == text)
        return;
    text_ = text;
    updateGeometry();
    update();
}

QString ElidedText::shownText() const
{
    return fontMetrics().elidedText(text_, mode_, width());
}

QSize ElidedText::sizeHint() const
{
    // Measured from the full text, so a layout with room to spare shows it unshortened.
    return {fontMetrics().horizontalAdvance(text_) + 2, fontMetrics().height()};
}

QSize ElidedText::minimumSizeHint() const
{
    return {24, fontMetrics().height()};
}

void ElidedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
