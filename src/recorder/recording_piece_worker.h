#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The pieces a take has handed over to finishing and not yet seen finished: the writers enter
// it when a piece starts finishing and leave it when that is done; the take waits for it to
// empty, within a limit.
class RecordingFinishGroup final {
public:
    void enter();
    void leave();
    // True when nothing is finishing, or once it all finished within `limit`.
    bool waitEmpty(std::chrono::milliseconds limit);
    // Calls `done` once nothing is finishing: at once when that is so now, else on the thread of
    // the last `leave`. Holds no thread meanwhile.
    void whenEmpty(std::function<void()> done);

private:
    std::mutex mutex_;
    std::condition_variable emptied_;
    int count_ = 0;
    std::vector<std::function<void()>> waiting_;
};

// A serial thread of one writer: its jobs run one at a time, in order. Sample jobs (one picture
// or sound buffer each) are bounded: at most `sampleLimit` are queued or running, so a stalled
// encoder makes the writer drop samples instead of holding more of them. Other jobs (opening,
// closing a piece) are few and always queued.
class RecordingPieceWorker final {
public:
    explicit RecordingPieceWorker(int sampleLimit);
    // Runs what is queued (and what those jobs queue), then ends the thread.
    ~RecordingPieceWorker();
    RecordingPieceWorker(const RecordingPieceWorker&) = delete;
    RecordingPieceWorker& operator=(const RecordingPieceWorker&) = delete;

    int sampleLimit() const { return sampleLimit_; }
    // Queues a sample job; false (and the job dropped) when the bound is reached, after waiting
    // up to `wait` for room.
    bool postSample(std::function<void()> job,
                    std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    void post(std::function<void()> job);
    // Runs what is queued (and what those jobs queue) and ends the thread; later jobs are dropped.
    void finish();
    // The most sample jobs ever queued or running at once.
    int mostSamplesHeld() const;

private:
    struct Job {
        std::function<void()> run;
        bool sample = false;
    };
    void loop();

    const int sampleLimit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable room_;
    std::deque<Job> jobs_;
    int samples_ = 0;
    int mostSamples_ = 0;
    bool stopping_ = false;
    bool ended_ = false;
    std::thread thread_;
};
