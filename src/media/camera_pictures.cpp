#include "media/camera_pictures.h"

#include "media/media_samples.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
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

FramePtr CameraPictures::fromJpeg(const platform::CameraFrame& frame)
{
    if (frame.data.isEmpty())
        return {};
    if (!jpeg_) {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        if (!codec)
            return {};
        jpeg_.reset(avcodec_alloc_context3(codec));
        if (!jpeg_ || avcodec_open2(jpeg_.get(), codec, nullptr) < 0) {
            jpeg_.reset();
            return {};
        }
    }
    PacketPtr packet = allocatePacket();
    if (!packet || av_new_packet(packet.get(), int(frame.data.size())) < 0)
        return {};
    // av_new_packet pads the end with zeros, which the decoder may read ahead into.
    std::memcpy(packet->data, frame.data.constData(), std::size_t(frame.data.size()));
    FramePtr decoded = allocateFrame();
    if (!decoded || avcodec_send_packet(jpeg_.get(), packet.get()) < 0)
        return {};
    const int received = avcodec_receive_frame(jpeg_.get(), decoded.get());
    if (received < 0)
        return {};
    if (decoded->width != frame.width || decoded->height != frame.height)
        return {};
    return toBgra(*decoded);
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
