/*
 * Steers a copy from one side and reports on it from the other. The setters change flags under the
 * lock and wake the waiters; the copying calls store their progress first and then go through
 * proceedLocked(), which holds them during a pause. For each file startFile(), advanceFile() and
 * finishFile() run in that order.
 */
#include "explorer/fileops/transfer_control.h"

void TransferControl::setPaused(bool paused)
{
    {
        std::lock_guard guard(lock_);
        paused_ = paused;
    }
    resumed_.notify_all();
}

void TransferControl::cancel()
{
    {
        std::lock_guard guard(lock_);
        cancelled_ = true;
    }
    resumed_.notify_all();
}

void TransferControl::abandon()
{
    {
        std::lock_guard guard(lock_);
        cancelled_ = true;
        // Both flags change under one lock, so no thread sees an abandoned job that is not
        // cancelled.
        abandoned_ = true;
    }
    resumed_.notify_all();
}

bool TransferControl::isAbandoned() const
{
    std::lock_guard guard(lock_);
    return abandoned_;
}

bool TransferControl::isPaused() const
{
    std::lock_guard guard(lock_);
    return paused_;
}

bool TransferControl::isCancelled() const
{
    std::lock_guard guard(lock_);
    return cancelled_;
}

bool TransferControl::isWaiting() const
{
    std::lock_guard guard(lock_);
    return waiting_ > 0;
}

TransferControl::Progress TransferControl::progress() const
{
    std::lock_guard guard(lock_);
    return {finishedBytes_ + currentBytes_, currentFile_};
}

bool TransferControl::proceedLocked(std::unique_lock<std::mutex>& lock)
{
    // Woken at once by a resume or a cancel; nothing is held while waiting but this lock,
    // which the wait gives up.
    if (paused_ && !cancelled_) {
        ++waiting_;
        // The condition is tested again after each wake, as setPaused(true) notifies too and a
        // wake can come unasked.
        resumed_.wait(lock, [this] { return !paused_ || cancelled_; });
        --waiting_;
    }
    return !cancelled_;
}

bool TransferControl::proceed()
{
    std::unique_lock lock(lock_);
    return proceedLocked(lock);
}

bool TransferControl::startFile(const QString& name)
{
    std::unique_lock lock(lock_);
    currentFile_ = name;
    currentBytes_ = 0;
    return proceedLocked(lock);
}

bool TransferControl::advanceFile(qint64 currentBytes)
{
    std::unique_lock lock(lock_);
    // This is the file's count so far, not an increment.
    currentBytes_ = currentBytes;
    return proceedLocked(lock);
}

bool TransferControl::finishFile(qint64 size)
{
    std::unique_lock lock(lock_);
    // One locked step moves the file over: with 100 bytes finished and 50 of 50 copied, progress()
    // stays at 150 and never shows 200.
    finishedBytes_ += size;
    currentBytes_ = 0;
    return proceedLocked(lock);
}

bool TransferControl::finishHandedFile(const QString& name, qint64 size)
{
    std::unique_lock lock(lock_);
    finishedBytes_ += size;
    if (currentBytes_ == 0)
        currentFile_ = name;
    return proceedLocked(lock);
}
