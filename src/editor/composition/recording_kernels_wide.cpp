// The compositor's per-frame pixel work that runs over whole rows: bilinear resampling and
// premultiplied blends, in plain C++ and with AVX2 giving the same pixels. Resampling is a
// vertical pass over the two source rows of each output row, then a horizontal pass over that
// row, each channel first + ((second − first) × w + 128) >> 8 with weights of eight bits;
// blends round x × a / 255 as Qt's source over does. A large picture's rows are shared out in
// bands (`inBands`): each row's pixels depend on that row alone, so the bands give the pixels one
// thread gives.
#include "editor/composition/recording_kernels.h"

#include <QRectF>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RECORDING_SCALE_AVX2 1
#endif

namespace RecordingKernels {

// For one output pixel along an axis: the two source pixels it lies between and the weight
// (0…255) of the second.
struct ScaleTap {
    int first = 0;
    int second = 0;
    int weight = 0;
};

namespace {

// Taps for the output pixels [begin, begin + count) of `total`, which cover the source span
// from `start` over `length`; `reverse` runs the output backwards (a mirror). Positions come
// out relative to `low` and stay within [low, high].
std::vector<ScaleTap> scaleTaps(double start, double length, int total, int begin, int count,
                                int low, int high, bool reverse)
{
    std::vector<ScaleTap> taps(std::size_t(std::max(count, 0)));
    const double step = length / total;
    for (int i = 0; i < count; ++i) {
        const int j = reverse ? total - 1 - (begin + i) : begin + i;
        // Pixel centres: output centre j + ½ lands on start + (j + ½) × step, sampled between
        // the source centres around it.
        const double at = start + (j + 0.5) * step - 0.5;
        const auto fixed = static_cast<std::int64_t>(std::floor(at * 256.0 + 1e-6));
        ScaleTap tap;
        const std::int64_t whole = fixed >> 8;
        if (whole < low) {
            tap.first = tap.second = low;
        } else if (whole >= high) {
            tap.first = tap.second = high;
        } else {
            tap.first = int(whole);
            tap.second = int(whole) + 1;
            tap.weight = int(fixed & 255);
        }
        tap.first -= low;
        tap.second -= low;
        taps[std::size_t(i)] = tap;
    }
    return taps;
}

inline QRgb scaleMix(QRgb a, QRgb b, std::uint32_t w)
{
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = ((a & 0xff00ff) * v + (b & 0xff00ff) * w + 0x800080) >> 8;
    const std::uint32_t ag =
        (((a >> 8) & 0xff00ff) * v + ((b >> 8) & 0xff00ff) * w + 0x800080) >> 8;
    return (rb & 0xff00ff) | ((ag & 0xff00ff) << 8);
}

// x × a / 255 for each channel of x, as Qt's own source-over rounds it.
inline QRgb scaleByteMul(QRgb x, std::uint32_t a)
{
    std::uint32_t t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    std::uint32_t u = ((x >> 8) & 0xff00ff) * a;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return u | t;
}

// Channel by channel s + d, at most 255.
inline QRgb scaleAddSaturated(QRgb s, QRgb d)
{
    QRgb out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= QRgb(std::min<std::uint32_t>(255, ((s >> shift) & 255) + ((d >> shift) & 255)))
               << shift;
    return out;
}

// One premultiplied pixel laid over another, source over.
inline void blendOverPixel(QRgb s, QRgb& onto)
{
    const std::uint32_t a = s >> 24;
    if (a == 255)
        onto = s;
    else if (s != 0)
        onto = scaleAddSaturated(s, scaleByteMul(onto, 255 - a));
}

// `over` times `opacity` (0…255) laid over `onto`, premultiplied source over.
void blendOverPlain(const QRgb* over, QRgb* onto, int count, std::uint32_t opacity)
{
    for (int i = 0; i < count; ++i)
        blendOverPixel(opacity < 255 ? scaleByteMul(over[i], opacity) : over[i], onto[i]);
}

// `onto` times the alpha of `coverage`: what a shape leaves of a picture.
void blendKeepPlain(const QRgb* coverage, QRgb* onto, int count)
{
    for (int i = 0; i < count; ++i)
        onto[i] = scaleByteMul(onto[i], coverage[i] >> 24);
}

// `over` times the alpha of `coverage` laid over `onto`: blendKeepPlain, then blendOverPlain.
void overKeptPlain(const QRgb* coverage, const QRgb* over, QRgb* onto, int count)
{
    for (int i = 0; i < count; ++i)
        blendOverPixel(scaleByteMul(over[i], coverage[i] >> 24), onto[i]);
}

void scaleVerticalPlain(const QRgb* a, const QRgb* b, std::uint32_t w, QRgb opaque, QRgb* out,
                        int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = scaleMix(a[i] | opaque, b[i] | opaque, w);
}

void scaleHorizontalPlain(const QRgb* mid, const std::vector<ScaleTap>& taps, QRgb* out)
{
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const ScaleTap& tap = taps[i];
        out[i] = scaleMix(mid[tap.first], mid[tap.second], std::uint32_t(tap.weight));
    }
}

// Where the spans of a premultiplied picture whose top-left lies at `at` of `onto` fall once
// cut to `area` (always inlined, so the wide loop keeps its blend inlined too).
struct SpanWalk {
    const uchar* from;
    qsizetype fromLine;
    uchar* into;
    qsizetype intoLine;
    QPoint at;
    QRect area;

    // The pixels of `span` that fall inside, read at `over` and laid at `onto`; 0 for none.
    [[gnu::always_inline]] inline int cut(const RowSpan& span, const QRgb*& over, QRgb*& onto) const
    {
        const int y = at.y() + span.y;
        const int left = std::max(area.left(), at.x() + span.x);
        const int right = std::min(area.right() + 1, at.x() + span.x + span.count);
        if (y < area.top() || y > area.bottom() || left >= right)
            return 0;
        over = reinterpret_cast<const QRgb*>(from + span.y * fromLine) + (left - at.x());
        onto = reinterpret_cast<QRgb*>(into + y * intoLine) + left;
        return right - left;
    }
};

void overSpansPlain(const SpanWalk& walk, const RowSpan* first, const RowSpan* end, std::uint32_t fade)
{
    const QRgb* over = nullptr;
    QRgb* onto = nullptr;
    for (const RowSpan& span : std::span(first, end))
        if (const int count = walk.cut(span, over, onto))
            blendOverPlain(over, onto, count, fade);
}

#ifdef RECORDING_SCALE_AVX2

} // namespace

// Up to eight output pixels whose source pixels lie within the window from `base`: eight
// pixels for one permute of one load, or sixteen for a permute of each of two loads.
struct alignas(32) ScaleBlock {
    std::int32_t left[8] = {};
    std::int32_t right[8] = {};
    // The second pixels' weights as the bytes widen to 16 bits: pixels 0, 1, 4, 5, then
    // 2, 3, 6, 7, each for its four channels.
    std::uint16_t weightLow[16] = {};
    std::uint16_t weightHigh[16] = {};
    int at = 0;
    int base = 0;
};

