#pragma once

#include "settings/bar_prefs.h"
#include "settings/capture_prefs.h"
#include "settings/clip_history_prefs.h"
#include "settings/coding_fwd.h"
#include "settings/ctrl_keys_prefs.h"
#include "settings/file_prefs.h"
#include "settings/jump_list_prefs.h"
#include "settings/layout_prefs.h"
#include "settings/menu_bar_prefs.h"
#include "settings/mouse_button_prefs.h"
#include "settings/recording_prefs.h"
#include "settings/start_prefs.h"
#include "settings/stay_awake_prefs.h"
#include "settings/switcher_prefs.h"
#include "settings/tray_prefs.h"
#include "settings/update_prefs.h"
#include "settings/wheel_prefs.h"
#include "settings/win_keys_prefs.h"
#include "settings/window_memory_prefs.h"

#include <array>

// The whole settings tree of one role: four plain values and one group per feature. A default
// built tree is the default settings (the groups' defaults with the values below).
struct AppPrefs {
    qint64 formatVersion = 3;
    bool pcMode = true;
    bool onboardingDone = false;
    CtrlKeysPrefs keyboard;
    WinKeysPrefs winKeys;
    WheelPrefs pointer;
    MouseButtonPrefs mouse;
    LayoutPrefs snapping;
    SwitcherPrefs altTab;
    BarPrefs taskbar;
    TrayPrefs tray;
    StartPrefs launcher;
    ClipHistoryPrefs clipboard;
    CapturePrefs screenshot;
    RecordingPrefs recording;
    FilePrefs finder;
    WindowMemoryPrefs layouts;
    MenuBarPrefs menuBar;
    JumpListPrefs jumpLists;
    StayAwakePrefs stayAwake;
    UpdatePrefs updates;
    bool windowThumbnails = true;

    // The tree as the input layer and the system-level features apply it: a group whose page
    // switch (keyboard, snapping, mouse) is off becomes neutral; the user's choices under the
    // switch stay in the tree itself.
    AppPrefs effective() const;

    // The hot keys whose defaults name a letter, in a fixed order.
    struct LetterShortcut {
        const char* path;
        HotKey& (*in)(AppPrefs&);
    };
    static const std::array<LetterShortcut, 19>& letterShortcuts();

    // Gives each letter shortcut that has no letter but still the default's key code and
    // modifiers the default's letter. Nothing else changes.
    void giveDefaultLetters();
};

// Every field under its key, groups as nested objects, strict in both directions.
TAVELIN_DECLARE_CODING(AppPrefs);
