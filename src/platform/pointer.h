#pragma once

#include <QImage>
#include <QPointF>

#include <cstdint>
#include <optional>

namespace platform {

// The mouse pointer: where it is, which buttons are held, the double-click time, and the
// cursor's visibility. Locations are global coordinates (origin at the top left of the main
// display, y down), as in events.
// The cursor's picture as the system shows it: premultiplied ARGB in pixels, its hot spot in
// pixels from the picture's top-left corner, the pixels per point it was drawn for, and a serial
// that changes whenever the system's cursor changes (equal serials: the same picture).
struct CursorPicture {
    QImage image;
    QPointF hotSpot;
    double scale = 1;
    std::uint32_t serial = 0;
};

class Pointer {
public:
    Pointer() = default;
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;
    virtual ~Pointer() = default;

    // Any thread.
    virtual QPointF location() const = 0;
    // Moves the pointer without posting an event. Any thread.
    virtual void warp(QPointF location) = 0;
    // Whether moving the mouse moves the pointer. Detached, the mouse's events still come with
    // their movement but the pointer stays where it is. Any thread.
    virtual void associateMouse(bool associated) = 0;
    // Bit n set while mouse button n is down (0 left, 1 right, 2 middle...). Any thread.
    virtual std::uint32_t pressedButtons() const = 0;
    // The longest time between the clicks of a double click, in seconds. Any thread.
    virtual double doubleClickInterval() const = 0;

    // Hides and shows the cursor on every display. Hides nest: the cursor shows again when
    // every hide has had its show. Main thread.
    virtual void hideCursor() = 0;
    virtual void showCursor() = 0;
    // Optional: lets this program hide the cursor while another application is in front.
    // False where the system has no such call; hiding while typing elsewhere is then skipped.
    // Main thread.
    virtual bool setsCursorInBackground() = 0;

    // The cursor's picture now; none where the system does not tell it. Any thread.
    virtual std::optional<CursorPicture> cursorPicture() const = 0;
    // A number that changes whenever the system's cursor changes, cheap to read: no picture is
    // fetched. None where the system does not tell it. Any thread.
    virtual std::optional<std::uint32_t> cursorSeed() const = 0;
    // Whether the cursor shown now is the system's pointing hand, the one it shows over links.
    // False where the system does not tell. Any thread.
    virtual bool showsPointingHand() const = 0;
};

} // namespace platform
