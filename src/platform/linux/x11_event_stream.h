#pragma once

#include "platform/clock.h"
#include "platform/event_stream.h"

#include <QByteArray>

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The session's events on an X11 display, through XCB. Each tap has a connection and a thread
// of its own, so it never waits on the main thread's connection: it hears every key, button,
// wheel and pointer move of the session as XInput 2 raw events (X key codes through the fixed
// table of x11_key_table.h, modifier flags kept from the modifier keys, locations in root-window
// pixels with the origin at the top left), whoever has the keyboard.
//
// X11 gives a client no way to hold back another client's events: a tap sees them, and what it
// answers does not change them. Only the claimed chords (setClaimedChords) are the taps' to keep:
// they are grabbed on the root window with every combination of Caps Lock and Num Lock; a grabbed
// press the taps drop goes nowhere, one they let pass is replayed to the focused window. A chord
// another client holds cannot be grabbed: it is logged once and listed by unavailableChords, and
// tried again every few seconds, so that one the other client lets go of is the taps' within 8 s.
// A client that grabs the Win key alone acts on every Win chord's press (and on a lone tap): the
// Win chords are then listed by unavailableChords as well, and are the taps' again once it lets go.
// holdKeyboard grabs the whole keyboard (the switcher open), trying again while it stays open when
// another client holds the keyboard for a moment. The X server ends every grab with
// the connection that made it, so a program that dies leaves none behind.
//
// Posting goes through XTest; a scroll becomes wheel clicks, a line scroll one per line, a
// continuous one (pixels) one per pixelsPerClick of them added up. A posted event carrying a
// source user-data value (field 42) is expected back: when it returns to the taps from the
// XTest device, it gets that value again. A callback that runs longer than the limit gets its
// tap disabled and hears of it at once (tapDisabledByTimeout), as on the Mac, and may enable
// it again.
class X11EventStream final : public EventStream {
public:
    // The display named (empty: $DISPLAY). `switchDesktop` carries out the desktop switches
    // posted as the Mac's system would (Control+arrow at the HID level); it gets -1 or 1, on
    // the posting thread.
    explicit X11EventStream(const QByteArray& display = {},
                            std::function<void(int)> switchDesktop = {});
    ~X11EventStream() override;

    // Whether the display is there with XInput 2.2 and XTest.
    bool isAvailable() const;

    std::unique_ptr<EventTapPort> createTap(const QString& threadName, EventMask mask,
                                            TapCallback callback) override;
    void post(const InputEvent& event, EventTapLocation location) override;
    bool postsPointerEvents() const override { return isAvailable(); }
    // The Super key's shortcuts are whatever the window manager binds, and a chord it holds
    // is one the taps cannot claim (unavailableChords): nothing to leave alone beside that.
    bool systemHasCommandShortcuts() const override { return false; }
    // Only the claimed chords are the tap's; other events reach their programs as they are.
    bool rewritesOtherProgramsKeys() const override { return false; }
    // A wheel click scrolls the programs' own step, which the toolkits make three lines.
    int linesPerWheelClick() const override { return 3; }
    void setClaimedChords(const std::vector<KeyChord>& chords) override;
    std::vector<KeyChord> unavailableChords() const override;
    bool holdsChord(const KeyChord& chord) const override;
    bool winKeyHeldElsewhere() const override;
    // _NET_WM_NAME of the root's _NET_SUPPORTING_WM_CHECK window.
    QString windowManagerName() const override;
    void holdKeyboard(bool held) override;

    // The pixels of continuous scrolling one posted wheel click stands for: programs here
    // scroll three lines at a click, and a line of pixel scrolling is 12 pixels tall.
    static constexpr double pixelsPerClick = 36;

    // How long a callback may run before its tap is disabled (1 s at first).
    void setCallbackLimit(Duration limit);
    // Whether the whole keyboard is grabbed now (holdKeyboard took it).
    bool holdsKeyboard() const;

    // A count of the raw moves and button presses and releases the taps have heard, which
    // changes whenever the pointer may have moved by a device (a warp makes no raw move); none
    // while no tap hears the session. Read without a lock or a round trip. Any thread.
    std::optional<std::uint64_t> pointerEventsHeard() const;

    struct Core;
    class Tap;

private:
    std::shared_ptr<Core> core_;
};

} // namespace platform
