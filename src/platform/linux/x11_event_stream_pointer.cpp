// The X11 event taps' pointer: the devices and their axes, where the pointer is, the raw
// events it makes, buttons and motion.
#include "platform/linux/x11_event_stream_parts.h"

namespace platform {

using namespace x11_event_stream_parts;

namespace {

// Presses of the same button this close in time and place count as one multiple click.
constexpr auto multiClickGap = std::chrono::milliseconds(500);
// Checked on each axis separately, so a press up to 4 units away both across and down still
// counts.
constexpr double multiClickSlop = 4;

} // namespace

// Fills axes_ and xtestDevices_ in one blocking round trip. It may run again, as follow does for
// an unknown source: entries already there are overwritten and none are removed. Without a reply
// both stay as they were.
void X11EventStream::Tap::readDevices()
{
    ReplyPtr<xcb_input_xi_query_device_reply_t> reply(xcb_input_xi_query_device_reply(
        connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!reply)
        return;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
        const QByteArray name(xcb_input_xi_device_info_name(it.data),
                              xcb_input_xi_device_info_name_length(it.data));
        if (name.contains("XTEST"))
            xtestDevices_.insert(it.data->deviceid);
        // Every device gets an entry, even one with no valuators, whose two axes then stay
        // unknown. That keeps follow from taking it for a newly plugged device.
        Axes axes;
        for (auto classes = xcb_input_xi_device_info_classes_iterator(it.data); classes.rem > 0;
             xcb_input_device_class_next(&classes)) {
            if (classes.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR)
                continue;
            const auto* valuator =
                reinterpret_cast<const xcb_input_valuator_class_t*>(classes.data);
            // Only valuators 0 and 1, x and y, move the pointer. The check also keeps the index
            // inside the two-element axis array, as devices may number further valuators for
            // scrolling or pressure.
            if (valuator->number > 1)
                continue;
            Axis& axis = axes.axis[valuator->number];
            axis.known = true;
            axis.absolute = valuator->mode == XCB_INPUT_VALUATOR_MODE_ABSOLUTE;
            axis.min = fixed(valuator->min);
            axis.max = fixed(valuator->max);
        }
        axes_[it.data->deviceid] = axes;
    }
}

// Turns a 32.32 fixed-point number into a double; the divisor is 2 to the 32nd. The fraction is
// unsigned and is added even to a negative whole part: integral -2 with frac 0x80000000 gives -2 +
// 0.5 = -1.5.
double X11EventStream::Tap::fixed(xcb_input_fp3232_t value)
{
    return double(value.integral) + double(value.frac) / 4294967296.0;
}

// Sets pointer_ from the server with a blocking round trip. If no reply comes the old position
// stays, and the count restarts all the same, so the next periodic ask is a full movesBetweenAsks
// moves away.
void X11EventStream::Tap::askPointer()
{
    ReplyPtr<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    if (reply)
        pointer_ = QPointF(reply->root_x, reply->root_y);
    movesSinceAsked_ = 0;
}

// Brings pointer_ up to date for one raw motion, either from the event's own axis values or by
// asking the server. Where the server's answer is used the function returns at once, since that
// answer already contains this move and adding the values would count it twice.
void X11EventStream::Tap::follow(const xcb_ge_generic_event_t* generic, bool fromXTest)
{
    // Raw motion events have the same layout as raw button presses, so the press type and its
    // accessors serve for both.
    const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(generic);
    auto found = axes_.find(raw->sourceid);
    if (found == axes_.end()) {
        // A device plugged in since: its axes are read once.
        readDevices();
        // Keeps the axes readDevices has just stored, or adds an entry with unknown axes if the
        // query did not list the device. Either way the next event from this source finds an entry
        // and does not query all devices again.
        found = axes_.try_emplace(raw->sourceid).first;
        askPointer();
        return;
    }
    // A posted move takes the server's position unless another move is already waiting behind it.
    // In that case the answer would be too new, and the event's own values are used below.
    if (fromXTest && !moveFollows_ && askPointerAtEvent())
        return;
    // Only moves from real devices are counted. The periodic ask bounds how far the running sum
    // can stray from the server's pointer, for example after a warp.
    if (!fromXTest && ++movesSinceAsked_ >= movesBetweenAsks) {
        askPointer();
        return;
    }
    const Axes& axes = found->second;
    const std::uint32_t* mask = xcb_input_raw_button_press_valuator_mask(raw);
    const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues(raw);
    const int words = raw->valuators_len;
    double moved[2] = {0, 0};
    bool present[2] = {false, false};
    int index = 0;
    // Values are packed: one is stored for each set mask bit, with no gap for a clear one. If only
    // bit 1 is set, values[0] is the y movement, which is why index advances apart from bit. The
    // words * 32 bound keeps an empty mask from being read.
    for (int bit = 0; bit < words * 32 && bit < 2; ++bit) {
        if ((mask[bit / 32] & (1u << (bit % 32))) == 0)
            continue;
        moved[bit] = fixed(values[index++]);
        present[bit] = true;
    }
    double position[2] = {pointer_.x(), pointer_.y()};
    // The largest valid coordinates: a screen 1920 wide runs from 0 to 1919.
    const double extent[2] = {double(screenSize_.width() - 1), double(screenSize_.height() - 1)};
    for (int i = 0; i < 2; ++i) {
        const Axis& axis = axes.axis[i];
        if (!present[i])
            continue;
        if (fromXTest) {
            // XTest values are taken as screen positions, whatever mode the device's axes report.
            position[i] = moved[i];
        } else if (!axis.known) {
            // Without the axis mode a value could be a step or a position, so the server decides.
            // position is a local copy, so an x already worked out is dropped, not half applied.
            askPointer();
            return;
        } else if (axis.absolute) {
            const double span = axis.max - axis.min;
            // Maps the device range onto the screen: with a range of 0 to 1000, a value of 500 on
            // a 1920 wide screen gives 0.5 * 1919 = 959.5, cut to 959 below. An empty range would
            // divide by zero, so the value is then used as it is.
            position[i] = span > 0 ? (moved[i] - axis.min) / span * extent[i] : moved[i];
        } else {
            position[i] += moved[i];
        }
        // Keeps whole pixels inside the screen. std::clamp needs its upper bound to be no less
        // than 0, so screenSize_ must be at least 1 by 1.
        position[i] = std::clamp(std::trunc(position[i]), 0.0, extent[i]);
    }
    pointer_ = QPointF(position[0], position[1]);
}

// Takes over the pointer and the modifiers already held, which no later raw event would report as
// pressed. Bits are only added to modifiers_, never cleared here.
void X11EventStream::Tap::readPointerAndModifiers()
{
    ReplyPtr<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    if (!reply)
        return;
    pointer_ = QPointF(reply->root_x, reply->root_y);
    // The mask tells that a modifier is held but not on which side, so the left key is assumed.
    // Mod1 and Mod4 are by convention Alt and Super; Lock is a toggle and gets no side bit.
    const std::uint16_t mask = reply->mask;
    if (mask & XCB_MOD_MASK_SHIFT)
        modifiers_ |= flag::shift | flag::deviceLeftShift;
    if (mask & XCB_MOD_MASK_CONTROL)
        modifiers_ |= flag::control | flag::deviceLeftControl;
    if (mask & XCB_MOD_MASK_1)
        modifiers_ |= flag::alternate | flag::deviceLeftAlternate;
    if (mask & XCB_MOD_MASK_4)
        modifiers_ |= flag::command | flag::deviceLeftCommand;
    if (mask & XCB_MOD_MASK_LOCK)
        modifiers_ |= flag::alphaShift;
}

void X11EventStream::Tap::selectRawEvents()
{
    // The request expects the mask words directly behind the header, so the two are laid out
    // together and only the head is passed. mask_len counts 32-bit words, here one.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{};
    selection.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.head.mask_len = 1;
    selection.mask =
        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
        XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
        XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    // Waited for: the tap sees every event from the moment createTap returns.
    std::free(xcb_request_check(
        connection_, xcb_input_xi_select_events_checked(connection_, root_, 1, &selection.head)));
}

// Handles the waiting events in arrival order while looking one event ahead, so that follow and
// button can know whether a move comes next. held_ owns the events until they are popped;
// askPointerAtEvent may add more to it during handle.
void X11EventStream::Tap::drainRawEvents()
{
    // Only this poll reads from the socket. The later ones take what has already been read, so
    // they do not themselves keep the loop going under a steady stream of input.
    if (xcb_generic_event_t* first = xcb_poll_for_event(connection_))
        held_.push_back(first);
    while (!held_.empty()) {
        xcb_generic_event_t* event = held_.front();
        held_.pop_front();
        if (held_.empty()) {
            if (xcb_generic_event_t* next = xcb_poll_for_queued_event(connection_))
                held_.push_back(next);
        }
        // The current event is already popped, so the front of held_ is its successor. This must
        // be set before handle, which relies on it.
        moveFollows_ = !held_.empty() && isRawMotion(held_.front());
        handle(event);
        std::free(event);
        // Looked at again because a round trip inside handle may have read more events into the
        // queue. Without this they would wait for the next drain.
        if (held_.empty()) {
            if (xcb_generic_event_t* next = xcb_poll_for_queued_event(connection_))
                held_.push_back(next);
        }
    }
}

// The mask strips the top bit, which marks events sent by another client. The type must be checked
// before the cast, because event_type exists only in generic events.
bool X11EventStream::Tap::isRawMotion(const xcb_generic_event_t* event)
{
    return (event->response_type & 0x7F) == XCB_GE_GENERIC &&
           reinterpret_cast<const xcb_ge_generic_event_t*>(event)->event_type ==
               XCB_INPUT_RAW_MOTION;
}

// Asks where the pointer is and accepts the answer only if it still fits the event being handled.
// If a press at x 100 is followed by a queued move to 140, the server says 140; the function
// returns false and pointer_ stays at 100.
bool X11EventStream::Tap::askPointerAtEvent()
{
    ReplyPtr<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    // Events the server sent before its reply have been read by now. They go behind those already
    // held, which keeps arrival order, and are searched for moves the answer would include.
    while (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection_))
        held_.push_back(queued);
    if (!reply || std::any_of(held_.begin(), held_.end(), isRawMotion))
        return false;
    pointer_ = QPointF(reply->root_x, reply->root_y);
    movesSinceAsked_ = 0;
    return true;
}

