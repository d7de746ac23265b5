/*
 * Flips rectangles and points between the accessibility space (y down) and the screens' own space
 * (y up), and picks the screen that a point or rectangle belongs to. The flips use the height of
 * the first screen in the list, which is read anew at each call.
 */
#include "windows/coords.h"

#include "platform/platform.h"

namespace Coords {

namespace {

QList<platform::Display> screens()
{
    return platform::Platform::current().displays().screens();
}

std::optional<platform::Display> mainScreen()
{
    return platform::Platform::current().displays().mainScreen();
}

// Without the empty test, two negative sides would multiply to a positive area.
double area(const QRectF& rect)
{
    return rect.isEmpty() ? 0 : rect.width() * rect.height();
}

// The system's mouse-in-rectangle rule for unflipped coordinates.
bool mouseInRect(const QPointF& point, const QRectF& rect)
{
    // With y up, top() is the lower edge: of two screens spanning 0 to 900 and 900 to 1800, y =
    // 900 belongs to the first.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() > rect.top() &&
           point.y() <= rect.bottom();
}

} // namespace

double primaryHeight()
{
    const QList<platform::Display> list = screens();
    return list.isEmpty() ? 0 : list.first().frame.height();
}

QRectF toAX(const QRectF& rect)
{
    const double height = primaryHeight();
    return QRectF(rect.x(), height - (rect.y() + rect.height()), rect.width(), rect.height());
}

QRectF toNS(const QRectF& rect)
{
    // The flip is its own inverse: at height 900, y 100 with height 200 becomes 600, and 600
    // becomes 100 again.
    return toAX(rect);
}

std::optional<platform::Display> screenContainingAX(const QPointF& point)
{
    const QList<platform::Display> list = screens();
    const double height = list.isEmpty() ? 0 : list.first().frame.height();
    const QPointF flipped(point.x(), height - point.y());
    for (const platform::Display& screen : list) {
        if (mouseInRect(flipped, screen.frame))
            return screen;
    }
    // A point on no screen falls back to the main one.
    return mainScreen();
}

std::optional<platform::Display> screenForAX(const QRectF& rect)
{
    return screenForAX(rect, screens());
}

std::optional<platform::Display> screenForAX(const QRectF& rect,
                                             const QList<platform::Display>& list)
{
    if (list.isEmpty())
        return mainScreen();
    // As toNS flips it, against the primary display of the same list.
    const double height = list.first().frame.height();
    const QRectF ns(rect.x(), height - (rect.y() + rect.height()), rect.width(), rect.height());
    const platform::Display* best = &list.first();
    for (qsizetype i = 1; i < list.size(); ++i) {
        // Strictly greater, so a tie keeps the earlier screen and a rectangle off every screen
        // gets the first.
        if (area(ns.intersected(list[i].frame)) > area(ns.intersected(best->frame)))
            best = &list[i];
    }
    return *best;
}

quint32 displayID(const platform::Display& screen)
{
    return screen.number.value_or(platform::Platform::current().displays().mainDisplayID());
}

} // namespace Coords
