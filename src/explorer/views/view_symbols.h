#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <functional>

class QPainter;
class QRectF;

// The small line symbols of the panes' chrome ("arrow.left", "chevron.right", "folder.fill",
// "magnifyingglass"...), drawn with the painter so that they follow the palette and any size;
// a name the program's catalogue (Symbols) holds is drawn from there.
namespace ViewSymbols {
// Draws the symbol fitted into `rect`; false (and nothing drawn) for an unknown name.
bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
// Runs `draw` with the painter antialiased and scaled so that a 24-point grid fills the square
// centred in `rect`; the painter's state is restored afterwards.
void paintOnGrid(QPainter& painter, const QRectF& rect, const std::function<void()>& draw);
// An icon of the symbol in `color`.
QIcon icon(const QString& name, const QColor& color);
} // namespace ViewSymbols
