#include "editor/tracks/images/recording_image_files.h"

#include "editor/recording_canvas_pictures.h"

#include "recorder/recording_package.h"
#include "platform/file_system.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>

namespace {

// The formats a picture may hold, as the readers name them, and what a copy is called.
struct ImageFormat {
    const char* reader;
    const char* mime;
    const char* extension;
};
constexpr ImageFormat imageFormats[] = {
    {"png", "image/png", "png"},    {"jpeg", "image/jpeg", "jpg"}, {"heic", "image/heic", "heic"},
    {"heif", "image/heif", "heif"}, {"gif", "image/gif", "gif"},   {"webp", "image/webp", "webp"},
};

const ImageFormat* imageFormatRead(const QByteArray& format)
{
    const QByteArray name = format == "jpg" ? QByteArray("jpeg") : format.toLower();
    for (const ImageFormat& known : imageFormats)
        if (name == known.reader)
            return &known;
    return nullptr;
}

bool imageFormatReadable(const ImageFormat& format)
{
    // PNG, JPEG, HEIC, HEIF and GIF are always offered; WebP only where a reader exists.
    return qstrcmp(format.reader, "webp") != 0 || QImageReader::supportedImageFormats().contains("webp");
}

// The kinds a new picture may be: WebP copies stored by earlier versions are still drawn, but
// no new one is taken in.
bool imageFormatTaken(const ImageFormat& format)
{
    return qstrcmp(format.reader, "webp") != 0;
}

QString imageNewName(const char* extension)
{
    return QStringLiteral("image-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower() +
           QLatin1Char('.') + QLatin1String(extension);
}

void imageSay(QString* error, const QString& why)
{
    if (error)
        *error = why;
}

// Creates a new file in `package` (never one that is there already, nor through a link) and
// lets `fill` write it; a file that fails is removed again. A name already taken is retried
// under another.
template <typename Fill>
std::optional<QString> imageCreate(const QString& package, const char* extension, QString* error, Fill&& fill)
{
    if (!QFileInfo(package).isDir()) {
        imageSay(error, QStringLiteral("the project package is missing"));
        return std::nullopt;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = imageNewName(extension);
        QFile target(QDir(package).filePath(name));
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(target.fileName()) || QFileInfo(target.fileName()).isSymLink())
                continue;
            imageSay(error, target.errorString());
            return std::nullopt;
        }
        QString why;
        if (!fill(target, &why) || !target.flush()) {
            imageSay(error, why.isEmpty() ? target.errorString() : why);
            target.close();
            target.remove();
            return std::nullopt;
        }
        return name;
    }
    imageSay(error, QStringLiteral("no free picture name"));
    return std::nullopt;
}

} // namespace

namespace RecordingImageFiles {

bool isPicture(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix();
    if (suffix.isEmpty())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    for (const ImageFormat& format : imageFormats)
        if (imageFormatTaken(format) && type.inherits(QLatin1String(format.mime)))
            return true;
    return false;
}

QString refusal(bool tooLarge)
{
    if (tooLarge)
        return RecordingCanvasPictures::tooLargeText();
    return QCoreApplication::translate("RecordingImageFiles",
                                       "This picture can't be used: choose a PNG, JPEG, HEIC or GIF file.");
}

bool checkHeader(QImageReader& reader, QString* error, bool* tooLarge)
{
    static std::once_flag limited;
    // The readers' own ceiling, process-wide: no more than a picture of `largestArea` takes.
    std::call_once(limited, [] { QImageReader::setAllocationLimit(int((largestArea * 4) >> 20)); });

    reader.setDecideFormatFromContent(true);
    const ImageFormat* format = imageFormatRead(reader.format());
    if (!format || !imageFormatReadable(*format)) {
        imageSay(error, QStringLiteral("not a picture of a known kind"));
        return false;
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1) {
        imageSay(error, QStringLiteral("the picture has no size"));
        return false;
    }
    if (qint64(size.width()) * size.height() > largestArea || RecordingCanvasPictures::tooLarge(size)) {
        imageSay(error, QStringLiteral("the picture is too large: %1 x %2 pixels").arg(size.width()).arg(size.height()));
        if (tooLarge)
            *tooLarge = true;
        return false;
    }
    return true;
}

std::optional<Stored> add(const QString& file, const QString& package, QString* error, bool* tooLarge)
{
    QFile source;
    int code = 0;
    if (!platform::openPlainFile(source, file, &code)) {
        imageSay(error, platform::plainFileError(code));
        return std::nullopt;
    }
    QImageReader reader(&source);
    if (!checkHeader(reader, error, tooLarge))
        return std::nullopt;
    const ImageFormat& format = *imageFormatRead(reader.format());
    if (!imageFormatTaken(format)) {
        imageSay(error, QStringLiteral("not a picture of a known kind"));
        return std::nullopt;
    }
    const QSize header = reader.size();
    const QImageIOHandler::Transformations turn = reader.transformation();
    const bool upright = turn == QImageIOHandler::TransformationNone;
    const bool gif = qstrcmp(format.reader, "gif") == 0;
    const int longest = std::max(header.width(), header.height());

    // Read whole even when the bytes are copied, so a damaged file is refused here rather than
    // stored and drawn as nothing; a copied picture is only checked, so it is read at an eighth
    // of its size (a JPEG then decodes every block at a sixty-fourth of the pixels).
    reader.setAutoTransform(true);
    const bool copied = !gif && upright && longest <= largestSide;
    if (longest > largestSide)
        reader.setScaledSize(header.scaled(largestSide, largestSide, Qt::KeepAspectRatio));
    else if (copied && longest >= 512)
        reader.setScaledSize((header / 8).expandedTo(QSize(1, 1)));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        imageSay(error, reader.errorString());
        return std::nullopt;
    }

