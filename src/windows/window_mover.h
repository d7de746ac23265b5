#pragma once

#include "core/action.h"
#include "platform/accessibility.h"
#include "platform/displays.h"
#include "platform/workspace.h"
#include "windows/layout_zone.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWindow>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Left or right: for the thirds of one side (no direction: the centre third) and for moves
// between displays.
enum class Direction : std::uint8_t { left, right };

// The commands of the system's own window tiling, which the user binds to Command+Option+Shift
// with keypad 5, keypad 6, F and R.
enum class NativeTileCommand : std::uint8_t { tileLeft, tileRight, fill, restorePrevious };

namespace NativeTiling {
// The key code of a command: fill and restorePrevious type f and r in the current layout.
int keyCode(NativeTileCommand command);
// Posts the command's key press at the session level, marked as the program's own.
void post(NativeTileCommand command);
} // namespace NativeTiling

// The one owner of keyboard window moves: the zone geometry of a display (its usable frame, a
// zone's window frame, the zone a frame occupies), the frames windows had before they were
// snapped, and the moves of the front program's focused window between zones and displays. It
// also carries a window to another desktop, hands the half and fill toggles to the system's own
// tiling when the user prefers it, shows the desktop and minimises every window. Frames are in
// the accessibility space (Coords). Settings are read from the published tree at each
// operation; nothing is cached. Accessibility failures end an operation without effect. Main
// thread only.
class WindowMover {
public:
    // The last hand-off to the system's own tiling.
    struct NativeTile {
        std::optional<quint32> window;
        LayoutZone region = LayoutZone::leftHalf;
        std::optional<QRectF> original;
    };

    WindowMover();
    virtual ~WindowMover();
    Q_DISABLE_COPY_MOVE(WindowMover)

    // The installed instance, else the program's own.
    static WindowMover& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(WindowMover* instance);

    // The part of a display that zones divide: its visible frame without the band the taskbar
    // reserves at its bottom.
    static QRectF usableFrame(const platform::Display& screen);
    // The window frame of a zone on a display, gap included, with whole-number edges.
    static QRectF rect(LayoutZone zone, const platform::Display& screen);
    // The first zone (in declaration order) whose frame is within 16 points of the frame's
    // corner and 24 of its size.
    static std::optional<LayoutZone> currentRegion(const QRectF& frame,
                                                   const platform::Display& screen);
    // Whether the window manager keeps the window maximised ("AXZoomed").
    static bool zoomed(const platform::AXElement& window);
    // The zone a window occupies: the fill zone while its window manager keeps it maximised
    // (a maximised frame may reach past the work area, where a manager hides the borders off
    // the screen), else the zone its frame is in.
    static std::optional<LayoutZone> currentRegion(const platform::AXElement& window,
                                                   const QRectF& frame,
                                                   const platform::Display& screen);
    // Gives the window a zone on a display. Where the manager's maximised frame is the fill
    // zone's (the visible frames hold every panel and there is no gap), the fill zone is the
    // manager's maximised state, asked of it, so that its own maximise button and title bar
    // agree; any other frame ends that state.
    static void setZone(const platform::AXElement& window, LayoutZone zone,
                        const platform::Display& screen);
    // "<pid>-<window number>" (0 for a number that cannot be read): the key of restoreFrames.
    static QString key(const platform::AXElement& window, qint64 pid);
    // The quarter a quarter moves to with the letter l, r, u or d; nothing from any other zone
    // or where the letter leads nowhere.
    static std::optional<LayoutZone> quarterMove(LayoutZone from, QChar letter);

    // The frame each window had before it was first snapped from a free position.
    QHash<QString, QRectF>& restoreFrames() { return restoreFrames_; }
    std::optional<NativeTile>& lastNativeTile() { return lastNativeTile_; }

    // Puts the window back at its remembered frame (forgetting it), else, while its manager
    // keeps it maximised, ends that state (the manager puts back its frame from before), else
    // at a frame of 60 % by 70 % of the usable frame, centred.
    void restore(const platform::AXElement& window, qint64 pid);
    // Puts the focused window into a quarter and puts it back there three times in the next
    // 0.8 s if the program resizes it late.
    void snapQuarter(LayoutZone zone);
    // Twice shortly afterwards, pulls the window's bottom edge up to the usable frame.
    void keepAboveTaskbar(const platform::AXElement& window);
    // Moves the focused window to the next display in that direction (wrapping), into the zone.
    void moveFocused(Direction toDisplay, LayoutZone landing);

