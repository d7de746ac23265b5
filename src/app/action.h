#pragma once

#include <cstdint>

// A command of the program that a shortcut, a mouse button, a menu item, a taskbar button or a
// URL can trigger. Compared for equality only; never stored.
enum class Action : std::uint8_t {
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
};
