#pragma once

#include "platform/thread_times.h"

#include <QHash>
#include <QSet>

#include <vector>

// The time an encoder's start has had to go on, which its limit is counted in: the time that
// passed, less what the start's threads spent kept off the processors by other work. A busy
// machine slows a start without using up its limit; a start that stalls (on a lock, the disk,
// a thread that never answers) or spins uses it up as fast as wall time.
//
// The start's threads are the one it runs on, once it has begun there, and those born after
// it began (the encoder's own). Each reading counts the part of the time passed that the
// least-served of them could go on: for a thread ready to run, the time it ran; for one
// waiting for something else, the time passed less what it waited for a processor.
// Before the start has begun on its thread (the thread's queue holds nothing else, so it
// waits only for a processor), no time counts. Where the system tells nothing of its threads,
// the time passed counts whole.
class RecordingStartClock final {
public:
    // `before`: the process's threads as the start was asked for.
    explicit RecordingStartClock(const std::vector<platform::ThreadTimes>& before);

    // Adds the time passed since the last reading, `passed`, as far as the start's threads
    // (`now`, every thread of the process) could use it; `thread` is the one the start runs on,
    // 0 while it has not begun.
    void advance(platform::Duration passed, qint64 thread,
                 const std::vector<platform::ThreadTimes>& now);
    platform::Duration available() const { return available_; }

private:
    QHash<qint64, platform::ThreadTimes> last_;
    QSet<qint64> older_; // the threads there before the start
    platform::Duration available_{};
};
