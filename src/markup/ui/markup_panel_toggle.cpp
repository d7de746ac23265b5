/*
 * Draws a flat button as a symbol with an optional title, where an empty title selects the square
 * form in the font, the size hint and the painting alike. The on and hover states and their
 * backdrop come from the base class. Painting goes backdrop first, then symbol and title over it.
 */
#include "markup/ui/markup_panel_toggle.h"

#include "brand/symbols.h"

#include <QPainter>

namespace {

constexpr int toggleHeight = 26;
constexpr int togglePadding = 8;
constexpr int toggleSymbolSide = 14;
constexpr int toggleGap = 5;

} // namespace

MarkupPanelToggle::MarkupPanelToggle(const QString& title, const QString& symbol, QWidget* parent)
    : MarkupHoverButton(parent), symbol_(symbol)
{
    setText(title);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    QFont small = font();
    // Reads text(), so setText has to come first.
    small.setPixelSize(text().isEmpty() ? 13 : 12);
    setFont(small);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(toggleHeight);
}

void MarkupPanelToggle::setSymbol(const QString& symbol)
{
    if (symbol_ == symbol)
        return;
    symbol_ = symbol;
    // No new layout is needed, since the symbol's side is the same for every symbol.
    update();
}

QSize MarkupPanelToggle::sizeHint() const
{
    if (text().isEmpty())
        return {toggleHeight, toggleHeight};
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A title 40 pixels wide gives 8 * 2 + 14 + 5 + 40 = 75 by 26.
    return {togglePadding * 2 + toggleSymbolSide + toggleGap + textWidth, toggleHeight};
}

void MarkupPanelToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackdrop(painter, 5);
    const QColor primary = palette().color(QPalette::WindowText);

    const QColor ink = isEnabled() ? primary : palette().color(QPalette::Disabled, QPalette::WindowText);
    if (text().isEmpty()) {
        const QRectF box((width() - toggleSymbolSide) / 2.0, (height() - toggleSymbolSide) / 2.0,
                         toggleSymbolSide, toggleSymbolSide);
        Symbols::paint(painter, box, symbol_, ink);
        return;
    }
    const QRectF box(togglePadding, (height() - toggleSymbolSide) / 2.0, toggleSymbolSide,
                     toggleSymbolSide);
    Symbols::paint(painter, box, symbol_, ink);
    painter.setPen(ink);
    // The symbol spans 8 to 22, so the title starts at 27. The rectangle runs past the right edge,
    // which is harmless for left-aligned text.
    painter.drawText(QRectF(box.right() + toggleGap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}
