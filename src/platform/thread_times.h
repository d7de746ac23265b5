#pragma once

#include "platform/clock.h"

#include <QtGlobal>

#include <vector>

namespace platform {

// What the system tells of one thread of this process and the processors.
struct ThreadTimes {
    // The system's id of the thread.
    qint64 thread = 0;
    // Running or ready to run; not waiting for a lock, the disk, a timer or another thread.
    bool ready = false;
    // Its time on a processor so far.
    Duration ran{};
    // Its time kept ready but off the processors by other work, up to its last turn on one.
    Duration waited{};
};

// The calling thread's id, as ThreadTimes names it.
qint64 currentThreadId();

// Marks the calling thread, and the threads it starts from then on, as bulk work: it keeps its
// share of the processors, but a thread that wakes for a short task (a screen grab, the display
// server answering one) is let run before it instead of waiting for its turn to end. Nothing
// where the system has no such mark.
void markThreadAsBulkWork();

// Marks the calling thread, and the threads it starts from then on, as work that may lag: on
// processors that other work keeps busy it gets a small share of them (about a tenth of an
// ordinary thread's), and all that is left over when they are not. Nothing where the system has
// no such mark.
void markThreadAsWorkThatMayLag();

// Every thread of this process; empty where the system does not tell. May be called from any
// thread.
std::vector<ThreadTimes> threadTimes();

} // namespace platform
