#include "settings/ctrl_keys_prefs.h"

#include "core/system_programs.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "settings/chord.h"
#include "settings/json_coding.h"

namespace {

const auto ctrlKeysPrefsFields = std::tuple{
    field("enabled", &CtrlKeysPrefs::enabled),
    field("mode", &CtrlKeysPrefs::mode),
    field("ctrlCombos", &CtrlKeysPrefs::ctrlCombos),
    field("nativeCtrlApps", &CtrlKeysPrefs::nativeCtrlApps),
    field("textNavigation", &CtrlKeysPrefs::textNavigation),
    field("altOpensMenus", &CtrlKeysPrefs::altOpensMenus),
    field("functionKeys", &CtrlKeysPrefs::functionKeys),
    field("ctrlClickSelects", &CtrlKeysPrefs::ctrlClickSelects),
    field("ctrlAltDelOpensTaskManager", &CtrlKeysPrefs::ctrlAltDelOpensTaskManager),
    field("masterToggleKey", &CtrlKeysPrefs::masterToggleKey),
    field("leaveCommandShortcutsAlone", &CtrlKeysPrefs::leaveCommandShortcutsAlone),
};

} // namespace

QMap<QString, bool> CtrlKeysPrefs::defaultCtrlCombos()
{
    QMap<QString, bool> combos;
    for (const Chord& chord : Chord::all())
        combos.insert(chord.id, true);
    return combos;
}

QStringList CtrlKeysPrefs::defaultNativeCtrlApps()
{
    return SystemPrograms::nativeCtrlApps();
}

bool CtrlKeysPrefs::defaultLeaveCommandShortcutsAlone()
{
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    return !platform || platform->eventStream().systemHasCommandShortcuts();
}

TAVELIN_FIELD_CODING(CtrlKeysPrefs, ctrlKeysPrefsFields)
