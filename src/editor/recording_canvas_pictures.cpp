/*
 * Decodes pictures from files at a bounded size and keeps the latest few in memory for the whole
 * process. A request is turned into a side and a key, looked up under the lock, and decoded
 * outside it only when not found. Decoding and checking share one header test, so a picture past
 * the limits is refused before its pixels are read. Refusals for size met while decoding are
 * reported once per path.
 */
#include "editor/recording_canvas_pictures.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "platform/file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>
#include <QLocale>
#include <QSet>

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
    // Made at the first call, which the language keeps to one thread.
    static Kept kept;
    return kept;
}

std::atomic<std::size_t> decodeCount{0};

// A reader whose picture lies within the limits, told by its header; none otherwise, with
// `tooLarge` set when only its size is at fault.
bool withinLimits(QImageReader& reader, bool* tooLarge = nullptr)
{
    if (!reader.canRead())
        return false;
    // Comes from the header; a format that cannot tell its size there counts as unreadable.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    if (RecordingCanvasPictures::tooLarge(size)) {
        if (tooLarge)
            *tooLarge = true;
        return false;
    }
    return true;
}

QImage decoded(const QString& path, int side)
{
    // Declared before the reader, which holds a pointer to it and must go first.
    QFile file;
    if (!platform::openPlainFile(file, path))
        return {};
    QImageReader reader(&file);
    // Turns the picture upright on reading. `size` still tells the unturned size, which does no
    // harm below because the bound is the same for both sides.
    reader.setAutoTransform(true);
    bool tooLarge = false;
    if (!withinLimits(reader, &tooLarge)) {
        if (tooLarge)
            RecordingCanvasPictures::sayNotDrawn(path, reader.size());
        return {};
    }
    const QSize full = reader.size();
    // Never enlarges. The 1 x 1 floor is for very thin pictures: 16384 x 1 at side 64 would scale
    // to 64 x 0.
    if (std::max(full.width(), full.height()) > side)
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    // Counted before the read, so a file whose pixels fail counts too.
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
    // Written as a negation so that NaN also ends at 64. Below, the upper bound comes before the
    // conversion, as an infinite side would not fit an int.
    if (!(longestSide >= 64))
        return 64;
    return int(std::round(std::min(longestSide, 8192.0)));
}

QImage picture(const QString& path, double longestSide)
{
    const int n = side(longestSide);
    // Path and side together: one file wanted at two sizes takes two of the kept places.
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath()) + u'#' + QString::number(n);
    Kept& kept = keptPictures();
    {
        std::lock_guard hold(kept.lock);
        for (const auto& [each, image] : kept.pictures)
            if (each == key)
                return image;
    }
    QImage image = decoded(path, n);
    // A failure is not kept, so the next request tries the file again.
    if (image.isNull())
        return {};
    std::lock_guard hold(kept.lock);
    // New pictures go in front and the tail is cut. A hit above does not move its entry, so the
    // one decoded longest ago goes first, however often it is used.
    kept.pictures.insert(kept.pictures.begin(), {key, image});
    if (kept.pictures.size() > RecordingCanvasPictures::kept)
        kept.pictures.resize(RecordingCanvasPictures::kept);
    return image;
}

bool tooLarge(QSize size)
{
    // Both limits are inclusive: 16384 x 4096 is exactly `maxPixels` and passes, 16384 x 4097 does
    // not.
    return size.width() > maxSide || size.height() > maxSide || qint64(size.width()) * size.height() > maxPixels;
}

QString tooLargeText()
{
    // Numbers grouped as the user's language writes them; the untranslated texts, in English.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return QCoreApplication::translate("RecordingCanvasPictures",
                                       "This picture is too large: at most %1 pixels a side and %2 megapixels.")
        .arg(locale.toString(maxSide), locale.toString(maxPixels / (1024 * 1024)));
}

void sayNotDrawn(const QString& path, QSize size)
{
    static std::mutex lock;
    static QSet<QString> said;
    {
        std::lock_guard hold(lock);
        if (said.contains(path))
            return;
        said.insert(path);
    }
    Log::error(QStringLiteral("Editor: picture not drawn, too large (%1 x %2): %3")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(path));
    // Queued to the application object, so the notice is shown from its thread's event loop
    // whichever thread decodes; without an application only the log line is written.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, [] { CaptureToast::shared().show(tooLargeText()); },
                                  Qt::QueuedConnection);
}

Verdict check(const QString& path)
{
    QFile file;
    if (!platform::openPlainFile(file, path))
        return Verdict::unreadable;
    QImageReader reader(&file);
    bool large = false;
    if (!withinLimits(reader, &large))
        return large ? Verdict::tooLarge : Verdict::unreadable;
    // The header can be right and the pixels not: a small decode tells.
    const QSize full = reader.size();
    reader.setScaledSize(full.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read().isNull() ? Verdict::unreadable : Verdict::usable;
}

bool usable(const QString& path)
{
    return check(path) == Verdict::usable;
}

std::size_t decodes()
{
    return decodeCount.load();
}

} // namespace RecordingCanvasPictures