void X11EventStream::Tap::button(std::uint32_t xButton, bool down, bool fromXTest)
{
    const std::uint16_t rawType = down ? XCB_INPUT_RAW_BUTTON_PRESS : XCB_INPUT_RAW_BUTTON_RELEASE;
    // Done before any early return, so that a posted wheel release or a button 0 event also uses
    // up its expectation instead of leaving it for a later event.
    const std::int64_t marker = own(rawType, xButton, fromXTest);
    // Buttons 4 to 7 are the wheels' notches: up, down, left, right.
    const bool wheel = xButton >= 4 && xButton <= 7;
    // A warp moves the pointer without a raw move: where a press, a release or a notch
    // lands is asked of the server (one round trip; they are few beside the moves), unless
    // a move came after it, which the answer would already count.
    if ((down || !wheel) && xButton != 0 && !moveFollows_)
        askPointerAtEvent();
    // A notch arrives as a press and a release; the press alone makes the scroll event. Up and
    // left are positive, so button 5 gives a vertical -1.
    if (wheel) {
        if (!down)
            return;
        const int vertical = xButton == 4 ? 1 : xButton == 5 ? -1 : 0;
        const int horizontal = xButton == 6 ? 1 : xButton == 7 ? -1 : 0;
        InputEvent event =
            InputEvent::scrollWheel(nullptr, ScrollEventUnit::line, 2, vertical, horizontal);
        finish(event, marker);
        deliver(event);
        return;
    }
    if (xButton == 0)
        return;
    // X numbers left, middle, right, four wheel directions, then the side buttons.
    const int number = xButton == 1   ? mouse_button::left
                       : xButton == 2 ? mouse_button::center
                       : xButton == 3 ? mouse_button::right
                                      : int(xButton) - 5;
    // Side buttons have been shifted down by 5 above, so X button 8 is number 3 and 9 is number 4;
    // post adds the 5 back.
    InputEventType type;
    if (number == mouse_button::left)
        type = down ? InputEventType::leftMouseDown : InputEventType::leftMouseUp;
    else if (number == mouse_button::right)
        type = down ? InputEventType::rightMouseDown : InputEventType::rightMouseUp;
    else
        type = down ? InputEventType::otherMouseDown : InputEventType::otherMouseUp;
    // A button beyond the bitset still makes its event, but motion will not report a drag for it.
    if (number < int(buttonsDown_.size()))
        buttonsDown_.set(std::size_t(number), down);
    InputEvent event = InputEvent::mouse(nullptr, type, pointer_, number);
    if (down) {
        const SteadyClock::time_point now = SteadyClock::now();
        const QPointF away = pointer_ - lastClickAt_;
        // Each press is compared with the one before it, not with the first of the run: presses at
        // 0, 400 and 800 ms in one place count 1, 2, 3. Another button starts again at 1.
        if (number == lastClickButton_ && now - lastClickTime_ <= multiClickGap &&
            std::abs(away.x()) <= multiClickSlop && std::abs(away.y()) <= multiClickSlop)
            ++clickCount_;
        else
            clickCount_ = 1;
        lastClickButton_ = number;
        lastClickTime_ = now;
        lastClickAt_ = pointer_;
    }
    // A release leaves the count alone, so it carries the number of the latest press.
    event.setIntegerField(EventField::mouseEventClickState, clickCount_);
    finish(event, marker);
    deliver(event);
}

