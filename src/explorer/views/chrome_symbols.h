#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

// The line symbols of the window's chrome: the tab strip, the command bar and the details pane
// ("plus", "trash", "sidebar.left", the layouts of the View menu...), drawn with the painter on a
// 24 by 24 grid so that they follow the palette and any size. ViewSymbols draws them too.
namespace ChromeSymbols {
bool contains(const QString& name);
// Draws the symbol fitted into `rect`; false (and nothing drawn) for an unknown name.
bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
} // namespace ChromeSymbols
