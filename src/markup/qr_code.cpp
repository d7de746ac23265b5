/*
 * Encodes a text with libqrencode and paints the resulting grid of modules straight into the
 * pixels of a 32-bit image.
 */
#include "markup/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace QRCode {

std::optional<QImage> make(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || bytes.size() > largestText)
        return std::nullopt;
    // Freed by QRcode_free on every return below. Version 0 lets the library pick the smallest
    // code that fits.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()),
                          reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return std::nullopt;
    const int modules = code->width;
    // The quiet zone counts on both sides: 21 modules give (21 + 8) * 8 = 232 pixels.
    const int side = (modules + 2 * quietZone) * moduleSide;
    QImage image(side, side, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int my = 0; my < modules; ++my) {
        for (int mx = 0; mx < modules; ++mx) {
            // The lowest bit of each module's byte says it is dark.
            if (!(code->data[my * modules + mx] & 1))
                continue;
            const int left = (quietZone + mx) * moduleSide;
            const int top = (quietZone + my) * moduleSide;
            for (int y = top; y < top + moduleSide; ++y) {
                // Format_RGB32 stores one QRgb per pixel, which is what allows this cast.
                QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
                std::fill(row + left, row + left + moduleSide, black);
            }
        }
    }
    return image;
}

} // namespace QRCode
