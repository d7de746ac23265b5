#pragma once

#include "platform/displays.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <optional>

// Pictures of a display, of a global rectangle and of one window, always at the display's full
// pixel resolution, through the platform's screen capture; and the other programs' windows that
// can be picked. Stateless. The pictures may be taken on any thread (each call blocks while the
// display is read); the window list too. Every failure gives nothing.
namespace Capture {

// One window that can be picked: its number and its frame in the global top-left space (points).
struct WindowEntry {
    quint32 windowID = 0;
    QRectF frame;
    bool operator==(const WindowEntry&) const = default;
};

// The whole display of `screen` (a screen of the platform's displays, whose frames are in the
// bottom-left screen space); `primaryHeight` is the height of the primary display's frame.
std::optional<QImage> display(const platform::Display& screen, double primaryHeight,
                              bool showsCursor);
// The same for a screen of the installed platform's displays (main thread).
std::optional<QImage> display(const platform::Display& screen, bool showsCursor);
// The part of a display under `rect` (global top-left space, points): cut from the display that
// holds most of it, so what lies on other displays is lost. An empty rectangle gives nothing.
std::optional<QImage> rect(const QRectF& rect, bool showsCursor);
// That window alone, at the largest scale among the displays (2 without any); never with the
// pointer.
std::optional<QImage> window(quint32 windowID);
// The other programs' normal windows that are shown, front to back, each larger than 40 points
// both ways.
QList<WindowEntry> windowRects();

} // namespace Capture
