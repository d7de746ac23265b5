#pragma once

#include <QImage>
#include <QPalette>
#include <QString>

class QWidget;

namespace brand_testing {

// Palettes of the light and dark appearance.
QPalette lightPalette();
QPalette darkPalette();

// The widget drawn offscreen at `scale` times its size, on its window colour or, with
// `transparent`, on nothing.
QImage render(QWidget& widget, qreal scale = 1, bool transparent = false);
// Saves a picture under the build folder's screenshots/ for people to look at.
void save(const QImage& image, const QString& name);

// Alpha of the pixel at a point given in the widget's coordinates of an unscaled picture.
int alphaAt(const QImage& image, QPointF point);

} // namespace brand_testing