    std::optional<QString> name;
    QSize pixels;
    if (!copied) {
        const bool png = gif || picture.hasAlphaChannel();
        name = imageCreate(package, png ? "png" : "jpg", error, [&picture, png](QFile& target, QString* why) {
            QImageWriter writer(&target, png ? "png" : "jpeg");
            if (!png)
                writer.setQuality(90);
            if (writer.write(png ? picture : picture.convertToFormat(QImage::Format_RGB32)))
                return true;
            *why = writer.errorString();
            return false;
        });
        pixels = picture.size();
    } else {
        if (!source.seek(0)) {
            imageSay(error, source.errorString());
            return std::nullopt;
        }
        name = imageCreate(package, format.extension, error, [&source](QFile& target, QString* why) {
            QByteArray block;
            while (!(block = source.read(1 << 20)).isEmpty())
                if (target.write(block) != block.size())
                    return false;
            if (source.error() != QFileDevice::NoError) {
                *why = source.errorString();
                return false;
            }
            return true;
        });
        pixels = header;
    }
    if (!name)
        return std::nullopt;
    return Stored{*name, pixels};
}

} // namespace RecordingImageFiles

namespace RecordingImagePictures {

namespace {

struct Kept {
    QString path;
    int longest = 0;
    QImage picture;
};

std::mutex& keptLock()
{
    static std::mutex lock;
    return lock;
}

// Most recently used first.
std::list<Kept>& kept()
{
    static std::list<Kept> list;
    return list;
}

// The picture decoded at most `longest` on its longer side, as premultiplied sRGB.
QImage decode(const QString& package, const QString& file, int longest)
{
    if (!RecordingPackage::isSafeName(file))
        return {};
    const int fd = RecordingPackage::openMember(package, file);
    if (fd < 0)
        return {};
    QFile stored;
    if (!stored.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    QImageReader reader(&stored);
    bool tooLarge = false;
    if (!RecordingImageFiles::checkHeader(reader, nullptr, &tooLarge)) {
        // A stored picture past the limits (put in the package by other means) is not drawn,
        // but not in silence.
        if (tooLarge)
            RecordingCanvasPictures::sayNotDrawn(QDir(package).filePath(file), reader.size());
        return {};
    }
    const QSize header = reader.size();
    reader.setAutoTransform(true);
    if (std::max(header.width(), header.height()) > longest)
        reader.setScaledSize(header.scaled(longest, longest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    // Whatever the file held (indexed colours, 16 bits, another colour space), the picture is
    // plain sRGB from here on, so drawing never converts again.
    if (picture.colorSpace().isValid() && picture.colorSpace() != QColorSpace(QColorSpace::SRgb))
        picture.convertToColorSpace(QColorSpace::SRgb);
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

int bucket(double longest)
{
    if (std::isnan(longest))
        return 64;
    return int(std::clamp(std::ceil(std::min(longest, 1e9) / 64) * 64, 64.0, 4096.0));
}

QImage picture(const QString& package, const QString& file, double longest)
{
    const int size = bucket(longest);
    const QString path = QDir::cleanPath(QDir(package).absoluteFilePath(file));
    {
        const std::lock_guard guard(keptLock());
        std::list<Kept>& list = kept();
        for (auto entry = list.begin(); entry != list.end(); ++entry)
            if (entry->longest == size && entry->path == path) {
                list.splice(list.begin(), list, entry);
                return list.front().picture;
            }
    }
    QImage decoded = decode(package, file, size);
    if (decoded.isNull())
        return {};
    const std::lock_guard guard(keptLock());
    std::list<Kept>& list = kept();
    list.push_front({path, size, decoded});
    while (list.size() > keptPictures)
        list.pop_back();
    qint64 bytes = 0;
    for (const Kept& entry : list)
        bytes += entry.picture.sizeInBytes();
    while (list.size() > 1 && bytes > keptBytes) {
        bytes -= list.back().picture.sizeInBytes();
        list.pop_back();
    }
    return decoded;
}

} // namespace RecordingImagePictures

namespace RecordingImageThumbnails {

QImage image(const QString& package, const QString& file)
{
    static QHash<QString, QImage> made;
    const QString path = QDir::cleanPath(QDir(package).absoluteFilePath(file));
    if (const auto found = made.constFind(path); found != made.constEnd())
        return *found;
    QImage picture = RecordingImagePictures::decode(package, file, side);
    if (picture.isNull())
        return {};
    picture.setDevicePixelRatio(2);
    made.insert(path, picture);
    return picture;
}

} // namespace RecordingImageThumbnails
