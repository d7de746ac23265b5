#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>

// The pictures a canvas shows behind the recording (a chosen picture, the copied wallpaper),
// decoded to the size they are needed at, the last few kept for every renderer of the
// process under one lock never held while a file is read.
namespace RecordingCanvasPictures {

// No picture of more pixels a side than this, or of more bytes decoded than `decodeBytes`
// (`maxPixels` pixels), is decoded: its header alone refuses it. The image overlays keep the
// same limits.
constexpr int maxSide = 16384;
constexpr qint64 maxPixels = qint64(8192) * 8192;
constexpr qint64 decodeBytes = maxPixels * 4;
constexpr std::size_t kept = 3;

// Whether a picture of `size` (its header's) lies past those limits.
bool tooLarge(QSize size);
// What the user is told of such a picture: the limits.
QString tooLargeText();
// Says once a process (logged, and told in a notice) that the picture at `path`, of `size`, is
// not drawn because it is too large; any thread.
void sayNotDrawn(const QString& path, QSize size);

// The side a request is decoded at: `longestSide` rounded, 64 to 8192 (64 when not a number).
int side(double longestSide);
// The picture at `path` with its longer side at most side(`longestSide`), upright; a null
// picture when the file is not a picture that can be decoded.
QImage picture(const QString& path, double longestSide);
// Whether `path` holds a picture that decodes within the limits (its first pixels read).
enum class Verdict { usable, tooLarge, unreadable };
Verdict check(const QString& path);
bool usable(const QString& path);

// How many files were decoded since the start; for tests.
std::size_t decodes();

} // namespace RecordingCanvasPictures
