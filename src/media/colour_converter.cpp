#include "media/colour_converter.h"

#include "media/media_samples.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

bool isRgb(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB);
}

} // namespace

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
    if (!scaler_ || from != from_ || source.width != fromWidth_ || source.height != fromHeight_) {
        scaler_.reset(sws_getContext(source.width, source.height, from, width_, height_, to_,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler_)
            return {};
        // BT.709 on both sides; limited range on the YUV side, full range on the RGB side.
        const int* matrix = sws_getCoefficients(SWS_CS_ITU709);
        const int sourceFull = isRgb(from) ? 1 : 0;
        const int targetFull = isRgb(to_) ? 1 : 0;
        if (sws_setColorspaceDetails(scaler_.get(), matrix, sourceFull, matrix, targetFull, 0,
                                     1 << 16, 1 << 16) < 0) {
            scaler_.reset();
            return {};
        }
        from_ = from;
        fromWidth_ = source.width;
        fromHeight_ = source.height;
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
