/*
 * Changes and combines pictures pixel by pixel, working on premultiplied ARGB32 and converting
 * other formats first. Simple colour changes run through one shared per-pixel loop, while blurring
 * slides running sums over rows and then columns. Most of the arithmetic is on integers with
 * explicit rounding, and results must stay within a byte, because packing does not mask them.
 * Changes based on plain colours divide the alpha out first and multiply it back afterwards.
 * Nothing is kept between calls; lookup tables come from the caller.
 */
#include "editor/composition/recording_kernels.h"

#include "media/picture_buffers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RecordingKernels {

namespace {

inline int kernelAlpha(QRgb pixel) { return int(pixel >> 24); }
inline int kernelRed(QRgb pixel) { return int((pixel >> 16) & 0xff); }
inline int kernelGreen(QRgb pixel) { return int((pixel >> 8) & 0xff); }
inline int kernelBlue(QRgb pixel) { return int(pixel & 0xff); }
// Each value must already lie in 0 to 255: nothing is masked, so a larger one would spill into the
// channel above it.
inline QRgb kernelPack(int a, int r, int g, int b)
{
    return (QRgb(a) << 24) | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b);
}
inline int kernelByte(float value) { return int(std::lround(std::clamp(value, 0.0f, 255.0f))); }

void ensurePremultiplied(QImage& picture)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Every pixel of the picture, premultiplied first, replaced by `change` of it.
template <typename Change> void eachPixel(QImage& picture, Change change)
{
    ensurePremultiplied(picture);
    for (int y = 0; y < picture.height(); ++y) {
        // Asking for a writable row detaches a shared image, so other holders of the same pixels
        // do not see the change.
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = change(row[x]);
    }
}

// A null area means the whole picture. That is tested before the intersection, so an area lying
// wholly outside comes out empty and is not taken for the whole picture.
QRect kernelArea(const QImage& picture, QRect area)
{
    return area.isNull() ? picture.rect() : area.intersected(picture.rect());
}

// Exact (sum + window / 2) / window for the sums of a box pass: a multiply by 2^32 / window
// rounded up is exact while the sum stays under 2^32 / window, as 256 × window does for
// windows under 4,096 pixels; wider ones divide.
struct BoxDivide {
    // Rounding the factor up matters when the division comes out even. For window 3 and sum 11,
    // (11 + 1) × 1431655766 shifted down by 32 bits gives 4; with 1431655765 it would give 3. A
    // factor of 0 marks a window that needs real division.
    explicit BoxDivide(int window)
        : half(std::uint32_t(window / 2)), window(std::uint32_t(window)),
          factor(window < 4096 ? (std::uint64_t(1) << 32) / std::uint64_t(window) + 1 : 0)
    {
    }
    int operator()(std::uint32_t sum) const
    {
        return factor ? int((std::uint64_t(sum + half) * factor) >> 32) : int((sum + half) / window);
    }
    std::uint32_t half;
    std::uint32_t window;
    std::uint64_t factor;
};

