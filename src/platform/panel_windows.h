#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

namespace platform {

// The band a panel reserves along the root window's edges, as the desktop's window managers
// read it: each edge's thickness counted from the root window's edge (not the monitor's), and
// the range along that edge it covers, both ends included. All in device pixels.
struct PanelStrut {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int leftStartY = 0;
    int leftEndY = 0;
    int rightStartY = 0;
    int rightEndY = 0;
    int topStartX = 0;
    int topEndX = 0;
    int bottomStartX = 0;
    int bottomEndX = 0;

    // The twelve values in the order of the partial strut property.
    std::array<quint32, 12> partial() const;
    bool operator==(const PanelStrut&) const = default;
};

// The strut of a panel that keeps the bottom `reserved` pixels of `monitor` for itself, in a
// root window of `root` holding the `monitors` (all of them; `monitor` among them or not), every
// rectangle in the root's coordinates (y down). The band counts from the root's bottom edge, so
// a monitor shorter than the root, or placed higher, adds the gap below it; it covers the
// monitor's columns only. None when nothing can be reserved: no room (`reserved` not above 0,
// a monitor without area or not within the root), or another monitor below this one in any of
// its columns, which such a band would swallow whole.
std::optional<PanelStrut> bottomPanelStrut(const QRect& root, const QRect& monitor,
                                           const QList<QRect>& monitors, int reserved);

// The program's own panels (the taskbar's bars) as the desktop's window manager should treat
// them: a dock on every desktop, above the other windows, out of the task lists and pagers,
// never taking the focus, with a band of its monitor kept free of maximised windows. Windows
// are the toolkit's native window numbers. Main thread.
class PanelWindows {
public:
    PanelWindows() = default;
    PanelWindows(const PanelWindows&) = delete;
    PanelWindows& operator=(const PanelWindows&) = delete;
    virtual ~PanelWindows() = default;

    // Makes the window a panel; before it is first shown, as the manager reads most of it then.
    virtual void makePanel(quint32 window) = 0;
    // Keeps the bottom `reserved` pixels of `monitor` (device pixels, y down from the top-left
    // corner of the desktop) for the panel, among `monitors`, all of the desktop's. Replaces
    // what the window reserved before; where nothing can be reserved (see bottomPanelStrut),
    // the window reserves nothing.
    virtual void reserveBottom(quint32 window, const QRect& monitor, const QList<QRect>& monitors,
                               int reserved) = 0;
    // The window reserves nothing any more (it is going away).
    virtual void release(quint32 window) = 0;
    // Keeps an ordinary window (not a panel) on every desktop and above the other windows: the
    // pinned pictures. Before it is first shown, or while it is.
    virtual void keepOnEveryDesktop(quint32 window) { (void)window; }
    // Whether the desktop now blends the panels' translucent parts with what lies behind them
    // (a compositing manager runs); where not, those parts would show black.
    virtual bool blendsTranslucency() = 0;
    // Calls `changed` on the main thread, on a later turn, whenever blendsTranslucency() turned
    // (a compositing manager came or went). Replaces the function given before; an empty one
    // stops. Nothing where the desktop does not tell.
    virtual void followBlending(std::function<void()> changed) { (void)changed; }
    // Calls `started` on the main thread, on a later turn, whenever a window manager takes the
    // desktop (one that starts, or restarts, after the panels were made): it may place its own
    // bars over them and has not read their kind, band and stacking. Replaces the function given
    // before; an empty one stops. Nothing where the desktop does not tell.
    virtual void followManager(std::function<void()> started) { (void)started; }
};

} // namespace platform
