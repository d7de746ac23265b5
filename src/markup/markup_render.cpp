/*
 * Paints annotations onto a picture and supplies pixelated copies of it. Painting a list first
 * dims what lies outside the spotlights, then draws the annotations one by one in list order, so
 * later ones lie on top. Drawing one saves the painter, turns it about the annotation's frame,
 * hands over to the routine for its kind and restores it. Blurs take their blocks from a cache
 * shared by the whole process, keyed by picture and block size; it has no lock, so callers must
 * not use it from two threads at once.
 */
#include "markup/markup_render.h"

#include "markup/markup_model.h"
#include "markup/text_measure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double headAngle = std::numbers::pi / 7;

// A colour with its alpha replaced.
QColor renderAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The round caps reach half a width past each dash end, so at width 4 a dash of 10 and a gap of 8
// look like 14 and 4.
QPen renderPen(const QColor& color, double width, bool dashed)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Qt counts dashes in line widths: 2.5 widths on, 2 off.
    if (dashed)
        pen.setDashPattern({2.5, 2});
    return pen;
}

// The path is a copy because its fill rule is changed. With winding fill, parts of an outline that
// overlap in the same direction stay filled instead of leaving holes.
void renderFill(QPainter& painter, QPainterPath path, const QColor& color)
{
    path.setFillRule(Qt::WindingFill);
    painter.fillPath(path, color);
}

void renderStroke(QPainter& painter, const QPainterPath& path, const QColor& color, double width,
                  bool dashed)
{
    painter.strokePath(path, renderPen(color, width, dashed));
}

// The filled head of an arrow whose tip is `tip`, pointing along `angle`.
void renderHead(QPainter& painter, QPointF tip, double angle, double length, const QColor& color)
{
    // `length` runs along the slanted sides; measured along the shaft the head is about 0.9 of it.
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - length * QPointF(std::cos(angle - headAngle), std::sin(angle - headAngle)));
    head.lineTo(tip - length * QPointF(std::cos(angle + headAngle), std::sin(angle + headAngle)));
    head.closeSubpath();
    renderFill(painter, head, color);
}

double renderDistance(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// Text drawn with its top-left corner at `origin`; nothing where fonts are not to be had.
void renderText(QPainter& painter, QPointF origin, const QString& text, const QFont& font,
                const QColor& color)
{
    if (!TextMeasure::available())
        return;
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    // Qt places text by its baseline, so the ascent is added to put the top at `origin`.
    painter.drawText(origin + QPointF(0, metrics.ascent()), text);
}

// --- the pixelation cache ---

struct PixelEntry {
    qint64 picture;
    int block;
    QImage pixels;
};

struct PixelCache {
    QList<PixelEntry> entries; // least recently used first
    qint64 budget = MarkupRender::defaultPixelCacheBudget;

    qint64 bytes() const
    {
        qint64 total = 0;
        for (const PixelEntry& entry : entries)
            total += entry.pixels.sizeInBytes();
        return total;
    }
    // Drops the oldest entries, first by count and then by bytes. The byte limit always leaves the
    // newest one, so a single result larger than the budget is still kept.
    void trim()
    {
        while (entries.size() > MarkupRender::pixelCacheEntries)
            entries.removeFirst();
        while (entries.size() > 1 && bytes() > budget)
            entries.removeFirst();
    }
};

PixelCache& pixelCache()
{
    static PixelCache cache;
    return cache;
}

// Replaces each block with its mean colour; an empty image means failure. `block` must be
// positive. Averaging premultiplied values weights colours by their alpha, so fully transparent
// pixels add none.
QImage blockAverage(const QImage& picture, int block)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (source.isNull() || out.isNull())
        return {};
    const int width = source.width();
    const int height = source.height();
    // Block rows are counted up from the bottom edge, so the top row may be cut short.
    const int firstTop = height - int((qint64(height) + block - 1) / block * block);
    for (int top = firstTop; top < height; top += block) {
        const int y0 = std::max(top, 0);
        const int y1 = std::min(top + block, height);
        for (int x0 = 0; x0 < width; x0 += block) {
            const int x1 = std::min(x0 + block, width);
            quint64 sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                for (int x = x0; x < x1; ++x) {
                    sum[0] += qAlpha(row[x]);
                    sum[1] += qRed(row[x]);
                    sum[2] += qGreen(row[x]);
                    sum[3] += qBlue(row[x]);
                }
            }
            const quint64 count = quint64(y1 - y0) * quint64(x1 - x0);
            // Rounds to nearest rather than down: a total of 10 over 4 pixels gives 3.
            const auto mean = [count](quint64 total) { return int((total + count / 2) / count); };
            const QRgb colour = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
            for (int y = y0; y < y1; ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
                std::fill(row + x0, row + x1, colour);
            }
        }
    }
    return out;
}