// One horizontal pass of a running-sum box filter over the rows of `area`, from `source` into
// `target` (another picture of the same size); `vertical` runs it down the columns instead,
// all columns of a row at a time. Pixels beyond the area repeat its edge pixels.
void boxPass(const QImage& source, QImage& target, QRect area, int radius, bool vertical)
{
    // The window is always odd, so it is centred on its pixel with `radius` neighbours on either
    // side.
    const int window = 2 * radius + 1;
    const BoxDivide divide(window);
    // Line lengths are counted in pixels here, and may exceed the picture's width.
    const qsizetype sourceLine = source.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype targetLine = target.bytesPerLine() / qsizetype(sizeof(QRgb));
    // Both pointers start at the area's top left corner and every index below is relative to it,
    // so pixels outside the area are neither read nor written. The two pictures must not share
    // pixels: the sums subtract source pixels whose places in the output are already written.
    const QRgb* from = reinterpret_cast<const QRgb*>(source.constBits()) + area.top() * sourceLine + area.left();
    QRgb* into = reinterpret_cast<QRgb*>(target.bits()) + area.top() * targetLine + area.left();
    const int width = area.width(), height = area.height();
    if (!vertical) {
        // The row with its edge pixels repeated `radius` + 1 times on each side.
        std::vector<QRgb> padded(std::size_t(width + 2 * radius + 2));
        for (int y = 0; y < height; ++y) {
            const QRgb* row = from + y * sourceLine;
            QRgb* out = into + y * targetLine;
            // For width 4 and radius 2 the buffer has 10 entries and the row starts at index 3.
            // The last step reads at[3 + 2 + 1], which is index 9, the final entry; that read is
            // why one more pixel than the radius is added.
            std::fill_n(padded.begin(), radius + 1, row[0]);
            std::copy_n(row, width, padded.begin() + radius + 1);
            std::fill_n(padded.begin() + radius + 1 + width, radius + 1, row[width - 1]);
            const QRgb* at = padded.data() + radius + 1;
            std::uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (int i = -radius; i <= radius; ++i) {
                const QRgb p = at[i];
                sa += p >> 24, sr += (p >> 16) & 0xff, sg += (p >> 8) & 0xff, sb += p & 0xff;
            }
            for (int i = 0; i < width; ++i) {
                out[i] = kernelPack(divide(sa), divide(sr), divide(sg), divide(sb));
                // The differences may wrap below zero in unsigned arithmetic, but adding them
                // wraps back to the right sum: 510 with 255 leaving and 0 coming ends at 255. The
                // output is written first, so the sums always belong to the pixel being written.
                const QRgb leaving = at[i - radius], coming = at[i + radius + 1];
                sa += (coming >> 24) - (leaving >> 24);
                sr += ((coming >> 16) & 0xff) - ((leaving >> 16) & 0xff);
                sg += ((coming >> 8) & 0xff) - ((leaving >> 8) & 0xff);
                sb += (coming & 0xff) - (leaving & 0xff);
            }
        }
        return;
    }
    // Four sums a column, kept as the window slides down the rows.
    std::vector<std::uint32_t> sums(std::size_t(width) * 4, 0);
    // Clamping the row number repeats the edge rows without a padded copy: with 5 rows and radius
    // 2, the row coming in at y = 4 is 7, read as row 4.
    auto rowAt = [&](int i) { return from + std::clamp(i, 0, height - 1) * sourceLine; };
    // Fills the sums for the window around row 0; the loop after it only exchanges one row for
    // another.
    for (int i = -radius; i <= radius; ++i) {
        const QRgb* row = rowAt(i);
        for (int x = 0; x < width; ++x) {
            std::uint32_t* sum = &sums[std::size_t(x) * 4];
            const QRgb p = row[x];
            sum[0] += p >> 24, sum[1] += (p >> 16) & 0xff, sum[2] += (p >> 8) & 0xff, sum[3] += p & 0xff;
        }
    }
    for (int y = 0; y < height; ++y) {
        QRgb* out = into + y * targetLine;
        const QRgb* leaving = rowAt(y - radius);
        const QRgb* coming = rowAt(y + radius + 1);
        for (int x = 0; x < width; ++x) {
            std::uint32_t* sum = &sums[std::size_t(x) * 4];
            out[x] = kernelPack(divide(sum[0]), divide(sum[1]), divide(sum[2]), divide(sum[3]));
            const QRgb c = coming[x], l = leaving[x];
            sum[0] += (c >> 24) - (l >> 24);
            sum[1] += ((c >> 16) & 0xff) - ((l >> 16) & 0xff);
            sum[2] += ((c >> 8) & 0xff) - ((l >> 8) & 0xff);
            sum[3] += (c & 0xff) - (l & 0xff);
        }
    }
}

// `count` opaque pixels copied with their alpha set, which is what an RGB32 pixel is as
// premultiplied ARGB32.
void opaqueRow(const quint32* from, quint32* to, int count)
{
    // The position carries over from the wide loop to the plain one: of 10 pixels, 8 go four at a
    // time and the last 2 singly. The loads and stores are the unaligned kind, so the rows may
    // start at any pixel.
    int x = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    for (; x + 4 <= count; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)),
                                      alpha));
#endif
    for (; x < count; ++x)
        to[x] = from[x] | 0xff000000u;
}

} // namespace

