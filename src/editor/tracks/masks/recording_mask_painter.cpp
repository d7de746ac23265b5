#include "editor/tracks/masks/recording_mask_painter.h"

#include "editor/composition/recording_kernels.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The radius of the box filter that, run three times, spreads like a Gaussian of `sigma`.
int boxRadius(double sigma)
{
    return std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
}

QRect grown(const QRectF& rect, double by)
{
    return rect.adjusted(-by, -by, by, by).toAlignedRect();
}

// Each `step` × `step` block of `picture` averaged into one pixel (the last blocks of a row or
// column over what they hold).
QImage reduced(const QImage& picture, int step)
{
    const int width = (picture.width() + step - 1) / step;
    const int height = (picture.height() + step - 1) / step;
    QImage small(width, height, QImage::Format_ARGB32_Premultiplied);
    std::vector<std::uint32_t> sums(std::size_t(width) * 4);
    for (int by = 0; by < height; ++by) {
        std::fill(sums.begin(), sums.end(), 0);
        const int top = by * step, bottom = std::min(top + step, picture.height());
        for (int y = top; y < bottom; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int bx = 0, x = 0; bx < width; ++bx) {
                std::uint32_t* sum = &sums[std::size_t(bx) * 4];
                for (const int end = std::min(x + step, picture.width()); x < end; ++x) {
                    const QRgb p = row[x];
                    sum[0] += p >> 24, sum[1] += (p >> 16) & 0xff, sum[2] += (p >> 8) & 0xff, sum[3] += p & 0xff;
                }
            }
        }
        QRgb* out = reinterpret_cast<QRgb*>(small.scanLine(by));
        for (int bx = 0; bx < width; ++bx) {
            const int across = std::min(step, picture.width() - bx * step);
            const std::uint32_t count = std::uint32_t(across * (bottom - top));
            const std::uint32_t* sum = &sums[std::size_t(bx) * 4];
            out[bx] = qRgba(int((sum[1] + count / 2) / count), int((sum[2] + count / 2) / count),
                            int((sum[3] + count / 2) / count), int((sum[0] + count / 2) / count));
        }
    }
    return small;
}

// `picture`'s part `region` blurred with a Gaussian of `sigma`, from a source reaching 3σ
// further (cut to the picture, its edge pixels repeated beyond). Strong blurs run on a copy
// scaled down by floor(σ / 6), which costs about what a weak one does.
QImage blurred(const QImage& picture, const QRect& region, double sigma)
{
    const QRect source = grown(region, 3 * sigma).intersected(picture.rect());
    const int step = std::max(int(std::floor(sigma / 6)), 1);
    QImage fill(region.size(), QImage::Format_ARGB32_Premultiplied);
    if (step == 1) {
        QImage copy = picture.copy(source);
        RecordingKernels::blur(copy, boxRadius(sigma));
        fill = copy.copy(region.translated(-source.topLeft()));
        return fill;
    }
    QImage small = reduced(picture.copy(source), step);
    RecordingKernels::blur(small, boxRadius(sigma / step));
    const QPointF from = QPointF(region.topLeft() - source.topLeft()) / step;
    fill.fill(Qt::transparent);
    RecordingKernels::scaleInto(fill, fill.rect(), small,
                                QRectF(from, QSizeF(region.size()) / step));
    return fill;
}

