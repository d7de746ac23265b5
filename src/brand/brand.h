#pragma once

#include <QColor>
#include <QLinearGradient>

class QPalette;
class QRectF;

// The suite's fixed brand colours. They do not change with the appearance; only accentText,
// which comes from TavelinColors, does.
namespace Brand {

QColor violet(); // red 0.45, green 0.30, blue 0.98
QColor pink();   // red 0.93, green 0.30, blue 0.75
QColor accent(); // the violet
QColor accentText(const QPalette& palette);

// Violet to pink, from the top-leading corner of `rect` to its bottom-trailing corner.
QLinearGradient gradient(const QRectF& rect, Qt::LayoutDirection direction = Qt::LeftToRight);
// Blue (0.23, 0.44, 0.97) to violet (0.55, 0.40, 0.92), corner to corner the same way: the
// start button and the editor's scene pieces.
QLinearGradient startGradient(const QRectF& rect, Qt::LayoutDirection direction = Qt::LeftToRight);

} // namespace Brand
