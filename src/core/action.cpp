#include "core/action.h"

#include <array>

Action::Action(Kind kind) : kind_(kind)
{
    if (kind == altTabSearchType || kind == menuKeysPress)
        value_ = QString();
    else if (kind == taskbarApp || kind == taskbarAppNewWindow)
        value_ = 0;
}

QString Action::text() const
{
    const auto* text = std::get_if<QString>(&value_);
    return text ? *text : QString();
}

int Action::position() const
{
    const auto* position = std::get_if<int>(&value_);
    return position ? *position : 0;
}

const char* actionName(Action::Kind kind)
{
    static constexpr std::array<const char*, Action::kindCount> names{
        "altTabSearchType",
        "taskbarApp",
        "taskbarAppNewWindow",
        "menuKeysPress",
        "toggleWindowsMode",
        "altTabStart",
        "altTabStartReverse",
        "altTabStartApps",
        "altTabStartAppsReverse",
        "altTabNext",
        "altTabPrevious",
        "altTabRowUp",
        "altTabRowDown",
        "altTabCommit",
        "altTabCancel",
        "altTabQuitSelected",
        "altTabCloseSelected",
        "altTabMinimizeSelected",
        "altTabSearchStart",
        "altTabSearchBackspace",
        "snapLeft",
        "snapRight",
        "snapUp",
        "snapDown",
        "moveDisplayLeft",
        "moveDisplayRight",
        "layoutPicker",
        "halfLeft",
        "halfRight",
        "fill",
        "restoreSize",
        "desktopLeft",
        "desktopRight",
        "windowToDesktopLeft",
        "windowToDesktopRight",
        "showDesktop",
        "hideAllWindows",
        "openExplorer",
        "lockScreen",
        "openSettings",
        "missionControl",
        "emojiPicker",
        "launcherToggle",
        "clipboardHistory",
        "screenshotRegion",
        "screenshotFullScreen",
        "screenshotWindow",
        "screenshotLastRegion",
        "screenshotScrolling",
        "recordToggle",
        "recordFullScreen",
        "recorderOpen",
        "recorderOrStop",
        "recordScreen",
        "recordWindow",
        "recordStart",
        "recordStop",
        "recordPause",
        "recordRestart",
        "recordDiscard",
        "recordCamera",
        "activityMonitor",
        "closeWindow",
        "finderBack",
        "finderForward",
        "finderNewTextFile",
        "toggleDesktopIcons",
        "thirdLeft",
        "thirdRight",
        "thirdCenter",
        "menuKeysCancel",
        "windowLayoutSave",
        "windowLayoutRestore",
        "windowLayoutPicker",
        "windowLayoutCycle",
        "windowLayoutSaveApp",
        "windowLayoutRestoreApp",
    };
    return names.at(kind);
}