    // A point of the window's title bar that can be pressed and dragged without pressing a
    // control; nothing for the program's own windows or when no probe finds one.
    static std::optional<QPointF> titleBarGrabPoint(const platform::AXElement& window,
                                                    const QRectF& frame);
    // Undoes a hand-off to the system's tiling: its restore command, then, 0.45 s later, the
    // window back at `original` when the system left it 8 points or more away from it.
    void restoreAfterNativeTile(const std::optional<std::pair<platform::AXElement, qint64>>& window,
                                const std::optional<QRectF>& original);
    // The regular program that owns the front-most ordinary window on screen, this program's
    // own excluded.
    static std::optional<platform::RunningApplication> appInFront();
    // The program whose focused window the window commands act on: the one in front, or, while
    // this program is (one of its panels has the keyboard), the one of appInFront. This
    // program's own windows are never their targets.
    static std::optional<platform::RunningApplication> targetApp();
    // Whether toggleShowDesktop has cleared the screen and not yet brought it back.
    bool desktopShown() const
    {
        return !hiddenByShowDesktop_.isEmpty() || !minimizedByShowDesktop_.isEmpty() ||
               !ownMinimizedByShowDesktop_.isEmpty();
    }
    // Whether a carry is holding a window now.
    bool carrying() const { return carry_ != nullptr; }

    // Win+arrow snapping: snapLeft, snapRight, snapUp and snapDown; other actions are ignored.
    virtual void snapFocused(Action::Kind action);
    // Moves the focused window to the next display in that direction (wrapping): into the same
    // zone there, else to the same place and share of the usable frame.
    virtual void moveFocused(Direction toDisplay);
    // Moves a window in a quarter to the quarter the letter names; false when the focused window
    // is in no quarter or the letter leads nowhere.
    virtual bool moveQuarter(QChar direction);
    // Into the zone, or back to the remembered frame when it is already there. With
    // nativeTiling on, the system's own tiling does it, and the same toggle again undoes it.
    virtual void toggleHalf(LayoutZone zone);
    // Back to the frame from before snapping; a window in no zone is left alone. With
    // nativeTiling on, undoes the system's tiling instead.
    virtual void restoreFocused();
    // Hides every visible regular program (minimising the file manager's windows instead), or
    // brings them all back and gives the focus back to the program that was in front.
    virtual void toggleShowDesktop();
    // Minimises every standard window and dialog of every regular program; nothing is kept.
    virtual void hideAllWindows();
    // Carries the window with that number by `desktops` (negative: to the left) by holding it by
    // its title bar while the desktop switches; true when the carry started, and then `done`
    // runs once on the main thread when it ended and the pointer was given back (or the user
    // took it). A carry runs alone (false while another one runs), always lets go of the button
    // it holds (also when the mover goes first, without `done`), and stops, letting go, when
    // the user moves the pointer meanwhile. Its steps run on the platform's scheduler.
    virtual bool carry(qint64 window, int desktops, std::function<void()> done = {});
    // Left: left third, left two thirds, back; right likewise; no direction: centre third and
    // back.
    virtual void cycleThird(std::optional<Direction> direction);

private:
    struct Focused;
    static std::optional<Focused> focused();
    // Stores the window's frame when it sits in no zone.
    void remember(const platform::AXElement& window, qint64 pid);
    // Remembers, then sets the window's frame to the zone on the display.
    void place(const Focused& target, LayoutZone zone, const platform::Display& screen);
    void minimize(const platform::AXElement& window);
    // The hand-offs to the system's tiling, when nativeTiling is on.
    void toggleNativeTile(LayoutZone zone);
    void restoreNativeTile();
    void showDesktop();
    void restoreDesktop();
    // One window of the stack show desktop cleared, by its owner and number.
    struct StackedWindow {
        qint64 pid = 0;
        quint32 number = 0;
    };
    // Raises the windows from the back of `stack` (front to back) to its front, so that they
    // lie as they did and the front one has the focus.
    static void restack(const QList<StackedWindow>& stack);
    // Lays the windows of `stack` as they lay once all of them are back on the screen, and
    // again while they lie otherwise: a manager may still be bringing one back after it was
    // laid, and put it in front. Looks again `tries` more times at most, while no show desktop
    // came since (`round`).
    void layBack(const QList<StackedWindow>& stack, int tries, bool laid, quint64 round);

    struct Carry;
    // The carry's next step, `delay` from now on the platform's scheduler.
    void carryStep(std::chrono::milliseconds delay, std::function<void(Carry&)> step);
    // The desktop switches still to come, each followed by its wait, then the release.
    void carrySwitches();
    // Lets go of the button when it is held and ends the carry; `done` runs when `finish`.
    void endCarry(bool finish);

    QHash<QString, QRectF> restoreFrames_;
    std::optional<NativeTile> lastNativeTile_;
    QList<platform::RunningApplication> hiddenByShowDesktop_;
    QList<platform::AXElement> minimizedByShowDesktop_;
    std::optional<platform::RunningApplication> frontBeforeShowDesktop_;
    // This program's own windows show desktop minimised, and the ordinary windows on screen
    // then, front to back.
    QList<QPointer<QWindow>> ownMinimizedByShowDesktop_;
    QList<StackedWindow> stackBeforeShowDesktop_;
    // Counts show desktop's clearings: the laying of an earlier round stops.
    quint64 showDesktopRound_ = 0;
    std::shared_ptr<Carry> carry_;
    // Delayed checks hold it weakly: a mover that is gone is not touched.
    std::shared_ptr<char> alive_;
};
