#include "platform/linux/x11_event_stream.h"

#include "platform/desktop_switch_events.h"
#include "platform/key_codes.h"
#include "platform/linux/x11_key_table.h"

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <set>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace platform {

namespace {

namespace flag = event_flags;

using SteadyClock = std::chrono::steady_clock;

// A posted event that did not come back by then never will (the server dropped it).
constexpr auto expectationLifetime = std::chrono::seconds(2);

// Presses of the same button this close in time and place count as one multiple click.
constexpr auto multiClickGap = std::chrono::milliseconds(500);
constexpr double multiClickSlop = 4;

constexpr std::uint64_t modifierFlags =
    flag::shift | flag::control | flag::alternate | flag::command;

struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using ReplyPtr = std::unique_ptr<T, ReplyFree>;

xcb_window_t rootOf(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : 0;
}

// Opens the display and checks for XInput 2.2 (raw events during grabs) and XTest; null when
// either is missing. `xiOpcode` gets XInput's major opcode.
xcb_connection_t* connectWithInput(const QByteArray& display, xcb_window_t* root,
                                   std::uint8_t* xiOpcode)
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty())
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(name.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(connection, &xcb_input_id);
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    bool usable = xi && xi->present && xtest && xtest->present;
    if (usable) {
        ReplyPtr<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
            connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
        usable = version && (version->major_version > 2 ||
                             (version->major_version == 2 && version->minor_version >= 2));
    }
    if (!usable) {
        xcb_disconnect(connection);
        return nullptr;
    }
    *root = rootOf(connection, screenNumber);
    *xiOpcode = xi->major_opcode;
    return connection;
}

// The X modifier mask of the Mac modifier flags: Shift, Control, Mod1 (Alt), Mod4 (Super).
std::uint16_t xModifiers(std::uint64_t flags)
{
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

// A chord as the keys are printed on a PC keyboard: "Ctrl+Alt+Shift+Win+L" (Command is the Win
// key here).
QByteArray describe(const KeyChord& chord)
{
    QByteArray text;
    if (chord.modifiers & flag::control)
        text += "Ctrl+";
    if (chord.modifiers & flag::alternate)
        text += "Alt+";
    if (chord.modifiers & flag::shift)
        text += "Shift+";
    if (chord.modifiers & flag::command)
        text += "Win+";
    return text + x11_key_table::keyName(chord.keyCode);
}

} // namespace

// A posted event on its way back: the raw event it makes and the user data it carried.
struct X11PostedEvent {
    std::uint16_t rawType = 0;
    std::uint32_t detail = 0;
    std::int64_t userData = 0;
    std::chrono::steady_clock::time_point at;
};
using Expected = X11PostedEvent;

struct X11EventStream::Core {
    QByteArray display;
    std::function<void(int)> switchDesktop;
    std::atomic<std::int64_t> limitNanoseconds{
        std::chrono::nanoseconds(std::chrono::seconds(1)).count()};

    // Posting, on a connection of its own.
    std::mutex postMutex;
    xcb_connection_t* poster = nullptr;
    xcb_window_t posterRoot = 0;
    DesktopSwitchEvents switches;
    // The arrow whose press became a desktop switch: its release is not posted either.
    int switchedArrow = -1;
    // The modifiers pressed for each posted key (by X key code), let go after its release.
    std::map<std::uint8_t, std::vector<std::uint8_t>> addedModifiers;
    // The pixels of continuous scrolls not yet posted as wheel clicks: vertical, horizontal.
    std::array<double, 2> carriedPixels{};

    // The taps and the grabs.
    mutable std::mutex mutex;
    std::vector<Tap*> taps;
    std::vector<KeyChord> claimed;
    std::set<KeyChord> unavailable;
    std::set<KeyChord> logged;
    bool keyboardHeld = false;

    void expect(const Expected& expected);
    void grabAll();
    // The chords some tap could not take, read again from the taps after one took more.
    void gatherFailures();
    void noteFailures(const std::set<KeyChord>& failed);
};

class X11EventStream::Tap final : public EventTapPort {
public:
    // `connection` hears the raw events, `grabber` holds the grabs: the X server gives no raw
    // events to the client that grabbed the device.
    Tap(std::shared_ptr<Core> core, xcb_connection_t* connection, xcb_connection_t* grabber,
        xcb_window_t root, std::uint8_t xiOpcode, EventMask mask, TapCallback callback)
        : core_(std::move(core)), connection_(connection), grabber_(grabber), root_(root),
          xiOpcode_(xiOpcode), mask_(mask), callback_(std::move(callback))
    {
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screens.rem > 0;
             xcb_screen_next(&screens)) {
            if (screens.data->root == root_)
                screenSize_ = QSize(screens.data->width_in_pixels, screens.data->height_in_pixels);
        }
        findLockMasks();
        readDevices();
        readPointerAndModifiers();
        selectRawEvents();
    }

    void start(const QString& threadName)
    {
        thread_ = std::thread([this] { loop(); });
        const QByteArray name = threadName.toUtf8().left(15);
        pthread_setname_np(thread_.native_handle(), name.constData());
    }

    ~Tap() override
    {
        {
            std::lock_guard lock(core_->mutex);
            // The keyboard goes with the tap that held it.
            if (!core_->taps.empty() && core_->taps.front() == this)
                core_->keyboardHeld = false;
            std::erase(core_->taps, this);
        }
        stopping_.store(true);
        wake();
        if (thread_.joinable())
            thread_.join();
        // The grabs are let go of before the connection closes, with a round trip: once the
        // tap has stopped, its chords are free to other programs (a closing connection's grabs
        // go only when the server gets to it).
        {
            std::lock_guard lock(grabMutex_);
            for (const KeyChord& chord : grabbed_)
                ungrab(chord);
            grabbed_.clear();
        }
        std::free(xcb_get_input_focus_reply(grabber_, xcb_get_input_focus(grabber_), nullptr));
        xcb_disconnect(grabber_);
        xcb_disconnect(connection_);
        if (wake_ >= 0)
            close(wake_);
    }

    bool isEnabled() const override { return enabled_.load(); }
    void setEnabled(bool enabled) override { enabled_.store(enabled); }

    void expect(const Expected& expected)
    {
        std::lock_guard lock(expectedMutex_);
        expected_.push_back(expected);
    }

    // Grabs `chords` in place of the chords grabbed before; adds those another client holds
    // to `failed`, and tries them again later from the tap's thread (regrabMissing). Any thread.
    void grab(const std::vector<KeyChord>& chords, std::set<KeyChord>& failed)
    {
        std::lock_guard lock(grabMutex_);
        for (const KeyChord& chord : grabbed_)
            ungrab(chord);
        grabbed_.clear();
        missing_.clear();
        for (const KeyChord& chord : chords) {
            if (grabOne(chord))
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

    // The chords another client held at the last try. Any thread.
    std::vector<KeyChord> missing() const
    {
        std::lock_guard lock(grabMutex_);
        return missing_;
    }

    // How often the chords another client holds are tried again: one it lets go of is the
    // taps' within twice this.
    static constexpr std::chrono::seconds regrabInterval{4};

    bool holdsKeyboard() const { return keyboardHeld_.load(); }

    // Grabs or lets go of the whole keyboard. False when the grab failed: it is tried again
    // from the tap's thread until it is taken or let go of (a manager may hold the keyboard for
    // a moment at the modifier's press, as icewm does for the Win key).
    bool holdKeyboard(bool held)
    {
        bool done = true;
        {
            std::lock_guard lock(keyboardMutex_);
            keyboardWanted_ = held;
            if (held) {
                done = grabKeyboard();
            } else {
                // Waited for: the keyboard is the programs' again when this returns.
                std::free(xcb_request_check(
                    grabber_, xcb_ungrab_keyboard_checked(grabber_, XCB_CURRENT_TIME)));
            }
            keyboardHeld_.store(held && done);
        }
        wake();
        return done;
    }

private:
    // Grabs one chord with every lock combination; false, and none of them kept, when another
    // client holds it (or it has no X key). Under grabMutex_.
    bool grabOne(const KeyChord& chord)
    {
        const std::optional<std::uint8_t> key = x11_key_table::xKeyCode(chord.keyCode);
        if (!key)
            return false;
        std::vector<xcb_void_cookie_t> cookies;
        for (const std::uint16_t locks : lockCombinations()) {
            cookies.push_back(xcb_grab_key_checked(
                grabber_, 1, root_, std::uint16_t(xModifiers(chord.modifiers) | locks), *key,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
        }
        bool taken = true;
        for (const xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(grabber_, cookie)) {
                taken = false;
                std::free(error);
            }
        }
        if (!taken)
            ungrab(chord);
        return taken;
    }

    // On the tap's thread, once the interval has passed: grabs what another client let go of
    // since the last try, and tells the stream when some was taken.
    void regrabMissing()
    {
        bool taken = false;
        {
            std::lock_guard lock(grabMutex_);
            if (missing_.empty() || std::chrono::steady_clock::now() < nextRegrab_)
                return;
            nextRegrab_ = std::chrono::steady_clock::now() + regrabInterval;
            std::erase_if(missing_, [&](const KeyChord& chord) {
                if (!grabOne(chord))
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

    // How long the poll may wait before the next try of the missing chords; -1: no limit.
    int untilRegrab() const
    {
        std::lock_guard lock(grabMutex_);
        if (missing_.empty())
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            nextRegrab_ - std::chrono::steady_clock::now());
        return int(std::clamp<qint64>(left.count(), 0, regrabInterval.count() * 1000));
    }

    bool grabKeyboard()
    {
        ReplyPtr<xcb_grab_keyboard_reply_t> reply(
            xcb_grab_keyboard_reply(grabber_,
                                    xcb_grab_keyboard(grabber_, 0, root_, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr));
        return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    }

    // Whether the keyboard is wanted and not held yet.
    bool keyboardPending()
    {
        std::lock_guard lock(keyboardMutex_);
        return keyboardWanted_ && !keyboardHeld_.load();
    }

    // Tries again to take the keyboard wanted for the switcher.
    void retakeKeyboard()
    {
        std::lock_guard lock(keyboardMutex_);
        if (keyboardWanted_ && !keyboardHeld_.load() && grabKeyboard())
            keyboardHeld_.store(true);
    }

    void wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    }

    std::vector<std::uint16_t> lockCombinations() const
    {
        return {0, XCB_MOD_MASK_LOCK, numLockMask_,
                std::uint16_t(XCB_MOD_MASK_LOCK | numLockMask_)};
    }

    void ungrab(const KeyChord& chord)
    {
        const std::optional<std::uint8_t> key = x11_key_table::xKeyCode(chord.keyCode);
        if (!key)
            return;
        for (const std::uint16_t locks : lockCombinations())
            xcb_ungrab_key(grabber_, *key, root_,
                           std::uint16_t(xModifiers(chord.modifiers) | locks));
    }

    // The modifier bit that Num Lock sets (Mod2 nearly everywhere).
    void findLockMasks()
    {
        constexpr std::uint8_t numLockKey = 77;
        ReplyPtr<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(
            connection_, xcb_get_modifier_mapping(connection_), nullptr));
        if (!reply)
            return;
        const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply.get());
        const int perModifier = reply->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < perModifier; ++i) {
                if (keys[modifier * perModifier + i] == numLockKey)
                    numLockMask_ = std::uint16_t(1u << modifier);
            }
        }
    }

    // The devices: which ones XTest's posted events come from, and their pointer axes.
    void readDevices()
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
            Axes axes;
            for (auto classes = xcb_input_xi_device_info_classes_iterator(it.data); classes.rem > 0;
                 xcb_input_device_class_next(&classes)) {
                if (classes.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR)
                    continue;
                const auto* valuator =
                    reinterpret_cast<const xcb_input_valuator_class_t*>(classes.data);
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

    static double fixed(xcb_input_fp3232_t value)
    {
        return double(value.integral) + double(value.frac) / 4294967296.0;
    }

    // Where the pointer is now, asked of the server (a round trip).
    void askPointer()
    {
        ReplyPtr<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
        if (reply)
            pointer_ = QPointF(reply->root_x, reply->root_y);
        movesSinceAsked_ = 0;
    }

    // Follows the pointer by the moved axes of a raw motion (as the server moved it, after
    // acceleration): a round trip per move would cost more than the rest of the tap. The
    // server is asked again every few moves of a relative device and for a device not met
    // before, so that a warp or a barrier is not followed for long (the answer may already
    // count a move still on its way: off by that move until the next ask).
    //
    // XTest's raw moves do not say whether they were absolute or relative (automation sends
    // both, and a relative one's values are its deltas): the server is asked at each one that
    // no other move follows (they are few, unlike a mouse's); one that others follow, whose
    // place the server can no longer tell, is taken as absolute, as XTest clients (this
    // stream's posting included) most often send them.
    void follow(const xcb_ge_generic_event_t* generic, bool fromXTest)
    {
        const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(generic);
        auto found = axes_.find(raw->sourceid);
        if (found == axes_.end()) {
            // A device plugged in since: its axes are read once.
            readDevices();
            found = axes_.try_emplace(raw->sourceid).first;
            askPointer();
            return;
        }
        if (fromXTest && !moveFollows_ && askPointerAtEvent())
            return;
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
        for (int bit = 0; bit < words * 32 && bit < 2; ++bit) {
            if ((mask[bit / 32] & (1u << (bit % 32))) == 0)
                continue;
            moved[bit] = fixed(values[index++]);
            present[bit] = true;
        }
        double position[2] = {pointer_.x(), pointer_.y()};
        const double extent[2] = {double(screenSize_.width() - 1),
                                  double(screenSize_.height() - 1)};
        for (int i = 0; i < 2; ++i) {
            const Axis& axis = axes.axis[i];
            if (!present[i])
                continue;
            if (fromXTest) {
                position[i] = moved[i];
            } else if (!axis.known) {
                askPointer();
                return;
            } else if (axis.absolute) {
                const double span = axis.max - axis.min;
                position[i] = span > 0 ? (moved[i] - axis.min) / span * extent[i] : moved[i];
            } else {
                position[i] += moved[i];
            }
            position[i] = std::clamp(std::trunc(position[i]), 0.0, extent[i]);
        }
        pointer_ = QPointF(position[0], position[1]);
    }

    void readPointerAndModifiers()
    {
        ReplyPtr<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
        if (!reply)
            return;
        pointer_ = QPointF(reply->root_x, reply->root_y);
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

    void selectRawEvents()
    {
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
        std::free(xcb_request_check(connection_, xcb_input_xi_select_events_checked(
                                                     connection_, root_, 1, &selection.head)));
    }

    // Handles what waits on the raw events' connection.
    // As drain, looking one event ahead (whether a move follows in what was read); the events
    // a round trip queued while one was handled are held and handled next, in order.
    void drainRawEvents()
    {
        if (xcb_generic_event_t* first = xcb_poll_for_event(connection_))
            held_.push_back(first);
        while (!held_.empty()) {
            xcb_generic_event_t* event = held_.front();
            held_.pop_front();
            if (held_.empty()) {
                if (xcb_generic_event_t* next = xcb_poll_for_queued_event(connection_))
                    held_.push_back(next);
            }
            moveFollows_ = !held_.empty() && isRawMotion(held_.front());
            handle(event);
            std::free(event);
            if (held_.empty()) {
                if (xcb_generic_event_t* next = xcb_poll_for_queued_event(connection_))
                    held_.push_back(next);
            }
        }
    }

    static bool isRawMotion(const xcb_generic_event_t* event)
    {
        return (event->response_type & 0x7F) == XCB_GE_GENERIC &&
               reinterpret_cast<const xcb_ge_generic_event_t*>(event)->event_type ==
                   XCB_INPUT_RAW_MOTION;
    }

    // Where the pointer is as the event handled now happened, asked of the server: the answer
    // stands only when no raw move came in before it, since it would count that move (the
    // server sends the events it made before the answer). Whether it stood.
    bool askPointerAtEvent()
    {
        ReplyPtr<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
        while (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection_))
            held_.push_back(queued);
        if (!reply || std::any_of(held_.begin(), held_.end(), isRawMotion))
            return false;
        pointer_ = QPointF(reply->root_x, reply->root_y);
        movesSinceAsked_ = 0;
        return true;
    }

    // Reads the socket once, then what that read queued: a second read would most often find
    // nothing (a system call per event at 1 kHz moves); what comes later wakes the poll.
    template <class Handle> static void drain(xcb_connection_t* connection, Handle&& handle)
    {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        while (event) {
            handle(event);
            std::free(event);
            event = xcb_poll_for_queued_event(connection);
        }
    }

    void loop()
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
                while (xcb_generic_event_t* event = xcb_poll_for_queued_event(grabber_)) {
                    grabbed(event);
                    std::free(event);
                }
            }
            settleOverdue();
            if (stopping_.load())
                return;
            if (xcb_connection_has_error(connection_) || xcb_connection_has_error(grabber_)) {
                if (!lost_) {
                    lost_ = true;
                    qWarning("Input: the connection to the X server was lost; the tap sees "
                             "nothing more");
                }
                return;
            }
            xcb_flush(connection_);
            xcb_flush(grabber_);
            pollfd fds[3] = {{fd, POLLIN, 0}, {grabFd, POLLIN, 0}, {wake_, POLLIN, 0}};
            // A grabbed press whose raw event is late, and a keyboard the switcher could not
            // take yet, are looked at again soon.
            const bool keyboardPending = this->keyboardPending();
            int timeout = waiting_.empty() && !keyboardPending ? -1 : 20;
            if (const int regrab = untilRegrab(); regrab >= 0)
                timeout = timeout < 0 ? regrab : std::min(timeout, regrab);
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
            if (fds[2].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
            }
        }
    }

    void handle(const xcb_generic_event_t* event)
    {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == xiOpcode_)
                handleRaw(generic);
        }
    }

    // An event of the grabs' connection. At a grabbed chord's press the keyboard waits until
    // the grab lets go of it: swallowed, or replayed to the focused window, as the tap answered
    // the same press's raw event.
    void grabbed(const xcb_generic_event_t* event)
    {
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
            return;
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (keyboardHeld_.load()) {
            allow(true, press->time);
            return;
        }
        // The raw event left the server first, on the other connection.
        drainRawEvents();
        waiting_.push_back({press->detail, press->time, SteadyClock::now()});
        settle(press->detail, press->time);
    }

    // Answers the grabbed press of `key` at `time` once its raw event was handled.
    void settle(std::uint8_t key, std::uint32_t time)
    {
        if (rawPressTime_[key] != time)
            return;
        const auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
            return w.key == key && w.time == time;
        });
        if (it == waiting_.end())
            return;
        waiting_.erase(it);
        allow(dropped_.test(key), time);
    }

    // A grabbed press whose raw event never came goes on to the focused window.
    void settleOverdue()
    {
        // Nothing waits most of the time: no clock read then (one per event at 1 kHz moves).
        if (waiting_.empty())
            return;
        const SteadyClock::time_point now = SteadyClock::now();
        while (!waiting_.empty() && now - waiting_.front().since > std::chrono::milliseconds(200)) {
            allow(false, waiting_.front().time);
            waiting_.pop_front();
        }
    }

    void allow(bool keep, std::uint32_t time)
    {
        xcb_allow_events(grabber_, keep ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD,
                         time);
        xcb_flush(grabber_);
    }

    void handleRaw(const xcb_ge_generic_event_t* generic)
    {
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(generic);
        const bool fromXTest = xtestDevices_.contains(raw->sourceid);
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

    void key(std::uint32_t xCode, std::uint32_t time, bool down, bool fromXTest)
    {
        const auto press = [&](bool kept) {
            if (!down || xCode >= dropped_.size())
                return;
            dropped_.set(xCode, kept);
            rawPressTime_[xCode] = time;
            settle(std::uint8_t(xCode), time);
        };
        const std::optional<int> code = x11_key_table::macKeyCode(xCode);
        const std::uint16_t rawType = down ? XCB_INPUT_RAW_KEY_PRESS : XCB_INPUT_RAW_KEY_RELEASE;
        if (!code) {
            own(rawType, xCode, fromXTest);
            press(false);
            return;
        }
        InputEvent event;
        if (const auto modifier = x11_key_table::modifierKey(*code)) {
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

    // The side bits hold which keys are down; the modifier holds while either is.
    void updateModifierFlag(const x11_key_table::ModifierKey& modifier)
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

    void button(std::uint32_t xButton, bool down, bool fromXTest)
    {
        const std::uint16_t rawType =
            down ? XCB_INPUT_RAW_BUTTON_PRESS : XCB_INPUT_RAW_BUTTON_RELEASE;
        const std::int64_t marker = own(rawType, xButton, fromXTest);
        // Buttons 4 to 7 are the wheels' notches: up, down, left, right.
        const bool wheel = xButton >= 4 && xButton <= 7;
        // A warp moves the pointer without a raw move: where a press, a release or a notch
        // lands is asked of the server (one round trip; they are few beside the moves), unless
        // a move came after it, which the answer would already count.
        if ((down || !wheel) && xButton != 0 && !moveFollows_)
            askPointerAtEvent();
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
        InputEventType type;
        if (number == mouse_button::left)
            type = down ? InputEventType::leftMouseDown : InputEventType::leftMouseUp;
        else if (number == mouse_button::right)
            type = down ? InputEventType::rightMouseDown : InputEventType::rightMouseUp;
        else
            type = down ? InputEventType::otherMouseDown : InputEventType::otherMouseUp;
        if (number < int(buttonsDown_.size()))
            buttonsDown_.set(std::size_t(number), down);
        InputEvent event = InputEvent::mouse(nullptr, type, pointer_, number);
        if (down) {
            const SteadyClock::time_point now = SteadyClock::now();
            const QPointF away = pointer_ - lastClickAt_;
            if (number == lastClickButton_ && now - lastClickTime_ <= multiClickGap &&
                std::abs(away.x()) <= multiClickSlop && std::abs(away.y()) <= multiClickSlop)
                ++clickCount_;
            else
                clickCount_ = 1;
            lastClickButton_ = number;
            lastClickTime_ = now;
            lastClickAt_ = pointer_;
        }
        event.setIntegerField(EventField::mouseEventClickState, clickCount_);
        finish(event, marker);
        deliver(event);
    }

    void motion(const xcb_ge_generic_event_t* generic, bool fromXTest)
    {
        const std::int64_t marker = own(XCB_INPUT_RAW_MOTION, 0, fromXTest);
        const QPointF from = pointer_;
        follow(generic, fromXTest);
        const QPointF delta = pointer_ - from;
        InputEventType type = InputEventType::mouseMoved;
        int number = 0;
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

    void finish(InputEvent& event, std::int64_t marker)
    {
        event.setLocation(pointer_);
        event.setFlags(modifiers_);
        if (marker)
            event.setIntegerField(EventField::eventSourceUserData, marker);
    }

    // The user data of the posted event this raw event is, else 0.
    std::int64_t own(std::uint16_t rawType, std::uint32_t detail, bool fromXTest)
    {
        if (!fromXTest)
            return 0;
        std::lock_guard lock(expectedMutex_);
        if (expected_.empty())
            return 0;
        const SteadyClock::time_point now = SteadyClock::now();
        while (!expected_.empty() && now - expected_.front().at > expectationLifetime)
            expected_.pop_front();
        for (auto it = expected_.begin(); it != expected_.end(); ++it) {
            if (it->rawType == rawType && it->detail == detail) {
                const std::int64_t userData = it->userData;
                expected_.erase(it);
                return userData;
            }
        }
        return 0;
    }

    // Runs the callback; null when it dropped the event.
    InputEvent* deliver(InputEvent& event)
    {
        // The time stamp is also the callback's start.
        const SteadyClock::time_point start = SteadyClock::now();
        event.setTimestamp(std::uint64_t(
            std::max<std::int64_t>(std::chrono::nanoseconds(start.time_since_epoch()).count(), 1)));
        if (!enabled_.load() || (mask_ & eventMaskBit(event.type())) == 0)
            return &event;
        InputEvent* answer = callback_(event.type(), event);
        const auto took = std::chrono::nanoseconds(SteadyClock::now() - start).count();
        if (took > core_->limitNanoseconds.load()) {
            // Too late to hold the event for: it went on, and the tap is disabled.
            enabled_.store(false);
            InputEvent notice(InputEventType::tapDisabledByTimeout);
            callback_(notice.type(), notice);
            return &event;
        }
        return answer;
    }

    const std::shared_ptr<Core> core_;
    xcb_connection_t* const connection_;
    xcb_connection_t* const grabber_;
    const xcb_window_t root_;
    const std::uint8_t xiOpcode_;
    const EventMask mask_;
    const TapCallback callback_;
    std::atomic<bool> enabled_{true};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> keyboardHeld_{false};
    // Whether the switcher wants the keyboard; with the grab and its release.
    std::mutex keyboardMutex_;
    bool keyboardWanted_ = false;
    int wake_ = -1;
    std::thread thread_;
    std::uint16_t numLockMask_ = XCB_MOD_MASK_2;
    std::set<std::uint16_t> xtestDevices_;
    // The x and y axes of each device, by its id.
    struct Axis {
        bool known = false;
        bool absolute = false;
        double min = 0;
        double max = 0;
    };
    struct Axes {
        std::array<Axis, 2> axis;
    };
    std::map<std::uint16_t, Axes> axes_;
    QSize screenSize_;
    static constexpr int movesBetweenAsks = 32;
    int movesSinceAsked_ = 0;

    std::mutex expectedMutex_;
    std::deque<Expected> expected_;

    mutable std::mutex grabMutex_;
    std::vector<KeyChord> grabbed_;
    // The chords another client held at the last try, and when to try them again.
    std::vector<KeyChord> missing_;
    std::chrono::steady_clock::time_point nextRegrab_;

    // Tap thread only.
    QPointF pointer_;
    std::uint64_t modifiers_ = 0;
    std::bitset<256> keysDown_;
    // The key presses the tap dropped, by X key code, until the next press of the key.
    std::bitset<256> dropped_;
    // The time of each key's last raw press.
    std::array<std::uint32_t, 256> rawPressTime_{};
    // Grabbed presses waiting for the tap's answer.
    struct Waiting {
        std::uint8_t key = 0;
        std::uint32_t time = 0;
        SteadyClock::time_point since;
    };
    std::deque<Waiting> waiting_;
    std::bitset<32> buttonsDown_;
    // Whether a raw move comes next among the events read (while one is handled), and the
    // events read but not handled yet.
    bool moveFollows_ = false;
    std::deque<xcb_generic_event_t*> held_;
    int lastClickButton_ = -1;
    SteadyClock::time_point lastClickTime_;
    QPointF lastClickAt_;
    int clickCount_ = 0;
    bool lost_ = false;
};

void X11EventStream::Core::expect(const Expected& expected)
{
    std::lock_guard lock(mutex);
    for (Tap* tap : taps)
        tap->expect(expected);
}

void X11EventStream::Core::grabAll()
{
    std::set<KeyChord> failed;
    {
        std::lock_guard lock(mutex);
        for (Tap* tap : taps)
            tap->grab(claimed, failed);
    }
    noteFailures(failed);
}

void X11EventStream::Core::gatherFailures()
{
    std::set<KeyChord> failed;
    {
        std::lock_guard lock(mutex);
        for (Tap* tap : taps) {
            const std::vector<KeyChord> missing = tap->missing();
            failed.insert(missing.begin(), missing.end());
        }
    }
    noteFailures(failed);
}

void X11EventStream::Core::noteFailures(const std::set<KeyChord>& failed)
{
    std::lock_guard lock(mutex);
    for (const KeyChord& chord : unavailable) {
        if (!failed.contains(chord) &&
            std::binary_search(claimed.begin(), claimed.end(), chord)) {
            qInfo("Input: %s was let go of; the shortcut is available", describe(chord).constData());
            logged.erase(chord);
        }
    }
    unavailable = failed;
    for (const KeyChord& chord : failed) {
        if (logged.insert(chord).second)
            qWarning("Input: another program holds %s; the shortcut is not available",
                     describe(chord).constData());
    }
}

X11EventStream::X11EventStream(const QByteArray& display, std::function<void(int)> switchDesktop)
    : core_(std::make_shared<Core>())
{
    core_->display = display;
    core_->switchDesktop = std::move(switchDesktop);
    std::uint8_t opcode = 0;
    core_->poster = connectWithInput(display, &core_->posterRoot, &opcode);
    if (!core_->poster)
        qInfo("Input: no X11 display with XInput 2.2 and XTest; the keyboard and the mouse "
              "cannot be followed here");
}

X11EventStream::~X11EventStream()
{
    std::lock_guard lock(core_->postMutex);
    if (core_->poster)
        xcb_disconnect(core_->poster);
    core_->poster = nullptr;
}

bool X11EventStream::isAvailable() const
{
    return core_->poster != nullptr;
}

std::unique_ptr<EventTapPort> X11EventStream::createTap(const QString& threadName, EventMask mask,
                                                        TapCallback callback)
{
    if (!isAvailable())
        return nullptr;
    xcb_window_t root = 0;
    std::uint8_t opcode = 0;
    xcb_connection_t* connection = connectWithInput(core_->display, &root, &opcode);
    if (!connection)
        return nullptr;
    xcb_window_t grabRoot = 0;
    std::uint8_t grabOpcode = 0;
    xcb_connection_t* grabber = connectWithInput(core_->display, &grabRoot, &grabOpcode);
    if (!grabber) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto tap =
        std::make_unique<Tap>(core_, connection, grabber, root, opcode, mask, std::move(callback));
    std::vector<KeyChord> claimed;
    {
        std::lock_guard lock(core_->mutex);
        core_->taps.insert(core_->taps.begin(), tap.get());
        claimed = core_->claimed;
    }
    std::set<KeyChord> failed;
    tap->grab(claimed, failed);
    core_->noteFailures(failed);
    tap->start(threadName);
    return tap;
}

void X11EventStream::setClaimedChords(const std::vector<KeyChord>& chords)
{
    {
        std::lock_guard lock(core_->mutex);
        std::vector<KeyChord> sorted = chords;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        if (sorted == core_->claimed)
            return;
        core_->claimed = std::move(sorted);
    }
    core_->grabAll();
}

std::vector<KeyChord> X11EventStream::unavailableChords() const
{
    std::lock_guard lock(core_->mutex);
    return {core_->unavailable.begin(), core_->unavailable.end()};
}

bool X11EventStream::holdsChord(const KeyChord& chord) const
{
    std::lock_guard lock(core_->mutex);
    if (core_->taps.empty())
        return false;
    if (core_->keyboardHeld && core_->taps.front()->holdsKeyboard())
        return true;
    const KeyChord exact{chord.keyCode, chord.modifiers & modifierFlags};
    return x11_key_table::xKeyCode(exact.keyCode) &&
           std::binary_search(core_->claimed.begin(), core_->claimed.end(), exact) &&
           !core_->unavailable.contains(exact);
}

void X11EventStream::holdKeyboard(bool held)
{
    std::lock_guard lock(core_->mutex);
    if (core_->taps.empty() || core_->keyboardHeld == held)
        return;
    // A failed grab is tried again by the tap while the switcher stays open.
    core_->keyboardHeld = held;
    if (!core_->taps.front()->holdKeyboard(held))
        qWarning("Input: the keyboard could not be taken for the switcher yet; tried again while "
                 "it is open");
}

bool X11EventStream::holdsKeyboard() const
{
    std::lock_guard lock(core_->mutex);
    return core_->keyboardHeld && !core_->taps.empty() && core_->taps.front()->holdsKeyboard();
}

void X11EventStream::setCallbackLimit(Duration limit)
{
    core_->limitNanoseconds.store(limit.count());
}

void X11EventStream::post(const InputEvent& event, EventTapLocation location)
{
    Core& core = *core_;
    std::lock_guard lock(core.postMutex);
    xcb_connection_t* const connection = core.poster;
    if (!connection)
        return;
    if (core.switchDesktop) {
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
        if (marker == 0)
            return;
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
        const std::uint8_t xButton = number == mouse_button::left     ? 1
                                     : number == mouse_button::right  ? 3
                                     : number == mouse_button::center ? 2
                                                                      : std::uint8_t(number + 5);
        moveTo(event.location());
        fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, xButton);
    };

    switch (event.type()) {
    case InputEventType::keyDown:
    case InputEventType::keyUp: {
        const bool down = event.type() == InputEventType::keyDown;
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
            for (const auto& [bit, modifierCode] : modifiers) {
                if ((event.flags() & bit) == 0)
                    continue;
                const std::uint8_t modifierKey = *x11_key_table::xKeyCode(modifierCode);
                if (std::find(added.begin(), added.end(), modifierKey) != added.end())
                    continue;
                added.push_back(modifierKey);
                fake(XCB_KEY_PRESS, modifierKey);
            }
            fake(XCB_KEY_PRESS, *key);
        } else {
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
            if (count != 0 && !continuous)
                return count;
            const double points = event.doubleField(pixels);
            if (!std::isfinite(points))
                return std::int64_t(0);
            carried += points;
            const auto clicks = std::int64_t(std::lround(carried / pixelsPerClick));
            carried -= double(clicks) * pixelsPerClick;
            return clicks;
        };
        const std::int64_t vertical = notches(EventField::scrollWheelEventDeltaAxis1,
                                              EventField::scrollWheelEventPointDeltaAxis1,
                                              core.carriedPixels[0]);
        const std::int64_t horizontal = notches(EventField::scrollWheelEventDeltaAxis2,
                                                EventField::scrollWheelEventPointDeltaAxis2,
                                                core.carriedPixels[1]);
        const auto click = [&](std::uint8_t xButton, std::int64_t times) {
            for (std::int64_t i = 0; i < times; ++i) {
                fake(XCB_BUTTON_PRESS, xButton);
                fake(XCB_BUTTON_RELEASE, xButton);
            }
        };
        click(vertical > 0 ? 4 : 5, std::abs(vertical));
        click(horizontal > 0 ? 6 : 7, std::abs(horizontal));
        break;
    }
    default:
        // Media keys and gestures have no XTest form.
        break;
    }
    xcb_flush(connection);
}

} // namespace platform
