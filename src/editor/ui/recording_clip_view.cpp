/*
 * Paints one clip's box on the timeline from the values passed in, keeping nothing between calls
 * but one cached corner path. tiles chooses the filmstrip frame for each stretch of the box, and
 * title, badge and soundMark turn the clip's fields into what the label row shows. paint then
 * works from back to front: tint, pictures, holds, shade and labels inside a clip to the box, then
 * the corners covered in the row's colour, and the outline on top.
 */
#include "editor/ui/recording_clip_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "editor/recording_editor_time.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace RecordingFilmstripView {

// Lays tiles of equal width from the left edge until the box is covered, each showing the frame
// nearest to the time at its middle. Tiles point at the frames' images instead of copying them, so
// they must not outlive the frames. The last tile may reach past the box; paint clips it.
std::vector<Tile> tiles(const std::vector<RecordingFilmstrip::Frame>& frames, const RecordingCut::Placed& placed,
                        double pps, QSizeF size)
{
    std::vector<Tile> made;
    // Written as a negation so that a NaN width is turned away too.
    if (frames.empty() || !(size.width() > 0))
        return made;
    const QImage& first = frames.front().image;
    const double aspect = double(first.width()) / std::max(first.height(), 1);
    // A first frame of 1600 by 900 in a row 54 high gives tiles 96 wide. The minimum of 20 also
    // keeps the loop below advancing when the first image is null and the aspect is 0.
    const double w = std::max(aspect * size.height(), 20.0);
    const double scale = std::max(pps, 0.01);
    for (double x = 0; x < size.width(); x += w) {
        // With tiles 96 wide at 50 points per second, the second tile's middle is at 144, so it
        // stands for 2.88 s after the clip's start. sourceTime then turns that output time into
        // one to look up among the frames.
        const double t = (x + w / 2) / scale + placed.start;
        const RecordingFilmstrip::Frame* frame = RecordingFilmstrip::nearest(frames, placed.sourceTime(t));
        // A tile without a picture is kept with a null image, and paint leaves the accent tint
        // showing there.
        made.push_back({QRectF(x, 0, w, size.height()), frame && !frame->image.isNull() ? &frame->image : nullptr});
    }
    return made;
}

} // namespace RecordingFilmstripView

namespace RecordingClipView {

QString title(const RecordingCut::Placed& placed)
{
    // An empty name counts as no name; the fallback counts from 1, so index 0 reads "Clip 1".
    if (placed.clip.name && !placed.clip.name->isEmpty())
        return *placed.clip.name;
    return QCoreApplication::translate("RecordingClipView", "Clip %1").arg(placed.index + 1);
}

QString badge(const RecordingClip& clip)
{
    return clip.speed == 1 ? QString() : RecordingClip::speedText(clip.speed);
}

bool soundMark(const RecordingClip& clip)
{
    // The muted choice for other speeds has no effect on the mark while the speed is exactly 1.
    return clip.muted || (clip.speed != 1 && clip.speedSound == RecordingClip::SpeedSound::mute);
}

QString accessibleText(const QString& title, double length)
{
    return title + QStringLiteral(", ") + RecordingEditorTime::text(length);
}

namespace {

// What lies outside a rounded corner in its square, for the corner at the origin opening to the
// bottom right; mirrored for the others. Painting it over the clip in the row's colour rounds
// the corners without clipping every layer to a rounded path, which costs far more.
const QPainterPath& outsideCorner()
{
    static const QPainterPath path = [] {
        QPainterPath made;
        // Runs along the top edge to where the curve begins, then a quarter turn counterclockwise
        // to (0, radius). Closing the path leaves just the wedge between the corner point and the
        // curve.
        made.moveTo(0, 0);
        made.lineTo(radius, 0);
        made.arcTo(QRectF(0, 0, 2 * radius, 2 * radius), 90, 90);
        made.closeSubpath();
        return made;
    }();
    return path;
}

// The four corners of `box`: where each lies and which way it mirrors.
template <typename Each>
void eachCorner(const QRectF& box, Each each)
{
    each(box.topLeft(), 1.0, 1.0);
    each(box.topRight(), -1.0, 1.0);
    each(box.bottomLeft(), 1.0, -1.0);
    each(box.bottomRight(), -1.0, -1.0);
}

} // namespace

void paint(QPainter& painter, const QRectF& box, const RecordingCut::Placed& placed, const QString& title,
           bool selected, const std::vector<RecordingFilmstrip::Frame>& frames, double pps, const QColor& behind)
{
    painter.save();
    QColor accent = Brand::accent();

    // The accent colour, the pictures, the holds and the shade, inside the clip's box.
    painter.save();
    // Intersecting keeps whatever clip the caller has set, so a partial repaint stays partial.
    painter.setClipRect(box, Qt::IntersectClip);
    accent.setAlphaF(0.3f);
    painter.fillRect(box, accent);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Tiles starting beyond the right end of the visible clip are skipped; those off to the left
    // are still drawn and clipped away.
    for (const RecordingFilmstripView::Tile& tile : RecordingFilmstripView::tiles(frames, placed, pps, box.size()))
        if (tile.image && tile.rect.left() + box.left() < painter.clipBoundingRect().right())
            painter.drawImage(tile.rect.translated(box.topLeft()), *tile.image);
    for (const RecordingCut::Hold& hold : placed.holds) {
        // A hold 2 s into the clip and 0.5 s long, at 40 points per second, starts 80 from the
        // left and is 20 wide, too narrow for the pause symbol. The minimum width of 1 keeps a
        // very short hold visible.
        const QRectF dark(box.left() + (hold.start - placed.start) * pps, box.top(), std::max(hold.length * pps, 1.0),
                          box.height());
        painter.fillRect(dark, QColor(0, 0, 0, 115));
        if (dark.width() > 22) {
            const QRectF symbol(dark.center() - QPointF(5, 5), QSizeF(10, 10));
            Symbols::paint(painter, symbol, QStringLiteral("pause.fill"), QColor(255, 255, 255, 217));
        }
    }
    QLinearGradient shade(box.topLeft(), QPointF(box.left(), box.center().y()));
    shade.setColorAt(0, QColor(0, 0, 0, 153));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRectF(box.left(), box.top(), box.width(), box.height() / 2), shade);
    painter.setRenderHint(QPainter::Antialiasing);

