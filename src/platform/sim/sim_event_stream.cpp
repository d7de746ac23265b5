/*
 * Carries simulated input events through a chain of taps to a delivery log. Each event is stamped
 * and counted in flight on the caller's thread, then queued at the first enabled tap whose mask
 * takes it. That tap's thread runs the callback and either drops the event or sends it on by rank,
 * until no later tap takes it and it is logged. The chain, log and counters sit in a core shared
 * by the stream and its taps under one mutex, while each tap guards its own queue with a second.
 */
#include "platform/sim/sim_event_stream.h"

#include "platform/sim/sim_pointer.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace platform {

// One event on its way through the stream, or the notice that a tap was disabled.
struct SimEventStream::Item {
    InputEvent event;
    EventTapLocation enteredAt = EventTapLocation::hid;
    bool posted = false;
    // A notice carries only a type for the callback; it is not counted in flight and is never
    // forwarded.
    bool notice = false;
};

// What the stream and its taps share; a tap outlives the stream when its owner keeps it longer.
// Lock order: the core's mutex, then a tap's.
struct SimEventStream::Core {
    explicit Core(std::shared_ptr<SimPointer> pointer) : pointer(std::move(pointer)) {}

    // Stamps the event, moves the pointer, and sends it to the first tap that takes it.
    void enter(Item item);
    // Sends an event on to the first tap after `after` that takes it, else to the front
    // application.
    void forward(Item item, std::int64_t after);
    // An event a tap dropped.
    void drop();
    TimePoint now() const;

    std::shared_ptr<SimPointer> pointer;
    mutable std::mutex mutex;
    mutable std::condition_variable idle;
    // Head first: ordered by each tap's rank, the newest tap having the lowest.
    std::vector<Tap*> chain;
    std::int64_t nextRank = 0;
    // Raised once per event in enter and lowered once when it is delivered or dropped, so passing
    // from tap to tap leaves it alone. Every path an event takes out of a tap must end in forward
    // or drop, or waitUntilDelivered runs into its timeout.
    int inFlight = 0;
    QList<Delivery> log;
    std::shared_ptr<const std::function<TimePoint()>> stopwatch;
    std::function<void(const Delivery&)> observer;
    bool refused = false;
    int timeouts = 0;
    std::atomic<qint64> frontProcess{0};
    std::atomic<std::int64_t> limitNanoseconds{
        std::chrono::nanoseconds(std::chrono::seconds(1)).count()};

private:
    void forwardLocked(Item item, std::int64_t after);
};

class SimEventStream::Tap final : public EventTapPort {
public:
    Tap(std::shared_ptr<Core> core, const QString& threadName, EventMask mask, TapCallback callback,
        std::int64_t rank)
        : core_(std::move(core)), mask_(mask), callback_(std::move(callback)), rank_(rank)
    {
        thread_ = std::thread([this] { loop(); });
        // Thread names are limited to 15 bytes.
        const QByteArray name = threadName.toUtf8().left(15);
        pthread_setname_np(thread_.native_handle(), name.constData());
    }

    // Leaves the chain first, so no new event is queued here, then stops the thread, then passes
    // on the leftovers. The join waits for a callback in progress, whose event then needs the
    // core's mutex to go on, so neither mutex is held across it. Must not run on the tap's own
    // thread, which cannot join itself.
    ~Tap() override
    {
        {
            std::lock_guard lock(core_->mutex);
            std::erase(core_->chain, this);
        }
        std::deque<Item> left;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        {
            std::lock_guard lock(mutex_);
            left.swap(queue_);
        }
        // What was still waiting here goes on as if the tap had never been.
        for (Item& item : left) {
            if (!item.notice)
                core_->forward(std::move(item), rank_);
        }
    }

    bool isEnabled() const override { return enabled_.load(); }
    void setEnabled(bool enabled) override { enabled_.store(enabled); }

    std::int64_t rank() const { return rank_; }
    bool takes(const Item& item) const
    {
        return enabled_.load() && (mask_ & eventMaskBit(item.event.type())) != 0;
    }

