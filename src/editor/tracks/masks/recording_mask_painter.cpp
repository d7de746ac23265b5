#include "editor/tracks/masks/recording_mask_painter.h"

#include "editor/composition/recording_kernels.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The radius of the box filter that, run three times, spreads like a Gaussian of `sigma`.
int boxRadius(double sigma)
{
    return std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
}

// `picture` blurred with a Gaussian of `sigma`, in place. The three boxes stand in for it
// from a sigma of 1.5 on; below that their radius rounds to 0 or 1 and a narrow soft edge
// would be lost or stepped, so the Gaussian's own weights are used, each the share of the
// curve over its pixel. Pixels beyond the picture repeat its edge pixels.
void gaussian(QImage& picture, double sigma)
{
    if (sigma >= 1.5) {
        RecordingKernels::blur(picture, boxRadius(sigma));
        return;
    }
    if (!(sigma > 0) || picture.isNull())
        return;
    const int reach = int(std::ceil(3 * sigma));
    std::vector<double> weights(std::size_t(2 * reach + 1));
    const double scale = 1 / (sigma * std::sqrt(2.0));
    for (int k = -reach; k <= reach; ++k)
        weights[std::size_t(k + reach)] = (std::erf((k + 0.5) * scale) - std::erf((k - 0.5) * scale)) / 2;
    double total = 0;
    for (const double w : weights)
        total += w;
    for (double& w : weights)
        w /= total;
    const int width = picture.width(), height = picture.height();
    const auto pass = [&](const QImage& from, QImage& into, bool vertical) {
        for (int y = 0; y < height; ++y) {
            QRgb* out = reinterpret_cast<QRgb*>(into.scanLine(y));
            for (int x = 0; x < width; ++x) {
                double sum[4] = {0, 0, 0, 0};
                for (int k = -reach; k <= reach; ++k) {
                    const int sx = vertical ? x : std::clamp(x + k, 0, width - 1);
                    const int sy = vertical ? std::clamp(y + k, 0, height - 1) : y;
                    const QRgb p = reinterpret_cast<const QRgb*>(from.constScanLine(sy))[sx];
                    const double w = weights[std::size_t(k + reach)];
                    sum[0] += w * qRed(p);
                    sum[1] += w * qGreen(p);
                    sum[2] += w * qBlue(p);
                    sum[3] += w * qAlpha(p);
                }
                const auto byte = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
                out[x] = qRgba(byte(sum[0]), byte(sum[1]), byte(sum[2]), byte(sum[3]));
            }
        }
    };
    QImage across(picture.size(), QImage::Format_ARGB32_Premultiplied);
    pass(picture, across, false);
    pass(across, picture, true);
}

QRect grown(const QRectF& rect, double by)
{
    return rect.adjusted(-by, -by, by, by).toAlignedRect();
}

// Rounded means of sums under 2^17 by a count of 1 to 256, by one multiplication each: with
// m = ceil(2^32 / count), (x m) >> 32 errs above x / count by less than 2^-15, which is less
// than the 1 / count a quotient's fraction keeps from the next whole number.
class Divider {
public:
    explicit Divider(std::uint32_t count)
        : half_(count / 2), by_((std::uint64_t(1) << 32) / count + ((std::uint64_t(1) << 32) % count != 0))
    {
    }
    std::uint32_t operator()(std::uint32_t sum) const { return std::uint32_t((std::uint64_t(sum + half_) * by_) >> 32); }
    // The pixel of a block's sums: alpha and green in `ag`'s 16-bit lanes, red and blue in `rb`'s.
    QRgb mean(std::uint32_t ag, std::uint32_t rb) const
    {
        return ((*this)(ag >> 16) << 24) | ((*this)(rb >> 16) << 16) | ((*this)(ag & 0xffff) << 8) | (*this)(rb & 0xffff);
    }

private:
    std::uint32_t half_;
    std::uint64_t by_;
};

