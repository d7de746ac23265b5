#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

// One window the capture service can take pictures of.
struct ShareableWindow {
    quint32 windowID = 0;
    // In the accessibility space (origin at the top-left corner of the primary display, y down),
    // in points, decorations included.
    QRectF frame;
    std::optional<qint64> ownerPid;
    QString ownerName;
    QString title;
    qint64 layer = 0;
    // On the current desktop, neither minimised nor hidden.
    bool onScreen = false;
};

// The windows that can be captured, every desktop's, the desktop's own background windows left
// out; or why there are none.
struct ShareableContent {
    QList<ShareableWindow> windows;
    // Empty on success; otherwise what went wrong, in English, for the log.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// One picture of a window, or why there is none.
struct WindowCapture {
    // Exactly the size asked for, when it worked.
    QImage image;
    QString error;
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// Pictures of single windows, for the window list's thumbnails. Both calls may run on any
// thread and block it: shareableContent walks the window system (slow: callers keep its answer
// for a moment); captureWindow waits for the window's pixels and scales them.
class ScreenCapture {
public:
    ScreenCapture() = default;
    ScreenCapture(const ScreenCapture&) = delete;
    ScreenCapture& operator=(const ScreenCapture&) = delete;
    virtual ~ScreenCapture() = default;

    virtual ShareableContent shareableContent() = 0;
    // The window's picture scaled to `width` x `height` pixels (each at least 1): the window
    // alone where the system keeps each window's pixels apart, else what the screen shows in its
    // frame. With the pointer drawn over it when `showsCursor` (where the backend can), and
    // without its drop shadow when `ignoresShadows`.
    virtual WindowCapture captureWindow(quint32 window, int width, int height,
                                        bool showsCursor = false, bool ignoresShadows = true) = 0;
};

} // namespace platform
