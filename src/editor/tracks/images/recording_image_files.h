#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <optional>

class QImageReader;

// Bringing a chosen picture into a project package, and reading stored pictures back for
// drawing. Every picture is read through a reader whose header size is checked first: a
// picture of more than `largestArea` pixels, or whose header gives no size, is refused before
// anything is decoded, so a forged header cannot make the program allocate its claimed size.
namespace RecordingImageFiles {

// The longest side a stored picture keeps; larger ones are stored smaller.
inline constexpr int largestSide = 4096;
// The most pixels a picture may hold to be read at all (8192 x 8192).
inline constexpr qint64 largestArea = qint64(8192) * 8192;

// Whether the file's extension names a PNG, JPEG, HEIC, HEIF or GIF picture. The file is not
// opened.
bool isPicture(const QString& file);

// What the user is told when a picture cannot be used: the limits when it is too large.
QString refusal(bool tooLarge = false);

// A picture stored in a package: its file name there and its pixel size, upright.
struct Stored {
    QString file;
    QSize pixels;
    bool operator==(const Stored&) const = default;
};

// Stores `file` in the folder `package` under a new name of its own, "image-" + 8 lower-case
// hexadecimal digits + "." + the extension of what the file holds, created anew (never
// replacing anything). A plain upright PNG, JPEG, HEIC or HEIF of at most `largestSide`
// pixels is copied byte for byte once it has been read whole; a GIF (its first frame), a turned
// picture or a larger one is stored upright and at most `largestSide` as PNG when it has
// transparency or was a GIF, else as JPEG. None with the reason in `error` (nothing is left
// behind then). Reads and writes files only: run it away from the main thread.
// `tooLarge` is set when the picture was refused for its size alone.
std::optional<Stored> add(const QString& file, const QString& package, QString* error = nullptr,
                          bool* tooLarge = nullptr);

// Prepares `reader` to read a picture: the format from the content, its header size read and
// checked against `largestArea` and the longest side any picture is read at
// (`RecordingCanvasPictures::maxSide`). False (and the reason in `error`, `tooLarge` set when
// the size alone is at fault) when it does not read as a picture of a size that may be decoded.
bool checkHeader(QImageReader& reader, QString* error = nullptr, bool* tooLarge = nullptr);

} // namespace RecordingImageFiles

// The stored pictures decoded for drawing, in sizes of 64-pixel steps (from 64 to 4096) so
// that consecutive frames share one; the most recently used ones kept, at most 12 and at most
// 256 MiB of pixels (but always the last one decoded). Safe to call from any thread.
namespace RecordingImagePictures {

inline constexpr std::size_t keptPictures = 12;
inline constexpr qint64 keptBytes = qint64(256) << 20;

// The size step a longest side falls in.
int bucket(double longest);

// The picture `file` of the folder `package` (a plain name there, opened without following a
// link), its longer side at most `bucket(longest)`, upright, as premultiplied sRGB; a null
// picture when it is missing, unreadable or damaged (nothing is kept then, so the next call
// tries again).
QImage picture(const QString& package, const QString& file, double longest);

} // namespace RecordingImagePictures

// Small pictures of stored pictures for the views (the images row, the image panel): decoded
// once per file, their longer side at most 160 pixels, shown at half that in points. Main thread.
namespace RecordingImageThumbnails {

inline constexpr int side = 160;

// The thumbnail of the picture `file` inside `package` (read as `RecordingImagePictures` reads);
// a null picture, not kept, when it can't be read.
QImage image(const QString& package, const QString& file);

} // namespace RecordingImageThumbnails
