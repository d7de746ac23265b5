#pragma once

#include <QImage>
#include <QString>

#include <optional>

// QR codes of short texts, for the recognised text's sheet.
namespace QRCode {

// At most this many bytes of UTF-8 text are offered to the encoder.
inline constexpr int largestText = 2899;
// Pixels per module.
inline constexpr int moduleSide = 8;
// Modules of white around the code.
inline constexpr int quietZone = 4;

// The code of the text's UTF-8 bytes at correction level M: one opaque black or white square
// of moduleSide pixels per module on whole pixels, no smoothing, inside a white quiet zone;
// nothing for an empty text, a text over largestText bytes, or one the code cannot hold.
std::optional<QImage> make(const QString& text);

} // namespace QRCode
