/*
 * Runs the input event tap: start() opens it, and each event then passes through handle() to
 * classify(), which returns some at once, offers others to autoscroll and sends the rest by type
 * to the mouse, wheel and key handlers. The callback runs on the tap's own thread, so it reaches
 * the port and the stream through atomics and hands work for other objects to the main thread.
 * stop() clears those atomics before it destroys the port.
 */
#include "input/event_tap.h"

#include "core/log.h"
#include "core/menu_key_mode.h"
#include "core/recording_key_feed.h"
#include "core/seam.h"
#include "core/synthetic_keys.h"
#include "input/auto_scroller.h"
#include "input/main_thread_channel.h"
#include "input/smooth_scroller.h"
#include "input/wheel_zoom.h"
#include "platform/platform.h"
#include "settings/prefs_store.h"
#include "windows/fill_suggest.h"

using platform::EventField;
using platform::InputEvent;
using Type = platform::InputEventType;

platform::EventMask EventTap::eventMask()
{
    static constexpr Type types[] = {
        Type::keyDown,           Type::keyUp,          Type::flagsChanged,
        Type::scrollWheel,       Type::leftMouseDown,  Type::leftMouseUp,
        Type::leftMouseDragged,  Type::otherMouseDown, Type::otherMouseUp,
        Type::rightMouseDown,    Type::rightMouseUp,   Type::rightMouseDragged,
        Type::otherMouseDragged, Type::mouseMoved,     Type::systemDefined,
    };
    // An event type reaches dispatch() only if it is listed above, so a new case there needs its
    // type here too. The two notices of a disabled tap, which classify() handles, are not part of
    // the list.
    platform::EventMask mask = 0;
    for (Type type : types)
        mask |= platform::eventMaskBit(type);
    return mask;
}

EventTap::~EventTap()
{
    stop();
}

EventTap& EventTap::shared()
{
    return Seam<EventTap>::current();
}

void EventTap::install(EventTap* instance)
{
    Seam<EventTap>::install(instance);
}

void EventTap::start()
{
    if (tap_)
        return;
    followDesktop();
    std::unique_ptr<platform::EventTapPort> port =
        platform::Platform::current().eventStream().createTap(
            QString::fromLatin1(threadName), eventMask(),
            [this](Type type, InputEvent& event) { return handle(type, event); });
    // The tap stays unset, so isInstalled() answers false and a later start() tries again.
    if (!port) {
        Log::error(QStringLiteral("Event tap creation failed (Accessibility / Input Monitoring "
                                  "missing?)"));
        return;
    }
    // A notice of the system disabling the tap before this store finds no tap to enable; the
    // next start or the recovery after wake enables it.
    live_.store(port.get());
    tap_ = std::move(port);
    stream_.store(&platform::Platform::current().eventStream());
    // Comes after the stream is stored, since without one the call does nothing.
    claimChords();
    // The connection's context is the store, not this object, so it would outlive the tap: stop()
    // has to disconnect it.
    settingsWatch_ = QObject::connect(&PrefsStore::shared(), &PrefsStore::configChanged,
                                      &PrefsStore::shared(), [this] { claimChords(); });
    Log::info(QStringLiteral("Event tap started"));
}

void EventTap::claimChords()
{
    if (platform::EventStream* stream = stream_.load())
        stream->setClaimedChords(claimedChords(*PrefsStore::shared().snapshot()));
}

void EventTap::followSwitcher()
{
    platform::EventStream* stream = stream_.load();
    if (!stream)
        return;
    // Called from the tap's thread and from the main thread. The lock covers reading the
    // switcher's state, comparing and telling the stream; otherwise two calls could reach the
    // stream in the wrong order and leave the keyboard held after the switcher closed.
    std::lock_guard lock(keyboardHoldLock_);
    const bool open = altTabActive.value();
    if (open == keyboardHeld_)
        return;
    keyboardHeld_ = open;
    stream->holdKeyboard(open);
}

void EventTap::stop()
{
    if (!tap_)
        return;
    live_.store(nullptr);
    QObject::disconnect(settingsWatch_);
    if (platform::EventStream* stream = stream_.exchange(nullptr)) {
        // The keyboard and the chords go back to the programs.
        std::lock_guard lock(keyboardHoldLock_);
        if (std::exchange(keyboardHeld_, false))
            stream->holdKeyboard(false);
        stream->setClaimedChords({});
    }
    std::unique_ptr<platform::EventTapPort> port = std::move(tap_);
    port->setEnabled(false);
    // Waits for a callback in progress; the tap's thread has ended after it.
    port.reset();
    // What the wheel set going posts nothing more.
    SmoothScroller::shared().halt();
    // Both halts wait until the port is gone, because a callback still running could set the wheel
    // going again.
    WheelZoom::shared().halt();
}

bool EventTap::isInstalled()
{
    return tap_ != nullptr;
}

bool EventTap::isDisabledBySystem()
{
    // False as well when there is no tap at all; isInstalled() tells the two apart.
    return tap_ && !tap_->isEnabled();
}