// A picture already in the right format is returned sharing its pixels, so a caller that changes
// the result detaches it on the first write.
QImage premultiplied(const QImage& picture)
{
    if (picture.format() == QImage::Format_ARGB32_Premultiplied)
        return picture;
    if (picture.format() == QImage::Format_RGB32) {
        // Every frame of a screen recording that gets painted on comes here: its copy is made in
        // a picture buffer (reused while an export runs or the preview plays) rather than in
        // 8 MB asked of the allocator each frame.
        QImage made = media::PictureBuffers::image(picture.size(), QImage::Format_ARGB32_Premultiplied);
        // Without a buffer the general conversion at the end does the work instead.
        if (!made.isNull()) {
            uchar* const rows = made.bits();
            const qsizetype line = made.bytesPerLine();
            for (int y = 0; y < picture.height(); ++y)
                opaqueRow(reinterpret_cast<const quint32*>(picture.constScanLine(y)),
                          reinterpret_cast<quint32*>(rows + y * line), picture.width());
            // The new picture does not know the source's pixel ratio, so it is carried over by
            // hand.
            made.setDevicePixelRatio(picture.devicePixelRatio());
            return made;
        }
    }
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The matrix has four rows, for red, green, blue and alpha, each with four weights and a constant.
// It applies to plain colours between 0 and 1.
void colourMatrix(QImage& picture, const ColourMatrix& m)
{
    eachPixel(picture, [&m](QRgb pixel) {
        const int a = kernelAlpha(pixel);
        // Dividing a premultiplied colour by alpha gives the plain one directly: 64 at alpha 128
        // is 0.5. A transparent pixel counts as black, yet the matrix's constants may still make
        // it visible.
        const float inverse = a > 0 ? 1.0f / float(a) : 0.0f;
        const float c[4] = {float(kernelRed(pixel)) * inverse, float(kernelGreen(pixel)) * inverse,
                            float(kernelBlue(pixel)) * inverse, float(a) / 255.0f};
        float out[4];
        for (std::size_t r = 0; r < 4; ++r)
            out[r] = std::clamp(m[r * 5] * c[0] + m[r * 5 + 1] * c[1] + m[r * 5 + 2] * c[2] +
                                    m[r * 5 + 3] * c[3] + m[r * 5 + 4],
                                0.0f, 1.0f);
        // Multiplies the new alpha back in: colour 0.5 with alpha 0.5 is stored as 64 and 128. As
        // each output is at most 1, no colour exceeds its alpha.
        const float scale = out[3] * 255.0f;
        return kernelPack(kernelByte(scale), kernelByte(out[0] * scale), kernelByte(out[1] * scale),
                          kernelByte(out[2] * scale));
    });
}

// The factor becomes a whole number of 256ths, so 0.5 is 128 and turns 201 into (25728 + 128) >> 8
// = 101. A factor of 1 changes nothing, and larger ones are held to 1.
void scaleColours(QImage& picture, float factor)
{
    const int f = std::clamp(int(std::lround(factor * 256.0f)), 0, 256);
    eachPixel(picture, [f](QRgb p) {
        return kernelPack(kernelAlpha(p), (kernelRed(p) * f + 128) >> 8,
                          (kernelGreen(p) * f + 128) >> 8, (kernelBlue(p) * f + 128) >> 8);
    });
}

// Premultiplied colours must shrink together with alpha, so all four channels take the same factor
// and the same rounding.
void scaleAlpha(QImage& picture, float factor)
{
    const int f = std::clamp(int(std::lround(factor * 256.0f)), 0, 256);
    eachPixel(picture, [f](QRgb p) {
        return kernelPack((kernelAlpha(p) * f + 128) >> 8, (kernelRed(p) * f + 128) >> 8,
                          (kernelGreen(p) * f + 128) >> 8, (kernelBlue(p) * f + 128) >> 8);
    });
}

void addInto(QImage& sum, const QImage& over, QPoint at)
{
    ensurePremultiplied(sum);
    const QImage top = premultiplied(over);
    // Parts of `over` beyond the edges are dropped. With `at` = (-3, 2) the area starts at x = 0,
    // which reads pixel 3 of the added row.
    const QRect area = QRect(at, top.size()).intersected(sum.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(sum.scanLine(y));
        const QRgb* add = reinterpret_cast<const QRgb*>(top.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = row[x], q = add[x - at.x()];
            row[x] = kernelPack(std::min(255, kernelAlpha(p) + kernelAlpha(q)),
                                std::min(255, kernelRed(p) + kernelRed(q)),
                                std::min(255, kernelGreen(p) + kernelGreen(q)),
                                std::min(255, kernelBlue(p) + kernelBlue(q)));
        }
    }
}

// The result has the size of `from`; where `to` is smaller, its missing pixels count as
// transparent. The explicit copy leaves the caller's picture untouched.
QImage dissolve(const QImage& from, const QImage& to, double progress)
{
    QImage result = premultiplied(from).copy();
    const QImage target = premultiplied(to);
    const int t = std::clamp(int(std::lround(progress * 256.0)), 0, 256);
    for (int y = 0; y < result.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const QRgb* other =
            y < target.height() ? reinterpret_cast<const QRgb*>(target.constScanLine(y)) : nullptr;
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = row[x];
            const QRgb q = other && x < target.width() ? other[x] : 0;
            // With t = 64, a quarter of the way, 200 and 100 give (200 × 192 + 100 × 64 + 128) >>
            // 8 = 175. The weights add up to 256, so the result never exceeds a byte.
            auto mix = [t](int a, int b) { return (a * (256 - t) + b * t + 128) >> 8; };
            row[x] = kernelPack(mix(kernelAlpha(p), kernelAlpha(q)), mix(kernelRed(p), kernelRed(q)),
                                mix(kernelGreen(p), kernelGreen(q)), mix(kernelBlue(p), kernelBlue(q)));
        }
    }
    return result;
}

