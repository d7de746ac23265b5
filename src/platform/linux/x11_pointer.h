#pragma once

#include "platform/pointer.h"

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// The pointer of an X11 display, on a connection of its own: its place (QueryPointer on the
// root window, in root-window pixels), warps and the buttons held. The cursor cannot be hidden
// here and the mouse cannot be detached: those calls do nothing. Without a display the pointer
// stays at the origin with no button held (said once in the log). The cursor's picture comes
// from XFixes where the server has it. Thread-safe.
//
// Given a count of the session's raw pointer events (followPointerEvents), the place the server
// last told is kept while neither that count nor the count of the pointer events of the
// program's own windows changes, so a resting pointer costs the thread that gave the count
// (the main thread, where the periodic reads are) no round trip however often it reads; other
// threads ask each time. A warp made here forgets the place. A warp by another program makes
// no raw event, only events of the windows it crosses: when it lands elsewhere than on the
// program's windows, the place is asked again once it is `reaskInterval` old.
class X11Pointer final : public Pointer {
public:
    // The display named (empty: $DISPLAY).
    explicit X11Pointer(const QByteArray& display = {});
    ~X11Pointer() override;
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    bool isAvailable() const;

    // How often the place is asked of the server while no raw event comes.
    static constexpr std::chrono::milliseconds reaskInterval{1000};

    // `heard` counts the raw moves and buttons of the session (X11EventStream's
    // pointerEventsHeard): none while nothing hears them, and then every read asks the server.
    // Called before the pointer is shared, on the thread whose reads the kept place is to
    // answer; on the application's thread it also counts the own windows' pointer events.
    // `reask` replaces reaskInterval.
    void followPointerEvents(std::function<std::optional<std::uint64_t>()> heard,
                             std::chrono::milliseconds reask = reaskInterval);

    QPointF location() const override;
    void warp(QPointF location) override;
    void associateMouse(bool) override {}
    std::uint32_t pressedButtons() const override;
    double doubleClickInterval() const override { return 0.5; }
    void hideCursor() override {}
    void showCursor() override {}
    bool setsCursorInBackground() override { return false; }
    // Through XFixes (GetCursorImage); none without it.
    std::optional<CursorPicture> cursorPicture() const override;
    // Counts the cursor changes XFixes tells this connection of (CursorNotify), read without a
    // round trip; none without XFixes.
    std::optional<std::uint32_t> cursorSeed() const override;
    // X names the cursors of its themes: the cursor shown is the pointing hand when XFixes
    // gives it one of the hand's names.
    bool showsPointingHand() const override;
    // Whether `name` is one of the names of the pointing hand in the cursor themes.
    static bool isPointingHandName(QByteArrayView name);

    // The held buttons as the pointer's place reports them (X's button mask) in this
    // interface's bits: left 0, right 1, middle 2. X's mask carries no other button (4 and 5
    // are wheel notches, never held).
    static std::uint32_t buttonsFromMask(std::uint16_t mask);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
