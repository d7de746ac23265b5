#include "recorder/recording_piece_worker.h"

#include <algorithm>

void RecordingFinishGroup::enter()
{
    std::lock_guard lock(mutex_);
    ++count_;
}

void RecordingFinishGroup::leave()
{
    std::vector<std::function<void()>> done;
    {
        std::lock_guard lock(mutex_);
        if (count_ > 0 && --count_ == 0) {
            emptied_.notify_all();
            done.swap(waiting_);
        }
    }
    for (const std::function<void()>& each : done)
        each();
}

void RecordingFinishGroup::whenEmpty(std::function<void()> done)
{
    {
        std::lock_guard lock(mutex_);
        if (count_ > 0) {
            waiting_.push_back(std::move(done));
            return;
        }
    }
    done();
}

bool RecordingFinishGroup::waitEmpty(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    return emptied_.wait_for(lock, limit, [this] { return count_ == 0; });
}

RecordingPieceWorker::RecordingPieceWorker(int sampleLimit)
    : sampleLimit_(std::max(1, sampleLimit)), thread_([this] { loop(); })
{
}

RecordingPieceWorker::~RecordingPieceWorker()
{
    finish();
}

void RecordingPieceWorker::finish()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
}

bool RecordingPieceWorker::postSample(std::function<void()> job, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    if (ended_)
        return false;
    if (samples_ >= sampleLimit_ && wait.count() > 0)
        room_.wait_for(lock, wait, [this] { return samples_ < sampleLimit_; });
    if (samples_ >= sampleLimit_)
        return false;
    ++samples_;
    mostSamples_ = std::max(mostSamples_, samples_);
    jobs_.push_back(Job{std::move(job), true});
    wake_.notify_one();
    return true;
}

void RecordingPieceWorker::post(std::function<void()> job)
{
    std::lock_guard lock(mutex_);
    if (ended_)
        return;
    jobs_.push_back(Job{std::move(job), false});
    wake_.notify_one();
}

int RecordingPieceWorker::mostSamplesHeld() const
{
    std::lock_guard lock(mutex_);
    return mostSamples_;
}

void RecordingPieceWorker::loop()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job.run();
        job.run = nullptr; // the sample it held goes before its slot is given back
        lock.lock();
        if (job.sample) {
            --samples_;
            room_.notify_all();
        }
    }
}
