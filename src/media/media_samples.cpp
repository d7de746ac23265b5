/*
 * Makes libav frames for pictures and sound, cuts ranges out of sound frames, converts between
 * frames and QImage, and tunes glibc's allocator for large blocks. The frame and image functions
 * report failure by an empty result, which callers must check. makeVideoFrame() also serves
 * frameOfImage(), and makeAudioFrame() serves audioFrames(). The allocator functions do nothing
 * where the C library is not glibc.
 */
#include "media/media_samples.h"

#include "media/picture_buffers.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace media {

std::optional<AudioFormat> AudioSample::format() const
{
    // A newly allocated frame has format -1 and no rate or channels, so it counts as having no
    // description.
    if (!frame || frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 ||
        frame->format < 0)
        return std::nullopt;
    return AudioFormat{frame->sample_rate, frame->ch_layout.nb_channels,
                       AVSampleFormat(frame->format)};
}

FramePtr makeVideoFrame(int width, int height, AVPixelFormat format)
{
    FramePtr frame = allocateFrame();
    if (!frame)
        return {};
    frame->width = width;
    frame->height = height;
    frame->format = format;
    // Laid out as av_frame_get_buffer lays it (lines and planes aligned, the height padded to
    // 32 lines), a large picture in one buffer that is reused while an export runs.
    constexpr int align = 64;
    const int paddedHeight = FFALIGN(height, 32);
    int lines[4] = {};
    ptrdiff_t strides[4] = {};
    std::size_t planes[4] = {};
    if (width <= 0 || height <= 0 || av_image_fill_linesizes(lines, format, FFALIGN(width, align)) < 0)
        return {};
    // Each plane's line is rounded up by itself: a yuv420p picture 64 wide has chroma lines of 32
    // bytes, which become 64. Planes the format lacks stay at 0.
    for (int i = 0; i < 4; ++i)
        strides[i] = lines[i] = FFALIGN(lines[i], align);
    if (av_image_fill_plane_sizes(planes, format, paddedHeight, strides) < 0)
        return {};
    const std::size_t total = planes[0] + planes[1] + planes[2] + planes[3];
    if (total < PictureBuffers::smallest) {
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return {};
        return frame;
    }
    frame->buf[0] = PictureBuffers::buffer(total + 16 + align - 1);
    if (!frame->buf[0])
        return {};
    std::copy(std::begin(lines), std::end(lines), frame->linesize);
    // The planes lie one after another in the single buffer. For yuv420p at 1920×1080 the height
    // is padded to 1088, so the second plane starts 1920 × 1088 = 2,088,960 bytes in.
    if (av_image_fill_pointers(frame->data, format, paddedHeight, frame->buf[0]->data, frame->linesize) < 0)
        return {};
    frame->extended_data = frame->data;
    return frame;
}

FramePtr makeAudioFrame(const AudioFormat& format, int frames)
{
    FramePtr frame = allocateFrame();
    if (!frame || frames <= 0)
        return {};
    // av_frame_get_buffer works out the size from format, sample count and channel layout, so
    // these are set before it is called.
    frame->format = format.sampleFormat;
    frame->sample_rate = format.sampleRate;
    frame->nb_samples = frames;
    av_channel_layout_default(&frame->ch_layout, format.channels);
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    return frame;
}

SharedFrame audioFrames(const SharedFrame& frame, int first, int last)
{
    if (!frame || first < 0 || last > frame->nb_samples || first >= last)
        return {};
    if (first == 0 && last == frame->nb_samples)
        return frame;
    AudioFormat format{frame->sample_rate, frame->ch_layout.nb_channels,
                       AVSampleFormat(frame->format)};
    FramePtr part = makeAudioFrame(format, last - first);
    if (!part)
        return {};
    // Offsets count samples per channel, so the same call serves interleaved and planar sound: for
    // [480, 960) it copies 480 samples from offset 480 to offset 0.
    if (av_samples_copy(part->extended_data, frame->extended_data, 0, first, last - first,
                        format.channels, format.sampleFormat) < 0)
        return {};
    return share(std::move(part));
}

QImage imageOfFrame(const AVFrame& frame)
{
    QImage::Format format;
    switch (frame.format) {
    case AV_PIX_FMT_BGRA: format = QImage::Format_ARGB32; break;
    case AV_PIX_FMT_RGBA: format = QImage::Format_RGBA8888; break;
    case AV_PIX_FMT_RGB24: format = QImage::Format_RGB888; break;
    default: return {};
    }
    // The view borrows the frame's memory and takes its line size, since lines may be padded.
    // copy() gives the result pixels of its own, so it outlives the frame.
    const QImage view(frame.data[0], frame.width, frame.height, frame.linesize[0], format);
    return view.copy();
}

FramePtr frameOfImage(const QImage& image)
{
    // A null image stays 0×0 here, which makeVideoFrame() refuses, so the result is empty.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    FramePtr frame = makeVideoFrame(source.width(), source.height(), AV_PIX_FMT_BGRA);
    if (!frame)
        return {};
    // Copied line by line because the frame's lines may be longer than the image's. The offset is
    // computed in qsizetype, as line times stride can exceed an int in a very large picture.
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(frame->data[0] + qsizetype(y) * frame->linesize[0], source.constScanLine(y),
                    size_t(source.width()) * 4);
    return frame;
}

// The bounds come to 4 MiB for mapping and 8 MiB for trimming, both within the int that mallopt
// takes.
void setUpAllocator()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        ::mallopt(M_ARENA_MAX, 1);
        ::mallopt(M_MMAP_THRESHOLD, int(mappedBlockBytes));
        // A fixed bound also fixes when the heap's free top is given back (128 KB), which
        // would have a picture of a few MB at the top fault its pages in again each time: the
        // top is kept up to twice the bound, as the allocator's own rule keeps it.
        ::mallopt(M_TRIM_THRESHOLD, int(2 * mappedBlockBytes));
    });
#endif
}

// A pad of 0 keeps no spare room at the heap's top, so work that follows has to fault its pages in
// again; call it after large work, not between frames.
void returnFreedMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace media
