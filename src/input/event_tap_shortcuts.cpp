// The global shortcuts of the event tap: the shortcut table the settings switch on, the
// taskbar's Win+digit keys, and the Win shortcuts left to the Mac.
#include "core/app_role.h"
#include "core/capture_link.h"
#include "core/recording_hot_keys.h"
#include "input/event_tap.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"

#include <algorithm>
#include <initializer_list>

namespace {

namespace key = platform::key_code;

// A shortcut whose key code is fixed in the program rather than taken from the settings. The
// settings decide whether its whole table is appended; the rows themselves do not vary.
struct FixedShortcut {
    int code;
    Mods mods;
    Action::Kind action;
};
using FixedTable = std::initializer_list<FixedShortcut>;

// On Mac keyboards Fn turns the arrows into Home, End, Page Up and Page Down. Each arrow row
// therefore has a twin with the same action, and the chord works alike with Fn held. A change to
// one row needs the same change to its twin.
const FixedTable ctrlArrowTable = {
    {key::leftArrow, Mods::ctrl, Action::halfLeft},
    {key::home, Mods::ctrl, Action::halfLeft},
    {key::rightArrow, Mods::ctrl, Action::halfRight},
    {key::end, Mods::ctrl, Action::halfRight},
    {key::upArrow, Mods::ctrl, Action::fill},
    {key::pageUp, Mods::ctrl, Action::fill},
    {key::downArrow, Mods::ctrl, Action::restoreSize},
    {key::pageDown, Mods::ctrl, Action::restoreSize},
};

// The down arrow and Page Down have no row here, so this table takes nothing on Ctrl+Alt+Down.
const FixedTable thirdsTable = {
    {key::leftArrow, {Mods::ctrl, Mods::alt}, Action::thirdLeft},
    {key::home, {Mods::ctrl, Mods::alt}, Action::thirdLeft},
    {key::rightArrow, {Mods::ctrl, Mods::alt}, Action::thirdRight},
    {key::end, {Mods::ctrl, Mods::alt}, Action::thirdRight},
    {key::upArrow, {Mods::ctrl, Mods::alt}, Action::thirdCenter},
    {key::pageUp, {Mods::ctrl, Mods::alt}, Action::thirdCenter},
};

const FixedTable moveToDesktopTable = {
    {key::leftArrow, {Mods::win, Mods::ctrl, Mods::shift}, Action::windowToDesktopLeft},
    {key::rightArrow, {Mods::win, Mods::ctrl, Mods::shift}, Action::windowToDesktopRight},
};

// These are the same two actions as in winShiftDisplayTable, on other chords. Both tables can be
// switched on together without sharing a chord.
const FixedTable ctrlShiftDisplayTable = {
    {key::leftArrow, {Mods::ctrl, Mods::shift}, Action::moveDisplayLeft},
    {key::home, {Mods::ctrl, Mods::shift}, Action::moveDisplayLeft},
    {key::rightArrow, {Mods::ctrl, Mods::shift}, Action::moveDisplayRight},
    {key::end, {Mods::ctrl, Mods::shift}, Action::moveDisplayRight},
};

// Win+Down is absent because shortcutTable adds it separately, and then only when keyboard
// snapping is on.
const FixedTable winArrowDesktopTable = {
    {key::leftArrow, Mods::win, Action::desktopLeft},
    {key::rightArrow, Mods::win, Action::desktopRight},
    {key::upArrow, Mods::win, Action::missionControl},
};

// Left, right and up are the same chords as in winArrowDesktopTable with other actions, so
// shortcutTable appends one of the two tables and never both.
const FixedTable winArrowSnapTable = {
    {key::leftArrow, Mods::win, Action::snapLeft},
    {key::rightArrow, Mods::win, Action::snapRight},
    {key::upArrow, Mods::win, Action::snapUp},
    {key::downArrow, Mods::win, Action::snapDown},
};

const FixedTable winShiftDisplayTable = {
    {key::leftArrow, {Mods::win, Mods::shift}, Action::moveDisplayLeft},
    {key::rightArrow, {Mods::win, Mods::shift}, Action::moveDisplayRight},
};

// The ANSI digit row, "1" to "9".
constexpr std::array<int, 9> digitKeys = {key::digit1, key::digit2, key::digit3,
                                          key::digit4, key::digit5, key::digit6,
                                          key::digit7, key::digit8, key::digit9};

// The keys the Mac keeps for Win alone even when Win shortcuts are left to it: the arrows and
// F1 to F20.
constexpr int keysLeftToMac[] = {
    key::leftArrow, key::rightArrow, key::upArrow, key::downArrow, key::f1,  key::f2,
    key::f3,        key::f4,         key::f5,      key::f6,        key::f7,  key::f8,
    key::f9,        key::f10,        key::f11,     key::f12,       key::f13, key::f14,
    key::f15,       key::f16,        key::f17,     key::f18,       key::f19, key::f20,
};

// Rows go behind what the table already holds, in their own order. The last member of each HotKey
// stays empty because a fixed shortcut has nothing but a key code and modifiers.
void appendFixed(std::vector<EventTap::Shortcut>& table, const FixedTable& fixed)
{
    for (const FixedShortcut& shortcut : fixed)
        table.emplace_back(HotKey{shortcut.code, shortcut.mods, std::nullopt}, shortcut.action);
}

// The recorder's own shortcuts: opening the recorder, a window or camera recording always;
// pausing, restarting and discarding only while a recording runs.
void appendRecorderShortcuts(std::vector<EventTap::Shortcut>& table,
                             const RecordingShortcuts& shortcuts, bool live)
{
    // A shortcut that is not set adds no row, so no placeholder chord gets into the table.
    const auto append = [&](const std::optional<HotKey>& hotKey, Action::Kind action) {
        if (hotKey)
            table.emplace_back(*hotKey, action);
    };
    append(shortcuts.openRecorder, Action::recorderOpen);
    append(shortcuts.recordWindow, Action::recordWindow);
    append(shortcuts.recordCamera, Action::recordCamera);
    // These rows make the table depend on the recording state. A table built while nothing records
    // lacks them, which is why the lookups pass that state along whenever they ask for a table.
    if (live) {
        append(shortcuts.pause, Action::recordPause);
        append(shortcuts.restart, Action::recordRestart);
        append(shortcuts.discard, Action::recordDiscard);
    }
}

// With Mac shortcuts left alone, the digits need the second switch as well. Both lookUpHotKey and
// claimedChords ask here, so the digits that are claimed and the digits that are answered follow
// the same settings.
bool taskbarNumbersOn(const AppPrefs& cfg)
{
    return cfg.winKeys.enabled && cfg.winKeys.taskbarNumbers &&
           (!cfg.keyboard.leaveCommandShortcutsAlone || cfg.winKeys.taskbarNumbersOverMacShortcuts);
}

} // namespace

