/*
 * Checks the pixel kernels for scaling, blending, averaging, blurring and summing against slow
 * references written here, against Qt, or against simpler kernels run one after the other. Inputs
 * come from noisePicture(), which repeats for a seed, and largestGap() boils two pictures down to
 * one number. Where a kernel takes Lanes, the plain and the widest ones must give the same pixels
 * or both meet the same reference, each starting from its own copy of one picture. The band tests
 * count the work handed out across threads. The painter and canvas tests compare an object that
 * has drawn before with a fresh one, so that nothing kept goes stale.
 */
#include "editor/tracks/camera/recording_camera_painter.h"
#include "editor/tracks/canvas/recording_canvas_render.h"
#include "editor/composition/recording_kernels.h"
#include "media/picture_buffers.h"

#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

using RecordingKernels::Lanes;

// A picture of `size` whose pixels vary from each to the next, premultiplied (`alpha`) or
// opaque RGB32, the same for the same seed.
QImage noisePicture(QSize size, bool alpha, std::uint32_t seed)
{
    QImage picture(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Unsigned arithmetic wraps round by definition, so a seed gives the same pixels everywhere,
    // and a failure can be repeated.
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int a = alpha ? int(state >> 24) : 255;
            // Scaling each colour by the alpha keeps it at or below it, as premultiplied pixels
            // need: 200 under an alpha of 128 becomes 100. With an alpha of 255 it stays as it is.
            const auto part = [&](int shift) { return int((state >> shift) & 255) * a / 255; };
            row[x] = qRgba(part(16), part(8), part(0), a);
        }
    }
    return picture;
}

