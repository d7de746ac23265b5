#include "explorer/fileops/work_crew.h"

#include <utility>

namespace {

// Jobs that may wait before the working thread runs its own: enough to keep every helper busy
// between two of its turns, few enough to bound what they hold open.
constexpr size_t waitingLimit = 64;

} // namespace

WorkCrew::WorkCrew(int helpers)
{
    helpers_.reserve(size_t(helpers));
    const QThread::Priority priority = QThread::currentThread()->priority();
    for (int i = 0; i < helpers; ++i) {
        helpers_.emplace_back(QThread::create([this] { serve(); }));
        helpers_.back()->start(priority);
    }
}

WorkCrew::~WorkCrew()
{
    {
        std::lock_guard guard(lock_);
        waiting_.clear();
        closing_ = true;
    }
    work_.notify_all();
    for (const std::unique_ptr<QThread>& helper : helpers_)
        helper->wait();
}

void WorkCrew::hand(Job job)
{
    {
        std::lock_guard guard(lock_);
        if (waiting_.size() < waitingLimit && !helpers_.empty()) {
            waiting_.push_back(std::move(job));
            work_.notify_one();
            return;
        }
    }
    job();
}

void WorkCrew::finish()
{
    std::unique_lock lock(lock_);
    while (!waiting_.empty()) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        lock.unlock();
        job();
        lock.lock();
        --running_;
    }
    ended_.wait(lock, [this] { return running_ == 0; });
}

void WorkCrew::drop()
{
    std::lock_guard guard(lock_);
    waiting_.clear();
}

void WorkCrew::serve()
{
    std::unique_lock lock(lock_);
    for (;;) {
        work_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        lock.unlock();
        job();
        // The job's captures go before the working thread may learn that it ended.
        job = nullptr;
        lock.lock();
        if (--running_ == 0 && waiting_.empty())
            ended_.notify_all();
    }
}
