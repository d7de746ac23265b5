// The last step of a key-down: the PC habits of the Ctrl key (Ctrl shortcuts, text navigation,
// F5) and the Finder's PC keys.
#include "input/event_tap.h"
#include "input/front_app.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "settings/app_prefs.h"
#include "settings/chord.h"
#include "settings/key_layout.h"
#include "windows/ax.h"

#include <algorithm>
#include <array>

namespace {

namespace key = platform::key_code;

constexpr const char* finderIdentifier = "com.apple.finder";

Mods without(Mods mods, Mods::Member member)
{
    return Mods::fromRawValue(mods.rawValue() & ~int(member));
}

Mods with(Mods mods, Mods::Member member)
{
    mods.insert(member);
    return mods;
}

bool isArrow(int code)
{
    return code >= key::leftArrow && code <= key::upArrow;
}

// Shift when `mods` hold it, else nothing.
Mods shiftOf(Mods mods)
{
    return mods.contains(Mods::shift) ? Mods(Mods::shift) : Mods();
}

// Win and Ctrl trade places; Alt and Shift stay.
Mods swapCtrlAndWin(Mods mods)
{
    Mods swapped = without(without(mods, Mods::ctrl), Mods::win);
    if (mods.contains(Mods::ctrl))
        swapped.insert(Mods::win);
    if (mods.contains(Mods::win))
        swapped.insert(Mods::ctrl);
    return swapped;
}

// The keys the remapping looks for, as the current layout places them. Each thread works them
// out again after the layout changed, so that a key press asks the layout nothing.
struct LayoutKeys {
    static constexpr std::size_t chordCapacity = 32;
    std::uint64_t generation = ~std::uint64_t(0);
    std::array<int, chordCapacity> chordTriggers{};
    int x = 0, c = 0, v = 0, l = 0, d = 0, n = 0, g = 0;
};

const LayoutKeys& layoutKeys()
{
    thread_local LayoutKeys keys;
    // Read before the tables: a rebuild meanwhile leaves an older generation here, and the next
    // press works the keys out again.
    const std::uint64_t generation = KeyLayout::generation();
    if (keys.generation == generation)
        return keys;
    const std::vector<Chord>& chords = Chord::all();
    Q_ASSERT(chords.size() <= LayoutKeys::chordCapacity);
    for (std::size_t i = 0; i < chords.size() && i < LayoutKeys::chordCapacity; ++i)
        keys.chordTriggers[i] = chords[i].triggerKeyCode();
    keys.x = KeyLayout::code(QStringLiteral("x"), key::x);
    keys.c = KeyLayout::code(QStringLiteral("c"), key::c);
    keys.v = KeyLayout::code(QStringLiteral("v"), key::v);
    keys.l = KeyLayout::code(QStringLiteral("l"), key::l);
    keys.d = KeyLayout::code(QStringLiteral("d"), key::d);
    keys.n = KeyLayout::code(QStringLiteral("n"), key::n);
    keys.g = KeyLayout::code(QStringLiteral("g"), key::g);
    keys.generation = generation;
    return keys;
}

const Chord* chordOn(int code)
{
    const std::vector<Chord>& chords = Chord::all();
    const LayoutKeys& keys = layoutKeys();
    for (std::size_t i = 0; i < chords.size() && i < LayoutKeys::chordCapacity; ++i) {
        if (keys.chordTriggers[i] == code)
            return &chords[i];
    }
    return nullptr;
}

std::optional<EventTap::KeyResult> ctrlTextNavigation(int code, Mods mods)
{
    const Mods shift = shiftOf(mods);
    if (code == key::deleteKey || code == key::forwardDelete)
        return EventTap::KeyResult{code, with(shift, Mods::alt), false};
    if (code == key::home)
        return EventTap::KeyResult{key::upArrow, with(shift, Mods::win), true};
    if (code == key::end)
        return EventTap::KeyResult{key::downArrow, with(shift, Mods::win), true};
    if (isArrow(code))
        return EventTap::KeyResult{code, with(shift, Mods::alt), true};
    return std::nullopt;
}

} // namespace

