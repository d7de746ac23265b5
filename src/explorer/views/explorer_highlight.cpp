/*
 * Derives the highlight colours from the lightness of the palette's window colour and paints them
 * as a rounded shape, with selection winning over hover.
 */
#include "explorer/views/explorer_highlight.h"

#include <QPainter>
#include <QPainterPath>

namespace ExplorerHighlight {

bool isDark(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so a white window (255) is light and a black one (0) is dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor hover(const QPalette& palette)
{
    return isDark(palette) ? QColor::fromRgbF(1, 1, 1, 0.08f) : QColor(0xE5, 0xF3, 0xFF);
}

QColor selected(const QPalette& palette)
{
    return isDark(palette) ? QColor::fromRgbF(0.27f, 0.39f, 0.52f) : QColor(0xCC, 0xE8, 0xFF);
}

QColor border(const QPalette& palette)
{
    return isDark(palette) ? QColor::fromRgbF(0.85f, 0.85f, 0.85f)
                           : QColor::fromRgbF(0.1f, 0.1f, 0.1f);
}

void paint(QPainter& painter, const QRectF& rect, bool isSelected, bool isHovered,
           const QPalette& palette, qreal radius)
{
    if (!isSelected && !isHovered)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The 1-wide pen is centred on the path: edges at 0 and 20 become 0.5 and 19.5, and the stroke
    // stays within 0 to 20.
    const QRectF inner = isSelected ? rect.adjusted(0.5, 0.5, -0.5, -0.5) : rect;
    shape.addRoundedRect(inner, radius, radius);
    painter.fillPath(shape, isSelected ? selected(palette) : hover(palette));
    if (isSelected) {
        painter.setPen(QPen(border(palette), 1));
        painter.drawPath(shape);
    }
    painter.restore();
}

} // namespace ExplorerHighlight