namespace {

std::vector<ScaleBlock> scaleBlocks(const std::vector<ScaleTap>& taps, int window)
{
    std::vector<ScaleBlock> blocks;
    const int n = int(taps.size());
    for (int i = 0; i < n;) {
        int low = std::min(taps[std::size_t(i)].first, taps[std::size_t(i)].second);
        int high = std::max(taps[std::size_t(i)].first, taps[std::size_t(i)].second);
        int count = 1;
        while (count < 8 && i + count < n) {
            const ScaleTap& next = taps[std::size_t(i + count)];
            const int l = std::min({low, next.first, next.second});
            const int h = std::max({high, next.first, next.second});
            if (h - l >= window)
                break;
            low = l;
            high = h;
            ++count;
        }
        ScaleBlock block;
        block.at = i;
        block.base = low;
        for (int k = 0; k < count; ++k) {
            const ScaleTap& tap = taps[std::size_t(i + k)];
            block.left[k] = tap.first - low;
            block.right[k] = tap.second - low;
            std::uint16_t* weights = (k & 2) ? block.weightHigh : block.weightLow;
            const int slot = (k & 1) + ((k & 4) ? 2 : 0);
            for (int c = 0; c < 4; ++c)
                weights[slot * 4 + c] = std::uint16_t(tap.weight);
        }
        blocks.push_back(block);
        i += count;
    }
    return blocks;
}

// The pixels of `a` towards those of `b` by the second pixels' weights, as the bytes widen to
// 16 bits (see ScaleBlock). mulhrs gives (d × w × 128 + 2¹⁴) >> 15 = (d × w + 128) >> 8.
__attribute__((target("avx2"))) inline __m256i scaleMixWide(__m256i a, __m256i b, __m256i wLow,
                                                            __m256i wHigh)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i aLow = _mm256_unpacklo_epi8(a, zero), aHigh = _mm256_unpackhi_epi8(a, zero);
    const __m256i bLow = _mm256_unpacklo_epi8(b, zero), bHigh = _mm256_unpackhi_epi8(b, zero);
    const __m256i low = _mm256_add_epi16(
        aLow, _mm256_mulhrs_epi16(_mm256_sub_epi16(bLow, aLow), _mm256_slli_epi16(wLow, 7)));
    const __m256i high = _mm256_add_epi16(
        aHigh, _mm256_mulhrs_epi16(_mm256_sub_epi16(bHigh, aHigh), _mm256_slli_epi16(wHigh, 7)));
    return _mm256_packus_epi16(low, high);
}

// Rows the next output row needs from memory, fetched meanwhile: the source row it reads
// first (`count` pixels) and the row it writes (`written` pixels).
struct ScaleAhead {
    const QRgb* source = nullptr;
    QRgb* written = nullptr;
    int writtenCount = 0;
};

__attribute__((target("avx2"))) void scaleVerticalWide(const QRgb* a, const QRgb* b,
                                                       std::uint32_t w, QRgb opaque, QRgb* out,
                                                       int count, const ScaleAhead& ahead)
{
    const __m256i weight = _mm256_set1_epi16(short(w));
    const __m256i alpha = _mm256_set1_epi32(int(opaque));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        if ((i & 15) == 0) {
            if (ahead.source)
                _mm_prefetch(reinterpret_cast<const char*>(ahead.source + i), _MM_HINT_T0);
            if (ahead.written)
                __builtin_prefetch(ahead.written + std::int64_t(i) * ahead.writtenCount / count, 1);
        }
        const __m256i pa =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)), alpha);
        const __m256i pb =
            _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)), alpha);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            scaleMixWide(pa, pb, weight, weight));
    }
    scaleVerticalPlain(a + i, b + i, w, opaque, out + i, count - i);
}

// `count` output pixels; `mid` must be readable eight pixels past the last block's base.
// Each lane the pixel of `first` at its index or, for an index of 8 or more, that of `second`.
__attribute__((target("avx2"))) inline __m256i scalePickWide(__m256i first, __m256i second, __m256i index)
{
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(first, index)),
                                                _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(second, index)),
                                                _mm256_castsi256_ps(_mm256_slli_epi32(index, 28))));
}

// `count` output pixels from blocks of an eight-pixel window, or of a sixteen-pixel one (a
// shrinking picture fits twice the pixels into each); `mid` must be readable a window past the
// last block's base.
template <bool sixteen>
__attribute__((target("avx2"))) void
scaleHorizontalWide(const QRgb* mid, std::span<const ScaleBlock> blocks, QRgb* out, int count)
{
    for (const ScaleBlock& block : blocks) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mid + block.base));
        const __m256i leftAt = _mm256_load_si256(reinterpret_cast<const __m256i*>(block.left));
        const __m256i rightAt = _mm256_load_si256(reinterpret_cast<const __m256i*>(block.right));
        __m256i left, right;
        if constexpr (sixteen) {
            const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mid + block.base + 8));
            left = scalePickWide(first, second, leftAt);
            right = scalePickWide(first, second, rightAt);
        } else {
            left = _mm256_permutevar8x32_epi32(first, leftAt);
            right = _mm256_permutevar8x32_epi32(first, rightAt);
        }
        const __m256i mixed = scaleMixWide(
            left, right, _mm256_load_si256(reinterpret_cast<const __m256i*>(block.weightLow)),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(block.weightHigh)));
        if (block.at + 8 <= count) {
            // What lies past this block's pixels is written again by the next blocks.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + block.at), mixed);
        } else {
            alignas(32) QRgb last[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(last), mixed);
            std::memcpy(out + block.at, last, std::size_t(count - block.at) * sizeof(QRgb));
        }
    }
}

// x × a / 255 per 16-bit channel, rounded as scaleByteMul.
__attribute__((target("avx2"))) inline __m256i blendByteMulWords(__m256i x, __m256i a)
{
    const __m256i t = _mm256_mullo_epi16(x, a);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(128)), 8);
}

// Each pixel's alpha byte spread over its four 16-bit channels, for the pixels that
// unpacklo (0, 1, 4, 5) or unpackhi (2, 3, 6, 7) widen.
__attribute__((target("avx2"))) inline __m256i blendAlphaLow(__m256i p)
{
    const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,
                                            3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    return _mm256_shuffle_epi8(p, spread);
}

__attribute__((target("avx2"))) inline __m256i blendAlphaHigh(__m256i p)
{
    const __m256i spread =
        _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                         -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    return _mm256_shuffle_epi8(p, spread);
}

// Eight pixels times the alpha of eight others (or of one constant when `alpha` is set).
__attribute__((target("avx2"))) inline __m256i blendByteMulWide(__m256i x, __m256i aLow,
                                                                __m256i aHigh)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(blendByteMulWords(_mm256_unpacklo_epi8(x, zero), aLow),
                               blendByteMulWords(_mm256_unpackhi_epi8(x, zero), aHigh));
}

// Eight premultiplied pixels laid over those at `onto`, source over.
__attribute__((target("avx2"), always_inline)) inline void blendOverEight(__m256i s, QRgb* onto)
{
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alphas = _mm256_set1_epi32(int(0xff000000u));
    if (_mm256_testz_si256(s, s))
        return;
    if (_mm256_testc_si256(s, alphas)) { // all eight opaque
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(onto), s);
        return;
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(onto));
    const __m256i kept = blendByteMulWide(d, _mm256_sub_epi16(full, blendAlphaLow(s)),
                                          _mm256_sub_epi16(full, blendAlphaHigh(s)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(onto), _mm256_adds_epu8(s, kept));
}

