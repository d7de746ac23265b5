#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

// This thread's processor time: what another program's load on the same core does not change,
// for a benchmark that sets two computations of one thread beside each other.
struct BenchThreadClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<BenchThreadClock>;
    static constexpr bool is_steady = true;

    static std::int64_t nanoseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    static time_point now() { return time_point(duration(nanoseconds())); }
};
