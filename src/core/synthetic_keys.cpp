/*
 * Builds a key-down and then a key-up with the same code and flags and posts both to the
 * platform's event stream.
 */
#include "core/synthetic_keys.h"

#include "platform/input_event.h"
#include "platform/platform.h"

namespace SyntheticKeys {

void post(int keyCode, std::uint64_t flags, platform::EventTapLocation tap)
{
    platform::Platform* platform = platform::Platform::currentIfInstalled();
    if (!platform || keyCode < 0 || keyCode > 0xFFFF)
        return;
    const platform::EventSource source{.state = platform::EventSourceState::combinedSession,
                                       .userData = ownEventMarker};
    for (const bool down : {true, false}) {
        platform::InputEvent event = platform::InputEvent::keyboard(&source, keyCode, down);
        event.setFlags(flags);
        // Set on the event as well as on its source, so the marker does not depend on what the
        // event takes over from the source.
        event.setIntegerField(platform::EventField::eventSourceUserData, ownEventMarker);
        platform->eventStream().post(event, tap);
    }
}

} // namespace SyntheticKeys
