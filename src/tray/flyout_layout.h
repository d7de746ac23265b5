#pragma once

#include "platform/displays.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

struct BarPrefs;

// Where the tray's flyouts stand: the main flyout (calendar or quick settings) above the right
// end of the bar, the recent screenshots above the calendar and the notifications above both.
// Frames are in the window system's coordinates (y down from the primary screen's top-left
// corner), as the panels are placed. Pure.
namespace FlyoutLayout {

inline constexpr double margin = 12;      // from the screen's right edge and above the bar
inline constexpr double stackGap = 10;    // between stacked panels, and under the screen's top
inline constexpr double minimumRoom = 80; // the notifications need more than this
inline constexpr double calendarWidth = 340;
inline constexpr double calendarHeight = 440;
inline constexpr double calendarFoldedHeight = 64;
inline constexpr double capturesFoldedHeight = 48;
inline constexpr double capturesRowHeight = 78;
inline constexpr int capturesShown = 6;

// The height the taskbar takes at the bottom of a screen: the larger of its height and its
// icons + 20, plus 10 when it floats.
double barHeight(const BarPrefs& bar);

// The quick-settings panel: 360 wide; 330 high, 376 when the display's brightness can be read,
// 38 more when the keyboard's backlight can be read too.
QSizeF quickSettingsSize(bool brightnessReadable, bool keyboardLightReadable);
QSizeF calendarSize(bool collapsed);

// The screen a flyout opens on: the one at `index` in the list when there is one; else the
// first whose frame holds the pointer; else the main screen; else the first. None without
// screens. Frames are turned into the window system's coordinates.
std::optional<platform::Display> screenFor(const QList<platform::Display>& screens,
                                           std::optional<int> index, QPointF pointer,
                                           std::optional<platform::Display> main);
// A screen-space frame (y up from the primary's bottom) in the window system's coordinates.
QRectF windowFrame(const QRectF& screenFrame, double primaryHeight);

// The main flyout of `size` on a screen of `screen` (window coordinates): its right edge 12
// points left of the screen's, its bottom 12 points above the bar.
QRectF mainFrame(const QRectF& screen, QSizeF size, const BarPrefs& bar);

// The screenshots' rows: 1 for fewer than 4 pictures, else 2; the panel's height: 48 folded,
// else rows × 78 + 48.
int capturesRows(qsizetype pictures);
double capturesHeight(int rows, bool collapsed);
// A panel of `height` standing 10 points above `below`, as wide.
QRectF stackedAbove(const QRectF& below, double height);

// The notifications panel above `anchor`, 10 points up, as wide, on a screen whose free area
// is `visible`: at most the room left up to 10 points under the free area's top, and
// `heightFor` that room. None when the room is 80 points or less.
std::optional<QRectF> notificationsFrame(const QRectF& anchor, const QRectF& visible,
                                         const std::function<double(double room)>& heightFor);

// Whether a click at `pointer` outside the program closes the flyouts: never while held open,
// on one of the panels, or on the bar (at or below its height above the bottom of the
// flyout's screen `screen`; with no screen, above the primary's bottom at `primaryBottom`).
bool outsideClickCloses(QPointF pointer, const QList<QRectF>& panels, std::optional<QRectF> screen,
                        double primaryBottom, const BarPrefs& bar, bool holdOpen);

} // namespace FlyoutLayout
