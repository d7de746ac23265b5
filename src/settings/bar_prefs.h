#pragma once

#include "settings/coding_fwd.h"
#include "settings/enum_names.h"
#include "settings/rgba.h"

#include <QMap>
#include <QStringList>

// The taskbar's background look. dockGlass and clearGlass are older looks that still read.
enum class TaskbarLook { glass, color, gradient, dockGlass, clearGlass, macGlass };

template <> struct EnumNames<TaskbarLook> {
    static constexpr std::array table{
        std::pair{TaskbarLook::glass, "glass"},
        std::pair{TaskbarLook::color, "color"},
        std::pair{TaskbarLook::gradient, "gradient"},
        std::pair{TaskbarLook::dockGlass, "dockGlass"},
        std::pair{TaskbarLook::clearGlass, "clearGlass"},
        std::pair{TaskbarLook::macGlass, "macGlass"},
    };
};

// Every look but color and gradient.
bool isGlass(TaskbarLook look);
// dockGlass, clearGlass and macGlass.
bool isLiquidGlass(TaskbarLook look);

// What a click on the active application's button does.
enum class BarClickAction { minimizeIfActive, bringToFront };

template <> struct EnumNames<BarClickAction> {
    static constexpr std::array table{
        std::pair{BarClickAction::minimizeIfActive, "minimizeIfActive"},
        std::pair{BarClickAction::bringToFront, "bringToFront"},
    };
};

// A program pinned by the command that starts it (one without a desktop entry): the name its
// button shows while it does not run, and its program's absolute path followed by its
// arguments.
struct CommandPin {
    QString name;
    QStringList command;
    bool operator==(const CommandPin&) const = default;
};

TAVELIN_DECLARE_CODING(CommandPin);

// The taskbar: where it shows, how its buttons behave, its size, its pinned, ordered and
// hidden applications, its background and the items at its ends. Stored under "bar".
struct BarPrefs {
    bool enabled = true;
    bool hidesDock = true;
    bool allDisplays = true;
    bool onlyThisDisplayApps = false;
    bool centered = true;
    bool showsTitles = false;
    bool combineWindows = true;
    bool notificationBadges = true;
    bool autoHide = false;
    QStringList runningOrder;
    QStringList hiddenApps;
    bool previewOnHover = true;
    BarClickAction clickAction = BarClickAction::minimizeIfActive;
    double height = 48;
    double iconSize = 28;
    bool floating = false;
    QStringList pinnedApps = dockApps();
    // The pins of `pinnedApps` that stand for a command rather than an identifier, by their
    // entry in it ("cmd:" and a digest of the command).
    QMap<QString, CommandPin> pinnedCommands;
    TaskbarLook look = TaskbarLook::glass;
    RGBA lookColor{0.45, 0.3, 0.98, 1};
    RGBA lookColorEnd{0.93, 0.3, 0.75, 1};
    double lookIntensity = 0.5;
    double macGlassOpacity = 0;
    bool showClock = true;
    bool showBattery = true;
    bool showDesktopCorner = true;
    bool pinnedDivider = false;
    bool showStartButton = true;
    bool showSearchButton = true;

    // The Finder followed by the applications of the system Dock ("persistent-apps" of the
    // "com.apple.dock" defaults) in Dock order, each once, without this program; a fixed list
    // of four (the Finder, the browser, mail and the settings) when that gives no more than the
    // Finder. Each is the desktop's counterpart of the application named
    // (InstalledApplications::counterpart): those without one are left out.
    static QStringList dockApps();
};

TAVELIN_DECLARE_CODING(BarPrefs);