    void enqueue(Item item)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(item));
        }
        wake_.notify_one();
    }

    // The system disables the tap; its callback hears of it next.
    void disable(InputEventType why)
    {
        enabled_.store(false);
        {
            std::lock_guard lock(mutex_);
            // Ahead of the queued events, so the callback can enable the tap again before they are
            // looked at; otherwise run lets them pass by.
            queue_.push_front(Item{.event = InputEvent(why), .notice = true});
        }
        wake_.notify_one();
    }

private:
    void loop()
    {
        while (true) {
            Item item;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                // Stopping wins over a filled queue: the destructor forwards what is left without
                // running the callback.
                if (stopping_)
                    return;
                item = std::move(queue_.front());
                queue_.pop_front();
            }
            run(std::move(item));
        }
    }

    void run(Item item)
    {
        if (item.notice) {
            callback_(item.event.type(), item.event);
            return;
        }
        // Disabled since the event was queued: it passes by.
        if (!enabled_.load()) {
            core_->forward(std::move(item), rank_);
            return;
        }
        // Kept because the callback may change the event in place, and an overrun must send on the
        // event as it came.
        const InputEvent original = item.event;
        const TimePoint start = core_->now();
        InputEvent* result = callback_(item.event.type(), item.event);
        const Duration took = core_->now() - start;
        // Strictly longer: with a limit of 1 s, a callback of exactly 1 s keeps its result. One
        // that overruns loses it, even a null that would have dropped the event.
        if (took.count() > core_->limitNanoseconds.load()) {
            // Too late to wait for: the event went on unchanged, and the tap is disabled.
            {
                std::lock_guard lock(core_->mutex);
                ++core_->timeouts;
            }
            disable(InputEventType::tapDisabledByTimeout);
            item.event = original;
            core_->forward(std::move(item), rank_);
            return;
        }
        if (!result) {
            core_->drop();
            return;
        }
        if (result != &item.event)
            item.event = *result;
        core_->forward(std::move(item), rank_);
    }

    std::shared_ptr<Core> core_;
    const EventMask mask_;
    const TapCallback callback_;
    const std::int64_t rank_;
    std::atomic<bool> enabled_{true};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

void SimEventStream::Core::enter(Item item)
{
    if (item.event.timestamp() == 0) {
        const auto sinceStart = now().time_since_epoch();
        // Zero means not stamped yet, so a clock standing at 0 gives 1 instead.
        item.event.setTimestamp(std::uint64_t(std::max<std::int64_t>(sinceStart.count(), 1)));
    }
    pointer->follow(item.event);
    // Taken only here, since now locks the same non-recursive mutex.
    std::lock_guard lock(mutex);
    ++inFlight;
    forwardLocked(std::move(item), std::numeric_limits<std::int64_t>::min());
}

void SimEventStream::Core::forward(Item item, std::int64_t after)
{
    std::lock_guard lock(mutex);
    forwardLocked(std::move(item), after);
}

// Called with the core's mutex held. Going by rank keeps an event's place while the chain changes:
// with taps of ranks -3, -2 and -1, an event leaving -2 goes to -1, even if -2 has left the chain
// meanwhile. A tap added later gets -4 and does not see it.
void SimEventStream::Core::forwardLocked(Item item, std::int64_t after)
{
    // The session's taps see what enters at the devices or in the session, not what is posted
    // after them.
    if (item.enteredAt != EventTapLocation::annotatedSession) {
        for (Tap* tap : chain) {
            if (tap->rank() > after && tap->takes(item)) {
                // Taking the tap's mutex inside the core's fits the lock order. The tap cannot be
                // destroyed meanwhile, because its destructor must first leave the chain under the
                // core's mutex.
                tap->enqueue(std::move(item));
                return;
            }
        }
    }
    // Reached on the caller's thread when no tap takes the event, as for every event posted at the
    // annotated session; it is then logged before post returns.
    log.append(Delivery{.process = frontProcess.load(),
                        .event = item.event,
                        .enteredAt = item.enteredAt,
                        .posted = item.posted});
    // Still under the mutex, which keeps the calls in log order and is why an observer that locks
    // it again through the stream would hang.
    if (observer)
        observer(log.constLast());
    if (--inFlight == 0)
        idle.notify_all();
}

