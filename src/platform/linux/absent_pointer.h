#pragma once

#include "platform/pointer.h"

namespace platform {

// The pointer where this system does not let the program reach it yet: it stays at the origin
// with no button held, warps and cursor changes do nothing, and the cursor cannot be hidden
// behind another application.
class AbsentPointer final : public Pointer {
public:
    QPointF location() const override { return {}; }
    void warp(QPointF) override {}
    void associateMouse(bool) override {}
    std::uint32_t pressedButtons() const override { return 0; }
    double doubleClickInterval() const override { return 0.5; }
    void hideCursor() override {}
    void showCursor() override {}
    bool setsCursorInBackground() override { return false; }
};

} // namespace platform
