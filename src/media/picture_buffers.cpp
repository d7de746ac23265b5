/*
 * Lends aligned memory to FFmpeg buffers and Qt images from one shared pool, keyed by rounded byte
 * size. `buffer` and `image` both get memory through `take`, and their release callbacks bring it
 * back through `giveBack`, which keeps it for reuse or frees it. The pool's lock guards the lists
 * and counters; allocating and freeing happen outside it.
 */
#include "media/picture_buffers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace media::PictureBuffers {

namespace {

constexpr std::size_t alignment = 64;

// `idleBytes` is the sum of the sizes of all buffers in `idle`, so both change under the same
// lock.
struct Pool {
    std::mutex lock;
    int users = 0;
    int lent = 0;
    std::size_t idleBytes = 0;
    std::map<std::size_t, std::vector<void*>> idle;
};

// Never destroyed: a picture may come back while the program ends.
Pool& pool()
{
    static Pool* shared = new Pool;
    return *shared;
}

std::size_t rounded(std::size_t bytes)
{
    // `std::aligned_alloc` wants a size that is a multiple of the alignment: 100 becomes 128, and
    // 128 stays.
    return (bytes + alignment - 1) / alignment * alignment;
}

void* take(std::size_t bytes)
{
    Pool& shared = pool();
    {
        const std::lock_guard guard(shared.lock);
        ++shared.lent;
        if (const auto found = shared.idle.find(bytes); found != shared.idle.end() && !found->second.empty()) {
            void* data = found->second.back();
            found->second.pop_back();
            shared.idleBytes -= bytes;
            return data;
        }
    }
    void* data = std::aligned_alloc(alignment, bytes);
    if (!data) {
        const std::lock_guard guard(shared.lock);
        --shared.lent;
    }
    return data;
}

void giveBack(void* data, std::size_t bytes)
{
    Pool& shared = pool();
    {
        const std::lock_guard guard(shared.lock);
        --shared.lent;
        // A buffer still lent when the last `Use` ends finds no users here and is freed, unless a
        // new `Use` has begun by then.
        if (shared.users > 0 && bytes >= smallest) {
            std::vector<void*>& waiting = shared.idle[bytes];
            if (int(waiting.size()) < idleLimit) {
                waiting.push_back(data);
                shared.idleBytes += bytes;
                return;
            }
        }
    }
    std::free(data);
}

void freeBuffer(void* opaque, uint8_t* data)
{
    giveBack(data, std::size_t(reinterpret_cast<std::uintptr_t>(opaque)));
}

struct Lent {
    void* data;
    std::size_t bytes;
};

void freeImage(void* info)
{
    const Lent* lent = static_cast<const Lent*>(info);
    giveBack(lent->data, lent->bytes);
    delete lent;
}

} // namespace

Use::Use()
{
    const std::lock_guard guard(pool().lock);
    ++pool().users;
}

Use::~Use()
{
    std::map<std::size_t, std::vector<void*>> idle;
    {
        const std::lock_guard guard(pool().lock);
        if (--pool().users > 0)
            return;
        // Swapped out under the lock, so that the freeing below does not hold up other threads.
        idle.swap(pool().idle);
        pool().idleBytes = 0;
    }
    for (auto& [bytes, buffers] : idle)
        for (void* data : buffers)
            std::free(data);
}

AVBufferRef* buffer(std::size_t bytes)
{
    bytes = rounded(std::max<std::size_t>(bytes, 1));
    void* data = take(bytes);
    if (!data)
        return nullptr;
    // The size travels in the opaque pointer itself, so `freeBuffer` can find the right list
    // without an extra allocation.
    AVBufferRef* made = av_buffer_create(static_cast<uint8_t*>(data), bytes, freeBuffer,
                                         reinterpret_cast<void*>(std::uintptr_t(bytes)), 0);
    if (!made)
        giveBack(data, bytes);
    return made;
}

QImage image(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // For 1001 pixels of 32 bits, a line takes 4004 bytes and is padded to 4032. At 1920 × 1080 it
    // is 7680 bytes, 8294400 in all, which is large enough to be kept for reuse.
    const qsizetype line = qsizetype(rounded(std::size_t((qint64(size.width()) * depth + 7) / 8)));
    const std::size_t bytes = rounded(std::size_t(line) * std::size_t(size.height()));
    void* data = take(bytes);
    if (!data)
        return {};
    auto* lent = new Lent{data, bytes};
    // The image uses `data` without copying it; `freeImage` runs when its last shared copy goes,
    // on whichever thread that happens.
    QImage picture(static_cast<uchar*>(data), size.width(), size.height(), line, format, freeImage, lent);
    if (picture.isNull())
        freeImage(lent);
    return picture;
}

std::size_t idleBytes()
{
    const std::lock_guard guard(pool().lock);
    return pool().idleBytes;
}

int lentCount()
{
    const std::lock_guard guard(pool().lock);
    return pool().lent;
}

} // namespace media::PictureBuffers
