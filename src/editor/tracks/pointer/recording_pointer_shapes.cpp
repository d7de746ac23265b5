/*
 * Draws pointer shapes and click effects in code and packs pictures for repeated laying. A shape
 * request rounds its detail, looks in a process-wide cache under a mutex, and on a miss renders
 * the outline with QPainter. Click effects take another path: progress becomes radii and
 * opacities, which layRing blends straight into the pixels of a caller's image or of a new square
 * picture. RecordingSparsePicture::of scans a picture into runs, so that laying it later can pass
 * over wide transparent gaps. The pixel work relies on premultiplied ARGB32, so other formats are
 * converted or left untouched.
 */
#include "editor/tracks/pointer/recording_pointer_shapes.h"

#include "editor/composition/recording_kernels.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace {

using Shape = RecordingPointerStyle::Shape;
using Effect = RecordingPointerStyle::ClickEffect;

// Kept drawn shapes by "<shape>-<detail>"; emptied when a thirteenth is added.
struct ShapeCache {
    // Held for every read and write of `made`, but not while a shape is being rendered.
    std::mutex lock;
    std::map<QString, RecordingPointerShapes::Drawn> made;
};

ShapeCache& shapeCache()
{
    // A function-local static is built once, on first use, even when several threads arrive
    // together.
    static ShapeCache cache;
    return cache;
}

constexpr std::size_t shapesKept = 12;
// The outline's tip lies this far (points) right of and below the picture's corner.
constexpr double shapeMargin = 3;

// Points run from the tip at (0, 0), x right and y down, so the hot spot is simply the margin. Any
// shape other than the Mac arrow gets the PC outline.
QPolygonF arrowOutline(Shape shape)
{
    if (shape == Shape::macArrow)
        return QPolygonF({{0, 0}, {0, 16.6}, {4, 12.9}, {6.6, 18.9}, {9, 17.9}, {6.5, 11.9}, {11.6, 11.9}});
    return QPolygonF({{0, 0}, {0, 17.2}, {4.1, 13.4}, {6.9, 19.6}, {9.2, 18.6}, {6.6, 12.6}, {12, 12.6}});
}

QImage clearBitmap(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended in. A
    // failed allocation gives a null image, which the callers test for.
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

// `d` is whole bitmap pixels per point. The bitmap is measured in pixels, while the size and hot
// spot in the result stay in points for the caller to scale.
std::optional<RecordingPointerShapes::Drawn> renderShape(Shape shape, int d)
{
    RecordingPointerShapes::Drawn drawn;
    QPainterPath outline;
    if (shape == Shape::dot) {
        drawn.width = drawn.height = 24;
        drawn.hotX = drawn.hotY = 12;
    } else {
        const QPolygonF points = arrowOutline(shape);
        double right = 0, bottom = 0;
        for (const QPointF& point : points) {
            right = std::max(right, point.x());
            bottom = std::max(bottom, point.y());
        }
        // The margin is added on both sides to leave room for the rim and shadow. The Mac arrow
        // reaches 11.6 by 18.9, giving 17.6 by 24.9 points; at d = 8 the bitmap is 141 by 200
        // pixels, rounded up so that no edge is cut.
        drawn.width = right + 2 * shapeMargin;
        drawn.height = bottom + 2 * shapeMargin;
        drawn.hotX = drawn.hotY = shapeMargin;
        outline.addPolygon(points);
        outline.closeSubpath();
        outline.setFillRule(Qt::WindingFill);
    }
    QImage image = clearBitmap(int(std::ceil(d * drawn.width)), int(std::ceil(d * drawn.height)));
    if (image.isNull())
        return std::nullopt;
    // Scaling before translating keeps the margin in points, so drawing code works in outline
    // coordinates at any detail. The painter ends with each call, leaving the image free for the
    // next painter.
    const auto paint = [&](QImage& onto, const std::function<void(QPainter&)>& draw) {
        QPainter painter(&onto);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(d, d);
        painter.translate(shapeMargin, shapeMargin);
        draw(painter);
    };
    switch (shape) {
    case Shape::macArrow: {
        // The pen is centred on the outline, so 1.5 of its 3 points fall outside. The black fill
        // is painted last and covers the inner half, leaving a 1.5 point white rim.
        const QPen rim(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // The rim's soft shadow: black at 0.35, 0.8 point down, blurred over about 2 points.
        QImage shadow = clearBitmap(image.width(), image.height());
        // If the shadow's bitmap can't be allocated, the arrow is still drawn, only without a
        // shadow.
        if (!shadow.isNull()) {
            paint(shadow, [&](QPainter& p) {
                p.translate(0, 0.8);
                p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.setBrush(Qt::black);
                p.drawPath(outline);
            });
            RecordingKernels::blur(shadow, std::max(1, d));
            RecordingKernels::scaleAlpha(shadow, 0.35f);
            QPainter(&image).drawImage(0, 0, shadow);
        }
        paint(image, [&](QPainter& p) {
            p.setPen(rim);
            p.setBrush(Qt::NoBrush);
            p.drawPath(outline);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawPath(outline);
        });
        break;
    }
    case Shape::pcArrow:
        paint(image, [&](QPainter& p) {
            p.setBrush(Qt::white);
            p.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawPath(outline);
        });
        break;
    case Shape::dot:
        paint(image, [&](QPainter& p) {
            // The circle in (1, 1, 16, 16) of the outline's space: centred at (12, 12).
            p.setBrush(QColor::fromRgbF(0, 0, 0, 0.5f));
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.95f), 2));
            p.drawEllipse(QRectF(1, 1, 16, 16));
        });
        break;
    case Shape::asRecorded:
        return std::nullopt;
    }
    drawn.image = std::move(image);
    return drawn;
}

