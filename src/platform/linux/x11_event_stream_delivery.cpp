// The X11 event taps' thread: reading the server's events, making input events of keys and
// delivering them to the tap's callback.
#include "platform/linux/x11_event_stream_parts.h"

namespace platform {

using namespace x11_event_stream_parts;

// Adds to a counter the loop polls beside its two sockets. The count stays readable until the loop
// reads it, so a wake sent before poll begins still ends that poll, and several wakes fold into
// one.
void X11EventStream::Tap::wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

void X11EventStream::Tap::loop()
{
    const int fd = xcb_get_file_descriptor(connection_);
    const int grabFd = xcb_get_file_descriptor(grabber_);
    bool grabberReadable = true;
    while (!stopping_.load()) {
        drainRawEvents();
        // The grabs' socket is read only when it has something (rare: grabbed presses).
        if (grabberReadable) {
            drain(grabber_, [this](auto* event) { grabbed(event); });
        } else {
            // Waiting for a reply or a request check can read grabbed presses off the socket into
            // xcb's queue, where poll cannot see them. The queue is therefore emptied on each
            // pass, even when the socket is quiet.
            while (xcb_generic_event_t* event = xcb_poll_for_queued_event(grabber_)) {
                grabbed(event);
                std::free(event);
            }
        }
        // Comes after both drains, so that a raw event just read can still answer its press before
        // the press is given up.
        settleOverdue();
        if (stopping_.load())
            return;
        if (xcb_connection_has_error(connection_) || xcb_connection_has_error(grabber_)) {
            stopHearing();
            if (!lost_) {
                lost_ = true;
                qWarning("Input: the connection to the X server was lost; the tap sees "
                         "nothing more");
            }
            return;
        }
        // xcb buffers requests: unflushed ones would stay in the client while poll sleeps.
        xcb_flush(connection_);
        xcb_flush(grabber_);
        pollfd fds[3] = {{fd, POLLIN, 0}, {grabFd, POLLIN, 0}, {wake_, POLLIN, 0}};
        // A grabbed press whose raw event is late, and a keyboard the switcher could not
        // take yet, are looked at again soon.
        const bool keyboardPending = this->keyboardPending();
        // -1 sleeps until a descriptor is ready, and the nearer deadline wins: with a press
        // waiting and 3500 ms to the next regrab the timeout is 20, with nothing waiting it is
        // 3500.
        int timeout = waiting_.empty() && !keyboardPending ? -1 : 20;
        if (const int regrab = untilRegrab(); regrab >= 0)
            timeout = timeout < 0 ? regrab : std::min(timeout, regrab);
        // After a failed poll (a signal, say) revents tells nothing, so the next pass reads the
        // grabs' socket to find out.
        if (poll(fds, 3, timeout) < 0) {
            grabberReadable = true;
            continue;
        }
        regrabMissing();
        if (keyboardPending) {
            retakeKeyboard();
            grabberReadable = true;
        }
        grabberReadable = fds[1].revents != 0; // its end or an error too
        // Reading sets the counter back to zero; left unread, it would make every later poll
        // return at once.
        if (fds[2].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
        }
    }
}

void X11EventStream::Tap::handle(const xcb_generic_event_t* event)
{
    // The top bit only marks an event sent by another client, so it is masked off before the type
    // is compared.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_GE_GENERIC) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension == xiOpcode_)
            handleRaw(generic);
    }
}

void X11EventStream::Tap::handleRaw(const xcb_ge_generic_event_t* generic)
{
    // The raw key, button and motion events share these leading fields, so one cast serves for the
    // source device, the detail and the time.
    const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(generic);
    const bool fromXTest = xtestDevices_.contains(raw->sourceid);
    // Counted before the mask or the enabled state is looked at. Each tap adds its own, so one
    // move heard by two taps adds 2: only a change of the count has a meaning.
    if (generic->event_type == XCB_INPUT_RAW_MOTION ||
        generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS ||
        generic->event_type == XCB_INPUT_RAW_BUTTON_RELEASE)
        core_->pointerEvents.fetch_add(1);
    switch (generic->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE:
        key(raw->detail, raw->time, generic->event_type == XCB_INPUT_RAW_KEY_PRESS, fromXTest);
        break;
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        button(raw->detail, generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS, fromXTest);
        break;
    case XCB_INPUT_RAW_MOTION:
        motion(generic, fromXTest);
        break;
    default:
        break;
    }
}