std::vector<EventTap::Shortcut> EventTap::shortcutTable(const AppPrefs& cfg, bool recordingLive)
{
    return shortcutTable(cfg, recordingLive, ShortcutCache::captureAvailable());
}

// Builds the table from its arguments alone, one feature after another; a feature that is off adds
// nothing. A chord may appear more than once, for instance when two settings hold the same keys,
// and nothing here removes the repeats.
std::vector<EventTap::Shortcut> EventTap::shortcutTable(const AppPrefs& cfg, bool recordingLive,
                                                        bool captureAvailable)
{
    std::vector<Shortcut> table;
    // Room for the usual rows in one allocation. It is no limit: the vector still grows past 64.
    table.reserve(64);
    if (cfg.clipboard.enabled)
        table.emplace_back(cfg.clipboard.hotKey, Action::clipboardHistory);
    if (cfg.screenshot.enabled) {
        const CapturePrefs& shots = cfg.screenshot;
        table.emplace_back(shots.regionHotKey, Action::screenshotRegion);
        table.emplace_back(shots.printScreenKey, Action::screenshotRegion);
        table.emplace_back(shots.wholeScreenKey, Action::screenshotFullScreen);
        table.emplace_back(shots.singleWindowKey, Action::screenshotWindow);
        table.emplace_back(shots.repeatRegionKey, Action::screenshotLastRegion);
        table.emplace_back(shots.longCaptureKey, Action::screenshotScrolling);
    }
    // When capture is not available the recorder gets no rows at all, not even the one that opens
    // it.
    if (cfg.recording.enabled && captureAvailable) {
        table.emplace_back(cfg.recording.hotKey, Action::recordToggle);
        table.emplace_back(cfg.recording.wholeScreenKey, Action::recordFullScreen);
        appendRecorderShortcuts(table, cfg.recording.shortcuts, recordingLive);
    }
    if (cfg.launcher.enabled)
        table.emplace_back(cfg.launcher.hotKey, Action::launcherToggle);
    if (cfg.layouts.enabled) {
        const WindowMemoryPrefs& memory = cfg.layouts;
        table.emplace_back(memory.saveKey, Action::windowLayoutSave);
        table.emplace_back(memory.restoreKey, Action::windowLayoutRestore);
        table.emplace_back(memory.pickerKey, Action::windowLayoutPicker);
        table.emplace_back(memory.cycleKey, Action::windowLayoutCycle);
    }
    if (cfg.winKeys.enabled) {
        const WinKeysPrefs& win = cfg.winKeys;
        table.emplace_back(win.showDesktop, Action::showDesktop);
        table.emplace_back(win.explorer, Action::openExplorer);
        table.emplace_back(win.lock, Action::lockScreen);
        // Run and search both open the launcher. They depend on the Win keys' switch alone, so
        // they are present even when the launcher's own shortcut is off.
        table.emplace_back(win.run, Action::launcherToggle);
        table.emplace_back(win.search, Action::launcherToggle);
        table.emplace_back(win.settings, Action::openSettings);
        table.emplace_back(win.taskView, Action::missionControl);
        table.emplace_back(win.emoji, Action::emojiPicker);
        table.emplace_back(win.hideAllWindows, Action::hideAllWindows);
        if (cfg.snapping.layoutPicker)
            table.emplace_back(win.layoutPicker, Action::layoutPicker);
    }
    // From here on the rows follow the snapping settings and not the Win keys' switch: Win with an
    // arrow can be in the table while winKeys is disabled.
    const LayoutPrefs& snapping = cfg.snapping;
    if (snapping.ctrlArrowSnap)
        appendFixed(table, ctrlArrowTable);
    if (snapping.ctrlAltThirds)
        appendFixed(table, thirdsTable);
    if (snapping.moveToDesktopKeys)
        appendFixed(table, moveToDesktopTable);
    if (snapping.ctrlShiftMovesDisplay)
        appendFixed(table, ctrlShiftDisplayTable);
    // Outside snap mode, left, right and up go to the desktops, and down snaps if keyboard
    // snapping is on. In snap mode with keyboard snapping off, no Win+arrow row is added.
    if (snapping.winArrows != WinArrowMode::snap) {
        appendFixed(table, winArrowDesktopTable);
        if (snapping.keyboardSnap)
            table.emplace_back(HotKey{key::downArrow, Mods::win, std::nullopt}, Action::snapDown);
    } else if (snapping.keyboardSnap) {
        appendFixed(table, winArrowSnapTable);
    }
    if (snapping.moveAcrossDisplays)
        appendFixed(table, winShiftDisplayTable);
    return table;
}

