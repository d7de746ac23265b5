// The tap's key handlers: what a key-down becomes (an action, a rewritten press or the press as
// it is), key-ups that follow their key-downs, and the modifier keys' switcher commit and lone
// taps. Tap thread only; nothing here allocates for an ordinary key press.
#include "core/action_sink.h"
#include "core/menu_key_mode.h"
#include "core/recording_hot_keys.h"
#include "core/recording_key_feed.h"
#include "input/event_tap.h"
#include "input/pointer_aids.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "windows/layout_zone.h"
#include "windows/window_mover.h"

using platform::EventField;
using platform::InputEvent;

namespace {

namespace key = platform::key_code;
namespace flag = platform::event_flags;

// The event's key code; -1 for one no keyboard has (key codes are 16-bit).
int keyCodeOf(const InputEvent& event)
{
    const std::int64_t code = event.integerField(EventField::keyboardEventKeycode);
    return code >= 0 && code <= 0xFFFF ? int(code) : -1;
}

// Codes of 256 and up, and the -1 of keyCodeOf, have no slot in the per-key arrays. Such a key can
// still be dropped or rewritten on its key-down, but its key-up passes as it is.
bool remembered(int code)
{
    return code >= 0 && code < EventTap::keyCodeCount;
}

// Must list exactly the keys to which snapArrows gives a letter: keyDown searches this list for
// the other arrow held, so a key left out would be recorded but never found as a partner.
constexpr int snapArrowKeys[] = {key::leftArrow, key::home,   key::rightArrow, key::end,
                                 key::upArrow,   key::pageUp, key::downArrow,  key::pageDown};

// A copy of what the key types, for the switcher's search and menu keys: at most `units`
// UTF-16 units.
QString typedText(const InputEvent& event, int units)
{
    return event.typedText().left(units).toString();
}

// The keys that move the switcher's selection, the same with and without a search.
std::optional<Action::Kind> switcherMove(int code, Mods mods)
{
    switch (code) {
    case key::tab:
        // Tab alone looks at Shift here; the arrows move the selection the same way whatever
        // modifiers are held.
        return mods.contains(Mods::shift) ? Action::altTabPrevious : Action::altTabNext;
    case key::leftArrow:
        return Action::altTabPrevious;
    case key::rightArrow:
        return Action::altTabNext;
    case key::downArrow:
        return Action::altTabRowDown;
    case key::upArrow:
        return Action::altTabRowUp;
    default:
        return std::nullopt;
    }
}

bool hasControlCharacter(const QString& text)
{
    // Other_Control is Unicode's Cc category, so tab, return and escape characters count and are
    // kept out of the search text.
    for (const QChar character : text) {
        if (character.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

char EventTap::snapArrows(int code)
{
    switch (code) {
    case key::leftArrow:
    case key::home:
        return 'l';
    case key::rightArrow:
    case key::end:
        return 'r';
    case key::upArrow:
    case key::pageUp:
        return 'u';
    case key::downArrow:
    case key::pageDown:
        return 'd';
    default:
        // 0 doubles as the "not held" value in heldSnapArrows_, so the letter can be stored there
        // as it is.
        return 0;
    }
}

std::optional<LayoutZone> EventTap::quarter(char first, char second)
{
    const auto has = [&](char letter) { return first == letter || second == letter; };
    // Different keys can share a letter: Left with Home gives 'l' twice and names no quarter. The
    // order of the two arguments does not matter, so ('l', 'u') and ('u', 'l') both give topLeft.
    if (first == second)
        return std::nullopt;
    if (has('u') && has('l'))
        return LayoutZone::topLeft;
    if (has('u') && has('r'))
        return LayoutZone::topRight;
    if (has('d') && has('l'))
        return LayoutZone::bottomLeft;
    if (has('d') && has('r'))
        return LayoutZone::bottomRight;
    return std::nullopt;
}

void EventTap::askPointerAid(PointerAid aid)
{
    switch (aid) {
    case PointerAid::hide:
        main([] { PointerHider::hide(); });
        break;
    case PointerAid::showAgain:
        main([] { PointerHider::showAgain(); });
        break;
    case PointerAid::locate:
        main([] { PointerLocator::show(); });
        break;
    }
}

InputEvent* EventTap::consume(int code, const Action& action, bool repeat)
{
    // Marked on repeats too, so that the key-up is swallowed even when the press was first taken
    // over on a repeat.
    if (remembered(code))
        consumedDown_.set(std::size_t(code));
    // The lambda holds a copy because `action` may refer to a local of keyDown, which is gone by
    // the time the main thread runs it. Callers that want the action on each repeat pass false for
    // `repeat`.
    if (!repeat)
        main([action] { ActionSink::perform(action); });
    return nullptr;
}

InputEvent* EventTap::keyDown(InputEvent& event)
{
    const int code = keyCodeOf(event);
    const std::uint64_t flags = event.flags();
    const Mods mods = Mods::fromEventFlags(flags);
    const bool repeat = event.integerField(EventField::keyboardEventAutorepeat) != 0;
    const std::shared_ptr<const AppPrefs>& snapshot = keptSnapshot();
    const AppPrefs& cfg = *snapshot;

    // A fresh press of the key ends what was kept of its previous one, whose key-up the tap
    // may never have seen (a disabled tap misses events): it would swallow or rewrite this
    // press's key-up.
    if (!repeat && remembered(code)) {
        consumedDown_.reset(std::size_t(code));
        remappedDown_[std::size_t(code)] = {};
    }

    // Ctrl+C is no lone tap of Ctrl: a key pressed while the modifier is held ends the candidate,
    // so timeModifierTaps finds none at the release. This stands before every return, so it holds
    // for keys that are passed on as well.
    commandTap_.candidate = false;
    controlTap_.candidate = false;

    // The flag limits this to one request: while it stays set, further keys hand nothing to the
    // main thread. Win and Ctrl chords are commands rather than typing; Shift and Alt also type
    // characters, so they do not prevent the hiding.
    if (cfg.pcMode && cfg.mouse.hidePointerWhileTyping && !pointerHiddenByTyping_ &&
        !mods.contains(Mods::win) && !mods.contains(Mods::ctrl)) {
        pointerHiddenByTyping_ = true;
        askPointerAid(PointerAid::hide);
    }

    // A chord the tap answers is acted on only when the stream keeps it from the programs: one
    // another program holds goes to that program alone.
    const auto takeChord = [&](const Action& action) {
        return holdsChord(code, mods) ? consume(code, action, repeat) : &event;
    };

    // Tested before the pcMode check below, since the same key has to switch the mode on again.
    // The modifiers must match exactly, and holding the key toggles once because consume runs
    // nothing on a repeat.
    const HotKey& master = cfg.keyboard.masterToggleKey;
    if (mods == master.modifiers && code == master.currentKeyCode())
        return takeChord(Action::toggleWindowsMode);

    if (!cfg.pcMode)
        return &event;

    if (const char letter = snapArrows(code);
        letter && cfg.snapping.ctrlArrowSnap && mods == Mods::ctrl) {
        // With Ctrl held, Left stores 'l' and goes on through the steps below as an ordinary
        // press. Up then stores 'u', finds the 'l', and quarter('l', 'u') snaps to topLeft. The
        // index is unchecked, so each key with a letter needs a code below keyCodeCount.
        heldSnapArrows_[std::size_t(code)] = letter;
        if (!repeat) {
            for (const int other : snapArrowKeys) {
                const char otherLetter = heldSnapArrows_[std::size_t(other)];
                if (other == code || !otherLetter)
                    continue;
                if (const std::optional<LayoutZone> zone = quarter(otherLetter, letter)) {
                    // The snap is a call to WindowMover and not an Action, so consume cannot carry
                    // it and the key-up is marked here by hand.
                    consumedDown_.set(std::size_t(code));
                    main([zone = *zone] { WindowMover::shared().snapQuarter(zone); });
                    return nullptr;
                }
                // The first other arrow held, in the order of snapArrowKeys, decides. When it lies
                // on the same axis, as Left does for Right, no quarter results and the press goes
                // on to the steps below.
                break;
            }
        }
    }

    altTap_.candidate = false;

    if (MenuKeyMode::active().value()) {
        if (code == key::escape)
            return consume(code, Action::menuKeysCancel, repeat);
        const QString text = typedText(event, 4);
        // A chord ends the menu mode but is not swallowed: Alt+Tab cancels the mode here and still
        // reaches the switcher's start below. A plain letter or digit is taken as a menu access
        // key, and any other key but Escape cancels and goes on.
        if (mods.contains(Mods::win) || mods.contains(Mods::alt) || mods.contains(Mods::ctrl)) {
            main([] { MenuKeyMode::shared().cancel(); });
        } else if (!text.isEmpty() && text.front().isLetterOrNumber()) {
            return consume(code, Action::menuKeyPress(text.left(1)), repeat);
        } else {
            main([] { MenuKeyMode::shared().cancel(); });
        }
    }

    if (altTabActive.value()) {
        // This tests whether there is an answer, not whether the pointer is null: an optional
        // holding nullptr means the key is dropped, while an empty one sends it on to the steps
        // below.
        if (const std::optional<InputEvent*> answer = switcherKey(code, mods, repeat))
            return *answer;
    }

    if (code == key::tab && cfg.altTab.enabled && !mods.contains(Mods::ctrl)) {
        // Just one of Alt and Win may be held: with both, neither form matches and the press goes
        // on. Shift is allowed in either form and reverses the direction.
        const bool optionForm = mods.contains(Mods::alt) && !mods.contains(Mods::win);
        const bool commandForm =
            mods.contains(Mods::win) && !mods.contains(Mods::alt) && cfg.altTab.takesOverCmdTab;
        if ((optionForm || commandForm) && holdsChord(code, mods)) {
            altTabUsesCommand_ = commandForm;
            // Set here on the tap's thread, without waiting for the main thread to run the start
            // action, so the very next key or modifier release is already treated as the
            // switcher's.
            altTabActive.setValue(true);
            // The device flags tell the two Option keys apart. The apps form needs the left one
            // without the right; with both held, or only the right, the plain start is used.
            const bool apps = optionForm && (flags & flag::deviceLeftAlternate) &&
                              !(flags & flag::deviceRightAlternate) &&
                              cfg.altTab.optionTabShowsApps;
            const bool reverse = mods.contains(Mods::shift);
            const Action start =
                apps ? (reverse ? Action::altTabStartAppsReverse : Action::altTabStartApps)
                     : (reverse ? Action::altTabStartReverse : Action::altTabStart);
            return consume(code, start, repeat);
        }
    }

    // A shortcut whose feature does not exist yet is no shortcut (the lookup passes over it
    // to one on the same chord that works): else the key goes on as if unset.
    if (const std::optional<Action> action =
            keyDownHotKey(code, mods, snapshot, (flags & flag::secondaryFn) != 0,
                          RecordingHotKeys::live().value()))
        return takeChord(*action);

    // Comes after the shortcut lookup, so a shortcut set on the same chord wins. Alt must be the
    // only modifier: with Shift added, the press goes on.
    if (cfg.keyboard.functionKeys && mods == Mods::alt && (code == key::f4 || code == key::f18))
        return takeChord(Action::closeWindow);

    if (cfg.keyboard.ctrlAltDelOpensTaskManager &&
        ((mods == Mods{Mods::ctrl, Mods::shift} && code == key::escape) ||
         (mods == Mods{Mods::ctrl, Mods::alt} &&
          (code == key::deleteKey || code == key::forwardDelete))))
        return takeChord(Action::activityMonitor);

    const FinderResult remapped = remapKey(code, mods, cfg);
    if (const Action* action = std::get_if<Action>(&remapped))
        return consume(code, *action, repeat);
    const KeyResult& sent = std::get<KeyResult>(remapped);
    // An unchanged press leaves no entry in remappedDown_, so its key-up passes untouched too.
    if (sent.code == code && sent.mods == mods)
        return &event;
    const std::uint64_t sentFlags = rewrittenFlags(flags, sent.mods, sent.navigation);
    event.setIntegerField(EventField::keyboardEventKeycode, sent.code);
    event.setFlags(sentFlags);
    // Filed under the key that was pressed, as its key-up will arrive with that code and not the
    // rewritten one. The flags are kept because the modifiers may be let go first: when Ctrl+C
    // went out as a Command chord, the key-up of C must still carry Command.
    if (remembered(code))
        remappedDown_[std::size_t(code)] = {true, sent.code, sentFlags};
    return &event;
}

bool EventTap::holdsChord(int code, Mods mods) const
{
    // Loaded once, so that the null test and the call see the same pointer even if another thread
    // clears stream_ in between.
    const platform::EventStream* stream = stream_.load();
    return !stream || stream->holdsChord({code, modifierFlags(mods)});
}

std::optional<InputEvent*> EventTap::switcherKey(int code, Mods mods, bool repeat)
{
    // A search goes on after the modifier is let go, so only a switcher without one is tied to it.
    // flagsChanged makes the same exception.
    const bool searching = altTabSearching.value();
    const Mods::Member modifier = altTabUsesCommand_ ? Mods::win : Mods::alt;
    if (!searching && !mods.contains(modifier)) {
        // The switcher lost its modifier without the tap seeing it go: the key is an ordinary
        // one again.
        altTabActive.setValue(false);
        main([] { ActionSink::perform(Action::altTabCancel); });
        return std::nullopt;
    }
    return searching ? searchKey(code, mods, repeat) : switcherTableKey(code, mods, repeat);
}

InputEvent* EventTap::searchKey(int code, Mods mods, bool repeat)
{
    // Whatever the key, a search lets none through to the program in front: each path from here on
    // returns nullptr.
    if (const auto move = switcherMove(code, mods))
        return consume(code, *move, repeat);
    const auto closeWith = [&](Action::Kind kind) {
        // Both flags are cleared before the action is handed over, so a key that follows at once
        // is no longer taken for the search.
        altTabActive.setValue(false);
        altTabSearching.setValue(false);
        return consume(code, kind, repeat);
    };
    switch (code) {
    case key::returnKey:
    case key::keypadEnter:
        return closeWith(Action::altTabCommit);
    case key::escape:
        return closeWith(Action::altTabCancel);
    case key::deleteKey:
        // Passing false in place of `repeat` lets a held key go on deleting; typed text below does
        // the same.
        return consume(code, Action::altTabSearchBackspace, false);
    default:
        break;
    }
    // Taken from the key code and not from the event, so the modifiers held do not matter: Shift+A
    // searches for "a".
    const QString text = KeyLayout::characters(code).value_or(QString()).toLower();
    if (!text.isEmpty() && !hasControlCharacter(text))
        return consume(code, Action::searchType(text), false);
    // A key that types nothing is swallowed together with its key-up.
    if (remembered(code))
        consumedDown_.set(std::size_t(code));
    return nullptr;
}

InputEvent* EventTap::switcherTableKey(int code, Mods mods, bool repeat)
{
    if (const auto move = switcherMove(code, mods))
        return consume(code, *move, repeat);
    switch (code) {
    // Space commits only here; during a search it has no case of its own and is looked up as text.
    case key::returnKey:
    case key::space:
        altTabActive.setValue(false);
        return consume(code, Action::altTabCommit, repeat);
    case key::escape:
        altTabActive.setValue(false);
        return consume(code, Action::altTabCancel, repeat);
    default:
        break;
    }
    if (code == KeyLayout::code(QStringLiteral("q"), key::q))
        return consume(code, Action::altTabQuitSelected, repeat);
    if (code == KeyLayout::code(QStringLiteral("w"), key::w))
        return consume(code, Action::altTabCloseSelected, repeat);
    if (code == KeyLayout::code(QStringLiteral("m"), key::m))
        return consume(code, Action::altTabMinimizeSelected, repeat);
    if (code == KeyLayout::code(QStringLiteral("s"), key::s)) {
        // Set on the tap's thread right away: if the modifier is released before the main thread
        // has opened the search, flagsChanged must not commit the switcher.
        altTabSearching.setValue(true);
        return consume(code, Action::altTabSearchStart, repeat);
    }
    // A stray key: swallowed, but its key-up passes.
    return nullptr;
}

InputEvent* EventTap::keyUp(InputEvent& event)
{
    const int code = keyCodeOf(event);
    if (!remembered(code))
        return &event;
    const auto index = std::size_t(code);
    // Cleared before the swallowing below can return, because the second arrow of a quarter snap
    // is both held and consumed. Left set, it would pair with a later arrow.
    heldSnapArrows_[index] = 0;
    if (consumedDown_.test(index)) {
        consumedDown_.reset(index);
        return nullptr;
    }
    RemappedKey& remapped = remappedDown_[index];
    if (remapped.set) {
        event.setIntegerField(EventField::keyboardEventKeycode, remapped.code);
        event.setFlags(remapped.flags);
        remapped = {};
    }
    return &event;
}

InputEvent* EventTap::flagsChanged(InputEvent& event)
{
    const Mods mods = Mods::fromEventFlags(event.flags());
    const std::shared_ptr<const AppPrefs>& snapshot = keptSnapshot();

    // Stands outside the pcMode test, so a switcher that is open when the mode is turned off still
    // commits. The event itself passes in every case, so programs see the modifier released.
    if (altTabActive.value() && !altTabSearching.value() &&
        !mods.contains(altTabUsesCommand_ ? Mods::win : Mods::alt)) {
        altTabActive.setValue(false);
        main([] { ActionSink::perform(Action::altTabCommit); });
    }
    if (snapshot->pcMode)
        timeModifierTaps(event, mods, *snapshot);
    return &event;
}

void EventTap::timeModifierTaps(const InputEvent& event, Mods mods, const AppPrefs& cfg)
{
    enum class Gesture : std::uint8_t { locatePointer, menuKeys, startMenu };
    struct Tap {
        // A reference, so the loop below changes the members controlTap_, altTap_ and commandTap_
        // although the table is const.
        TapTimer& timer;
        bool on;
        Mods::Member modifier;
        std::uint64_t limit;
        Gesture gesture;
    };
    const platform::EventStream* stream = stream_.load();
    // When the stream reports the Win key as held elsewhere, its lone tap is not timed here;
    // without a stream it counts as the tap's own.
    const bool winTapIsOurs = !stream || !stream->winKeyHeldElsewhere();
    const Tap taps[] = {
        {controlTap_, cfg.mouse.locatePointerWithControl, Mods::ctrl, controlTapLimitNs,
         Gesture::locatePointer},
        {altTap_, cfg.keyboard.altOpensMenus, Mods::alt, optionTapLimitNs, Gesture::menuKeys},
        {commandTap_, cfg.launcher.enabled && cfg.launcher.commandTapOpens && winTapIsOurs, Mods::win,
         commandTapLimitNs, Gesture::startMenu},
    };
    const std::uint64_t now = event.timestamp();
    // A modifier left held when the others of a chord come up was part of that chord: its
    // release is no tap. A change of flags that leaves the set as it was (the other key of a
    // pair) changes nothing.
    const Mods before = tapMods_;
    tapMods_ = mods;
    if (mods == before)
        return;
    const bool fromNone = before.isEmpty();
    for (const Tap& tap : taps) {
        if (!tap.on)
            continue;
        if (mods == tap.modifier) {
            if (!fromNone) {
                tap.timer.candidate = false;
                continue;
            }
            // A tap starts when a modifier goes down alone from none held, is spoiled when another
            // modifier joins it, and is judged once all are up.
            tap.timer.candidate = true;
            tap.timer.start = now;
        } else if (!mods.isEmpty()) {
            tap.timer.candidate = false;
        } else if (tap.timer.candidate) {
            tap.timer.candidate = false;
            // A clock that went back counts as no time held.
            const std::uint64_t held = now > tap.timer.start ? now - tap.timer.start : 0;
            // An Option press at 1,000,000,000 ns released at 1,300,000,000 was held for
            // 300,000,000, under the limit of 400,000,000, and opens the menu keys. One held for
            // exactly the limit no longer counts.
            if (held >= tap.limit)
                continue;
            // Called directly on the tap's thread before the gesture is handed over; the time is
            // given in seconds, so 300,000,000 ns becomes 0.3.
            RecordingKeyFeed::shared().tapped(event, double(held) / 1e9);
            switch (tap.gesture) {
            case Gesture::locatePointer:
                askPointerAid(PointerAid::locate);
                break;
            case Gesture::menuKeys:
                main([] { MenuKeyMode::shared().start(); });
                break;
            case Gesture::startMenu:
                main([] { ActionSink::perform(Action::launcherToggle); });
                break;
            }
        }
    }
}

QList<HotKey> EventTap::unavailableShortcuts()
{
    QList<HotKey> shortcuts;
    // The stream keeps modifiers as event flags, so they are turned back into Mods here, the
    // reverse of what holdsChord does.
    for (const platform::KeyChord& chord :
         platform::Platform::current().eventStream().unavailableChords())
        shortcuts.append(HotKey{chord.keyCode, Mods::fromEventFlags(chord.modifiers), std::nullopt});
    return shortcuts;
}