// Turns one raw motion into a move or drag event. The delta is the change in the tracked pointer,
// not the device's own values, so it is 0 when pushing against a screen edge and includes any
// correction from the server.
void X11EventStream::Tap::motion(const xcb_ge_generic_event_t* generic, bool fromXTest)
{
    // Moves have no detail, and post records them with 0 as well, so the two match.
    const std::int64_t marker = own(XCB_INPUT_RAW_MOTION, 0, fromXTest);
    const QPointF from = pointer_;
    follow(generic, fromXTest);
    const QPointF delta = pointer_ - from;
    InputEventType type = InputEventType::mouseMoved;
    int number = 0;
    // With several buttons held, left wins over right and right over the rest; among the rest the
    // lowest number is reported.
    if (buttonsDown_.test(std::size_t(mouse_button::left))) {
        type = InputEventType::leftMouseDragged;
    } else if (buttonsDown_.test(std::size_t(mouse_button::right))) {
        type = InputEventType::rightMouseDragged;
        number = mouse_button::right;
    } else if (buttonsDown_.any()) {
        type = InputEventType::otherMouseDragged;
        for (std::size_t i = 0; i < buttonsDown_.size(); ++i) {
            if (buttonsDown_.test(i)) {
                number = int(i);
                break;
            }
        }
    }
    InputEvent event = InputEvent::mouse(nullptr, type, pointer_, number);
    event.setIntegerField(EventField::mouseEventDeltaX, std::int64_t(delta.x()));
    event.setIntegerField(EventField::mouseEventDeltaY, std::int64_t(delta.y()));
    finish(event, marker);
    deliver(event);
}

} // namespace platform
