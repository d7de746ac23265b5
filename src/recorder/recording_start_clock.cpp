/*
 * Adds up, reading by reading, the time that the least-served thread of the start could use. Each
 * reading is measured against the one before and then replaces it, so readings must come in time
 * order.
 */
#include "recorder/recording_start_clock.h"

#include <algorithm>

RecordingStartClock::RecordingStartClock(const std::vector<platform::ThreadTimes>& before)
{
    for (const platform::ThreadTimes& times : before) {
        last_.insert(times.thread, times);
        older_.insert(times.thread);
    }
}

void RecordingStartClock::advance(platform::Duration passed, qint64 thread,
                                  const std::vector<platform::ThreadTimes>& now)
{
    passed = std::max(passed, platform::Duration(0));
    platform::Duration counted = now.empty() || thread != 0 ? passed : platform::Duration(0);
    QHash<qint64, platform::ThreadTimes> readings;
    for (const platform::ThreadTimes& times : now) {
        readings.insert(times.thread, times);
        if (thread == 0 || (times.thread != thread && older_.contains(times.thread)))
            continue;
        const platform::ThreadTimes last = last_.value(times.thread, {times.thread, false, {}, {}});
        // With 100 ms passed, a ready thread that ran 30 ms gives 30 and a waiting one held off
        // for 20 ms gives 80, so 30 is counted.
        const platform::Duration couldGo =
            times.ready ? times.ran - last.ran : passed - (times.waited - last.waited);
        counted = std::min(counted, std::clamp(couldGo, platform::Duration(0), passed));
    }
    last_ = std::move(readings);
    available_ += counted;
}
