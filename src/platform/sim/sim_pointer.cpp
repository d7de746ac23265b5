/*
 * Keeps the pointer's place, held buttons and cursor state in memory behind one mutex. Input
 * arrives through follow(), which moves the pointer and updates the button mask, while the
 * scripting setters put in place what the queries later report. The methods take the lock
 * themselves and std::mutex is not recursive, so none may call another locking method while
 * holding it.
 */
#include "platform/sim/sim_pointer.h"

#include <QSizeF>

#include <cmath>

namespace platform {

QPointF SimPointer::location() const
{
    std::lock_guard lock(mutex_);
    return location_;
}

// Moves the pointer even while the mouse is detached; associated_ holds back the moves of follow()
// alone.
void SimPointer::warp(QPointF location)
{
    std::lock_guard lock(mutex_);
    location_ = location;
    ++warps_;
}

void SimPointer::associateMouse(bool associated)
{
    std::lock_guard lock(mutex_);
    associated_ = associated;
}

std::uint32_t SimPointer::pressedButtons() const
{
    std::lock_guard lock(mutex_);
    return buttons_;
}

double SimPointer::doubleClickInterval() const
{
    std::lock_guard lock(mutex_);
    return doubleClickInterval_;
}

void SimPointer::hideCursor()
{
    std::lock_guard lock(mutex_);
    ++hideDepth_;
}

void SimPointer::showCursor()
{
    std::lock_guard lock(mutex_);
    // A show without a hide must not push the depth to -1, or the next hide would bring it to 0
    // and isCursorHidden() would still answer false.
    if (hideDepth_ > 0)
        --hideDepth_;
}

bool SimPointer::setsCursorInBackground()
{
    std::lock_guard lock(mutex_);
    // Records the outcome of this attempt, so a refused call also clears a true left by an earlier
    // one.
    cursorInBackground_ = backgroundAvailable_;
    return backgroundAvailable_;
}

void SimPointer::follow(const InputEvent& event)
{
    using Type = InputEventType;
    const Type type = event.type();
    // The button a press or release is about; -1 for the other events.
    int button = -1;
    bool down = false;
    switch (type) {
    case Type::leftMouseDown:
    case Type::leftMouseUp:
        button = mouse_button::left;
        down = type == Type::leftMouseDown;
        break;
    case Type::rightMouseDown:
    case Type::rightMouseUp:
        button = mouse_button::right;
        down = type == Type::rightMouseDown;
        break;
    case Type::otherMouseDown:
    case Type::otherMouseUp:
        button = int(event.integerField(EventField::mouseEventButtonNumber));
        down = type == Type::otherMouseDown;
        break;
    case Type::mouseMoved:
    case Type::leftMouseDragged:
    case Type::rightMouseDragged:
    case Type::otherMouseDragged:
        break;
    default:
        return;
    }
    std::lock_guard lock(mutex_);
    // Presses and releases reach this too, so a click moves the pointer to its own location. While
    // detached, the buttons still change.
    if (associated_)
        location_ = event.location();
    // Shifting a 32-bit value by 32 or more is undefined, so such numbers, like the -1 of plain
    // moves, leave the mask alone. Button 2 sets the bit of value 4.
    if (button >= 0 && button < 32) {
        const std::uint32_t bit = std::uint32_t{1} << button;
        buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
    }
}

void SimPointer::setDoubleClickInterval(double seconds)
{
    std::lock_guard lock(mutex_);
    doubleClickInterval_ = seconds;
}

void SimPointer::setCursorInBackgroundAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    backgroundAvailable_ = available;
}

bool SimPointer::isCursorHidden() const
{
    std::lock_guard lock(mutex_);
    return hideDepth_ > 0;
}

int SimPointer::hideDepth() const
{
    std::lock_guard lock(mutex_);
    return hideDepth_;
}

bool SimPointer::cursorInBackground() const
{
    std::lock_guard lock(mutex_);
    return cursorInBackground_;
}

int SimPointer::warpCount() const
{
    std::lock_guard lock(mutex_);
    return warps_;
}

bool SimPointer::isMouseAssociated() const
{
    std::lock_guard lock(mutex_);
    return associated_;
}

std::optional<CursorPicture> SimPointer::cursorPicture() const
{
    std::lock_guard lock(mutex_);
    return cursor_;
}

std::optional<std::uint32_t> SimPointer::cursorSeed() const
{
    std::lock_guard lock(mutex_);
    return cursorSerial_;
}

void SimPointer::setCursorPicture(const QImage& image, QPointF hotSpot, double scale)
{
    std::lock_guard lock(mutex_);
    // Incremented before use, so the first picture carries serial 1, the value cursorSeed() then
    // reports.
    cursor_ = CursorPicture{image, hotSpot, scale, ++cursorSerial_};
}

void SimPointer::clearCursorPicture()
{
    std::lock_guard lock(mutex_);
    cursor_.reset();
}

void SimPointer::setPointingHandPicture(const QImage& image, QPointF hotSpot)
{
    std::lock_guard lock(mutex_);
    pointingHand_ = CursorPicture{image, hotSpot, 1, 0};
}

bool SimPointer::showsPointingHand() const
{
    std::lock_guard lock(mutex_);
    if (!cursor_ || !pointingHand_)
        return false;
    const QSizeF shown = cursor_->image.size();
    const QSizeF hand = pointingHand_->image.size();
    // An image without width or height would make the divisions below divide by zero.
    if (shown.isEmpty() || hand.isEmpty())
        return false;
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.02; };
    // Proportions are compared, not pixels: a 64 x 64 picture with its hot spot at (26, 16)
    // matches a 32 x 32 hand with (13, 8), as both give 1, 0.40625 and 0.25.
    return near(shown.width() / shown.height(), hand.width() / hand.height()) &&
           near(cursor_->hotSpot.x() / shown.width(), pointingHand_->hotSpot.x() / hand.width()) &&
           near(cursor_->hotSpot.y() / shown.height(), pointingHand_->hotSpot.y() / hand.height());
}

} // namespace platform