// Inlined in the wide loops that lay many short rows.
__attribute__((target("avx2"), always_inline)) inline void blendOverWideInline(const QRgb* over, QRgb* onto,
                                                                           int count, std::uint32_t opacity)
{
    const __m256i fade = _mm256_set1_epi16(short(opacity));
    const __m256i full = _mm256_set1_epi16(255);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over + i));
        if (opacity < 255)
            s = blendByteMulWide(s, fade, fade);
        blendOverEight(s, onto + i);
    }
    if (i == count)
        return;
    // The last pixels through a mask: lanes past the row are neither read nor written, and a
    // short span costs one step, not a pixel at a time.
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(over + i), lanes);
    if (opacity < 255)
        s = blendByteMulWide(s, fade, fade);
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(onto + i), lanes);
    const __m256i kept = blendByteMulWide(d, _mm256_sub_epi16(full, blendAlphaLow(s)),
                                          _mm256_sub_epi16(full, blendAlphaHigh(s)));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(onto + i), lanes, _mm256_adds_epu8(s, kept));
}

// blendKeepWide of `over` (in registers only), then blendOverWide at full opacity.
__attribute__((target("avx2"))) void overKeptWide(const QRgb* coverage, const QRgb* over, QRgb* onto, int count)
{
    const __m256i alphas = _mm256_set1_epi32(int(0xff000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(coverage + i));
        if (_mm256_testz_si256(c, alphas))
            continue;
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over + i));
        if (!_mm256_testc_si256(c, alphas))
            s = blendByteMulWide(s, blendAlphaLow(c), blendAlphaHigh(c));
        blendOverEight(s, onto + i);
    }
    overKeptPlain(coverage + i, over + i, onto + i, count - i);
}

__attribute__((target("avx2"))) void blendOverWide(const QRgb* over, QRgb* onto, int count,
                                                   std::uint32_t opacity)
{
    blendOverWideInline(over, onto, count, opacity);
}

__attribute__((target("avx2"))) void overSpansWide(const SpanWalk& walk, const RowSpan* first,
                                                   const RowSpan* end, std::uint32_t fade)
{
    const QRgb* over = nullptr;
    QRgb* onto = nullptr;
    for (const RowSpan& span : std::span(first, end))
        if (const int count = walk.cut(span, over, onto))
            blendOverWideInline(over, onto, count, fade);
}

__attribute__((target("avx2"))) void blendKeepWide(const QRgb* coverage, QRgb* onto, int count)
{
    const __m256i alphas = _mm256_set1_epi32(int(0xff000000u));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(coverage + i));
        // Full coverage keeps a pixel as it is (x × 255 / 255 rounds to x), none clears it.
        if (_mm256_testc_si256(c, alphas))
            continue;
        if (_mm256_testz_si256(c, alphas)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(onto + i), _mm256_setzero_si256());
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(onto + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(onto + i),
                            blendByteMulWide(d, blendAlphaLow(c), blendAlphaHigh(c)));
    }
    if (i == count)
        return;
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i c = _mm256_maskload_epi32(reinterpret_cast<const int*>(coverage + i), lanes);
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(onto + i), lanes);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(onto + i), lanes,
                           blendByteMulWide(d, blendAlphaLow(c), blendAlphaHigh(c)));
}

bool scaleHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#else

bool scaleHasAvx2()
{
    return false;
}

#endif

void blendOverRow(const QRgb* over, QRgb* onto, int count, std::uint32_t opacity,
                  [[maybe_unused]] bool wide)
{
#ifdef RECORDING_SCALE_AVX2
    if (wide)
        return blendOverWide(over, onto, count, opacity);
#endif
    blendOverPlain(over, onto, count, opacity);
}

void blendKeepRow(const QRgb* coverage, QRgb* onto, int count, [[maybe_unused]] bool wide)
{
#ifdef RECORDING_SCALE_AVX2
    if (wide)
        return blendKeepWide(coverage, onto, count);
#endif
    blendKeepPlain(coverage, onto, count);
}

// Where `picture` placed at `at` meets `onto`, in `onto`'s pixels; both made premultiplied.
QRect blendArea(QImage& onto, const QImage& picture, QPoint at)
{
    if (onto.format() != QImage::Format_ARGB32_Premultiplied)
        onto = onto.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return QRect(at, picture.size()).intersected(onto.rect());
}

// An opacity 0 … 1 as the byte the blends fade by.
std::uint32_t fadeOf(double opacity)
{
    return std::uint32_t(std::lround(std::clamp(std::isfinite(opacity) ? opacity : 0.0, 0.0, 1.0) * 255));
}

} // namespace

struct Scaling::Ready {
    QImage source;
    QRect visible;
    QRect bounds;
    bool opaque = false;
    bool wide = false;
    std::vector<ScaleTap> columns;
    std::vector<ScaleTap> rows;
#ifdef RECORDING_SCALE_AVX2
    bool sixteen = false;
    std::vector<ScaleBlock> blocks;
#endif
    uchar* intoBits = nullptr;
    qsizetype intoLine = 0;
};

Scaling::Scaling(QImage& into, const QRect& to, const QImage& picture, const QRectF& from,
                 bool mirror, Lanes lanes)
{
    if (into.format() != QImage::Format_ARGB32_Premultiplied)
        into = into.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect visible = to.intersected(into.rect());
    const QRect bounds = from.toAlignedRect().intersected(picture.rect());
    if (visible.isEmpty() || bounds.isEmpty() || !(from.width() > 0) || !(from.height() > 0))
        return;
    auto ready = std::make_unique<Ready>();
    ready->visible = visible;
    ready->bounds = bounds;
    ready->opaque = !picture.hasAlphaChannel();
    const QImage::Format format =
        ready->opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    ready->source = picture.format() == format ? picture : picture.convertToFormat(format);
    ready->columns = scaleTaps(from.left(), from.width(), to.width(), visible.left() - to.left(),
                               visible.width(), bounds.left(), bounds.right(), mirror);
    ready->rows = scaleTaps(from.top(), from.height(), to.height(), visible.top() - to.top(),
                            visible.height(), bounds.top(), bounds.bottom(), false);
    ready->wide = lanes == Lanes::widest && scaleHasAvx2();
#ifdef RECORDING_SCALE_AVX2
    // A picture shrunk by a third or more fits too few pixels into eight-pixel windows (five or
    // fewer, where sixteen pixels hold eight).
    ready->sixteen = from.width() >= 1.5 * to.width();
    if (ready->wide)
        ready->blocks = scaleBlocks(ready->columns, ready->sixteen ? 16 : 8);
#endif
    ready->intoBits = into.bits();
    ready->intoLine = into.bytesPerLine();
    ready_ = std::move(ready);
}

Scaling::~Scaling() = default;

int Scaling::rows() const
{
    return ready_ ? ready_->visible.height() : 0;
}

qsizetype Scaling::rowPixels() const
{
    // A row costs its vertical pass over the source's width and its horizontal one.
    return ready_ ? qsizetype(ready_->bounds.width()) + ready_->visible.width() : 0;
}

