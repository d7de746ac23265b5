/*
 * Rasterises a laid-out text with its background, outline, fill, shadow and glow into one
 * transparent image, and keeps recent images for reuse. A request cleans the look, builds a key
 * and tries the cache; on a miss the text is laid out and drawn before the result is stored.
 * Drawing adds a margin for the effects, paints the sharp picture, then makes shadow and glow from
 * its silhouette and lays the picture over them. The cache is shared by all callers and guarded by
 * one mutex.
 */
#include "editor/tracks/text/recording_text_picture.h"

#include "core/graphemes.h"
#include "editor/composition/recording_kernels.h"

#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <numbers>

namespace {

using PictureLook = RecordingTextLook;

// Effect measures in pixels, in proportion to the font size, and the image's size with the margin
// on both sides. An effect that is off stays 0; a width or height of 0 means the picture can't be
// drawn.
struct Sizes {
    double outline = 0;
    double arrow = 0;
    double shadowBlur = 0;
    double shadowOffset = 0;
    double glowBlur = 0;
    int margin = 0;
    int width = 0;
    int height = 0;
};

Sizes sizesOf(const RecordingTextLayout& layout)
{
    const PictureLook& look = layout.look;
    const double f = layout.fontSize;
    Sizes s;
    s.outline = look.outline * 0.12 * f;
    s.arrow = PictureLook::hasArrow(look.background) && look.arrow != PictureLook::Arrow::none ? 0.45 * f : 0;
    if (look.shadow > 0) {
        // A shadow of 0.5 at font size 100 gives a blur of 12 and an offset of 4.
        s.shadowBlur = (0.16 * look.shadow + 0.04) * f;
        s.shadowOffset = (0.05 * look.shadow + 0.015) * f;
    }
    if (look.glow > 0)
        s.glowBlur = (0.4 * look.glow + 0.08) * f;
    // The margin is the largest single reach, not the sum. Three sigmas hold nearly all of a
    // Gaussian, so the shadow of 12 and 4 above asks for 3 × 12 + 4 + 2 = 42 pixels on each side.
    s.margin = int(std::ceil(std::max({s.outline + 2, s.arrow + 2, 3 * s.shadowBlur + s.shadowOffset + 2,
                                       3 * s.glowBlur + 2})));
    // Kept as doubles until the range is checked, because converting a value too large for an int
    // is undefined.
    const double w = std::ceil(layout.box.width() + 2 * s.margin);
    const double h = std::ceil(layout.box.height() + 2 * s.margin);
    // Sides past 64 million pixels are refused by the area check whatever the other side.
    s.width = w < 1 || w > 64'000'000 ? 0 : int(w);
    s.height = h < 1 || h > 64'000'000 ? 0 : int(h);
    return s;
}

QColor qColourOf(const RecordingColour& c, double alpha)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(alpha));
}

// A clear image with the resolution the layout measures with, so that fonts take the same number
// of pixels here as they did there. A null image is handed back for the caller to check.
QImage transparent(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    picture.setDotsPerMeterX(RecordingTextLayout::dotsPerMeter);
    picture.setDotsPerMeterY(RecordingTextLayout::dotsPerMeter);
    picture.fill(Qt::transparent);
    return picture;
}

// The picture's silhouette in `colour` at `strength`, blurred by a Gaussian of about `sigma`.
QImage silhouette(const QImage& picture, const QColor& colour, double strength, double sigma)
{
    QImage shape = transparent(picture.width(), picture.height());
    QPainter painter(&shape);
    painter.drawImage(0, 0, picture);
    // SourceIn keeps the picture's coverage and replaces its colours: a pixel of alpha 0.5 tinted
    // at strength 0.8 ends at 0.4.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor tint = colour;
    tint.setAlphaF(float(strength));
    painter.fillRect(shape.rect(), tint);
    painter.end();
    // Three box passes of radius r spread like a Gaussian of sigma ≈ r + 0.5.
    const int radius = int(std::lround(std::max(sigma - 0.5, 0.0)));
    if (radius > 0)
        RecordingKernels::blur(shape, radius);
    return shape;
}

// Goes by the font's tables, so it answers for the font as a whole and not for one glyph. Table
// tags are four characters long, hence the space in "SVG ".
bool colourGlyphs(const QRawFont& font)
{
    for (const char* table : {"COLR", "CBDT", "sbix", "SVG "})
        if (!font.fontTable(table).isEmpty())
            return true;
    return false;
}

