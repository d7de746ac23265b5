#pragma once

#include "settings/coding_fwd.h"
#include "settings/enum_names.h"
#include "settings/hot_key.h"

#include <QList>
#include <QString>
#include <QUuid>

// The kind of press of a button action.
enum class PressKind { click, doubleClick, longPress };

template <> struct EnumNames<PressKind> {
    static constexpr std::array table{
        std::pair{PressKind::click, "click"},
        std::pair{PressKind::doubleClick, "doubleClick"},
        std::pair{PressKind::longPress, "longPress"},
    };
};

// What holding a button does.
enum class HoldMode { off, gestures, scroll };

template <> struct EnumNames<HoldMode> {
    static constexpr std::array table{
        std::pair{HoldMode::off, "off"},
        std::pair{HoldMode::gestures, "gestures"},
        std::pair{HoldMode::scroll, "scroll"},
    };
};

// What a button action or a swipe does.
enum class MouseActionKind {
    nothing,
    missionControl,
    appWindows,
    showDesktop,
    launchpad,
    desktopLeft,
    desktopRight,
    back,
    forward,
    middleClick,
    startMenu,
    screenshot,
    clipboardHistory,
    closeWindow,
    lockScreen,
    volumeUp,
    volumeDown,
    mute,
    playPause,
    nextTrack,
    previousTrack,
    brightnessUp,
    brightnessDown,
    keyboardShortcut,
    shellCommand,
};

template <> struct EnumNames<MouseActionKind> {
    using K = MouseActionKind;
    static constexpr std::array table{
        std::pair{K::nothing, "nothing"},
        std::pair{K::missionControl, "missionControl"},
        std::pair{K::appWindows, "appWindows"},
        std::pair{K::showDesktop, "showDesktop"},
        std::pair{K::launchpad, "launchpad"},
        std::pair{K::desktopLeft, "desktopLeft"},
        std::pair{K::desktopRight, "desktopRight"},
        std::pair{K::back, "back"},
        std::pair{K::forward, "forward"},
        std::pair{K::middleClick, "middleClick"},
        std::pair{K::startMenu, "startMenu"},
        std::pair{K::screenshot, "screenshot"},
        std::pair{K::clipboardHistory, "clipboardHistory"},
        std::pair{K::closeWindow, "closeWindow"},
        std::pair{K::lockScreen, "lockScreen"},
        std::pair{K::volumeUp, "volumeUp"},
        std::pair{K::volumeDown, "volumeDown"},
        std::pair{K::mute, "mute"},
        std::pair{K::playPause, "playPause"},
        std::pair{K::nextTrack, "nextTrack"},
        std::pair{K::previousTrack, "previousTrack"},
        std::pair{K::brightnessUp, "brightnessUp"},
        std::pair{K::brightnessDown, "brightnessDown"},
        std::pair{K::keyboardShortcut, "keyboardShortcut"},
        std::pair{K::shellCommand, "shellCommand"},
    };
};

// An action of a button or a swipe: `hotKey` is what keyboardShortcut presses, `command` what
// shellCommand runs.
struct MouseAction {
    MouseActionKind kind = MouseActionKind::missionControl;
    std::optional<HotKey> hotKey;
    QString command;

    friend bool operator==(const MouseAction&, const MouseAction&) = default;
};

// One button action: the press of `button` (0 left, 1 right, 2 middle, 3 back, 4 forward, ...)
// with exactly `modifiers` held.
struct ButtonMapping {
    QUuid id = QUuid::createUuid();
    qint64 button = 2;
    Mods modifiers;
    PressKind press = PressKind::click;
    MouseAction action;

    friend bool operator==(const ButtonMapping&, const ButtonMapping&) = default;
};

// What holding one button and moving the mouse does.
struct HoldButtonPrefs {
    HoldMode mode = HoldMode::off;
    qint64 button = 4;
    MouseAction swipeLeft{MouseActionKind::desktopLeft, std::nullopt, QString()};
    MouseAction swipeRight{MouseActionKind::desktopRight, std::nullopt, QString()};
    MouseAction swipeUp{MouseActionKind::missionControl, std::nullopt, QString()};
    MouseAction swipeDown{MouseActionKind::appWindows, std::nullopt, QString()};

    friend bool operator==(const HoldButtonPrefs&, const HoldButtonPrefs&) = default;
};

// Mouse buttons and the pointer's visibility, with the master switch of every mouse and wheel
// feature. Stored under "mouseButtons".
struct MouseButtonPrefs {
    bool enabled = true;
    bool sideButtonsNavigate = true;
    bool controlWheelZooms = true;
    bool middleClickTaskbar = true;
    bool swapButtons = false;
    QList<ButtonMapping> mappings;
    bool debounce = false;
    qint64 debounceMilliseconds = 60;
    HoldButtonPrefs holdButton;
    bool clickLock = false;
    double clickLockSeconds = 1.0;
    bool hidePointerWhileTyping = false;
    bool locatePointerWithControl = false;
};

TAVELIN_DECLARE_CODING(MouseAction);
TAVELIN_DECLARE_CODING(ButtonMapping);
TAVELIN_DECLARE_CODING(HoldButtonPrefs);
TAVELIN_DECLARE_CODING(MouseButtonPrefs);
