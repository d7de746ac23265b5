#include "screenshots/png_writer.h"

#include <QColorSpace>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PngWriter {

namespace {

constexpr int bytesPerPixel = 3;

// What a filtered byte weighs when the filters are compared: its distance from zero, the byte
// taken as signed.
inline std::uint64_t weight(unsigned v)
{
    v &= 0xff;
    return v < 128 ? v : 256 - v;
}

inline int paethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The weights of the row filtered by none, sub, up, average and Paeth. `row` and `above` each
// have three zero bytes before their first pixel, so the left neighbours of the first pixel are
// zero as the format says.
struct Weights {
    std::uint64_t of[5] = {};
};

Weights weigh(const uchar* row, const uchar* above, int length)
{
    Weights sums;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    __m128i total[5] = {zero, zero, zero, zero, zero};
    const auto add = [&](int filter, __m128i v) {
        const __m128i folded = _mm_min_epu8(v, _mm_sub_epi8(zero, v));
        total[filter] = _mm_add_epi64(total[filter], _mm_sad_epu8(folded, zero));
    };
    for (; i + 16 <= length; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 + i));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + 3 + i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
        add(0, x);
        add(1, _mm_sub_epi8(x, a));
        add(2, _mm_sub_epi8(x, b));
        // The average rounded down: the rounded-up one less the odd bit.
        const __m128i average =
            _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        add(3, _mm_sub_epi8(x, average));
        __m128i predicted[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i a16 = half == 0 ? _mm_unpacklo_epi8(a, zero) : _mm_unpackhi_epi8(a, zero);
            const __m128i b16 = half == 0 ? _mm_unpacklo_epi8(b, zero) : _mm_unpackhi_epi8(b, zero);
            const __m128i c16 = half == 0 ? _mm_unpacklo_epi8(c, zero) : _mm_unpackhi_epi8(c, zero);
            const __m128i p = _mm_sub_epi16(b16, c16);
            const __m128i q = _mm_sub_epi16(a16, c16);
            const __m128i r = _mm_add_epi16(p, q);
            const __m128i pa = _mm_max_epi16(p, _mm_sub_epi16(zero, p));
            const __m128i pb = _mm_max_epi16(q, _mm_sub_epi16(zero, q));
            const __m128i pc = _mm_max_epi16(r, _mm_sub_epi16(zero, r));
            const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
            const __m128i notB = _mm_cmpgt_epi16(pb, pc);
            const __m128i bOrC =
                _mm_or_si128(_mm_and_si128(notB, c16), _mm_andnot_si128(notB, b16));
            predicted[half] =
                _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a16));
        }
        add(4, _mm_sub_epi8(x, _mm_packus_epi16(predicted[0], predicted[1])));
    }
    for (int filter = 0; filter < 5; ++filter) {
        alignas(16) std::uint64_t lanes[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), total[filter]);
        sums.of[filter] = lanes[0] + lanes[1];
    }
#endif
    for (; i < length; ++i) {
        const int x = row[3 + i];
        const int a = row[i];
        const int b = above[3 + i];
        const int c = above[i];
        sums.of[0] += weight(unsigned(x));
        sums.of[1] += weight(unsigned(x - a));
        sums.of[2] += weight(unsigned(x - b));
        sums.of[3] += weight(unsigned(x - ((a + b) >> 1)));
        sums.of[4] += weight(unsigned(x - paethPredictor(a, b, c)));
    }
    return sums;
}

void appendBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data),
                                                         qsizetype(length));
}

void noFlush(png_structp) {}

void stopOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Left by a jump on the library's failure: nothing in it needs its destructor run.
void writeRows(png_structp png, png_infop info, const QImage& picture, uchar* row, uchar* above)
{
    const int width = picture.width();
    const int height = picture.height();
    const int length = width * bytesPerPixel;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (picture.dotsPerMeterX() > 0 || picture.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(picture.dotsPerMeterX()),
                     png_uint_32(picture.dotsPerMeterY()), PNG_RESOLUTION_METER);
    // Every filter may be chosen, so the compression is set up for filtered rows, as when the
    // library chooses them itself.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_strategy(png, Z_FILTERED);
    png_write_info(png, info);
    constexpr int masks[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                              PNG_FILTER_PAETH};
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        uchar* out = row + 3;
        for (int x = 0; x < width; ++x) {
            out[0] = uchar(qRed(pixels[x]));
            out[1] = uchar(qGreen(pixels[x]));
            out[2] = uchar(qBlue(pixels[x]));
            out += 3;
        }
        // The first row is left to the library: while it starts the rows it keeps the row
        // above only when every filter may be chosen. After it the least weight wins; of equal
        // ones the first in the format's order, as the library chooses.
        if (y > 0) {
            const Weights weights = weigh(row, above, length);
            int best = 0;
            for (int filter = 1; filter < 5; ++filter)
                if (weights.of[filter] < weights.of[best])
                    best = filter;
            png_set_filter(png, PNG_FILTER_TYPE_BASE, masks[best]);
        }
        png_write_row(png, row + 3);
        std::swap(row, above);
    }
    png_write_end(png, info);
}

bool writeRowsOrFail(png_structp png, png_infop info, const QImage& picture, uchar* row,
                     uchar* above)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    writeRows(png, info, picture, row, above);
    return true;
}

} // namespace

bool handles(const QImage& picture)
{
    return picture.format() == QImage::Format_RGB32 && picture.width() >= 2 &&
           picture.height() >= 2 && !picture.colorSpace().isValid() &&
           picture.textKeys().isEmpty() && picture.offset().isNull();
}

std::optional<QByteArray> write(const QImage& picture)
{
    if (!handles(picture))
        return std::nullopt;
    // The library's write and information structures, destroyed together.
    struct Handles {
        png_structp png = nullptr;
        png_infop info = nullptr;
        ~Handles() { png_destroy_write_struct(&png, info ? &info : nullptr); }
    } handles;
    handles.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, stopOnError, ignoreWarning);
    if (!handles.png)
        return std::nullopt;
    handles.info = png_create_info_struct(handles.png);
    if (!handles.info)
        return std::nullopt;
    QByteArray bytes;
    png_set_write_fn(handles.png, &bytes, appendBytes, noFlush);
    const std::size_t length = std::size_t(picture.width()) * bytesPerPixel + 3;
    std::vector<uchar> row(length, 0);
    std::vector<uchar> above(length, 0);
    if (!writeRowsOrFail(handles.png, handles.info, picture, row.data(), above.data()))
        return std::nullopt;
    return bytes;
}

} // namespace PngWriter
