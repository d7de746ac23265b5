#pragma once

#include "platform/event_stream.h"

namespace platform {

// The event stream where this system offers none to the program yet: no tap can be made (the
// caller reports it as a missing permission) and posted events go nowhere.
class AbsentEventStream final : public EventStream {
public:
    std::unique_ptr<EventTapPort> createTap(const QString&, EventMask, TapCallback) override
    {
        return nullptr;
    }
    void post(const InputEvent&, EventTapLocation) override {}
};

} // namespace platform