void blur(QImage& picture, int radius, QRect area, Lanes lanes)
{
    // The format is converted even when the radius or the area then leaves nothing to blur.
    ensurePremultiplied(picture);
    area = kernelArea(picture, area);
    if (radius <= 0 || area.isEmpty())
        return;
    // A true result means the wide path has done the blur; otherwise the plain passes below do it.
    if (lanes == Lanes::widest && blurWide(picture, radius, area))
        return;
    // Three passes along the rows, then three down the columns; the rounding of each pass is
    // the wide path's.
    QImage scratch = picture.copy();
    // Repeating a box filter three times comes close to a Gaussian blur. Three passes end in
    // `scratch`, so the swap makes that the picture again. `scratch` began as a full copy and the
    // passes write only inside the area, so the surroundings are the same in both and survive the
    // swap.
    for (const bool vertical : {false, true}) {
        boxPass(picture, scratch, area, radius, vertical);
        boxPass(scratch, picture, area, radius, vertical);
        boxPass(picture, scratch, area, radius, vertical);
        std::swap(picture, scratch);
    }
}

void pixelate(QImage& picture, int block, QRect area)
{
    ensurePremultiplied(picture);
    area = kernelArea(picture, area);
    if (block <= 1 || area.isEmpty())
        return;
    // The grid starts at the area's own corner and its last blocks are cut short: 10 pixels with
    // block 4 make blocks of 4, 4 and 2.
    for (int by = area.top(); by <= area.bottom(); by += block)
        for (int bx = area.left(); bx <= area.right(); bx += block) {
            // QRect's bottom and right are the last row and column inside it, hence the + 1 for an
            // exclusive end.
            const int bottom = std::min(by + block, area.bottom() + 1);
            const int right = std::min(bx + block, area.right() + 1);
            long sa = 0, sr = 0, sg = 0, sb = 0;
            for (int y = by; y < bottom; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                for (int x = bx; x < right; ++x)
                    sa += kernelAlpha(row[x]), sr += kernelRed(row[x]), sg += kernelGreen(row[x]),
                        sb += kernelBlue(row[x]);
            }
            // Counts the pixels really covered, so a cut block still gets its true mean; adding
            // half the count rounds to nearest.
            const long count = long(bottom - by) * (right - bx);
            const QRgb mean = kernelPack(int((sa + count / 2) / count), int((sr + count / 2) / count),
                                         int((sg + count / 2) / count), int((sb + count / 2) / count));
            for (int y = by; y < bottom; ++y)
                std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)) + bx, right - bx, mean);
        }
}

Tables Tables::identity()
{
    Tables tables;
    // Each entry holds its own index, so an opaque pixel passes through these tables unchanged.
    for (int i = 0; i < 256; ++i)
        tables.red[std::size_t(i)] = tables.green[std::size_t(i)] = tables.blue[std::size_t(i)] =
            std::uint8_t(i);
    return tables;
}

void lookUp(QImage& picture, const Tables& tables)
{
    eachPixel(picture, [&tables](QRgb pixel) {
        // A transparent pixel has no plain colour to look up, and its alpha would be a divisor of
        // 0.
        const int a = kernelAlpha(pixel);
        if (a == 0)
            return pixel;
        auto through = [a](const std::array<std::uint8_t, 256>& table, int premul) {
            // The tables are indexed by plain colour: 64 at alpha 128 looks up entry (64 × 255 +
            // 64) / 128 = 128. The limit of 255 keeps the index in range if a colour is larger
            // than its alpha.
            const int plain = std::min(255, (premul * 255 + a / 2) / a);
            return (table[std::size_t(plain)] * a + 127) / 255;
        };
        return kernelPack(a, through(tables.red, kernelRed(pixel)),
                          through(tables.green, kernelGreen(pixel)),
                          through(tables.blue, kernelBlue(pixel)));
    });
}

