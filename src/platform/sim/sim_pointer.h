#pragma once

#include "platform/input_event.h"
#include "platform/pointer.h"

#include <mutex>

namespace platform {

// The simulated desktop's pointer. Events that enter its event stream move it and press its
// buttons, as the devices would; tests read the cursor's state. Thread-safe.
class SimPointer final : public Pointer {
public:
    QPointF location() const override;
    void warp(QPointF location) override;
    // Detached, events entering the stream leave the pointer where it is.
    void associateMouse(bool associated) override;
    std::uint32_t pressedButtons() const override;
    double doubleClickInterval() const override;
    void hideCursor() override;
    void showCursor() override;
    bool setsCursorInBackground() override;
    // The picture scripted last; none before it is.
    std::optional<CursorPicture> cursorPicture() const override;
    // Moves on with every picture scripted.
    std::optional<std::uint32_t> cursorSeed() const override;
    // The scripted picture looks like the scripted pointing hand: both have a size, their
    // aspect ratios differ by less than 0.02, and so do their hot spots' places across and
    // down, each divided by its picture's width or height. False without either.
    bool showsPointingHand() const override;

    // Follows one event entering the stream: pointer events move the pointer, button presses
    // and releases change the held buttons.
    void follow(const InputEvent& event);

    // Scripting.
    void setDoubleClickInterval(double seconds);
    // Whether setsCursorInBackground succeeds (it does at first).
    void setCursorInBackgroundAvailable(bool available);
    // The cursor changes to `image` with its hot spot (pixels) at `scale` pixels per point; the
    // serial moves on, as the system's does, even for a picture shown before. None: the cursor
    // is not told any more.
    void setCursorPicture(const QImage& image, QPointF hotSpot, double scale = 1);
    void clearCursorPicture();
    // The system's pointing-hand cursor, as the cursor shown is compared with it (none at
    // first).
    void setPointingHandPicture(const QImage& image, QPointF hotSpot);

    // Records.
    bool isCursorHidden() const;
    // Hides not yet shown again (a show without a hide leaves it at 0).
    int hideDepth() const;
    bool cursorInBackground() const;
    // How many times the pointer was warped.
    int warpCount() const;
    bool isMouseAssociated() const;

private:
    mutable std::mutex mutex_;
    QPointF location_;
    std::uint32_t buttons_ = 0;
    double doubleClickInterval_ = 0.5;
    int hideDepth_ = 0;
    int warps_ = 0;
    bool associated_ = true;
    bool backgroundAvailable_ = true;
    bool cursorInBackground_ = false;
    std::optional<CursorPicture> cursor_;
    std::uint32_t cursorSerial_ = 0;
    std::optional<CursorPicture> pointingHand_;
};

} // namespace platform
