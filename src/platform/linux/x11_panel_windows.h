#pragma once

#include "platform/panel_windows.h"

#include <QByteArray>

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
    // The display named (empty: $DISPLAY).
    explicit X11PanelWindows(QByteArray display = {});
    ~X11PanelWindows() override;

    void makePanel(quint32 window) override;
    void reserveBottom(quint32 window, const QRect& monitor, const QList<QRect>& monitors,
                       int reserved) override;
    void release(quint32 window) override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
