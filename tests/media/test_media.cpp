#include "test_media.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace test_media {

namespace {

constexpr int codeTop = 8;

int blockSize(int width)
{
    return std::max(8, width / (codeBits + 2)) & ~1;
}

} // namespace

media::FramePtr paintedPicture(int width, int height, int index, bool flash)
{
    media::FramePtr frame = media::makeVideoFrame(width, height, AV_PIX_FMT_BGRA);
    const int block = blockSize(width);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(frame->data[0] + qsizetype(y) * frame->linesize[0]);
        const bool inCode = y >= codeTop && y < codeTop + block;
        for (int x = 0; x < width; ++x) {
            quint32 pixel = flash && y >= codeTop + 2 * block ? 0xFFFFFFFFu : 0xFF404040u;
            if (inCode && x >= block && x < block * (codeBits + 1)) {
                const int bit = (x - block) / block;
                pixel = (index >> (codeBits - 1 - bit)) & 1 ? 0xFFFFFFFFu : 0xFF000000u;
            }
            row[x] = pixel;
        }
    }
    return frame;
}

int blockCode(const AVFrame& bgra)
{
    const int block = blockSize(bgra.width);
    const int y = codeTop + block / 2;
    int code = 0;
    for (int bit = 0; bit < codeBits; ++bit) {
        const int x = block * (bit + 1) + block / 2;
        const uchar* pixel = bgra.data[0] + qsizetype(y) * bgra.linesize[0] + qsizetype(x) * 4;
        const int grey = (pixel[0] + pixel[1] + pixel[2]) / 3;
        if (grey > 40 && grey < 215)
            return -1;
        code = code << 1 | (grey >= 128 ? 1 : 0);
    }
    return code;
}

bool isFlash(const AVFrame& bgra)
{
    const uchar* pixel = bgra.data[0] + qsizetype(bgra.height - 4) * bgra.linesize[0] +
                         qsizetype(bgra.width / 2) * 4;
    return (pixel[0] + pixel[1] + pixel[2]) / 3 > 200;
}

media::FramePtr toneBuffer(const media::AudioFormat& format, int frames, qint64 firstFrame,
                           double frequency, qint64 clickFrom, qint64 clickTo)
{
    media::FramePtr frame = media::makeAudioFrame(format, frames);
    const bool planar = av_sample_fmt_is_planar(format.sampleFormat);
    for (int i = 0; i < frames; ++i) {
        const qint64 position = firstFrame + i;
        float value = float(0.25 * std::sin(2 * M_PI * frequency * double(position) /
                                            format.sampleRate));
        if (position >= clickFrom && position < clickTo)
            value = 0.95f;
        for (int c = 0; c < format.channels; ++c) {
            if (format.sampleFormat == AV_SAMPLE_FMT_FLT || format.sampleFormat == AV_SAMPLE_FMT_FLTP) {
                auto* data = reinterpret_cast<float*>(frame->data[planar ? c : 0]);
                data[planar ? i : i * format.channels + c] = value;
            } else if (format.sampleFormat == AV_SAMPLE_FMT_S16 ||
                       format.sampleFormat == AV_SAMPLE_FMT_S16P) {
                auto* data = reinterpret_cast<qint16*>(frame->data[planar ? c : 0]);
                data[planar ? i : i * format.channels + c] = qint16(value * 32767);
            }
        }
    }
    return frame;
}

double toneFrequency(const std::vector<float>& stereo, int rate)
{
    // Rising crossings of a band around zero, so that coding noise near zero does not count.
    constexpr float band = 0.05f;
    int crossings = 0;
    qsizetype first = -1;
    qsizetype last = -1;
    bool low = false;
    for (qsizetype i = 0; i < qsizetype(stereo.size()); i += 2) {
        const float value = stereo[size_t(i)];
        if (value < -band) {
            low = true;
        } else if (low && value > band) {
            low = false;
            if (first < 0)
                first = i / 2;
            else
                ++crossings;
            last = i / 2;
        }
    }
    if (crossings == 0)
        return 0;
    return double(crossings) * rate / double(last - first);
}

double toneStrength(const std::vector<float>& stereo, int rate, qsizetype from, qsizetype count,
                    double frequency)
{
    double re = 0;
    double im = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double phase = 2 * M_PI * frequency * double(i) / rate;
        re += stereo[size_t(from + i) * 2] * std::cos(phase);
        im += stereo[size_t(from + i) * 2] * std::sin(phase);
    }
    return count > 0 ? 2 * std::hypot(re, im) / double(count) : 0;
}

float largestStep(const std::vector<float>& stereo, qsizetype from, qsizetype to)
{
    float largest = 0;
    for (qsizetype i = std::max<qsizetype>(from, 1); i < to && i < qsizetype(stereo.size() / 2);
         ++i)
        for (int c = 0; c < 2; ++c)
            largest = std::max(largest,
                               std::abs(stereo[size_t(i) * 2 + c] - stereo[size_t(i - 1) * 2 + c]));
    return largest;
}

qsizetype firstLoudFrame(const std::vector<float>& stereo, float level)
{
    for (qsizetype i = 0; i < qsizetype(stereo.size()); i += 2)
        if (std::abs(stereo[size_t(i)]) > level)
            return i / 2;
    return -1;
}

} // namespace test_media
