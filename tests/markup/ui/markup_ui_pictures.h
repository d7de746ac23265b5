#pragma once

#include "markup/rich_text.h"

#include <QColor>
#include <QImage>
#include <QString>

class QWidget;

// A picture of one colour for the editor's widgets to show.
inline QImage markupUiPicture(int width = 800, int height = 600, QColor color = Qt::white,
                              QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage picture(width, height, format);
    picture.fill(color);
    return picture;
}

// The attributes of red text in the 20-pixel system font.
inline TextAttributes markupUiRedText()
{
    TextAttributes attributes;
    attributes.font = TextFont::system(20);
    attributes.foreground = QColor(Qt::red);
    return attributes;
}

namespace markup_ui_testing {

// A white picture of that size, to edit.
QImage plainPicture(int width, int height);
// Shows the widget offscreen, lets it lay out, and writes what it draws to the screenshots
// folder under `name`.png; the picture written.
QImage savePicture(QWidget& widget, const QString& name);

} // namespace markup_ui_testing