// A colour's straight channels, 0 … 255, and its alpha, 0 … 1.
struct Ink {
    float red, green, blue, alpha;
};

Ink inkOf(const RecordingColour& colour)
{
    // Clamping comes before scaling, so out-of-range colours stay within 0 … 255. Fractions are
    // kept, as rounding waits until layPixel.
    const auto channel = [](double value) { return float(std::clamp(value, 0.0, 1.0) * 255); };
    return {channel(colour.red), channel(colour.green), channel(colour.blue),
            float(std::clamp(colour.alpha, 0.0, 1.0))};
}

// `ink` at `alpha` × coverage laid over one premultiplied pixel.
inline void layPixel(QRgb& pixel, const Ink& ink, float alpha)
{
    // Straight ink times alpha is already premultiplied, so it can be added to the faded pixel
    // below. Red 200 at alpha 0.5 over a transparent pixel gives red 100 and alpha 128.
    const float keep = 1 - alpha;
    const auto mix = [&](float over, int under) { return int(over * alpha + float(under) * keep + 0.5f); };
    pixel = qRgba(mix(ink.red, qRed(pixel)), mix(ink.green, qGreen(pixel)), mix(ink.blue, qBlue(pixel)),
                  mix(255, qAlpha(pixel)));
}

// The ring between radius − width / 2 and radius + width / 2 round `centre` (a disc when the
// inner edge falls below 0) laid over `onto` in `ink` at `alpha`, each pixel by how much of it
// the ring covers, its edges smoothed over one pixel. Only the rows and spans the ring reaches
// are visited.
void layRing(QImage& onto, QPointF centre, double radius, double width, const Ink& ink, double alpha)
{
    // The format matters because rows are read as QRgb further down. The negated comparisons also
    // turn away NaN.
    if (onto.format() != QImage::Format_ARGB32_Premultiplied || !(width > 0) || !(alpha > 0))
        return;
    const double outer = radius + width / 2;
    const double inner = radius - width / 2;
    const float thin = float(std::min(width, 1.0)); // a line under a pixel covers that much at most
    const float strength = float(alpha) * ink.alpha;
    // One extra pixel is taken on each side for the smoothed edge, then the range is held to the
    // image. A ring wholly above or below it leaves top greater than bottom, and the loop doesn't
    // run.
    const int top = std::max(0, int(std::floor(centre.y() - outer - 1)));
    const int bottom = std::min(onto.height() - 1, int(std::ceil(centre.y() + outer + 1)));
    const double reach = outer + 1;
    for (int y = top; y <= bottom; ++y) {
        const double dy = y + 0.5 - centre.y();
        // Also keeps the value under the square root below positive.
        if (std::abs(dy) >= reach)
            continue;
        const double half = std::sqrt(reach * reach - dy * dy);
        const int left = std::max(0, int(std::floor(centre.x() - half)));
        const int right = std::min(onto.width() - 1, int(std::ceil(centre.x() + half)));
        // Inside the inner edge less a pixel nothing is covered.
        double hole = -1;
        if (inner - 1 > std::abs(dy))
            hole = std::sqrt((inner - 1) * (inner - 1) - dy * dy);
        auto* row = reinterpret_cast<QRgb*>(onto.scanLine(y));
        for (int x = left; x <= right; ++x) {
            const double dx = x + 0.5 - centre.x();
            if (hole > 0 && std::abs(dx) < hole) {
                // Jumps to the far side of the hole, and the loop's ++x completes the step. With
                // the centre at 50 and a hole of 20, x = 30 becomes 69 and the next pixel tried is
                // 70. The max keeps x from moving backwards, which would loop for ever.
                x = std::max(x, int(std::floor(centre.x() + hole)) - 1);
                continue;
            }
            const double d = std::sqrt(dx * dx + dy * dy);
            // Coverage is the distance to the nearer edge plus half a pixel. With edges at 8 and
            // 10, a pixel at 9.8 gets 0.2 + 0.5 = 0.7. For a disc of radius 0 the inner edge is
            // negative, so only the outer one counts.
            const float cover = std::clamp(float(std::min(outer - d, d - inner)) + 0.5f, 0.0f, thin);
            if (cover > 0)
                layPixel(row[x], ink, strength * cover);
        }
    }
}

} // namespace

