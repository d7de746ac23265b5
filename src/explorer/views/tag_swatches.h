#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;

// The row of coloured dots beside an item's name, one per tag for the first four: 9-point
// circles overlapping by 3 points, each ringed in the background colour.
namespace TagSwatches {
constexpr qreal dotSize = 9;
constexpr qreal overlap = 3;
constexpr int mostDots = 4;
// The row's width for that many tags (0 for none).
qreal width(qsizetype tagCount);
// Draws the dots from `leftCentre` (the row's left end, vertically centred).
void paint(QPainter& painter, QPointF leftCentre, const QStringList& tags, const QColor& ring);
// All names joined by ", ".
QString toolTip(const QStringList& tags);
// "Tags: " and the joined names.
QString accessibleText(const QStringList& tags);
} // namespace TagSwatches