void X11EventStream::Tap::key(std::uint32_t xCode, std::uint32_t time, bool down, bool fromXTest)
{
    // Every path of a press ends here, so that a grabbed press gets its answer. `kept` means the
    // tap dropped the event; it must be stored before settle, which reads it.
    const auto press = [&](bool kept) {
        if (!down || xCode >= dropped_.size())
            return;
        dropped_.set(xCode, kept);
        rawPressTime_[xCode] = time;
        settle(std::uint8_t(xCode), time);
    };
    const std::optional<int> code = x11_key_table::macKeyCode(xCode);
    const std::uint16_t rawType = down ? XCB_INPUT_RAW_KEY_PRESS : XCB_INPUT_RAW_KEY_RELEASE;
    // A key outside the table makes no event for the callback. Its press counts as not dropped.
    if (!code) {
        own(rawType, xCode, fromXTest);
        press(false);
        return;
    }
    InputEvent event;
    if (const auto modifier = x11_key_table::modifierKey(*code)) {
        // The first press sets the bit, its release makes no event, and the next press clears it.
        if (modifier->flag == flag::alphaShift) {
            // Caps Lock changes its state at each press.
            if (!down) {
                own(rawType, xCode, fromXTest);
                return;
            }
            modifiers_ ^= flag::alphaShift;
        } else {
            if (down)
                modifiers_ |= modifier->device;
            else
                modifiers_ &= ~modifier->device;
            updateModifierFlag(*modifier);
        }
        event = InputEvent(InputEventType::flagsChanged);
        event.setIntegerField(EventField::keyboardEventKeycode, *code);
        event.setFlags(modifiers_ | x11_key_table::keyFlags(*code));
    } else {
        event = InputEvent::keyboard(nullptr, *code, down);
        // keysDown_ still holds the state before this event, so a press of a key already down is a
        // repeat. The bit must be updated only after this test.
        const bool repeat = down && keysDown_.test(xCode);
        if (repeat)
            event.setIntegerField(EventField::keyboardEventAutorepeat, 1);
        event.setFlags(modifiers_ | x11_key_table::keyFlags(*code));
    }
    if (xCode < keysDown_.size())
        keysDown_.set(xCode, down);
    event.setLocation(pointer_);
    if (const std::int64_t marker = own(rawType, xCode, fromXTest))
        event.setIntegerField(EventField::eventSourceUserData, marker);
    press(deliver(event) == nullptr);
}

// With both Shift keys down, letting go of the left one leaves the right one's bit, so the Shift
// flag stays until that goes too. The caller must change the side bit first.
void X11EventStream::Tap::updateModifierFlag(const x11_key_table::ModifierKey& modifier)
{
    std::uint64_t sides = 0;
    switch (modifier.flag) {
    case flag::shift:
        sides = flag::deviceLeftShift | flag::deviceRightShift;
        break;
    case flag::control:
        sides = flag::deviceLeftControl | flag::deviceRightControl;
        break;
    case flag::alternate:
        sides = flag::deviceLeftAlternate | flag::deviceRightAlternate;
        break;
    case flag::command:
        sides = flag::deviceLeftCommand | flag::deviceRightCommand;
        break;
    default:
        return;
    }
    if (modifiers_ & sides)
        modifiers_ |= modifier.flag;
    else
        modifiers_ &= ~modifier.flag;
}

// key() does not use this, since its flags also include those of the key itself. A marker of 0
// means no posted event was matched, and the field is left alone.
void X11EventStream::Tap::finish(InputEvent& event, std::int64_t marker)
{
    event.setLocation(pointer_);
    event.setFlags(modifiers_);
    if (marker)
        event.setIntegerField(EventField::eventSourceUserData, marker);
}

InputEvent* X11EventStream::Tap::deliver(InputEvent& event)
{
    // The time stamp is also the callback's start.
    const SteadyClock::time_point start = SteadyClock::now();
    event.setTimestamp(std::uint64_t(
        std::max<std::int64_t>(std::chrono::nanoseconds(start.time_since_epoch()).count(), 1)));
    // Handing back the event itself means "not dropped", so a disabled tap or an unwanted type
    // lets a grabbed press go on.
    if (!enabled_.load() || (mask_ & eventMaskBit(event.type())) == 0)
        return &event;
    InputEvent* answer = callback_(event.type(), event);
    const auto took = std::chrono::nanoseconds(SteadyClock::now() - start).count();
    // The time is checked after the callback returns; a running one is not interrupted. At the
    // limit of 1 s, a callback that takes 1.2 s and answers null has that answer ignored, and the
    // event counts as passed.
    if (took > core_->limitNanoseconds.load()) {
        // Too late to hold the event for: it went on, and the tap is disabled.
        enabled_.store(false);
        // The tap is already disabled here, so a setEnabled(true) made by the callback on this
        // notice lasts.
        InputEvent notice(InputEventType::tapDisabledByTimeout);
        callback_(notice.type(), notice);
        return &event;
    }
    return answer;
}

} // namespace platform
