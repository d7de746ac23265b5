#pragma once

#include "settings/wheel_prefs.h"

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>

// Spreads the wheel's scroll requests over time: the distance still to travel decays
// exponentially, and 120 times a second its share goes out as a continuous pixel scroll marked
// as the program's own, until nothing is left. The glide runs on a thread of its own
// ("Tavelin.SmoothScroll"); add and stop only hand it their request and return.
//
// shared() is the program's own scroller unless a test installed a fake.
class SmoothScroller {
public:
    // The glide without time or thread: what each tick of 1/120 s emits.
    class Glide {
    public:
        // Whole pixels of one tick, in the wheels' sign (dy > 0 up, dx > 0 left).
        struct Step {
            int dy = 0;
            int dx = 0;
            bool operator==(const Step&) const = default;
        };

        // The time constant of the decay, in seconds.
        static double timeConstant(ScrollStyle style);

        // Adds a request; on an axis where it goes against what is left, what is left goes.
        void add(double dy, double dx, ScrollStyle style);
        // Drops what is left, fractions included.
        void stop();
        // One tick: takes its share of what is left and answers the whole pixels of it.
        Step tick();
        // Nothing left to emit.
        bool idle() const { return remainingDy_ == 0 && remainingDx_ == 0; }
        double tau() const { return tau_; }

    private:
        double remainingDy_ = 0;
        double remainingDx_ = 0;
        double carryDy_ = 0;
        double carryDx_ = 0;
        double tau_ = 0.1;
    };

    static constexpr double tickRate = 120;
    // A request beyond this many pixels on an axis, or not a number, is ignored.
    static constexpr double largestRequest = 100'000;

    SmoothScroller();
    virtual ~SmoothScroller();
    Q_DISABLE_COPY_MOVE(SmoothScroller)

    // The installed instance, else the program's own.
    static SmoothScroller& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it. Before the tap
    // runs.
    static void install(SmoothScroller* instance);

    // Adds a request of dy and dx pixels (the wheel's sign) in `style`; returns at once. Any
    // thread (the tap's).
    virtual void add(double dy, double dx, ScrollStyle style);
    // Drops what is left of the movement; returns at once.
    virtual void stop();
    // Drops what is left and waits until the glide's thread is idle, so that nothing more is
    // posted; a later add starts again. For shutdown and tests.
    virtual void halt();

private:
    struct Worker;
    std::once_flag started_;
    std::unique_ptr<Worker> worker_;
    std::atomic<Worker*> running_{nullptr};
};