// --- painting by kind ---

void drawCounter(QPainter& painter, const Annotation& a)
{
    const double r = a.counterRadius();
    const QPointF c = a.points.isEmpty() ? QPointF() : a.points.first();
    const QRectF square(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QPainterPath badge;
    if (a.style.square)
        badge.addRoundedRect(square, 0.35 * r, 0.35 * r);
    else
        badge.addEllipse(square);
    renderFill(painter, badge, a.color);
    QFont font = TextMeasure::systemFont(1.1 * r);
    font.setBold(true);
    const QString number = QString::number(a.number);
    const QSizeF size = TextMeasure::naturalSize(number, font);
    renderText(painter, c - QPointF(size.width() / 2, size.height() / 2), number, font, Qt::white);
}

void drawEmoji(QPainter& painter, const Annotation& a)
{
    QFont font = TextMeasure::systemFont(10 * a.width);
    font.setWeight(QFont::DemiBold);
    renderText(painter, a.points.isEmpty() ? QPointF() : a.points.first(), a.emoji, font,
               Qt::black);
}

void drawBoxShape(QPainter& painter, const Annotation& a)
{
    QPainterPath path;
    if (a.kind == AnnotationKind::ellipse)
        path.addEllipse(a.rect());
    else
        path.addRect(a.rect());
    switch (a.style.fill) {
    case AnnotationStyle::Fill::solid:
        // A solid shape gets no outline, so its dash setting has no effect. The fill's alpha
        // replaces the colour's own.
        renderFill(painter, path, renderAlpha(a.color, 1));
        return;
    case AnnotationStyle::Fill::translucent:
        renderFill(painter, path, renderAlpha(a.color, 0.3));
        break;
    case AnnotationStyle::Fill::outline:
        break;
    }
    renderStroke(painter, path, a.color, a.width, a.style.dashed);
}

void drawStroke(QPainter& painter, const Annotation& a, const QColor& color, double width)
{
    if (a.points.size() < 2)
        return;
    QPainterPath path(a.points.first());
    for (qsizetype i = 1; i < a.points.size(); ++i)
        path.lineTo(a.points.at(i));
    renderStroke(painter, path, color, width, false);
}

void drawBlur(QPainter& painter, const Annotation& a, const QImage& source)
{
    if (a.style.redact) {
        painter.fillRect(a.rect(), Qt::black);
        return;
    }
    if (source.isNull())
        return;
    const std::optional<QImage> pixels = MarkupRender::pixelate(source, a.width);
    if (!pixels)
        return;
    // Clipped to the turned area, drawn unturned so the blocks stay on the picture's grid.
    painter.setClipRect(a.rect(), Qt::IntersectClip);
    // Undoes the turn `draw` applied, about the same centre. The clip has to be set before this,
    // while the painter is still turned; set afterwards it would be an upright area.
    if (a.rotation != 0) {
        const QPointF centre = a.frame().center();
        painter.translate(centre);
        painter.rotate(-a.rotation * 180 / std::numbers::pi);
        painter.translate(-centre);
    }
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(source.size())), *pixels);
}

void drawMagnifier(QPainter& painter, const Annotation& a, const QImage& source)
{
    if (source.isNull() || a.points.isEmpty())
        return;
    const QPointF c = a.points.first();
    const double r = renderDistance(c, a.points.last());
    if (!(r > 2))
        return;
    QPainterPath circle;
    circle.addEllipse(c, r, r);
    painter.save();
    painter.setClipPath(circle, Qt::IntersectClip);
    // Where the lens reaches past the picture's edge there is nothing to draw, and white shows
    // instead.
    painter.fillRect(circle.boundingRect(), Qt::white);
    // Doubles distances from the centre: a point 10 away lands 20 away, so the lens shows half its
    // radius of the picture. Only the source is drawn, so annotations beneath do not appear in it.
    painter.translate(c);
    painter.scale(2, 2);
    painter.translate(-c);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(source.size())), source);
    painter.restore();
    // Drawn after the restore, so that the ring is neither doubled in width nor cut in half by the
    // clip.
    renderStroke(painter, circle, a.color, std::max(a.width, 2.0), false);
}

