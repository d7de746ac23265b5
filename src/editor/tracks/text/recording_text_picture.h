#pragma once

#include "editor/tracks/text/recording_text.h"
#include "editor/tracks/text/recording_text_layout.h"

#include <QImage>
#include <QLinearGradient>
#include <QRectF>
#include <QSizeF>

#include <optional>

// One text drawn once at one frame size into a transparent picture (premultiplied ARGB32):
// glow, shadow, background shape or marker bars with the arrow, outline, then the letters in a
// colour or a gradient, with a margin round the box so that nothing is clipped. `box` is where
// the layout's box lies inside the picture.
struct RecordingTextPicture {
    QImage image;
    QRectF box;

    // No picture when it would be empty or pass 64 million pixels, or when a bitmap cannot be
    // made (for the letters or their glow and shadow).
    // With `visible`, only that many characters show (line feeds count as one each).
    static std::optional<RecordingTextPicture> draw(const RecordingTextLayout& layout,
                                                    std::optional<int> visible = std::nullopt);
};

// The pictures of the texts drawn lately, shared by every composition: at most 40, and at
// most 256 MiB of pictures, the least recently used dropped first. Any thread.
namespace RecordingTextPictures {
constexpr int kept = 40;
constexpr qint64 budget = qint64(256) << 20;
std::optional<RecordingTextPicture> picture(const RecordingText& text, QSizeF frame,
                                            std::optional<int> visible = std::nullopt);
// How many pictures are kept and their bytes.
int count();
qint64 bytes();
} // namespace RecordingTextPictures

// A linear gradient over `rect` at the gradient's angle (degrees, y up), corner to corner.
QLinearGradient recordingTextGradient(const RecordingGradient& gradient, const QRectF& rect);
