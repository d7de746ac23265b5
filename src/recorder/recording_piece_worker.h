#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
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
// closing a piece) are few and always queued. The queue is shared with the thread, so a thread
// let go by `finishWithin` may outlive the worker.
class RecordingPieceWorker final {
public:
    explicit RecordingPieceWorker(int sampleLimit);
    // Runs what is queued (and what those jobs queue), then ends the thread; on the worker's own
    // thread (its last job destroyed it), the thread is let go to end by itself instead (the
    // program's end joins it, BackgroundWork).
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
    // The same, waiting at most `limit` for the thread to end. False when it has not ended by
    // then: the thread is let go and ends by itself once its queue is empty (the program's end
    // joins it), so its jobs must keep alive whatever they use.
    bool finishWithin(std::chrono::milliseconds limit);
    // The most sample jobs ever queued or running at once.
    int mostSamplesHeld() const;

private:
    struct Job {
        std::function<void()> run;
        bool sample = false;
    };
    // What the thread shares with the worker.
    struct Line {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable room;
        std::condition_variable exited;
        std::deque<Job> jobs;
        int samples = 0;
        int mostSamples = 0;
        bool stopping = false;
        // The thread left its loop: later jobs are dropped.
        bool ended = false;
    };
    static void loop(const std::shared_ptr<Line>& line);
    // Hands the thread to the program's end, which joins it once it has ended by itself.
    void letGo();

    const int sampleLimit_;
    const std::shared_ptr<Line> line_;
    std::thread thread_;
};
