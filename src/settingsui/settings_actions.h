#pragma once

#include <QList>
#include <QString>

#include <functional>

class PrefsStore;
class QWidget;

// What the settings window asks of the program that shows it: the window stands below the
// program's controller, so the controller hands these in. An absent one does nothing.
struct SettingsActions {
    // The master switch: turns the program on or off, with a toast; it stores the flag itself.
    std::function<void(bool on)> setWindowsMode;
    // The diagnostic report's text.
    std::function<QString()> makeReport;
    // Opens the welcome guide.
    std::function<void()> showWelcomeGuide;
    // The recorder's shortcut rows for the recording page, bound to the store; none: the page
    // has no shortcuts section.
    std::function<QList<QWidget*>(PrefsStore& store)> recordingShortcutRows;
    // Whether timed screenshots run now; none: they never run.
    std::function<bool()> timedScreenshotsRunning;
    // Starts timed screenshots when they are stopped, stops them when they run.
    std::function<void()> toggleTimedScreenshots;
};
