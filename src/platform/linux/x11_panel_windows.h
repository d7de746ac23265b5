#pragma once

#include "platform/panel_windows.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace platform {

// The program's panels on an X11 display, through window properties the freedesktop window
// managers read, on an XCB connection of its own opened at the first panel: each panel is a
// dock (_NET_WM_WINDOW_TYPE_DOCK) on every desktop (_NET_WM_DESKTOP all, sticky), above,
// skipped by task lists and pagers, with WM_HINTS input false, and it reserves its band with
// _NET_WM_STRUT_PARTIAL and, for older managers, _NET_WM_STRUT, counted from the root window's
// edges (the root's size asked each time, as RandR changes it). Everything is done before the
// call returns, so that the toolkit's map, sent on its own connection, comes after it. Without
// an X11 display (or when the toolkit's windows are not X11 windows) nothing is done.
class X11PanelWindows final : public PanelWindows {
public:
    // Whether the toolkit's window numbers are X11 windows of that display.
    using ToolkitOnX11 = std::function<bool()>;
    // The display named (empty: $DISPLAY); by default the toolkit is on it when Qt runs on its
    // X11 platform.
    explicit X11PanelWindows(QByteArray display = {}, ToolkitOnX11 toolkitOnX11 = {});
    ~X11PanelWindows() override;

    void makePanel(quint32 window) override;
    void reserveBottom(quint32 window, const QRect& monitor, const QList<QRect>& monitors,
                       int reserved) override;
    void release(quint32 window) override;
    // _NET_WM_DESKTOP all desktops, with the sticky and above states.
    void keepOnEveryDesktop(quint32 window) override;
    // A compositing manager owns the screen's _NET_WM_CM_S<n> selection.
    bool blendsTranslucency() override;
    // Through XFixes' selection events for _NET_WM_CM_S<n>, read as the connection's socket
    // has data; without XFixes, nothing.
    void followBlending(std::function<void()> changed) override;
    // Through the root's _NET_SUPPORTING_WM_CHECK, which each manager sets to a window of its
    // own as it starts.
    void followManager(std::function<void()> started) override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
