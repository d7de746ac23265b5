/*
 * Builds one two-wheel pixel scroll event and hands it to the platform's event stream. The smooth
 * scroller's thread calls it with the whole pixels of each nonzero tick; the own-event marker goes
 * on both the source and the event's own field before posting.
 */
#include "input/synthetic_scroll.h"

#include "core/synthetic_keys.h"
#include "platform/platform.h"

namespace SyntheticScroll {

platform::InputEvent make(int wheel1, int wheel2)
{
    const platform::EventSource source{.state = platform::EventSourceState::hidSystem,
                                       .userData = SyntheticKeys::ownEventMarker};
    platform::InputEvent event = platform::InputEvent::scrollWheel(
        &source, platform::ScrollEventUnit::pixel, 2, wheel1, wheel2);
    event.setIntegerField(platform::EventField::scrollWheelEventIsContinuous, 1);
    event.setIntegerField(platform::EventField::eventSourceUserData, SyntheticKeys::ownEventMarker);
    return event;
}

void post(int wheel1, int wheel2)
{
    if (platform::Platform* platform = platform::Platform::currentIfInstalled())
        platform->eventStream().post(make(wheel1, wheel2), platform::EventTapLocation::session);
}

} // namespace SyntheticScroll
