#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
struct BarPrefs;

// Draws a bar's background in its look. This desktop has no blurred window material and no
// liquid glass: each look's base is a translucent fill of a similar tone (drawn over `desktop`,
// the desktop's background colour, when the window cannot be translucent), then the look's
// tint or white veil. A corner radius of 0 is the full-width bar, with a 1-point white line on
// top; another radius is the floating pill, with a 1-point white border.
void paintBarBackground(QPainter& painter, const QRectF& rect, const BarPrefs& prefs,
                        double cornerRadius, bool translucent, const QColor& desktop);
