#pragma once

#include <QString>

#include <optional>

namespace platform {

// Keeping the machine from sleeping for this user, and what its lid does. Only the user of the
// session in front may keep it awake. Calls may block for a moment (a system service answers).
// Main thread.
class SleepPrevention {
public:
    // The lid and what closing it does now.
    struct Lid {
        bool closed = false;
        // An external screen or a dock is attached: closing the lid does nothing then.
        bool docked = false;
        // What closing the lid does on battery and on external power ("suspend", "ignore",
        // "hibernate"...); empty for external power means the same as on battery.
        QString action;
        QString actionOnExternalPower;
    };

    SleepPrevention() = default;
    SleepPrevention(const SleepPrevention&) = delete;
    SleepPrevention& operator=(const SleepPrevention&) = delete;
    virtual ~SleepPrevention() = default;

    // Whether a session of this user is the active one on its seat (the user is in front).
    virtual bool userInFront() = 0;
    // Keeps the machine from sleeping, idling and suspending on the lid until release; true
    // once held (also when held already), false with the system's reason when it refused.
    virtual bool hold(const QString& reason, QString* error) = 0;
    // Lets the machine sleep again; nothing when nothing is held.
    virtual void release() = 0;
    virtual bool isHeld() const = 0;
    // The lid; nothing when the system cannot tell.
    virtual std::optional<Lid> lid() = 0;
    // Puts the machine to sleep now; false with the reason when the system refused.
    virtual bool sleepNow(QString* error) = 0;
};

} // namespace platform