// The worst single channel counts, not a sum or mean, so one channel far off can't hide behind
// three that match.
int channelGap(QRgb p, QRgb q)
{
    return std::max({std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                     std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// The largest channel difference over `area` of two pictures of one size.
int largestGap(const QImage& a, const QImage& b, QRect area)
{
    int gap = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            gap = std::max(gap, channelGap(a.pixel(x, y), b.pixel(x, y)));
    return gap;
}

// Bilinear sampling in floating point at pixel centres, edges clamped to `from`, laid over
// `onto` — what the resampling is meant to give before rounding.
QImage exactScale(QImage onto, QRect to, const QImage& source, QRectF from, bool mirror)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The crop is widened to whole pixels and its edge pixels are repeated beyond it. A crop at
    // (5.5, 3.25) of 20.5 by 11 reads columns 5 to 25 and rows 3 to 14; pixels outside these never
    // mix in.
    const QRect bounds = from.toAlignedRect().intersected(picture.rect());
    auto channels = [&](int x, int y) {
        const QRgb p = picture.pixel(std::clamp(x, bounds.left(), bounds.right()),
                                     std::clamp(y, bounds.top(), bounds.bottom()));
        return std::array<double, 4>{double(qAlpha(p)), double(qRed(p)), double(qGreen(p)),
                                     double(qBlue(p))};
    };
    // Only the part of `to` that lies on the picture is visited, while positions still count from
    // the whole rectangle's edge. Clipping therefore doesn't shift or stretch what is seen.
    for (int y = std::max(to.top(), 0); y <= std::min(to.bottom(), onto.height() - 1); ++y)
        for (int x = std::max(to.left(), 0); x <= std::min(to.right(), onto.width() - 1); ++x) {
            // Mirrored, the count runs from the right edge, so the rightmost column takes the
            // crop's first sample.
            const int j = mirror ? to.right() - x : x - to.left();
            // The halves move between pixel edges and pixel centres. For 72 columns from 28 on,
            // drawn 27 wide, the first lands at 28 + 0.5 * 72 / 27 - 0.5 = 28.83: a sixth of
            // column 28 and five sixths of column 29.
            const double u = from.left() + (j + 0.5) * from.width() / to.width() - 0.5;
            const double v = from.top() + (y - to.top() + 0.5) * from.height() / to.height() - 0.5;
            // Floor and not a plain cast, because enlarging gives positions just before the first
            // pixel. For 48 rows drawn 60 high, v starts at -0.1: floor gives row -1 with weight
            // 0.9 for the next, and both clamp to row 0. A cast would give row 0 and a negative
            // weight.
            const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
            const double fx = u - x0, fy = v - y0;
            const auto tl = channels(x0, y0), tr = channels(x0 + 1, y0);
            const auto bl = channels(x0, y0 + 1), br = channels(x0 + 1, y0 + 1);
            int c[4];
            for (std::size_t i = 0; i < 4; ++i)
                c[i] = int(std::lround((tl[i] * (1 - fx) + tr[i] * fx) * (1 - fy) +
                                       (bl[i] * (1 - fx) + br[i] * fx) * fy));
            const QRgb under = onto.pixel(x, y);
            // Source over for premultiplied pixels: the sample is added whole and what lies under
            // it is kept by the share the sample's alpha leaves free. An opaque sample keeps
            // nothing of it.
            const double keep = 1 - c[0] / 255.0;
            onto.setPixel(x, y,
                          qRgba(int(std::lround(c[1] + qRed(under) * keep)),
                                int(std::lround(c[2] + qGreen(under) * keep)),
                                int(std::lround(c[3] + qBlue(under) * keep)),
                                int(std::lround(c[0] + qAlpha(under) * keep))));
        }
    return onto;
}

} // namespace

TEST(RecordingKernels, ScaleIntoSamplesBilinearlyAtPixelCentresWithEitherLanes)
{
    struct Case {
        const char* name;
        QSize source;
        QRectF from;
        QRect to;
        bool mirror;
        bool alpha;
    };
    // Between them the cases cover enlarging and shrinking, fractional crops, mirroring, clear
    // pixels and targets that leave the picture. The last five are wider than the small bubbles,
    // so that whole blocks of pixels as well as leftovers at a row's end get their turn.
    const Case cases[] = {
        {"a screen into a padded window", QSize(192, 108), QRectF(0, 0, 192, 108),
         QRect(15, 9, 161, 91), false, false},
        {"a camera's middle into a small bubble", QSize(128, 72), QRectF(28, 0, 72, 72),
         QRect(3, 4, 27, 27), false, false},
        {"the same, mirrored", QSize(128, 72), QRectF(28, 0, 72, 72), QRect(3, 4, 27, 27), true,
         false},
        {"a fractional crop, enlarged", QSize(40, 30), QRectF(5.5, 3.25, 20.5, 11),
         QRect(0, 0, 97, 53), false, false},
        {"a half-clear picture laid over what is there", QSize(64, 48), QRectF(0, 0, 64, 48),
         QRect(10, 6, 51, 38), false, true},
        {"a window reaching past the picture's edges", QSize(64, 48), QRectF(0, 0, 64, 48),
         QRect(-20, 70, 150, 60), false, false},
        // Shrunk enough for the sixteen-pixel windows, ending mid-block and cut at the left.
        {"a camera shrunk to a third", QSize(400, 120), QRectF(40, 0, 240, 120),
         QRect(5, 5, 90, 45), false, false},
        {"the same, mirrored and half-clear", QSize(400, 120), QRectF(40, 0, 240, 120),
         QRect(5, 5, 90, 45), true, true},
        {"a fractional crop shrunk, cut at the left", QSize(400, 120), QRectF(13.4, 2.6, 301.7, 90),
         QRect(-7, 3, 113, 34), false, false},
        {"a picture shrunk five times", QSize(640, 96), QRectF(0, 0, 640, 96), QRect(1, 2, 123, 19),
         true, false},
        {"a picture shrunk by a little more than a third", QSize(300, 80), QRectF(0, 0, 300, 80),
         QRect(0, 0, 197, 53), false, true},
    };
    for (const Case& c : cases) {
        const QImage source = noisePicture(c.source, c.alpha, 7);
        // The picture drawn on is half-clear itself, so the alpha left behind is tested along with
        // the colours.
        const QImage under = noisePicture(QSize(200, 120), true, 3);
        const QImage expected = exactScale(under, c.to, source, c.from, c.mirror);
        QImage plain = under;
        RecordingKernels::scaleInto(plain, c.to, source, c.from, c.mirror, Lanes::plain);
        // Two roundings to eight bits and eight-bit weights: within two levels of exact.
        EXPECT_LE(largestGap(plain, expected, under.rect()), 2) << c.name;
        QImage wide = under;
        RecordingKernels::scaleInto(wide, c.to, source, c.from, c.mirror, Lanes::widest);
        // No tolerance between the lanes: a choice made by the processor must not change a
        // picture. It also carries the bound just checked for the plain lanes over to the widest.
        EXPECT_EQ(largestGap(wide, plain, under.rect()), 0) << c.name;
    }
}

TEST(RecordingKernels, ScaleIntoDrawsWhatQtsSmoothTransformDraws)
{
    // Stripes two pixels wide show a sample taken half a pixel off at once.
    QImage stripes(96, 54, QImage::Format_RGB32);
    // The cells are two pixels wide and three high, so a shift along either axis shows.
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, ((x / 2 + y / 3) % 2) ? qRgb(240, 240, 240) : qRgb(20, 40, 90));
    const QRect to(7, 5, 81, 45);
    QImage ours(100, 60, QImage::Format_ARGB32_Premultiplied);
    ours.fill(Qt::transparent);
    QImage qts = ours;
    RecordingKernels::scaleInto(ours, to, stripes, stripes.rect());
    {
        // The painter's block ends before the pictures are compared, so Qt's drawing is finished
        // by then.
        QPainter painter(&qts);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(to), stripes, QRectF(stripes.rect()));
    }
    // Qt weighs its samples more coarsely when it shrinks a picture.
    EXPECT_LE(largestGap(ours, qts, ours.rect()), 12);
    // The pixel left of the target is untouched, and its last one, at right() and bottom(), is
    // fully opaque: the edges neither spill over nor fade out.
    EXPECT_EQ(qAlpha(ours.pixel(to.left() - 1, to.top())), 0);
    EXPECT_EQ(qAlpha(ours.pixel(to.right(), to.bottom())), 255);
}

