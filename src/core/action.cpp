/*
 * Builds and reads the value an action carries, and keeps two tables over the kinds: whether a
 * feature is there, and the name for logs. Constructor and readers agree on which variant
 * alternative belongs to a kind, so a reader asked about the wrong kind falls back to an empty
 * text or 0 instead of throwing. The name table is indexed by the enumerator's number, while the
 * feature table is a switch and does not depend on order.
 */
#include "core/action.h"

#include <array>

// Seeds the value so that a bare kind equals the factory's action with an empty value:
// Action(taskbarApp) == taskbarAppAt(0) holds, because equality compares the variant too and an
// unset one would differ from an int 0. Kinds outside the two branches keep std::monostate, the
// variant's first alternative. A new kind with a value needs its branch here.
Action::Action(Kind kind) : kind_(kind)
{
    if (kind == altTabSearchType || kind == menuKeysPress)
        value_ = QString();
    else if (kind == taskbarApp || kind == taskbarAppNewWindow)
        value_ = 0;
}

QString Action::text() const
{
    // get_if gives a null pointer when another alternative is held, where std::get would throw.
    const auto* text = std::get_if<QString>(&value_);
    return text ? *text : QString();
}

// 0 is also the first button's position, so a caller that must tell the two apart has to look at
// kind() first.
int Action::position() const
{
    const auto* position = std::get_if<int>(&value_);
    return position ? *position : 0;
}

// Decides by kind alone, whatever value is carried. The switch has no default label, so a compiler
// that checks enum switches can point out a kind that was added without a line here.
bool Action::hasFeature(Kind kind)
{
    // Stand-ins that only log for now: the access keys of menus and the character palette.
    switch (kind) {
    case Action::altTabSearchType:
        return true;
    case Action::taskbarApp:
        return true;
    case Action::taskbarAppNewWindow:
        return true;
    // menuKeysCancel further down answers false as well, so neither of the two access-key commands
    // counts as working.
    case Action::menuKeysPress:
        return false;
    case Action::toggleWindowsMode:
        return true;
    case Action::altTabStart:
        return true;
    case Action::altTabStartReverse:
        return true;
    case Action::altTabStartApps:
        return true;
    case Action::altTabStartAppsReverse:
        return true;
    case Action::altTabNext:
        return true;
    case Action::altTabPrevious:
        return true;
    case Action::altTabRowUp:
        return true;
    case Action::altTabRowDown:
        return true;
    case Action::altTabCommit:
        return true;
    case Action::altTabCancel:
        return true;
    case Action::altTabQuitSelected:
        return true;
    case Action::altTabCloseSelected:
        return true;
    case Action::altTabMinimizeSelected:
        return true;
    case Action::altTabSearchStart:
        return true;
    case Action::altTabSearchBackspace:
        return true;
    case Action::snapLeft:
        return true;
    case Action::snapRight:
        return true;
    case Action::snapUp:
        return true;
    case Action::snapDown:
        return true;
    case Action::moveDisplayLeft:
        return true;
    case Action::moveDisplayRight:
        return true;
    case Action::layoutPicker:
        return true;
    case Action::halfLeft:
        return true;
    case Action::halfRight:
        return true;
    case Action::fill:
        return true;
    case Action::restoreSize:
        return true;
    case Action::desktopLeft:
        return true;
    case Action::desktopRight:
        return true;
    case Action::windowToDesktopLeft:
        return true;
    case Action::windowToDesktopRight:
        return true;
    case Action::showDesktop:
        return true;
    case Action::hideAllWindows:
        return true;
    case Action::openExplorer:
        return true;
    case Action::lockScreen:
        return true;
    case Action::openSettings:
        return true;
    case Action::missionControl:
        return true;
    case Action::emojiPicker:
        return false;
    case Action::launcherToggle:
        return true;
    case Action::clipboardHistory:
        return true;
    case Action::screenshotRegion:
        return true;
    case Action::screenshotFullScreen:
        return true;
    case Action::screenshotWindow:
        return true;
    case Action::screenshotLastRegion:
        return true;
    case Action::screenshotScrolling:
        return true;
    case Action::recordToggle:
        return true;
    case Action::recordFullScreen:
        return true;
    case Action::recorderOpen:
        return true;
    case Action::recorderOrStop:
        return true;
    case Action::recordScreen:
        return true;
    case Action::recordWindow:
        return true;
    case Action::recordStart:
        return true;
    case Action::recordStop:
        return true;
    case Action::recordPause:
        return true;
    case Action::recordRestart:
        return true;
    case Action::recordDiscard:
        return true;
    case Action::recordCamera:
        return true;
    case Action::activityMonitor:
        return true;
    case Action::closeWindow:
        return true;
    case Action::finderBack:
        return true;
    case Action::finderForward:
        return true;
    case Action::finderNewTextFile:
        return true;
    case Action::toggleDesktopIcons:
        return true;
    case Action::thirdLeft:
        return true;
    case Action::thirdRight:
        return true;
    case Action::thirdCenter:
        return true;
    case Action::menuKeysCancel:
        return false;
    case Action::windowLayoutSave:
        return true;
    case Action::windowLayoutRestore:
        return true;
    case Action::windowLayoutPicker:
        return true;
    case Action::windowLayoutCycle:
        return true;
    case Action::windowLayoutSaveApp:
        return true;
    case Action::windowLayoutRestoreApp:
        return true;
    }
    // Reached only by a number that matches no enumerator, such as one cast from an integer; it
    // counts as having no feature.
    return false;
}

// Returns a pointer to a string literal, so it stays valid for the whole run and the caller must
// not free it.
const char* actionName(Action::Kind kind)
{
    // The position in the list is the link to the enum: toggleWindowsMode is number 4 and so takes
    // the fifth entry. A kind inserted into the enum needs its name at the same place here, or the
    // kinds after it get their neighbour's name. Too many entries fail to compile, but too few
    // leave null pointers at the end.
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
    // at() checks the bound and throws std::out_of_range for a number of kindCount or more, where
    // plain indexing would read past the array.
    return names.at(kind);
}
