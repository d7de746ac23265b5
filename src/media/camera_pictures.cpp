#include "media/camera_pictures.h"

#include "media/media_samples.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
#include <libswscale/swscale.h>
}

namespace media {

FramePtr CameraPictures::picture(const platform::CameraFrame& frame)
{
    FramePtr made;
    if (frame.width > 0 && frame.height > 0 && frame.width <= 16384 && frame.height <= 16384)
        made = frame.pixels == platform::CameraPixels::yuyv ? fromYuyv(frame) : fromJpeg(frame);
    if (!made)
        ++damaged_;
    return made;
}

FramePtr CameraPictures::fromYuyv(const platform::CameraFrame& frame)
{
    // Two pixels share four bytes: an odd width, short lines or a short picture are not read.
    if (frame.width % 2 != 0 || frame.bytesPerLine < frame.width * 2 ||
        frame.data.size() < qsizetype(frame.bytesPerLine) * frame.height)
        return {};
    FramePtr source = allocateFrame();
    if (!source)
        return {};
    source->format = AV_PIX_FMT_YUYV422;
    source->width = frame.width;
    source->height = frame.height;
    source->data[0] = reinterpret_cast<uint8_t*>(const_cast<char*>(frame.data.constData()));
    source->linesize[0] = frame.bytesPerLine;
    FramePtr converted = toBgra(*source);
    // The frame only borrowed the picture's bytes.
    source->data[0] = nullptr;
    return converted;
}

namespace {

// libjpeg's errors end the decoding of one picture instead of the program; its warnings (data
// cut short or damaged) are counted.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
    int warnings = 0;
};

[[noreturn]] void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);
}

void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        ++reinterpret_cast<JpegErrors*>(info->err)->warnings;
}

// Decodes the JPEG picture straight into the BGRA frame of its agreed size; false when it is not
// a whole, undamaged JPEG picture of that size. Nothing with a destructor lives between the
// jump's setting and its use.
bool decodeJpeg(const platform::CameraFrame& frame, AVFrame& target)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(frame.data.constData()),
                 static_cast<unsigned long>(frame.data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || int(info.image_width) != frame.width ||
        int(info.image_height) != frame.height) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    // As many rows a call as the decoder makes at once.
    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION count = std::min<JDIMENSION>(16, info.output_height - info.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = target.data[0] + std::ptrdiff_t(info.output_scanline + i) * target.linesize[0];
        if (jpeg_read_scanlines(&info, rows, count) == 0)
            break;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return errors.warnings == 0;
}

} // namespace

FramePtr CameraPictures::fromJpeg(const platform::CameraFrame& frame)
{
    if (frame.data.isEmpty())
        return {};
    // One pass of libjpeg-turbo from the coded picture to BGRA: its colour conversion and
    // upsampling ride along with the decoding.
    FramePtr target = makeVideoFrame(frame.width, frame.height, AV_PIX_FMT_BGRA);
    if (!target || !decodeJpeg(frame, *target))
        return {};
    return target;
}

FramePtr CameraPictures::toBgra(const AVFrame& source)
{
    const auto from = AVPixelFormat(source.format);
    if (!scaler_ || from != from_ || source.width != fromWidth_ || source.height != fromHeight_) {
        scaler_.reset(sws_getContext(source.width, source.height, from, source.width, source.height,
                                     AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler_)
            return {};
        from_ = from;
        fromWidth_ = source.width;
        fromHeight_ = source.height;
    }
    FramePtr target = makeVideoFrame(source.width, source.height, AV_PIX_FMT_BGRA);
    if (!target)
        return {};
    if (sws_scale(scaler_.get(), source.data, source.linesize, 0, source.height, target->data,
                  target->linesize) <= 0)
        return {};
    return target;
}

} // namespace media