// Each `step` × `step` block of `picture`'s part `source` averaged into one pixel (the last
// blocks of a row or column over what they hold): the block row summed down its columns, two
// channels to a word, then across each block.
QImage reduced(const QImage& picture, const QRect& source, int step)
{
    const int width = (source.width() + step - 1) / step;
    const int height = (source.height() + step - 1) / step;
    QImage small(width, height, QImage::Format_ARGB32_Premultiplied);
    std::vector<std::uint32_t> alphaGreen(static_cast<std::size_t>(source.width()));
    std::vector<std::uint32_t> redBlue(static_cast<std::size_t>(source.width()));
    const qsizetype line = picture.bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRgb* corner = reinterpret_cast<const QRgb*>(picture.constBits()) + source.top() * line + source.left();
    const int full = source.width() / step;
    const int left = source.width() - full * step;
    for (int by = 0; by < height; ++by) {
        const int rows = std::min(step, source.height() - by * step);
        RecordingKernels::sumChannels(corner + by * step * line, line, rows, source.width(), alphaGreen.data(),
                                      redBlue.data());
        QRgb* out = reinterpret_cast<QRgb*>(small.scanLine(by));
        const std::uint32_t* ags = alphaGreen.data();
        const std::uint32_t* rbs = redBlue.data();
        // A block's sums stay within their 16-bit lanes (16 × 16 × 255 at most).
        const std::uint32_t count = std::uint32_t(step * rows);
        if ((count & (count - 1)) == 0) {
            // Whole blocks of a power of two pixels are shifted, both lanes of a word at once:
            // a quotient fits its lane's low byte, and what the upper lane shifts down lands
            // above it, where the mask takes it off.
            const int shift = std::countr_zero(count);
            const std::uint32_t half = (count / 2) * 0x00010001u;
            for (int bx = 0; bx < full; ++bx, ags += step, rbs += step) {
                std::uint32_t ag = half, rb = half;
                for (int x = 0; x < step; ++x)
                    ag += ags[x], rb += rbs[x];
                out[bx] = (((ag >> shift) & 0x00ff00ffu) << 8) | ((rb >> shift) & 0x00ff00ffu);
            }
        } else {
            const Divider whole(count);
            for (int bx = 0; bx < full; ++bx, ags += step, rbs += step) {
                std::uint32_t ag = 0, rb = 0;
                for (int x = 0; x < step; ++x)
                    ag += ags[x], rb += rbs[x];
                out[bx] = whole.mean(ag, rb);
            }
        }
        if (left > 0) {
            std::uint32_t ag = 0, rb = 0;
            for (int x = 0; x < left; ++x)
                ag += ags[x], rb += rbs[x];
            out[full] = Divider(std::uint32_t(left * rows)).mean(ag, rb);
        }
    }
    return small;
}

constexpr int largestStep = 16;

// `picture`'s part `region` blurred with a Gaussian of `sigma`, from a source reaching 3σ
// further (cut to the picture, its edge pixels repeated beyond). Strong blurs run on a copy
// scaled down by floor(σ / 6), which costs about what a weak one does.
QImage blurred(const QImage& picture, const QRect& region, double sigma)
{
    const QRect source = grown(region, 3 * sigma).intersected(picture.rect());
    const int step = std::clamp(int(std::floor(sigma / 6)), 1, largestStep);
    if (step == 1) {
        QImage copy = picture.copy(source);
        RecordingKernels::blur(copy, boxRadius(sigma));
        return copy.copy(region.translated(-source.topLeft()));
    }
    QImage small = reduced(picture, source, step);
    RecordingKernels::blur(small, boxRadius(sigma / step));
    QImage fill(region.size(), QImage::Format_ARGB32_Premultiplied);
    fill.fill(Qt::transparent);
    // A reduced pixel stands for the centre of its block.
    const QPointF from = QPointF(region.topLeft() - source.topLeft()) / step;
    RecordingKernels::scaleInto(fill, fill.rect(), small, QRectF(from, QSizeF(region.size()) / step));
    return fill;
}