TEST(RecordingKernels, OverIntoAndKeepCoverageBlendAsQPainterDoes)
{
    const QImage under = noisePicture(QSize(40, 30), true, 11);
    // Of the 23 columns, 25 to 39 land on the picture and eight fall off its right side; the top
    // four of 17 rows are cut off above.
    const QPoint at(25, -4); // partly outside
    // Half-clear pixels, and opaque ones with a clear band through them.
    QImage opaque =
        noisePicture(QSize(23, 17), false, 5).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Five clear pixels from column 9 on, in rows that are otherwise opaque, so that one row
    // switches between the two extremes.
    for (int y = 0; y < opaque.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(opaque.scanLine(y)) + 9, 5, 0u);
    for (const QImage& over : {noisePicture(QSize(23, 17), true, 5), opaque}) {
        // Qt's own result for a mode and opacity, drawn on a fresh copy of `under` each time, to
        // hold the kernels against.
        const auto byQPainter = [&](double opacity, QPainter::CompositionMode mode) {
            QImage picture = under;
            QPainter painter(&picture);
            painter.setOpacity(opacity);
            painter.setCompositionMode(mode);
            painter.drawImage(at, over);
            return picture;
        };
        struct Case {
            const char* name;
            QImage expected;
            std::function<void(QImage&, Lanes)> ours;
            int tolerance; // Qt rounds an opacity to 1/256 first
        };
        const Case cases[] = {
            {"source over", byQPainter(1, QPainter::CompositionMode_SourceOver),
             [&](QImage& p, Lanes l) { RecordingKernels::overInto(p, over, at, 1, l); }, 0},
            {"source over at half opacity", byQPainter(0.5, QPainter::CompositionMode_SourceOver),
             [&](QImage& p, Lanes l) { RecordingKernels::overInto(p, over, at, 0.5, l); }, 2},
            {"destination in", byQPainter(1, QPainter::CompositionMode_DestinationIn),
             [&](QImage& p, Lanes l) { RecordingKernels::keepCoverage(p, over, at, l); }, 0},
        };
        for (const Case& c : cases)
            for (const Lanes lanes : {Lanes::plain, Lanes::widest}) {
                QImage ours = under;
                c.ours(ours, lanes);
                // The whole of `under` is compared, not just where `over` lies, so a stray write
                // beside it would be caught too.
                EXPECT_LE(largestGap(ours, c.expected, under.rect()), c.tolerance)
                    << c.name << (lanes == Lanes::plain ? " (plain)" : " (widest)");
            }
    }
}

// The bands of a large picture's work: each item done once whichever threads join in, and what
// a band asks of the bands again done in that band, whole.
TEST(RecordingKernels, BandsDoEveryItemOnceAndKeepNestedWorkInTheirBand)
{
    for (const int items : {1, 7, 1000, 4099}) {
        // Atomic counters, since several threads may add at once. A count of two shows an item
        // handed out twice, and zero one left out.
        std::vector<std::atomic<int>> done(static_cast<std::size_t>(items));
        std::atomic<int> nestedCalls{0}, nestedSplit{0};
        RecordingKernels::inBands(items, 4096, [&](int first, int end) {
            // A band is the half-open range from `first` to `end`, never empty and never past the
            // items. A failed ASSERT leaves only this band's call; its items then stay uncounted
            // and the check after it fails as well.
            ASSERT_LE(0, first);
            ASSERT_LT(first, end);
            ASSERT_LE(end, items);
            for (int i = first; i < end; ++i)
                done[std::size_t(i)].fetch_add(1);
            // Work asked for from inside a band has to arrive as one call for 0 to 500. A call
            // with any other range counts as split.
            RecordingKernels::inBands(500, 4096, [&](int innerFirst, int innerEnd) {
                nestedCalls.fetch_add(1);
                if (innerFirst != 0 || innerEnd != 500)
                    nestedSplit.fetch_add(1);
            });
        });
        // The counters are read as soon as inBands() returns, which relies on it coming back only
        // when all bands are done.
        EXPECT_TRUE(std::all_of(done.begin(), done.end(), [](const std::atomic<int>& d) { return d.load() == 1; }))
            << items << " items";
        // Without this, an inner function that never ran would pass the next check with nothing
        // split.
        EXPECT_GE(nestedCalls.load(), 1);
        EXPECT_EQ(nestedSplit.load(), 0) << items << " items";
    }
}

// Two rounds of bands in one hand-out: each item of each round done once, and no band of the
// second round begun before every band of the first is done, whichever round is too small to
// share out.
TEST(RecordingKernels, BandsOfASecondRoundStartOnceTheFirstIsDone)
{
    // Small and large rounds come in both orders, and either round may be empty. With no items in
    // the first, the second has nothing to wait for, as 0 finished is already all of it.
    const struct {
        int items;
        int thenItems;
    } cases[] = {{1000, 4099}, {4099, 1000}, {1, 1000}, {1000, 1}, {7, 7}, {0, 500}, {500, 0}};
    for (const auto& c : cases) {
        std::vector<std::atomic<int>> done(std::size_t(c.items)),
            thenDone(std::size_t(c.thenItems));
        // `finished` counts items and not bands, because how the work is cut up isn't known here.
        std::atomic<int> finished{0}, early{0};
        RecordingKernels::inBands(
            c.items, 4096,
            [&](int first, int end) {
                for (int i = first; i < end; ++i)
                    done[std::size_t(i)].fetch_add(1);
                // Added after the band's items are marked, so the full number is reached only once
                // the last band has done its work.
                finished.fetch_add(end - first);
            },
            c.thenItems, 4096,
            [&](int first, int end) {
                // Seen at the start of a second-round band: any number short of the first round's
                // items means that this band began too soon.
                if (finished.load() != c.items)
                    early.fetch_add(1);
                for (int i = first; i < end; ++i)
                    thenDone[std::size_t(i)].fetch_add(1);
            });
        const auto once = [](const std::atomic<int>& d) { return d.load() == 1; };
        EXPECT_TRUE(std::all_of(done.begin(), done.end(), once))
            << c.items << " then " << c.thenItems;
        EXPECT_TRUE(std::all_of(thenDone.begin(), thenDone.end(), once))
            << c.items << " then " << c.thenItems;
        EXPECT_EQ(early.load(), 0) << c.items << " then " << c.thenItems;
    }
}

