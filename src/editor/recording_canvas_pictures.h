#pragma once

#include <QImage>
#include <QString>

#include <cstddef>

// The pictures a canvas shows behind the recording (a chosen picture, the copied wallpaper),
// decoded to the size they are needed at, the last few kept for every renderer of the
// process under one lock never held while a file is read.
namespace RecordingCanvasPictures {

// No picture of more pixels a side than this, or of more bytes decoded than `decodeBytes`,
// is decoded: its header alone refuses it.
constexpr int maxSide = 16384;
constexpr qint64 decodeBytes = qint64(256) * 1024 * 1024;
constexpr std::size_t kept = 3;

// The side a request is decoded at: `longestSide` rounded, 64 to 8192 (64 when not a number).
int side(double longestSide);
// The picture at `path` with its longer side at most side(`longestSide`), upright; a null
// picture when the file is not a picture that can be decoded.
QImage picture(const QString& path, double longestSide);
// Whether `path` holds a picture that decodes within the limits (its first pixels read).
bool usable(const QString& path);

// How many files were decoded since the start; for tests.
std::size_t decodes();

} // namespace RecordingCanvasPictures