EventTap::KeyResult EventTap::smartRemap(int code, Mods mods, const AppPrefs& cfg)
{
    const bool navigation = cfg.keyboard.textNavigation;
    if (mods.contains(Mods::ctrl) && !mods.contains(Mods::win)) {
        if (mods.contains(Mods::alt)) {
            if (navigation && isArrow(code))
                return {code, with(shiftOf(mods), Mods::alt), true};
            if (navigation && (code == key::home || code == key::end))
                return {code == key::home ? key::upArrow : key::downArrow,
                        with(without(mods, Mods::ctrl), Mods::win), true};
        } else {
            const Chord* chord = chordOn(code);
            if (chord && cfg.keyboard.ctrlCombos.value(chord->id, true)) {
                Mods sent =
                    Mods::fromRawValue(Mods(Mods::win).rawValue() | chord->targetExtra.rawValue());
                if (mods.contains(Mods::shift))
                    sent.insert(Mods::shift);
                return {chord->targetKeyCode(), sent, false};
            }
            if (navigation) {
                if (const std::optional<KeyResult> moved = ctrlTextNavigation(code, mods))
                    return *moved;
            }
        }
    } else if (!mods.contains(Mods::ctrl) && !mods.contains(Mods::win) && navigation &&
               (code == key::home || code == key::end)) {
        return {code == key::home ? key::leftArrow : key::rightArrow, with(mods, Mods::win), true};
    }
    if (code == key::f5 && cfg.keyboard.functionKeys &&
        (mods.isEmpty() || mods == Mods(Mods::ctrl)))
        return {KeyLayout::code(QStringLiteral("r"), key::r), Mods::win, false};
    return {code, mods, false};
}

EventTap::FinderResult EventTap::finderRemap(int origCode, Mods origMods, int code, Mods mods,
                                             const FilePrefs& cfg)
{
    const KeyResult unchanged{code, mods, false};
    // The letters as the layout places them matter only to a press with Command, Option or
    // Ctrl+Option: plain typing is told apart by its key codes alone.
    const bool lettersMatter =
        mods == Mods::win || origMods == Mods::alt || origMods == Mods{Mods::ctrl, Mods::alt};

    // Most presses (plain typing) are none of the Finder's keys, and a key whose option is off
    // is none either: they pass without asking the Finder what has focus, which costs a round
    // trip to it.
    const bool plainFinderKey =
        origMods.isEmpty() &&
        ((origCode == key::forwardDelete && cfg.deleteKeyTrashes) ||
         (origCode == key::deleteKey && cfg.backspaceGoesBack) ||
         (origCode == key::f2 && cfg.f2Rename) || (origCode == key::returnKey && cfg.enterOpens));
    if (!plainFinderKey && !lettersMatter)
        return unchanged;
    const LayoutKeys& keys = layoutKeys();
    const int x = keys.x, c = keys.c, v = keys.v, l = keys.l, d = keys.d, n = keys.n, g = keys.g;
    const bool arrow =
        origCode == key::leftArrow || origCode == key::rightArrow || origCode == key::upArrow;
    const bool finderKey =
        plainFinderKey ||
        (cfg.cutAndPaste && mods == Mods::win && (code == x || code == c || code == v)) ||
        (cfg.pathShortcut &&
         ((mods == Mods::win && code == l) || (origMods == Mods::alt && origCode == d))) ||
        (origMods == Mods::alt && arrow) ||
        (origMods == Mods{Mods::ctrl, Mods::alt} && cfg.newTextFile && origCode == n);
    if (!finderKey)
        return unchanged;

    const std::optional<qint64> pid = FrontApp::shared().pid();
    if (pid && AX::focusedElementIsTextInput(*pid))
        return unchanged;

    if (cfg.cutAndPaste && mods == Mods::win) {
        platform::Platform* platform = platform::Platform::currentIfInstalled();
        const qint64 pasteboardCount = platform ? platform->pasteboard().changeCount() : 0;
        if (code == x) {
            finderCutPending_ = true;
            finderCutPasteboardCount_ = pasteboardCount;
            return KeyResult{c, Mods::win, false};
        }
        if (code == c)
            finderCutPending_ = false;
        if (code == v && finderCutPending_) {
            finderCutPending_ = false;
            // The Finder's copy of the cut is the one change allowed since: anything else
            // on the pasteboard now is not what was cut, and is pasted as it is.
            if (pasteboardCount == finderCutPasteboardCount_ + 1)
                return KeyResult{v, {Mods::win, Mods::alt}, false};
        }
    }
    if (origMods.isEmpty()) {
        if (origCode == key::forwardDelete && cfg.deleteKeyTrashes)
            return KeyResult{key::deleteKey, Mods::win, false};
        if (origCode == key::deleteKey && cfg.backspaceGoesBack)
            return Action(Action::finderBack);
        if (origCode == key::f2 && cfg.f2Rename)
            return KeyResult{key::returnKey, Mods(), false};
        if (origCode == key::returnKey && cfg.enterOpens)
            return KeyResult{key::downArrow, Mods::win, true};
    }
    if (cfg.pathShortcut &&
        ((mods == Mods::win && code == l) || (origMods == Mods::alt && origCode == d)))
        return KeyResult{g, {Mods::win, Mods::shift}, false};
    if (origMods == Mods::alt) {
        if (origCode == key::leftArrow)
            return Action(Action::finderBack);
        if (origCode == key::rightArrow)
            return Action(Action::finderForward);
        if (origCode == key::upArrow)
            return KeyResult{key::upArrow, Mods::win, true};
        return unchanged;
    }
    if (origMods == Mods{Mods::ctrl, Mods::alt} && cfg.newTextFile && origCode == n)
        return Action(Action::finderNewTextFile);
    return unchanged;
}

