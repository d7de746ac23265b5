#pragma once

#include <QtGlobal>

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// The event tap's one road to the main thread: work sent from any thread runs on the main
// thread in the order it was sent, and the sender never waits for it. One wake-up of the main
// thread's event loop carries everything sent until it runs.
class MainThreadChannel final {
public:
    using Work = std::function<void()>;

    MainThreadChannel() = default;
    Q_DISABLE_COPY_MOVE(MainThreadChannel)

    static MainThreadChannel& shared();

    // Any thread. Without an application object (and so no event loop), the work waits for
    // drain().
    void send(Work work);
    // Main thread: runs what was sent so far, in order. The event loop calls it after a send.
    void drain();
    std::size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::deque<Work> pending_;
    bool wakeQueued_ = false;
};