void Scaling::draw(int first, int end) const
{
    if (!ready_)
        return;
    const Ready& r = *ready_;
    const QRect& visible = r.visible;
    const QRect& bounds = r.bounds;
    const bool opaque = r.opaque;
    const QRgb alpha = opaque ? 0xff000000u : 0u;
    std::vector<QRgb> mid(std::size_t(bounds.width()) + 16, 0);
    std::vector<QRgb> out(opaque ? 0 : std::size_t(visible.width()) + 8);
    for (int y = std::max(first, 0); y < std::min(end, visible.height()); ++y) {
        const ScaleTap& tap = r.rows[std::size_t(y)];
        const QRgb* a =
            reinterpret_cast<const QRgb*>(r.source.constScanLine(bounds.top() + tap.first)) +
            bounds.left();
        const QRgb* b =
            reinterpret_cast<const QRgb*>(r.source.constScanLine(bounds.top() + tap.second)) +
            bounds.left();
        QRgb* target =
            reinterpret_cast<QRgb*>(r.intoBits + (visible.top() + y) * r.intoLine) + visible.left();
        QRgb* written = opaque ? target : out.data();
#ifdef RECORDING_SCALE_AVX2
        if (r.wide) {
            ScaleAhead ahead;
            if (y + 1 < end) {
                const ScaleTap& next = r.rows[std::size_t(y + 1)];
                if (next.second != tap.second)
                    ahead.source = reinterpret_cast<const QRgb*>(
                                       r.source.constScanLine(bounds.top() + next.second)) +
                                   bounds.left();
                if (opaque) {
                    ahead.written = target + r.intoLine / 4;
                    ahead.writtenCount = visible.width();
                }
            }
            scaleVerticalWide(a, b, std::uint32_t(tap.weight), alpha, mid.data(), bounds.width(),
                              ahead);
            if (r.sixteen)
                scaleHorizontalWide<true>(mid.data(), r.blocks, written, visible.width());
            else
                scaleHorizontalWide<false>(mid.data(), r.blocks, written, visible.width());
        } else
#endif
        {
            scaleVerticalPlain(a, b, std::uint32_t(tap.weight), alpha, mid.data(), bounds.width());
            scaleHorizontalPlain(mid.data(), r.columns, written);
        }
        if (!opaque)
            blendOverRow(out.data(), target, visible.width(), 255, r.wide);
    }
}

void scaleInto(QImage& into, const QRect& to, const QImage& picture, const QRectF& from,
               bool mirror, Lanes lanes)
{
    const Scaling scaling(into, to, picture, from, mirror, lanes);
    inBands(scaling.rows(), scaling.rowPixels(),
            [&](int first, int end) { scaling.draw(first, end); });
}

void overInto(QImage& onto, const QImage& over, QPoint at, double opacity, Lanes lanes)
{
    const QRect area = blendArea(onto, over, at);
    const std::uint32_t fade = fadeOf(opacity);
    if (area.isEmpty() || fade == 0)
        return;
    const QImage top = premultiplied(over);
    const bool wide = lanes == Lanes::widest && scaleHasAvx2();
    uchar* const bits = onto.bits();
    const qsizetype line = onto.bytesPerLine();
    inBands(area.height(), area.width(), [&](int first, int end) {
        for (int y = area.top() + first; y < area.top() + end; ++y)
            blendOverRow(reinterpret_cast<const QRgb*>(top.constScanLine(y - at.y())) +
                             (area.left() - at.x()),
                         reinterpret_cast<QRgb*>(bits + y * line) + area.left(), area.width(),
                         fade, wide);
    });
}

void overRow(QRgb* onto, const QRgb* over, int count, Lanes lanes)
{
    if (count > 0)
        blendOverRow(over, onto, count, 255, lanes == Lanes::widest && scaleHasAvx2());
}

void overSpans(QImage& onto, const QImage& over, const std::vector<RowSpan>& spans, QPoint at,
               double opacity, Lanes lanes)
{
    const QRect area = blendArea(onto, over, at);
    const std::uint32_t fade = fadeOf(opacity);
    if (area.isEmpty() || fade == 0 || spans.empty())
        return;
    const QImage top = premultiplied(over);
    const SpanWalk walk{top.constBits(), top.bytesPerLine(), onto.bits(), onto.bytesPerLine(), at, area};
    const bool wide = lanes == Lanes::widest && scaleHasAvx2();
    // No two spans share a pixel, so any share of them is a band of its own.
    qsizetype pixels = 0;
    for (const RowSpan& span : spans)
        pixels += span.count;
    inBands(int(spans.size()), pixels / qsizetype(spans.size()), [&](int first, int end) {
#ifdef RECORDING_SCALE_AVX2
        if (wide)
            return overSpansWide(walk, spans.data() + first, spans.data() + end, fade);
#endif
        overSpansPlain(walk, spans.data() + first, spans.data() + end, fade);
    });
    (void)wide;
}

void overKept(QImage& onto, const QImage& over, const QImage& coverage, QPoint at, Lanes lanes)
{
    const QRect area = blendArea(onto, over, QPoint());
    if (area != over.rect() || !QRect(at, coverage.size()).contains(over.rect()) ||
        over.format() != QImage::Format_ARGB32_Premultiplied) {
        // Parts of `over` the coverage misses stay as they are: cut a copy, then lay it on.
        QImage cut = over.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        keepCoverage(cut, coverage, at, lanes);
        overInto(onto, cut, QPoint(), 1, lanes);
        return;
    }
    const QImage shape = premultiplied(coverage);
    const bool wide = lanes == Lanes::widest && scaleHasAvx2();
    uchar* const bits = onto.bits();
    const qsizetype line = onto.bytesPerLine();
    inBands(area.height(), area.width(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const QRgb* cover = reinterpret_cast<const QRgb*>(shape.constScanLine(y - at.y())) - at.x();
            const QRgb* top = reinterpret_cast<const QRgb*>(over.constScanLine(y));
            QRgb* under = reinterpret_cast<QRgb*>(bits + y * line);
#ifdef RECORDING_SCALE_AVX2
            if (wide) {
                overKeptWide(cover, top, under, area.width());
                continue;
            }
#endif
            overKeptPlain(cover, top, under, area.width());
        }
    });
    (void)wide;
}

void keepCoverage(QImage& picture, const QImage& coverage, QPoint at, Lanes lanes)
{
    const QRect area = blendArea(picture, coverage, at);
    if (area.isEmpty())
        return;
    const QImage shape = premultiplied(coverage);
    const bool wide = lanes == Lanes::widest && scaleHasAvx2();
    uchar* const bits = picture.bits();
    const qsizetype line = picture.bytesPerLine();
    inBands(area.height(), area.width(), [&](int first, int end) {
        for (int y = area.top() + first; y < area.top() + end; ++y)
            blendKeepRow(reinterpret_cast<const QRgb*>(shape.constScanLine(y - at.y())) +
                             (area.left() - at.x()),
                         reinterpret_cast<QRgb*>(bits + y * line) + area.left(), area.width(),
                         wide);
    });
}

// `scaleInto` of a whole picture onto a place of `size` over transparent pixels, made a part
// of a row at a time into a row of the place's width.
class RowScale {
public:
    RowScale(const QImage& picture, QSize size, bool wide)
        : source_(picture.format() == (picture.hasAlphaChannel()
                                           ? QImage::Format_ARGB32_Premultiplied
                                           : QImage::Format_RGB32)
                      ? picture
                      : picture.convertToFormat(picture.hasAlphaChannel()
                                                    ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_RGB32)),
          opaque_(!picture.hasAlphaChannel() ? 0xff000000u : 0u),
          columns_(scaleTaps(0, source_.width(), size.width(), 0, size.width(), 0,
                             source_.width() - 1, false)),
          rows_(scaleTaps(0, source_.height(), size.height(), 0, size.height(), 0,
                          source_.height() - 1, false)),
          wide_(wide)
    {
#ifdef RECORDING_SCALE_AVX2
        if (wide_)
            blocks_ = scaleBlocks(columns_, source_.width() >= 1.5 * size.width() ? 16 : 8);
#endif
    }

