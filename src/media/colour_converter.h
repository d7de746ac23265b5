#pragma once

#include "media/av_handles.h"

// Converts pictures between pixel formats and sizes. A YUV picture is read with the matrix and
// range it is tagged with; an untagged one by its primaries when they are tagged, else as players
// take it: standard definition (below 1280 × 720) as BT.601, larger as BT.709, limited range.
// Every YUV picture it gives is written with the BT.709 matrix in limited range and tagged so
// (matrix, primaries and transfer), so a reader never has to guess. The two conversions every
// recorded or played frame takes (BGRA into 4:2:0, and 8-bit 4:2:0 of BT.709 or BT.601 into BGRA,
// at the same size) are the converter's own vector code; the others go through libswscale with
// exact rounding.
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
    int fromMatrix_ = 0;
    bool fromFull_ = false;
};

// The matrix (an SWS_CS_ value) and range a YUV picture was written with, as the converter
// reads it.
struct YuvReading {
    int matrix = 0;
    bool fullRange = false;
    bool operator==(const YuvReading&) const = default;
};
YuvReading yuvReading(const AVFrame& frame);

// Marks a YUV frame as BT.709 in limited range.
void tagBt709(AVFrame& frame);

} // namespace media