// True when the press must pass to the Mac: the setting is on, Win is the sole modifier and the
// key is not in keysLeftToMac. Win+E is left to the Mac, while Win+Left goes on to the table, and
// so does Win+Shift+E, because its modifiers are not exactly Win.
bool EventTap::leftToMac(int code, Mods mods, const AppPrefs& cfg)
{
    return cfg.keyboard.leaveCommandShortcutsAlone && mods == Mods::win &&
           std::find(std::begin(keysLeftToMac), std::end(keysLeftToMac), code) ==
               std::end(keysLeftToMac);
}

// Looks up with bare settings instead of a shared snapshot, and passes false for builtOnly. A
// taskbar digit is therefore answered even if its feature is not there yet.
std::optional<Action> EventTap::hotKeyAction(int code, Mods mods, const AppPrefs& cfg, bool fnHeld,
                                             bool recordingLive)
{
    return lookUpHotKey(code, mods, cfg, *shortcuts_.tableFor(cfg, nullptr, recordingLive), fnHeld,
                        false);
}

std::optional<Action> EventTap::cachedHotKeyAction(int code, Mods mods,
                                                   const std::shared_ptr<const AppPrefs>& snapshot,
                                                   bool fnHeld, bool recordingLive, bool builtOnly)
{
    if (!snapshot)
        return std::nullopt;
    return lookUpHotKey(code, mods, *snapshot,
                        *shortcuts_.tableFor(*snapshot, &snapshot, recordingLive), fnHeld,
                        builtOnly);
}