bool renderFinite(const Annotation& a)
{
    if (!std::isfinite(a.rotation) || !std::isfinite(a.width))
        return false;
    return std::all_of(a.points.cbegin(), a.points.cend(), [](QPointF p) {
        return std::isfinite(p.x()) && std::isfinite(p.y());
    });
}

} // namespace

namespace MarkupRender {

void paint(QPainter& painter, const QList<Annotation>& annotations, const QImage& source)
{
    // Dimming goes first, whatever the spotlights' places in the list, so it does not darken the
    // other annotations.
    drawSpotlights(painter, annotations, source.size());
    for (const Annotation& annotation : annotations)
        draw(painter, annotation, source);
}

void draw(QPainter& painter, const Annotation& a, const QImage& source)
{
    // Hidden annotations leave the painter untouched; so do those that are not numbers.
    if (a.hidden || !renderFinite(a))
        return;
    // The matching restore takes back the turn, the hints, the highlighter's blending and the
    // blur's clip, so nothing carries over to the next annotation.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rotation is stored in radians and Qt takes degrees. Moving the centre to the origin and back
    // makes the turn happen about it.
    if (a.rotation != 0) {
        const QPointF centre = a.frame().center();
        painter.translate(centre);
        painter.rotate(a.rotation * 180 / std::numbers::pi);
        painter.translate(-centre);
    }
    switch (a.kind) {
    case AnnotationKind::text:
        drawText(painter, a);
        break;
    // Painted by drawSpotlights for the whole list at once; drawing one alone does nothing.
    case AnnotationKind::spotlight:
        break;
    case AnnotationKind::counter:
        drawCounter(painter, a);
        break;
    case AnnotationKind::emoji:
        drawEmoji(painter, a);
        break;
    case AnnotationKind::image:
        if (!a.image.isNull())
            painter.drawImage(a.rect(), a.image);
        break;
    case AnnotationKind::shape:
        drawShape(painter, a);
        break;
    case AnnotationKind::pen:
        drawStroke(painter, a, a.color, a.width);
        break;
    case AnnotationKind::highlighter:
        // Multiplying only darkens, so dark text under the highlighter stays readable. A width of
        // 5 gives a band 20 wide.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        drawStroke(painter, a, renderAlpha(a.color, 0.35), 4 * a.width);
        break;
    case AnnotationKind::arrow:
        drawArrow(painter, a);
        break;
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
        drawBoxShape(painter, a);
        break;
    case AnnotationKind::blur:
        drawBlur(painter, a, source);
        break;
    case AnnotationKind::magnifier:
        drawMagnifier(painter, a, source);
        break;
    }
    painter.restore();
}

// The share of spare height that goes above the text: 0 is the top, 0.5 the middle. The attributes
// at the start decide for the whole text.
double verticalAlignment(const RichText& text)
{
    const TextAttributes* first = text.attributesAt(0);
    return first && first->vertical ? *first->vertical : 0.0;
}

void drawTextBackground(QPainter& painter, const RichText& text, const QRectF& around)
{
    const auto background = MarkupModel::textBackground(text);
    if (!background)
        return;
    const TextAttributes* first = text.attributesAt(0);
    // Padding follows the font size: 20 gives 7, the same as the fallback for text without a font.
    const double pad = first && first->font ? 0.35 * first->font->size : 7.0;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(background->second);
    QPainterPath path = MarkupModel::backgroundPath(background->first, around, pad);
    path.setFillRule(Qt::WindingFill);
    painter.drawPath(path);
    painter.restore();
}

// With a second point and a box wider than 4 the text is laid out to the box width; otherwise it
// runs at its natural size from the first point.
void drawText(QPainter& painter, const Annotation& a)
{
    const RichText& s = a.text;
    const QRectF box = a.rect();
    if (a.points.size() >= 2 && box.width() > 4) {
        const double h = RichTextLayout::height(s, box.width());
        // Spare height is split by the alignment: box 100, text 60 and alignment 0.5 start the
        // text 20 down. Text taller than its box starts at the top and runs out below.
        const double y = box.top() + verticalAlignment(s) * std::max(box.height() - h, 0.0);
        drawTextBackground(painter, s, QRectF(box.left(), y, box.width(), h));
        RichTextLayout::draw(painter, s, QPointF(box.left(), y), box.width());
        return;
    }
    const QPointF origin = a.points.isEmpty() ? QPointF() : a.points.first();
    drawTextBackground(painter, s, QRectF(origin, RichTextLayout::naturalSize(s)));
    RichTextLayout::draw(painter, s, origin, std::nullopt);
}

void drawSpotlights(QPainter& painter, const QList<Annotation>& annotations, QSize size)
{
    QPainterPath path;
    // Even-odd filling makes the holes: a point inside only the picture's outline is enclosed once
    // and dimmed, one inside a single lit area as well is enclosed twice and left clear.
    path.setFillRule(Qt::OddEvenFill);
    bool any = false;
    for (const Annotation& a : annotations) {
        if (a.kind != AnnotationKind::spotlight || a.hidden || !renderFinite(a))
            continue;
        if (!any)
            path.addRect(QRectF(QPointF(0, 0), QSizeF(size)));
        any = true;
        const QRectF lit = a.rect();
        const double radius = 0.08 * std::min(lit.width(), lit.height());
        path.addRoundedRect(lit, radius, radius);
    }
    if (!any)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.restore();
}

void drawArrow(QPainter& painter, const Annotation& a)
{
    if (a.points.isEmpty())
        return;
    const QPointF s = a.points.first();
    const QPointF e = a.points.last();
    // No direction can be taken from coinciding points; this also covers an annotation with one
    // point.
    if (s == e)
        return;
    const double w = a.width;
    const double length = renderDistance(s, e);
    // Four widths but at least 16, and never over 0.6 of the arrow: at width 5 a length of 100
    // gives 20, a length of 20 gives 12.
    const double head = std::min(0.6 * length, std::max(16.0, 4 * w));
    const double theta = std::atan2(e.y() - s.y(), e.x() - s.x());
    const QPointF d(std::cos(theta), std::sin(theta));
    switch (a.style.arrow) {
    case AnnotationStyle::Arrow::straight:
    case AnnotationStyle::Arrow::double_: {
        const bool twoHeads = a.style.arrow == AnnotationStyle::Arrow::double_;
        // The shaft stops 0.6 of a head short of the tip, inside the head, so its round cap does
        // not blunt the point.
        QPainterPath shaft(twoHeads ? s + 0.6 * head * d : s);
        shaft.lineTo(e - 0.6 * head * d);
        renderStroke(painter, shaft, a.color, w, a.style.dashed);
        renderHead(painter, e, theta, head, a.color);
        if (twoHeads)
            renderHead(painter, s, theta + std::numbers::pi, head, a.color);
        break;
    }
    case AnnotationStyle::Arrow::curved: {
        // The control point lies a quarter of the length off the middle, and the curve bends half
        // as far. From (0, 0) to (100, 0) it is (50, -25), above the line, and the curve peaks
        // near -12.5.
        const QPointF k = (s + e) / 2 + 0.25 * length * QPointF(std::sin(theta), -std::cos(theta));
        const double theta2 = std::atan2(e.y() - k.y(), e.x() - k.x());
        QPainterPath shaft(s);
        shaft.quadTo(k, e - 0.6 * head * QPointF(std::cos(theta2), std::sin(theta2)));
        renderStroke(painter, shaft, a.color, w, a.style.dashed);
        renderHead(painter, e, theta2, head, a.color);
        break;
    }
    case AnnotationStyle::Arrow::bold: {
        const double wb = w > 3 ? w : 3;
        const double h = std::min(length / 2, std::max(24.0, 5 * wb));
        const QPointF n(-std::sin(theta), std::cos(theta));
        const QPointF b = e - h * d;
        QPainterPath body;
        // One outline from tail to tip and back, with half widths growing from 0.35 to 1.1 and
        // then 2.6 at the head. At width 4 that is 2.8, 8.8 and 20.8 across.
        body.addPolygon(QPolygonF({s + 0.35 * wb * n, b + 1.1 * wb * n, b + 2.6 * wb * n, e,
                                   b - 2.6 * wb * n, b - 1.1 * wb * n, s - 0.35 * wb * n}));
        body.closeSubpath();
        renderFill(painter, body, a.color);
        break;
    }
    case AnnotationStyle::Arrow::line: {
        QPainterPath shaft(s);
        shaft.lineTo(e);
        renderStroke(painter, shaft, a.color, w, a.style.dashed);
        break;
    }
    }
}

void drawShape(QPainter& painter, const Annotation& a)
{
    if (a.shape == SnapShape::markerArrow) {
        Annotation bold = a;
        bold.kind = AnnotationKind::arrow;
        bold.style.arrow = AnnotationStyle::Arrow::bold;
        drawArrow(painter, bold);
        return;
    }
    if (SnapShapes::isLine(a.shape)) {
        if (a.points.isEmpty() || a.points.first() == a.points.last())
            return;
        const QPointF first = a.points.first();
        const QPointF last = a.points.last();
        const SnapShapes::Course course = SnapShapes::course(a.shape, first, last);
        const double head = std::min(0.6 * renderDistance(first, last), std::max(16.0, 4 * a.width));
        const bool startHead = a.shape == SnapShape::doubleArrow
                               || a.shape == SnapShape::elbowDoubleArrow
                               || a.shape == SnapShape::curvedDoubleArrow;
        const bool endHead = startHead || a.shape == SnapShape::arrow
                             || a.shape == SnapShape::elbowArrow
                             || a.shape == SnapShape::curvedArrow;
        // Only an end that carries a head is trimmed, by the same 0.6 of a head as in drawArrow; a
        // bare end runs to its point.
        renderStroke(painter, course.path(startHead ? 0.6 * head : 0, endHead ? 0.6 * head : 0),
                     a.color, a.width, a.style.dashed);
        if (endHead) {
            const QPointF out = course.endDirection();
            renderHead(painter, last, std::atan2(out.y(), out.x()), head, a.color);
        }
        if (startHead) {
            const QPointF out = course.startDirection();
            renderHead(painter, first, std::atan2(out.y(), out.x()), head, a.color);
        }
        return;
    }
    const QPainterPath path = a.shapeOutline();
    const bool closed = SnapShapes::isClosed(a.shape);
    // Open shapes are stroked whatever their fill style says.
    if (closed && a.style.fill != AnnotationStyle::Fill::outline) {
        const bool solid = a.style.fill == AnnotationStyle::Fill::solid;
        renderFill(painter, path, renderAlpha(a.color, solid ? 1 : 0.3));
        if (solid)
            return;
    }
    renderStroke(painter, path, a.color, a.width, a.style.dashed);
}

std::optional<QImage> pixelate(const QImage& picture, double block)
{
    if (picture.isNull() || !std::isfinite(block))
        return std::nullopt;
    // Limited before the cast, as an int cannot hold every double. 7.4 becomes 7 and anything
    // under 2 becomes 2.
    const int b = int(std::max(2.0, std::min(std::round(block), 1e6)));
    PixelCache& cache = pixelCache();
    // The key changes when the image's pixels are altered, so an edited picture misses the cache
    // instead of getting old blocks.
    const qint64 key = picture.cacheKey();
    for (qsizetype i = 0; i < cache.entries.size(); ++i) {
        if (cache.entries.at(i).picture == key && cache.entries.at(i).block == b) {
            // A hit moves to the end, the place of the most recently used, where trim reaches it
            // last.
            cache.entries.move(i, cache.entries.size() - 1);
            return cache.entries.last().pixels;
        }
    }
    QImage pixels = blockAverage(picture, b);
    if (pixels.isNull())
        return std::nullopt;
    cache.entries.append({key, b, pixels});
    cache.trim();
    return pixels;
}

qint64 pixelCacheBytes()
{
    return pixelCache().bytes();
}

qsizetype pixelCacheCount()
{
    return pixelCache().entries.size();
}

// Takes effect at once. Even a budget of 0 leaves the newest entry in place.
void setPixelCacheBudget(qint64 bytes)
{
    pixelCache().budget = bytes;
    pixelCache().trim();
}

} // namespace MarkupRender