// Pictures large enough to be shared out in bands come out as a single pass over them would.
TEST(RecordingKernels, LargePicturesInBandsGiveOnePassPixels)
{
    for (const bool alpha : {false, true}) {
        const QImage source = noisePicture(QSize(720, 540), alpha, 21);
        const QImage under = noisePicture(QSize(700, 520), true, 4);
        // The target sticks out three columns at the left and two rows at the bottom, 5 + 517 =
        // 522 of 520, so bands are also tested together with clipping.
        const QRect to(-3, 5, 690, 517);
        // Across, 690 columns go to 690 but start at 12.5, so each sample lies midway between two
        // pixels and takes half of each. Down, 520 rows go to 517 and the weights change from row
        // to row.
        const QRectF from(12.5, 3, 690, 520);
        const QImage expected = exactScale(under, to, source, from, true);
        QImage plain = under, wide = under;
        RecordingKernels::scaleInto(plain, to, source, from, true, Lanes::plain);
        RecordingKernels::scaleInto(wide, to, source, from, true, Lanes::widest);
        EXPECT_LE(largestGap(plain, expected, under.rect()), 2) << alpha;
        EXPECT_EQ(largestGap(wide, plain, under.rect()), 0) << alpha;
    }
    const QImage under = noisePicture(QSize(640, 480), true, 8);
    // Half-clear pixels, with a clear band and an opaque one wide enough for whole steps of eight.
    QImage over = noisePicture(QSize(611, 470), true, 9);
    const QImage opaque = noisePicture(QSize(611, 470), false, 10);
    for (int y = 0; y < over.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(over.scanLine(y));
        // Columns 101 to 137 turn clear and 203 to 263 opaque. Neither run starts at a multiple of
        // eight from the row's start, and 37 and 61 both leave five pixels over after whole steps.
        std::fill_n(row + 101, 37, 0u);
        // Copying raw pixels from an RGB32 picture works here because noisePicture() writes an
        // alpha of 255 into them.
        std::memcpy(row + 203, opaque.constScanLine(y) + 203 * 4, 61 * sizeof(QRgb));
    }
    // Three rows are cut off at the top and two columns at the right: 31 + 611 is 642 of 640.
    const QPoint at(31, -3);
    for (const auto mode : {QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_DestinationIn}) {
        QImage expected = under;
        {
            QPainter painter(&expected);
            painter.setCompositionMode(mode);
            painter.drawImage(at, over);
        }
        for (const Lanes lanes : {Lanes::plain, Lanes::widest}) {
            QImage ours = under;
            if (mode == QPainter::CompositionMode_SourceOver)
                RecordingKernels::overInto(ours, over, at, 1, lanes);
            else
                RecordingKernels::keepCoverage(ours, over, at, lanes);
            EXPECT_EQ(largestGap(ours, expected, under.rect()), 0) << int(mode) << int(lanes);
        }
    }
    // Spans of every length, the last of each row shorter than a step of eight.
    std::vector<RecordingKernels::RowSpan> spans;
    // The step adds the old count and a gap of three before the next count is worked out from it.
    // Row 0 gets spans of 1, 8, 28 and 23 pixels at x = 0, 4, 15 and 46; later counts lie between
    // 1 and 29.
    for (int y = 0; y < over.height(); ++y)
        for (int x = 0, count = 1 + y % 11; x + count <= over.width(); x += count + 3, count = 1 + (count * 7 + y) % 29)
            spans.push_back({y, x, count});
    // `masked` holds `over` inside the spans and is clear between them. Laying all of it must
    // therefore equal laying the spans alone, which makes overInto() the reference for
    // overSpans().
    QImage masked(over.size(), QImage::Format_ARGB32_Premultiplied);
    masked.fill(Qt::transparent);
    for (const RecordingKernels::RowSpan& span : spans)
        std::memcpy(reinterpret_cast<QRgb*>(masked.scanLine(span.y)) + span.x,
                    reinterpret_cast<const QRgb*>(over.constScanLine(span.y)) + span.x,
                    std::size_t(span.count) * sizeof(QRgb));
    for (const double opacity : {1.0, 0.6}) {
        QImage expected = under;
        RecordingKernels::overInto(expected, masked, at, opacity, Lanes::plain);
        for (const Lanes lanes : {Lanes::plain, Lanes::widest}) {
            QImage ours = under;
            RecordingKernels::overSpans(ours, masked, spans, at, opacity, lanes);
            EXPECT_EQ(largestGap(ours, expected, under.rect()), 0) << opacity << int(lanes);
        }
    }
}

