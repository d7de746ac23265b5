/*
 * Finds the first picture of a saved recording and shrinks it to a pixel budget; GIFs and movies
 * are read differently but share the same scaling step.
 */
#include "recorder/recording_thumbnail.h"

#include "media/movie_facts.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace RecordingThumbnail {

std::optional<QImage> bitmap(const QImage& image, int maxPixels)
{
    if (image.isNull() || maxPixels < 1)
        return std::nullopt;
    const double longest = std::max(1, std::max(image.width(), image.height()));
    const double factor = std::min(1.0, maxPixels / longest);
    // The lower bound matters for very flat pictures: 4000 by 10 with a budget of 100 has factor
    // 0.025, and the height of 0.25 rounds to 0 and is raised to 1.
    const int width = std::max(1, int(std::round(image.width() * factor)));
    const int height = std::max(1, int(std::round(image.height() * factor)));
    QImage scaled(width, height, QImage::Format_ARGB32_Premultiplied);
    if (scaled.isNull())
        return std::nullopt;
    // A new QImage starts with uninitialised pixels and the painter blends onto them, so
    // transparent parts of the source would show garbage without this.
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), image);
    painter.end();
    return scaled;
}

std::optional<QImage> of(const QString& path, int maxPixels)
{
    if (QFileInfo(path).suffix() == QLatin1String("gif")) {
        QImageReader reader(path, "gif");
        const QImage first = reader.read();
        // A failed read gives a null image, which bitmap answers with none.
        return bitmap(first, maxPixels);
    }
    // The movie's picture is read at its own size and scaled here, so both kinds round alike.
    QString error;
    const std::optional<QImage> picture = media::firstPicture(path, media::largestSide, &error);
    if (!picture)
        return std::nullopt;
    return bitmap(*picture, maxPixels);
}

} // namespace RecordingThumbnail