// `picture`'s part `region` in blocks of `block` pixels whose grid starts at `anchor`; each
// block takes the colour at its centre of the picture blurred by 0.42 of a block.
QImage pixelated(const QImage& picture, const QRect& region, double block, QPointF anchor)
{
    const QRect source = grown(region, 2 * block).intersected(picture.rect());
    const double sigma = 0.42 * block;
    // The blur runs on a copy scaled down a little, as its result is only read at block
    // centres.
    const int step = std::max(int(std::floor(sigma / 2)), 1);
    QImage small = step > 1 ? reduced(picture.copy(source), step) : picture.copy(source);
    RecordingKernels::blur(small, boxRadius(sigma / step));

    // The colour of every block the region touches.
    const int firstX = int(std::floor((region.left() - anchor.x()) / block));
    const int firstY = int(std::floor((region.top() - anchor.y()) / block));
    const int lastX = int(std::floor((region.right() + 0.5 - anchor.x()) / block));
    const int lastY = int(std::floor((region.bottom() + 0.5 - anchor.y()) / block));
    const int across = lastX - firstX + 1;
    auto sample = [&](double x, double y) {
        const int sx = std::clamp(int(std::floor((x - source.left()) / step)), 0, small.width() - 1);
        const int sy = std::clamp(int(std::floor((y - source.top()) / step)), 0, small.height() - 1);
        return reinterpret_cast<const QRgb*>(small.constScanLine(sy))[sx];
    };
    std::vector<QRgb> colours(std::size_t(across) * std::size_t(lastY - firstY + 1));
    for (int j = firstY; j <= lastY; ++j)
        for (int i = firstX; i <= lastX; ++i)
            colours[std::size_t(j - firstY) * std::size_t(across) + std::size_t(i - firstX)] =
                sample(anchor.x() + (i + 0.5) * block, anchor.y() + (j + 0.5) * block);

    QImage fill(region.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<int> column(std::size_t(region.width()));
    for (int x = 0; x < region.width(); ++x)
        column[std::size_t(x)] = int(std::floor((region.left() + x + 0.5 - anchor.x()) / block)) - firstX;
    for (int y = 0; y < region.height(); ++y) {
        const int j = int(std::floor((region.top() + y + 0.5 - anchor.y()) / block)) - firstY;
        const QRgb* row = &colours[std::size_t(j) * std::size_t(across)];
        QRgb* out = reinterpret_cast<QRgb*>(fill.scanLine(y));
        for (int x = 0; x < region.width(); ++x)
            out[x] = row[column[std::size_t(x)]];
    }
    return fill;
}

// `fill` laid into `picture` at `region` through `coverage` (its alpha): the fill where it is
// opaque, the picture where it is clear, the two mixed between.
void blendInto(QImage& picture, const QRect& region, const QImage& coverage, const QImage* fill, QRgb colour)
{
    for (int y = 0; y < region.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(region.top() + y)) + region.left();
        const QRgb* cover = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        const QRgb* in = fill ? reinterpret_cast<const QRgb*>(fill->constScanLine(y)) : nullptr;
        for (int x = 0; x < region.width(); ++x) {
            const int c = qAlpha(cover[x]);
            if (c == 0)
                continue;
            const QRgb over = in ? in[x] : colour;
            if (c == 255) {
                out[x] = over;
                continue;
            }
            const QRgb under = out[x];
            auto mix = [c](int a, int b) { return (a * c + b * (255 - c) + 127) / 255; };
            out[x] = qRgba(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)),
                           mix(qBlue(over), qBlue(under)), mix(qAlpha(over), qAlpha(under)));
        }
    }
}

// The mask's shape over `area`: the sharp shape a pixel larger than the mask, and with a soft
// edge of `feather` pixels a larger one blurred, the more covering of the two.
QImage coverageOf(const RecordingMask& mask, const QRectF& rect, double feather, double radius, const QRect& area)
{
    QImage shape = RecordingMasksPainter::outline(mask.shape, rect.adjusted(-1, -1, 1, 1),
                                                  radius > 0 ? radius + 1 : 0, area);
    if (feather < 1)
        return shape;
    const double half = feather / 2;
    QImage halo = RecordingMasksPainter::outline(mask.shape, rect.adjusted(-half, -half, half, half),
                                                 radius > 0 ? radius + half : 0, area);
    RecordingKernels::blur(halo, boxRadius(feather * 0.25));
    for (int y = 0; y < shape.height(); ++y) {
        QRgb* sharp = reinterpret_cast<QRgb*>(shape.scanLine(y));
        const QRgb* soft = reinterpret_cast<const QRgb*>(halo.constScanLine(y));
        for (int x = 0; x < shape.width(); ++x)
            if (qAlpha(soft[x]) > qAlpha(sharp[x]))
                sharp[x] = soft[x];
    }
    return shape;
}

struct Spotlight {
    QImage holes;
    QRect area;
};

// Everything but the holes darkened by black at `dim`: one veil for every spotlight shown.
void veil(QImage& picture, const std::vector<Spotlight>& spots, double dim)
{
    QRect joined;
    for (const Spotlight& spot : spots)
        joined |= spot.area;
    // The holes joined, each pixel as open as its most open hole.
    std::vector<std::uint8_t> open(std::size_t(joined.width()) * std::size_t(joined.height()), 0);
    for (const Spotlight& spot : spots)
        for (int y = 0; y < spot.area.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(spot.holes.constScanLine(y));
            std::uint8_t* into = &open[std::size_t(spot.area.top() + y - joined.top()) * std::size_t(joined.width()) +
                                       std::size_t(spot.area.left() - joined.left())];
            for (int x = 0; x < spot.area.width(); ++x)
                into[x] = std::max(into[x], std::uint8_t(qAlpha(row[x])));
        }
    const int darkness = int(std::lround(dim * 255));
    // Black laid over at alpha a: colours times (1 − a), alpha raised towards opaque.
    auto darken = [](QRgb p, int a) {
        const int keep = 255 - a;
        auto times = [keep](int v) { return (v * keep + 127) / 255; };
        return qRgba(times(qRed(p)), times(qGreen(p)), times(qBlue(p)), qAlpha(p) + (255 - qAlpha(p)) * a / 255);
    };
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const bool crosses = y >= joined.top() && y <= joined.bottom();
        for (int x = 0; x < picture.width(); ++x) {
            int a = darkness;
            if (crosses && x >= joined.left() && x <= joined.right())
                a = darkness * (255 - open[std::size_t(y - joined.top()) * std::size_t(joined.width()) +
                                           std::size_t(x - joined.left())]) / 255;
            if (a > 0)
                row[x] = darken(row[x], a);
        }
    }
}

} // namespace

