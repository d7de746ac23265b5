/*
 * Ties the settings tree to its stored keys, derives the tree that gets applied from the one the
 * user edits, and fills in missing hot key letters. The table of fields drives the coding of the
 * whole tree. effective() works on a copy and returns it, while giveDefaultLetters() changes the
 * tree it is called on, walking the accessor list of letterShortcuts() over that tree and a
 * default-built one side by side.
 */
#include "settings/app_prefs.h"

#include "settings/json_coding.h"

namespace {

// The coding keys in their coding order ("thumbnails" sits after "fileManager" here, though its
// field is the last one).
const auto appPrefsFields = std::tuple{
    field("version", &AppPrefs::formatVersion),
    field("pcMode", &AppPrefs::pcMode),
    field("welcomeDone", &AppPrefs::onboardingDone),
    field("ctrlShortcuts", &AppPrefs::keyboard),
    field("winShortcuts", &AppPrefs::winKeys),
    field("wheel", &AppPrefs::pointer),
    field("mouseButtons", &AppPrefs::mouse),
    field("windowLayout", &AppPrefs::snapping),
    field("switcher", &AppPrefs::altTab),
    field("bar", &AppPrefs::taskbar),
    field("notificationArea", &AppPrefs::tray),
    field("start", &AppPrefs::launcher),
    field("clipboardHistory", &AppPrefs::clipboard),
    field("capture", &AppPrefs::screenshot),
    field("screenRecording", &AppPrefs::recording),
    field("fileManager", &AppPrefs::finder),
    field("thumbnails", &AppPrefs::windowThumbnails),
    field("windowMemory", &AppPrefs::layouts),
    field("menuBarIcons", &AppPrefs::menuBar),
    field("jumpLists", &AppPrefs::jumpLists),
    field("stayAwake", &AppPrefs::stayAwake),
    field("updates", &AppPrefs::updates),
};

} // namespace

// The strings in the table are the stored names and often differ from the members: finder is coded
// as "fileManager" and snapping as "windowLayout". A member can be renamed freely, but with a
// changed key, settings written under the old one no longer match.
TAVELIN_FIELD_CODING(AppPrefs, appPrefsFields)

AppPrefs AppPrefs::effective() const
{
    // All edits below go to this copy. The result must not be saved in place of the original,
    // because cleared lists such as the button mappings and the wheel's app rules cannot be
    // recovered from it.
    AppPrefs tree = *this;

    if (!tree.keyboard.enabled) {
        tree.keyboard.mode = CtrlKeysMode::off;
        tree.keyboard.textNavigation = false;
        tree.keyboard.altOpensMenus = false;
        tree.keyboard.functionKeys = false;
        tree.keyboard.ctrlAltDelOpensTaskManager = false;
    }

    // This switch reaches beyond its own group: the window switcher in altTab is turned off too,
    // whatever its own enabled flag says. winArrows and greenButton are choices rather than flags,
    // so they get a fixed value, while the loop clears the flags through pointers into the copy.
    if (!tree.snapping.enabled) {
        LayoutPrefs& s = tree.snapping;
        s.winArrows = WinArrowMode::snap;
        s.greenButton = GreenButtonStyle::mac;
        for (bool* flag : {&s.instantDesktopSwitch, &s.ctrlArrowSnap, &s.ctrlShiftMovesDisplay,
                           &s.moveToDesktopKeys, &s.keyboardSnap, &s.snapToEdges, &s.snapToCorners,
                           &s.dragToTopFills, &s.moveAcrossDisplays, &s.fillSuggestions,
                           &s.layoutPicker, &s.ctrlAltThirds})
            *flag = false;
        tree.altTab.enabled = false;
        tree.altTab.takesOverCmdTab = false;
    }

    // The mouse switch also covers the wheel and pointer group, which has a separate enabled flag
    // and is stored under its own key.
    if (!tree.mouse.enabled) {
        MouseButtonPrefs& m = tree.mouse;
        for (bool* flag :
             {&m.sideButtonsNavigate, &m.controlWheelZooms, &m.swapButtons, &m.debounce,
              &m.clickLock, &m.hidePointerWhileTyping, &m.locatePointerWithControl})
            *flag = false;
        m.mappings.clear();
        m.holdButton.mode = HoldMode::off;

        WheelPrefs& p = tree.pointer;
        p.enabled = false;
        p.autoscroll = false;
        p.acceleration = MouseSpeedCurve::macOS;
        p.pointerSpeed = 1.0;
        p.modifiers.shift = WheelModifierAction::system;
        p.modifiers.control = WheelModifierAction::system;
        p.modifiers.option = WheelModifierAction::system;
        p.modifiers.command = WheelModifierAction::system;
        p.appRules.clear();
        // The profiles stay in the list and lose only their button swap and speed. Without this
        // loop each would keep its own values for the two settings that were just reset for the
        // mouse as a whole. Iterating by reference is what makes the change land in the copy.
        for (MouseProfile& profile : p.perMouse) {
            profile.swapButtons = false;
            profile.pointerSpeed = 1.0;
        }
    }
    return tree;
}