// The path for key presses. It keeps its table in keyDownTable_ from one press to the next, so an
// ordinary press needs neither a new table nor a full lookup.
std::optional<Action> EventTap::keyDownHotKey(int code, Mods mods,
                                              const std::shared_ptr<const AppPrefs>& snapshot,
                                              bool fnHeld, bool recordingLive)
{
    if (!snapshot)
        return std::nullopt;
    // The kept table serves until it no longer fits the settings or the recording state. Without
    // this test, a changed shortcut or a recording that has just started would be answered from
    // old rows.
    if (!keyDownTable_ || !ShortcutCache::fits(*keyDownTable_, *snapshot, recordingLive))
        keyDownTable_ = shortcuts_.tableFor(*snapshot, &snapshot, recordingLive);
    // The reference is valid as long as keyDownTable_ holds the table, so the member must not be
    // reassigned before the lookup below returns.
    const ShortcutCache::Table& table = *keyDownTable_;
    // Most presses are no shortcut's chord, without the modifiers of a taskbar digit: they are
    // answered without the lookup.
    if (!table.mayHave(code, mods) && mods != Mods::win && mods != Mods{Mods::win, Mods::shift})
        return std::nullopt;
    return lookUpHotKey(code, mods, *snapshot, table, fnHeld, true);
}

bool EventTap::isRecordingShortcut(std::int64_t code, std::uint64_t flags)
{
    // The range is tested before the code is narrowed to int. Otherwise 4294967296 would become 0,
    // which is a real key's code.
    if (code < 0 || code > 0xFFFF)
        return false;
    const std::optional<Action> action = cachedHotKeyAction(
        int(code), Mods::fromEventFlags(flags), PrefsStore::shared().snapshot(),
        (flags & platform::event_flags::secondaryFn) != 0, RecordingHotKeys::live().value());
    return action && action->isRecording();
}

// The order decides who gets a chord: taskbar digits, then the shortcuts left to the Mac, then the
// table. The digits are not in keysLeftToMac, so asking leftToMac first would return nothing for
// Win+1 even with taskbarNumbersOverMacShortcuts on.
std::optional<Action> EventTap::lookUpHotKey(int code, Mods mods, const AppPrefs& cfg,
                                             const ShortcutCache::Table& table, bool fnHeld,
                                             bool builtOnly)
{
    if (taskbarNumbersOn(cfg) && !fnHeld &&
        (mods == Mods::win || mods == Mods{Mods::win, Mods::shift})) {
        // Positions count from 0: the key 1 gives 0 and the key 9 gives 8. A code outside the
        // fixed row is tried against the table's digitCodes. A miss there yields that list's
        // length, so the size test below relies on the list having at least nine entries.
        auto digit = std::find(digitKeys.begin(), digitKeys.end(), code);
        int position = int(digit - digitKeys.begin());
        if (digit == digitKeys.end()) {
            const auto typed = std::find(table.digitCodes.begin(), table.digitCodes.end(), code);
            position = int(typed - table.digitCodes.begin());
        }
        // Positions 2 to 4 are the digits 3 to 5. Win+3 gives the taskbar button at position 2,
        // but Win+Shift+3 skips this branch and ends at the table.
        const bool shifted = mods.contains(Mods::shift);
        // Win+Shift+3, 4 and 5 are the Mac's screenshot keys. While the taskbar's buttons do
        // nothing, a press runs what the table has on the chord.
        if (position < int(digitKeys.size()) && (!shifted || position < 2 || position > 4) &&
            (!builtOnly ||
             Action::hasFeature(shifted ? Action::taskbarAppNewWindow : Action::taskbarApp)))
            return shifted ? Action::taskbarAppNewWindowAt(position)
                           : Action::taskbarAppAt(position);
    }
    if (leftToMac(code, mods, cfg))
        return std::nullopt;
    return table.find(code, mods, builtOnly);
}

