/*
 * Gathers a file's picture or video facts in a MediaInfo. read() turns away anything but a regular
 * file, lets kindOf() choose by extension, and hands the same MediaInfo to readImage or readMovie,
 * which fill in what they find and simply return on failure. Pictures take their size from
 * QImageReader and their orientation and date from readExif(), which finds the TIFF block in the
 * head of the file and walks its directories with bounds-checked reads. Movies go through
 * libavformat. The state shared between calls is kindOf()'s table, behind a mutex, and the
 * one-time log setting.
 */
#include "explorer/panes/media_reader.h"

#include "platform/file_system.h"

#include <QFile>
#include <QHash>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>

#include <cmath>
#include <memory>
#include <mutex>
#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
}

namespace {

// EXIF blocks sit at the start of a picture; this much of the file is read for them.
constexpr qint64 exifHeadBytes = 256 * 1024;

struct FormatContextCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using FormatContext = std::unique_ptr<AVFormatContext, FormatContextCloser>;

struct DictionaryFreer {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

// A reader over a TIFF block (the body of an EXIF segment) in either byte order.
class TiffReader {
public:
    explicit TiffReader(QByteArrayView data) : data_(data)
    {
        if (data_.size() < 8)
            return;
        little_ = data_.startsWith(QByteArrayView("II*\0", 4));
        valid_ = little_ || data_.startsWith(QByteArrayView("MM\0*", 4));
    }

    bool valid() const { return valid_; }
    std::optional<quint32> u32(qsizetype at) const
    {
        if (at < 0 || at + 4 > data_.size())
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(data_.data() + at);
        // The bytes are put together by hand, so the machine's own order does not matter: 00 00 00
        // 08 under "MM" and 08 00 00 00 under "II" both give 8.
        return little_
                   ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24
                   : quint32(p[3]) | quint32(p[2]) << 8 | quint32(p[1]) << 16 | quint32(p[0]) << 24;
    }
    std::optional<quint16> u16(qsizetype at) const
    {
        if (at < 0 || at + 2 > data_.size())
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(data_.data() + at);
        return little_ ? quint16(p[0] | p[1] << 8) : quint16(p[1] | p[0] << 8);
    }

