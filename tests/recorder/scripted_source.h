/*
 * Stands in for a capture in tests: the test sets the answers beforehand, then sends pictures and
 * events itself. The start call stores the queue and callbacks that deliver and report use, so it
 * must come first. A hanging call blocks its own thread until the test releases it.
 */
#pragma once

#include "platform/serial_queue.h"
#include "recorder/recording_source.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

// A source whose start, restart and stop answer as the test says: at once, with an error, or not
// until the test releases them.
class ScriptedSource final : public RecordingSource {
public:
    enum class Answer { ok, fails, hangs };

    std::atomic<Answer> startAnswer = Answer::ok;
    std::atomic<bool> stopHangs = false;
    // The counters go up before a call can hang, so a test can wait on them to know that the call
    // was entered.
    std::atomic<int> starts = 0;
    std::atomic<int> stops = 0;
    std::atomic<int> restarts = 0;
    // The track its pictures are for: the screen's, or the camera's.
    std::atomic<RecordingTakeTrack> track = RecordingTakeTrack::video;

    ~ScriptedSource() override { release(); }

    Result start(platform::SerialQueue& queue, Deliver deliver, Events events) override
    {
        {
            const std::lock_guard guard(mutex_);
            queue_ = &queue;
            deliver_ = std::move(deliver);
            events_ = std::move(events);
        }
        ++starts;
        return answer(startAnswer);
    }
    Result restart() override
    {
        // Each restart uses up one scripted answer, and an empty list means ok: after {fails}, the
        // first restart fails and the second succeeds.
        Answer next = Answer::ok;
        {
            const std::lock_guard guard(mutex_);
            if (!restartAnswers.empty()) {
                next = restartAnswers.front();
                restartAnswers.pop_front();
            }
        }
        ++restarts;
        return answer(next);
    }
    void stop() override
    {
        ++stops;
        if (stopHangs)
            waitReleased();
    }

    void setRestartAnswers(std::deque<Answer> answers)
    {
        const std::lock_guard guard(mutex_);
        restartAnswers = std::move(answers);
    }
    void release()
    {
        {
            const std::lock_guard guard(mutex_);
            // Never set back, so after one release later hanging calls return at once.
            released_ = true;
        }
        wake_.notify_all();
    }
    // Hands a picture over on the session's queue, as a capture does.
    void deliver(const media::VideoSample& picture)
    {
        const std::lock_guard guard(mutex_);
        RecordingSample sample;
        sample.track = track;
        sample.video = picture;
        // The job holds its own copies, so it needs neither the lock nor this object's fields when
        // it runs.
        queue_->async([deliver = deliver_, sample] { deliver(sample); });
    }
    void report(RecordingSourceEvent event)
    {
        Events events;
        {
            const std::lock_guard guard(mutex_);
            events = events_;
        }
        // Called without the lock, so that a handler can call restart, which takes it.
        events(event);
    }

private:
    Result answer(Answer answer)
    {
        // A released hang goes on to answer as a success.
        if (answer == Answer::hangs)
            waitReleased();
        if (answer == Answer::fails)
            return RecordingSourceFailure::platform(QStringLiteral("capture refused"));
        return std::nullopt;
    }
    void waitReleased()
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return released_; });
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::deque<Answer> restartAnswers;
    platform::SerialQueue* queue_ = nullptr;
    Deliver deliver_;
    Events events_;
};

