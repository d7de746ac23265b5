#include "editor/recording_canvas_pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Kept {
    std::mutex lock;
    std::vector<std::pair<QString, QImage>> pictures; // newest first
};

Kept& keptPictures()
{
    static Kept kept;
    return kept;
}

std::atomic<std::size_t> decodeCount{0};

// A reader whose picture lies within the limits, told by its header; none otherwise.
bool withinLimits(QImageReader& reader)
{
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > RecordingCanvasPictures::maxSide ||
        size.height() > RecordingCanvasPictures::maxSide)
        return false;
    return qint64(size.width()) * size.height() * 4 <= RecordingCanvasPictures::decodeBytes;
}

QImage decoded(const QString& path, int side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!withinLimits(reader))
        return {};
    const QSize full = reader.size();
    if (std::max(full.width(), full.height()) > side)
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    ++decodeCount;
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    // A format that does not scale as it decodes is brought to size after.
    if (std::max(picture.width(), picture.height()) > side)
        picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

namespace RecordingCanvasPictures {

int side(double longestSide)
{
    if (!(longestSide >= 64))
        return 64;
    return int(std::round(std::min(longestSide, 8192.0)));
}

QImage picture(const QString& path, double longestSide)
{
    const int n = side(longestSide);
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath()) + u'#' + QString::number(n);
    Kept& kept = keptPictures();
    {
        std::lock_guard hold(kept.lock);
        for (const auto& [each, image] : kept.pictures)
            if (each == key)
                return image;
    }
    QImage image = decoded(path, n);
    if (image.isNull())
        return {};
    std::lock_guard hold(kept.lock);
    kept.pictures.insert(kept.pictures.begin(), {key, image});
    if (kept.pictures.size() > RecordingCanvasPictures::kept)
        kept.pictures.resize(RecordingCanvasPictures::kept);
    return image;
}

bool usable(const QString& path)
{
    QImageReader reader(path);
    if (!withinLimits(reader))
        return false;
    // The header can be right and the pixels not: a small decode tells.
    const QSize full = reader.size();
    reader.setScaledSize(full.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
}

std::size_t decodes()
{
    return decodeCount.load();
}

} // namespace RecordingCanvasPictures
