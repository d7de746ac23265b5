#pragma once

#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

// The symbols in front of menu entries ("doc.on.doc", "trash", "tag"...), in the palette's text
// colour (dimmed for a disabled entry). A name `ViewSymbols` draws is drawn by it; the menus'
// own line symbols fill in the rest. Main thread.
namespace MenuSymbols {
// An icon of the symbol; a null icon for a name nobody draws.
QIcon icon(const QString& name);
// Whether the name can be drawn.
bool isKnown(const QString& name);
// Draws one of the menus' own symbols fitted into `rect`; false for another name.
bool paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
} // namespace MenuSymbols
