#pragma once

#include "core/action.h"
#include "platform/accessibility.h"
#include "platform/displays.h"
#include "windows/layout_zone.h"

#include <QChar>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// A horizontal direction; `none` for the middle third.
enum class MoveDirection : std::uint8_t { none, left, right };

// The one owner of keyboard window moves: the zone geometry of a display (its usable frame, a
// zone's window frame, the zone a frame occupies), the frames windows had before they were
// snapped, and the moves of the front program's focused window between zones. Frames are in the
// accessibility space (Coords). Settings are read from the published tree at each operation;
// nothing is cached. Accessibility failures end an operation without effect. Moves across
// displays without a landing zone, carrying to another desktop and show desktop are not there
// yet: they log "Window mover: not available yet". Main thread only.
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
    // "<pid>-<window number>" (0 for a number that cannot be read): the key of restoreFrames.
    static QString key(const platform::AXElement& window, qint64 pid);
    // The quarter a quarter moves to with the letter l, r, u or d; nothing from any other zone
    // or where the letter leads nowhere.
    static std::optional<LayoutZone> quarterMove(LayoutZone from, QChar letter);

    // The frame each window had before it was first snapped from a free position.
    QHash<QString, QRectF>& restoreFrames() { return restoreFrames_; }
    std::optional<NativeTile>& lastNativeTile() { return lastNativeTile_; }

    // Puts the window back at its remembered frame (forgetting it), else at a frame of 60 % by
    // 70 % of the usable frame, centred.
    void restore(const platform::AXElement& window, qint64 pid);
    // Puts the focused window into a quarter and puts it back there three times in the next
    // 0.8 s if the program resizes it late.
    void snapQuarter(LayoutZone zone);
    // Twice shortly afterwards, pulls the window's bottom edge up to the usable frame.
    void keepAboveTaskbar(const platform::AXElement& window);
    // Moves the focused window to the next display in that direction (wrapping), into the zone.
    void moveFocused(MoveDirection toDisplay, LayoutZone landing);

    // Win+arrow snapping: snapLeft, snapRight, snapUp and snapDown; other actions are ignored.
    virtual void snapFocused(Action::Kind action);
    virtual void moveFocused(MoveDirection toDisplay);
    // Moves a window in a quarter to the quarter the letter names; false when the focused window
    // is in no quarter or the letter leads nowhere.
    virtual bool moveQuarter(QChar direction);
    // Into the zone, or back to the remembered frame when it is already there.
    virtual void toggleHalf(LayoutZone zone);
    // Back to the frame from before snapping; a window in no zone is left alone.
    virtual void restoreFocused();
    virtual void toggleShowDesktop();
    virtual void hideAllWindows();
    // Carries the window by `desktops` (negative: to the left) by holding it by its title bar
    // while the desktop switches; true when the carry started, and then `done` runs once when it
    // ended.
    virtual bool carry(qint64 window, int desktops, std::function<void()> done = {});
    // Left: left third, left two thirds, back; right likewise; none: centre third and back.
    virtual void cycleThird(MoveDirection direction);

private:
    struct Focused;
    static std::optional<Focused> focused();
    // Stores the window's frame when it sits in no zone.
    void remember(const platform::AXElement& window, qint64 pid);
    // Remembers, then sets the window's frame to the zone on the display.
    void place(const Focused& target, LayoutZone zone, const platform::Display& screen);
    void minimize(const platform::AXElement& window);

    QHash<QString, QRectF> restoreFrames_;
    std::optional<NativeTile> lastNativeTile_;
    // Delayed checks hold it weakly: a mover that is gone is not touched.
    std::shared_ptr<char> alive_;
};