// How much a mask covers each pixel of its region, 0 to 255: the shape a pixel larger than the
// mask, and with a soft edge of `feather` pixels a larger one blurred, the more covering of
// the two. A sharp rectangle is kept as its coverage across and down.
class Coverage {
public:
    Coverage(const RecordingMask& mask, const QRectF& rect, double feather, double radius, const QRect& area)
        : area_(area)
    {
        const QRectF sharp = rect.adjusted(-1, -1, 1, 1);
        if (mask.shape == RecordingMaskShape::rectangle && radius <= 0 && feather < 1) {
            const std::vector<int> columns = spans(sharp.left(), sharp.right(), area.left(), area.width());
            across_.assign(columns.begin(), columns.end());
            down_ = spans(sharp.top(), sharp.bottom(), area.top(), area.height());
            const auto first = std::find(across_.begin(), across_.end(), 255);
            const auto last = std::find_if(first, across_.end(), [](int c) { return c != 255; });
            fullAcross_ = {int(first - across_.begin()), int(last - across_.begin())};
            return;
        }
        shape_ = RecordingMasksPainter::outline(mask.shape, sharp, radius > 0 ? radius + 1 : 0, area);
        if (feather < 1)
            return;
        const double half = feather / 2;
        QImage halo = RecordingMasksPainter::outline(mask.shape, rect.adjusted(-half, -half, half, half),
                                                     radius > 0 ? radius + half : 0, area);
        gaussian(halo, feather * 0.25);
        for (int y = 0; y < shape_.height(); ++y) {
            QRgb* into = reinterpret_cast<QRgb*>(shape_.scanLine(y));
            const QRgb* soft = reinterpret_cast<const QRgb*>(halo.constScanLine(y));
            for (int x = 0; x < shape_.width(); ++x)
                if (qAlpha(soft[x]) > qAlpha(into[x]))
                    into[x] = soft[x];
        }
    }

    const QRect& area() const { return area_; }

    // Columns [first, last) of row `y` known to be wholly covered (an empty span when none
    // is known); the rest is read through `row`.
    std::pair<int, int> full(int y) const
    {
        if (!shape_.isNull() || down_[std::size_t(y)] != 255)
            return {0, 0};
        return fullAcross_;
    }

    // Row `y` of the area (0 its top), one value a pixel.
    void row(int y, std::uint8_t* into) const
    {
        if (shape_.isNull()) {
            const int down = down_[std::size_t(y)];
            if (down == 255)
                std::copy(across_.begin(), across_.end(), into);
            else
                for (std::size_t x = 0; x < across_.size(); ++x)
                    into[x] = std::uint8_t((across_[x] * down + 127) / 255);
            return;
        }
        const QRgb* line = reinterpret_cast<const QRgb*>(shape_.constScanLine(y));
        for (int x = 0; x < area_.width(); ++x)
            into[x] = std::uint8_t(qAlpha(line[x]));
    }

private:
    // How much of each of `count` pixels from `first` on lies between `from` and `to`.
    static std::vector<int> spans(double from, double to, int first, int count)
    {
        std::vector<int> covered(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const double inside = std::min<double>(first + i + 1, to) - std::max<double>(first + i, from);
            covered[std::size_t(i)] = int(std::lround(std::clamp(inside, 0.0, 1.0) * 255));
        }
        return covered;
    }

    QRect area_;
    QImage shape_;
    std::vector<std::uint8_t> across_;
    std::vector<int> down_;
    std::pair<int, int> fullAcross_{0, 0};
};

