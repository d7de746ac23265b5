#pragma once

#include "media/av_handles.h"
#include "platform/cameras.h"

// Turns camera pictures into BGRA frames of the camera's size: YUYV through libswscale, MJPEG
// decoded by libjpeg(-turbo) straight to BGRA (the standard Huffman tables standing in for those
// a camera leaves out), both read as the cameras code them (BT.601; JPEG in full range). A picture that is damaged, cut short or not of the agreed size gives none and is
// counted. One camera's pictures at a time, on one thread.
namespace media {

class CameraPictures final {
public:
    CameraPictures() = default;
    CameraPictures(const CameraPictures&) = delete;
    CameraPictures& operator=(const CameraPictures&) = delete;

    FramePtr picture(const platform::CameraFrame& frame);
    quint64 damaged() const { return damaged_; }

private:
    FramePtr fromYuyv(const platform::CameraFrame& frame);
    FramePtr fromJpeg(const platform::CameraFrame& frame);
    FramePtr toBgra(const AVFrame& source);

    ScalerPtr scaler_;
    int fromWidth_ = 0;
    int fromHeight_ = 0;
    AVPixelFormat from_ = AV_PIX_FMT_NONE;
    quint64 damaged_ = 0;
};

} // namespace media
