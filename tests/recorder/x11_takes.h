#pragma once

#include "media/movie_reader.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdlib>

// What the recorder's tests on a real X server read back of a take: a saved movie's pictures,
// colours near enough to be the one drawn, and the bytes a take has written so far.
namespace x11_takes {

// The movie's picture nearest `seconds` in (its first by default); null when none was read.
inline QImage moviePicture(const QString& path, double seconds = 0)
{
    media::MovieReader reader(path);
    QImage picture;
    reader.readPictures([&](media::DecodedPicture&& decoded) {
        const AVFrame& frame = *decoded.frame;
        picture = QImage(frame.data[0], frame.width, frame.height, frame.linesize[0],
                         QImage::Format_ARGB32)
                      .copy();
        return decoded.seconds < seconds;
    });
    return picture;
}

// Near enough to a colour to be it, after the movie's coding.
inline bool near(QRgb pixel, QRgb colour)
{
    return std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
               std::abs(qBlue(pixel) - qBlue(colour)) <
           60;
}

// The bytes written under a folder so far.
inline qint64 bytesUnder(const QString& folder)
{
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        total += QFileInfo(files.next()).size();
    return total;
}

} // namespace x11_takes
