/*
 * Turns bursts of wheel requests into a decaying stream of whole-pixel scrolls. Callers put
 * requests in the worker's queue under its mutex; the worker's thread drains them into its glide,
 * ticks the glide while distance is left, and posts each nonzero step with the mutex released. The
 * glide itself is touched by that thread alone, while the flags beside it tell a halting caller
 * when the thread has come to rest. The thread exists from the first accepted request on, so
 * stopping before that does nothing.
 */
#include "input/smooth_scroller.h"

#include "core/seam.h"
#include "input/synthetic_scroll.h"

#include <QByteArray>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

// A NaN let through would stay in the remaining distance, which would then never equal zero, and
// the glide would tick on until stopped.
bool usableRequest(double pixels)
{
    return std::isfinite(pixels) && std::abs(pixels) <= SmoothScroller::largestRequest;
}

} // namespace

// After one time constant about 37 % of the distance is left, so a larger value means a longer,
// softer glide.
double SmoothScroller::Glide::timeConstant(ScrollStyle style)
{
    switch (style) {
    case ScrollStyle::steps:
    case ScrollStyle::smooth:
        return 0.05;
    case ScrollStyle::fluid:
        return 0.1;
    case ScrollStyle::glide:
        return 0.2;
    }
    return 0.1;
}

void SmoothScroller::Glide::add(double dy, double dx, ScrollStyle style)
{
    // A reversal drops the rest of the old movement at once.
    if (dy != 0 && remainingDy_ * dy < 0)
        remainingDy_ = 0;
    if (dx != 0 && remainingDx_ * dx < 0)
        remainingDx_ = 0;
    remainingDy_ += dy;
    remainingDx_ += dx;
    // The newest style governs everything still to travel, including what earlier requests left.
    tau_ = timeConstant(style);
}

void SmoothScroller::Glide::stop()
{
    remainingDy_ = remainingDx_ = 0;
    carryDy_ = carryDx_ = 0;
}

// Each axis gives up a fixed share of what remains. With a time constant of 0.05 s the share is
// about 0.154: of 100 pixels the first tick takes 15.35, emits 15 and carries 0.35; the second
// takes 12.99 of the remaining 84.65 and, with the carry, emits 13.
SmoothScroller::Glide::Step SmoothScroller::Glide::tick()
{
    const double share = 1 - std::exp(-(1 / tickRate) / tau_);
    const auto take = [share](double& remaining, double& carry) {
        // Below one pixel the rest goes at once; an exponential decay alone would keep leaving a
        // remainder, and idle() would stay false.
        const double step = std::abs(remaining) < 1 ? remaining : share * remaining;
        remaining -= step;
        const double total = step + carry;
        // A hair towards the next pixel, so that rounding noise in the sums never loses one.
        const int whole = int(std::trunc(total + std::copysign(1e-9, total)));
        carry = total - whole;
        return whole;
    };
    Step step;
    step.dy = take(remainingDy_, carryDy_);
    step.dx = take(remainingDx_, carryDx_);
    // A fraction left when both axes are done is dropped, so it cannot leak into the next
    // movement.
    if (idle())
        carryDy_ = carryDx_ = 0;
    return step;
}

// The glide's thread: requests queue up in order; while something is left, a tick every
// 1/120 s on the machine's steady clock, the first at once.
struct SmoothScroller::Worker {
    using Clock = std::chrono::steady_clock;
    struct Request {
        double dy = 0;
        double dx = 0;
        ScrollStyle style = ScrollStyle::smooth;
        bool stop = false;
    };

    Worker()
    {
        thread = std::thread([this] { loop(); });
        // Linux allows thread names of 15 characters plus the terminator, hence the cut name.
        pthread_setname_np(thread.native_handle(), "Tavelin.SmoothS");
    }
    ~Worker()
    {
        {
            // Set under the mutex, so that the thread cannot miss it between testing its condition
            // and falling asleep.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void request(const Request& request)
    {
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        wake.notify_all();
    }

    void halt()
    {
        std::unique_lock lock(mutex);
        requests.push_back(Request{.stop = true});
        wake.notify_all();
        idle.wait(lock, [this] { return stopping || (requests.empty() && !ticking && !busy); });
    }

    void loop()
    {
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1 / tickRate));
        std::unique_lock lock(mutex);
        Clock::time_point nextTick;
        while (!stopping) {
            while (!requests.empty()) {
                const Request next = requests.front();
                requests.pop_front();
                if (next.stop) {
                    // This leaves `ticking` set: the next due tick finds nothing to emit, clears
                    // the flag, and the following pass wakes those in halt().
                    glide.stop();
                    continue;
                }
                glide.add(next.dy, next.dx, next.style);
                // Only a glide that starts from rest ticks at once; a request during a glide keeps
                // the running beat.
                if (!ticking && !glide.idle()) {
                    ticking = true;
                    nextTick = Clock::now();
                }
            }
            if (!ticking) {
                idle.notify_all();
                wake.wait(lock, [this] { return stopping || !requests.empty(); });
                continue;
            }
            if (Clock::now() < nextTick) {
                // A new request ends the wait early, but the loop then merges it and waits again
                // for the same tick.
                wake.wait_until(lock, nextTick, [this] { return stopping || !requests.empty(); });
                continue;
            }
            const Glide::Step step = glide.tick();
            ticking = !glide.idle();
            // Late ticks are not made up for in a burst.
            nextTick = std::max(nextTick + period, Clock::now());
            if (step == Glide::Step{})
                continue;
            // Posting happens unlocked so that callers adding requests are not held up; `busy`
            // lets halt() see the post still under way.
            busy = true;
            lock.unlock();
            SyntheticScroll::post(step.dy, step.dx);
            lock.lock();
            busy = false;
        }
        idle.notify_all();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Request> requests;
    Glide glide;
    bool ticking = false;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};

SmoothScroller::SmoothScroller() = default;

// Defined here because destroying the unique_ptr needs the complete Worker, which the header only
// declares.
SmoothScroller::~SmoothScroller() = default;

SmoothScroller& SmoothScroller::shared()
{
    return Seam<SmoothScroller>::current();
}

void SmoothScroller::install(SmoothScroller* instance)
{
    Seam<SmoothScroller>::install(instance);
}

void SmoothScroller::add(double dy, double dx, ScrollStyle style)
{
    if (!usableRequest(dy) || !usableRequest(dx))
        return;
    // Even a request of nothing sets the time constant for its style.
    // The thread starts with the first request.
    std::call_once(started_, [this] {
        worker_ = std::make_unique<Worker>();
        running_.store(worker_.get());
    });
    running_.load()->request({.dy = dy, .dx = dx, .style = style});
}

void SmoothScroller::stop()
{
    if (Worker* worker = running_.load())
        worker->request({.stop = true});
}

void SmoothScroller::halt()
{
    if (Worker* worker = running_.load())
        worker->halt();
}