RecordingMasksPainter::RecordingMasksPainter(RecordingMaskList masks, QSizeF size, double pixelsPerPoint)
    : masks_(std::move(masks)), size_(size),
      pixelsPerPoint_(std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1)
{
}

QImage RecordingMasksPainter::outline(RecordingMaskShape shape, const QRectF& rect, double radius, const QRect& area)
{
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (shape == RecordingMaskShape::ellipse) {
        painter.drawEllipse(rect);
    } else {
        const double corner = std::min({std::max(radius, 0.0), rect.width() / 2, rect.height() / 2});
        if (corner > 0)
            painter.drawRoundedRect(rect, corner, corner);
        else
            painter.drawRect(rect);
    }
    return picture;
}

void RecordingMasksPainter::draw(QImage& picture, double time) const
{
    std::vector<const RecordingMask*> shown;
    for (const RecordingMask& mask : masks_)
        if (mask.start <= time && time < mask.end)
            shown.push_back(&mask);
    if (shown.empty() || picture.isNull())
        return;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = RecordingKernels::premultiplied(picture);

    // A picture smaller than the recording (a reduced preview) is masked in proportion.
    const double across = size_.width() > 0 ? picture.width() / size_.width() : 1;
    const double perPoint = pixelsPerPoint_ * across;
    std::vector<Spotlight> spots;
    double dim = 0;
    for (const RecordingMask* mask : shown) {
        const RecordingMaskPlace place = mask->placeAt(time);
        const QRectF rect(place.x * picture.width(), place.y * picture.height(), place.width * picture.width(),
                          place.height * picture.height());
        if (!(rect.width() >= 1 && rect.height() >= 1))
            continue;
        const double feather = mask->feather * perPoint;
        const double radius = mask->radius * perPoint;
        const double margin = feather >= 1 ? std::ceil(feather * 1.25) + 2 : 2;
        const QRect region = grown(rect, margin).intersected(picture.rect());
        if (region.isEmpty())
            continue;
        const QImage coverage = coverageOf(*mask, rect, feather, radius, region);
        switch (mask->kind) {
        case RecordingMaskKind::spotlight:
            spots.push_back({coverage, region});
            dim = std::max(dim, std::isfinite(mask->dim) ? std::clamp(mask->dim, 0.0, 0.9) : 0.0);
            break;
        case RecordingMaskKind::blur: {
            const double strength =
                !std::isfinite(mask->blur) ? 17 : (mask->blur > 0 ? 2 + 30 * std::min(mask->blur, 1.0) : 2);
            const QImage fill = blurred(picture, region, strength * perPoint);
            blendInto(picture, region, coverage, &fill, 0);
            break;
        }
        case RecordingMaskKind::pixelate: {
            const double block = std::max(mask->blockSize * perPoint, 2.0);
            const QImage fill = pixelated(picture, region, block, rect.topLeft());
            blendInto(picture, region, coverage, &fill, 0);
            break;
        }
        case RecordingMaskKind::solid: {
            const RecordingColour& colour = mask->colour;
            auto channel = [](double v) { return std::isfinite(v) ? int(std::lround(std::clamp(v, 0.0, 1.0) * 255)) : 0; };
            blendInto(picture, region, coverage, nullptr,
                      qRgba(channel(colour.red), channel(colour.green), channel(colour.blue), 255));
            break;
        }
        }
    }
    if (!spots.empty())
        veil(picture, spots, dim);
}

QRectF RecordingMaskMapping::recording(const QRectF& canvas) const
{
    const double sx = place.width() / std::max(view.width(), 0.000001);
    const double sy = place.height() / std::max(view.height(), 0.000001);
    return {(canvas.left() - place.left()) / sx + view.left(), (canvas.top() - place.top()) / sy + view.top(),
            canvas.width() / sx, canvas.height() / sy};
}

QRectF RecordingMaskMapping::canvas(const QRectF& recording) const
{
    const double sx = place.width() / std::max(view.width(), 0.000001);
    const double sy = place.height() / std::max(view.height(), 0.000001);
    return {place.left() + (recording.left() - view.left()) * sx, place.top() + (recording.top() - view.top()) * sy,
            recording.width() * sx, recording.height() * sy};
}
