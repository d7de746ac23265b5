#pragma once

#include "platform/desktop_switch_events.h"
#include "platform/event_stream.h"

#include <functional>
#include <mutex>

namespace platform {

// The event stream where this system offers none to the program yet: no tap can be made (the
// caller reports it as a missing permission) and posted events reach no program. The desktop
// switches among them (Control+arrow at the HID level, a completed desktop swipe) are carried
// out through `switchDesktop` when one is given, as the system would act on them.
class AbsentEventStream final : public EventStream {
public:
    // `switchDesktop` gets -1 or 1; any thread.
    explicit AbsentEventStream(std::function<void(int)> switchDesktop = {})
        : switchDesktop_(std::move(switchDesktop))
    {}

    std::unique_ptr<EventTapPort> createTap(const QString&, EventMask, TapCallback) override
    {
        return nullptr;
    }
    void post(const InputEvent& event, EventTapLocation location) override
    {
        if (!switchDesktop_)
            return;
        std::optional<int> step;
        {
            std::lock_guard lock(mutex_);
            step = switches_.see(event, location);
        }
        if (step)
            switchDesktop_(*step);
    }

    bool postsPointerEvents() const override { return false; }
    // Linux keeps no Command (Super) shortcuts of its own for programs to leave alone.
    bool systemHasCommandShortcuts() const override { return false; }

private:
    const std::function<void(int)> switchDesktop_;
    std::mutex mutex_;
    DesktopSwitchEvents switches_;
};

} // namespace platform
