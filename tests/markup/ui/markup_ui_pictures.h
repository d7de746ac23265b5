#pragma once

#include "markup/rich_text.h"

#include <QColor>
#include <QImage>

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