// The glyph runs of `text` set in a font with colour glyphs (emoji), drawn at `baseline`; the
// other runs are left alone.
void drawColourGlyphs(QPainter& painter, const QString& text, const QFont& font, QPointF baseline)
{
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(RecordingTextLayout::device()));
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    // Run positions count from the top of the line, not from its baseline, so the ascent is taken
    // off: a baseline at 100 with an ascent of 30 places the run from 70.
    for (const QGlyphRun& run : layout.glyphRuns())
        if (colourGlyphs(run.rawFont()))
            painter.drawGlyphRun(baseline - QPointF(0, line.ascent()), run);
}

// A line cut to its visible characters, with the width of that part, so a marker bar grows with
// the typing. `line` points into the layout, which must outlive this.
struct Shown {
    const RecordingTextLayout::Line* line;
    QString text;
    double width;
};

} // namespace

QLinearGradient recordingTextGradient(const RecordingGradient& gradient, const QRectF& rect)
{
    const double theta = gradient.angle * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    // Half the rectangle's extent along the gradient's direction, so the end colours fall on its
    // edges or corners. For 200×100 it is 100 at angle 0, running left to right, and 50 at 90
    // degrees, running bottom to top.
    const double l = (rect.width() * std::abs(c) + rect.height() * std::abs(s)) * 0.5;
    const QPointF middle = rect.center();
    // The angle counts with y up; the picture's rows run down.
    QLinearGradient linear(middle + QPointF(-c * l, s * l), middle + QPointF(c * l, -s * l));
    linear.setColorAt(0, qColourOf(gradient.from, gradient.from.alpha));
    linear.setColorAt(1, qColourOf(gradient.to, gradient.to.alpha));
    linear.setSpread(QGradient::PadSpread);
    return linear;
}