// `entries` must hold size³ groups of four floats, of which the fourth is ignored. A size below 2
// or null entries give a black cube of side 2, and nothing is read.
Cube::Cube(int size, const float* entries) : size_(std::max(size, 2))
{
    const std::size_t count = std::size_t(size_) * std::size_t(size_) * std::size_t(size_);
    table_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t packed = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const float v = size >= 2 && entries ? entries[i * 4 + c] : 0.0f;
            // Values are kept in sixteenths of a byte step, 4080 being 255 × 16, so that mixing
            // loses little. NaN counts as 0.
            const auto units = std::uint64_t(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 4080.0f));
            // Red, green and blue sit 21 bits apart in one word, leaving each lane room to be
            // multiplied by a weight of up to 256.
            packed |= units << (21 * c);
        }
        table_[i] = packed;
    }
    // For side 33, value 100 lies at 12.549: lower entry 12, weight 141. Value 255 is held to
    // lower entry 31 with weight 256, so the entry above the lower one always exists.
    for (int v = 0; v < 256; ++v) {
        const double at = double(v) * double(size_ - 1) / 255.0;
        const int lower = std::min(int(at), size_ - 2);
        step_[std::size_t(v)] = std::uint16_t(lower);
        weight_[std::size_t(v)] = std::uint16_t(std::lround((at - lower) * 256.0));
    }
}

void lookUp(QImage& picture, const Cube& cube)
{
    const std::uint64_t* table = cube.table_.data();
    // Red varies fastest in the table, so one step in green skips a row and one in blue a whole
    // layer.
    const std::size_t dg = std::size_t(cube.size_), db = dg * dg;
    // The three channels at once: each lane stays under 2^20 while it is weighed, so no lane
    // runs into the next.
    constexpr std::uint64_t lanes = 0xFFFull | (0xFFFull << 21) | (0xFFFull << 42);
    const auto lerp = [](std::uint64_t a, std::uint64_t b, std::uint64_t w) {
        // The shift pushes low bits of each lane into the top of the lane below, and the mask
        // clears them. Entries 1600 and 3200 with weight 64 give 512000 >> 8 = 2000.
        return ((a * (256 - w) + b * w) >> 8) & lanes;
    };
    eachPixel(picture, [&](QRgb pixel) {
        const int a = kernelAlpha(pixel);
        if (a == 0)
            return pixel;
        int r = kernelRed(pixel), g = kernelGreen(pixel), b = kernelBlue(pixel);
        // Only partly transparent pixels need the alpha divided out; opaque ones already hold
        // plain colours.
        if (a < 255) {
            r = std::min(255, (r * 255 + a / 2) / a);
            g = std::min(255, (g * 255 + a / 2) / a);
            b = std::min(255, (b * 255 + a / 2) / a);
        }
        const std::uint64_t wr = cube.weight_[std::size_t(r)], wg = cube.weight_[std::size_t(g)],
                            wb = cube.weight_[std::size_t(b)];
        const std::uint64_t* c000 = table + (cube.step_[std::size_t(b)] * db + cube.step_[std::size_t(g)] * dg +
                                             cube.step_[std::size_t(r)]);
        const std::uint64_t* c010 = c000 + dg;
        const std::uint64_t* c001 = c000 + db;
        const std::uint64_t* c011 = c001 + dg;
        // Mixes the eight surrounding entries: four pairs along red, those results along green,
        // and the last two along blue.
        const std::uint64_t v = lerp(lerp(lerp(c000[0], c000[1], wr), lerp(c010[0], c010[1], wr), wg),
                                     lerp(lerp(c001[0], c001[1], wr), lerp(c011[0], c011[1], wr), wg), wb);
        int out[3];
        for (std::size_t c = 0; c < 3; ++c) {
            // Goes from sixteenths back to a byte, rounding to nearest: 2000 becomes 125 and 4080
            // becomes 255. Alpha is then multiplied back in unless the pixel is opaque.
            const int byte = int(((v >> (21 * c)) & 0xFFF) + 8) >> 4;
            out[c] = a == 255 ? byte : (byte * a + 127) / 255;
        }
        return kernelPack(a, out[0], out[1], out[2]);
    });
}

} // namespace RecordingKernels
