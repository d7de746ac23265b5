#pragma once

#include "media/av_handles.h"

#include <QImage>

#include <cstddef>
#include <limits>
#include <optional>

// Captured samples as they travel from the sources to the writers: a shared frame (pictures or
// sound, reference counted, never copied on the way) and its time on the host clock.
namespace media {

// A host time that is missing (a sample whose source gave no time).
inline constexpr qint64 noTime = std::numeric_limits<qint64>::min();

struct VideoSample {
    SharedFrame frame;
    qint64 hostNanos = noTime;

    bool hasTime() const { return hostNanos != noTime; }
    double hostSeconds() const { return double(hostNanos) / 1e9; }
};

// What the writers compare of two sound buffers: rate, sample layout and channel count.
struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;

    bool operator==(const AudioFormat&) const = default;
    // 48 kHz float stereo, interleaved: the form the editor mixes in.
    static AudioFormat editing() { return {48000, 2, AV_SAMPLE_FMT_FLT}; }
};

struct AudioSample {
    SharedFrame frame;
    qint64 hostNanos = noTime;

    bool hasTime() const { return hostNanos != noTime; }
    double hostSeconds() const { return double(hostNanos) / 1e9; }
    int frameCount() const { return frame ? frame->nb_samples : 0; }
    // None for a buffer without a usable description.
    std::optional<AudioFormat> format() const;
};

// A picture frame of the given size and pixel format, with its planes allocated.
FramePtr makeVideoFrame(int width, int height, AVPixelFormat format);
// A sound frame of `frames` frames in `format`, with its planes allocated.
FramePtr makeAudioFrame(const AudioFormat& format, int frames);
// Frames [first, last) of a sound frame as a new frame (the whole frame shared when the range
// covers it); none for a range outside the frame.
SharedFrame audioFrames(const SharedFrame& frame, int first, int last);

// The picture of an RGB frame (BGRA, RGBA or RGB24) as an image, or of a 32-bit image as a BGRA
// frame, sharing nothing with the source.
QImage imageOfFrame(const AVFrame& frame);
FramePtr frameOfImage(const QImage& image);

// Sets the C library's allocator up for work that hands large pictures between threads:
// - Every thread allocates from one arena. Threads that hand large pictures to one another
//   (decoders, composers, encoders) otherwise each grow an arena of their own up to the pictures
//   they once held, which stay resident when freed.
// - Blocks of `mappedBlockBytes` or more are mapped on their own, so each is given back the
//   moment it is freed. Left to itself the allocator raises that bound after each large free (up
//   to 32 MB): after a take it served the next export's large blocks from the pieces of its heap,
//   and the export peaked 50–60 MB higher than on a fresh start. Work that makes such pictures
//   frame after frame reuses them instead (`PictureBuffers::Use`), since mapping each anew costs
//   its page faults every frame.
// - The heap keeps its free top up to twice that bound, so smaller pictures made again and again
//   take the same pages; `returnFreedMemory` gives all of it back.
// Takes effect for the arenas not yet made: call it first thing in a program, before its threads
// start. Once; later calls do nothing.
constexpr std::size_t mappedBlockBytes = std::size_t(4) << 20;
void setUpAllocator();

// Hands what the program freed back to the system. With one arena, the freed pages of work that
// held many large pictures at once (a take's queues and encoders, an export) stay resident until
// then: after a 21 s 1080p60 take with the camera, 1.2 GB. Any thread; it takes the allocator's
// lock for as long as it walks the free memory.
void returnFreedMemory();

} // namespace media
