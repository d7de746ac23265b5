#pragma once

#include <QRectF>
#include <QString>

#include <optional>

struct BarPrefs;

// Where a bar's panel stands on its screen. Frames are in Qt's screen coordinates (origin at
// the top left); a bar stands at the bottom edge of its screen.
namespace BarGeometry {

// The bar's own height: BarPrefs.height, or iconSize + 20 when that is larger.
double thickness(const BarPrefs& prefs);
// The strip of the screen's bottom a bar takes: its thickness, plus 10 when it floats.
double reservedHeight(const BarPrefs& prefs);
// The panel just built on a screen of that frame: full width and the bar's thickness, or, for a
// floating bar, full width with an 8-point margin above and below a bar 10 points above the
// bottom edge. None for a screen without area (or with a size that is not a number).
std::optional<QRectF> panelFrame(const QRectF& screen, const BarPrefs& prefs);
// The floating panel sized to its content's width: ceiling of the width, at most the screen's
// width less 16, centred or 8 points from the left edge. None when the width is not above 0
// or the screen has no area.
std::optional<QRectF> floatingFrame(const QRectF& screen, double contentWidth,
                                    const BarPrefs& prefs);

// A panel's key is its index as decimal text. The index a key names: an optional sign then
// digits only; none for anything else.
std::optional<int> panelIndex(const QString& key);
QString panelKey(int index);

} // namespace BarGeometry
