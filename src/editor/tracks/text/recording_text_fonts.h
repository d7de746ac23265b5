#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The editor's font catalogue, from the desktop's fonts: the installed families, the upright
// faces of each, and the font to draw a family at a weight (-1 thinnest, 0 regular, 1
// heaviest) and a size in pixels. The empty family is the desktop's interface font;
// "system-serif", "system-rounded" and "system-monospaced" its serif, rounded and monospaced
// designs. A family that is not installed draws in the interface font. Any thread.
namespace RecordingTextFonts {

struct Face {
    QString name;  // the style's name ("Bold", "Light"...)
    double weight; // -1…1
    QString style; // the style as the font database names it
};

// The installed families, without those whose name begins with ".", in the natural order of
// their names; read once.
const QStringList& families();
// The four pseudo-families, in the order pickers list them.
const QStringList& systemFonts();
// The nine standard weights, lightest first.
const std::vector<double>& systemWeights();
// The upright, normal-width faces of an installed family, lightest first, no two within 0.01;
// empty for a pseudo-family or a family that is not installed.
std::vector<Face> faces(const QString& family);
// The font to draw with; its pixel size is `size` (12 when not finite, at least 1). Fonts
// made for pixels count their size in points at 72 dots an inch, the layout's measure.
QFont font(const QString& family, double weight, double size);
// The family a stored name is drawn in when that family is not installed; none for a
// pseudo-family or an installed family.
std::optional<QString> substitute(const QString& family);
// The name shown for a family: a pseudo-family's label, else the name itself.
QString label(const QString& family);
// The weight picker's choices: a family's faces, or the standard weights.
std::vector<std::pair<QString, double>> weights(const QString& family);
// The label of the standard weight nearest to `weight` (on a tie the lighter).
QString weightLabel(double weight);
// Between the -1…1 scale and the font database's 1…1000.
double weightOf(int qtWeight);
int qtWeight(double weight);

} // namespace RecordingTextFonts
