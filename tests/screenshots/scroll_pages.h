#pragma once

#include <QImage>

#include <cstring>
#include <random>

// A page of random colours, one opaque pixel each, every row with a contrast of its own (so
// that rows differ in their texture as well as in their colours), the same for the same seed.
inline QImage noiseRowsPage(int width, int rows, unsigned seed)
{
    QImage page(width, rows, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(seed);
    for (int y = 0; y < rows; ++y) {
        const unsigned strength = 20 + random() % 236;
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(int(random() % strength), int(random() % strength),
                           int(random() % strength));
    }
    return page;
}

// Whether two pictures of four bytes a pixel hold the same bytes row by row (whatever their
// colour spaces say).
inline bool sameBytes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.depth() != 32 || b.depth() != 32)
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0)
            return false;
    return true;
}
