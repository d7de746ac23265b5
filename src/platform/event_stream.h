#pragma once

#include "platform/event_tap_port.h"
#include "platform/input_event.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Where an event enters the stream, as on the Mac: at the devices (HID: it passes every tap,
// as a device's own event would) or in the user's session (after the devices' taps). The
// annotated session level is after the session taps.
enum class EventTapLocation : std::uint8_t { hid, session, annotatedSession };

// A key pressed with exactly these modifiers (event_flags: shift, control, alternate, command).
struct KeyChord {
    int keyCode = 0;
    std::uint64_t modifiers = 0;
    friend auto operator<=>(const KeyChord&, const KeyChord&) = default;
};

// The session's stream of keyboard and pointer events: taps that see, rewrite or drop events
// before the applications get them, and synthetic events posted into it.
//
// A backend that cannot carry an event's source user-data field (42) through the system (a
// device written through the kernel, say) recognises its own posted events when they come back
// to its taps and gives them their field 42 again, so a tap tells them apart as on the Mac.
class EventStream {
public:
    // A tap's callback, on the tap's thread, for each event of the tap's mask, and for the
    // notice that the system disabled the tap (type tapDisabledByTimeout or
    // tapDisabledByUserInput, with an otherwise empty event; its answer is ignored). Returns
    // the event to deliver (`event` itself, perhaps rewritten in place) or nullptr to drop it.
    // It must return quickly: one that runs too long gets its tap disabled.
    using TapCallback = std::function<InputEvent*(InputEventType type, InputEvent& event)>;

    EventStream() = default;
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;
    virtual ~EventStream() = default;

    // Main thread. Puts a tap at the session level, ahead of the taps already there, able to
    // change events, and enabled: its callback runs on a thread of its own named `threadName`.
    // Null when the system refuses (accessibility or input monitoring not granted).
    virtual std::unique_ptr<EventTapPort> createTap(const QString& threadName, EventMask mask,
                                                    TapCallback callback) = 0;
    // Any thread. Posts one synthetic event at `location`; it reaches the front application
    // after the taps from that location on.
    virtual void post(const InputEvent& event, EventTapLocation location) = 0;
    // Whether posted pointer events (presses, drags) reach the applications. Any thread.
    virtual bool postsPointerEvents() const { return true; }
    // Whether the system itself answers shortcuts of the Command key (the Mac's Command+Space,
    // Command+H...) that a program should leave to it. Where nothing does, those keys are free
    // for the program's own Win shortcuts. Any thread.
    virtual bool systemHasCommandShortcuts() const { return true; }
    // Whether a tap can change the key and click events other programs receive (drop them,
    // rewrite them), rather than only hear them next to those programs. Any thread.
    virtual bool rewritesOtherProgramsKeys() const { return true; }
    // How many lines a program scrolls for one line of a posted line scroll: 1 where the system
    // scrolls by lines; where a line becomes a wheel click (X11), a program moves its own step
    // per click, commonly three lines. Any thread.
    virtual int linesPerWheelClick() const { return 1; }

    // Where a tap only sees the events other programs get unless it takes them first (X11):
    // the chords the program answers, taken from the other programs so that the taps can drop
    // them; those the taps let pass reach the focused window as before. Main thread; replaces
    // the earlier set. Elsewhere every event passes the taps first and this does nothing.
    virtual void setClaimedChords(const std::vector<KeyChord>& chords) { (void)chords; }
    // The claimed chords another program holds, which the taps therefore cannot keep. Any
    // thread.
    virtual std::vector<KeyChord> unavailableChords() const { return {}; }
    // Whether a tap that drops a press of `chord` keeps it from the programs: everywhere the
    // taps see events first; where chords are claimed, only one the stream took (or any while
    // it holds the keyboard). A press a tap cannot keep goes to the program in front anyway, so
    // the tap must not act on it as well. Any thread.
    virtual bool holdsChord(const KeyChord& chord) const
    {
        (void)chord;
        return true;
    }
    // Whether another program takes the Win key itself, so that it acts on a lone tap of the key
    // as well (where the taps only hear the key next to it). Any thread.
    virtual bool winKeyHeldElsewhere() const { return false; }
    // The name the desktop's window manager gives itself (the program that holds chords most
    // often), empty where there is none to ask. Main thread.
    virtual QString windowManagerName() const { return {}; }
    // Takes every key for the taps while `held` (a switcher open), and gives them back. Any
    // thread. Nothing where the taps see every key anyway.
    virtual void holdKeyboard(bool held) { (void)held; }
};

} // namespace platform
