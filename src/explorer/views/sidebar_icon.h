#pragma once

#include "explorer/panes/volume.h"

#include <QColor>
#include <QString>

#include <optional>

class QPainter;
class QPalette;
class QRectF;

// The icon at the start of a sidebar row: the cloud provider's logo for a provider's folder,
// else a coloured symbol by the kind of place (the start-up volume, other volumes, the home
// folder and its standard folders, Applications, iCloud Drive, any other folder).
namespace SidebarIcon {

struct Style {
    QString symbol;
    QColor color;

    friend bool operator==(const Style&, const Style&) = default;
};

// The user's home folder, clean.
QString home();
// The symbol and colour of a row; plain folders take the explorer's folder colour while
// `windowsFolderIcons` is on, else blue.
Style style(const QString& url, const std::optional<Volume>& volume, bool windowsFolderIcons);
// Draws the row's icon centred in `rect` (the logo in 18 points, a symbol in 14).
void paint(QPainter& painter, const QRectF& rect, const QString& url,
           const std::optional<Volume>& volume);
// Draws one of the sidebar's symbols ("house.fill", "eject.fill", "pin.fill"...) fitted into
// `rect`; false for a name it does not know.
bool paintSymbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);

} // namespace SidebarIcon

// The thin bar under a volume's row: how full the volume is, red when nearly full.
namespace CapacityBar {

// The used share of a volume (clamped to 0...1); none when the row shows no bar: read-only,
// or the capacity unknown or below 1 byte.
std::optional<double> used(const Volume& volume);
// The fill's colour: red above 0.9 when the bar warns, else the accent.
QColor fillColor(double used, bool warnsWhenFull, const QPalette& palette);
// The fill's width in a bar `width` wide: at least a 2-point sliver.
qreal fillWidth(double used, qreal width);
// Draws the track and the fill as capsules in `rect`.
void paint(QPainter& painter, const QRectF& rect, double used, bool warnsWhenFull,
           const QPalette& palette);

} // namespace CapacityBar