std::optional<RecordingTextPicture> RecordingTextPicture::draw(const RecordingTextLayout& layout,
                                                               std::optional<int> visible)
{
    const Sizes s = sizesOf(layout);
    // The area is computed in 64 bits because two sides that each pass their own check can
    // overflow an int when multiplied. 8000×8000 is exactly at the limit and still drawn.
    if (s.width <= 0 || s.height <= 0 || qint64(s.width) * s.height > 64'000'000)
        return std::nullopt;
    QImage picture = transparent(s.width, s.height);
    if (picture.isNull())
        return std::nullopt;
    const PictureLook& look = layout.look;
    const double m = s.margin;
    // `inner` is the text box inside the margin, and `blockAt` the corner of the lines within it,
    // past the box's own inset. Line origins count from `blockAt`.
    const QRectF inner(m, m, layout.box.width(), layout.box.height());
    const QPointF blockAt(m + layout.inset.width(), m + layout.inset.height());

    // The lines that show, each cut to its visible characters.
    const int shown = visible ? std::max(*visible, 0) : layout.characterCount;
    std::vector<Shown> lines;
    for (const RecordingTextLayout::Line& line : layout.lines) {
        // `first` is the line's starting position in the whole text. With 13 characters visible, a
        // longer line starting at 10 shows three of them, and one starting at 13 is skipped.
        const int n = std::min(shown - line.first, line.characters());
        if (shown - line.first < 0 || n <= 0)
            continue;
        if (n == line.characters())
            lines.push_back({&line, line.text, line.width});
        else {
            // The part is measured afresh, since its width can't be had from the full line's.
            const QString part = line.prefix(n);
            lines.push_back({&line, part, RecordingTextLayout::measure(part, line.font)});
        }
    }

    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor background = qColourOf(look.backgroundColour, look.backgroundOpacity);
    if (look.background == PictureLook::Background::box || look.background == PictureLook::Background::pill) {
        // A box's corners follow the font size up to half a side; a pill always takes half its
        // shorter side, which makes its ends round.
        const double radius = look.background == PictureLook::Background::box
                                  ? std::min({0.22 * layout.fontSize, inner.width() / 2, inner.height() / 2})
                                  : std::min(inner.width(), inner.height()) / 2;
        QPainterPath shape;
        shape.setFillRule(Qt::WindingFill);
        shape.addRoundedRect(inner, radius, radius);
        if (s.arrow > 0) {
            const bool across = look.arrow == PictureLook::Arrow::down || look.arrow == PictureLook::Arrow::up;
            const double side = across ? inner.width() : inner.height();
            // Half the arrow's base, held to the straight stretch between the rounded corners. A
            // side of 60 with radius 20 leaves 10, even where font size 40 would ask for 16. A
            // pill wider than it is high has no straight stretch at left or right, so it gets no
            // arrow there.
            const double hb = std::min(0.4 * layout.fontSize, (side - 2 * radius) * 0.5);
            if (hb > 0.5) {
                const double a = s.arrow;
                const QPointF c = inner.center();
                QPolygonF arrow;
                switch (look.arrow) {
                case PictureLook::Arrow::down:
                    arrow << QPointF(c.x() - hb, inner.bottom()) << QPointF(c.x(), inner.bottom() + a)
                          << QPointF(c.x() + hb, inner.bottom());
                    break;
                case PictureLook::Arrow::up:
                    arrow << QPointF(c.x() - hb, inner.top()) << QPointF(c.x(), inner.top() - a)
                          << QPointF(c.x() + hb, inner.top());
                    break;
                case PictureLook::Arrow::left:
                    arrow << QPointF(inner.left(), c.y() - hb) << QPointF(inner.left() - a, c.y())
                          << QPointF(inner.left(), c.y() + hb);
                    break;
                case PictureLook::Arrow::right:
                    arrow << QPointF(inner.right(), c.y() - hb) << QPointF(inner.right() + a, c.y())
                          << QPointF(inner.right(), c.y() + hb);
                    break;
                case PictureLook::Arrow::none:
                    break;
                }
                if (!arrow.isEmpty()) {
                    QPainterPath point;
                    point.addPolygon(arrow);
                    point.closeSubpath();
                    // Joined into one path and filled once, so a translucent background keeps an
                    // even tone with no seam where the arrow meets the box.
                    shape = shape.united(point);
                }
            }
        }
        painter.fillPath(shape, background);
    } else if (look.background == PictureLook::Background::marker) {
        for (const Shown& shown : lines) {
            const double f = shown.line->fontSize;
            // The bar is set from the baseline and the line's own font size: at size 50 it reaches
            // 31 pixels above, 9 below and 7 past each end of the visible words.
            const QRectF bar(blockAt.x() + shown.line->origin.x() - 0.14 * f,
                             blockAt.y() + shown.line->origin.y() - 0.62 * f, shown.width + 0.28 * f, 0.8 * f);
            QPainterPath path;
            path.addRoundedRect(bar, 0.12 * f, 0.12 * f);
            painter.fillPath(path, background);
        }
    }

    const auto baseline = [&blockAt](const Shown& shown) { return blockAt + shown.line->origin; };
    if (s.outline > 0) {
        // A stroke is centred on the glyph's edge, so half of it falls inside. The pen is twice
        // the outline's width, and the letters are painted afterwards over the inner half.
        QPen pen(qColourOf(look.outlineColour, look.outlineColour.alpha), 2 * s.outline);
        pen.setJoinStyle(Qt::RoundJoin);
        for (const Shown& shown : lines) {
            QPainterPath path;
            path.addText(baseline(shown), shown.line->font, shown.text);
            painter.strokePath(path, pen);
        }
    }
    const auto letters = [&baseline](QPainter& onto, const Shown& shown) {
        onto.setFont(shown.line->font);
        onto.setPen(shown.line->colour);
        onto.drawText(baseline(shown), shown.text);
    };
    if (look.fill == PictureLook::Fill::colour) {
        for (const Shown& shown : lines)
            letters(painter, shown);
    } else {
        // The gradient takes the first line, and every line when no role colour is set.
        QImage group = transparent(s.width, s.height);
        QPainter layer(&group);
        layer.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        for (const Shown& shown : lines)
            if (shown.line->first == 0 || !look.roleColour)
                letters(layer, shown);
        // SourceIn lays the gradient only where this layer has letters. Done on the picture itself
        // it would recolour the background and the outline too, hence the separate layer.
        layer.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The gradient spans the whole block, so its colours run on across the lines instead of
        // starting again in each.
        layer.fillRect(group.rect(), recordingTextGradient(look.gradient, QRectF(blockAt, layout.block)));
        layer.end();
        painter.drawImage(0, 0, group);
        for (const Shown& shown : lines)
            if (shown.line->first != 0 && look.roleColour)
                letters(painter, shown);
        // Emoji keep their own colours over the gradient.
        for (const Shown& shown : lines)
            if (shown.line->first == 0 || !look.roleColour)
                drawColourGlyphs(painter, shown.text, shown.line->font, baseline(shown));
    }
    // Painting must be over before the picture is read for its silhouettes or moved out.
    painter.end();

    // The silhouette is that of the finished picture, so a text on a box casts the shadow of the
    // box and its arrow, not just of its letters. Glow lies lowest, then the shadow, then the
    // sharp picture.
    if (look.shadow > 0 || look.glow > 0) {
        QImage result = transparent(s.width, s.height);
        if (result.isNull())
            return std::nullopt;
        QPainter effects(&result);
        if (look.glow > 0) {
            const QImage glow = silhouette(picture, qColourOf(look.glowColour, 1), std::min(0.3 * look.glow + 0.7, 1.0),
                                           s.glowBlur);
            effects.drawImage(0, 0, glow);
            // A strong glow is laid twice to make it denser: where one layer covers 0.6, two cover
            // 0.84.
            if (look.glow > 0.5)
                effects.drawImage(0, 0, glow);
        }
        if (look.shadow > 0)
            effects.drawImage(QPointF(0, s.shadowOffset),
                              silhouette(picture, Qt::black, std::min(0.45 * look.shadow + 0.3, 1.0), s.shadowBlur));
        effects.drawImage(0, 0, picture);
        effects.end();
        picture = std::move(result);
    }
    return RecordingTextPicture{std::move(picture), inner};
}