namespace RecordingPointerShapes {

std::optional<Drawn> drawn(Shape shape, double detail)
{
    if (!std::isfinite(detail) || shape == Shape::asRecorded)
        return std::nullopt;
    // The value is clamped before the cast so it fits an int, and rounded so that nearby details
    // share a cache entry: 7.8 and 8.2 both use 8, while 0.3 becomes 1 and 60 becomes 48.
    const int d = int(std::clamp(std::round(detail), 1.0, 48.0));
    const QString key = RecordingPointerStyle::raw(shape) + QLatin1Char('-') + QString::number(d);
    ShapeCache& cache = shapeCache();
    {
        const std::lock_guard guard(cache.lock);
        // The result is copied while the lock is held, since another thread may clear the map
        // right after. QImage shares its pixels, so the copy is cheap and outlives the entry.
        if (const auto found = cache.made.find(key); found != cache.made.end())
            return found->second;
    }
    // Rendered outside the lock: two threads may make the same shape, the second store keeping
    // an equal picture.
    std::optional<Drawn> made = renderShape(shape, d);
    if (made) {
        const std::lock_guard guard(cache.lock);
        // A key already stored by another thread is just replaced, without emptying a full cache.
        if (cache.made.size() >= shapesKept && !cache.made.contains(key))
            cache.made.clear();
        cache.made[key] = *made;
    }
    return made;
}

} // namespace RecordingPointerShapes

