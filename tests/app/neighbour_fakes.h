/*
 * Stands in for the app's controllers and system wrappers in tests, so that code under test can be
 * checked by the text log it leaves. A call made through a shared instance lands in an override
 * here, which turns arguments into text with describe() and appends one line, such as
 * AltTabController.start(true, false), to a list the test owns. A few plain getters on the
 * recorder and the timed screenshots answer without logging. Return values come from public fields
 * that the test sets; no override writes to them. The list must exist before the first fake and
 * outlive the last one.
 */
#pragma once

#include "core/capture_library.h"
#include "clipboard/ui/clipboard_controller.h"
#include "app/controller_commands.h"
#include "tray/flyouts.h"
#include "startmenu/ui/launcher_controller.h"
#include "tray/menu_bar_hider.h"
#include "tray/notification_feed.h"
#include "tray/ui/menu_keys.h"
#include "app/onboarding_controller.h"
#include "editor/ui/recording_editor_controller.h"
#include "screenshots/screenshot_controller.h"
#include "app/system_ui.h"
#include "taskbar/taskbar_model.h"
#include "screenshots/timed_screenshots.h"
#include "core/instant_desktop.h"
#include "input/desktop_clutter.h"
#include "input/event_tap.h"
#include "input/finder_tweaks.h"
#include "input/front_app.h"
#include "recorder/recorder.h"
#include "recorder/recording_flow.h"
#include "recorder/recording_library_controller.h"
#include "recorder/recording_prompter_controller.h"
#include "windows/alt_tab_controller.h"
#include "windows/ax_elements.h"
#include "windows/layout_picker.h"
#include "windows/layout_zone.h"
#include "windows/screens.h"
#include "windows/snap_layouts.h"
#include "windows/window_layouts.h"
#include "windows/window_mover.h"

#include <functional>
#include <QStringList>

