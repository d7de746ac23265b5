#pragma once

#include "platform/background_work.h"
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// A once-only flag by which functions that race decide which of them does its work: the first
// `claim()` gives true, every later one false, also when they call at the same moment. Any
// thread.
class RecordingClaim final {
public:
    RecordingClaim() = default;
    Q_DISABLE_COPY_MOVE(RecordingClaim)

    bool claim() { return !taken_.exchange(true); }

private:
    std::atomic<bool> taken_ = false;
};

// Lets exactly one of two racing parties, an answer and a time-out, hand the waiting caller its
// result: the first `resume` takes the continuation out under the lock and calls it outside;
// later ones find nothing and their value is dropped. Any thread.
template <class T> class RecordingResumeOnce final {
public:
    using Continuation = std::function<void(std::optional<T>)>;

    explicit RecordingResumeOnce(Continuation continuation) : continuation_(std::move(continuation))
    {}
    Q_DISABLE_COPY_MOVE(RecordingResumeOnce)

    void resume(std::optional<T> value)
    {
        Continuation taken;
        {
            const std::lock_guard guard(lock_);
            taken = std::move(continuation_);
            continuation_ = nullptr;
        }
        if (taken)
            taken(std::move(value));
    }

private:
    std::mutex lock_;
    Continuation continuation_;
};

// Bounded waits on services that can stall: the caller hands over what to do with the result
// and goes on; the result is the answer that came first, or nothing once the time-out has
// passed on the scheduler's clock. Called on the main thread (the scheduler's), where the
// result is delivered too: at once when the answer comes on the main thread, else on the
// next turn of its event loop. No thread is held while the wait lasts.
namespace RecordingDeadline {

// The longest time-out kept as it is (about 31 years): a longer one, infinity included, waits
// that long.
inline constexpr double longestSeconds = 1e9;

// The delay of a time-out in seconds: a negative one, or one that is not a number, is 0.
inline platform::Duration delayOf(double seconds)
{
    if (!(seconds > 0))
        return platform::Duration::zero();
    return platform::seconds(std::min(seconds, longestSeconds));
}

// Calls `body` at once with an answer function (which may be kept and called later, from any
// thread, any number of times: only the first call counts) and gives `done` that answer, or
// nothing when `seconds` pass first. A late answer is dropped without effect.
template <class T>
void wait(platform::Scheduler& scheduler, double seconds,
          const std::function<void(std::function<void(T)>)>& body,
          std::function<void(std::optional<T>)> done)
{
    QThread* const home = QThread::currentThread();
    const auto guard = std::make_shared<RecordingResumeOnce<T>>([home, done = std::move(done)](
                                                                    std::optional<T> value) {
        QCoreApplication* const application = QCoreApplication::instance();
        if (QThread::currentThread() == home || !application) {
            done(std::move(value));
            return;
        }
        QMetaObject::invokeMethod(
            application, [done, value = std::move(value)] { done(value); }, Qt::QueuedConnection);
    });
    // Never cancelled: after an answer it fires into an empty guard.
    scheduler.after(delayOf(seconds), [guard] { guard->resume(std::nullopt); });
    body([guard](T value) { guard->resume(std::move(value)); });
}

// Runs `operation` on a thread of its own and gives `done` its result, or nothing when
// `seconds` pass first. On a time-out the operation is not stopped: it runs to its end, its
// effects happen, and its result is dropped. T may itself be an optional error, so that the
// result tells a time-out (nothing), success (no error) and failure (an error) apart.
template <class T>
void run(platform::Scheduler& scheduler, double seconds, std::function<T()> operation,
         std::function<void(std::optional<T>)> done)
{
    wait<T>(
        scheduler, seconds,
        [operation = std::move(operation)](std::function<void(T)> answer) {
            platform::BackgroundWork::start(
                QStringLiteral("Tavelin.Recording.Deadline"),
                [operation, answer = std::move(answer)] { answer(operation()); });
        },
        std::move(done));
}

} // namespace RecordingDeadline
