#pragma once

#include "platform/displays.h"

#include <QPointF>
#include <QRectF>

#include <optional>

// Conversions between the accessibility space (origin at the top-left corner of the primary
// display, y down) and the screen space (origin at its bottom-left corner, y up), and the
// screen of a point or a window. Every call reads the current screen list of the installed
// platform. Main thread.
namespace Coords {

// The height of the primary display's frame; 0 without screens.
double primaryHeight();

// One and the same flip about the primary display: (x, H - (y + h), w, h).
QRectF toAX(const QRectF& rect);
QRectF toNS(const QRectF& rect);

// The first screen whose frame holds the point (left and top edges in, right and bottom out,
// after the flip), else the main screen, which may be absent.
std::optional<platform::Display> screenContainingAX(const QPointF& point);
// The screen that holds the largest part of the rectangle; ties go to the earlier screen, and a
// rectangle on no screen gives the first one. Nothing only without any screen.
std::optional<platform::Display> screenForAX(const QRectF& rect);
// The same among `screens`, as the displays list them: for callers that place many rectangles
// against the screens of one moment.
std::optional<platform::Display> screenForAX(const QRectF& rect,
                                             const QList<platform::Display>& screens);
// The screen's display identifier, else the main display's.
quint32 displayID(const platform::Display& screen);

} // namespace Coords
