#pragma once

#include "core/action.h"
#include "core/atomic_flag.h"
#include "platform/event_stream.h"
#include "settings/mods.h"

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct AppPrefs;

// Where a synthetic event enters the system.
using TapLocation = platform::EventTapLocation;

// The shell's one global tap on the keyboard and mouse: it sees every key, button, move, scroll
// and media-key event on a thread of its own ("Tavelin.EventTap"), decides for each whether it
// passes, is rewritten in place or is dropped, and hands commands to the main thread without
// ever waiting for it. It also posts the program's synthetic key presses, which carry the
// own-event marker so that the tap lets them pass.
//
// shared() is the one instance the program runs; tests may install a fake in its place.
// start, stop and enable are for the main thread; post for any thread; handle for the tap's.
class EventTap {
public:
    // Written into the source user-data field of every synthetic event the program makes.
    static constexpr std::int64_t ownEventMarker = 0x5456'4C4E;
    // The label of the tap's thread.
    static constexpr const char* threadName = "Tavelin.EventTap";
    // The event types the tap asks for: keys, modifiers, scrolling, every button and pointer
    // move, and system-defined events (media keys).
    static platform::EventMask eventMask();

    EventTap() = default;
    virtual ~EventTap();
    Q_DISABLE_COPY_MOVE(EventTap)

    // The installed instance, else the program's own.
    static EventTap& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(EventTap* instance);

    // Set by the tap when it opens the Alt-Tab switcher; cleared by the tap and the switcher.
    AtomicFlag altTabActive{false};
    // The open switcher is in type-to-search mode.
    AtomicFlag altTabSearching{false};
    // A shortcut field is capturing a key combination: the tap changes nothing meanwhile.
    AtomicFlag recordingHotKey{false};

    // Makes the tap and starts its thread; does nothing when a tap exists. When the system
    // refuses (a permission missing), logs it and leaves no tap.
    virtual void start();
    // Removes the tap; its thread has ended when this returns.
    virtual void stop();
    // Whether a tap exists (it may be disabled).
    virtual bool isInstalled();
    // Whether the system disabled the existing tap.
    virtual bool isDisabledBySystem();
    // Enables the existing tap again.
    virtual void enable();

    // Posts one synthetic key press (down, then up) of `keyCode` (0 to 65,535) with the flags of
    // `mods` (a Mods raw value) and `extraFlags`, at `tap`, carrying the own-event marker.
    virtual void post(int keyCode, int mods, quint64 extraFlags, TapLocation tap);
    // The action the tap would run for a press of `code` with `mods`, under `cfg`, with or
    // without the function key held and the recorder's shortcuts live; changes nothing. None
    // until the shortcut table exists.
    virtual std::optional<Action> hotKeyAction(int code, Mods mods, const AppPrefs& cfg,
                                               bool fnHeld, bool recordingLive);

    // Tap thread: classifies one event and returns the event to deliver (`event`, perhaps
    // rewritten in place) or nullptr to drop it.
    platform::InputEvent* handle(platform::InputEventType type, platform::InputEvent& event);
    // Tap thread (or any): runs `work` on the main thread, after what was handed over before.
    static void main(std::function<void()> work);

protected:
    // The handlers of each kind of event, on the tap thread; each answers as handle() does.
    // Until a kind has its features, its events pass untouched. The mouse handlers take the
    // down, up and dragged events of their button(s).
    virtual platform::InputEvent* keyDown(platform::InputEvent& event);
    virtual platform::InputEvent* keyUp(platform::InputEvent& event);
    virtual platform::InputEvent* flagsChanged(platform::InputEvent& event);
    virtual platform::InputEvent* leftMouse(platform::InputEventType type,
                                            platform::InputEvent& event);
    virtual platform::InputEvent* rightMouse(platform::InputEventType type,
                                             platform::InputEvent& event);
    virtual platform::InputEvent* otherMouse(platform::InputEventType type,
                                             platform::InputEvent& event);
    virtual platform::InputEvent* otherMouseDragged(platform::InputEvent& event);
    virtual platform::InputEvent* mouseMoved(platform::InputEvent& event);
    virtual platform::InputEvent* scrollWheel(platform::InputEvent& event);
    virtual platform::InputEvent* systemDefined(platform::InputEvent& event);

private:
    platform::InputEvent* dispatch(platform::InputEventType type, platform::InputEvent& event);
    void noteActivity(platform::InputEventType type);

    std::unique_ptr<platform::EventTapPort> tap_;
    // The tap as the tap thread sees it: set before the tap can call back, cleared before the
    // tap is removed (whose removal waits for a callback in progress).
    std::atomic<platform::EventTapPort*> live_{nullptr};

    // Tap thread only.
    bool pointerHiddenByTyping_ = false;
    bool controlTapCandidate_ = false;
    bool altTapCandidate_ = false;
};
