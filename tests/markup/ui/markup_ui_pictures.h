#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace markup_ui_testing {

// A white picture of that size, to edit.
QImage plainPicture(int width, int height);
// Shows the widget offscreen, lets it lay out, and writes what it draws to the screenshots
// folder under `name`.png; the picture written.
QImage savePicture(QWidget& widget, const QString& name);

} // namespace markup_ui_testing
