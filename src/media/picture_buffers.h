#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>

extern "C" {
#include <libavutil/buffer.h>
}

namespace media {

// The large picture buffers of work that makes a picture a frame on several threads (an export
// and the samples of its estimate), kept for reuse while such work runs: a buffer given back is
// lent again for the next picture of its size instead of being freed and asked for anew. Pictures
// of several sizes made and dropped on many threads leave the allocator's heap in pieces it
// cannot give back (a 1080p export held 200 MB more than it used); reused buffers keep the
// memory at what is in use, and touch their pages once.
//
// At most `idleLimit` buffers of one size wait unused (more are freed as they come back), and
// when the last `Use` ends every waiting buffer is freed, so nothing stays once the work is over.
// Outside any `Use`, and below `smallest` bytes, buffers come from the allocator as usual. Any
// thread.
namespace PictureBuffers {

constexpr std::size_t smallest = std::size_t(1) << 20;
constexpr int idleLimit = 16;

// Keeps the reuse on while it lives; uses nest.
class Use final {
public:
    Use();
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
};

// A buffer of `bytes`, 64-byte aligned, as a reference-counted FFmpeg buffer; none when no memory
// can be had.
AVBufferRef* buffer(std::size_t bytes);
// A picture of `size` and `format`, its lines 64-byte aligned, over such a buffer; a null
// picture when no memory can be had. Its contents are not cleared.
QImage image(QSize size, QImage::Format format);

// What waits unused, and how many buffers are lent, for the tests.
std::size_t idleBytes();
int lentCount();

} // namespace PictureBuffers

} // namespace media