// Each pixel of a picture made small is the rounded mean of its block, computed here the slow way;
// only the rows asked for are written.
TEST(RecordingKernels, MeanDownGivesEachBlocksMeanInTheRowsAsked)
{
    // `first` and `end` are the rows asked for, `end` not included. On the white cases: 257 * 255
    // is 65535, the most that 16 bits hold, and the 17 by 16 blocks of the last one reach 272 *
    // 255 = 69360.
    const struct {
        QSize from;
        QSize to;
        int first;
        int end;
        bool white = false;
    } cases[] = {
        {{480, 480}, {40, 40}, 0, 40},   // blocks of twelve
        {{301, 173}, {23, 11}, 0, 11},   // blocks of unequal sizes
        {{97, 61}, {97, 61}, 0, 61},     // the same size: a copy
        {{64, 600}, {3, 2}, 0, 2},       // blocks taller than a sum of 257 rows holds
        {{120, 90}, {30, 18}, 5, 11},    // some rows only
        // White blocks of 257 pixels fill a 16-bit sum to the brim; of 272, past it.
        {{257, 10}, {1, 10}, 0, 10, true},
        {{272, 256}, {16, 16}, 0, 16, true},
    };
    for (const auto& c : cases) {
        QImage picture = noisePicture(c.from, true, std::uint32_t(c.from.width()));
        if (c.white)
            picture.fill(Qt::white);
        QImage small(c.to, QImage::Format_ARGB32_Premultiplied);
        // A mark no row should lose unless it was asked for; the expected value below starts out
        // as the same colour.
        small.fill(qRgba(1, 2, 3, 4));
        RecordingKernels::meanDown(picture, small, c.first, c.end);
        int wrong = 0;
        for (int y = 0; y < c.to.height(); ++y)
            for (int x = 0; x < c.to.width(); ++x) {
                QRgb expected = qRgba(1, 2, 3, 4);
                if (y >= c.first && y < c.end) {
                    // Block edges are cut down to whole pixels, and a block ends where the next
                    // begins, so no pixel is missed or used twice. For 301 columns to 23 the first
                    // block is 0 to 12, 13 wide, and the last 287 to 300, 14 wide.
                    const int left = x * c.from.width() / c.to.width(), right = (x + 1) * c.from.width() / c.to.width();
                    const int top = y * c.from.height() / c.to.height(), bottom = (y + 1) * c.from.height() / c.to.height();
                    double sums[4] = {};
                    for (int v = top; v < bottom; ++v)
                        for (int u = left; u < right; ++u) {
                            const QRgb p = picture.pixel(u, v);
                            sums[0] += qAlpha(p), sums[1] += qRed(p), sums[2] += qGreen(p), sums[3] += qBlue(p);
                        }
                    const double count = double(right - left) * (bottom - top);
                    // Halves round up: a mean of 99.5 gives 100. The sums are whole numbers far
                    // below what a double holds exactly, so only the division can be inexact.
                    const auto mean = [&](int i) { return int(std::floor(sums[i] / count + 0.5)); };
                    expected = qRgba(mean(1), mean(2), mean(3), mean(0));
                }
                // Wrong pixels are counted and reported once per case, which keeps a broken kernel
                // from flooding the output.
                wrong += small.pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << c.from.width() << "x" << c.from.height() << " to " << c.to.width() << "x"
                            << c.to.height();
    }
}

TEST(RecordingKernels, TheWideBlurGivesThePlainBlursPixels)
{
    // Some radii are larger than a side of the picture, so that the blur's window reaches past
    // both edges at once: 128 on 40 by 40, 12 on a width of 9, 40 on a height of 5.
    const struct {
        QSize size;
        int radius;
        QRect area;
    } cases[] = {
        {{37, 29}, 1, {}},           {{64, 48}, 8, {}},           {{53, 41}, 30, {}},
        {{40, 40}, 128, {}},         {{90, 70}, 5, {7, 3, 61, 50}}, {{9, 300}, 12, {}},
        {{300, 5}, 40, {}},          {{50, 50}, 200, {}}, // beyond the widest radius: plain
    };
    for (const auto& c : cases) {
        const QImage picture = noisePicture(c.size, true, std::uint32_t(c.radius));
        // The blur works in place, so each variant gets its own copy and `picture` stays as the
        // untouched original.
        QImage plain = picture, widest = picture;
        RecordingKernels::blur(plain, c.radius, c.area, Lanes::plain);
        RecordingKernels::blur(widest, c.radius, c.area, Lanes::widest);
        EXPECT_EQ(widest, plain) << c.size.width() << "x" << c.size.height() << " radius " << c.radius;
        // Outside the area nothing changes.
        if (!c.area.isNull()) {
            // The one area given starts at (7, 3), so the picture's first pixel lies outside it.
            EXPECT_EQ(widest.pixel(0, 0), picture.pixel(0, 0));
        }
    }
}

// An opaque picture made premultiplied holds Qt's own conversion's pixels, whatever its width and
// line length, and leaves the source as it was; while a run reuses picture buffers the copy is
// made in one of them.
TEST(RecordingKernels, PremultipliedCopiesOpaquePicturesAsQtDoes)
{
    struct Case {
        QSize size;
        int padding; // bytes after each line of the source
    };
    for (const Case c : {Case{{1, 1}, 0}, Case{{3, 2}, 0}, Case{{7, 5}, 4}, Case{{1366, 9}, 36}, Case{{1920, 2}, 0}}) {
        const QImage noise = noisePicture(c.size, false, 9);
        // The source's lines may be longer than their pixels: 7 pixels take 28 bytes and with 4 of
        // padding 32. Code that took the picture for one unbroken run would drift from the second
        // line on.
        const qsizetype line = qsizetype(c.size.width()) * 4 + c.padding;
        std::vector<uchar> bytes(std::size_t(line * c.size.height()), 0);
        for (int y = 0; y < c.size.height(); ++y)
            std::memcpy(bytes.data() + y * line, noise.constScanLine(y), std::size_t(c.size.width()) * 4);
        // This picture only points into `bytes` and doesn't own them, so the vector has to live as
        // long as `source` is read.
        const QImage source(bytes.data(), c.size.width(), c.size.height(), line, QImage::Format_RGB32);
        const QImage made = RecordingKernels::premultiplied(source);
        ASSERT_EQ(made.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(made, source.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << c.size.width();
        EXPECT_EQ(source, noise);
    }

    const QSize large(1920, 1080);
    // Buffers are reused while this object lives. It is declared ahead of the pictures, so it
    // outlasts them and the checks below.
    const media::PictureBuffers::Use use;
    const QImage screen = noisePicture(large, false, 3);
    {
        const QImage made = RecordingKernels::premultiplied(screen);
        // Exactly one buffer is out on loan while `made` exists, which shows that the copy was
        // made in one.
        EXPECT_EQ(media::PictureBuffers::lentCount(), 1);
        EXPECT_EQ(made, screen.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // With `made` gone at the end of the block, its buffer is idle and waits for the next use. It
    // holds at least 1920 * 4 * 1080 = 8294400 bytes.
    EXPECT_GE(media::PictureBuffers::idleBytes(), std::size_t(large.width()) * 4 * std::size_t(large.height()));
}

TEST(RecordingKernels, ChannelsAddUpColumnByColumnWithEitherLanes)
{
    // Twenty-one columns are two steps of eight and five left over.
    const QImage picture = noisePicture(QSize(21, 3), true, 4);
    for (const Lanes lanes : {Lanes::plain, Lanes::widest}) {
        // Two ways to the same sums: sumChannels() takes all rows at once and replaces what the
        // arrays held, whereas addChannels() takes one row at a time and adds, so its arrays must
        // start at zero.
        for (const bool written : {false, true}) {
            std::vector<std::uint32_t> alphaGreen(21, 0), redBlue(21, 0);
            if (written) {
                // Written over what was there, from the rows in one call.
                std::fill(alphaGreen.begin(), alphaGreen.end(), 0x12345678u);
                std::fill(redBlue.begin(), redBlue.end(), 0x9abcdef0u);
                // The distance between rows is passed in pixels, hence the bytes divided by four.
                RecordingKernels::sumChannels(reinterpret_cast<const QRgb*>(picture.constBits()),
                                              picture.bytesPerLine() / 4, 3, 21, alphaGreen.data(), redBlue.data(), lanes);
            } else {
                for (int y = 0; y < 3; ++y)
                    RecordingKernels::addChannels(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), 21,
                                                  alphaGreen.data(), redBlue.data(), lanes);
            }
            for (int x = 0; x < 21; ++x) {
                int a = 0, r = 0, g = 0, b = 0;
                for (int y = 0; y < 3; ++y) {
                    const QRgb p = picture.pixel(x, y);
                    a += qAlpha(p), r += qRed(p), g += qGreen(p), b += qBlue(p);
                }
                // Two sums share each number, one in the upper and one in the lower 16 bits. Three
                // rows give at most 3 * 255 = 765, so the lower sum can't run over into the upper.
                EXPECT_EQ(alphaGreen[std::size_t(x)], std::uint32_t(a << 16 | g)) << x;
                EXPECT_EQ(redBlue[std::size_t(x)], std::uint32_t(r << 16 | b)) << x;
            }
        }
    }
}

TEST(RecordingCameraPainter, StillPartsFollowEveryChangeOfSizeAndLook)
{
    // One painter draws a run of bubbles of changing size and look; each must be what a
    // painter that never drew before draws, never a still part kept from the one before.
    const QSize frame(320, 180);
    const QImage camera = noisePicture(QSize(160, 90), false, 9);
    const QJsonObject style{{"shown", true},
                            {"position", "bottomRight"},
                            {"size", 0.3},
                            {"shadow", 0.6},
                            {"border", true}};
    const RecordingCameraPainter painter(style, frame, 1, nullptr);
    const QRectF large = painter.rect(0);
    RecordingCameraPainter::Look look = painter.bubbleLook(large.width());
    // Each variant differs from `look` in a single field, so a painter that forgot to compare that
    // field would wrongly use its kept part again.
    RecordingCameraPainter::Look red = look;
    red.borderColour = Qt::red;
    RecordingCameraPainter::Look wide = look;
    wide.borderWidth = 8;
    RecordingCameraPainter::Look square = look;
    square.radius = 0;
    struct Step {
        const char* name;
        QRectF rect;
        RecordingCameraPainter::Look look;
        double opacity;
    };
    const QRectF small = large.adjusted(10, 10, -10, -10);
    // The order matters, as each step follows one it differs from in size, look, opacity or place.
    // Going back to large after the smaller one shows that the return is noticed too.
    const Step steps[] = {
        {"large", large, look, 1},        {"smaller", small, painter.bubbleLook(small.width()), 1},
        {"large again", large, look, 1},  {"red border", large, red, 1},
        {"wider border", large, wide, 1}, {"square", large, square, 1},
        {"fading", large, look, 0.5},     {"moved", large.translated(-40, -30), look, 1},
    };
    const QImage under =
        noisePicture(frame, false, 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const Step& step : steps) {
        QImage drawn = under;
        painter.draw(camera, drawn, step.rect, step.look, step.opacity, 0);
        // A new painter for each step has nothing kept and so gives the reference.
        const RecordingCameraPainter fresh(style, frame, 1, nullptr);
        QImage expected = under;
        fresh.draw(camera, expected, step.rect, step.look, step.opacity, 0);
        EXPECT_EQ(largestGap(drawn, expected, drawn.rect()), 0) << step.name;
        // Two painters that both drew nothing would agree, so each step must also have changed the
        // picture.
        EXPECT_GT(largestGap(drawn, under, drawn.rect()), 0) << step.name;
    }
}

TEST(RecordingCanvasRender, ShadowFollowsTheRectangleTheRecordingIsDrawnIn)
{
    RecordingCanvas canvas;
    canvas = RecordingCanvas::fromJson(QJsonObject{{"background", "gradient"}, {"padding", 0.1}, {"radius", 8}, {"shadow", 0.8}});
    const QSize size(320, 180);
    const RecordingCanvasRender render(canvas, QSizeF(size), size, 1, QString());
    const QImage screen = noisePicture(size, false, 4);
    // The window's own rectangle comes twice with another size in between, so a shadow kept from
    // the step before would be the wrong one both on leaving and on coming back.
    const QRectF rects[] = {render.window(), QRectF(20, 20, 120, 68), render.window(),
                            QRectF(150, 90, 160, 90)};
    for (const QRectF& rect : rects) {
        // Drawing goes onto a separate copy of the backdrop, so one rectangle's recording can't
        // show up under the next.
        QImage drawn = render.backdrop(screen).copy();
        render.drawRecording(drawn, screen, rect, 1);
        const RecordingCanvasRender fresh(canvas, QSizeF(size), size, 1, QString());
        QImage expected = fresh.backdrop(screen).copy();
        fresh.drawRecording(expected, screen, rect, 1);
        EXPECT_EQ(largestGap(drawn, expected, drawn.rect()), 0) << rect.x() << "," << rect.y();
    }
    // Composing after drawing elsewhere still gives the window's own picture.
    const RecordingCanvasRender fresh(canvas, QSizeF(size), size, 1, QString());
    EXPECT_EQ(largestGap(render.compose(screen), fresh.compose(screen), QRect(QPoint(0, 0), size)),
              0);
}

// Laying a picture cut by a coverage in one pass gives what cutting a copy and laying it on gives,
// whether the coverage is clear, full or partly there in a step of eight and where it misses
// some of the picture; the picture is left as it was.
TEST(RecordingKernels, OverKeptLaysTheCutPictureAsCuttingThenLayingDoes)
{
    // `at` is the coverage's corner within the picture. At (-5, -9), 80 by 40 covers all of 67 by
    // 23, while at (6, 3) the first six columns and three rows get no coverage.
    const struct {
        const char* name;
        QSize size;
        QSize cover;
        QPoint at;
        bool clear;
    } cases[] = {
        {"an opaque camera under a larger coverage", QSize(67, 23), QSize(80, 40), QPoint(-5, -9), false},
        {"a half-clear picture, rows shorter than a step", QSize(5, 9), QSize(5, 9), QPoint(), true},
        {"a coverage that misses a corner", QSize(40, 20), QSize(40, 20), QPoint(6, 3), true},
    };
    for (const auto& c : cases) {
        const QImage over = noisePicture(c.size, c.clear, 11);
        QImage cover = noisePicture(c.cover, true, 12);
        // Runs of clear, full and partial coverage, some a whole step of eight long.
        for (int y = 0; y < cover.height(); ++y) {
            // Runs of eight clear, eight full and eight noisy pixels, moved by one from row to
            // row, so over the rows a change falls at each place within a step. In row 0, columns
            // 8 to 15 are full.
            QRgb* row = reinterpret_cast<QRgb*>(cover.scanLine(y));
            for (int x = 0; x < cover.width(); ++x)
                if ((x + y) / 8 % 3 == 0)
                    row[x] = 0;
                else if ((x + y) / 8 % 3 == 1)
                    row[x] = qRgba(255, 255, 255, 255);
        }
        const QImage under = noisePicture(c.size, true, 13);
        QImage cut = over.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage expected = under;
        // The reference takes two passes on a copy: cut first, then lay.
        RecordingKernels::keepCoverage(cut, cover, c.at, Lanes::plain);
        RecordingKernels::overInto(expected, cut, QPoint(), 1, Lanes::plain);
        for (const Lanes lanes : {Lanes::plain, Lanes::widest}) {
            const QImage before = over.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QImage ours = under;
            RecordingKernels::overKept(ours, before, cover, c.at, lanes);
            EXPECT_EQ(largestGap(ours, expected, under.rect()), 0) << c.name << int(lanes);
            // Cutting and laying in one pass must not store the cut in the picture it reads from.
            EXPECT_EQ(before, over.convertToFormat(QImage::Format_ARGB32_Premultiplied)) << c.name;
        }
    }
}

namespace {

// The runs of a picture's pixels that are not transparent, row by row.
std::vector<RecordingKernels::RowSpan> nonClearRuns(const QImage& picture)
{
    std::vector<RecordingKernels::RowSpan> runs;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        // The loop has no step of its own: the body moves x on, by one over a clear pixel and by a
        // whole run otherwise.
        for (int x = 0; x < picture.width();) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int from = x;
            // The width is tested first, so a run that reaches the row's end stops there without
            // reading past it. Pixels clear, clear, set, set, clear give one run at x = 2 with a
            // count of 2.
            while (x < picture.width() && row[x] != 0)
                ++x;
            runs.push_back({y, from, x - from});
        }
    }
    return runs;
}

// A premultiplied noise picture with clear, opaque and partial runs, some a step of eight long.
QImage runsPicture(QSize size, std::uint32_t seed)
{
    QImage picture = noisePicture(size, true, seed);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Of each four runs of eight one turns clear, one opaque, and two keep their noise;
            // they move by three columns per row. With seed 25, row 0 is clear from column 7 to 14
            // and opaque from 15 to 22. Raising only the alpha keeps the pixels validly
            // premultiplied.
            const int run = (x + 3 * y + int(seed)) / 8 % 4;
            if (run == 0)
                row[x] = 0;
            else if (run == 1)
                row[x] |= 0xff000000u;
        }
    }
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Finishing a shaped picture row by row and laying it at once gives what the passes one after
// the other give: the background resampled, the person cut and laid, the shape's cut, the ring
// before or after, the shape's runs laid on the frame, wherever the picture falls on the frame.
TEST(RecordingKernels, LayShapedGivesThePassesOneAfterTheOther)
{
    // What the background is made of: no picture at all, noise without clear parts, or noise with
    // an alpha of its own.
    enum class Background { none, opaque, clear };
    // `small` is the background's size before it is drawn to `size`. `ringFirst` puts the ring on
    // the shaped picture before it goes on the frame; otherwise the ring is laid on the frame by
    // itself.
    const struct {
        const char* name;
        QSize size;
        QPoint at;
        Background background;
        QSize small;
        bool person;
        bool ring;
        bool ringFirst;
        double opacity;
    } cases[] = {
        {"a blurred opaque camera with its person and ring first", QSize(61, 45), QPoint(20, 10),
         Background::opaque, QSize(9, 7), true, true, true, 1},
        {"a background drawn up by under a third", QSize(30, 20), QPoint(5, 5), Background::clear,
         QSize(25, 17), true, true, true, 1},
        {"fading, the ring laid on the frame after", QSize(40, 33), QPoint(3, 2),
         Background::opaque, QSize(6, 5), true, true, false, 0.5},
        {"no background: the person alone", QSize(37, 29), QPoint(0, 0), Background::none, QSize(),
         true, false, false, 1},
        {"a background without a person", QSize(48, 24), QPoint(10, 30), Background::clear,
         QSize(8, 4), false, true, true, 1},
        {"off the frame's left and top", QSize(50, 40), QPoint(-13, -7), Background::opaque,
         QSize(7, 6), true, true, true, 1},
        {"off the frame's right and bottom, fading", QSize(50, 40), QPoint(70, 45),
         Background::opaque, QSize(7, 6), true, true, false, 0.7},
        {"a background shrunk by more than a third", QSize(61, 45), QPoint(9, 4),
         Background::opaque, QSize(100, 70), true, true, true, 1},
        {"a row shorter than a step", QSize(5, 9), QPoint(2, 3), Background::clear, QSize(2, 3),
         true, true, true, 1},
    };
    const QImage frame = noisePicture(QSize(100, 64), true, 21);
    for (const auto& c : cases) {
        QImage background;
        if (c.background != Background::none)
            background = noisePicture(c.small, c.background == Background::clear, 22);
        // Every layer has its own seed, so two layers mixed up would give other pixels. A layer
        // that is left out stays a null picture.
        const QImage person = c.person ? noisePicture(c.size, true, 23) : QImage();
        const QImage coverage = c.person ? runsPicture(c.size, 24) : QImage();
        const QImage shape = runsPicture(c.size, 25);
        const QImage ring = c.ring ? runsPicture(c.size, 26) : QImage();
        const std::vector<RecordingKernels::RowSpan> inside = nonClearRuns(shape);
        const std::vector<RecordingKernels::RowSpan> ringSpans =
            c.ring ? nonClearRuns(ring) : std::vector<RecordingKernels::RowSpan>();

        // From here to `expected` the separate passes build the reference. It starts clear, so
        // that without a background the person lies on nothing.
        QImage made(c.size, QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::transparent);
        if (!background.isNull())
            RecordingKernels::scaleInto(made, made.rect(), background, QRectF(background.rect()),
                                        false, Lanes::plain);
        if (c.person)
            RecordingKernels::overKept(made, person, coverage, QPoint(), Lanes::plain);
        // The cut comes after background and person and before the ring, so the shape's partial
        // coverage thins those two but not the ring.
        RecordingKernels::keepCoverage(made, shape, QPoint(), Lanes::plain);
        if (c.ring && c.ringFirst)
            RecordingKernels::overSpans(made, ring, ringSpans, QPoint(), 1, Lanes::plain);
        QImage expected = frame;
        // Only the shape's runs are laid, which loses nothing of the cut picture, as it is clear
        // outside them. A ring laid first shows only within these runs; one laid after uses its
        // own runs, may reach beyond the shape, and gets the opacity separately.
        RecordingKernels::overSpans(expected, made, inside, c.at, c.opacity, Lanes::plain);
        if (c.ring && !c.ringFirst)
            RecordingKernels::overSpans(expected, ring, ringSpans, c.at, c.opacity, Lanes::plain);

        // The spans are handed over as pointers, so both vectors have to outlive the calls below.
        // Without a ring its picture is null and its list empty, but the pointer is still set.
        RecordingKernels::ShapedLayers layers;
        layers.size = c.size;
        layers.background = background;
        layers.person = person;
        layers.coverage = coverage;
        layers.shape = shape;
        layers.inside = &inside;
        layers.ring = ring;
        layers.ringSpans = &ringSpans;
        layers.ringFirst = c.ringFirst;
        for (const Lanes lanes : {Lanes::plain, Lanes::widest}) {
            QImage ours = frame;
            RecordingKernels::layShaped(ours, c.at, layers, c.opacity, lanes);
            // Comparing the whole frame also shows pixels written outside the shape, and rows that
            // wrap round where the picture hangs over an edge.
            EXPECT_EQ(largestGap(ours, expected, frame.rect()), 0)
                << c.name << " lanes " << int(lanes);
        }
    }
}
