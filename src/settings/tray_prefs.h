#pragma once

#include "settings/coding_fwd.h"
#include "settings/enum_names.h"

// How the notification list groups notifications.
enum class NotificationStyle { windows, mac };

template <> struct EnumNames<NotificationStyle> {
    static constexpr std::array table{
        std::pair{NotificationStyle::windows, "windows"},
        std::pair{NotificationStyle::mac, "mac"},
    };
};

// The notification area at the end of the taskbar: clock, calendar, volume indicator,
// keyboard language, notifications and recent screenshots. Stored under "notificationArea".
struct TrayPrefs {
    bool calendarOnClockClick = true;
    bool showSeconds = false;
    bool volumeOverlay = true;
    bool showKeyboardLanguage = true;
    bool notifications = true;
    bool notificationCount = true;
    bool calendarCollapsed = false;
    bool capturesCollapsed = false;
    bool showRecentCaptures = true;
    NotificationStyle notificationStyle = NotificationStyle::windows;
};

TAVELIN_DECLARE_CODING(TrayPrefs);