    // Pixels [left, end) of row `y` at the same places of `out` (others may be written too);
    // `mid` holds the source's width and sixteen pixels more.
    void row(int y, int left, int end, QRgb* mid, QRgb* out) const
    {
        const ScaleTap& tap = rows_[std::size_t(y)];
        const auto* a = reinterpret_cast<const QRgb*>(source_.constScanLine(tap.first));
        const auto* b = reinterpret_cast<const QRgb*>(source_.constScanLine(tap.second));
        const int count = int(columns_.size());
#ifdef RECORDING_SCALE_AVX2
        if (wide_) {
            scaleVerticalWide(a, b, std::uint32_t(tap.weight), opaque_, mid, source_.width(),
                              ScaleAhead());
            // The blocks that make the pixels from `left` to `end`.
            auto from =
                std::upper_bound(blocks_.begin(), blocks_.end(), left,
                                 [](int x, const ScaleBlock& block) { return x < block.at; });
            if (from != blocks_.begin())
                --from;
            auto to = std::lower_bound(from, blocks_.end(), end,
                                       [](const ScaleBlock& block, int x) { return block.at < x; });
            const std::span<const ScaleBlock> part(from, to);
            if (source_.width() >= 1.5 * count)
                scaleHorizontalWide<true>(mid, part, out, count);
            else
                scaleHorizontalWide<false>(mid, part, out, count);
            return;
        }
#endif
        scaleVerticalPlain(a, b, std::uint32_t(tap.weight), opaque_, mid, source_.width());
        for (int x = left; x < end; ++x) {
            const ScaleTap& column = columns_[std::size_t(x)];
            out[x] = scaleMix(mid[column.first], mid[column.second], std::uint32_t(column.weight));
        }
    }

    int sourceWidth() const
    {
        return source_.width();
    }

private:
    QImage source_;
    QRgb opaque_;
    std::vector<ScaleTap> columns_;
    std::vector<ScaleTap> rows_;
    bool wide_;
#ifdef RECORDING_SCALE_AVX2
    std::vector<ScaleBlock> blocks_;
#endif
};

namespace {

// Where each row's spans begin in `spans` (sorted by row), for rows [0, rows]; the entry after a
// row's is where the next begins.
std::vector<int> rowStarts(const std::vector<RowSpan>* spans, int rows)
{
    std::vector<int> starts(std::size_t(rows) + 2, 0);
    if (!spans)
        return starts;
    std::size_t i = 0;
    for (int y = 0; y <= rows; ++y) {
        while (i < spans->size() && (*spans)[i].y < y)
            ++i;
        starts[std::size_t(y)] = int(i);
    }
    starts[std::size_t(rows) + 1] = int(spans->size());
    return starts;
}

} // namespace

struct ShapedLaying::Ready {
    QSize size;
    QPoint at;
    std::uint32_t fade = 255;
    bool wide = false;
    bool person = false;
    bool ringFirst = false;
    QImage personPicture;
    QImage cover;
    QImage shape;
    QImage ring;
    std::optional<RowScale> background;
    const std::vector<RowSpan>* inside = nullptr;
    std::vector<int> insideAt;
    std::vector<RowSpan> noRing;
    const std::vector<RowSpan>* ringSpans = nullptr;
    std::vector<int> ringAt;
    uchar* frameBits = nullptr;
    qsizetype frameLine = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};

ShapedLaying::ShapedLaying(QImage& onto, QPoint at, const ShapedLayers& layers, double opacity,
                           Lanes lanes)
{
    const QSize size = layers.size;
    const std::uint32_t fade = fadeOf(opacity);
    if (onto.format() != QImage::Format_ARGB32_Premultiplied)
        onto = onto.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (size.isEmpty() || fade == 0 || layers.shape.size() != size || !layers.inside)
        return;
    const auto fits = [size](const QImage& picture) {
        return picture.isNull() ||
               (picture.size() == size && picture.format() == QImage::Format_ARGB32_Premultiplied);
    };
    auto ready = std::make_unique<Ready>();
    ready->size = size;
    ready->at = at;
    ready->fade = fade;
    ready->person = !layers.person.isNull() && !layers.coverage.isNull();
    ready->personPicture = ready->person ? layers.person : QImage();
    ready->cover = ready->person ? premultiplied(layers.coverage) : QImage();
    ready->shape = premultiplied(layers.shape);
    ready->ring = layers.ringSpans && !layers.ring.isNull() ? premultiplied(layers.ring) : QImage();
    if ((ready->person && (!fits(ready->personPicture) || !fits(ready->cover))) ||
        !fits(ready->shape) || !fits(ready->ring))
        return;
    ready->ringFirst = layers.ringFirst;
    ready->wide = lanes == Lanes::widest && scaleHasAvx2();
    if (!layers.background.isNull())
        ready->background.emplace(layers.background, size, ready->wide);
    ready->inside = layers.inside;
    ready->insideAt = rowStarts(layers.inside, size.height() - 1);
    ready->ringSpans = ready->ring.isNull() ? &ready->noRing : layers.ringSpans;
    ready->ringAt = rowStarts(ready->ringSpans, size.height() - 1);
    ready->frameBits = onto.bits();
    ready->frameLine = onto.bytesPerLine();
    ready->frameWidth = onto.width();
    ready->frameHeight = onto.height();
    ready_ = std::move(ready);
}

ShapedLaying::~ShapedLaying() = default;

int ShapedLaying::rows() const
{
    return ready_ ? ready_->size.height() : 0;
}

qsizetype ShapedLaying::rowPixels() const
{
    return ready_ ? qsizetype(ready_->size.width()) * 4 : 0;
}

void ShapedLaying::draw(int first, int end) const
{
    if (!ready_)
        return;
    const Ready& r = *ready_;
    const QSize size = r.size;
    const QPoint at = r.at;
    const bool wide = r.wide;
    const std::vector<RowSpan>& inside = *r.inside;
    const std::vector<RowSpan>& ringSpans = *r.ringSpans;
    const auto pixelsOf = [](const QImage& picture, int y) {
        return reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    };
    // Spans [from, to) of `spans` cut to pixels [left, right) of their row.
    const auto eachCut = [](const std::vector<RowSpan>& spans, int from, int to, int left,
                            int right, auto lay) {
        for (int i = from; i < to; ++i) {
            const RowSpan& span = spans[std::size_t(i)];
            const int x = std::max(span.x, left), past = std::min(span.x + span.count, right);
            if (x < past)
                lay(x, past - x);
        }
    };
    std::vector<QRgb> mid(r.background ? std::size_t(r.background->sourceWidth()) + 16 : 0);
    std::vector<QRgb> picture(std::size_t(size.width()) + 8);
    QRgb* const made = picture.data();
    // The part of a row inside the frame, in the picture's pixels.
    const int left = std::max(0, -at.x()), right = std::min(size.width(), r.frameWidth - at.x());
    for (int y = std::max(first, 0); y < std::min(end, size.height()); ++y) {
        const int frameY = at.y() + y;
        if (frameY < 0 || frameY >= r.frameHeight)
            continue;
        // Pixel x of the picture's row lies at frameRow[at.x() + x].
        QRgb* const frameRow = reinterpret_cast<QRgb*>(r.frameBits + frameY * r.frameLine);
        const int spansFrom = r.insideAt[std::size_t(y)], spansTo = r.insideAt[std::size_t(y) + 1];
        const int ringFrom = r.ringAt[std::size_t(y)], ringTo = r.ringAt[std::size_t(y) + 1];
        int low = size.width(), high = 0;
        for (int i = spansFrom; i < spansTo; ++i) {
            low = std::min(low, std::max(inside[std::size_t(i)].x, left));
            high = std::max(
                high, std::min(inside[std::size_t(i)].x + inside[std::size_t(i)].count, right));
        }
        if (low < high) {
            const int count = high - low;
            if (r.background)
                r.background->row(y, low, high, mid.data(), made);
            else
                std::fill_n(made + low, count, QRgb(0));
            if (r.person) {
#ifdef RECORDING_SCALE_AVX2
                if (wide)
                    overKeptWide(pixelsOf(r.cover, y) + low, pixelsOf(r.personPicture, y) + low,
                                 made + low, count);
                else
#endif
                    overKeptPlain(pixelsOf(r.cover, y) + low, pixelsOf(r.personPicture, y) + low,
                                  made + low, count);
            }
            blendKeepRow(pixelsOf(r.shape, y) + low, made + low, count, wide);
            if (r.ringFirst && !r.ring.isNull())
                eachCut(ringSpans, ringFrom, ringTo, low, high, [&](int x, int n) {
                    blendOverRow(pixelsOf(r.ring, y) + x, made + x, n, 255, wide);
                });
            eachCut(inside, spansFrom, spansTo, left, right, [&](int x, int n) {
                blendOverRow(made + x, frameRow + at.x() + x, n, r.fade, wide);
            });
        }
        if (!r.ringFirst && !r.ring.isNull())
            eachCut(ringSpans, ringFrom, ringTo, left, right, [&](int x, int n) {
                blendOverRow(pixelsOf(r.ring, y) + x, frameRow + at.x() + x, n, r.fade, wide);
            });
    }
}

