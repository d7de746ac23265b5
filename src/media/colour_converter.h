#pragma once

#include "media/av_handles.h"

// Converts pictures between pixel formats and sizes. Every conversion between RGB and YUV uses
// the BT.709 matrix in limited range, whatever the frames say, and every YUV frame it gives is
// tagged BT.709 (matrix, primaries and transfer), so a reader never has to guess.
namespace media {

class ColourConverter final {
public:
    ColourConverter(int width, int height, AVPixelFormat to);
    ColourConverter(const ColourConverter&) = delete;
    ColourConverter& operator=(const ColourConverter&) = delete;

    // The converted picture, or none when the source cannot be converted.
    FramePtr convert(const AVFrame& source);

private:
    int width_;
    int height_;
    AVPixelFormat to_;
    ScalerPtr scaler_;
    int fromWidth_ = 0;
    int fromHeight_ = 0;
    AVPixelFormat from_ = AV_PIX_FMT_NONE;
};

// Marks a YUV frame as BT.709 in limited range.
void tagBt709(AVFrame& frame);

} // namespace media
