#pragma once

#include <QImage>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A fixed set of picture buffers handed out in turn to a producer of frames. A buffer is lent
// as a QImage over its memory and comes back when the last copy of that image goes, on any
// thread. When every buffer is out, the producer gets none and drops its frame: a slow consumer
// costs frames, never memory. The memory stays until the pool and every frame it lent are gone.
class FramePool final : public std::enable_shared_from_this<FramePool> {
public:
    // `buffers` of `bytesEach` bytes; `release` frees them all, once, at the end.
    static std::shared_ptr<FramePool> make(std::vector<uchar*> buffers, std::size_t bytesEach,
                                           std::function<void()> release);
    // `count` buffers on the heap.
    static std::shared_ptr<FramePool> onHeap(int count, std::size_t bytesEach);
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    int size() const { return int(buffers_.size()); }
    std::size_t bytesEach() const { return bytesEach_; }
    // A free buffer's number, marked lent; none when every one is out.
    std::optional<int> acquire();
    // Gives a buffer back that was acquired but not lent as an image.
    void giveBack(int slot);
    uchar* data(int slot) const { return buffers_[std::size_t(slot)]; }
    // The buffer as a picture (which must fit in it); the buffer comes back with its last copy.
    QImage lend(int slot, int width, int height, qsizetype bytesPerLine, QImage::Format format);
    int lentCount() const;

private:
    FramePool(std::vector<uchar*> buffers, std::size_t bytesEach, std::function<void()> release);

    std::vector<uchar*> buffers_;
    std::size_t bytesEach_ = 0;
    std::function<void()> release_;
    std::unique_ptr<std::atomic<bool>[]> lent_;
};

} // namespace platform