void layShaped(QImage& onto, QPoint at, const ShapedLayers& layers, double opacity, Lanes lanes)
{
    const ShapedLaying laying(onto, at, layers, opacity, lanes);
    inBands(laying.rows(), laying.rowPixels(),
            [&](int first, int end) { laying.draw(first, end); });
}

namespace {

// Bands of at least this many pixels: fewer would cost more in handing over than they save.
constexpr qsizetype bandPixels = qsizetype(1) << 15;

// One call's bands, shared with the pool's threads that join in; a thread that joins after the
// last band was taken finds nothing left and leaves the work alone. The bands come in rounds:
// a round's bands are taken once every band of the round before is done, by the threads that
// joined for it, which stay on rather than being asked for again.
struct Bands : std::enable_shared_from_this<Bands> {
    struct Round {
        int count = 0;
        int items = 0;
        const std::function<void(int, int)>* work = nullptr;
        std::atomic<int> next{0};
        std::atomic<int> done{0};
    };
    std::array<Round, 2> rounds;
    int roundCount = 0;
    // The helpers still to ask for. Each asks for the next as it starts, so the calling thread
    // spends one wake-up and starts on its bands at once, rather than waking every helper first.
    std::atomic<int> helpers{0};

    void ask()
    {
        const Round& last = rounds[std::size_t(roundCount - 1)];
        if (helpers.fetch_sub(1, std::memory_order_relaxed) <= 0 ||
            last.next.load(std::memory_order_relaxed) >= last.count)
            return;
        if (!QThreadPool::globalInstance()->tryStart([bands = shared_from_this()] {
                bands->ask();
                bands->take();
            }))
            helpers.store(0, std::memory_order_relaxed);
    }

    void take()
    {
        const bool outer = inBand;
        inBand = true;
        for (int r = 0; r < roundCount; ++r) {
            Round& round = rounds[std::size_t(r)];
            if (r > 0) {
                // The round before must be done first.
                Round& before = rounds[std::size_t(r - 1)];
                for (int done;
                     (done = before.done.load(std::memory_order_acquire)) != before.count;)
                    before.done.wait(done, std::memory_order_acquire);
            }
            for (int band;
                 (band = round.next.fetch_add(1, std::memory_order_relaxed)) < round.count;) {
                const int first = int(qint64(round.items) * band / round.count);
                const int end = int(qint64(round.items) * (band + 1) / round.count);
                (*round.work)(first, end);
                if (round.done.fetch_add(1, std::memory_order_acq_rel) + 1 == round.count)
                    round.done.notify_all();
            }
        }
        inBand = outer;
    }

    // Work already shared out is not shared again: a band's own kernels run in it.
    static thread_local bool inBand;
};

thread_local bool Bands::inBand = false;

// How many bands `items` of `itemPixels` pixels each are shared out in.
int bandCount(int items, qsizetype itemPixels, int threads)
{
    const qsizetype pixels = qsizetype(items) * std::max<qsizetype>(itemPixels, 1);
    // Twice the threads' bands, so that a thread the system sets aside holds up little.
    return int(
        std::min<qsizetype>({pixels / bandPixels, qsizetype(items), qsizetype(threads) * 2}));
}

void inRounds(int items, qsizetype itemPixels, const std::function<void(int first, int end)>& work,
              int thenItems, qsizetype thenPixels,
              const std::function<void(int first, int end)>* then)
{
    static const int threads = std::max(QThread::idealThreadCount(), 1);
    const int count = items > 0 ? bandCount(items, itemPixels, threads) : 0;
    const int thenCount = then && thenItems > 0 ? bandCount(thenItems, thenPixels, threads) : 0;
    if (std::max(count, thenCount) <= 1 || threads == 1 || Bands::inBand) {
        const bool outer = Bands::inBand;
        Bands::inBand = true;
        if (items > 0)
            work(0, items);
        if (then && thenItems > 0)
            (*then)(0, thenItems);
        Bands::inBand = outer;
        return;
    }
    auto bands = std::make_shared<Bands>();
    const auto round = [&](int items, int count, const std::function<void(int, int)>* work) {
        Bands::Round& next = bands->rounds[std::size_t(bands->roundCount++)];
        next.count = std::max(count, 1);
        next.items = items;
        next.work = work;
    };
    if (items > 0)
        round(items, count, &work);
    if (then && thenItems > 0)
        round(thenItems, thenCount, then);
    // Only threads idle now join in; the calling thread takes whatever bands they leave, so the
    // work never waits for a thread to come free, nor for itself from within the pool.
    bands->helpers.store(std::min(std::max(count, thenCount), threads) - 1,
                         std::memory_order_relaxed);
    bands->ask();
    bands->take();
    Bands::Round& last = bands->rounds[std::size_t(bands->roundCount - 1)];
    for (int done; (done = last.done.load(std::memory_order_acquire)) != last.count;)
        last.done.wait(done, std::memory_order_acquire);
}

} // namespace

void inBands(int items, qsizetype itemPixels, const std::function<void(int first, int end)>& work)
{
    inRounds(items, itemPixels, work, 0, 0, nullptr);
}

void inBands(int items, qsizetype itemPixels, const std::function<void(int first, int end)>& work,
             int thenItems, qsizetype thenPixels,
             const std::function<void(int first, int end)>& then)
{
    inRounds(items, itemPixels, work, thenItems, thenPixels, &then);
}

