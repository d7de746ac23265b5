#pragma once

#include <QColor>
#include <QPalette>

class QPainter;
class QRectF;

// The explorer's highlight colours of rows and cells: the row under the pointer, selected rows
// and their border. Each has a light and a dark look, chosen by the palette's window colour;
// focus does not change them.
namespace ExplorerHighlight {
bool isDark(const QPalette& palette);
QColor hover(const QPalette& palette);
QColor selected(const QPalette& palette);
QColor border(const QPalette& palette);
// Fills `rect` (already inset by the caller) as a rounded rectangle of radius `radius`: the
// selection colour inside a 1-point border when selected, else the hover colour when hovered,
// else nothing.
void paint(QPainter& painter, const QRectF& rect, bool isSelected, bool isHovered,
           const QPalette& palette, qreal radius = 3);
} // namespace ExplorerHighlight