    // The label row: title, speed badge, sound and pointer marks.
    QFont titleFont = BrandFonts::system(11, QFont::Normal, painter.font());
    titleFont.setWeight(QFont::DemiBold);
    QFont badgeFont = BrandFonts::system(10, QFont::Normal, titleFont);
    badgeFont.setWeight(QFont::Bold);
    const QString speed = badge(placed.clip);
    const bool sound = soundMark(placed.clip);
    const bool pointer = placed.clip.hidePointer;
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF badgeMetrics(badgeFont);
    const double rowHeight = titleMetrics.height();
    const double top = box.top() + 4;
    double marks = 0;
    // The badge and marks reserve their widths before the title is shortened, so the title gives
    // way first. A badge text 20 wide takes 4 + 20 + 8 = 32 and both marks 26, so a box 200 wide
    // leaves the title 200 - 16 - 58 = 126.
    if (!speed.isEmpty())
        marks += 4 + badgeMetrics.horizontalAdvance(speed) + 8;
    marks += (sound ? 13 : 0) + (pointer ? 13 : 0);
    double x = box.left() + 8;
    const double room = std::max(0.0, box.width() - 16 - marks);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    const QString shown = titleMetrics.elidedText(title, Qt::ElideRight, room);
    painter.drawText(QRectF(x, top, room, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Advances by the text as shortened, so the badge and marks follow right after the title
    // instead of sitting at the box's right end.
    x += titleMetrics.horizontalAdvance(shown);
    if (!speed.isEmpty()) {
        x += 4;
        const QRectF capsule(x, top + (rowHeight - badgeMetrics.height()) / 2,
                             badgeMetrics.horizontalAdvance(speed) + 8, badgeMetrics.height());
        accent.setAlphaF(1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.setFont(badgeFont);
        painter.setPen(Qt::white);
        painter.drawText(capsule, Qt::AlignCenter, speed);
        x = capsule.right();
    }
    for (const auto& [on, name] : {std::pair{sound, QStringLiteral("speaker.slash.fill")},
                                   std::pair{pointer, QStringLiteral("cursorarrow.slash")}}) {
        if (!on)
            continue;
        x += 4;
        Symbols::paint(painter, QRectF(x, top + (rowHeight - 9) / 2, 9, 9), name, Qt::white);
        x += 9;
    }
    // Ends the clip to the box along with the label row's font and brush; the outer save still
    // guards the caller's state.
    painter.restore();

    // The rounded corners, then the outline inside the border: straight edges as plain fills,
    // the corners' arcs stroked.
    painter.setRenderHint(QPainter::Antialiasing);
    // A box too small for four full corners is left square here, since the wedges have a fixed
    // size; the outline below shrinks its radius instead.
    if (box.width() >= 2 * radius && box.height() >= 2 * radius) {
        eachCorner(box, [&](QPointF at, double sx, double sy) {
            painter.save();
            painter.translate(at);
            painter.scale(sx, sy);
            painter.fillPath(outsideCorner(), behind);
            painter.restore();
        });
    }
    const double pen = selected ? 2.5 : 1;
    accent.setAlphaF(1);
    const QColor line = selected ? accent : QColor(255, 255, 255, 77);
    // Limiting the radius to half of each side keeps the straight edges below from getting a
    // negative length.
    const double r = std::min({radius, box.width() / 2, box.height() / 2});
    // Without antialiasing the straight edges stay sharp; it is switched on again for the arcs.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(box.left() + r, box.top(), box.width() - 2 * r, pen), line);
    painter.fillRect(QRectF(box.left() + r, box.bottom() - pen, box.width() - 2 * r, pen), line);
    painter.fillRect(QRectF(box.left(), box.top() + r, pen, box.height() - 2 * r), line);
    painter.fillRect(QRectF(box.right() - pen, box.top() + r, pen, box.height() - 2 * r), line);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(line, pen, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so the arc's square is inset by half the pen to line up
    // with the edge fills: with r = 6 and a pen of 2, d is 10, and the arc's radius of 5 plus half
    // the pen reaches 6.
    const double d = 2 * r - pen;
    eachCorner(box, [&](QPointF at, double sx, double sy) {
        // The arc's square inside the corner, and its quarter: 90° (top left) and on.
        const QRectF square(sx > 0 ? at.x() + pen / 2 : at.x() - pen / 2 - d, sy > 0 ? at.y() + pen / 2 : at.y() - pen / 2 - d,
                            d, d);
        // drawArc takes sixteenths of a degree, counterclockwise from three o'clock. The bottom
        // right corner has both signs negative, so it starts at 270 * 16 = 4320 and sweeps 1440
        // back to three o'clock.
        const int start = sx > 0 ? (sy > 0 ? 90 : 180) : (sy > 0 ? 0 : 270);
        painter.drawArc(square, start * 16, 90 * 16);
    });
    painter.restore();
}

} // namespace RecordingClipView
