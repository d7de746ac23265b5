#pragma once

// What the X11 event stream's sources share: the stream's core, its taps and the helpers
// they use. Private to those sources.

#include "platform/desktop_switch_events.h"
#include "platform/key_codes.h"
#include "platform/linux/x11_event_stream.h"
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

namespace x11_event_stream_parts {

namespace flag = event_flags;

using SteadyClock = std::chrono::steady_clock;

struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using ReplyPtr = std::unique_ptr<T, ReplyFree>;

} // namespace x11_event_stream_parts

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

    // The raw moves and buttons heard by the taps, and how many taps hear the session.
    std::atomic<std::uint64_t> pointerEvents{0};
    std::atomic<int> hearing{0};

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
        xcb_window_t root, std::uint8_t xiOpcode, EventMask mask, TapCallback callback);

    void start(const QString& threadName);

    ~Tap() override;

    bool isEnabled() const override { return enabled_.load(); }
    void setEnabled(bool enabled) override { enabled_.store(enabled); }

    void expect(const Expected& expected);

    // Grabs `chords` in place of the chords grabbed before; adds those another client holds
    // to `failed`, and tries them again later from the tap's thread (regrabMissing). Any thread.
    void grab(const std::vector<KeyChord>& chords, std::set<KeyChord>& failed);

    // The chords another client held at the last try. Any thread.
    std::vector<KeyChord> missing() const;
    // Whether another client held the Win key alone at the last try of the grabs. Any thread.
    bool winKeyHeld() const { return winKeyHeld_.load(); }

    // How often the chords another client holds are tried again: one it lets go of is the
    // taps' within twice this.
    static constexpr std::chrono::seconds regrabInterval{4};

    bool holdsKeyboard() const { return keyboardHeld_.load(); }

    // Grabs or lets go of the whole keyboard. False when the grab failed: it is tried again
    // from the tap's thread until it is taken or let go of (a manager may hold the keyboard for
    // a moment at the modifier's press, as icewm does for the Win key).
    bool holdKeyboard(bool held);

private:
    // Grabs one chord with every lock combination; false, and none of them kept, when another
    // client holds it (or it has no X key), or it is a Win chord while `winHeld`. Under
    // grabMutex_.
    bool grabOne(const KeyChord& chord, bool winHeld);
    // Whether another client has grabbed the Win key alone (a manager's own use of the key).
    // Under grabMutex_.
    bool winKeyHeldElsewhere();

    // On the tap's thread, once the interval has passed: grabs what another client let go of
    // since the last try, and tells the stream when some was taken.
    void regrabMissing();

    // How long the poll may wait before the next try of the missing chords; -1: no limit.
    int untilRegrab() const;

    bool grabKeyboard();

    // Whether the keyboard is wanted and not held yet.
    bool keyboardPending();

    // Tries again to take the keyboard wanted for the switcher.
    void retakeKeyboard();

    void wake();

    // The tap no longer counts among those that hear the session's raw events. Once.
    void stopHearing();

    std::vector<std::uint16_t> lockCombinations() const;

    void ungrab(const KeyChord& chord);

    // The modifier bit that Num Lock sets (Mod2 nearly everywhere).
    void findLockMasks();

    // The devices: which ones XTest's posted events come from, and their pointer axes.
    void readDevices();

    static double fixed(xcb_input_fp3232_t value);

    // Where the pointer is now, asked of the server (a round trip).
    void askPointer();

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
    void follow(const xcb_ge_generic_event_t* generic, bool fromXTest);

    void readPointerAndModifiers();

    void selectRawEvents();

    // Handles what waits on the raw events' connection.
    // As drain, looking one event ahead (whether a move follows in what was read); the events
    // a round trip queued while one was handled are held and handled next, in order.
    void drainRawEvents();

    static bool isRawMotion(const xcb_generic_event_t* event);

    // Where the pointer is as the event handled now happened, asked of the server: the answer
    // stands only when no raw move came in before it, since it would count that move (the
    // server sends the events it made before the answer). Whether it stood.
    bool askPointerAtEvent();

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

    void loop();

    void handle(const xcb_generic_event_t* event);

    // An event of the grabs' connection. At a grabbed chord's press the keyboard waits until
    // the grab lets go of it: swallowed, or replayed to the focused window, as the tap answered
    // the same press's raw event.
    void grabbed(const xcb_generic_event_t* event);

    // Answers the grabbed press of `key` at `time` once its raw event was handled.
    void settle(std::uint8_t key, std::uint32_t time);

    // A grabbed press whose raw event never came goes on to the focused window.
    void settleOverdue();

    void allow(bool keep, std::uint32_t time);

    void handleRaw(const xcb_ge_generic_event_t* generic);

    void key(std::uint32_t xCode, std::uint32_t time, bool down, bool fromXTest);

    // The side bits hold which keys are down; the modifier holds while either is.
    void updateModifierFlag(const x11_key_table::ModifierKey& modifier);

    void button(std::uint32_t xButton, bool down, bool fromXTest);

    void motion(const xcb_ge_generic_event_t* generic, bool fromXTest);

    void finish(InputEvent& event, std::int64_t marker);

    // The user data of the posted event this raw event is, else 0.
    std::int64_t own(std::uint16_t rawType, std::uint32_t detail, bool fromXTest);

    // Runs the callback; null when it dropped the event.
    InputEvent* deliver(InputEvent& event);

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
    std::atomic<bool> hears_{false};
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
    std::atomic<bool> winKeyHeld_{false};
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
        x11_event_stream_parts::SteadyClock::time_point since;
    };
    std::deque<Waiting> waiting_;
    std::bitset<32> buttonsDown_;
    // Whether a raw move comes next among the events read (while one is handled), and the
    // events read but not handled yet.
    bool moveFollows_ = false;
    std::deque<xcb_generic_event_t*> held_;
    int lastClickButton_ = -1;
    x11_event_stream_parts::SteadyClock::time_point lastClickTime_;
    QPointF lastClickAt_;
    int clickCount_ = 0;
    bool lost_ = false;
};

} // namespace platform