// Without an installed platform the answer is yes, so claimedChords then keeps the chords that
// depend on a system application.
bool EventTap::hasSystemApp(const char* path)
{
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    return !platform || platform->workspace().hasApplication(QString::fromLatin1(path));
}

// Gathers the chords to be taken from other programs, from the same table and switches the lookups
// use. A shortcut added elsewhere than in shortcutTable needs its own claim here.
std::vector<platform::KeyChord> EventTap::claimedChords(const AppPrefs& cfg)
{
    std::vector<platform::KeyChord> chords;
    // A negative key code stands for no key to claim, so such a shortcut is dropped here instead
    // of at each caller.
    const auto claim = [&](int code, Mods mods) {
        if (code >= 0)
            chords.push_back({code, modifierFlags(mods)});
    };
    // A chord whose action opens a system application this system lacks, or whose feature
    // does not exist yet, is left to the programs.
    const bool missionControl = hasSystemApp(missionControlApp);
    const HotKey& master = cfg.keyboard.masterToggleKey;
    claim(master.currentKeyCode(), master.modifiers);
    // The recorder's shortcuts while it records are claimed all along: they are few, and a
    // recording must not wait for the grabs.
    for (const bool recordingLive : {false, true}) {
        // The two passes differ in the pause, restart and discard rows alone. The other chords are
        // collected twice, and the end of the method reduces them to one.
        for (const Shortcut& shortcut : shortcutTable(cfg, recordingLive)) {
            const Action::Kind kind = shortcut.second.kind();
            if (Action::hasFeature(kind) && (kind != Action::missionControl || missionControl))
                claim(shortcut.first.currentKeyCode(), shortcut.first.modifiers);
        }
    }
    if (taskbarNumbersOn(cfg)) {
        // Each of the two digit actions is tested by itself, as in lookUpHotKey, so plain
        // Win+digit can be claimed while Win+Shift+digit stays with the programs.
        for (const int digit : digitKeys) {
            if (Action::hasFeature(Action::taskbarApp))
                claim(digit, Mods::win);
            if (Action::hasFeature(Action::taskbarAppNewWindow))
                claim(digit, Mods{Mods::win, Mods::shift});
        }
    }
    if (cfg.altTab.enabled) {
        claim(key::tab, Mods::alt);
        claim(key::tab, Mods{Mods::alt, Mods::shift});
        // Win+Tab is taken only when the switcher itself is enabled too; this setting alone claims
        // nothing.
        if (cfg.altTab.takesOverCmdTab) {
            claim(key::tab, Mods::win);
            claim(key::tab, Mods{Mods::win, Mods::shift});
        }
    }
    if (cfg.keyboard.functionKeys)
        claim(key::f4, Mods::alt);
    // Taken whether or not the desktop has a system monitor: without one the keys say so.
    if (cfg.keyboard.ctrlAltDelOpensTaskManager) {
        claim(key::escape, Mods{Mods::ctrl, Mods::shift});
        claim(key::deleteKey, Mods{Mods::ctrl, Mods::alt});
        claim(key::forwardDelete, Mods{Mods::ctrl, Mods::alt});
    }
    // std::unique removes equal neighbours only, so the sort must come first. Without it, a chord
    // gathered in both recording passes would stay in the list twice.
    std::sort(chords.begin(), chords.end());
    chords.erase(std::unique(chords.begin(), chords.end()), chords.end());
    return chords;
}
