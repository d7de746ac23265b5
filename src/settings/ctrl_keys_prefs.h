#pragma once

#include "settings/coding_fwd.h"
#include "settings/enum_names.h"
#include "settings/hot_key.h"

#include <QMap>
#include <QStringList>

// How Ctrl shortcuts are remapped.
enum class CtrlKeysMode { automatic, everywhere, off };

template <> struct EnumNames<CtrlKeysMode> {
    static constexpr std::array table{
        std::pair{CtrlKeysMode::automatic, "auto"},
        std::pair{CtrlKeysMode::everywhere, "everywhere"},
        std::pair{CtrlKeysMode::off, "off"},
    };
};

// The Ctrl-based shortcuts, the apps where Ctrl stays native, PC text navigation, Alt menus,
// function keys, Ctrl+click selection, Ctrl+Alt+Delete and the shortcut that turns the whole
// program on or off. Stored under "ctrlShortcuts".
struct CtrlKeysPrefs {
    bool enabled = true;
    CtrlKeysMode mode = CtrlKeysMode::automatic;
    // Chord id -> remapped; by default every chord of Chord::all(), on.
    QMap<QString, bool> ctrlCombos = defaultCtrlCombos();
    QStringList nativeCtrlApps = defaultNativeCtrlApps();
    bool textNavigation = true;
    bool altOpensMenus = true;
    bool functionKeys = true;
    bool ctrlClickSelects = true;
    bool ctrlAltDelOpensTaskManager = true;
    HotKey masterToggleKey =
        HotKey::lettered(QStringLiteral("w"), 13, {Mods::ctrl, Mods::alt, Mods::win});
    // Win shortcuts the system answers itself stay its own: on by default where it has such
    // shortcuts (defaultLeaveCommandShortcutsAlone).
    bool leaveCommandShortcutsAlone = defaultLeaveCommandShortcutsAlone();

    static QMap<QString, bool> defaultCtrlCombos();
    // The installed desktop's (SystemPrograms::nativeCtrlApps).
    static QStringList defaultNativeCtrlApps();
    // Whether the installed platform's system answers Command shortcuts of its own
    // (EventStream::systemHasCommandShortcuts); the Mac's answer, yes, when none is installed.
    static bool defaultLeaveCommandShortcutsAlone();
};

TAVELIN_DECLARE_CODING(CtrlKeysPrefs);
