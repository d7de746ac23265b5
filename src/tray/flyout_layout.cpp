/*
 * Holds the geometry of the tray's flyouts: their sizes, the screen they open on, their frames and
 * the clicks that close them. `screenFor` converts the chosen display to window coordinates, where
 * y grows downwards; `mainFrame` then places a panel above the bar at the right edge, and
 * `stackedAbove` and `notificationsFrame` build upwards from a panel's top. Callers pass in all
 * the state.
 */
#include "tray/flyout_layout.h"

#include "settings/bar_prefs.h"

#include <algorithm>
#include <cmath>

namespace FlyoutLayout {

double barHeight(const BarPrefs& bar)
{
    // The icons need 20 of room in total: a height of 40 with icons of 32 gives 52, or 62 when the
    // bar floats.
    return std::max(bar.height, bar.iconSize + 20) + (bar.floating ? 10 : 0);
}

QSizeF quickSettingsSize(bool brightnessReadable, bool keyboardLightReadable)
{
    double height = 330;
    if (brightnessReadable) {
        height = 376;
        // The keyboard light adds height only together with brightness: the heights are 330, 376
        // and 414.
        if (keyboardLightReadable)
            height += 38;
    }
    return {360, height};
}

QSizeF calendarSize(bool collapsed)
{
    return {calendarWidth, collapsed ? calendarFoldedHeight : calendarHeight};
}

QRectF windowFrame(const QRectF& screenFrame, double primaryHeight)
{
    // Display frames measure y upwards from the primary screen's bottom. With a primary height of
    // 900, a screen of height 900 at y = 900 stands above it and gets 900 - 1800 = -900.
    return {screenFrame.x(), primaryHeight - (screenFrame.y() + screenFrame.height()),
            screenFrame.width(), screenFrame.height()};
}

std::optional<platform::Display> screenFor(const QList<platform::Display>& screens,
                                           std::optional<int> index, QPointF pointer,
                                           std::optional<platform::Display> main)
{
    if (screens.isEmpty())
        return std::nullopt;
    const double primaryHeight = screens.first().frame.height();
    const auto inWindowSpace = [primaryHeight](platform::Display display) {
        display.frame = windowFrame(display.frame, primaryHeight);
        display.visibleFrame = windowFrame(display.visibleFrame, primaryHeight);
        return display;
    };
    // An index that no longer matches a screen is not an error: the choice falls through to the
    // pointer's screen, then to `main`, then to the first one.
    if (index && *index >= 0 && *index < screens.size())
        return inWindowSpace(screens.at(*index));
    for (const platform::Display& screen : screens)
        if (windowFrame(screen.frame, primaryHeight).contains(pointer))
            return inWindowSpace(screen);
    return inWindowSpace(main.value_or(screens.first()));
}

QRectF mainFrame(const QRectF& screen, QSizeF size, const BarPrefs& bar)
{
    const double bottom = screen.bottom() - barHeight(bar) - margin;
    return {screen.right() - size.width() - margin, bottom - size.height(), size.width(),
            size.height()};
}

int capturesRows(qsizetype pictures)
{
    return pictures < 4 ? 1 : 2;
}

double capturesHeight(int rows, bool collapsed)
{
    return collapsed ? capturesFoldedHeight : rows * capturesRowHeight + capturesFoldedHeight;
}

QRectF stackedAbove(const QRectF& below, double height)
{
    return {below.x(), below.top() - stackGap - height, below.width(), height};
}

std::optional<QRectF> notificationsFrame(const QRectF& anchor, const QRectF& visible,
                                         const std::function<double(double room)>& heightFor)
{
    const double bottom = anchor.top() - stackGap;
    const double room = bottom - (visible.top() + stackGap);
    // Written as a negation so that a NaN room is refused as well.
    if (!(room > minimumRoom))
        return std::nullopt;
    double height = heightFor ? heightFor(room) : room;
    // The callback's answer is not relied on: a NaN, infinite or negative height becomes 0, and
    // the cap below keeps the panel within the room.
    if (!std::isfinite(height) || height < 0)
        height = 0;
    height = std::min(height, room);
    return QRectF(anchor.x(), bottom - height, anchor.width(), height);
}

bool outsideClickCloses(QPointF pointer, const QList<QRectF>& panels, std::optional<QRectF> screen,
                        double primaryBottom, const BarPrefs& bar, bool holdOpen)
{
    if (holdOpen || panels.isEmpty())
        return false;
    for (const QRectF& panel : panels)
        if (panel.contains(pointer))
            return false;
    const double bottom = screen ? screen->bottom() : primaryBottom;
    // Clicks on the bar do not close the panels. With the bottom at 900 and a bar of 52, a click
    // at y = 850 is 50 up and keeps them open, while one at y = 800 is 100 up and closes them.
    return bottom - pointer.y() > barHeight(bar);
}

} // namespace FlyoutLayout