// The fill laid into `picture` through the coverage: the fill where it covers, the picture
// where it does not, the two mixed between. `fillRow(y, scratch)` gives row `y` of the fill
// over the region (0 its top), in `scratch` or elsewhere.
template <typename FillRow> void blendInto(QImage& picture, const Coverage& coverage, FillRow fillRow)
{
    const QRect& region = coverage.area();
    std::vector<std::uint8_t> covered(std::size_t(region.width()));
    std::vector<QRgb> scratch(std::size_t(region.width()));
    for (int y = 0; y < region.height(); ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(region.top() + y)) + region.left();
        const QRgb* over = fillRow(y, scratch.data());
        const auto [fullFirst, fullLast] = coverage.full(y);
        if (fullLast > fullFirst)
            std::memcpy(out + fullFirst, over + fullFirst, std::size_t(fullLast - fullFirst) * sizeof(QRgb));
        coverage.row(y, covered.data());
        auto mixed = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const int c = covered[std::size_t(x)];
                if (c == 0)
                    continue;
                if (c == 255) {
                    out[x] = over[x];
                    continue;
                }
                const QRgb above = over[x], under = out[x];
                auto mix = [c](int a, int b) { return (a * c + b * (255 - c) + 127) / 255; };
                out[x] = qRgba(mix(qRed(above), qRed(under)), mix(qGreen(above), qGreen(under)),
                               mix(qBlue(above), qBlue(under)), mix(qAlpha(above), qAlpha(under)));
            }
        };
        if (fullLast > fullFirst) {
            mixed(0, fullFirst);
            mixed(fullLast, region.width());
        } else {
            mixed(0, region.width());
        }
    }
}

