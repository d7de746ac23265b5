/*
 * Turns single events into desktop switches, -1 for left and 1 for right. A key chord is decided
 * from one event, while a swipe takes two calls: the gesture stores its direction in
 * pendingSwipe_, and the next call takes it out, whatever event it brings.
 */
#include "platform/desktop_switch_events.h"

#include <cstdint>
#include <utility>

namespace platform {

namespace {

constexpr std::uint32_t swipeFrameType = 29;
constexpr std::uint32_t swipeGestureType = 30;
constexpr std::uint16_t gestureKindField = 110;
constexpr std::uint16_t progressField = 124;
constexpr std::uint16_t phaseField = 132;
constexpr std::int64_t desktopSwipeKind = 23;
constexpr std::int64_t endedPhase = 4;
constexpr std::int64_t leftArrowKey = 123;
constexpr std::int64_t rightArrowKey = 124;

} // namespace

std::optional<int> DesktopSwitchEvents::see(const InputEvent& event, EventTapLocation enteredAt)
{
    // The frame must follow its gesture at once.
    const std::optional<int> swipe = std::exchange(pendingSwipe_, std::nullopt);
    const auto type = static_cast<std::uint32_t>(event.type());
    if (type == swipeGestureType) {
        if (event.integerField(EventField(gestureKindField)) == desktopSwipeKind &&
            event.integerField(EventField(phaseField)) == endedPhase) {
            const double progress = event.doubleField(EventField(progressField));
            // Only the sign counts: a progress of -0.3 stores -1, and 0 stores nothing.
            if (progress != 0)
                pendingSwipe_ = progress < 0 ? -1 : 1;
        }
        return std::nullopt;
    }
    // Empty unless the event just before was a finished swipe; a key press between the two loses
    // the swipe.
    if (type == swipeFrameType)
        return swipe;
    if (event.type() != InputEventType::keyDown || enteredAt != EventTapLocation::hid)
        return std::nullopt;
    namespace flag = event_flags;
    const std::int64_t key = event.integerField(EventField::keyboardEventKeycode);
    const std::uint64_t wanted = flag::control | flag::numericPad | flag::secondaryFn;
    const std::uint64_t others = flag::shift | flag::alternate | flag::command;
    // All three wanted bits must be set, so Control alone fails, and adding Shift fails the second
    // test. Flags outside both masks are ignored.
    if ((key != leftArrowKey && key != rightArrowKey) || (event.flags() & wanted) != wanted ||
        (event.flags() & others) != 0)
        return std::nullopt;
    return key == leftArrowKey ? -1 : 1;
}

} // namespace platform
