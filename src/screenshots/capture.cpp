/*
 * Takes still pictures of a display, an area or a window and lists the windows that can be picked,
 * through the platform's screen capture. Both display() overloads end in rect(), while window()
 * first looks the window up to learn its size. A picture that cannot be taken comes back as none,
 * and a failed listing as an empty list.
 */
#include "screenshots/capture.h"

#include "platform/platform.h"
#include "platform/screen_capture.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Capture {

namespace {

// Below this size (points, either way) a window is not offered.
constexpr double smallestWindow = 40;

} // namespace

// With a primary screen 900 high, a display at y = 100 that is 600 high has its top edge at 900 -
// (100 + 600) = 200 in the top-left space.
std::optional<QImage> display(const platform::Display& screen, double primaryHeight,
                              bool showsCursor)
{
    // From the bottom-left screen space to the top-left one.
    const QRectF frame(screen.frame.x(), primaryHeight - (screen.frame.y() + screen.frame.height()),
                       screen.frame.width(), screen.frame.height());
    return rect(frame, showsCursor);
}

std::optional<QImage> display(const platform::Display& screen, bool showsCursor)
{
    const QList<platform::Display> screens = platform::Platform::current().displays().screens();
    // The first screen counts as the primary one. With no screens listed, the display's own height
    // is used, as if it were the primary.
    const double primaryHeight =
        screens.isEmpty() ? screen.frame.height() : screens.first().frame.height();
    return display(screen, primaryHeight, showsCursor);
}

std::optional<QImage> rect(const QRectF& rect, bool showsCursor)
{
    // A width or height of zero or less is turned down before the platform is asked.
    if (rect.isEmpty())
        return std::nullopt;
    platform::ScreenGrab grab =
        platform::Platform::current().screenCapture().captureArea(rect, showsCursor);
    if (!grab.ok())
        return std::nullopt;
    return std::move(grab.image);
}

std::optional<QImage> window(quint32 windowID)
{
    platform::ScreenCapture& capture = platform::Platform::current().screenCapture();
    // Listed anew at each call, so a window that has closed since its number was read is not found
    // and gives none.
    const platform::ShareableContent content = capture.shareableContent();
    if (!content.ok())
        return std::nullopt;
    const auto found = std::find_if(content.windows.cbegin(), content.windows.cend(),
                                    [windowID](const platform::ShareableWindow& window) {
                                        return window.windowID == windowID;
                                    });
    if (found == content.windows.cend())
        return std::nullopt;
    const QList<platform::GrabDisplay> displays = capture.grabDisplays();
    // The largest scale among the displays is used, wherever the window lies, and 2 when none is
    // listed. With displays at 1 and 2, a window of 400.5 by 300 is asked for at 801 by 600
    // pixels.
    double scale = displays.isEmpty() ? 2 : 0;
    for (const platform::GrabDisplay& display : displays)
        scale = std::max(scale, display.scale);
    const int width = int(std::lround(found->frame.width() * scale));
    const int height = int(std::lround(found->frame.height() * scale));
    if (width < 1 || height < 1)
        return std::nullopt;
    platform::WindowCapture picture = capture.captureWindow(windowID, width, height, false, true);
    if (!picture.ok())
        return std::nullopt;
    return std::move(picture.image);
}

QList<WindowEntry> windowRects()
{
    const platform::ShareableContent content =
        platform::Platform::current().screenCapture().shareableContent();
    QList<WindowEntry> entries;
    if (!content.ok())
        return entries;
    const qint64 self = QCoreApplication::applicationPid();
    for (const platform::ShareableWindow& window : content.windows) {
        // Layer 0 is the level of ordinary windows on macOS; menus and the Dock lie on others.
        if (!window.onScreen || window.layer != 0 || window.windowID == 0)
            continue;
        // A window whose owner is not known stays in the list.
        if (window.ownerPid && *window.ownerPid == self)
            continue;
        // Both sides have to be over the limit: 41 by 41 is kept, 300 by 40 is not.
        if (window.frame.width() <= smallestWindow || window.frame.height() <= smallestWindow)
            continue;
        entries.append({window.windowID, window.frame});
    }
    return entries;
}

} // namespace Capture
