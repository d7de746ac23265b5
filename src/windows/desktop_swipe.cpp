/*
 * Turns one phase of a desktop swipe into a pair of synthetic events and posts them to the session
 * event stream. A whole switch takes two calls, and nothing is kept between them, so the caller
 * keeps their order.
 */
#include "windows/desktop_swipe.h"

#include "core/synthetic_keys.h"
#include "platform/event_stream.h"
#include "platform/input_event.h"
#include "platform/platform.h"
#include "platform/pointer.h"

void DesktopSwipe::post(int phaseNumber, double progress, double velocity)
{
    platform::Platform* platform = platform::Platform::currentIfInstalled();
    if (!platform)
        return;
    using platform::EventField;
    // Made without a source, the events stand where the pointer is.
    const QPointF at = platform->pointer().location();
    // The frame carries just its place and type; phase, progress and velocity travel in the
    // gesture.
    platform::InputEvent frame{platform::InputEventType(frameType)};
    frame.setLocation(at);
    frame.setIntegerField(EventField(eventType), frameType);
    platform::InputEvent gesture{platform::InputEventType(gestureType)};
    gesture.setLocation(at);
    gesture.setIntegerField(EventField(eventType), gestureType);
    gesture.setIntegerField(EventField(gestureKind), desktopSwipeKind);
    gesture.setIntegerField(EventField(phase), phaseNumber);
    // This stays 1 for both ways: left or right is told by the signs of progress and velocity.
    gesture.setIntegerField(EventField(swipeDirection), 1);
    gesture.setDoubleField(EventField(swipeProgress), progress);
    gesture.setDoubleField(EventField(velocityX), velocity);
    gesture.setDoubleField(EventField(velocityY), 0);
    for (platform::InputEvent* event : {&gesture, &frame}) {
        event->setIntegerField(EventField::eventSourceUserData, SyntheticKeys::ownEventMarker);
        platform->eventStream().post(*event, platform::EventTapLocation::session);
    }
}