    // The offset of the value of `tag` in the directory at `directory`, with its type and
    // count; absent when the tag is not there.
    struct Field {
        quint16 type = 0;
        quint32 count = 0;
        qsizetype valueAt = 0;
    };
    std::optional<Field> find(qsizetype directory, quint16 tag) const
    {
        const auto entries = u16(directory);
        if (!entries)
            return std::nullopt;
        // After the two-byte count come entries of twelve bytes: tag, type, count, then value or
        // offset. With the directory at 8, entry 0 starts at 10 and entry 1 at 22. A count larger
        // than the data allows ends at the first entry that cannot be read.
        for (quint16 i = 0; i < *entries; ++i) {
            const qsizetype at = directory + 2 + qsizetype(i) * 12;
            const auto entryTag = u16(at);
            const auto type = u16(at + 2);
            const auto count = u32(at + 4);
            if (!entryTag || !type || !count)
                return std::nullopt;
            if (*entryTag != tag)
                continue;
            Field field{*type, *count, at + 8};
            // Values longer than four bytes lie elsewhere; the entry holds their offset.
            const quint64 unit = *type == 3 ? 2 : *type == 4 ? 4 : 1;
            // One orientation (type 3, count 1) takes 2 bytes and stays in the entry, while a date
            // of 20 characters (type 2) lies at the offset. The product is 64 bits wide, so a huge
            // count cannot wrap to a small one.
            if (unit * *count > 4) {
                const auto offset = u32(at + 8);
                if (!offset)
                    return std::nullopt;
                field.valueAt = qsizetype(*offset);
            }
            return field;
        }
        return std::nullopt;
    }
    std::optional<QString> ascii(const Field& field) const
    {
        if (field.type != 2 || field.valueAt < 0 || field.valueAt + field.count > data_.size())
            return std::nullopt;
        QByteArrayView text = data_.sliced(field.valueAt, field.count);
        // The count normally includes the closing NUL: 20 bytes give the 19 characters of
        // "2024:05:01 12:00:00".
        const qsizetype end = text.indexOf('\0');
        return QString::fromLatin1(end < 0 ? text : text.first(end));
    }

private:
    QByteArrayView data_;
    bool valid_ = false;
    bool little_ = true;
};

// The TIFF block of a JPEG's EXIF segment, or of a file that is a TIFF itself.
QByteArrayView exifBlock(const QByteArray& head)
{
    // A TIFF is its own block. The returned view borrows head's bytes, so head must outlive its
    // use.
    if (head.startsWith(QByteArrayView("II*\0", 4)) || head.startsWith(QByteArrayView("MM\0*", 4)))
        return head;
    if (!head.startsWith("\xFF\xD8"))
        return {};
    qsizetype at = 2;
    while (at + 4 <= head.size() && uchar(head[at]) == 0xFF) {
        const uchar marker = uchar(head[at + 1]);
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20. Below 2 it would make the body's size negative.
        const qsizetype length = qsizetype(uchar(head[at + 2])) << 8 | uchar(head[at + 3]);
        // The image data starts: no EXIF segment came before it.
        if (marker == 0xDA || length < 2)
            return {};
        // head is just the start of the file, so a segment may run past its end; the body is then
        // cut to what is there.
        const QByteArrayView body = QByteArrayView(head).sliced(at + 4).first(
            std::min<qsizetype>(length - 2, head.size() - at - 4));
        // Other data, such as XMP, also travels in APP1 segments, hence the check of the name.
        // TIFF offsets count from after these six bytes.
        if (marker == 0xE1 && body.startsWith(QByteArrayView("Exif\0\0", 6)))
            return body.sliced(6);
        at += 2 + length;
    }
    return {};
}

void readImage(const QString& url, MediaInfo& info)
{
    QImageReader reader(url);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return;
    info.width = size.width();
    info.height = size.height();

    QFile file(url);
    MediaReader::ExifFacts exif;
    if (file.open(QIODevice::ReadOnly))
        exif = MediaReader::readExif(file.read(exifHeadBytes));
    // Orientations 5 to 8 turn the picture by a quarter.
    const bool turned = exif.orientation
                            ? *exif.orientation >= 5
                            : (reader.transformation() & QImageIOHandler::TransformationRotate90);
    // A picture stored as 4000 by 3000 with orientation 6 is reported as 3000 by 4000. Without an
    // EXIF orientation the Rotate90 bit decides; Rotate270 contains it as well.
    if (turned)
        std::swap(info.width, info.height);
    if (exif.dateTimeOriginal)
        info.dateTaken = MediaReader::parseExifDate(*exif.dateTimeOriginal);
}

void readMovie(const QString& url, MediaInfo& info)
{
    static std::once_flag quiet;
    // A file that is not what its name says is no news worth a line on the terminal.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    // Only this file is opened: no other protocol, and the path is never read as a URL.
    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    std::unique_ptr<AVDictionary, DictionaryFreer> options(rawOptions);
    const QByteArray location = "file:" + platform::encodePath(url);
    AVFormatContext* raw = nullptr;
    // avformat_open_input replaces the dictionary with one of the entries it did not use. The
    // owner therefore lets go first and takes back what remains; otherwise it would free a dead
    // pointer.
    rawOptions = options.release();
    const int opened = avformat_open_input(&raw, location.constData(), nullptr, &rawOptions);
    options.reset(rawOptions);
    if (opened < 0)
        return;
    const FormatContext context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return;
    // AV_TIME_BASE is a million ticks a second: 90500000 gives 90.5.
    if (context->duration != AV_NOPTS_VALUE && context->duration >= 0)
        info.duration = double(context->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        // The first real video stream decides and ends the search; a file without one keeps just
        // its duration.
        const AVStream* stream = context->streams[i];
        // A cover picture in a song is no video.
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (stream->codecpar->width <= 0 || stream->codecpar->height <= 0)
            return;
        qint64 width = stream->codecpar->width;
        qint64 height = stream->codecpar->height;
        const uint8_t* matrix = nullptr;
#if LIBAVFORMAT_VERSION_MAJOR < 61
        matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
#else
        if (const AVPacketSideData* side = av_packet_side_data_get(
                stream->codecpar->coded_side_data, stream->codecpar->nb_coded_side_data,
                AV_PKT_DATA_DISPLAYMATRIX))
            matrix = side->data;
#endif
        if (matrix) {
            const double degrees =
                av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
            // The angle lies between -180 and 180, or is NaN for an unusable matrix. A 1920 by
            // 1080 stream at -90 gives 90 and is swapped to 1080 by 1920; 180 gives 0 and stays.
            if (!std::isnan(degrees) && std::lround(std::fabs(degrees)) % 180 == 90)
                std::swap(width, height);
        }
        info.width = width;
        info.height = height;
        return;
    }
}

} // namespace

namespace MediaReader {

MediaKind kindOf(const QString& name)
{
    // Asked for every row of a pane: the answers are kept per extension.
    static std::mutex lock;
    static QHash<QString, MediaKind> known;
    constexpr qsizetype mostExtensions = 4096;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return MediaKind::none;
    const QString extension = name.mid(dot + 1).toLower();
    {
        // The lock is dropped before the MIME lookup. Two threads may then work out one extension
        // at the same time, but they insert the same answer.
        std::lock_guard guard(lock);
        const auto found = known.constFind(extension);
        if (found != known.cend())
            return *found;
    }
    MediaKind kind = MediaKind::none;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("a.") + extension,
                                                           QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault()) {
        const QString mime = type.name();
        if (mime.startsWith(QLatin1String("image/")))
            kind = MediaKind::image;
        else if (mime.startsWith(QLatin1String("video/")) ||
                 mime.startsWith(QLatin1String("audio/")))
            kind = MediaKind::audiovisual;
    }
    std::lock_guard guard(lock);
    // A full table is not emptied; further extensions are worked out on each call.
    if (known.size() < mostExtensions)
        known.insert(extension, kind);
    return kind;
}

std::optional<MediaInfo> read(const QString& url)
{
    MediaInfo info;
    // Only files are read: a pipe or a device under a picture's name would never answer.
    struct stat file {};
    if (::stat(platform::encodePath(url).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;
    // The name starts after the last slash, so "/trip.jpg/notes" is judged as "notes" and is none.
    switch (kindOf(url.mid(url.lastIndexOf(QLatin1Char('/')) + 1))) {
    case MediaKind::image:
        readImage(url, info);
        break;
    case MediaKind::audiovisual:
        readMovie(url, info);
        break;
    case MediaKind::none:
        break;
    }
    if (info == MediaInfo())
        return std::nullopt;
    return info;
}

ExifFacts readExif(const QByteArray& head)
{
    ExifFacts facts;
    const TiffReader tiff(exifBlock(head));
    if (!tiff.valid())
        return facts;
    const auto first = tiff.u32(4);
    if (!first)
        return facts;
    constexpr quint16 orientationTag = 0x0112;
    constexpr quint16 exifPointerTag = 0x8769;
    constexpr quint16 dateTimeOriginalTag = 0x9003;
    // Orientation sits in the first directory, the capture date in the EXIF directory that the
    // pointer tag leads to. Orientation is read first, so a missing pointer does not lose it.
    if (const auto field = tiff.find(*first, orientationTag); field && field->type == 3) {
        if (const auto value = tiff.u16(field->valueAt))
            facts.orientation = *value;
    }
    const auto pointer = tiff.find(*first, exifPointerTag);
    if (!pointer)
        return facts;
    const auto exifDirectory = tiff.u32(pointer->valueAt);
    if (!exifDirectory)
        return facts;
    if (const auto field = tiff.find(*exifDirectory, dateTimeOriginalTag))
        facts.dateTimeOriginal = tiff.ascii(*field);
    return facts;
}

std::optional<QDateTime> parseExifDate(const QString& text)
{
    // Placeholder dates such as "0000:00:00 00:00:00" fail here, having no valid month or day.
    const QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace MediaReader
