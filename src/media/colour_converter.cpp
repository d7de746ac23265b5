#include "media/colour_converter.h"

#include "media/media_samples.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace media {

namespace {

bool isRgb(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB);
}

// The YUV formats whose pictures are full range whatever their tags say.
bool isFullRangeFormat(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// The lines are built twice, for processors with AVX2 and for the others, and the loader picks.
#define TAVELIN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TAVELIN_VECTOR_CLONES
#endif

// One BGRA (or BGR0) pixel of a line, as a 32-bit word (blue in its low byte).
inline uint32_t pixelAt(const uint8_t* line, int x)
{
    uint32_t pixel = 0;
    std::memcpy(&pixel, line + 4 * x, 4);
    return pixel;
}

inline int blueOf(uint32_t pixel) { return int(pixel & 0xff); }
inline int greenOf(uint32_t pixel) { return int((pixel >> 8) & 0xff); }
inline int redOf(uint32_t pixel) { return int((pixel >> 16) & 0xff); }

// A line of luma, BT.709 in limited range, 16.16 fixed point rounded to nearest.
TAVELIN_VECTOR_CLONES void lumaLine(const uint8_t* __restrict pixels, uint8_t* __restrict luma,
                                    int width)
{
    constexpr int yr = 11966, yg = 40254, yb = 4064;
    for (int x = 0; x < width; ++x) {
        const uint32_t p = pixelAt(pixels, x);
        luma[x] = uint8_t((yr * redOf(p) + yg * greenOf(p) + yb * blueOf(p) + (16 << 16) +
                           (1 << 15)) >> 16);
    }
}

// A line of both chroma planes from two lines of pixels: each sample from the sum of a 2 × 2
// block, 14.18 fixed point rounded to nearest.
TAVELIN_VECTOR_CLONES void chromaLine(const uint8_t* __restrict top,
                                      const uint8_t* __restrict bottom, uint8_t* __restrict cb,
                                      uint8_t* __restrict cr, int samples)
{
    constexpr int ur = -6596, ug = -22189, ub = 28785;
    constexpr int vr = 28785, vg = -26145, vb = -2640;
    for (int x = 0; x < samples; ++x) {
        const uint32_t a = pixelAt(top, 2 * x), b = pixelAt(top, 2 * x + 1);
        const uint32_t c = pixelAt(bottom, 2 * x), d = pixelAt(bottom, 2 * x + 1);
        const int blue = blueOf(a) + blueOf(b) + blueOf(c) + blueOf(d);
        const int green = greenOf(a) + greenOf(b) + greenOf(c) + greenOf(d);
        const int red = redOf(a) + redOf(b) + redOf(c) + redOf(d);
        cb[x] = uint8_t((ur * red + ug * green + ub * blue + (128 << 18) + (1 << 17)) >> 18);
        cr[x] = uint8_t((vr * red + vg * green + vb * blue + (128 << 18) + (1 << 17)) >> 18);
    }
}

// BGRA (or BGR0) pictures of even sides into 4:2:0 of the same size, BT.709 in limited range:
// the recorder's every frame goes this way, so it is done in plain loops the compiler turns into
// vector code (this file is built for it), well under the general scaler's time.
void bgraToYuv420(const AVFrame& source, AVFrame& target)
{
    for (int row = 0; row < source.height; row += 2) {
        const uint8_t* top = source.data[0] + qsizetype(row) * source.linesize[0];
        const uint8_t* bottom = top + source.linesize[0];
        uint8_t* luma = target.data[0] + qsizetype(row) * target.linesize[0];
        lumaLine(top, luma, source.width);
        lumaLine(bottom, luma + target.linesize[0], source.width);
        chromaLine(top, bottom, target.data[1] + qsizetype(row / 2) * target.linesize[1],
                   target.data[2] + qsizetype(row / 2) * target.linesize[2], source.width / 2);
    }
}

// The fixed-point factors (16 fractional bits for luma, 13 for chroma counted in eighths) that
// turn YUV of a matrix and range into RGB.
struct RgbFactors {
    int luma = 0;
    int offset = 0; // black's luma
    int redV = 0;
    int greenU = 0;
    int greenV = 0;
    int blueU = 0;
};

std::optional<RgbFactors> rgbFactors(const YuvReading& reading)
{
    double kr = 0;
    double kb = 0;
    if (reading.matrix == SWS_CS_ITU709) {
        kr = 0.2126;
        kb = 0.0722;
    } else if (reading.matrix == SWS_CS_ITU601) {
        kr = 0.299;
        kb = 0.114;
    } else {
        return std::nullopt;
    }
    const double kg = 1 - kr - kb;
    const double luma = reading.fullRange ? 1.0 : 255.0 / 219;
    const double chroma = (reading.fullRange ? 1.0 : 255.0 / 224) * 8192;
    RgbFactors factors;
    factors.luma = int(std::lround(luma * 65536));
    factors.offset = reading.fullRange ? 0 : 16;
    factors.redV = int(std::lround(2 * (1 - kr) * chroma));
    factors.greenU = int(std::lround(-2 * kb * (1 - kb) / kg * chroma));
    factors.greenV = int(std::lround(-2 * kr * (1 - kr) / kg * chroma));
    factors.blueU = int(std::lround(2 * (1 - kb) * chroma));
    return factors;
}

// A chroma line between two of the plane's lines (the nearer counted three times), in quarters.
TAVELIN_VECTOR_CLONES void chromaBetween(const uint8_t* __restrict near,
                                         const uint8_t* __restrict far, int16_t* __restrict out,
                                         int samples)
{
    for (int x = 0; x < samples; ++x)
        out[x] = int16_t(3 * near[x] + far[x]);
}

// A line of chroma in quarters widened to every pixel, in eighths: an even pixel sits on its
// sample, an odd one halfway to the next.
TAVELIN_VECTOR_CLONES void chromaWiden(const int16_t* __restrict quarters,
                                       int16_t* __restrict eighths, int width, int samples)
{
    // Every pair but the last has a next sample; each pair is stored as one word, which the
    // compiler turns into vector stores.
    const int pairs = width / 2;
    for (int x = 0; x + 1 < pairs; ++x) {
        const uint32_t pair = uint32_t(uint16_t(2 * quarters[x])) |
                              uint32_t(uint16_t(quarters[x] + quarters[x + 1])) << 16;
        std::memcpy(eighths + 2 * std::size_t(x), &pair, 4);
    }
    if (pairs > 0) {
        const int x = pairs - 1;
        const int next = x + 1 < samples ? x + 1 : x;
        eighths[2 * x] = int16_t(2 * quarters[x]);
        eighths[2 * x + 1] = int16_t(quarters[x] + quarters[next]);
    }
    if (width % 2)
        eighths[width - 1] = int16_t(2 * quarters[samples - 1]);
}

inline uint8_t clamped(int value)
{
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

// A line of opaque BGRA from luma and chroma in eighths, rounded to nearest.
TAVELIN_VECTOR_CLONES void bgraLine(const uint8_t* __restrict luma, const int16_t* __restrict u,
                                    const int16_t* __restrict v, uint8_t* __restrict out,
                                    int width, RgbFactors f)
{
    // Each pixel is put together as one word and stored whole, which the compiler turns into
    // vector stores (byte by byte it would not).
    for (int x = 0; x < width; ++x) {
        const int y = f.luma * (luma[x] - f.offset) + (1 << 15);
        const int cu = u[x] - 1024;
        const int cv = v[x] - 1024;
        const uint32_t blue = clamped((y + f.blueU * cu) >> 16);
        const uint32_t green = clamped((y + f.greenU * cu + f.greenV * cv) >> 16);
        const uint32_t red = clamped((y + f.redV * cv) >> 16);
        const uint32_t pixel = blue | green << 8 | red << 16 | 0xff000000u;
        std::memcpy(out + 4 * std::size_t(x), &pixel, 4);
    }
}

// 4:2:0 of 8 bits (chroma between the lines, on the even columns) into opaque BGRA of the same
// size, each chroma sample spread between its neighbours: the pictures a player or the editor
// reads go this way, in plain loops the compiler turns into vector code.
void yuv420ToBgra(const AVFrame& source, AVFrame& target, const RgbFactors& factors)
{
    const int width = source.width;
    const int samples = (width + 1) / 2;
    const int chromaLines = (source.height + 1) / 2;
    std::vector<int16_t> quarters(std::size_t(samples) * 2);
    std::vector<int16_t> eighths(std::size_t(width) * 2);
    int16_t* uQuarters = quarters.data();
    int16_t* vQuarters = uQuarters + samples;
    int16_t* u = eighths.data();
    int16_t* v = u + width;
    for (int row = 0; row < source.height; ++row) {
        const int line = row / 2;
        const int other = std::clamp(row % 2 ? line + 1 : line - 1, 0, chromaLines - 1);
        const auto planeLine = [&](int plane, int at) {
            return source.data[plane] + qsizetype(at) * source.linesize[plane];
        };
        chromaBetween(planeLine(1, line), planeLine(1, other), uQuarters, samples);
        chromaBetween(planeLine(2, line), planeLine(2, other), vQuarters, samples);
        chromaWiden(uQuarters, u, width, samples);
        chromaWiden(vQuarters, v, width, samples);
        bgraLine(planeLine(0, row), u, v, target.data[0] + qsizetype(row) * target.linesize[0],
                 width, factors);
    }
}

} // namespace

YuvReading yuvReading(const AVFrame& frame)
{
    YuvReading reading;
    reading.fullRange = frame.color_range == AVCOL_RANGE_JPEG ||
                        isFullRangeFormat(AVPixelFormat(frame.format));
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709: reading.matrix = SWS_CS_ITU709; return reading;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: reading.matrix = SWS_CS_ITU601; return reading;
    case AVCOL_SPC_FCC: reading.matrix = SWS_CS_FCC; return reading;
    case AVCOL_SPC_SMPTE240M: reading.matrix = SWS_CS_SMPTE240M; return reading;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: reading.matrix = SWS_CS_BT2020; return reading;
    default: break;
    }
    // No matrix given: the one that goes with the primaries, else the picture's size decides.
    switch (frame.color_primaries) {
    case AVCOL_PRI_BT709: reading.matrix = SWS_CS_ITU709; return reading;
    case AVCOL_PRI_BT470BG:
    case AVCOL_PRI_SMPTE170M:
    case AVCOL_PRI_BT470M: reading.matrix = SWS_CS_ITU601; return reading;
    case AVCOL_PRI_BT2020: reading.matrix = SWS_CS_BT2020; return reading;
    default: break;
    }
    const bool highDefinition = frame.width >= 1280 || frame.height >= 720;
    reading.matrix = highDefinition ? SWS_CS_ITU709 : SWS_CS_ITU601;
    return reading;
}

