#pragma once

#include <QByteArray>
#include <QString>

namespace explorer_testing {

// A short silent MPEG-4 video of `frames` grey frames at 10 per second, `width` by `height`
// pixels as stored, turned by `rotation` degrees when shown. False when it cannot be made.
bool makeVideo(const QString& path, int width, int height, int frames, int rotation = 0);

// A WAV file of `seconds` of silence (8 kHz, 8-bit mono).
QByteArray silentWave(int seconds);

// A JPEG of the given size whose EXIF block holds `orientation` (none when 0) and the capture
// date text `dateTaken` (none when empty).
QByteArray jpegWithExif(int width, int height, int orientation, const QByteArray& dateTaken);

} // namespace explorer_testing
