/*
 * Paints the decorative frame round a recording: a window with a title bar, a browser window or a
 * laptop. RecordingFramePlace::made works out the frame's outline and, where corners call for it,
 * a clip for the recording; draw then clips to that outline and hands over to the one painter for
 * the style's kind. The window and browser painters measure in multiples of `unit`, while the
 * laptop takes its proportions from the content through laptopParts, which made and drawLaptop
 * share. The painters fill the area under the recording too, so the recording has to be laid on
 * afterwards. tile runs the same path at thumbnail size and keeps the results in a map behind a
 * mutex.
 */
#include "editor/tracks/canvas/recording_frame_drawing.h"

#include "editor/tracks/canvas/recording_canvas_render.h"

#include <QColorSpace>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

// The drawing runs with y growing downwards: a frame's bars lie at the top of its window (its
// smallest y), the laptop's base below its lid.

namespace {

using Kind = RecordingFrameStyle::Kind;
using Look = RecordingFrameStyle::Look;

// A grey by the look: the first value for light, the second for dark.
QColor shade(const RecordingFramePlace& place, double light, double dark)
{
    return RecordingFrameDrawing::grey(place.style.look == Look::dark ? dark : light);
}

// Takes a diameter, while addEllipse wants radii, hence the halving.
QPainterPath circle(QPointF centre, double diameter)
{
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    return path;
}

QPainterPath rectangle(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A thin band along the lower edge of a bar, a pixel at least.
QRectF separator(const QRectF& window, double bottom, double unit)
{
    // The band lies inside the bar, its lower edge on `bottom`. A unit of 3 gives 1.5 pixels; a
    // unit of 1 would give 0.5 and is raised to 1, so the line does not fade out at small scales.
    const double h = std::max(0.5 * unit, 1.0);
    return {window.left(), bottom - h, window.width(), h};
}

void stroke(QPainter& painter, const QPainterPath& path, const QColor& colour, double width, Qt::PenCapStyle cap,
            Qt::PenJoinStyle join = Qt::BevelJoin)
{
    painter.strokePath(path, QPen(colour, width, Qt::SolidLine, cap, join));
}

// The laptop's lid, screen glass and base round `content`, from the picture's size alone.
struct LaptopParts {
    double s = 1;
    QRectF lid;
    QRectF base;
};

LaptopParts laptopParts(const QRectF& content)
{
    LaptopParts parts;
    // The geometric mean of the sides, so a portrait and a landscape picture of equal area get
    // equally thick edges. Each side counts as at least 1, which keeps the root real and above
    // zero for an empty content.
    parts.s = std::sqrt(std::max(content.width(), 1.0) * std::max(content.height(), 1.0));
    const double s = parts.s;
    // The lid leaves 0.022 s at the left, right and top and 0.036 s below. A content of 400 by 100
    // has s = 200: margins of 4.4 and 7.2, so a lid of 408.8 by 111.6.
    parts.lid = QRectF(content.left() - 0.022 * s, content.top() - 0.022 * s, content.width() + 0.044 * s,
                       content.height() + 0.058 * s);
    // The base starts exactly at the lid's lower edge and sticks out 0.07 s on both sides; for s =
    // 200 that is 14 pixels each way and a height of 6.4.
    parts.base = QRectF(parts.lid.left() - 0.07 * s, parts.lid.bottom(), parts.lid.width() + 0.14 * s, 0.032 * s);
    return parts;
}

// A rounded shape with square lower corners: `outline` of the rectangle with its lower half.
QPainterPath squareBelow(const QRectF& rect, double radius, RecordingCanvas::Corners corners, double below = 0)
{
    QPainterPath shape = RecordingCanvasRender::outline(rect, radius, corners);
    // The rectangle covers the lower half and so fills in the rounded lower corners. With `below`
    // above zero it also reaches past the lower edge, which made uses to sink the lid into the
    // base.
    shape = shape.united(rectangle(QRectF(rect.left(), rect.center().y(), rect.width(), rect.height() / 2 + below)));
    shape.setFillRule(Qt::WindingFill);
    return shape;
}

// The base: a pill whose upper half has small corners.
QPainterPath baseShape(const QRectF& base, RecordingCanvas::Corners corners)
{
    const double h = base.height();
    QPainterPath shape = RecordingCanvasRender::outline(base, h / 2, corners);
    // The pill's radius of half the height would round the top as strongly as the bottom; the
    // added upper half, with corners of only 0.12 of the height, fills those out.
    shape = shape.united(rounded(QRectF(base.left(), base.top(), base.width(), h / 2), 0.12 * h));
    shape.setFillRule(Qt::WindingFill);
    return shape;
}

} // namespace

namespace RecordingFrameDrawing {

// The order matters: drawMacWindow takes the colours by index, from left to right. The array is
// built on the first call and lives on, so the reference stays valid.
const std::array<QColor, 3>& dots()
{
    static const std::array<QColor, 3> colours{QColor::fromRgbF(0.94f, 0.36f, 0.33f),
                                               QColor::fromRgbF(0.97f, 0.73f, 0.21f),
                                               QColor::fromRgbF(0.29f, 0.76f, 0.36f)};
    return colours;
}

// Runs from 0 for black to 1 for white.
QColor grey(double value)
{
    return QColor::fromRgbF(float(value), float(value), float(value));
}

QPainterPath topRounded(const QRectF& rect, double radius)
{
    // Only the upper corners are round, so the radius may take the full height but just half the
    // width. A rectangle of 20 by 6 with radius 12 gets 6; a negative radius becomes 0 and gives
    // square corners.
    const double r = std::max(0.0, std::min({radius, rect.width() / 2, rect.height()}));
    QPainterPath path;
    path.moveTo(rect.bottomLeft());
    path.lineTo(rect.left(), rect.top() + r);
    // Qt counts angles counter-clockwise from three o'clock, so this goes from 180 (left) back to
    // 90 (top), and the second arc from the top to the right. The path thus runs clockwise from
    // the lower left corner.
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(rect.right() - r, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(rect.bottomRight());
    path.closeSubpath();
    return path;
}

QString site(const QString& address)
{
    qsizetype from = 0, to = address.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(address.at(from)))
        ++from;
    while (to > from && blank(address.at(to - 1)))
        --to;
    QStringView text = QStringView(address).mid(from, to - from);
    const qsizetype scheme = text.indexOf(u"://");
    if (scheme >= 0)
        text = text.mid(scheme + 3);
    // The scheme must be gone by now, or its own slashes would end the text at once. The earliest
    // of the three marks wins, whichever order they are searched in.
    qsizetype end = text.size();
    for (const QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = text.indexOf(stop);
        if (at >= 0)
            end = std::min(end, at);
    }
    return text.left(end).toString();
}

// Writes one line of text between `left` and `right`, shortened with an ellipsis if it is too
// long. With `x` the text starts there; without it the text is centred in the room.
void drawLine(QPainter& painter, const QString& text, double size, bool medium, const QColor& colour, double left,
              double right, std::optional<double> x, double middle)
{
    const double room = right - left;
    // Written as a negated comparison so that a NaN size or room is turned away too. Room no wider
    // than the font size is not worth a line.
    if (text.isEmpty() || !(size >= 1) || !(room > size))
        return;
    // Fonts are had only in a program that shows pictures; a program without one draws no words.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Set in pixels, so the text follows the picture's scale and not the screen's resolution.
    // Halves round up: 12.5 becomes 13.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    const QFontMetricsF metrics(font);
    const QString line = metrics.elidedText(text, Qt::ElideRight, room);
    if (line.isEmpty())
        return;
    const double wide = metrics.horizontalAdvance(line);
    const double from = x ? *x : (left + right - wide) / 2;
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    // drawText takes the baseline. Half a capital's height below `middle` puts capital letters
    // evenly about it, whatever the font's ascent and descent.
    painter.drawText(QPointF(from, middle + metrics.capHeight() / 2), line);
    painter.restore();
}

// Gives the thumbnail of a frame style, drawn on first request and then served from the map. The
// lock is not held while painting, so two threads may draw the same tile at once; both pictures
// are alike and the later one simply replaces the other.
QImage tile(Kind kind, Look look)
{
    static std::mutex lock;
    static std::map<QString, QImage> tiles;
    const QString key = RecordingFrameStyle::raw(kind) + QLatin1Char('-') + RecordingFrameStyle::raw(look);
    {
        std::lock_guard hold(lock);
        const auto found = tiles.find(key);
        if (found != tiles.end())
            return found->second;
    }
    const QSizeF screen(160, 100);
    const RecordingFrameInsets i = RecordingFrameStyle::insets(kind, screen, 1);
    const double w = screen.width() + i.left + i.right, h = screen.height() + i.top + i.bottom;
    // The smaller ratio makes the whole device fit the tile; the other direction has space left
    // over, which `device` splits evenly.
    const double k = std::min(tileSize.height() / h, tileSize.width() / w);
    const QRectF device((tileSize.width() - w * k) / 2, (tileSize.height() - h * k) / 2, w * k, h * k);
    const QRectF shown(device.left() + i.left * k, device.top() + i.top * k, screen.width() * k,
                       screen.height() * k);
    QImage picture(tileSize, QImage::Format_ARGB32_Premultiplied);
    // A picture that could not be allocated is not stored, so a later call tries again.
    if (picture.isNull())
        return {};
    picture.setColorSpace(QColorSpace::SRgb);
    picture.fill(Qt::transparent);
    const double radius = (kind == Kind::laptop ? 5 : 8) * k;
    // The scale `k` serves as the unit, so bars and glyphs shrink along with the device. No title
    // or address is given, so the tile carries no words.
    const RecordingFramePlace place = RecordingFramePlace::made({kind, look, {}, {}}, device, shown, radius,
                                                                RecordingCanvas::Corners::smooth, k);
    {
        // The inner scope ends the painter before the picture is copied into the map.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        place.draw(painter);
        // The stand-in screen: a pale or dark blue with three violet lines of "text".
        painter.save();
        // A frame without a clip means that the plain content rectangle is enough. The frameless
        // kind never gets a clip from made, so its corners are rounded here.
        if (place.clip)
            painter.setClipPath(*place.clip);
        else if (kind != Kind::none)
            painter.setClipRect(shown);
        else
            painter.setClipPath(RecordingCanvasRender::outline(shown, 8 * k, RecordingCanvas::Corners::smooth));
        const bool dark = look == Look::dark;
        painter.fillRect(shown, dark ? QColor::fromRgbF(0.26f, 0.29f, 0.38f) : QColor::fromRgbF(0.84f, 0.87f, 0.95f));
        QColor ink = QColor::fromRgbF(0.45f, 0.3f, 0.98f);
        ink.setAlphaF(dark ? 0.9f : 0.75f);
        const double wide = shown.width() - 32 * k;
        const std::pair<double, double> lines[] = {{0.62, 15}, {0.44, 33}, {0.52, 51}};
        for (const auto& [share, down] : lines)
            painter.fillRect(QRectF(shown.left() + 16 * k, shown.top() + down * k, share * wide, 7 * k), ink);
        painter.restore();
    }
    std::lock_guard hold(lock);
    tiles[key] = picture;
    return picture;
}

} // namespace RecordingFrameDrawing

// Prepares all that draw needs. An absent `clip` tells the caller that the frame asks for no
// shaping of the recording beyond its rectangle, or that there is no frame.
RecordingFramePlace RecordingFramePlace::made(const RecordingFrameStyle& style, const QRectF& window,
                                              const QRectF& content, double radius, RecordingCanvas::Corners corners,
                                              double unit)
{
    RecordingFramePlace place{style, window, content, radius, corners, unit, {}, std::nullopt};
    if (style.kind == Kind::laptop) {
        const LaptopParts parts = laptopParts(content);
        // The lid is lengthened by 0.006 s so that it overlaps the base instead of just touching
        // it, which joins the two into one shape without a seam.
        place.outline = baseShape(parts.base, corners).united(squareBelow(parts.lid, radius, corners, 0.006 * parts.s));
        // Taking the lid's margin off its radius keeps the recording's corners concentric with the
        // lid's. For s = 200 the margin is 4.4: a radius of 10 leaves 5.6, while a radius of 4
        // leaves nothing and the corners stay square.
        if (radius - 0.022 * parts.s > 0)
            place.clip = RecordingCanvasRender::outline(content, radius - 0.022 * parts.s, corners);
    } else {
        place.outline = RecordingCanvasRender::outline(window, radius, corners);
        // The recording reaches into the window's rounded corners, so it is cut by the same
        // outline. With a radius of 0 there is nothing to cut.
        if (radius > 0 && style.kind != Kind::none)
            place.clip = rectangle(content).intersected(place.outline);
    }
    // Overlapping parts that run the same way stay filled under this rule; the default odd-even
    // rule would leave holes there.
    place.outline.setFillRule(Qt::WindingFill);
    return place;
}

void RecordingFramePlace::draw(QPainter& painter) const
{
    if (style.kind == Kind::none || window.width() < 1 || window.height() < 1)
        return;
    painter.save();
    // Lets the painters below fill plain rectangles and still get the frame's corners.
    // Intersecting keeps a clip the caller has already set, and the restore at the end brings it
    // back.
    painter.setClipPath(outline, Qt::IntersectClip);
    switch (style.kind) {
    case Kind::none:
        break;
    case Kind::macWindow:
        drawMacWindow(painter);
        break;
    case Kind::pcWindow:
        drawPCWindow(painter);
        break;
    case Kind::browser:
        drawBrowser(painter);
        break;
    case Kind::laptop:
        drawLaptop(painter);
        break;
    }
    painter.restore();
}

void RecordingFramePlace::drawMacWindow(QPainter& painter) const
{
    const double u = unit;
    const QRectF bar(window.left(), window.top(), window.width(), 28 * u);
    // Fills the whole window, not just the bar, so any edge beside or below the recording has the
    // frame's colour.
    painter.fillRect(window, shade(*this, 0.925, 0.17));
    painter.fillRect(separator(window, bar.bottom(), u), shade(*this, 0.8, 0.06));
    // The centres lie 20, 40 and 60 units from the left, so the last dot ends at 66.
    for (int i = 0; i < 3; ++i)
        painter.fillPath(circle({window.left() + (20 + 20 * i) * u, bar.center().y()}, 12 * u),
                         RecordingFrameDrawing::dots()[std::size_t(i)]);
    // Keeping 76 units free on both sides clears the dots by 10 and leaves the title centred on
    // the window itself.
    RecordingFrameDrawing::drawLine(painter, style.title, 13 * u, true, shade(*this, 0.3, 0.85),
                                    window.left() + 76 * u, window.right() - 76 * u, std::nullopt, bar.center().y());
}

void RecordingFramePlace::drawPCWindow(QPainter& painter) const
{
    const double u = unit;
    const QRectF bar(window.left(), window.top(), window.width(), 32 * u);
    painter.fillRect(window, shade(*this, 0.975, 0.125));
    painter.fillRect(separator(window, bar.bottom(), u), shade(*this, 0.86, 0.05));
    const QColor ink = shade(*this, 0.12, 0.92);
    // `w` is the line width, a pixel at least; `g` is the outer size of a glyph.
    const double w = std::max(u, 1.0), g = 10 * u, y = bar.center().y();
    QPainterPath glyphs;
    // The three glyphs sit in the middle of cells 42 units wide, counted from the right edge:
    // centres at 105, 63 and 21, 126 units in all. The title stops 12 units short of them.
    double c = window.right() - 105 * u;
    glyphs.moveTo(c - g / 2, y);
    glyphs.lineTo(c + g / 2, y);
    c = window.right() - 63 * u;
    // The pen straddles the path, so the square is drawn smaller by one line width. At a unit of 2
    // the path is 18 wide and the 2 pixel line brings it to 20, the size of the other glyphs.
    glyphs.addRect(QRectF(c - g / 2 + w / 2, y - g / 2 + w / 2, g - w, g - w));
    c = window.right() - 21 * u;
    glyphs.moveTo(c - g / 2, y - g / 2);
    glyphs.lineTo(c + g / 2, y + g / 2);
    glyphs.moveTo(c - g / 2, y + g / 2);
    glyphs.lineTo(c + g / 2, y - g / 2);
    stroke(painter, glyphs, ink, w, Qt::FlatCap, Qt::MiterJoin);
    RecordingFrameDrawing::drawLine(painter, style.title, 12 * u, false, ink, window.left() + 12 * u,
                                    window.right() - 126 * u - 12 * u, window.left() + 12 * u, y);
}

void RecordingFramePlace::drawBrowser(QPainter& painter) const
{
    const double u = unit;
    const QRectF tabs(window.left(), window.top(), window.width(), 34 * u);
    const QRectF tools(window.left(), tabs.bottom(), window.width(), 38 * u);
    const QColor toolbar = shade(*this, 0.985, 0.2), text = shade(*this, 0.18, 0.9), icons = shade(*this, 0.45, 0.65);
    painter.fillRect(window, toolbar);
    painter.fillRect(tabs, shade(*this, 0.865, 0.105));

    // The tab takes 0.4 of the window, held between 120 and 240 units, but must leave 56 units for
    // its left gap and the plus sign. At a unit of 1, a window of 1000 gives 240, one of 500 gives
    // 200 and one of 150 gives 94; at 100 only 44 remain and the tab is left out.
    const double t = std::min(window.width() - 56 * u, std::min(240 * u, std::max(0.4 * window.width(), 120 * u)));
    const QRectF tab(window.left() + 8 * u, tabs.bottom() - 28 * u, t, 28 * u);
    if (t > 48 * u) {
        // Painted in the toolbar's colour and ending on its upper edge, so tab and toolbar read as
        // one surface.
        painter.fillPath(RecordingFrameDrawing::topRounded(tab, 8 * u), toolbar);
        painter.fillPath(circle({tab.left() + 18 * u, tab.center().y()}, 12 * u), shade(*this, 0.64, 0.48));
        RecordingFrameDrawing::drawLine(painter, RecordingFrameDrawing::site(style.address), 12 * u, false, text,
                                        tab.left() + 32 * u, tab.right() - 26 * u, tab.left() + 32 * u,
                                        tab.center().y());
        const QPointF close(tab.right() - 14 * u, tab.center().y());
        QPainterPath mark;
        mark.moveTo(close + QPointF(-3.5 * u, -3.5 * u));
        mark.lineTo(close + QPointF(3.5 * u, 3.5 * u));
        mark.moveTo(close + QPointF(-3.5 * u, 3.5 * u));
        mark.lineTo(close + QPointF(3.5 * u, -3.5 * u));
        stroke(painter, mark, icons, std::max(u, 1.0), Qt::RoundCap);
        const QPointF plus(tab.right() + 18 * u, tab.center().y());
        QPainterPath cross;
        cross.moveTo(plus - QPointF(5 * u, 0));
        cross.lineTo(plus + QPointF(5 * u, 0));
        cross.moveTo(plus - QPointF(0, 5 * u));
        cross.lineTo(plus + QPointF(0, 5 * u));
        stroke(painter, cross, icons, std::max(1.2 * u, 1.0), Qt::RoundCap);
    }

    const double y = tools.center().y(), v = std::max(1.5 * u, 1.0);
    // The sign of `tip` picks the direction: the path starts at x - tip and has its point at x +
    // tip, so a negative value points left.
    const auto arrow = [&](double x, double tip, const QColor& colour) {
        QPainterPath path;
        path.moveTo(x - tip, y - 5 * u);
        path.lineTo(x + tip, y);
        path.lineTo(x - tip, y + 5 * u);
        stroke(painter, path, colour, v, Qt::RoundCap, Qt::RoundJoin);
    };
    arrow(window.left() + 18 * u, -2.5 * u, icons);
    arrow(window.left() + 42 * u, 2.5 * u, shade(*this, 0.72, 0.4));
    // Reload: most of a circle open at the top, its arrow head at the end.
    const QPointF c(window.left() + 66 * u, y);
    const double r = 6 * u;
    QPainterPath arc;
    // Without this move arcTo would first draw a line from the path's origin to the arc. The sweep
    // of 300 degrees from 120 ends at 60, which leaves the gap at the top.
    arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120);
    arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120, 300);
    stroke(painter, arc, icons, v, Qt::RoundCap);
    const double a = 3 * u;
    // `end` is the arc's point at 60 degrees, with the sine negated because y grows downwards. `d`
    // is the direction the arc is moving in there and `n` points outwards from the centre, so the
    // head continues the stroke: its tip 3 units ahead, its back corners 1.2 behind and 3 to
    // either side.
    const QPointF end = c + QPointF(0.5 * r, -0.866 * r), d(-0.866, -0.5), n(0.5, -0.866);
    QPainterPath head;
    head.moveTo(end + a * d);
    head.lineTo(end - 0.4 * a * d + a * n);
    head.lineTo(end - 0.4 * a * d - a * n);
    head.closeSubpath();
    painter.fillPath(head, icons);

    // Starts after the reload sign and ends 12 units before the window's right edge. In a window
    // of 128 units or less the field would be 30 or narrower and is dropped.
    const QRectF field(window.left() + 86 * u, y - 13 * u, window.width() - 98 * u, 26 * u);
    if (field.width() > 30 * u) {
        painter.fillPath(rounded(field, 13 * u), shade(*this, 0.925, 0.135));
        RecordingFrameDrawing::drawLine(painter, style.address, 12.5 * u, false, text, field.left() + 14 * u,
                                        field.right() - 14 * u, field.left() + 14 * u, field.center().y());
    }
    painter.fillRect(separator(window, tools.bottom(), u), shade(*this, 0.82, 0.06));
}

