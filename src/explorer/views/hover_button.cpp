/*
 * Draws a button from three states: pressed or checked, hovered, and enabled. The enter and leave
 * handlers keep the hover flag and ask for a repaint; painting lays down the fill, if any, and
 * then the symbol or the text over it. Whether the symbol name is empty picks between those two,
 * in the size hint as well as in painting.
 */
#include "explorer/views/hover_button.h"

#include "brand/tavelin_colors.h"
#include "explorer/views/view_symbols.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

HoverButton::HoverButton(const QString& symbol, qreal symbolSize, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), symbolSize_(symbolSize)
{
    setAttribute(Qt::WA_Hover);
    // Takes no keyboard focus, so a click leaves it with the widget that had it.
    setFocusPolicy(Qt::NoFocus);
}

// Leaves the symbol name empty, which sends the size hint and the painting down their text
// branches.
HoverButton::HoverButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
}

qreal HoverButton::fillOpacity(bool pressed, bool hovered, bool enabled)
{
    if (pressed)
        return 0.14;
    if (hovered && enabled)
        return 0.07;
    return 0;
}

QColor HoverButton::labelColor(const QPalette& palette, bool enabled)
{
    if (enabled)
        return palette.color(QPalette::WindowText);
    QColor label = TavelinColors::secondary(palette);
    label.setAlphaF(label.alphaF() * 0.5f);
    return label;
}

void HoverButton::setSymbol(const QString& symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    update();
}

QSize HoverButton::sizeHint() const
{
    if (!symbol_.isEmpty())
        return QSize(qRound(symbolSize_), qRound(symbolSize_));
    // Whole pixels rounded up, and one to spare: the text is laid out at fractional widths, and
    // a box cut to the rounded width would elide the name it was made for.
    const QFontMetricsF metrics(font());
    // The 9 is 4 of padding on each side plus the spare pixel: text 40.3 wide gives 41 + 9 = 50,
    // and painting takes 8 off again, leaving 42.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 9,
                 int(std::ceil(metrics.height())) + 4);
}

void HoverButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    // A checked button counts as pressed, so it keeps the stronger fill until it is unchecked.
    const qreal opacity =
        fillOpacity(isDown() || (isCheckable() && isChecked()), hovered_, isEnabled());
    if (opacity > 0) {
        QColor fill = primary;
        fill.setAlphaF(float(opacity));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(shape, fill);
    }
    const QColor label = labelColor(palette(), isEnabled());
    if (!symbol_.isEmpty()) {
        // The symbol takes 0.62 of its nominal size, capped at the button's shorter side: size 24
        // in a 20 by 20 button gives 14.88, centred from 2.56.
        const qreal side = std::min<qreal>(symbolSize_ * 0.62, std::min(width(), height()));
        const QRectF box(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2),
                         QSizeF(side, side));
        ViewSymbols::paint(painter, box, symbol_, label);
        return;
    }
    painter.setPen(label);
    const QRect textBox = rect().adjusted(4, 2, -4, -2);
    painter.drawText(textBox, Qt::AlignCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, textBox.width()));
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