ColourConverter::ColourConverter(int width, int height, AVPixelFormat to)
    : width_(width), height_(height), to_(to)
{
}

void tagBt709(AVFrame& frame)
{
    frame.colorspace = AVCOL_SPC_BT709;
    frame.color_primaries = AVCOL_PRI_BT709;
    frame.color_trc = AVCOL_TRC_BT709;
    frame.color_range = AVCOL_RANGE_MPEG;
}

FramePtr ColourConverter::convert(const AVFrame& source)
{
    const auto from = AVPixelFormat(source.format);
    if (source.width <= 0 || source.height <= 0 || from == AV_PIX_FMT_NONE)
        return {};
    if ((from == AV_PIX_FMT_BGRA || from == AV_PIX_FMT_BGR0) && to_ == AV_PIX_FMT_YUV420P &&
        source.width == width_ && source.height == height_ && width_ % 2 == 0 &&
        height_ % 2 == 0) {
        FramePtr target = makeVideoFrame(width_, height_, to_);
        if (!target)
            return {};
        bgraToYuv420(source, *target);
        target->pts = source.pts;
        tagBt709(*target);
        return target;
    }
    // RGB is full range; YUV is read as it was written and written as BT.709, limited range.
    const bool rgbSource = isRgb(from);
    const YuvReading reading = rgbSource ? YuvReading{SWS_CS_ITU709, true} : yuvReading(source);
    if ((from == AV_PIX_FMT_YUV420P || from == AV_PIX_FMT_YUVJ420P) && to_ == AV_PIX_FMT_BGRA &&
        source.width == width_ && source.height == height_) {
        if (const std::optional<RgbFactors> factors = rgbFactors(reading)) {
            FramePtr target = makeVideoFrame(width_, height_, to_);
            if (!target)
                return {};
            yuv420ToBgra(source, *target, *factors);
            target->pts = source.pts;
            return target;
        }
    }
    if (!scaler_ || from != from_ || source.width != fromWidth_ || source.height != fromHeight_ ||
        reading.matrix != fromMatrix_ || reading.fullRange != fromFull_) {
        scaler_.reset(sws_getContext(source.width, source.height, from, width_, height_, to_,
                                     // Exact rounding and full chroma: the fast paths move
                                     // saturated greens by several levels.
                                     SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                     nullptr, nullptr, nullptr));
        if (!scaler_)
            return {};
        const int targetFull = isRgb(to_) ? 1 : 0;
        if (sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(reading.matrix),
                                     reading.fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_ITU709),
                                     targetFull, 0, 1 << 16, 1 << 16) < 0) {
            scaler_.reset();
            return {};
        }
        from_ = from;
        fromWidth_ = source.width;
        fromHeight_ = source.height;
        fromMatrix_ = reading.matrix;
        fromFull_ = reading.fullRange;
    }
    FramePtr target = makeVideoFrame(width_, height_, to_);
    if (!target)
        return {};
    if (sws_scale(scaler_.get(), source.data, source.linesize, 0, source.height, target->data,
                  target->linesize) <= 0)
        return {};
    target->pts = source.pts;
    if (!isRgb(to_))
        tagBt709(*target);
    return target;
}

} // namespace media