// A pixelation of `picture`'s part `region` in blocks of `block` pixels whose grid starts at
// `anchor`: each block takes the colour at its centre of the picture blurred by 0.42 of a
// block. That blur is taken from the blocks' means: at a block's centre a Gaussian of 0.42
// block weighs its own block 0.766 and each neighbour 0.117 on each axis (the rest is under
// 0.0002), so the means smoothed by (0.117, 0.766, 0.117) across and down give it, each
// pixel read once. Blocks beyond the picture repeat its edge blocks.
void pixelateInto(QImage& picture, const Coverage& coverage, double block, QPointF anchor)
{
    const QRect& region = coverage.area();
    auto blockAt = [block](double at, double origin) { return int(std::floor((at + 0.5 - origin) / block)); };
    // The blocks the region touches and one more each side.
    const int firstX = blockAt(region.left(), anchor.x()) - 1, lastX = blockAt(region.right(), anchor.x()) + 1;
    const int firstY = blockAt(region.top(), anchor.y()) - 1, lastY = blockAt(region.bottom(), anchor.y()) + 1;
    const int across = lastX - firstX + 1, down = lastY - firstY + 1;
    // The pixels of those blocks inside the picture.
    const int left = std::max(0, int(std::ceil(anchor.x() + firstX * block - 0.5)));
    const int right = std::min(picture.width() - 1, int(std::ceil(anchor.x() + (lastX + 1) * block - 0.5)) - 1);
    const int top = std::max(0, int(std::ceil(anchor.y() + firstY * block - 0.5)));
    const int bottom = std::min(picture.height() - 1, int(std::ceil(anchor.y() + (lastY + 1) * block - 0.5)) - 1);

    std::vector<int> columnBlock(std::size_t(std::max(right - left + 1, 0)));
    for (int x = left; x <= right; ++x)
        columnBlock[std::size_t(x - left)] = std::clamp(blockAt(x, anchor.x()) - firstX, 0, across - 1);
    // Sums of alpha, red, green and blue a block, and the pixels counted.
    std::vector<std::uint32_t> sums(std::size_t(across) * std::size_t(down) * 4, 0);
    std::vector<std::uint32_t> counts(std::size_t(across) * std::size_t(down), 0);
    // Each block row's pixels summed down their columns (two channels to a word: a block is
    // at most 257 pixels high here), then across each block's run of columns.
    std::vector<std::uint32_t> columnAlphaGreen(columnBlock.size()), columnRedBlue(columnBlock.size());
    // Where each block's run of columns begins, and the end of the last.
    std::vector<int> runStarts;
    for (std::size_t x = 0; x < columnBlock.size(); ++x)
        if (x == 0 || columnBlock[x] != columnBlock[x - 1])
            runStarts.push_back(int(x));
    runStarts.push_back(int(columnBlock.size()));
    for (int y = top; y <= bottom;) {
        const int j = std::clamp(blockAt(y, anchor.y()) - firstY, 0, down - 1);
        int rows = 0;
        while (y + rows <= bottom && std::clamp(blockAt(y + rows, anchor.y()) - firstY, 0, down - 1) == j)
            ++rows;
        RecordingKernels::sumChannels(reinterpret_cast<const QRgb*>(picture.constScanLine(y)) + left,
                                      picture.bytesPerLine() / qsizetype(sizeof(QRgb)), rows, int(columnBlock.size()),
                                      columnAlphaGreen.data(), columnRedBlue.data());
        y += rows;
        for (std::size_t run = 0; run + 1 < runStarts.size(); ++run) {
            std::uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int x = runStarts[run], end = runStarts[run + 1]; x < end; ++x) {
                const std::uint32_t ag = columnAlphaGreen[std::size_t(x)], rb = columnRedBlue[std::size_t(x)];
                a += ag >> 16, g += ag & 0xffff, r += rb >> 16, b += rb & 0xffff;
            }
            const std::size_t at = std::size_t(j) * std::size_t(across) + std::size_t(columnBlock[std::size_t(runStarts[run])]);
            std::uint32_t* sum = &sums[at * 4];
            sum[0] += a, sum[1] += r, sum[2] += g, sum[3] += b;
            counts[at] += std::uint32_t((runStarts[run + 1] - runStarts[run]) * rows);
        }
    }

    // The means, in floats for the smoothing; a block with no pixel takes its nearest one's.
    std::vector<float> means(sums.size(), 0);
    for (std::size_t at = 0; at < counts.size(); ++at)
        for (std::size_t c = 0; c < 4 && counts[at]; ++c)
            means[at * 4 + c] = float(sums[at * 4 + c]) / float(counts[at]);
    // The blocks holding pixels are a rectangle of the grid (the grid is cut to the picture only
    // at its edges): a block beyond it, or beyond the grid, takes the nearest one inside.
    int heldLeft = across, heldRight = -1, heldTop = down, heldBottom = -1;
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i)
            if (counts[std::size_t(j) * std::size_t(across) + std::size_t(i)]) {
                heldLeft = std::min(heldLeft, i), heldRight = std::max(heldRight, i);
                heldTop = std::min(heldTop, j), heldBottom = std::max(heldBottom, j);
            }
    if (heldRight < 0)
        return;
    // Blocks beyond that rectangle, or beyond the grid, are read as the nearest one inside.
    auto heldAt = [&](int i, int j) {
        return &means[(std::size_t(std::clamp(j, heldTop, heldBottom)) * std::size_t(across) +
                       std::size_t(std::clamp(i, heldLeft, heldRight))) *
                      4];
    };
    constexpr float side = 0.117f, middle = 1 - 2 * side;
    // Smoothed across, row by row; then down, for the blocks over the region only.
    std::vector<float> across1(means.size());
    for (int j = 0; j < down; ++j) {
        float* out = &across1[std::size_t(j) * std::size_t(across) * 4];
        for (int i = 0; i < across; ++i) {
            const float* before = heldAt(i - 1, j);
            const float* here = heldAt(i, j);
            const float* after = heldAt(i + 1, j);
            for (std::size_t c = 0; c < 4; ++c)
                out[std::size_t(i) * 4 + c] = side * (before[c] + after[c]) + middle * here[c];
        }
    }
    const int innerAcross = across - 2;
    std::vector<QRgb> colours(std::size_t(innerAcross) * std::size_t(down - 2));
    auto byte = [](float v) { return int(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    for (int j = 1; j < down - 1; ++j) {
        const float* above = &across1[std::size_t(j - 1) * std::size_t(across) * 4];
        const float* here = &across1[std::size_t(j) * std::size_t(across) * 4];
        const float* below = &across1[std::size_t(j + 1) * std::size_t(across) * 4];
        QRgb* out = &colours[std::size_t(j - 1) * std::size_t(innerAcross)];
        for (int i = 1; i < across - 1; ++i) {
            int channel[4];
            for (std::size_t c = 0; c < 4; ++c) {
                const std::size_t at = std::size_t(i) * 4 + c;
                channel[c] = byte(side * (above[at] + below[at]) + middle * here[at]);
            }
            const int alpha = channel[0];
            out[i - 1] = qRgba(std::min(channel[1], alpha), std::min(channel[2], alpha), std::min(channel[3], alpha),
                               alpha);
        }
    }
    // The region's columns in runs of one block each.
    struct Run {
        int from, count, block;
    };
    std::vector<Run> runs;
    for (int x = 0; x < region.width(); ++x) {
        const int i = std::clamp(blockAt(region.left() + x, anchor.x()) - firstX - 1, 0, innerAcross - 1);
        if (!runs.empty() && runs.back().block == i)
            ++runs.back().count;
        else
            runs.push_back({x, 1, i});
    }
    // The rows of one block row are alike: each is made once.
    int made = -1;
    blendInto(picture, coverage, [&](int y, QRgb* scratch) {
        const int j = std::clamp(blockAt(region.top() + y, anchor.y()) - firstY - 1, 0, down - 3);
        if (j != made) {
            const QRgb* row = &colours[std::size_t(j) * std::size_t(innerAcross)];
            for (const Run& run : runs)
                std::fill_n(scratch + run.from, run.count, row[run.block]);
            made = j;
        }
        return static_cast<const QRgb*>(scratch);
    });
}

// Everything but the holes darkened by black at `dim`: one veil for every spotlight shown.
void veil(QImage& picture, const std::vector<Coverage>& spots, double dim)
{
    QRect joined;
    for (const Coverage& spot : spots)
        joined |= spot.area();
    // The holes joined, each pixel as open as its most open hole.
    std::vector<std::uint8_t> open(std::size_t(joined.width()) * std::size_t(joined.height()), 0);
    std::vector<std::uint8_t> row;
    for (const Coverage& spot : spots) {
        const QRect& area = spot.area();
        row.resize(std::size_t(area.width()));
        for (int y = 0; y < area.height(); ++y) {
            spot.row(y, row.data());
            std::uint8_t* into = &open[std::size_t(area.top() + y - joined.top()) * std::size_t(joined.width()) +
                                       std::size_t(area.left() - joined.left())];
            for (int x = 0; x < area.width(); ++x)
                into[x] = std::max(into[x], row[std::size_t(x)]);
        }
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
    std::vector<Coverage> spots;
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
        Coverage coverage(*mask, rect, feather, radius, region);
        switch (mask->kind) {
        case RecordingMaskKind::spotlight:
            spots.push_back(std::move(coverage));
            dim = std::max(dim, std::isfinite(mask->dim) ? std::clamp(mask->dim, 0.0, 0.9) : 0.0);
            break;
        case RecordingMaskKind::blur: {
            const double strength =
                !std::isfinite(mask->blur) ? 17 : (mask->blur > 0 ? 2 + 30 * std::min(mask->blur, 1.0) : 2);
            const QImage fill = blurred(picture, region, strength * perPoint);
            blendInto(picture, coverage, [&fill](int y, QRgb*) {
                return reinterpret_cast<const QRgb*>(fill.constScanLine(y));
            });
            break;
        }
        case RecordingMaskKind::pixelate:
            pixelateInto(picture, coverage, std::max(mask->blockSize * perPoint, 2.0), rect.topLeft());
            break;
        case RecordingMaskKind::solid: {
            const RecordingColour& colour = mask->colour;
            auto channel = [](double v) { return std::isfinite(v) ? int(std::lround(std::clamp(v, 0.0, 1.0) * 255)) : 0; };
            const std::vector<QRgb> row(std::size_t(region.width()),
                                        qRgba(channel(colour.red), channel(colour.green), channel(colour.blue), 255));
            blendInto(picture, coverage, [&row](int, QRgb*) { return row.data(); });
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
