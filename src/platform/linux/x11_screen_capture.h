#pragma once

#include "platform/screen_capture.h"

#include <QByteArray>

#include <memory>

namespace platform {

// Pictures of windows on an X11 display, through XCB on a connection of its own. The shareable
// windows are the window manager's clients (_NET_CLIENT_LIST_STACKING, front to back; desktop
// windows left out), their frames with the manager's decorations in root-window pixels, which
// are the points here. A capture takes the window's top-level frame: its own pixmap through the
// Composite extension, so windows over it do not show. When no compositing manager keeps the
// windows' pixmaps (none owns _NET_WM_CM_S<screen>), the service has the server keep them
// (automatic redirection of the root's children until the service ends: the server goes on
// drawing the screen, at the cost of one off-screen pixmap per top-level window), from its start
// for the programs that show window pictures, else from its first capture. Without the
// extension, the root window's pixels under the frame (clipped to the screen, the rest left
// transparent), which show whatever covers it. Only windows that are shown can be captured, and
// their pictures never show the pointer.
// A display or an area is read from the root window: through a shared-memory segment (MIT-SHM),
// else through plain GetImage. The service keeps one segment attached between grabs (as large as
// the largest display grabbed, so up to one display's pixels stay in memory); the picture made
// in it holds it until its last copy goes, and a grab meanwhile gets a segment of its own; the displays are the RandR monitors (the primary first), else the whole screen. The
// pointer, when asked, comes from XFixes and is drawn at its hot spot. Any thread.
class X11ScreenCapture final : public ScreenCapture {
public:
    // When the server starts keeping the windows' pixmaps. A window already shown gets a new
    // pixmap that its client repaints a moment later, so a program that shows window pictures
    // asks at start; any other program only if it ever captures.
    enum class KeepApart { atStart, atFirstCapture };

    // The display named (empty: $DISPLAY).
    explicit X11ScreenCapture(const QByteArray& display = {},
                              KeepApart keepApart = KeepApart::atStart);
    ~X11ScreenCapture() override;
    X11ScreenCapture(const X11ScreenCapture&) = delete;
    X11ScreenCapture& operator=(const X11ScreenCapture&) = delete;

    // Whether the display could be opened.
    bool isAvailable() const;
    // Whether a compositing manager runs now, so captures show windows alone.
    bool isCompositing() const;

    ShareableContent shareableContent() override;
    WindowCapture captureWindow(quint32 window, int width, int height, bool showsCursor = false,
                                bool ignoresShadows = true) override;
    QList<GrabDisplay> grabDisplays() override;
    ScreenGrab captureArea(const QRectF& area, bool showsCursor = false) override;
    // The pixmap a background setter published on the root (_XROOTPMAP_ID, else
    // ESETROOT_PMAP_ID), its part under the primary monitor.
    QImage desktopPicture() override;
    // The published pixmap's number.
    QString desktopPictureSource() override;
    // The pixmap of that number, as it holds now.
    QImage desktopPicture(const QString& source) override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