void SimEventStream::Core::drop()
{
    std::lock_guard lock(mutex);
    if (--inFlight == 0)
        idle.notify_all();
}

TimePoint SimEventStream::Core::now() const
{
    std::shared_ptr<const std::function<TimePoint()>> clock;
    {
        std::lock_guard lock(mutex);
        // The copy keeps the function alive while it runs outside the mutex, even if setStopwatch
        // replaces it meanwhile.
        clock = stopwatch;
    }
    if (clock)
        return (*clock)();
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

SimEventStream::SimEventStream(std::shared_ptr<SimPointer> pointer)
    : core_(std::make_shared<Core>(std::move(pointer)))
{}

SimEventStream::~SimEventStream() = default;

std::unique_ptr<EventTapPort> SimEventStream::createTap(const QString& threadName, EventMask mask,
                                                        TapCallback callback)
{
    std::int64_t rank = 0;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->refused)
            return nullptr;
        rank = --core_->nextRank;
    }
    auto tap = std::make_unique<Tap>(core_, threadName, mask, std::move(callback), rank);
    std::lock_guard lock(core_->mutex);
    auto& chain = core_->chain;
    // The mutex was free while the tap was built, so two calls can arrive here out of order: if
    // rank -2 is in already, rank -1 goes in behind it.
    chain.insert(std::upper_bound(chain.begin(), chain.end(), rank,
                                  [](std::int64_t r, const Tap* t) { return r < t->rank(); }),
                 tap.get());
    return tap;
}

void SimEventStream::post(const InputEvent& event, EventTapLocation location)
{
    core_->enter(Item{.event = event, .enteredAt = location, .posted = true});
}

void SimEventStream::inject(const InputEvent& event)
{
    core_->enter(Item{.event = event, .enteredAt = EventTapLocation::hid, .posted = false});
}

void SimEventStream::setTapsRefused(bool refused)
{
    std::lock_guard lock(core_->mutex);
    core_->refused = refused;
}

void SimEventStream::setCallbackLimit(Duration limit)
{
    core_->limitNanoseconds.store(limit.count());
}

void SimEventStream::setStopwatch(std::function<TimePoint()> now)
{
    // An empty function leaves no stopwatch, which brings back the steady clock.
    auto shared =
        now ? std::make_shared<const std::function<TimePoint()>>(std::move(now)) : nullptr;
    std::lock_guard lock(core_->mutex);
    core_->stopwatch = std::move(shared);
}

void SimEventStream::disableTapsByUserInput()
{
    std::lock_guard lock(core_->mutex);
    // Covers taps that are disabled already, so their callbacks get the notice as well.
    for (Tap* tap : core_->chain)
        tap->disable(InputEventType::tapDisabledByUserInput);
}

void SimEventStream::setFrontProcess(qint64 processId)
{
    core_->frontProcess.store(processId);
}

void SimEventStream::setDeliveryObserver(std::function<void(const Delivery&)> observer)
{
    std::lock_guard lock(core_->mutex);
    core_->observer = std::move(observer);
}

QList<SimEventStream::Delivery> SimEventStream::deliveries() const
{
    std::lock_guard lock(core_->mutex);
    return core_->log;
}

QList<InputEvent> SimEventStream::eventLog(qint64 processId) const
{
    std::lock_guard lock(core_->mutex);
    QList<InputEvent> events;
    for (const Delivery& delivery : core_->log) {
        if (delivery.process == processId)
            events.append(delivery.event);
    }
    return events;
}

void SimEventStream::clearDeliveries()
{
    std::lock_guard lock(core_->mutex);
    core_->log.clear();
}

bool SimEventStream::waitUntilDelivered(Duration timeout) const
{
    std::unique_lock lock(core_->mutex);
    return core_->idle.wait_for(lock, timeout, [this] { return core_->inFlight == 0; });
}

int SimEventStream::tapCount() const
{
    std::lock_guard lock(core_->mutex);
    return int(core_->chain.size());
}

int SimEventStream::timeouts() const
{
    std::lock_guard lock(core_->mutex);
    return core_->timeouts;
}

} // namespace platform