const std::array<AppPrefs::LetterShortcut, 19>& AppPrefs::letterShortcuts()
{
    // The paths are spelled with member names, not coding keys: "keyboard.masterToggleKey" lives
    // under "ctrlShortcuts" in the stored form. Each lambda captures nothing, so it converts to
    // the plain function pointer in LetterShortcut, and it returns a reference into whichever tree
    // it is given. A new entry also needs the array size raised here and in the header.
    static const std::array<LetterShortcut, 19> paths{{
        {"keyboard.masterToggleKey",
         [](AppPrefs& t) -> HotKey& { return t.keyboard.masterToggleKey; }},
        {"clipboard.hotKey", [](AppPrefs& t) -> HotKey& { return t.clipboard.hotKey; }},
        {"screenshot.regionHotKey",
         [](AppPrefs& t) -> HotKey& { return t.screenshot.regionHotKey; }},
        {"screenshot.repeatRegionKey",
         [](AppPrefs& t) -> HotKey& { return t.screenshot.repeatRegionKey; }},
        {"screenshot.longCaptureKey",
         [](AppPrefs& t) -> HotKey& { return t.screenshot.longCaptureKey; }},
        {"recording.hotKey", [](AppPrefs& t) -> HotKey& { return t.recording.hotKey; }},
        {"recording.wholeScreenKey",
         [](AppPrefs& t) -> HotKey& { return t.recording.wholeScreenKey; }},
        {"winKeys.showDesktop", [](AppPrefs& t) -> HotKey& { return t.winKeys.showDesktop; }},
        {"winKeys.explorer", [](AppPrefs& t) -> HotKey& { return t.winKeys.explorer; }},
        {"winKeys.lock", [](AppPrefs& t) -> HotKey& { return t.winKeys.lock; }},
        {"winKeys.run", [](AppPrefs& t) -> HotKey& { return t.winKeys.run; }},
        {"winKeys.search", [](AppPrefs& t) -> HotKey& { return t.winKeys.search; }},
        {"winKeys.settings", [](AppPrefs& t) -> HotKey& { return t.winKeys.settings; }},
        {"winKeys.layoutPicker", [](AppPrefs& t) -> HotKey& { return t.winKeys.layoutPicker; }},
        {"winKeys.hideAllWindows", [](AppPrefs& t) -> HotKey& { return t.winKeys.hideAllWindows; }},
        {"layouts.saveKey", [](AppPrefs& t) -> HotKey& { return t.layouts.saveKey; }},
        {"layouts.restoreKey", [](AppPrefs& t) -> HotKey& { return t.layouts.restoreKey; }},
        {"layouts.pickerKey", [](AppPrefs& t) -> HotKey& { return t.layouts.pickerKey; }},
        {"layouts.cycleKey", [](AppPrefs& t) -> HotKey& { return t.layouts.cycleKey; }},
    }};
    return paths;
}

void AppPrefs::giveDefaultLetters()
{
    // Building this tree runs the default initializers of every group, including the one that
    // reads the Dock's list for the taskbar pins.
    AppPrefs defaults;
    for (const LetterShortcut& shortcut : letterShortcuts()) {
        HotKey& mine = shortcut.in(*this);
        const HotKey& theirs = shortcut.in(defaults);
        // A shortcut the user moved to another key or other modifiers fails the comparison and
        // stays without a letter, and an existing letter is never overwritten. For example, the
        // region capture's default names "s" with Shift and Win: a stored shortcut with that
        // default's code and modifiers but no letter receives "s", while one with Ctrl added is
        // left alone. Running this a second time changes nothing.
        if (!mine.letter && theirs.letter && mine.keyCode == theirs.keyCode &&
            mine.modifiers == theirs.modifiers)
            mine.letter = theirs.letter;
    }
}