namespace RecordingClickEffect {

double duration(Effect effect)
{
    // Every effect but the ripple gets 0.5, so the result is never zero and can be divided by.
    return effect == Effect::ripple ? 0.7 : 0.5;
}

bool draw(QImage& onto, Effect effect, double p, const RecordingColour& colour, double scale, QPointF centre)
{
    if (effect == Effect::none || !(p >= 0) || !(p < 1) || !std::isfinite(scale) || !(scale > 0))
        return false;
    const double side = std::ceil(64 * scale) + 2;
    if (side < 3 || side > 4095)
        return false;
    const Ink ink = inkOf(colour);
    if (effect == Effect::ring) {
        // The ring grows fast and then slows, from radius 6 towards 26, while thinning from 3.2 to
        // 1.6. At p = 0.5 the radius is 23.5 and the width 2.4, before scaling. The outer edge
        // stays below 26.8, inside the 32 that half the square picture allows.
        const double radius = (6 + 20 * (1 - std::pow(1 - p, 3))) * scale;
        const double width = (3.2 - 1.6 * p) * scale;
        layRing(onto, centre, radius, width, ink, 0.95 * std::pow(1 - p, 1.5));
        return true;
    }
    struct Wave {
        double start;
        double peak;
    };
    for (const Wave wave : {Wave{0, 0.45}, Wave{0.22, 0.3}}) {
        // Each wave runs on its own clock from its start to the effect's end. At p = 0.61 the
        // second has q = 0.39 / 0.78 = 0.5, so its disc has radius 22.5 × scale at alpha 0.15. The
        // width passed is the full diameter, which makes layRing fill a disc.
        const double q = (p - wave.start) / (1 - wave.start);
        if (q > 0 && q < 1)
            layRing(onto, centre, 0, 2 * (1 - (1 - q) * (1 - q)) * 30 * scale, ink, wave.peak * (1 - q));
    }
    return true;
}

std::optional<QImage> image(Effect effect, double progress, const RecordingColour& colour, double scale)
{
    if (effect == Effect::none || !(progress >= 0) || !(progress < 1) || !std::isfinite(scale) ||
        !(scale > 0))
        return std::nullopt;
    // The same limits as in draw(), tested before allocating, so the draw call below can't refuse
    // and its answer is not needed.
    const double side = std::ceil(64 * scale) + 2;
    if (side < 3 || side > 4095)
        return std::nullopt;
    QImage picture = clearBitmap(int(side), int(side));
    if (picture.isNull())
        return std::nullopt;
    draw(picture, effect, progress, colour, scale, QPointF(side / 2, side / 2));
    return picture;
}

std::optional<Frame> frame(Effect effect, double progress, const RecordingColour& colour, double scale)
{
    std::optional<QImage> picture = image(effect, progress, colour, scale);
    if (!picture)
        return std::nullopt;
    return Frame{RecordingSparsePicture::of(*picture)};
}

void Frame::lay(QImage& onto, QPointF centre) const
{
    // The corner is rounded, not the centre: a 130 pixel picture centred at 200.4 starts at 135.
    layAt(onto, QPoint(int(std::round(centre.x() - picture.width() / 2.0)),
                       int(std::round(centre.y() - picture.height() / 2.0))));
}

} // namespace RecordingClickEffect

RecordingSparsePicture RecordingSparsePicture::of(const QImage& image)
{
    // Gaps at least this wide are passed over; a run of the wide blends takes eight pixels.
    constexpr int gapPassed = 32;
    constexpr int block = 8;
    RecordingSparsePicture made{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), {}};
    const int width = made.picture.width();
    std::vector<std::pair<int, int>> spans; // [from, to) of one row
    for (int y = 0; y < made.picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(made.picture.constScanLine(y));
        spans.clear();
        for (int x = 0; x < width;) {
            // In premultiplied form a fully transparent pixel has zero colour too, so comparing
            // the whole value with 0 is enough.
            if (row[x] == 0) {
                ++x;
                continue;
            }
            int to = x + 1;
            while (to < width && row[to] != 0)
                ++to;
            // Short gaps are joined into the run before them, as a new run would gain too little.
            if (!spans.empty() && x - spans.back().second < gapPassed)
                spans.back().second = to;
            else
                spans.emplace_back(x, to);
            x = to;
        }
        // Each run widened to whole blocks into the gap after it, or at the row's end into the
        // gap before it; the gaps between runs are wider than two blocks, so runs never meet.
        int before = 0;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            const int limit = k + 1 < spans.size() ? spans[k + 1].first : width;
            // Rounds the length up to a multiple of eight: pixels 3 to 13 are 11 long, so the run
            // takes 16 and ends before 19.
            const int count = (spans[k].second - spans[k].first + block - 1) / block * block;
            int from = spans[k].first;
            // Only a row's last run can get here. In a row of 20, a span from 10 to 19 needs 16
            // pixels, so it starts at 4 instead. If the room since `before` is too short, the run
            // is simply shorter than whole blocks.
            if (from + count > limit)
                from = std::max(before, limit - count);
            const int to = std::min(limit, from + count);
            made.runs.push_back({y, from, to - from});
            before = to;
        }
    }
    return made;
}

void RecordingSparsePicture::layAt(QImage& onto, QPoint corner, double opacity) const
{
    // Any other format leaves `onto` unchanged without a signal, so callers convert first.
    if (onto.format() == QImage::Format_ARGB32_Premultiplied)
        RecordingKernels::overSpans(onto, picture, runs, corner, opacity);
}