void EventTap::enable()
{
    if (tap_)
        tap_->setEnabled(true);
}

void EventTap::post(int keyCode, int mods, quint64 extraFlags, TapLocation tap)
{
    Q_ASSERT_X(keyCode >= 0 && keyCode <= 0xFFFF, "EventTap::post", "key code out of range");
    SyntheticKeys::post(keyCode, extraFlags | modifierFlags(Mods::fromRawValue(mods)), tap);
}

InputEvent* EventTap::handle(Type type, InputEvent& event)
{
    // Goes first, so that the keyboard hold below follows the state this key left the switcher in.
    InputEvent* answer = classify(type, event);
    if (type == Type::keyDown || type == Type::keyUp || type == Type::flagsChanged) {
        followSwitcher();
        // What the key asked of the switcher runs on the main thread: look again after it
        // (a switcher with nothing to show closes there).
        if (altTabActive.value())
            main([] { EventTap::shared().followSwitcher(); });
    }
    return answer;
}

InputEvent* EventTap::classify(Type type, InputEvent& event)
{
    if (type == Type::tapDisabledByTimeout || type == Type::tapDisabledByUserInput) {
        if (platform::EventTapPort* port = live_.load())
            port->setEnabled(true);
        return &event;
    }
    // The program's own synthetic events pass as they are, and are nobody's key presses.
    if (event.integerField(EventField::eventSourceUserData) == ownEventMarker)
        return &event;
    // Fed before the check for recording below, which returns early and would otherwise keep the
    // keys from the feed.
    if (type == Type::keyDown || type == Type::keyUp)
        RecordingKeyFeed::shared().pressed(type, event);
    // While a hot key is being recorded events pass unchanged, so the keys pressed do not set off
    // the shortcuts handled further down.
    if (recordingHotKey.value())
        return &event;
    // Autoscroll is off nearly always: the step is not entered then.
    if (swallowEscapeUp_ || AutoScroller::shared().active()) {
        // An empty answer lets the event go on to the steps below; any other is returned as it is.
        if (const StepAnswer answer = autoScrollStep(type, event))
            return *answer;
    }
    noteActivity(type);
    if (FillSuggest::showing())
        closeSnapAssistOn(type, event);
    // The handler is chosen by the type the swap answers, which may differ from the one that came
    // in. noteActivity() can take the unswapped type because it treats the buttons alike.
    return dispatch(swapButtonsIfNeeded(type, event), event);
}

void EventTap::closeSnapAssistOn(Type type, const InputEvent& event)
{
    // Only the first press of a held key counts. The key is not taken here: it still goes on to
    // dispatch().
    if (type != Type::keyDown || event.integerField(EventField::keyboardEventAutorepeat) != 0)
        return;
    const auto code = int(event.integerField(EventField::keyboardEventKeycode));
    if (FillSuggest::closingKey(code, Mods::fromEventFlags(event.flags())))
        main([] { FillSuggest::shared().dismiss(); });
}

void EventTap::main(std::function<void()> work)
{
    // The work may run after the callback has returned, so it must not hold a reference to the
    // event.
    MainThreadChannel::shared().send(std::move(work));
}

void EventTap::noteActivity(Type type)
{
    switch (type) {
    case Type::leftMouseDown:
    case Type::rightMouseDown:
    case Type::otherMouseDown:
        // A button press ends both tap candidates, the second by falling through. Movement ends
        // only the Control one: moving the pointer while Alt is held leaves its candidate
        // standing, a click does not.
        altTap_.candidate = false;
        if (MenuKeyMode::active().value())
            main([] { MenuKeyMode::shared().cancel(); });
        [[fallthrough]];
    case Type::mouseMoved:
    case Type::leftMouseDragged:
    case Type::rightMouseDragged:
    case Type::otherMouseDragged:
        if (pointerHiddenByTyping_) {
            // Cleared at once, so a stream of move events asks for the pointer only once.
            // Scrolling and button releases do not bring it back here.
            pointerHiddenByTyping_ = false;
            askPointerAid(PointerAid::showAgain);
        }
        controlTap_.candidate = false;
        break;
    default:
        break;
    }
}

InputEvent* EventTap::dispatch(Type type, InputEvent& event)
{
    switch (type) {
    case Type::leftMouseDown:
    case Type::leftMouseUp:
    case Type::leftMouseDragged:
        return leftMouse(type, event);
    case Type::rightMouseDown:
    case Type::rightMouseUp:
    case Type::rightMouseDragged:
        return rightMouse(type, event);
    case Type::mouseMoved:
        return mouseMoved(event);
    case Type::otherMouseDown:
    case Type::otherMouseUp:
        return otherMouse(type, event);
    case Type::otherMouseDragged:
        return otherMouseDragged(event);
    case Type::scrollWheel:
        return scrollWheel(event);
    case Type::systemDefined:
        return systemDefined(event);
    case Type::keyDown:
        return keyDown(event);
    case Type::keyUp:
        return keyUp(event);
    case Type::flagsChanged:
        return flagsChanged(event);
    default:
        // A type without a handler goes back unchanged.
        return &event;
    }
}
