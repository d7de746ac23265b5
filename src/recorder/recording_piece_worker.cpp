/*
 * Counts the pieces being finished, and runs one writer's jobs on a thread of its own. Jobs go
 * through post or postSample into a shared Line, where loop takes them from the front and runs
 * them with the lock released. The loop ends only when stopping is set and the queue is empty, so
 * a job queued by a running one still gets its turn. The thread uses the Line and not the worker,
 * which lets it go on after the worker is gone.
 */
#include "recorder/recording_piece_worker.h"

#include "platform/background_work.h"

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
        // A leave without a matching enter changes nothing, so the count never goes below zero.
        if (count_ > 0 && --count_ == 0) {
            emptied_.notify_all();
            done.swap(waiting_);
        }
    }
    // Run outside the lock, so a callback may call enter or whenEmpty again without a deadlock on
    // mutex_.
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

// line_ is declared before thread_, so the queue exists when the thread starts. A limit below 1
// becomes 1, since with 0 no sample job would ever be accepted.
RecordingPieceWorker::RecordingPieceWorker(int sampleLimit)
    : sampleLimit_(std::max(1, sampleLimit)), line_(std::make_shared<Line>()),
      thread_([line = line_] { loop(line); })
{
}

RecordingPieceWorker::~RecordingPieceWorker()
{
    finish();
}

void RecordingPieceWorker::finish()
{
    {
        std::lock_guard lock(line_->mutex);
        line_->stopping = true;
    }
    line_->wake.notify_all();
    if (!thread_.joinable())
        return;
    // A thread can't join itself, so a job that ends its own worker lets the thread go instead.
    if (thread_.get_id() == std::this_thread::get_id())
        letGo();
    else
        thread_.join();
}

bool RecordingPieceWorker::finishWithin(std::chrono::milliseconds limit)
{
    std::unique_lock lock(line_->mutex);
    line_->stopping = true;
    line_->wake.notify_all();
    if (!thread_.joinable())
        return line_->ended;
    // On the worker's own thread waiting would be useless: ended is set only after the running job
    // has returned.
    if (thread_.get_id() == std::this_thread::get_id() ||
        !line_->exited.wait_for(lock, limit, [this] { return line_->ended; })) {
        lock.unlock();
        letGo();
        return false;
    }
    lock.unlock();
    thread_.join();
    return true;
}

void RecordingPieceWorker::letGo()
{
    platform::BackgroundWork::adopt(
        QStringLiteral("Tavelin.Recording.Piece"), std::move(thread_),
        [line = line_](platform::BackgroundWork::Deadline deadline) {
            // Captures the Line rather than the worker, which may be destroyed by the time this
            // runs.
            std::unique_lock lock(line->mutex);
            return line->exited.wait_until(lock, deadline, [&] { return line->ended; });
        });
}

bool RecordingPieceWorker::postSample(std::function<void()> job, std::chrono::milliseconds wait)
{
    Line& line = *line_;
    std::unique_lock lock(line.mutex);
    if (line.ended)
        return false;
    if (line.samples >= sampleLimit_ && wait.count() > 0)
        line.room.wait_for(lock, wait, [&] { return line.samples < sampleLimit_; });
    // Checked again because the wait gives up the mutex: the loop may have ended, or the time run
    // out with no slot free.
    if (line.ended || line.samples >= sampleLimit_)
        return false;
    // The slot is held until the job has run: with a limit of 3, one running and two queued
    // samples fill it.
    ++line.samples;
    line.mostSamples = std::max(line.mostSamples, line.samples);
    line.jobs.push_back(Job{std::move(job), true});
    line.wake.notify_one();
    return true;
}

void RecordingPieceWorker::post(std::function<void()> job)
{
    std::unique_lock lock(line_->mutex);
    if (line_->ended) {
        lock.unlock(); // what the job holds goes outside the lock
        return;
    }
    line_->jobs.push_back(Job{std::move(job), false});
    line_->wake.notify_one();
}

int RecordingPieceWorker::mostSamplesHeld() const
{
    std::lock_guard lock(line_->mutex);
    return line_->mostSamples;
}

void RecordingPieceWorker::loop(const std::shared_ptr<Line>& line)
{
    std::unique_lock lock(line->mutex);
    while (true) {
        line->wake.wait(lock, [&] { return line->stopping || !line->jobs.empty(); });
        if (line->jobs.empty()) {
            // Set under the lock that post and postSample take, so no job can be queued after this
            // last look at the queue.
            line->ended = true;
            line->exited.notify_all();
            return;
        }
        Job job = std::move(line->jobs.front());
        line->jobs.pop_front();
        lock.unlock();
        job.run();
        job.run = nullptr; // the sample it held goes before its slot is given back
        lock.lock();
        if (job.sample) {
            --line->samples;
            line->room.notify_all();
        }
    }
}
