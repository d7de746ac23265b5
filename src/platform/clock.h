#pragma once

#include <QDateTime>

#include <chrono>

namespace platform {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

// A duration given in seconds, as the system's timings are written (0.4 s, 0.25 s...).
constexpr Duration seconds(double value)
{
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value));
}

constexpr double toSeconds(Duration value)
{
    return std::chrono::duration<double>(value).count();
}

// The source of time. Everything that waits, debounces or stamps goes through one, so tests
// can run on virtual time.
class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    // Monotonic time, for intervals and deadlines.
    virtual TimePoint now() const = 0;
    // Wall-clock time in UTC, for stamps and names.
    virtual QDateTime wallNow() const = 0;

    // The real clock of this machine.
    static Clock& system();
};

// A clock that moves only when told. Wall time moves with it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime wallStart = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53),
                                                         Qt::UTC));

    TimePoint now() const override { return now_; }
    QDateTime wallNow() const override;

    void advance(Duration by);
    void advanceTo(TimePoint to);
    void setWallNow(const QDateTime& wall);

private:
    TimePoint now_{};
    QDateTime wallStart_;
    TimePoint wallStartAt_{};
};

} // namespace platform
