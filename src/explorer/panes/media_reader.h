#pragma once

#include "explorer/panes/file_item.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The picture and video facts of one file, read from its headers (pixels and frames are never
// decoded). What kind of file it is comes from its name's extension alone.
namespace MediaReader {

enum class MediaKind { none, image, audiovisual };

// The kind the extension of `name` names.
MediaKind kindOf(const QString& name);

// The facts of the file at `url`, or absent when none could be read (every failure only
// leaves its fields absent). Blocking; any thread.
std::optional<MediaInfo> read(const QString& url);

// The capture date and orientation stored in a picture's EXIF block, from the file's first
// bytes (a JPEG's APP1 segment or a bare TIFF header). Any thread.
struct ExifFacts {
    std::optional<int> orientation;
    std::optional<QString> dateTimeOriginal;
};
ExifFacts readExif(const QByteArray& head);

// The EXIF date text "yyyy:MM:dd HH:mm:ss" as a local date, or absent when it is not that.
std::optional<QDateTime> parseExifDate(const QString& text);

} // namespace MediaReader
