#pragma once

#include <QImage>
#include <QPainter>

// Pictures that carry a number as a row of black and white blocks 8 points wide, lowest bit
// first, for tests that follow which picture went where.
namespace editor_testing {

inline QImage blockPicture(int number, int bits)
{
    QImage picture(8 * bits, 16, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (int bit = 0; bit < bits; ++bit)
        if (number & (1 << bit))
            painter.fillRect(QRect(bit * 8, 0, 8, 16), Qt::white);
    return picture;
}

inline int blockNumber(const QImage& picture, int bits)
{
    int number = 0;
    for (int bit = 0; bit < bits; ++bit)
        if (qGray(picture.pixel(bit * 8 + 4, 8)) > 128)
            number |= 1 << bit;
    return number;
}

} // namespace editor_testing