// Fakes of the neighbours that actions and routes call. Each installs itself as the shared
// instance while it lives and writes every call, with its arguments, into one shared list.
namespace neighbour_fakes {

// The quotes keep text apart from the bare words other overloads produce: the string none is
// logged as "none", a missing value as none. Quote marks inside the text are not escaped. An
// argument must really be a QString to get here, because a plain char pointer converts to bool
// before it converts to QString and would be logged as true.
inline QString describe(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}
inline QString describe(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
// The integer overloads differ by exact type, and the type picks the format: int, qint64 and
// quint32 come out in decimal, quint64 in hexadecimal. Changing a parameter's type in an interface
// can therefore change the logged text.
inline QString describe(int value)
{
    return QString::number(value);
}
inline QString describe(qint64 value)
{
    return QString::number(value);
}
inline QString describe(quint32 value)
{
    return QString::number(value);
}
// Hexadecimal with a prefix, because the one caller passes event flags, which read more easily as
// bits. 0 gives 0x0 and 255 gives 0xff, with lower-case digits and no padding.
inline QString describe(quint64 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}
inline QString describe(double value)
{
    return QString::number(value);
}
// A single character is written bare, without the quotes that a QString gets, so a direction of l
// is logged as moveQuarter(l).
inline QString describe(QChar value)
{
    return QString(value);
}
inline QString describe(const QUrl& value)
{
    return value.toString();
}
// The time itself is ignored and replaced by a fixed word, which keeps expected lines the same
// from run to run. A test can tell from it that a time was passed, not which one.
inline QString describe(const QDateTime&)
{
    return QStringLiteral("now");
}
// Logs the name of the kind and nothing else about the action, so two actions of the same kind
// give identical text.
inline QString describe(const Action& action)
{
    return QString::fromLatin1(actionName(action.kind()));
}
// Gives the same text as the overload for a whole Action, so a line does not show which of the two
// types the method took.
inline QString describe(Action::Kind kind)
{
    return QString::fromLatin1(actionName(kind));
}
// A present value goes through the QString overload and keeps its quotes: showSettings("general")
// against showSettings(none). An empty but present string is logged as "" and so stays distinct
// from none. The overload for the inner type has to be declared above this one, or the inner call
// would not find it.
inline QString describe(const std::optional<QString>& value)
{
    return value ? describe(*value) : QStringLiteral("none");
}
// Tests for presence, not for a non-zero number: a present 0 is logged as 0, and only a missing
// value as none.
inline QString describe(std::optional<int> value)
{
    return value ? describe(*value) : QStringLiteral("none");
}
inline QString describe(Direction value)
{
    // The array is indexed by the enumerator's numeric value, so its order has to match the order
    // in Direction, with 0 for left and 1 for right. A further enumerator needs an entry here too,
    // since an index past the end reads outside the array.
    static const char* const names[] = {"left", "right"};
    return QString::fromLatin1(names[int(value)]);
}
inline QString describe(std::optional<Direction> value)
{
    return value ? describe(*value) : QStringLiteral("none");
}
// The text is the zone's own raw value, so expected lines follow whatever LayoutZones::rawValue
// returns.
inline QString describe(LayoutZone value)
{
    return LayoutZones::rawValue(value);
}
inline QString describe(TapLocation value)
{
    // Only hid is tested for; any other value is logged as session. A new tap location needs its
    // own branch to be told apart in the log.
    return value == TapLocation::hid ? QStringLiteral("hid") : QStringLiteral("session");
}
inline QString describe(CaptureKind value)
{
    return CaptureKinds::rawValue(value);
}
inline QString describe(FlyoutKind value)
{
    // Works by elimination: whatever is not calendar is logged as quickSettings.
    return value == FlyoutKind::calendar ? QStringLiteral("calendar")
                                         : QStringLiteral("quickSettings");
}

// Logs the switcher's commands and keeps no state of its own: start, move and commit do not depend
// on each other here, and a commit without a start is logged like any other call.
class FakeAltTabController final : public AltTabController {
public:
    // The reference is bound, and the members with initializers are set, before the body runs
    // install, so a call that arrives right after installation finds the list and the answers
    // ready. The other fakes are built the same way.
    explicit FakeAltTabController(QStringList& calls) : calls_(calls) { install(this); }
    // Clears the shared slot instead of putting back what was there before. Two fakes of one class
    // must therefore not overlap: the second replaces the first, and whichever is destroyed first
    // empties the slot for both.
    ~FakeAltTabController() override { install(nullptr); }

    void type(const QString& text) override
    {
        // The text is quoted by describe(), so typing a is logged as AltTabController.type("a").
        calls_ << QStringLiteral("AltTabController.type(") + describe(text) + QStringLiteral(")");
    }
    void start(bool reverse, bool appsOnly) override
    {
        calls_ << QStringLiteral("AltTabController.start(") + describe(reverse) +
                      QStringLiteral(", ") + describe(appsOnly) + QStringLiteral(")");
    }
    void move(int by) override
    {
        // The sign is kept, so a step back by one reads AltTabController.move(-1) and a step
        // forward AltTabController.move(1).
        calls_ << QStringLiteral("AltTabController.move(") + describe(by) + QStringLiteral(")");
    }
    void moveRow(int by) override
    {
        calls_ << QStringLiteral("AltTabController.moveRow(") + describe(by) + QStringLiteral(")");
    }
    void commit() override
    {
        // The empty QString() stands where arguments would go and adds nothing, so the line is
        // AltTabController.commit(). Other methods without arguments in these fakes use the same
        // pattern.
        calls_ << QStringLiteral("AltTabController.commit(") + QString() + QStringLiteral(")");
    }
    void cancel() override
    {
        calls_ << QStringLiteral("AltTabController.cancel(") + QString() + QStringLiteral(")");
    }
    void quitSelected() override
    {
        calls_ << QStringLiteral("AltTabController.quitSelected(") + QString() +
                      QStringLiteral(")");
    }
    void closeSelected() override
    {
        calls_ << QStringLiteral("AltTabController.closeSelected(") + QString() +
                      QStringLiteral(")");
    }
    void minimizeSelected() override
    {
        calls_ << QStringLiteral("AltTabController.minimizeSelected(") + QString() +
                      QStringLiteral(")");
    }
    void startSearch() override
    {
        calls_ << QStringLiteral("AltTabController.startSearch(") + QString() + QStringLiteral(")");
    }
    void backspace() override
    {
        calls_ << QStringLiteral("AltTabController.backspace(") + QString() + QStringLiteral(")");
    }

private:
    // A reference, not a copy: entries go straight into the test's own list, in call order across
    // all fakes that share it. The test may clear the list between steps, but must not destroy it
    // while the fake lives.
    QStringList& calls_;
};

class FakeTaskbarModel final : public TaskbarModel {
public:
    explicit FakeTaskbarModel(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeTaskbarModel() override { install(nullptr); }

    // The index is logged as received, with no range check and no shift between counting from 0
    // and counting from 1, so the expected line shows the caller's own numbering.
    void activatePinned(int index) override
    {
        calls_ << QStringLiteral("TaskbarModel.activatePinned(") + describe(index) +
                      QStringLiteral(")");
    }
    void newWindowOfApp(int index) override
    {
        calls_ << QStringLiteral("TaskbarModel.newWindowOfApp(") + describe(index) +
                      QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeMenuKeys final : public MenuKeys {
public:
    explicit FakeMenuKeys(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeMenuKeys() override { install(nullptr); }

    bool press(const QString& typed) override
    {
        // The typed text goes in without describe() and so without quotes: a is logged as
        // MenuKeys.press(a), while the same text sent to AltTabController.type is logged in
        // quotes.
        calls_ << QStringLiteral("MenuKeys.press(") + typed + QStringLiteral(")");
        return pressAnswer;
    }
    void cancel() override
    {
        calls_ << QStringLiteral("MenuKeys.cancel(") + QString() + QStringLiteral(")");
    }
    // What press() returns. It starts as true, unlike the other bool answers in these fakes, which
    // start as false; a test that needs an unhandled key sets it to false first.
    bool pressAnswer = true;

private:
    QStringList& calls_;
};

class FakeControllerCommands final : public ControllerCommands {
public:
    explicit FakeControllerCommands(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeControllerCommands() override { install(nullptr); }

    void setWindowsMode(bool on, bool toast) override
    {
        // The order is mode first, then toast: switching on without a toast reads
        // ControllerCommands.setWindowsMode(true, false).
        calls_ << QStringLiteral("ControllerCommands.setWindowsMode(") + describe(on) +
                      QStringLiteral(", ") + describe(toast) + QStringLiteral(")");
    }
    void showSettings(const std::optional<QString>& section) override
    {
        calls_ << QStringLiteral("ControllerCommands.showSettings(") + describe(section) +
                      QStringLiteral(")");
    }
    void setOpenedByLink(bool opened) override
    {
        calls_ << QStringLiteral("ControllerCommands.setOpenedByLink(") + describe(opened) +
                      QStringLiteral(")");
    }
    // Only logs, so the test process keeps running and can look at the list afterwards.
    void terminate() override { calls_ << QStringLiteral("ControllerCommands.terminate()"); }

private:
    QStringList& calls_;
};

class FakeWindowMover final : public WindowMover {
public:
    explicit FakeWindowMover(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeWindowMover() override { install(nullptr); }

    void snapFocused(Action::Kind action) override
    {
        // Logs the name of the action kind, not a zone or a frame, so the line shows which command
        // reached the mover but not where a window would land.
        calls_ << QStringLiteral("WindowMover.snapFocused(") + describe(action) +
                      QStringLiteral(")");
    }
    void moveFocused(Direction toDisplay) override
    {
        calls_ << QStringLiteral("WindowMover.moveFocused(") + describe(toDisplay) +
                      QStringLiteral(")");
    }
    bool moveQuarter(QChar direction) override
    {
        calls_ << QStringLiteral("WindowMover.moveQuarter(") + describe(direction) +
                      QStringLiteral(")");
        // The answer does not depend on the direction. With the default false, a caller takes the
        // path for a move that was not handled; a test sets the field to true to reach the other
        // path.
        return moveQuarterAnswer;
    }
    void toggleHalf(LayoutZone zone) override
    {
        calls_ << QStringLiteral("WindowMover.toggleHalf(") + describe(zone) + QStringLiteral(")");
    }
    void restoreFocused() override
    {
        calls_ << QStringLiteral("WindowMover.restoreFocused(") + QString() + QStringLiteral(")");
    }
    void toggleShowDesktop() override
    {
        calls_ << QStringLiteral("WindowMover.toggleShowDesktop(") + QString() +
                      QStringLiteral(")");
    }
    void hideAllWindows() override
    {
        calls_ << QStringLiteral("WindowMover.hideAllWindows(") + QString() + QStringLiteral(")");
    }
    // The callback has no name because it is neither logged, stored nor called. Work that a caller
    // puts in it does not run under this fake, even when carryAnswer is true. Carrying window 42
    // one desktop back is logged as WindowMover.carry(42, -1).
    bool carry(qint64 window, int desktops, std::function<void()>) override
    {
        calls_ << QStringLiteral("WindowMover.carry(") + describe(window) + QStringLiteral(", ") +
                      describe(desktops) + QStringLiteral(")");
        return carryAnswer;
    }
    void cycleThird(std::optional<Direction> direction) override
    {
        // A missing direction is logged as none, so cycleThird(none) and cycleThird(left) remain
        // different lines.
        calls_ << QStringLiteral("WindowMover.cycleThird(") + describe(direction) +
                      QStringLiteral(")");
    }
    bool moveQuarterAnswer = false;
    bool carryAnswer = false;

private:
    QStringList& calls_;
};

class FakeSnapLayouts final : public SnapLayouts {
public:
    explicit FakeSnapLayouts(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeSnapLayouts() override { install(nullptr); }

    void toggle() override
    {
        calls_ << QStringLiteral("SnapLayouts.toggle(") + QString() + QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeLayoutPicker final : public LayoutPicker {
public:
    explicit FakeLayoutPicker(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeLayoutPicker() override { install(nullptr); }

    void toggle() override
    {
        calls_ << QStringLiteral("LayoutPicker.toggle(") + QString() + QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

// Saving and restoring are logged but not linked: restoreAll does not need an earlier saveAll, and
// nothing about windows is kept between them.
class FakeWindowLayouts final : public WindowLayouts {
public:
    explicit FakeWindowLayouts(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeWindowLayouts() override { install(nullptr); }

    void saveAll() override
    {
        calls_ << QStringLiteral("WindowLayouts.saveAll(") + QString() + QStringLiteral(")");
    }
    void restoreAll(bool quiet) override
    {
        calls_ << QStringLiteral("WindowLayouts.restoreAll(") + describe(quiet) +
                      QStringLiteral(")");
    }
    void cycle() override
    {
        calls_ << QStringLiteral("WindowLayouts.cycle(") + QString() + QStringLiteral(")");
    }
    void saveFrontApp() override
    {
        calls_ << QStringLiteral("WindowLayouts.saveFrontApp(") + QString() + QStringLiteral(")");
    }
    void restoreFrontApp() override
    {
        calls_ << QStringLiteral("WindowLayouts.restoreFrontApp(") + QString() +
                      QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeEventTap final : public EventTap {
public:
    explicit FakeEventTap(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeEventTap() override { install(nullptr); }

    void post(int keyCode, int mods, quint64 extraFlags, TapLocation tap) override
    {
        // Key code and modifiers are decimal, the extra flags hexadecimal. Key 12 with modifiers
        // 3, no extra flags and the hid tap gives EventTap.post(12, 3, 0x0, hid). No event is sent
        // to the system.
        calls_ << QStringLiteral("EventTap.post(") + describe(keyCode) + QStringLiteral(", ") +
                      describe(mods) + QStringLiteral(", ") + describe(extraFlags) +
                      QStringLiteral(", ") + describe(tap) + QStringLiteral(")");
    }
    bool isInstalled() override
    {
        // Queries are logged as well as commands, so a test that compares the whole list has to
        // expect this line each time the caller asks.
        calls_ << QStringLiteral("EventTap.isInstalled(") + QString() + QStringLiteral(")");
        return isInstalledAnswer;
    }
    // No key lookup takes place: the result is the preset answer, whatever the code and modifiers.
    // The preferences are unnamed and left out of the log, so a test cannot tell from the line
    // which preferences were passed.
    std::optional<Action> hotKeyAction(int code, Mods mods, const AppPrefs&, bool fnHeld,
                                       bool recordingLive) override
    {
        calls_ << QStringLiteral("EventTap.hotKeyAction(") + describe(code) + QStringLiteral(", ") +
                      describe(mods.rawValue()) + QStringLiteral(", ") + describe(fnHeld) +
                      QStringLiteral(", ") + describe(recordingLive) + QStringLiteral(")");
        return hotKeyActionAnswer;
    }
    bool isInstalledAnswer = false;
    // Empty by default, meaning that no key press maps to an action. Once set, the same action is
    // returned on each call until the test changes or resets it.
    std::optional<Action> hotKeyActionAnswer;

private:
    QStringList& calls_;
};

class FakeInstantDesktop final : public InstantDesktop {
public:
    explicit FakeInstantDesktop(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeInstantDesktop() override { install(nullptr); }

    void post(int phase, double progress, double velocity) override
    {
        // Both doubles pass through the short number format: phase 1 with progress 0.5 and
        // velocity 2.0 is logged as InstantDesktop.post(1, 0.5, 2).
        calls_ << QStringLiteral("InstantDesktop.post(") + describe(phase) + QStringLiteral(", ") +
                      describe(progress) + QStringLiteral(", ") + describe(velocity) +
                      QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

// Gives two separately set process ids, so a test can let the two sources agree, differ or be
// missing one at a time.
class FakeFrontApp final : public FrontApp {
public:
    explicit FakeFrontApp(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeFrontApp() override { install(nullptr); }

    std::optional<qint64> pid() override
    {
        calls_ << QStringLiteral("FrontApp.pid(") + QString() + QStringLiteral(")");
        return pidAnswer;
    }
    std::optional<qint64> workspaceFrontmostPid() override
    {
        calls_ << QStringLiteral("FrontApp.workspaceFrontmostPid(") + QString() +
                      QStringLiteral(")");
        return workspaceFrontmostPidAnswer;
    }
    // Both ids start out missing, which puts callers on their path for no front app until a test
    // supplies a number. A present 0 would still count as a value.
    std::optional<qint64> pidAnswer = std::nullopt;
    std::optional<qint64> workspaceFrontmostPidAnswer = std::nullopt;

private:
    QStringList& calls_;
};

class FakeAXElements final : public AXElements {
public:
    explicit FakeAXElements(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeAXElements() override { install(nullptr); }

    std::optional<qint64> focusedWindow(qint64 pid) override
    {
        // The process id is logged but does not affect the answer, so each id gets the same
        // focused window.
        calls_ << QStringLiteral("AXElements.focusedWindow(") + describe(pid) + QStringLiteral(")");
        return focusedWindowAnswer;
    }
    bool closeWindow(qint64 pid, qint64 window) override
    {
        // Process id first, window second. Both are plain qint64 values, so the compiler would not
        // notice a swap; the logged order is what shows it.
        calls_ << QStringLiteral("AXElements.closeWindow(") + describe(pid) + QStringLiteral(", ") +
                      describe(window) + QStringLiteral(")");
        return closeWindowAnswer;
    }
    void press(qint64 element) override
    {
        calls_ << QStringLiteral("AXElements.press(") + describe(element) + QStringLiteral(")");
    }
    void pressHistoryItem(qint64 pid, bool forward) override
    {
        calls_ << QStringLiteral("AXElements.pressHistoryItem(") + describe(pid) +
                      QStringLiteral(", ") + describe(forward) + QStringLiteral(")");
    }
    std::optional<qint64> focusedWindowAnswer = std::nullopt;
    // False by default, so a caller sees the close as failed unless the test says otherwise. The
    // call is logged either way.
    bool closeWindowAnswer = false;

private:
    QStringList& calls_;
};

class FakeSystemUI final : public SystemUI {
public:
    explicit FakeSystemUI(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeSystemUI() override { install(nullptr); }

    void beep() override
    {
        calls_ << QStringLiteral("SystemUI.beep(") + QString() + QStringLiteral(")");
    }
    void orderFrontCharacterPalette() override
    {
        calls_ << QStringLiteral("SystemUI.orderFrontCharacterPalette(") + QString() +
                      QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeLauncherController final : public LauncherController {
public:
    explicit FakeLauncherController(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeLauncherController() override { install(nullptr); }

    void toggle(bool focusSearch) override
    {
        calls_ << QStringLiteral("LauncherController.toggle(") + describe(focusSearch) +
                      QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeClipboardController final : public ClipboardController {
public:
    explicit FakeClipboardController(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeClipboardController() override { install(nullptr); }

    void toggle() override
    {
        calls_ << QStringLiteral("ClipboardController.toggle(") + QString() + QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeScreenshotController final : public ScreenshotController {
public:
    explicit FakeScreenshotController(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeScreenshotController() override { install(nullptr); }

    void start(CaptureKind mode) override
    {
        // The mode is written with the raw value from CaptureKinds, so expected lines depend on
        // that text and not on the enumerator's C++ name.
        calls_ << QStringLiteral("ScreenshotController.start(") + describe(mode) +
                      QStringLiteral(")");
    }
    void captureFullScreen() override
    {
        calls_ << QStringLiteral("ScreenshotController.captureFullScreen(") + QString() +
                      QStringLiteral(")");
    }
    void captureLastRegion() override
    {
        calls_ << QStringLiteral("ScreenshotController.captureLastRegion(") + QString() +
                      QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

// Mixes logged commands with silent state. The commands do not touch the state: after
// setPaused(true) or stop(), bar() still returns what the test last put in barAnswer.
class FakeRecorder final : public Recorder {
public:
    explicit FakeRecorder(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeRecorder() override { install(nullptr); }

    void toggle() override
    {
        calls_ << QStringLiteral("Recorder.toggle(") + QString() + QStringLiteral(")");
    }
    void toggleFullScreen() override
    {
        calls_ << QStringLiteral("Recorder.toggleFullScreen(") + QString() + QStringLiteral(")");
    }
    // This getter and the two after it leave no entry, so callers may read them as often as they
    // like without changing the expected list.
    RecordingBarState bar() override { return barAnswer; }
    double elapsed() override { return elapsedAnswer; }
    bool barHidden() override { return barHiddenAnswer; }
    void stop() override
    {
        // Logged before the hook runs, so anything the hook causes to be logged comes after
        // Recorder.stop() in the list.
        calls_ << QStringLiteral("Recorder.stop()");
        // Calling an empty std::function throws std::bad_function_call, so the hook is tested
        // first and may be left unset.
        if (onStop)
            onStop();
    }
    void setPaused(bool paused) override
    {
        calls_ << QStringLiteral("Recorder.setPaused(") + describe(paused) + QStringLiteral(")");
    }
    void restart() override { calls_ << QStringLiteral("Recorder.restart()"); }
    void discard() override { calls_ << QStringLiteral("Recorder.discard()"); }
    void bringControlsForward() override
    {
        calls_ << QStringLiteral("Recorder.bringControlsForward()");
    }
    RecordingBarState barAnswer;
    double elapsedAnswer = 0;
    bool barHiddenAnswer = false;
    // Runs inside stop(), before control returns to the caller. A test can use it to change
    // barAnswer at that moment, so that the caller finds the new state on its next read.
    std::function<void()> onStop;

private:
    QStringList& calls_;
};

class FakeTimedScreenshots final : public TimedScreenshots {
public:
    explicit FakeTimedScreenshots(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeTimedScreenshots() override { install(nullptr); }

    // Not logged, and not changed by toggle(): after a toggle the answer stays as it was until the
    // test sets isRunningAnswer.
    bool isRunning() override { return isRunningAnswer; }
    void toggle() override { calls_ << QStringLiteral("TimedScreenshots.toggle()"); }
    bool isRunningAnswer = false;

private:
    QStringList& calls_;
};

class FakeRecordingFlow final : public RecordingFlow {
public:
    explicit FakeRecordingFlow(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeRecordingFlow() override { install(nullptr); }

    void perform(const Action& action) override
    {
        // Shows the action's kind only. A test that cares about other details of the action has to
        // check them some other way.
        calls_ << QStringLiteral("RecordingFlow.perform(") + describe(action) + QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeFinderTweaks final : public FinderTweaks {
public:
    explicit FakeFinderTweaks(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeFinderTweaks() override { install(nullptr); }

    void newTextFile() override
    {
        calls_ << QStringLiteral("FinderTweaks.newTextFile(") + QString() + QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeDesktopClutter final : public DesktopClutter {
public:
    explicit FakeDesktopClutter(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeDesktopClutter() override { install(nullptr); }

    bool hidden() override
    {
        calls_ << QStringLiteral("DesktopClutter.hidden(") + QString() + QStringLiteral(")");
        return hiddenAnswer;
    }
    void setHidden(bool hidden) override
    {
        // Logs the requested value without storing it in hiddenAnswer. With the default false,
        // setHidden(true) followed by hidden() still gives false, so a caller that toggles twice
        // asks for true both times unless the test updates the field.
        calls_ << QStringLiteral("DesktopClutter.setHidden(") + describe(hidden) +
                      QStringLiteral(")");
    }
    bool hiddenAnswer = false;

private:
    QStringList& calls_;
};

class FakeOnboardingController final : public OnboardingController {
public:
    explicit FakeOnboardingController(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeOnboardingController() override { install(nullptr); }

    void show() override
    {
        calls_ << QStringLiteral("OnboardingController.show(") + QString() + QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeCaptureLibrary final : public CaptureLibrary {
public:
    explicit FakeCaptureLibrary(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeCaptureLibrary() override { install(nullptr); }

    void show() override
    {
        calls_ << QStringLiteral("CaptureLibrary.show(") + QString() + QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeMenuBarHider final : public MenuBarHider {
public:
    explicit FakeMenuBarHider(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeMenuBarHider() override { install(nullptr); }

    bool expanded() override
    {
        calls_ << QStringLiteral("MenuBarHider.expanded(") + QString() + QStringLiteral(")");
        // Read at the time of the call, so a test can change expandedAnswer between two calls.
        // setExpanded() does not do it.
        return expandedAnswer;
    }
    void setExpanded(bool expanded) override
    {
        calls_ << QStringLiteral("MenuBarHider.setExpanded(") + describe(expanded) +
                      QStringLiteral(")");
    }
    bool expandedAnswer = false;

private:
    QStringList& calls_;
};

class FakeNotificationFeed final : public NotificationFeed {
public:
    explicit FakeNotificationFeed(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeNotificationFeed() override { install(nullptr); }

    // This entry has no brackets, unlike clearAll() below it, and an expected line has to match it
    // exactly: NotificationFeed.saveNow.
    void saveNow() override { calls_ << QStringLiteral("NotificationFeed.saveNow"); }
    void clearAll() override
    {
        calls_ << QStringLiteral("NotificationFeed.clearAll(") + QString() + QStringLiteral(")");
    }
    void showDemo(const QDateTime& now) override
    {
        // The time is logged as the word now whatever its value, so the line is the same on each
        // run: NotificationFeed.showDemo(now).
        calls_ << QStringLiteral("NotificationFeed.showDemo(") + describe(now) +
                      QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeFlyouts final : public Flyouts {
public:
    explicit FakeFlyouts(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeFlyouts() override { install(nullptr); }

    void toggle(FlyoutKind kind, std::optional<int> screen) override
    {
        // A missing screen and screen 0 stay distinct: Flyouts.toggle(calendar, none) against
        // Flyouts.toggle(calendar, 0).
        calls_ << QStringLiteral("Flyouts.toggle(") + describe(kind) + QStringLiteral(", ") +
                      describe(screen) + QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

class FakeScreens final : public Screens {
public:
    explicit FakeScreens(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeScreens() override { install(nullptr); }

    QList<ScreenInfo> list() override
    {
        calls_ << QStringLiteral("Screens.list(") + QString() + QStringLiteral(")");
        // Returns a copy of the preset list, so a caller that changes its result does not alter
        // the next answer. The list is empty by default, which stands for no screens at all.
        return listAnswer;
    }
    quint32 mainDisplay() override
    {
        calls_ << QStringLiteral("Screens.mainDisplay(") + QString() + QStringLiteral(")");
        return mainDisplayAnswer;
    }
    bool isBuiltIn(quint32 display) override
    {
        calls_ << QStringLiteral("Screens.isBuiltIn(") + describe(display) + QStringLiteral(")");
        // One answer serves all displays; the id only appears in the log, in decimal. A test with
        // a mix of built-in and external displays has to change the field between calls.
        return isBuiltInAnswer;
    }
    QList<ScreenInfo> listAnswer = {};
    quint32 mainDisplayAnswer = 0;
    bool isBuiltInAnswer = false;

private:
    QStringList& calls_;
};

class FakeRecordingEditorController final : public RecordingEditorController {
public:
    explicit FakeRecordingEditorController(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeRecordingEditorController() override { install(nullptr); }

    void open(const QUrl& project, bool exportSheet) override
    {
        calls_ << QStringLiteral("RecordingEditorController.open(") + describe(project) +
                      QStringLiteral(", ") + describe(exportSheet) + QStringLiteral(")");
    }
    // Logged without brackets, as RecordingEditorController.saveAll, so it differs in form from
    // WindowLayouts.saveAll().
    void saveAll() override { calls_ << QStringLiteral("RecordingEditorController.saveAll"); }

private:
    QStringList& calls_;
};

class FakeRecordingPrompterController final : public RecordingPrompterController {
public:
    explicit FakeRecordingPrompterController(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeRecordingPrompterController() override { install(nullptr); }

    bool isVisible() override
    {
        calls_ << QStringLiteral("RecordingPrompterController.isVisible(") + QString() +
                      QStringLiteral(")");
        // Neither show() nor hide() alters this answer. A caller that picks one of them by
        // visibility takes the same branch each time until the test sets isVisibleAnswer.
        return isVisibleAnswer;
    }
    void show() override
    {
        calls_ << QStringLiteral("RecordingPrompterController.show(") + QString() +
                      QStringLiteral(")");
    }
    void hide() override
    {
        calls_ << QStringLiteral("RecordingPrompterController.hide(") + QString() +
                      QStringLiteral(")");
    }
    bool isVisibleAnswer = false;

private:
    QStringList& calls_;
};

class FakeRecordingLibraryController final : public RecordingLibraryController {
public:
    explicit FakeRecordingLibraryController(QStringList& calls) : calls_(calls) { install(this); }
    ~FakeRecordingLibraryController() override { install(nullptr); }

    void show(const std::optional<QString>& selecting) override
    {
        // A selection is quoted and a missing one is logged as none, which separates opening the
        // library plainly from opening it on a given item.
        calls_ << QStringLiteral("RecordingLibraryController.show(") + describe(selecting) +
                      QStringLiteral(")");
    }

private:
    QStringList& calls_;
};

// Every fake at once, on one list of calls.
struct AllFakes {
    // Binds the list without clearing it, so entries already there stay in front of new ones.
    // While this object lives, a separate fake of one of these classes should not be created
    // beside it, because its destructor would empty the shared slot.
    explicit AllFakes(QStringList& list) : calls(list) {}
    // First, so the fakes below can write into it.
    QStringList& calls;
    // Members are built from top to bottom, and each installs itself as it is built. Destruction
    // runs the other way, so timedScreenshots leaves first and this one last. A new fake has to be
    // added here with {calls} to be installed with the others.
    FakeAltTabController altTabController{calls};
    FakeTaskbarModel taskbarModel{calls};
    FakeMenuKeys menuKeys{calls};
    FakeControllerCommands controllerCommands{calls};
    FakeWindowMover windowMover{calls};
    FakeSnapLayouts snapLayouts{calls};
    FakeLayoutPicker layoutPicker{calls};
    FakeWindowLayouts windowLayouts{calls};
    FakeEventTap eventTap{calls};
    FakeInstantDesktop instantDesktop{calls};
    FakeFrontApp frontApp{calls};
    FakeAXElements aXElements{calls};
    FakeSystemUI systemUI{calls};
    FakeLauncherController launcherController{calls};
    FakeClipboardController clipboardController{calls};
    FakeScreenshotController screenshotController{calls};
    FakeRecorder recorder{calls};
    FakeRecordingFlow recordingFlow{calls};
    FakeFinderTweaks finderTweaks{calls};
    FakeDesktopClutter desktopClutter{calls};
    FakeOnboardingController onboardingController{calls};
    FakeCaptureLibrary captureLibrary{calls};
    FakeMenuBarHider menuBarHider{calls};
    FakeNotificationFeed notificationFeed{calls};
    FakeFlyouts flyouts{calls};
    FakeScreens screens{calls};
    FakeRecordingEditorController recordingEditorController{calls};
    FakeRecordingPrompterController recordingPrompterController{calls};
    FakeRecordingLibraryController recordingLibraryController{calls};
    FakeTimedScreenshots timedScreenshots{calls};
};

} // namespace neighbour_fakes
