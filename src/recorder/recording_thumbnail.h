#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Small pictures of saved recordings: the preview card's, the export's and the library's.
namespace RecordingThumbnail {

// A copy of `image` within `maxPixels` on its longer side, never enlarged: each side times
// maxPixels / the longer side (at most 1), rounded half away from zero and at least 1, drawn
// smoothly into premultiplied 32-bit ARGB. None for a null image or a budget below 1.
std::optional<QImage> bitmap(const QImage& image, int maxPixels);

// The first picture of a saved movie, or of a GIF's first frame (the extension exactly "gif"),
// as `bitmap` of it; none when the file can't be read. Blocking: call it off the main thread.
std::optional<QImage> of(const QString& path, int maxPixels);

} // namespace RecordingThumbnail
