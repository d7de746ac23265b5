// The X11 event taps' grabs: the claimed shortcuts and the held keyboard taken from the
// server, taken again when lost, and the grabbed keys settled.
#include "platform/linux/x11_event_stream_parts.h"

namespace platform {

using namespace x11_event_stream_parts;

namespace {

// The X modifier mask of the Mac modifier flags: Shift, Control, Mod1 (Alt), Mod4 (Super).
std::uint16_t xModifiers(std::uint64_t flags)
{
    // Flags without a case here, the side bits among them, are ignored: Command with Shift gives
    // 0x40 | 0x01 = 0x41.
    std::uint16_t mask = 0;
    if (flags & flag::shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (flags & flag::control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (flags & flag::alternate)
        mask |= XCB_MOD_MASK_1;
    if (flags & flag::command)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

void X11EventStream::Tap::grab(const std::vector<KeyChord>& chords, std::set<KeyChord>& failed)
{
    std::lock_guard lock(grabMutex_);
    for (const KeyChord& chord : grabbed_)
        ungrab(chord);
    grabbed_.clear();
    missing_.clear();
    // Asked once for the whole list, since each probe waits for the server.
    const bool winHeld = winKeyHeldElsewhere();
    winKeyHeld_.store(winHeld);
    // A chord whose key has no X code lands in neither list: it is not reported as held by another
    // client, nor tried again.
    for (const KeyChord& chord : chords) {
        if (grabOne(chord, winHeld))
            grabbed_.push_back(chord);
        else if (x11_key_table::xKeyCode(chord.keyCode))
            missing_.push_back(chord);
    }
    failed.insert(missing_.begin(), missing_.end());
    nextRegrab_ = std::chrono::steady_clock::now() + regrabInterval;
    xcb_flush(grabber_);
    // What the checks read off the connection meanwhile waits in its queue: the tap's
    // thread looks there again.
    wake();
}

std::vector<KeyChord> X11EventStream::Tap::missing() const
{
    std::lock_guard lock(grabMutex_);
    return missing_;
}

bool X11EventStream::Tap::holdKeyboard(bool held)
{
    bool done = true;
    {
        std::lock_guard lock(keyboardMutex_);
        // The wish is kept even when the grab fails; the tap's thread goes by it when it tries
        // again.
        keyboardWanted_ = held;
        if (held) {
            done = grabKeyboard();
        } else {
            // Waited for: the keyboard is the programs' again when this returns.
            std::free(xcb_request_check(grabber_,
                                        xcb_ungrab_keyboard_checked(grabber_, XCB_CURRENT_TIME)));
        }
        keyboardHeld_.store(held && done);
    }
    // The loop may be asleep without a limit. Waking it makes it see the pending keyboard and
    // begin its 20 ms retries.
    wake();
    return done;
}

// Probes by grabbing the bare key: the server refuses a key and modifier combination that another
// client has grabbed.
bool X11EventStream::Tap::winKeyHeldElsewhere()
{
    for (const int winKey : {key_code::command, key_code::rightCommand}) {
        const std::optional<std::uint8_t> code = x11_key_table::xKeyCode(winKey);
        if (!code)
            continue;
        xcb_generic_error_t* error = xcb_request_check(
            grabber_, xcb_grab_key_checked(grabber_, 1, root_, 0, *code, XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC));
        if (error) {
            std::free(error);
            return true;
        }
        // The probe's own grab is let go of at once, or the programs would lose the lone Win key.
        xcb_ungrab_key(grabber_, *code, root_, 0);
    }
    return false;
}

bool X11EventStream::Tap::grabOne(const KeyChord& chord, bool winHeld)
{
    const std::optional<std::uint8_t> key = x11_key_table::xKeyCode(chord.keyCode);
    if (!key)
        return false;
    // Where another client takes the Win key itself, it acts on the key whatever follows it (a
    // menu of its own, the chord's other key passed on): a Win chord is not the shell's there.
    if (winHeld && (chord.modifiers & flag::command))
        return false;
    // All the requests are sent before the first is checked, so the combinations share about one
    // round trip instead of taking one each.
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t locks : lockCombinations()) {
        // The synchronous keyboard mode freezes the keyboard at the press until allow() answers
        // it; the pointer runs on.
        cookies.push_back(xcb_grab_key_checked(grabber_, 1, root_,
                                               std::uint16_t(xModifiers(chord.modifiers) | locks),
                                               *key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
    }
    bool taken = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(grabber_, cookie)) {
            taken = false;
            std::free(error);
        }
    }
    // If one combination is refused the others are given back, or the chord would work only in
    // some states of the locks.
    if (!taken)
        ungrab(chord);
    return taken;
}

void X11EventStream::Tap::regrabMissing()
{
    // Remembered until the lock is released: gatherFailures reads the taps' chords again, and
    // missing() takes the same mutex, which cannot be locked twice by one thread.
    bool taken = false;
    {
        std::lock_guard lock(grabMutex_);
        if (missing_.empty() || std::chrono::steady_clock::now() < nextRegrab_)
            return;
        nextRegrab_ = std::chrono::steady_clock::now() + regrabInterval;
        const bool winHeld = winKeyHeldElsewhere();
        winKeyHeld_.store(winHeld);
        std::erase_if(missing_, [&](const KeyChord& chord) {
            if (!grabOne(chord, winHeld))
                return false;
            grabbed_.push_back(chord);
            taken = true;
            return true;
        });
        xcb_flush(grabber_);
    }
    if (taken)
        core_->gatherFailures();
}

int X11EventStream::Tap::untilRegrab() const
{
    std::lock_guard lock(grabMutex_);
    if (missing_.empty())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        nextRegrab_ - std::chrono::steady_clock::now());
    // An overdue try gives 0, not a negative number, which the loop would take as no limit: 1500
    // ms left gives 1500, 300 ms past gives 0.
    return int(std::clamp<qint64>(left.count(), 0, regrabInterval.count() * 1000));
}

bool X11EventStream::Tap::grabKeyboard()
{
    ReplyPtr<xcb_grab_keyboard_reply_t> reply(
        xcb_grab_keyboard_reply(grabber_,
                                xcb_grab_keyboard(grabber_, 0, root_, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr));
    // A null reply means the request failed; a reply can still carry a refusal, such as another
    // client's grab, in its status.
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

bool X11EventStream::Tap::keyboardPending()
{
    std::lock_guard lock(keyboardMutex_);
    return keyboardWanted_ && !keyboardHeld_.load();
}

void X11EventStream::Tap::retakeKeyboard()
{
    std::lock_guard lock(keyboardMutex_);
    // Checked again under the lock, because holdKeyboard(false) may have come while the loop
    // slept; the keyboard must not be taken after that.
    if (keyboardWanted_ && !keyboardHeld_.load() && grabKeyboard())
        keyboardHeld_.store(true);
}

std::vector<std::uint16_t> X11EventStream::Tap::lockCombinations() const
{
    // A key grab matches the exact modifier state, so each state of the two locks needs its own.
    // With Num Lock on Mod2 these are 0, 0x02, 0x10 and 0x12.
    return {0, XCB_MOD_MASK_LOCK, numLockMask_, std::uint16_t(XCB_MOD_MASK_LOCK | numLockMask_)};
}

void X11EventStream::Tap::ungrab(const KeyChord& chord)
{
    const std::optional<std::uint8_t> key = x11_key_table::xKeyCode(chord.keyCode);
    if (!key)
        return;
    for (const std::uint16_t locks : lockCombinations())
        xcb_ungrab_key(grabber_, *key, root_, std::uint16_t(xModifiers(chord.modifiers) | locks));
}

void X11EventStream::Tap::findLockMasks()
{
    constexpr std::uint8_t numLockKey = 77;
    ReplyPtr<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(
        connection_, xcb_get_modifier_mapping(connection_), nullptr));
    // Without a reply the mask stays at its initial Mod2.
    if (!reply)
        return;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    // The reply holds eight rows, one per modifier bit, of perModifier key codes each. With 4 per
    // row, the key found at index 17 is in row 4, which gives 1 << 4 = 0x10, Mod2.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (keys[modifier * perModifier + i] == numLockKey)
                numLockMask_ = std::uint16_t(1u << modifier);
        }
    }
}

void X11EventStream::Tap::grabbed(const xcb_generic_event_t* event)
{
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // While the whole keyboard is held, a grabbed press does not wait for the tap's answer: it is
    // kept from the programs and the keyboard runs on.
    if (keyboardHeld_.load()) {
        allow(true, press->time);
        return;
    }
    // The raw event left the server first, on the other connection.
    drainRawEvents();
    // Queued before settle, which answers only queued presses. If the raw event was already
    // handled the answer goes out now; otherwise key() settles it when that event comes.
    waiting_.push_back({press->detail, press->time, SteadyClock::now()});
    settle(press->detail, press->time);
}

void X11EventStream::Tap::settle(std::uint8_t key, std::uint32_t time)
{
    // The raw event and the grabbed press carry the same server time, which tells this press from
    // an earlier one of the same key. Whichever arrives second finds the match.
    if (rawPressTime_[key] != time)
        return;
    const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                 [&](const Waiting& w) { return w.key == key && w.time == time; });
    if (it == waiting_.end())
        return;
    // Taken off the queue as it is answered, so that settleOverdue does not answer it again.
    waiting_.erase(it);
    allow(dropped_.test(key), time);
}

void X11EventStream::Tap::settleOverdue()
{
    // Nothing waits most of the time: no clock read then (one per event at 1 kHz moves).
    if (waiting_.empty())
        return;
    const SteadyClock::time_point now = SteadyClock::now();
    // Presses are queued in order of arrival, so the first young one ends the search: of two that
    // waited 250 and 90 ms, the first is replayed and the second stays.
    while (!waiting_.empty() && now - waiting_.front().since > std::chrono::milliseconds(200)) {
        allow(false, waiting_.front().time);
        waiting_.pop_front();
    }
}

void X11EventStream::Tap::allow(bool keep, std::uint32_t time)
{
    // Async thaws the keyboard and the press goes no further; replay ends the grab and has the
    // server process the press again for the focused window.
    xcb_allow_events(grabber_, keep ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD, time);
    // Sent at once, since the keyboard stays frozen for the whole session until the server has
    // this.
    xcb_flush(grabber_);
}

} // namespace platform
