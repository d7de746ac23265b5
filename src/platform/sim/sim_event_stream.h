#pragma once

#include "platform/clock.h"
#include "platform/event_stream.h"

#include <QList>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class SimPointer;

// The simulated desktop's event stream. Events enter it from the devices (inject) or from a
// program (post), move the simulated pointer, pass the enabled taps whose mask takes them, head
// first, each on its tap's own thread, and land in the event log of the application in front
// when they arrive. A callback that runs longer than the limit gets its tap disabled, and hears
// of it before its next event. Thread-safe.
class SimEventStream final : public EventStream {
public:
    // One event that reached an application.
    struct Delivery {
        qint64 process = 0; // the front application when it arrived; 0 when there was none
        InputEvent event;
        EventTapLocation enteredAt = EventTapLocation::hid;
        bool posted = false; // posted by a program, rather than a device's own
    };

    explicit SimEventStream(std::shared_ptr<SimPointer> pointer);
    ~SimEventStream() override;

    std::unique_ptr<EventTapPort> createTap(const QString& threadName, EventMask mask,
                                            TapCallback callback) override;
    void post(const InputEvent& event, EventTapLocation location) override;
    bool postsPointerEvents() const override { return postsPointerEvents_.load(); }

    std::vector<KeyChord> unavailableChords() const override
    {
        const std::lock_guard lock(heldMutex_);
        return held_;
    }

    // Scripting.
    // Another program holds these chords (none at first), as a window manager's bindings.
    void setHeldChords(std::vector<KeyChord> chords)
    {
        const std::lock_guard lock(heldMutex_);
        held_ = std::move(chords);
    }
    // A device's event: it enters at the HID level.
    void inject(const InputEvent& event);
    // Whether createTap is refused, as without the permissions (it is not at first).
    void setTapsRefused(bool refused);
    // How long a callback may run before its tap is disabled (1 s at first).
    void setCallbackLimit(Duration limit);
    // The clock that times callbacks and stamps events (the machine's monotonic clock at
    // first), so a test can make a callback overrun without waiting. Called on the taps'
    // threads; set it before the events it should time.
    void setStopwatch(std::function<TimePoint()> now);
    // Whether posted pointer events reach the applications (they do at first).
    void setPostsPointerEvents(bool posts) { postsPointerEvents_.store(posts); }
    // The system disables every tap for the user's input, as a secure text field would.
    void disableTapsByUserInput();
    // The application in front, whose log receives events (0: none).
    void setFrontProcess(qint64 processId);
    // Sees every event as it reaches the applications, in order, on the thread that delivers
    // it, before waitUntilDelivered returns: how the simulated system acts on the events
    // (switching desktops, dragging windows). It must not call back into the stream.
    void setDeliveryObserver(std::function<void(const Delivery&)> observer);

    // Records.
    QList<Delivery> deliveries() const;
    // The events that reached one application, in order.
    QList<InputEvent> eventLog(qint64 processId) const;
    void clearDeliveries();
    // Waits until every event that entered so far was delivered or dropped. False when
    // `timeout` passed first (a callback still running, say).
    bool waitUntilDelivered(Duration timeout = std::chrono::seconds(10)) const;
    int tapCount() const;
    // How many times a tap was disabled because its callback ran too long.
    int timeouts() const;

private:
    std::atomic<bool> postsPointerEvents_{true};
    mutable std::mutex heldMutex_;
    std::vector<KeyChord> held_;
    struct Core;
    struct Item;
    class Tap;

    std::shared_ptr<Core> core_;
};

} // namespace platform
