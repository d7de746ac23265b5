/*
 * Gives the flyouts' views their fonts, labels and small buttons. Colours come from the widget's
 * palette or the brand accent. The buttons draw themselves, and their enter and leave handlers
 * only set a flag and ask for a repaint, which `paintEvent` then reads.
 */
#include "tray/ui/flyout_widgets.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "tray/ui/tray_button.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace FlyoutWidgets {

QFont font(const QWidget* widget, double size, QFont::Weight weight)
{
    // A null widget is allowed and gives the default font as the base.
    return BrandFonts::system(size, weight, widget ? widget->font() : QFont());
}

QColor secondary(const QWidget* widget)
{
    return TavelinColors::secondary(widget->palette());
}

QLabel* label(const QString& text, const QFont& font, bool secondaryStyle, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    result->setFont(font);
    // Keeps markup in the text literal: "<b>" is shown as typed instead of turning the rest bold.
    result->setTextFormat(Qt::PlainText);
    if (secondaryStyle) {
        QPalette palette = result->palette();
        // The colour is worked out once, here, from the parent or, without one, from the label
        // itself. Being set explicitly, it does not follow later changes of the parent's palette.
        palette.setColor(QPalette::WindowText, secondary(parent ? parent : result));
        result->setPalette(palette);
    }
    return result;
}

} // namespace FlyoutWidgets

SymbolButton::SymbolButton(const QString& symbol, QSize frame, double symbolSide, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), side_(symbolSide)
{
    setFixedSize(frame);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void SymbolButton::setSymbol(const QString& symbol)
{
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor content = palette().color(QPalette::WindowText);
    const QRectF area(rect());
    if (round_) {
        // Half a pixel inside, so the 1-wide ring is not cut at the edges: a frame of 26 gives a
        // circle 25 across.
        const QRectF circle = area.adjusted(0.5, 0.5, -0.5, -0.5);
        QColor surface = palette().color(QPalette::Window);
        surface.setAlphaF(0.9);
        painter.setBrush(surface);
        QColor ring = content;
        ring.setAlphaF(0.10);
        painter.setPen(QPen(ring, 1));
        painter.drawEllipse(circle);
        // Laid over the surface and the ring, and beneath the symbol painted last.
        if (hovering_) {
            QColor tint = content;
            tint.setAlphaF(0.12);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawEllipse(circle);
        }
    } else if (hovering_) {
        TrayButton::paintHover(painter, area, content);
    }
    // Centres the symbol: a side of 13 in a frame of 26 starts at 6.5.
    Symbols::paint(painter,
                   QRectF((width() - side_) / 2, (height() - side_) / 2, side_, side_), symbol_,
                   content);
}

void SymbolButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SymbolButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

FoldButton::FoldButton(bool collapsed, QWidget* parent)
    : SymbolButton(QString(), QSize(26, 26), 13, parent)
{
    setCollapsed(collapsed);
}

void FoldButton::setCollapsed(bool collapsed)
{
    setSymbol(collapsed ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
}

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize LinkButton::sizeHint() const
{
    // Measured with the widget's own font whether hovered or not, so the underline never changes
    // the layout.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The underline goes on a copy; changing the widget's font while painting would set off
    // further updates.
    QFont drawn = font();
    drawn.setUnderline(hovering_);
    painter.setFont(drawn);
    painter.setPen(Brand::accent());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void LinkButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LinkButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
