/*
 * Judges key presses for a shortcut field in two stages. While the row model listens, a press
 * either ends the listening with a stored, cleared or cancelled outcome, or is refused and leaves
 * it listening. Collisions do not block storing: the warning is worked out afterwards from the
 * stored shortcut, and the first problem found becomes the caption, so a clashing shortcut stays
 * set.
 */
#include "recorder/recording_shortcut_check.h"

#include "core/system_words.h"
#include "platform/key_codes.h"
#include "settings/app_prefs.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Arrows are exempt from the plain Win rule in `problem`, so Win + arrow draws no such warning.
bool isArrow(int code)
{
    return code == 123 || code == 124 || code == 125 || code == 126;
}

bool isFunctionKey(int code)
{
    return std::find(RecordingShortcutCheck::functionKeys.begin(),
                     RecordingShortcutCheck::functionKeys.end(),
                     code) != RecordingShortcutCheck::functionKeys.end();
}

constexpr int deleteKey = 51;
constexpr int forwardDeleteKey = 117;
constexpr int escapeKey = 53;

} // namespace

namespace RecordingShortcutCheck {

// One modifier of any kind is enough. Code 122 also passes with none, while code 51 alone does
// not.
bool accepts(int keyCode, Mods mods)
{
    return !mods.isEmpty() || isFunctionKey(keyCode);
}

std::optional<Problem> problem(const HotKey& key, const Action& action, const AppPrefs& cfg,
                               const Lookup& lookup, const QList<HotKey>& held)
{
    // The master toggle, the lookup and the held chords are all compared by this resolved code;
    // the Tab test below reads the stored `keyCode` instead.
    const int code = key.currentKeyCode();
    const Mods mods = key.modifiers;
    const HotKey& master = cfg.keyboard.masterToggleKey;
    if (code == master.currentKeyCode() && mods == master.modifiers)
        return Problem::taken;

    if (key.keyCode == platform::key_code::tab && cfg.altTab.enabled) {
        const bool alt = mods.contains(Mods::alt);
        const bool win = mods.contains(Mods::win);
        const bool ctrl = mods.contains(Mods::ctrl);
        // Shift is not looked at, so Alt+Shift+Tab counts as taken just like Alt+Tab. With Ctrl
        // added, neither side matches.
        if ((alt && !win && !ctrl) || (win && !alt && !ctrl && cfg.altTab.takesOverCmdTab))
            return Problem::taken;
    }

    bool ownEntry = false;
    if (lookup) {
        if (const std::optional<Action> found = lookup(code, mods)) {
            // Finding `action` itself under these keys is no collision, since the field's own
            // shortcut may already be in the table. `ownEntry` then also skips the plain Win rule
            // below, but not the check of the held chords.
            if (!(*found == action))
                return Problem::taken;
            ownEntry = true;
        }
    }

    // The modifiers must be exactly Win: a second one, as in Win+Shift, takes the chord out of
    // this rule.
    if (!ownEntry && mods == Mods(Mods::win) && cfg.keyboard.leaveCommandShortcutsAlone &&
        !isArrow(code) && !isFunctionKey(code))
        return Problem::plainCommand;

    for (const HotKey& one : held) {
        if (one.currentKeyCode() == code && one.modifiers == mods)
            return Problem::heldElsewhere;
    }
    return std::nullopt;
}

QString text(Problem problem)
{
    switch (problem) {
    case Problem::taken:
        return QCoreApplication::translate("RecordingShortcutCheck",
                                           "Another Tavelin shortcut already uses these keys.");
    case Problem::plainCommand:
        if (!SystemWords::onMac())
            return QCoreApplication::translate(
                "RecordingShortcutCheck",
                "Plain Win + key: left to the desktop while “Let all the desktop's Win "
                "shortcuts through” is on (Keyboard). Pick another shortcut, for example "
                "with Alt.");
        return QCoreApplication::translate(
            "RecordingShortcutCheck",
            "Plain ⌘ + key: left to the Mac while “Let all Mac ⌘ shortcuts through” is on "
            "(Keyboard). Pick another shortcut, for example with ⌥.");
    case Problem::heldElsewhere:
        if (SystemWords::onMac())
            return QCoreApplication::translate(
                "RecordingShortcutCheck",
                "macOS already uses these keys (System Settings › Keyboard › Keyboard "
                "Shortcuts).");
        // Off the Mac this leaves the switch for the general text below it.
        break;
    }
    return QCoreApplication::translate(
        "RecordingShortcutCheck",
        "Another program already uses these keys. Pick another shortcut.");
}

} // namespace RecordingShortcutCheck

void RecordingShortcutRowModel::start()
{
    listening_ = true;
    refused_ = false;
}

void RecordingShortcutRowModel::stop()
{
    listening_ = false;
    refused_ = false;
}

RecordingShortcutRowModel::Outcome RecordingShortcutRowModel::press(int keyCode, Mods mods)
{
    if (!listening_)
        return Outcome::ignored;
    // Bare Delete and Esc are commands to the field and must be tested before `accepts`, which
    // would refuse them. With a modifier they are recorded like other keys.
    if (mods.isEmpty()) {
        if (keyCode == deleteKey || keyCode == forwardDeleteKey) {
            // Where clearing is not allowed, Delete acts like Esc: the shortcut stays and the
            // outcome is `cancelled`.
            const bool clears = clearable_;
            if (clears)
                shortcut_.reset();
            stop();
            return clears ? Outcome::cleared : Outcome::cancelled;
        }
        if (keyCode == escapeKey) {
            stop();
            return Outcome::cancelled;
        }
    }
    if (!RecordingShortcutCheck::accepts(keyCode, mods)) {
        // `listening_` stays true, so the next press can still be stored. The flag holds until
        // `start` or `stop` resets it.
        refused_ = true;
        return Outcome::refused;
    }
    shortcut_ = HotKey{keyCode, mods, std::nullopt};
    stop();
    return Outcome::stored;
}

QString RecordingShortcutRowModel::buttonText() const
{
    if (listening_)
        return QCoreApplication::translate("RecordingShortcutRow", "Press the keys…");
    if (shortcut_)
        return shortcut_->label();
    return QCoreApplication::translate("RecordingShortcutRow", "None");
}

QString RecordingShortcutRowModel::listeningHint() const
{
    return clearable_
               ? QCoreApplication::translate("RecordingShortcutRow", "Esc cancels, Delete clears.")
               : QCoreApplication::translate("RecordingShortcutRow", "Esc cancels.");
}

std::optional<QString>
RecordingShortcutRowModel::warning(const Action& action, const AppPrefs& cfg,
                                   const RecordingShortcutCheck::Lookup& lookup,
                                   const QList<HotKey>& held) const
{
    // A refusal leaves the earlier shortcut in place, so it is reported ahead of any collision
    // that shortcut has.
    if (refused_)
        return QCoreApplication::translate("RecordingShortcutRow",
                                           "Add Ctrl, Alt, Shift or Win (F-keys work alone).");
    if (!shortcut_)
        return std::nullopt;
    if (const auto found = RecordingShortcutCheck::problem(*shortcut_, action, cfg, lookup, held))
        return RecordingShortcutCheck::text(*found);
    return std::nullopt;
}
