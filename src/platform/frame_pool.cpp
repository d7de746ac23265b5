/*
 * Lends fixed buffers as images and takes them back without a lock, using one atomic flag per
 * buffer. A producer calls acquire, fills the memory at data, then calls lend; QImage runs endLoan
 * when its last copy goes, which clears the flag. Each loan also holds a reference to the pool, so
 * release_ cannot run while an image still uses the memory.
 */
#include "platform/frame_pool.h"

#include <cstdlib>

namespace platform {

namespace {

// What a lent image carries to give its buffer back.
struct Loan {
    std::shared_ptr<FramePool> pool;
    int slot = 0;
};

void endLoan(void* info)
{
    auto* loan = static_cast<Loan*>(info);
    // Before the delete, which may drop the last reference and destroy the pool.
    loan->pool->giveBack(loan->slot);
    delete loan;
}

} // namespace

std::shared_ptr<FramePool> FramePool::make(std::vector<uchar*> buffers, std::size_t bytesEach,
                                           std::function<void()> release)
{
    // The constructor is private, so make_shared cannot reach it; lend needs a shared_ptr owner
    // for shared_from_this.
    return std::shared_ptr<FramePool>(
        new FramePool(std::move(buffers), bytesEach, std::move(release)));
}

std::shared_ptr<FramePool> FramePool::onHeap(int count, std::size_t bytesEach)
{
    std::vector<uchar*> buffers;
    for (int i = 0; i < count; ++i)
        buffers.push_back(static_cast<uchar*>(std::aligned_alloc(64, (bytesEach + 63) / 64 * 64)));
    return make(buffers, bytesEach, [buffers] {
        for (uchar* buffer : buffers)
            std::free(buffer);
    });
}

// lent_ takes its length from buffers_, which therefore has to be declared before it.
FramePool::FramePool(std::vector<uchar*> buffers, std::size_t bytesEach,
                     std::function<void()> release)
    : buffers_(std::move(buffers)),
      bytesEach_(bytesEach),
      release_(std::move(release)),
      lent_(new std::atomic<bool>[buffers_.size()])
{
    for (std::size_t i = 0; i < buffers_.size(); ++i)
        lent_[i] = false;
}

FramePool::~FramePool()
{
    if (release_)
        release_();
}

std::optional<int> FramePool::acquire()
{
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        // Reset on each pass, because a failed exchange overwrites it with true. The exchange lets
        // just one of several threads claim a buffer.
        bool expected = false;
        if (lent_[i].compare_exchange_strong(expected, true))
            return int(i);
    }
    return std::nullopt;
}

void FramePool::giveBack(int slot)
{
    if (slot >= 0 && std::size_t(slot) < buffers_.size())
        lent_[std::size_t(slot)] = false;
}

QImage FramePool::lend(int slot, int width, int height, qsizetype bytesPerLine,
                       QImage::Format format)
{
    if (width <= 0 || height <= 0 || bytesPerLine <= 0 ||
        std::size_t(bytesPerLine) * std::size_t(height) > bytesEach_) {
        // The slot is given back here on failure, so the caller must not give it back again.
        giveBack(slot);
        return {};
    }
    return QImage(data(slot), width, height, bytesPerLine, format, &endLoan,
                  new Loan{shared_from_this(), slot});
}

int FramePool::lentCount() const
{
    // Flags are read one by one, so the count is approximate while other threads acquire or give
    // back.
    int count = 0;
    for (std::size_t i = 0; i < buffers_.size(); ++i)
        count += lent_[i] ? 1 : 0;
    return count;
}

} // namespace platform