// The box blur with AVX2: a pass down the columns takes eight pixels at a time, their four
// channels summed in 16-bit lanes (windows of 257 pixels at most, so a sum stays under 2^16)
// and divided through floats, which is exact here: a quotient is at most 256, so its float is
// within 3e-5 of the truth, and a true quotient's fraction is 0 or at most 1 − 1/257, so
// adding 0.001 and truncating gives (sum + window / 2) / window. A pass along the rows is a
// pass down the columns of the transposed picture. Each pass gives the plain one's pixels.
namespace {

constexpr int widestBoxRadius = 128;

#ifdef RECORDING_SCALE_AVX2

__attribute__((target("avx2"))) void transposeWide(const QRgb* from, qsizetype fromLine, QRgb* into,
                                                   qsizetype intoLine, int width, int height)
{
    int by = 0;
    for (; by + 8 <= height; by += 8) {
        int bx = 0;
        for (; bx + 8 <= width; bx += 8) {
            __m256i r[8];
            for (int i = 0; i < 8; ++i)
                r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + (by + i) * fromLine + bx));
            const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
            const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
            const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
            const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
            const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
            const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
            const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
            const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
            const __m256i columns[8] = {
                _mm256_permute2x128_si256(u0, u4, 0x20), _mm256_permute2x128_si256(u1, u5, 0x20),
                _mm256_permute2x128_si256(u2, u6, 0x20), _mm256_permute2x128_si256(u3, u7, 0x20),
                _mm256_permute2x128_si256(u0, u4, 0x31), _mm256_permute2x128_si256(u1, u5, 0x31),
                _mm256_permute2x128_si256(u2, u6, 0x31), _mm256_permute2x128_si256(u3, u7, 0x31)};
            for (int i = 0; i < 8; ++i)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(into + (bx + i) * intoLine + by), columns[i]);
        }
        for (; bx < width; ++bx)
            for (int i = 0; i < 8; ++i)
                into[bx * intoLine + by + i] = from[(by + i) * fromLine + bx];
    }
    for (; by < height; ++by)
        for (int bx = 0; bx < width; ++bx)
            into[bx * intoLine + by] = from[by * fromLine + bx];
}

__attribute__((target("avx2"))) inline __m256i boxQuotientWide(__m256i wide, __m256i half, __m256 inverse)
{
    const __m256 value = _mm256_cvtepi32_ps(_mm256_add_epi32(wide, half));
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(value, inverse), _mm256_set1_ps(0.001f)));
}

// Sixteen 16-bit sums divided by the window, as 16-bit quotients.
__attribute__((target("avx2"))) inline __m256i boxDivideWide(__m256i sums, __m256i half, __m256 inverse)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packs_epi32(boxQuotientWide(_mm256_unpacklo_epi16(sums, zero), half, inverse),
                              boxQuotientWide(_mm256_unpackhi_epi16(sums, zero), half, inverse));
}

// A row's first `groups` × 8 pixels added to (or taken from) their 16-bit sums, 32 a group.
__attribute__((target("avx2"))) void boxSumWide(const QRgb* row, std::uint16_t* sums, int groups, bool subtract)
{
    const __m256i zero = _mm256_setzero_si256();
    for (int g = 0; g < groups; ++g) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + g * 8));
        const __m256i low = _mm256_unpacklo_epi8(p, zero), high = _mm256_unpackhi_epi8(p, zero);
        auto* a = reinterpret_cast<__m256i*>(sums + g * 32);
        auto* b = reinterpret_cast<__m256i*>(sums + g * 32 + 16);
        const __m256i sa = _mm256_loadu_si256(a), sb = _mm256_loadu_si256(b);
        _mm256_storeu_si256(a, subtract ? _mm256_sub_epi16(sa, low) : _mm256_add_epi16(sa, low));
        _mm256_storeu_si256(b, subtract ? _mm256_sub_epi16(sb, high) : _mm256_add_epi16(sb, high));
    }
}

__attribute__((target("avx2"))) void boxRowWide(const std::uint16_t* sums, QRgb* out, int groups, int window)
{
    const __m256i half = _mm256_set1_epi32(window / 2);
    const __m256 inverse = _mm256_set1_ps(1.0f / float(window));
    for (int g = 0; g < groups; ++g) {
        const __m256i low =
            boxDivideWide(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + g * 32)), half, inverse);
        const __m256i high =
            boxDivideWide(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + g * 32 + 16)), half, inverse);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * 8), _mm256_packus_epi16(low, high));
    }
}

// One box pass down the columns of `from` (width × height) into `into`; rows beyond the ends
// repeat the end rows.
void boxDownWide(const QRgb* from, qsizetype fromLine, QRgb* into, qsizetype intoLine, int width, int height,
                 int radius)
{
    const int window = 2 * radius + 1;
    const int groups = width / 8;
    std::vector<std::uint16_t> sums(std::size_t(groups) * 32, 0);
    // The pixels past the last group of eight, summed one by one.
    const int tail = groups * 8;
    std::vector<std::uint32_t> tailSums(std::size_t(width - tail) * 4, 0);
    auto rowAt = [&](int i) { return from + std::clamp(i, 0, height - 1) * fromLine; };
    auto add = [&](const QRgb* row, bool subtract) {
        boxSumWide(row, sums.data(), groups, subtract);
        for (int x = tail; x < width; ++x) {
            std::uint32_t* sum = &tailSums[std::size_t(x - tail) * 4];
            const QRgb p = row[x];
            const std::uint32_t channels[4] = {p >> 24, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
            for (int c = 0; c < 4; ++c)
                sum[c] = subtract ? sum[c] - channels[c] : sum[c] + channels[c];
        }
    };
    for (int i = -radius; i <= radius; ++i)
        add(rowAt(i), false);
    const std::uint32_t halfWindow = std::uint32_t(window / 2);
    for (int y = 0; y < height; ++y) {
        QRgb* out = into + y * intoLine;
        boxRowWide(sums.data(), out, groups, window);
        for (int x = tail; x < width; ++x) {
            const std::uint32_t* sum = &tailSums[std::size_t(x - tail) * 4];
            auto divide = [&](std::uint32_t s) { return (s + halfWindow) / std::uint32_t(window); };
            out[x] = (divide(sum[0]) << 24) | (divide(sum[1]) << 16) | (divide(sum[2]) << 8) | divide(sum[3]);
        }
        add(rowAt(y - radius), true);
        add(rowAt(y + radius + 1), false);
    }
}

#endif

} // namespace

#ifdef RECORDING_SCALE_AVX2
namespace {
__attribute__((target("avx2"))) int addChannelsWide(const QRgb* row, int count, std::uint32_t* alphaGreen,
                                                    std::uint32_t* redBlue)
{
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        auto* ag = reinterpret_cast<__m256i*>(alphaGreen + x);
        auto* rb = reinterpret_cast<__m256i*>(redBlue + x);
        _mm256_storeu_si256(ag, _mm256_add_epi32(_mm256_loadu_si256(ag),
                                                 _mm256_and_si256(_mm256_srli_epi32(p, 8), low)));
        _mm256_storeu_si256(rb, _mm256_add_epi32(_mm256_loadu_si256(rb), _mm256_and_si256(p, low)));
    }
    return x;
}

__attribute__((target("avx2"))) int sumChannelsWide(const QRgb* first, qsizetype line, int rows, int count,
                                                    std::uint32_t* alphaGreen, std::uint32_t* redBlue)
{
    const __m256i low = _mm256_set1_epi32(0x00ff00ff);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        __m256i ag = _mm256_setzero_si256(), rb = _mm256_setzero_si256();
        const QRgb* at = first + x;
        for (int y = 0; y < rows; ++y, at += line) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            ag = _mm256_add_epi32(ag, _mm256_and_si256(_mm256_srli_epi32(p, 8), low));
            rb = _mm256_add_epi32(rb, _mm256_and_si256(p, low));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(alphaGreen + x), ag);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(redBlue + x), rb);
    }
    return x;
}
} // namespace
#endif

