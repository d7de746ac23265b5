#pragma once

#include <QString>

#include <cstdint>
#include <variant>

// A command of the program that a shortcut, a mouse button, a menu item, a taskbar button or a
// URL can trigger. Four kinds carry a value (a text or a taskbar position); the others carry
// nothing. Compared for equality only; never stored.
class Action final {
public:
    enum Kind : std::uint8_t {
        // The kinds that carry a value.
        altTabSearchType,    // text typed into the switcher's search
        taskbarApp,          // taskbar position, 0 for the first button
        taskbarAppNewWindow, // taskbar position, 0 for the first button
        menuKeysPress,       // the characters of the key pressed while access keys show
        // The kinds without a value.
        toggleWindowsMode,
        altTabStart,
        altTabStartReverse,
        altTabStartApps,
        altTabStartAppsReverse,
        altTabNext,
        altTabPrevious,
        altTabRowUp,
        altTabRowDown,
        altTabCommit,
        altTabCancel,
        altTabQuitSelected,
        altTabCloseSelected,
        altTabMinimizeSelected,
        altTabSearchStart,
        altTabSearchBackspace,
        snapLeft,
        snapRight,
        snapUp,
        snapDown,
        moveDisplayLeft,
        moveDisplayRight,
        layoutPicker,
        halfLeft,
        halfRight,
        fill,
        restoreSize,
        desktopLeft,
        desktopRight,
        windowToDesktopLeft,
        windowToDesktopRight,
        showDesktop,
        hideAllWindows,
        openExplorer,
        lockScreen,
        openSettings,
        missionControl,
        emojiPicker,
        launcherToggle,
        clipboardHistory,
        screenshotRegion,
        screenshotFullScreen,
        screenshotWindow,
        screenshotLastRegion,
        screenshotScrolling,
        // The recording actions: in the shell they travel to the capture role as URLs.
        recordToggle,
        recordFullScreen,
        recorderOpen,
        recorderOrStop,
        recordScreen,
        recordWindow,
        recordStart,
        recordStop,
        recordPause,
        recordRestart,
        recordDiscard,
        recordCamera,
        activityMonitor,
        closeWindow,
        finderBack,
        finderForward,
        finderNewTextFile,
        toggleDesktopIcons,
        thirdLeft,
        thirdRight,
        thirdCenter,
        menuKeysCancel,
        windowLayoutSave,
        windowLayoutRestore,
        windowLayoutPicker,
        windowLayoutCycle,
        windowLayoutSaveApp,
        windowLayoutRestoreApp,
    };
    static constexpr int kindCount = windowLayoutRestoreApp + 1;

    // A kind on its own; a kind that carries a value gets the empty text or position 0.
    Action(Kind kind); // NOLINT(google-explicit-constructor)

    static Action searchType(const QString& text) { return {altTabSearchType, text}; }
    static Action taskbarAppAt(int position) { return {taskbarApp, position}; }
    static Action taskbarAppNewWindowAt(int position) { return {taskbarAppNewWindow, position}; }
    static Action menuKeyPress(const QString& text) { return {menuKeysPress, text}; }

    Kind kind() const { return kind_; }
    // The carried text (altTabSearchType, menuKeysPress), else empty.
    QString text() const;
    // The carried position (taskbarApp, taskbarAppNewWindow), else 0.
    int position() const;

    bool isRecording() const { return kind_ >= recordToggle && kind_ <= recordCamera; }

    // Whether a working feature stands behind the kind yet; one line per kind in action.cpp,
    // switched on when its feature lands. The shell neither takes nor acts on a key chord
    // whose action has none: the chord reaches the program in front as it was typed.
    static bool hasFeature(Kind kind);

    bool operator==(const Action& other) const = default;

private:
    using Value = std::variant<std::monostate, QString, int>;
    Action(Kind kind, Value value) : kind_(kind), value_(std::move(value)) {}

    Kind kind_;
    Value value_;
};

// The case's name as written in code ("recordStop"), for logs and tests.
const char* actionName(Action::Kind kind);
