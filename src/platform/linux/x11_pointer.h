#pragma once

#include "platform/pointer.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace platform {

// The pointer of an X11 display, on a connection of its own: its place (QueryPointer on the
// root window, in root-window pixels), warps and the buttons held. The cursor cannot be hidden
// here and the mouse cannot be detached: those calls do nothing. Without a display the pointer
// stays at the origin with no button held (said once in the log). The cursor's picture comes
// from XFixes where the server has it. Thread-safe.
class X11Pointer final : public Pointer {
public:
    // The display named (empty: $DISPLAY).
    explicit X11Pointer(const QByteArray& display = {});
    ~X11Pointer() override;
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    bool isAvailable() const;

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
