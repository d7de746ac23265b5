// The X11 event stream's posted events: sent through XTest, and known again when they come
// back to a tap.
#include "platform/linux/x11_event_stream_parts.h"

namespace platform {

using namespace x11_event_stream_parts;

namespace {

// A posted event that did not come back by then never will (the server dropped it).
constexpr auto expectationLifetime = std::chrono::seconds(2);

} // namespace

// Finds the marker post recorded for this raw event and uses it up. 0 means that the event was not
// posted here, carried no marker, or came back too late.
std::int64_t X11EventStream::Tap::own(std::uint16_t rawType, std::uint32_t detail, bool fromXTest)
{
    // Posted events come back only through the XTest devices, so real input skips the lock and the
    // search.
    if (!fromXTest)
        return 0;
    std::lock_guard lock(expectedMutex_);
    if (expected_.empty())
        return 0;
    const SteadyClock::time_point now = SteadyClock::now();
    // The oldest expectation is at the front, so the loop can stop at the first one still young
    // enough. This relies on expectations being added in time order.
    while (!expected_.empty() && now - expected_.front().at > expectationLifetime)
        expected_.pop_front();
    // The oldest match is taken and erased, so two equal posts get their markers back in the order
    // they were sent. Others ahead of it stay, since their events may still arrive.
    for (auto it = expected_.begin(); it != expected_.end(); ++it) {
        if (it->rawType == rawType && it->detail == detail) {
            const std::int64_t userData = it->userData;
            expected_.erase(it);
            return userData;
        }
    }
    return 0;
}

// Turns one event into XTest requests on the poster connection. The lock is held to the end, so
// the requests of two posting threads do not mix, and it covers the state kept between calls:
// addedModifiers, carriedPixels and switchedArrow. Without a connection the event is dropped.
void X11EventStream::post(const InputEvent& event, EventTapLocation location)
{
    Core& core = *core_;
    std::lock_guard lock(core.postMutex);
    xcb_connection_t* const connection = core.poster;
    if (!connection)
        return;
    if (core.switchDesktop) {
        // An event recognised as a desktop switch is carried out through the callback and never
        // sent. Its key code is kept so that the matching key up can be swallowed below. The
        // callback runs with postMutex held.
        if (const std::optional<int> step = core.switches.see(event, location)) {
            core.switchedArrow = int(event.integerField(EventField::keyboardEventKeycode));
            core.switchDesktop(*step);
            return;
        }
    }
    const std::int64_t marker = event.integerField(EventField::eventSourceUserData);
    const auto fake = [&](std::uint8_t type, std::uint8_t detail, QPointF at = {}) {
        xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, core.posterRoot,
                            std::int16_t(std::lround(at.x())), std::int16_t(std::lround(at.y())),
                            XCB_NONE);
        // An unmarked event needs no expectation: own answers 0 for whatever it does not find,
        // which is the same marker.
        if (marker == 0)
            return;
        // The server takes core event types but a tap sees raw ones, so the expectation is stored
        // under the raw type that own will be asked for.
        std::uint16_t rawType = 0;
        switch (type) {
        case XCB_KEY_PRESS:
            rawType = XCB_INPUT_RAW_KEY_PRESS;
            break;
        case XCB_KEY_RELEASE:
            rawType = XCB_INPUT_RAW_KEY_RELEASE;
            break;
        case XCB_BUTTON_PRESS:
            rawType = XCB_INPUT_RAW_BUTTON_PRESS;
            break;
        case XCB_BUTTON_RELEASE:
            rawType = XCB_INPUT_RAW_BUTTON_RELEASE;
            break;
        default:
            rawType = XCB_INPUT_RAW_MOTION;
            detail = 0;
            break;
        }
        core.expect({rawType, detail, marker, SteadyClock::now()});
    };
    const auto moveTo = [&](QPointF at) { fake(XCB_MOTION_NOTIFY, 0, at); };
    const int code = int(event.integerField(EventField::keyboardEventKeycode));
    const auto button = [&](bool down) {
        const auto number = event.integerField(EventField::mouseEventButtonNumber);
        // The reverse of the numbering in Tap::button: left, right and center become 1, 3 and 2,
        // and number 3 becomes X button 8.
        const std::uint8_t xButton = number == mouse_button::left     ? 1
                                     : number == mouse_button::right  ? 3
                                     : number == mouse_button::center ? 2
                                                                      : std::uint8_t(number + 5);
        // XTest presses a button wherever the pointer is, so the pointer has to be moved to the
        // event's place first.
        moveTo(event.location());
        fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, xButton);
    };

    switch (event.type()) {
    case InputEventType::keyDown:
    case InputEventType::keyUp: {
        const bool down = event.type() == InputEventType::keyDown;
        // The press of this arrow became a desktop switch and was never sent, so its release must
        // not be either. -1 means that no arrow is waiting.
        if (!down && code == core.switchedArrow) {
            core.switchedArrow = -1;
            break;
        }
        const std::optional<std::uint8_t> key = x11_key_table::xKeyCode(code);
        if (!key)
            break;
        if (down) {
            // The event's modifiers are pressed around it.
            std::vector<std::uint8_t>& added = core.addedModifiers[*key];
            const std::pair<std::uint64_t, int> modifiers[] = {
                {flag::control, key_code::control},
                {flag::alternate, key_code::option},
                {flag::shift, key_code::shift},
                {flag::command, key_code::command},
            };
            // Pressed in table order and released in reverse. For Ctrl+Shift+T the X keys go down
            // as 37, 50, 28 and come up as 28, 50, 37.
            for (const auto& [bit, modifierCode] : modifiers) {
                if ((event.flags() & bit) == 0)
                    continue;
                // Read without a check because all four codes are in the key table; one added here
                // must be there too.
                const std::uint8_t modifierKey = *x11_key_table::xKeyCode(modifierCode);
                // A repeated key down finds its modifiers already listed and does not press them
                // again, so one key up releases each of them once.
                if (std::find(added.begin(), added.end(), modifierKey) != added.end())
                    continue;
                added.push_back(modifierKey);
                fake(XCB_KEY_PRESS, modifierKey);
            }
            fake(XCB_KEY_PRESS, *key);
        } else {
            // The key goes up before its modifiers, so it is never held without them in between.
            // The list is then erased, so that the next press starts afresh.
            fake(XCB_KEY_RELEASE, *key);
            const auto added = core.addedModifiers.find(*key);
            if (added != core.addedModifiers.end()) {
                for (auto it = added->second.rbegin(); it != added->second.rend(); ++it)
                    fake(XCB_KEY_RELEASE, *it);
                core.addedModifiers.erase(added);
            }
        }
        break;
    }
    case InputEventType::flagsChanged: {
        const std::optional<std::uint8_t> key = x11_key_table::xKeyCode(code);
        const auto modifier = x11_key_table::modifierKey(code);
        // A code with no X key, or one that is not a modifier, is dropped.
        if (!key || !modifier)
            break;
        const bool down = modifier->flag == flag::alphaShift || (event.flags() & modifier->flag);
        fake(XCB_KEY_PRESS, *key);
        if (!down || modifier->flag == flag::alphaShift)
            fake(XCB_KEY_RELEASE, *key);
        break;
    }
    case InputEventType::leftMouseDown:
    case InputEventType::rightMouseDown:
    case InputEventType::otherMouseDown:
        button(true);
        break;
    case InputEventType::leftMouseUp:
    case InputEventType::rightMouseUp:
    case InputEventType::otherMouseUp:
        button(false);
        break;
    case InputEventType::mouseMoved:
    case InputEventType::leftMouseDragged:
    case InputEventType::rightMouseDragged:
    case InputEventType::otherMouseDragged:
        moveTo(event.location());
        break;
    case InputEventType::scrollWheel: {
        // A wheel click per line of a line scroll. The pixels of a continuous scroll (a glide
        // sends a notch as many small steps) add up, and each click's worth of them makes one
        // click, half a click's worth or more counting as a click; what is left over is kept
        // for the next scroll, so that a run of steps makes as many clicks as its sum does.
        const bool continuous = event.integerField(EventField::scrollWheelEventIsContinuous) != 0;
        const auto notches = [&](EventField lines, EventField pixels, double& carried) {
            const std::int64_t count = event.integerField(lines);
            // A line scroll with a count uses it directly and leaves the carried pixels alone. One
            // with a count of 0 falls through to its pixels, like a continuous scroll.
            if (count != 0 && !continuous)
                return count;
            const double points = event.doubleField(pixels);
            // A NaN or infinity added to the carried sum would stay there and spoil every later
            // scroll.
            if (!std::isfinite(points))
                return std::int64_t(0);
            carried += points;
            // If a click were worth 10 pixels, steps of 4, 4 and 4 would give sums of 4, 8 and 2:
            // no click, one click leaving -2, then none. The remainder can be negative because of
            // the rounding.
            const auto clicks = std::int64_t(std::lround(carried / pixelsPerClick));
            carried -= double(clicks) * pixelsPerClick;
            return clicks;
        };
        const std::int64_t vertical =
            notches(EventField::scrollWheelEventDeltaAxis1,
                    EventField::scrollWheelEventPointDeltaAxis1, core.carriedPixels[0]);
        const std::int64_t horizontal =
            notches(EventField::scrollWheelEventDeltaAxis2,
                    EventField::scrollWheelEventPointDeltaAxis2, core.carriedPixels[1]);
        const auto click = [&](std::uint8_t xButton, std::int64_t times) {
            for (std::int64_t i = 0; i < times; ++i) {
                fake(XCB_BUTTON_PRESS, xButton);
                fake(XCB_BUTTON_RELEASE, xButton);
            }
        };
        // The sign picks the wheel button and the size the number of clicks. For 0 a button is
        // still picked, but the loop sends nothing.
        click(vertical > 0 ? 4 : 5, std::abs(vertical));
        click(horizontal > 0 ? 6 : 7, std::abs(horizontal));
        break;
    }
    default:
        // Media keys and gestures have no XTest form.
        break;
    }
    // Sends what is still buffered; without it the requests could sit in the connection until some
    // later call.
    xcb_flush(connection);
}

} // namespace platform
