#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_filmstrip.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// The pictures of one placed clip: tiles as wide as the pictures' aspect at the clip's height
// (never under 20 points), each showing the filmstrip picture nearest the recording time at its
// centre (a hold's frozen picture inside a hold).
namespace RecordingFilmstripView {

struct Tile {
    QRectF rect;             // in the clip's own coordinates; the last may run past its end
    const QImage* image = nullptr; // none: the tile stays empty
};
std::vector<Tile> tiles(const std::vector<RecordingFilmstrip::Frame>& frames, const RecordingCut::Placed& placed,
                        double pps, QSizeF size);

} // namespace RecordingFilmstripView

// How one placed clip is drawn on the clip row: the accent colour, its filmstrip, the holds of
// full-screen cards darkened, a shade under the label row (title, speed badge, sound and pointer
// marks) and the outline, thick in the accent colour when selected.
namespace RecordingClipView {

constexpr double radius = 6;

// "Clip 2" for the second clip when it has no name.
QString title(const RecordingCut::Placed& placed);
// The speed badge's text, empty at speed 1.
QString badge(const RecordingClip& clip);
// Muted, or its sound muted while it plays at another speed.
bool soundMark(const RecordingClip& clip);
// The title and the length, as a screen reader says the clip.
QString accessibleText(const QString& title, double length);

// Draws the clip into `box` (its place on the row), its corners rounded against `behind`, the
// colour of the row under it.
void paint(QPainter& painter, const QRectF& box, const RecordingCut::Placed& placed, const QString& title,
           bool selected, const std::vector<RecordingFilmstrip::Frame>& frames, double pps, const QColor& behind);

} // namespace RecordingClipView
