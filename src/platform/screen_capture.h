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

// One display as the capture service reads it.
struct GrabDisplay {
    // Its area in the accessibility space (origin at the top-left corner of the primary display,
    // y down), in points.
    QRectF frame;
    // Device pixels per point: pictures of it are taken at this many pixels per point.
    double scale = 1;
    bool operator==(const GrabDisplay&) const = default;
};

// One picture of a display or a part of it, or why there is none.
struct ScreenGrab {
    QImage image;
    // Empty on success; otherwise what went wrong, in English, for the log.
    QString error;
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// Of `displays`, the one that holds the largest part of `area` (the earlier one on equal parts);
// -1 when none holds any of it.
int grabDisplayFor(const QList<GrabDisplay>& displays, const QRectF& area);
// The pixels of `display` under `area`, relative to the display's top-left pixel: the area
// scaled and made whole outward, then clipped to the display's pixels. Empty when they do not
// meet.
QRect grabPixels(const GrabDisplay& display, const QRectF& area);

// Pictures of displays, of parts of them and of single windows, for screenshots and the window
// list's thumbnails. Every call may run on any thread and block it: shareableContent walks the
// window system (slow: callers keep its answer for a moment); captureWindow waits for the
// window's pixels and scales them; captureArea reads the display's pixels.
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

    // The displays that can be read, the primary first; empty when none can.
    virtual QList<GrabDisplay> grabDisplays() = 0;
    // What the screen shows under `area` (accessibility space, points), at the full pixel
    // resolution of the display that holds the largest part of it, and only that display's
    // part: what lies on other displays is cut off. With the pointer drawn at its place when
    // `showsCursor`. An empty area or one on no display gives no picture.
    virtual ScreenGrab captureArea(const QRectF& area, bool showsCursor = false) = 0;

    // The desktop's background picture as it lies under the primary display, in that display's
    // pixels; a null picture when none is published (or the backend cannot read it).
    virtual QImage desktopPicture() { return {}; }
    // What names that picture now, so that a reader may keep it decoded until it changes; empty
    // when none is published.
    virtual QString desktopPictureSource() { return {}; }
    // The picture that `source` (an earlier `desktopPictureSource`) named, read now, from any
    // thread; a null picture when it names none any more.
    virtual QImage desktopPicture(const QString& source) { (void)source; return {}; }
};

} // namespace platform