void RecordingFramePlace::drawLaptop(QPainter& painter) const
{
    // Worked out from `content` just as in made, so the parts drawn here match the outline that
    // draw clips to.
    const LaptopParts parts = laptopParts(content);
    const double s = parts.s, e = 0.006 * s;
    const QColor lid = shade(*this, 0.86, 0.27);
    painter.fillPath(squareBelow(parts.lid, radius, corners), lid);
    // The glass lies 0.006 s inside the lid, and its radius shrinks by the same amount to keep the
    // rim evenly wide round the corners.
    const QRectF glass = parts.lid.adjusted(e, e, -e, -e);
    painter.fillPath(squareBelow(glass, std::max(radius - e, 0.0), corners), shade(*this, 0.055, 0.035));
    // A small dot midway between the glass's upper edge and the content's. For s = 1000 that gap
    // is 16 pixels high and the dot 6.6 wide.
    painter.fillPath(circle({parts.lid.center().x(), (parts.lid.top() + e + content.top()) / 2}, 0.0066 * s),
                     shade(*this, 0.17, 0.12));
    const QRectF& base = parts.base;
    const double h = base.height();
    painter.save();
    // Needed for the notch below, which is centred on the base's upper edge: its upper half is cut
    // away and only a lip 0.38 of the base's height deep, with round lower corners, remains.
    painter.setClipPath(baseShape(base, corners), Qt::IntersectClip);
    painter.fillRect(base, lid);
    painter.fillRect(QRectF(base.left(), base.bottom() - 0.42 * h, base.width(), 0.42 * h), shade(*this, 0.73, 0.17));
    painter.fillPath(rounded(QRectF(base.center().x() - 0.07 * parts.lid.width(), base.top() - 0.38 * h,
                                    0.14 * parts.lid.width(), 0.76 * h),
                             0.38 * h),
                     shade(*this, 0.78, 0.21));
    painter.restore();
}