void sumChannels(const QRgb* first, qsizetype line, int rows, int count, std::uint32_t* alphaGreen,
                 std::uint32_t* redBlue, Lanes lanes)
{
    int x = 0;
#ifdef RECORDING_SCALE_AVX2
    if (lanes == Lanes::widest && scaleHasAvx2())
        x = sumChannelsWide(first, line, rows, count, alphaGreen, redBlue);
#else
    (void)lanes;
#endif
    for (; x < count; ++x) {
        std::uint32_t ag = 0, rb = 0;
        for (int y = 0; y < rows; ++y) {
            const QRgb p = first[y * line + x];
            ag += (p >> 8) & 0x00ff00ff;
            rb += p & 0x00ff00ff;
        }
        alphaGreen[x] = ag;
        redBlue[x] = rb;
    }
}

void addChannels(const QRgb* row, int count, std::uint32_t* alphaGreen, std::uint32_t* redBlue, Lanes lanes)
{
    int x = 0;
#ifdef RECORDING_SCALE_AVX2
    if (lanes == Lanes::widest && scaleHasAvx2())
        x = addChannelsWide(row, count, alphaGreen, redBlue);
#else
    (void)lanes;
#endif
    for (; x < count; ++x) {
        alphaGreen[x] += (row[x] >> 8) & 0x00ff00ff;
        redBlue[x] += row[x] & 0x00ff00ff;
    }
}

void meanDown(const QImage& picture, QImage& into, int first, int end)
{
    const QImage source = premultiplied(picture);
    const int width = source.width(), height = source.height();
    const QSize size = into.size();
    first = std::max(first, 0);
    end = std::min(end, size.height());
    if (source.isNull() || size.isEmpty() || size.width() > width || size.height() > height || first >= end)
        return;
    if (into.format() != QImage::Format_ARGB32_Premultiplied)
        into = into.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qsizetype line = source.bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRgb* bits = reinterpret_cast<const QRgb*>(source.constBits());
    // The columns' sums of a block row, taken 257 rows at a time at most (each 16-bit lane
    // holds 257 pixels' worth), then added up per channel.
    const auto across = static_cast<std::size_t>(width);
    std::vector<std::uint32_t> alphaGreen(across), redBlue(across);
    std::vector<std::uint32_t> a(across), r(across), g(across), b(across);
    std::vector<int> columns(std::size_t(size.width()) + 1);
    int widest = 0;
    for (int x = 0; x <= size.width(); ++x) {
        columns[std::size_t(x)] = meanRows(width, size.width(), x);
        if (x > 0)
            widest = std::max(widest, columns[std::size_t(x)] - columns[std::size_t(x) - 1]);
    }
    for (int y = first; y < end; ++y) {
        const int top = meanRows(height, size.height(), y);
        const int bottom = meanRows(height, size.height(), y + 1);
        QRgb* out = reinterpret_cast<QRgb*>(into.scanLine(y));
        if (qint64(bottom - top) * widest <= 257) {
            // A whole block's sums fit the 16-bit lanes: the columns' sums add up as they are.
            sumChannels(bits + top * line, line, bottom - top, width, alphaGreen.data(), redBlue.data());
            for (int x = 0; x < size.width(); ++x) {
                std::uint32_t ag = 0, rb = 0;
                for (int c = columns[std::size_t(x)]; c < columns[std::size_t(x) + 1]; ++c) {
                    ag += alphaGreen[std::size_t(c)];
                    rb += redBlue[std::size_t(c)];
                }
                const std::uint32_t count = std::uint32_t(columns[std::size_t(x) + 1] - columns[std::size_t(x)]) *
                                            std::uint32_t(bottom - top);
                const auto mean = [count](std::uint32_t sum) { return QRgb((sum + count / 2) / count); };
                out[x] = (mean(ag >> 16) << 24) | (mean(rb >> 16) << 16) | (mean(ag & 0xffff) << 8) |
                         mean(rb & 0xffff);
            }
            continue;
        }
        std::fill(a.begin(), a.end(), 0u);
        std::fill(r.begin(), r.end(), 0u);
        std::fill(g.begin(), g.end(), 0u);
        std::fill(b.begin(), b.end(), 0u);
        for (int from = top; from < bottom; from += 257) {
            const int rows = std::min(257, bottom - from);
            sumChannels(bits + from * line, line, rows, width, alphaGreen.data(), redBlue.data());
            for (std::size_t x = 0; x < across; ++x) {
                a[x] += alphaGreen[x] >> 16;
                g[x] += alphaGreen[x] & 0xffff;
                r[x] += redBlue[x] >> 16;
                b[x] += redBlue[x] & 0xffff;
            }
        }
        for (int x = 0; x < size.width(); ++x) {
            std::uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (int c = columns[std::size_t(x)]; c < columns[std::size_t(x) + 1]; ++c) {
                sa += a[std::size_t(c)];
                sr += r[std::size_t(c)];
                sg += g[std::size_t(c)];
                sb += b[std::size_t(c)];
            }
            const std::uint64_t count = std::uint64_t(columns[std::size_t(x) + 1] - columns[std::size_t(x)]) *
                                        std::uint64_t(bottom - top);
            const auto mean = [count](std::uint64_t sum) { return QRgb((sum + count / 2) / count); };
            out[x] = (mean(sa) << 24) | (mean(sr) << 16) | (mean(sg) << 8) | mean(sb);
        }
    }
}

// The largest blur, pixels, whose buffers a thread keeps (three of 4 MB).
constexpr std::size_t keptBlurPixels = std::size_t(1) << 20;

bool blurWide(QImage& picture, int radius, const QRect& area)
{
#ifdef RECORDING_SCALE_AVX2
    if (radius > widestBoxRadius || !scaleHasAvx2())
        return false;
    const int width = area.width(), height = area.height();
    const std::size_t size = std::size_t(width) * std::size_t(height);
    // Each pass writes all of a buffer before reading it. A thread keeps its buffers for the
    // next frame up to a size, so a mask's blur doesn't take and fault in fresh pages each time.
    thread_local std::vector<QRgb> keptRows, keptColumns, keptScratch;
    std::vector<QRgb> rows, columns, scratch;
    rows.swap(keptRows);
    columns.swap(keptColumns);
    scratch.swap(keptScratch);
    for (std::vector<QRgb>* buffer : {&rows, &columns, &scratch})
        if (buffer->size() < size)
            buffer->resize(size);
    // The first pass reads the picture and the last writes it, in place of copies in and out.
    const qsizetype line = picture.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb* inPicture = reinterpret_cast<QRgb*>(picture.bits()) + area.top() * line + area.left();
    // Along the rows three times, as down the columns of the transposed picture; then down the
    // columns three times, the first pass reading the picture's rows back and the last writing
    // them into the picture.
    transposeWide(inPicture, line, columns.data(), height, width, height);
    boxDownWide(columns.data(), height, scratch.data(), height, height, width, radius);
    boxDownWide(scratch.data(), height, columns.data(), height, height, width, radius);
    boxDownWide(columns.data(), height, scratch.data(), height, height, width, radius);
    transposeWide(scratch.data(), height, rows.data(), width, height, width);
    boxDownWide(rows.data(), width, scratch.data(), width, width, height, radius);
    boxDownWide(scratch.data(), width, rows.data(), width, width, height, radius);
    boxDownWide(rows.data(), width, inPicture, line, width, height, radius);
    if (size <= keptBlurPixels) {
        keptRows.swap(rows);
        keptColumns.swap(columns);
        keptScratch.swap(scratch);
    }
    return true;
#else
    (void)picture;
    (void)radius;
    (void)area;
    return false;
#endif
}

} // namespace RecordingKernels
