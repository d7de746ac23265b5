#pragma once

#include "media/media_samples.h"

// Converts sound to one target format: rate, channel count and sample layout (48 kHz float
// stereo unless told otherwise). More channels than the target are mixed down, fewer spread.
// A change of the source's format starts the conversion afresh.
namespace media {

class AudioResampler final {
public:
    explicit AudioResampler(AudioFormat target = AudioFormat::editing());
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    const AudioFormat& target() const { return target_; }
    // The converted frames of `source` (possibly fewer or none yet: the converter keeps a few
    // for its filter); none on a failure.
    FramePtr convert(const AVFrame& source);
    // What the converter still holds, at the end of a stream.
    FramePtr drain();

private:
    FramePtr run(const uint8_t** input, int frames);

    AudioFormat target_;
    AudioFormat source_;
    ResamplerPtr context_;
};

} // namespace media
