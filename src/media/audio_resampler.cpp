/*
 * Feeds decoded sound through one libswresample context, built on the first frame and kept until
 * the source format changes; convert() and drain() share run(), which sizes, fills and trims the
 * output.
 */
#include "media/audio_resampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace media {

AudioResampler::AudioResampler(AudioFormat target) : target_(target) {}

FramePtr AudioResampler::convert(const AVFrame& source)
{
    const AudioFormat format{source.sample_rate, source.ch_layout.nb_channels,
                             AVSampleFormat(source.format)};
    if (format.sampleRate <= 0 || format.channels <= 0 || format.sampleFormat < 0)
        return {};
    if (!context_ || !(format == source_)) {
        // Layouts come from the channel counts alone, so 2 channels are read as stereo whatever
        // layout the frame names.
        AVChannelLayout in;
        AVChannelLayout out;
        av_channel_layout_default(&in, format.channels);
        av_channel_layout_default(&out, target_.channels);
        SwrContext* raw = nullptr;
        const int made = swr_alloc_set_opts2(&raw, &out, target_.sampleFormat, target_.sampleRate,
                                             &in, format.sampleFormat, format.sampleRate, 0,
                                             nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        // Owned before the check, so a failed init frees it and leaves context_ and source_ as
        // they were.
        ResamplerPtr context(raw);
        if (made < 0 || swr_init(context.get()) < 0)
            return {};
        context_ = std::move(context);
        source_ = format;
    }
    return run(const_cast<const uint8_t**>(source.extended_data), source.nb_samples);
}

FramePtr AudioResampler::drain()
{
    if (!context_)
        return {};
    // Null input tells swr_convert to flush its buffered samples.
    return run(nullptr, 0);
}

FramePtr AudioResampler::run(const uint8_t** input, int frames)
{
    const int room = swr_get_out_samples(context_.get(), frames);
    if (room < 0)
        return {};
    // An empty frame means no output yet; null means failure.
    if (room == 0)
        return allocateFrame();
    FramePtr out = makeAudioFrame(target_, room);
    if (!out)
        return {};
    const int made = swr_convert(context_.get(), out->extended_data, room, input, frames);
    if (made < 0)
        return {};
    // room is an upper bound: with room 1056 and 1024 written, nb_samples becomes 1024.
    out->nb_samples = made;
    return out;
}

} // namespace media