EventTap::FrontFacts EventTap::frontFacts(const QString& front, const AppPrefs& cfg)
{
    const auto work = [&] {
        const QStringList& native = cfg.keyboard.nativeCtrlApps;
        return FrontFacts{std::find(native.begin(), native.end(), front) != native.end(),
                          front == QLatin1String(finderIdentifier)};
    };
    // The settings the tap keeps are the ones nearly every press brings: the facts for them
    // and the program in front are kept until either changes. The kept snapshot is held, so
    // another one can never come at its address; the front's name is most often the very
    // string asked last.
    if (wheelPrefs_.get() != &cfg)
        return work();
    const bool sameFront =
        (keptFront_.front.constData() == front.constData() &&
         keptFront_.front.size() == front.size()) ||
        keptFront_.front == front;
    if (keptFront_.settings != wheelPrefs_ || !sameFront)
        keptFront_ = {wheelPrefs_, front, work()};
    return keptFront_.facts;
}

EventTap::FinderResult EventTap::remapKey(int code, Mods mods, const AppPrefs& cfg)
{
    const QString front = FrontApp::shared().bundleID();
    KeyResult result{code, mods, false};
    const FrontFacts facts = frontFacts(front, cfg);
    if (!facts.nativeCtrl) {
        switch (cfg.keyboard.mode) {
        case CtrlKeysMode::automatic:
            // Besides Ctrl chords, only Home, End and F5 are remapped: any other press is
            // sent as it is without the call.
            if (mods.contains(Mods::ctrl) || code == key::home || code == key::end ||
                code == key::f5)
                result = smartRemap(code, mods, cfg);
            break;
        case CtrlKeysMode::everywhere:
            if (!(cfg.keyboard.leaveCommandShortcutsAlone && mods.contains(Mods::win)))
                result.mods = swapCtrlAndWin(mods);
            break;
        case CtrlKeysMode::off:
            break;
        }
    }
    if (!cfg.finder.enabled || !facts.finder)
        return result;
    FinderResult finder = finderRemap(code, mods, result.code, result.mods, cfg.finder);
    // Made anew rather than changed in place: the answer is built once, where it is returned.
    if (const KeyResult* key = std::get_if<KeyResult>(&finder))
        return KeyResult{key->code, key->mods, key->navigation || result.navigation};
    return finder;
}

std::uint64_t EventTap::modifierFlags(Mods mods)
{
    namespace flag = platform::event_flags;
    std::uint64_t flags = 0;
    if (mods.contains(Mods::ctrl))
        flags |= flag::control;
    if (mods.contains(Mods::shift))
        flags |= flag::shift;
    if (mods.contains(Mods::alt))
        flags |= flag::alternate;
    if (mods.contains(Mods::win))
        flags |= flag::command;
    return flags;
}

std::uint64_t EventTap::rewrittenFlags(std::uint64_t incoming, Mods mods, bool navigation)
{
    namespace flag = platform::event_flags;
    std::uint64_t flags =
        incoming & ~(flag::shift | flag::control | flag::alternate | flag::command);
    flags |= modifierFlags(mods);
    if (navigation)
        flags |= flag::secondaryFn | flag::numericPad;
    return flags;
}