namespace {

// What decides how a picture looks. Anything new that the drawing depends on must be added here,
// or a picture made for another value would be returned.
struct Key {
    QString content;
    RecordingTextLook look;
    int width = 0;
    int height = 0;
    std::optional<int> visible;
    bool operator==(const Key&) const = default;
};

// `kept` runs from the most to the least recently used, and `bytes` is the sum of its image sizes.
// Both change together and under `lock`.
struct Cache {
    std::mutex lock;
    std::list<std::pair<Key, RecordingTextPicture>> kept;
    qint64 bytes = 0;
};

Cache& cache()
{
    static Cache made;
    return made;
}

// Frame sides go into the key as whole pixels, so 1079.6 and 1080 share an entry; a side that
// isn't finite counts as 0.
int whole(double value)
{
    return std::isfinite(value) ? int(std::lround(value)) : 0;
}

} // namespace

namespace RecordingTextPictures {

std::optional<RecordingTextPicture> picture(const RecordingText& text, QSizeF frame, std::optional<int> visible)
{
    const RecordingTextLook look = text.look.cleaned();
    const int characters = graphemeCount(recordingTextLines(text.content));
    // A limit that hides nothing becomes no limit: for 12 characters, 12 and 20 both end as none,
    // so a fully typed text shares the entry of the plain one. Negative limits become 0.
    if (visible)
        visible = *visible >= characters ? std::nullopt : std::optional<int>(std::max(*visible, 0));
    Key key{text.content, look, whole(frame.width()), whole(frame.height()), visible};
    Cache& c = cache();
    {
        const std::lock_guard<std::mutex> hold(c.lock);
        for (auto it = c.kept.begin(); it != c.kept.end(); ++it)
            if (it->first == key) {
                // Moving the hit to the front keeps the least recently used entry at the back,
                // where eviction takes it. The splice relinks the node without copying the
                // picture.
                c.kept.splice(c.kept.begin(), c.kept, it);
                return c.kept.front().second;
            }
    }
    // Laid out and drawn without the lock, so a slow text doesn't hold up other threads. Two
    // threads missing the same key may both draw and store it; lookups then find the newer entry
    // and the other ages out.
    std::optional<RecordingTextPicture> made = RecordingTextPicture::draw(RecordingTextLayout(text.content, look, frame), visible);
    // A failure isn't stored, so the next request tries again.
    if (!made)
        return std::nullopt;
    const std::lock_guard<std::mutex> hold(c.lock);
    c.kept.emplace_front(std::move(key), *made);
    c.bytes += made->image.sizeInBytes();
    // `kept` alone is the limit on entries, `c.kept` the list. The newest picture stays even when
    // it exceeds the byte budget by itself, as the byte limit stops at one entry.
    while (c.kept.size() > std::size_t(kept) || (c.bytes > budget && c.kept.size() > 1)) {
        // The size must be taken off before the entry goes, since it is read from the entry's
        // image.
        c.bytes -= c.kept.back().second.image.sizeInBytes();
        c.kept.pop_back();
    }
    return made;
}

int count()
{
    const std::lock_guard<std::mutex> hold(cache().lock);
    return int(cache().kept.size());
}

qint64 bytes()
{
    const std::lock_guard<std::mutex> hold(cache().lock);
    return cache().bytes;
}

} // namespace RecordingTextPictures
