#pragma once

namespace platform {

// One tap made by EventStream::createTap. While enabled, its callback sees each event of its
// mask on the tap's own thread before the applications do. The system may disable it (a
// callback that ran too long, or the user's own input); the callback then hears of it and may
// enable it again. Destroying the port removes the tap: a callback in progress finishes first,
// later events pass by, and the tap's thread has ended when the destructor returns.
class EventTapPort {
public:
    EventTapPort() = default;
    EventTapPort(const EventTapPort&) = delete;
    EventTapPort& operator=(const EventTapPort&) = delete;
    virtual ~EventTapPort() = default;

    // Any thread, the tap's own included.
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

} // namespace platform
