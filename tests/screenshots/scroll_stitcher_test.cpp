// The scroll stitcher on generated pictures: textured pages cut at known shifts (with and
// without a fixed header and footer, down and up), identical and flat frames, a narrower frame,
// a jump too far, vote ties, the texture match and its limits, frames in other layouts than
// premultiplied ARGB, and the row and byte limits.
#include "screenshots/scroll_stitcher.h"

#include "screenshots/scroll_pages.h"
#include "support/test_paths.h"

#include <QDir>
#include <QPainter>

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The view of `page` scrolled to `position`, under `header` and above `footer` that stay.
QImage viewOf(const QImage& page, int position, int height, const QImage& header,
              const QImage& footer)
{
    // The header, footer and page must share one width, and the page must reach row position +
    // height - header - footer. With a 40-row header, a 24-row footer, height 300 and position
    // 120, frame row 40 shows page row 120 and frame row 275 shows page row 355, so 236 page rows
    // are visible. A null header or footer has height 0, and its branch is then not taken.
    QImage frame(page.width(), height, QImage::Format_ARGB32_Premultiplied);
    const int rowBytes = page.width() * 4;
    for (int y = 0; y < height; ++y) {
        const uchar* source = nullptr;
        if (y < header.height())
            source = header.constScanLine(y);
        else if (y >= height - footer.height())
            source = footer.constScanLine(y - (height - footer.height()));
        else
            source = page.constScanLine(position + y - header.height());
        // Rows are copied as raw bytes instead of painted, so a stitched result can later be
        // compared with the page byte for byte.
        std::memcpy(frame.scanLine(y), source, std::size_t(rowBytes));
    }
    return frame;
}

// Takes the rows from `from` up to but not including `to`. QImage::copy fills whatever lies
// outside the picture with zero pixels, so `to` should not pass the picture's height when the
// result serves as an expectation.
QImage rowsOf(const QImage& picture, int from, int to)
{
    return picture.copy(0, from, picture.width(), to - from);
}

// Puts `bottom` under `top`. Both must have four bytes a pixel and the same width, because the
// width of `top` sets the length of each copied row.
QImage stacked(const QImage& top, const QImage& bottom)
{
    // A band of 0 rows from noiseRowsPage is a null image, so the cases without a header get the
    // page rows back unchanged.
    if (top.isNull())
        return bottom;
    QImage result(top.width(), top.height() + bottom.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < top.height(); ++y)
        std::memcpy(result.scanLine(y), top.constScanLine(y), std::size_t(top.width()) * 4);
    for (int y = 0; y < bottom.height(); ++y)
        std::memcpy(result.scanLine(top.height() + y), bottom.constScanLine(y),
                    std::size_t(top.width()) * 4);
    return result;
}

// Each case scrolls one view over one page and checks the reported shift after every frame, then
// the whole result. Going down, the expected picture is the header once and then the page rows;
// going up, it is page rows alone.
TEST(ScrollStitcherTest, RebuildsAPageCutAtKnownShifts)
{
    struct Case {
        const char* name;
        int width;
        int header;
        int footer;
        std::vector<int> positions;
    };
    // Positions are page rows, so a falling list means scrolling up and gives negative shifts. The
    // lists mix long steps with short ones: 240 to 241 is a shift of 1, and 100 to 100 is a shift
    // of 0 that must not count as lost. The width of 60 is less than the 64 pixels of one tile
    // column in the equal-votes test. Cases that go down must start at 0, because the expected
    // picture is cut from page row 0.
    const Case cases[] = {
        {"down, no bands", 256, 0, 0, {0, 120, 240, 241, 400, 560}},
        {"down under a header and above a footer", 640, 40, 24, {0, 120, 130, 250, 380, 500}},
        {"down, narrow tiles", 60, 12, 0, {0, 50, 100, 150}},
        {"up, no bands", 256, 0, 0, {600, 480, 470, 300, 150}},
        {"up under a header and above a footer", 640, 40, 24, {600, 560, 440, 320, 200}},
        {"down, still, then down again", 256, 30, 30, {0, 100, 100, 230}},
    };
    constexpr int height = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three seeds differ so that the page, header and footer have unrelated textures. The
        // lowest view ends at page row 900, well inside the 1200 rows.
        const QImage page = noiseRowsPage(c.width, 1200, 7);
        const QImage header = noiseRowsPage(c.width, c.header, 11);
        const QImage footer = noiseRowsPage(c.width, c.footer, 13);
        auto stitcher = ScrollStitcher::make(
            viewOf(page, c.positions.front(), height, header, footer), 60000);
        ASSERT_TRUE(stitcher);
        for (std::size_t i = 1; i < c.positions.size(); ++i) {
            stitcher->add(viewOf(page, c.positions[i], height, header, footer));
            EXPECT_FALSE(stitcher->lost()) << "frame " << i;
            // The shift is measured from the frame before and the offset from the first frame. In
            // the last upward case the second frame gives 560 - 600 = -40 for both; the final
            // frame gives a shift of -120 and an offset of -400.
            EXPECT_EQ(stitcher->lastShift(), c.positions[i] - c.positions[i - 1]) << "frame " << i;
            EXPECT_EQ(stitcher->offset(), c.positions[i] - c.positions.front()) << "frame " << i;
        }
        // The page rows that one view shows between the bands, for example 300 - 40 - 24 = 236.
        const int content = height - c.header - c.footer;
        const int last = c.positions.back();
        QImage expected;
        // Going down to 500 under the bands gives 40 header rows and page rows 0 to 735, 776 in
        // all, with no footer at the end. Going up from 600 to 200 gives page rows 200 to 835, 636
        // in all.
        if (last > c.positions.front()) // the first picture's header stays on top
            expected = stacked(header, rowsOf(page, 0, last + content));
        else // the header and footer are dropped; the rows above come first
            expected = rowsOf(page, last, c.positions.front() + content);
        const QImage result = stitcher->image();
        // Compared apart from the bytes so that a failure prints both sizes; sameBytes would
        // merely answer false.
        EXPECT_EQ(result.size(), expected.size());
        EXPECT_TRUE(sameBytes(result, expected));
    }
}

// Rows of a later picture that fall on rows already held replace them only from the picture's
// lower two thirds.
TEST(ScrollStitcherTest, HeldRowsAreRefreshedOnlyFromALaterPicturesLowerTwoThirds)
{
    constexpr int height = 300;
    const QImage none;
    const QImage page = noiseRowsPage(256, 900, 17);
    // The same page with two bands changed, as a blinking caret or a clock would.
    QImage changed = page;
    // A page from another seed supplies the changed rows. The first scanLine call on `changed`
    // detaches it from `page`, which keeps its own pixels for the comparisons below.
    const QImage other = noiseRowsPage(256, 900, 19);
    for (const int row : {240, 241, 242, 243, 244, 245, 250, 251, 252, 253, 254, 255})
        std::memcpy(changed.scanLine(row), other.constScanLine(row), 256 * 4);

    // The three pictures cover page rows 0 to 299, 100 to 399 and 150 to 449. Both changed bands
    // are therefore already held when the last picture brings its own version of them.
    auto stitcher = ScrollStitcher::make(viewOf(page, 0, height, none, none), 60000);
    ASSERT_TRUE(stitcher);
    stitcher->add(viewOf(page, 100, height, none, none));
    // At 150 the first band ends the picture's upper third (its rows 90 to 95), the second
    // begins its lower two thirds (rows 100 to 105).
    stitcher->add(viewOf(changed, 150, height, none, none));
    // The twelve changed rows must not keep the picture from being placed, or the checks on single
    // rows below would say nothing about refreshing.
    ASSERT_FALSE(stitcher->lost());
    ASSERT_EQ(stitcher->offset(), 150);
    const QImage result = stitcher->image();
    ASSERT_EQ(result.height(), 450);
    // The first band keeps the rows held before, while the second takes those of the last picture.
    // The border is a third of 300 rows: page row 250 is row 100 of the picture at 150.
    EXPECT_TRUE(sameBytes(rowsOf(result, 240, 246), rowsOf(page, 240, 246)));
    EXPECT_TRUE(sameBytes(rowsOf(result, 250, 256), rowsOf(changed, 250, 256)));
    EXPECT_TRUE(sameBytes(rowsOf(result, 0, 240), rowsOf(page, 0, 240)));
}

// A frame without movement must leave the result as the first picture, even when its pixels differ
// from it. With a flat frame on either side there is no common texture to measure a shift by, and
// that counts as standing still, not as lost.
TEST(ScrollStitcherTest, FramesThatDoNotMoveCopyNothing)
{
    const QImage first = noiseRowsPage(256, 200, 3);
    QImage flat(256, 200, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qRgb(200, 200, 200));
    // The copy shares its pixels with `flat` until fill detaches it, so the two frames end up with
    // different colours.
    QImage otherFlat = flat;
    otherFlat.fill(qRgb(30, 60, 90));
    struct Case {
        const char* name;
        QImage start;
        QImage next;
    };
    const Case cases[] = {
        {"identical", first, first},
        {"flat after flat", flat, otherFlat},
        {"texture after flat", flat, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stitcher = ScrollStitcher::make(c.start, 60000);
        ASSERT_TRUE(stitcher);
        stitcher->add(c.next);
        EXPECT_FALSE(stitcher->lost());
        EXPECT_EQ(stitcher->lastShift(), 0);
        EXPECT_EQ(stitcher->offset(), 0);
        // The expectation is the starting picture and not the added one: after "texture after
        // flat" the result is still flat grey.
        EXPECT_TRUE(sameBytes(stitcher->image(), c.start.convertToFormat(
                                                     QImage::Format_ARGB32_Premultiplied)));
    }
}

// A frame that cannot be placed sets lost() but leaves the offset, the last shift and the held
// rows alone. Later frames are compared with the last accepted one, so scrolling back near it is
// enough to go on.
TEST(ScrollStitcherTest, AJumpTooFarIsLostAndTheNextPlaceableFrameFindsItsPlace)
{
    const QImage page = noiseRowsPage(256, 2000, 5);
    const QImage none;
    auto stitcher = ScrollStitcher::make(viewOf(page, 0, 200, none, none), 60000);
    ASSERT_TRUE(stitcher);
    stitcher->add(viewOf(page, 100, 200, none, none));
    ASSERT_FALSE(stitcher->lost());
    // The last accepted view covers page rows 100 to 299 and this one 900 to 1099.
    stitcher->add(viewOf(page, 900, 200, none, none)); // nothing in common
    EXPECT_TRUE(stitcher->lost());
    EXPECT_EQ(stitcher->offset(), 100);
    EXPECT_EQ(stitcher->lastShift(), 100);
    stitcher->add(viewOf(page, 100, 150, none, none)); // another size: ignored, still lost
    EXPECT_TRUE(stitcher->lost());
    // This view covers page rows 190 to 389 and shares 110 rows with the accepted one at 100. The
    // shift is thus 90, although the frame before it stood at 900.
    stitcher->add(viewOf(page, 190, 200, none, none)); // compared with the last accepted one
    EXPECT_FALSE(stitcher->lost());
    EXPECT_EQ(stitcher->lastShift(), 90);
    // The result runs from page row 0 to 389 without a gap, and nothing of the view at 900 is in
    // it.
    EXPECT_TRUE(sameBytes(stitcher->image(), rowsOf(page, 0, 390)));
}

TEST(ScrollStitcherTest, ANarrowerFrameIsIgnoredWithoutTouchingLost)
{
    const QImage page = noiseRowsPage(256, 600, 9);
    auto stitcher = ScrollStitcher::make(rowsOf(page, 0, 200), 60000);
    ASSERT_TRUE(stitcher);
    // One column is missing on the right. The rows would otherwise fit a shift of 50, so it is the
    // size that makes the stitcher pass the frame over. Together with the jump test this shows
    // that an ignored frame leaves lost() as it was, whether true or false.
    stitcher->add(page.copy(0, 50, 255, 200));
    EXPECT_FALSE(stitcher->lost());
    EXPECT_EQ(stitcher->lastShift(), 0);
    stitcher->add(QImage());
    EXPECT_FALSE(stitcher->lost());
    // Neither ignored frame has added a row to the first picture's 200.
    EXPECT_EQ(stitcher->endRow(), 200);
    EXPECT_FALSE(ScrollStitcher::make(QImage(), 60000));
}

// Two tile columns, each with 50 textured rows on flat grey, moved by different shifts: equal
// votes, and the lower shift wins.
TEST(ScrollStitcherTest, EqualVotesGoToTheLowerShift)
{
    struct Case {
        int left;
        int right;
        int expected;
    };
    // Lower means the smaller signed number, not the shorter way: of 15 and -25 the answer is -25.
    // The first two cases swap the columns to show that their order does not decide.
    const Case cases[] = {{10, 20, 10}, {20, 10, 10}, {-10, 10, -10}, {15, -25, -25}};
    constexpr int height = 200;
    constexpr int tileWidth = 64;
    const QImage leftPage = noiseRowsPage(tileWidth, 50, 21);
    const QImage rightPage = noiseRowsPage(tileWidth, 50, 22);
    // A positive shift draws the texture higher, as scrolling down moves content up: a shift of 20
    // puts it at rows 60 to 109. The lowest place, for -25, is rows 105 to 154, so all 50 rows
    // stay inside the picture and neither column loses votes at an edge.
    const auto frame = [&](int leftShift, int rightShift) {
        QImage picture(2 * tileWidth, height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(qRgb(128, 128, 128));
        QPainter painter(&picture);
        painter.drawImage(0, 80 - leftShift, leftPage);
        painter.drawImage(tileWidth, 80 - rightShift, rightPage);
        return picture;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " and " << c.right);
        auto stitcher = ScrollStitcher::make(frame(0, 0), 60000);
        ASSERT_TRUE(stitcher);
        // The tie needs one column per texture; with any other number of tiles the votes would not
        // be equal by construction.
        ASSERT_EQ(stitcher->tiles(), 2);
        stitcher->add(frame(c.left, c.right));
        EXPECT_FALSE(stitcher->lost());
        EXPECT_EQ(stitcher->lastShift(), c.expected);
    }
}

// A page whose green carries the texture, each row its own strength, while every frame has red
// noise of its own, so no row signature ever matches again.
QImage inkPage(int width, int rows, unsigned seed, int period = 0)
{
    QImage page(width, rows, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(seed);
    std::vector<int> strength(static_cast<std::size_t>(rows));
    // Strengths run from 20 to 255, so a green value between 0 and its row's strength fits in a
    // byte.
    for (int y = 0; y < rows; ++y)
        strength[std::size_t(y)] = 20 + int(random() % 236);
    std::vector<std::vector<int>> greens(static_cast<std::size_t>(rows),
                                         std::vector<int>(static_cast<std::size_t>(width)));
    for (int y = 0; y < rows; ++y) {
        // With a period, a row past the first one repeats the greens of an earlier row: for 48,
        // row 100 copies row 4. The source row is at or above the current one, so it is already
        // filled.
        const int from = period > 0 ? y % period : y;
        for (int x = 0; x < width; ++x)
            greens[std::size_t(y)][std::size_t(x)] =
                from == y ? int(random() % unsigned(strength[std::size_t(y)] + 1))
                          : greens[std::size_t(from)][std::size_t(x)];
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(0, greens[std::size_t(y)][std::size_t(x)], 0);
    }
    return page;
}

// Gives rows `from` up to but not including `to` a random red and keeps their green. The picture
// comes by value and detaches when written, so the caller's page stays clean of noise. Two views
// need different seeds, or their reds would repeat.
QImage withRedNoise(QImage picture, int from, int to, unsigned seed)
{
    std::mt19937 random(seed);
    for (int y = from; y < to; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(int(random() & 0xff), qGreen(line[x]), 0);
    }
    return picture;
}

// The second frame starts as a copy of the first, and a band of it is replaced by the moved view
// under new red noise. Inside the band just the green can tell the shift; outside it the rows are
// identical to the first frame's.
TEST(ScrollStitcherTest, TheTextureMatchFindsWhatTheSignaturesMiss)
{
    struct Case {
        const char* name;
        int changedFrom; // rows of the second frame taken from the page moved by `moved`
        int changedTo;
        int moved;
        int period; // of the page's texture; 0 for none
        bool lost;
        int shift;
    };
    // In the 120-row case the other 180 rows stand still, yet the band's shift of 10 is the
    // expected answer. A band of 50 rows is too little, and the frame counts as not moved. With a
    // period of 48, shifts of 20, 68 and -28 fit the green equally well, so the frame is lost
    // instead of placed by a guess.
    const Case cases[] = {
        {"the whole view moved", 0, 300, 30, 0, false, 30},
        {"the whole view moved up", 0, 300, -45, 0, false, -45},
        {"a band of 120 rows moved", 100, 220, 10, 0, false, 10},
        {"a band of 50 rows is no texture match", 100, 150, 10, 0, false, 0},
        {"a texture that repeats every 48 rows", 0, 300, 20, 48, true, 0},
    };
    constexpr int height = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The views start at row 200 of 800, which leaves room for a move in either direction: -45
        // reads page rows 155 to 454.
        const QImage page = inkPage(256, 800, 31, c.period);
        const QImage first = withRedNoise(rowsOf(page, 200, 200 + height), 0, height, 1);
        QImage second = first;
        const QImage movedView = withRedNoise(rowsOf(page, 200 + c.moved, 200 + c.moved + height),
                                              0, height, 2);
        for (int y = c.changedFrom; y < c.changedTo; ++y)
            std::memcpy(second.scanLine(y), movedView.constScanLine(y), 256 * 4);
        auto stitcher = ScrollStitcher::make(first, 60000);
        ASSERT_TRUE(stitcher);
        stitcher->add(second);
        EXPECT_EQ(stitcher->lost(), c.lost);
        EXPECT_EQ(stitcher->lastShift(), c.shift);
    }
}

// Two stitchers run side by side, one on the frames as given and one on the same frames converted
// beforehand. They must agree after every frame and in the final bytes, so no layout may change a
// placement or leave a trace in the result.
TEST(ScrollStitcherTest, FramesOfEveryLayoutStitchAsTheirPremultipliedForm)
{
    // RGB32 leaves its alpha byte undefined: it is filled with junk here, as a grab may leave it.
    const auto junkAlpha = [](const QImage& frame, unsigned seed) {
        // The byte at offset 3 of a pixel is its alpha on a little-endian machine; the colours
        // stay as they were.
        QImage result = frame.convertToFormat(QImage::Format_RGB32);
        std::mt19937 random(seed);
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x)
                result.scanLine(y)[std::size_t(x) * 4 + 3] = uchar(random() & 0xff);
        return result;
    };
    struct Layout {
        const char* name;
        std::function<QImage(const QImage&, std::size_t)> make;
    };
    const Layout layouts[] = {
        {"RGB32 with junk alpha",
         [&](const QImage& frame, std::size_t i) { return junkAlpha(frame, unsigned(i) + 5); }},
        {"ARGB32",
         [](const QImage& frame, std::size_t) {
             return frame.convertToFormat(QImage::Format_ARGB32);
         }},
        {"RGB888",
         [](const QImage& frame, std::size_t) {
             return frame.convertToFormat(QImage::Format_RGB888);
         }},
        {"RGB32 and premultiplied by turns",
         [&](const QImage& frame, std::size_t i) {
             // Even frames have junk alpha and odd ones are premultiplied, so each comparison
             // between neighbours crosses the two layouts.
             return i % 2 == 0 ? junkAlpha(frame, unsigned(i) + 9) : frame;
         }},
    };
    // Frames placed by their signatures (down, then up, under a header and above a footer), and
    // frames only the texture match places (new red noise in each).
    std::vector<std::vector<QImage>> sequences;
    {
        const QImage page = noiseRowsPage(640, 1200, 7);
        const QImage header = noiseRowsPage(640, 40, 11);
        const QImage footer = noiseRowsPage(640, 24, 13);
        std::vector<QImage> frames;
        // A view shows 236 page rows here, so those at 500 and 200 have none in common. What is
        // asked of such a frame is the same answer from both stitchers.
        for (int position : {300, 420, 430, 550, 500, 200, 90})
            frames.push_back(viewOf(page, position, 300, header, footer));
        sequences.push_back(frames);
    }
    {
        const QImage page = inkPage(256, 800, 31);
        std::vector<QImage> frames;
        for (int position : {200, 230, 290, 245})
            frames.push_back(withRedNoise(rowsOf(page, position, position + 300), 0, 300,
                                          unsigned(position)));
        sequences.push_back(frames);
    }
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        for (std::size_t s = 0; s < sequences.size(); ++s) {
            SCOPED_TRACE(s);
            std::vector<QImage> given;
            // Each frame is made once and given to both stitchers, so that both start from the
            // same junk.
            for (std::size_t i = 0; i < sequences[s].size(); ++i)
                given.push_back(layout.make(sequences[s][i], i));
            auto expected = ScrollStitcher::make(
                given.front().convertToFormat(QImage::Format_ARGB32_Premultiplied), 60000);
            auto stitcher = ScrollStitcher::make(given.front(), 60000);
            ASSERT_TRUE(expected && stitcher);
            for (std::size_t i = 1; i < given.size(); ++i) {
                expected->add(given[i].convertToFormat(QImage::Format_ARGB32_Premultiplied));
                stitcher->add(given[i]);
                EXPECT_EQ(stitcher->lost(), expected->lost()) << "frame " << i;
                EXPECT_EQ(stitcher->lastShift(), expected->lastShift()) << "frame " << i;
                EXPECT_EQ(stitcher->offset(), expected->offset()) << "frame " << i;
            }
            // Guards against an empty agreement, in which neither stitcher moved at all.
            EXPECT_NE(expected->offset(), 0);
            const QImage result = stitcher->image();
            EXPECT_EQ(result.format(), QImage::Format_ARGB32_Premultiplied);
            // Converting RGB32 sets the alpha to 255, so junk alpha carried into the result would
            // show up as a difference here.
            EXPECT_TRUE(sameBytes(result, expected->image()));
        }
    }
}

TEST(ScrollStitcherTest, OnlyTheRowLimitHoldsTheResult)
{
    struct Case {
        const char* name;
        int maxRows;
        int rows;
        int offset; // the last one that still meets the held rows
    };
    // With a limit of 700 the rows are full at position 500, where the view ends at 700. Views at
    // 600 and 700 are still placed without adding rows; the latter begins just where the held rows
    // end. From 800 on the frames are lost and the offset stays at 700. Without that limit the
    // last view ends at 2000 + 200 = 2200.
    const Case cases[] = {
        {"700 rows", 700, 700, 700},
        {"room enough", 60000, 2200, 2000},
    };
    const QImage page = noiseRowsPage(256, 2400, 41);
    const QImage none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stitcher = ScrollStitcher::make(viewOf(page, 0, 200, none, none), c.maxRows);
        ASSERT_TRUE(stitcher);
        for (int position = 100; position <= 2000; position += 100)
            stitcher->add(viewOf(page, position, 200, none, none));
        EXPECT_EQ(stitcher->offset(), c.offset);
        EXPECT_EQ(stitcher->lost(), c.offset != 2000);
        EXPECT_EQ(stitcher->endRow() - stitcher->firstRow(), c.rows);
        EXPECT_TRUE(sameBytes(stitcher->image(), rowsOf(page, 0, c.rows)));
    }
    // However wide the pictures, the limit is the rows asked for.
    QImage wide(5120, 8, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    auto stitcher = ScrollStitcher::make(wide, 60000);
    ASSERT_TRUE(stitcher);
    // At four bytes a pixel, 60000 rows of this width come to 1,228,800,000 bytes, and the limit
    // is still not lowered.
    EXPECT_EQ(stitcher->maxRows(), 60000);
}

// Two views at 0 and 150 hold rows 0 to 349. A cut is clamped to those rows, an absent start means
// the first held row, and a cut with no held row in it gives a null image.
TEST(ScrollStitcherTest, ImageCutsToTheHeldRows)
{
    const QImage page = noiseRowsPage(128, 800, 51);
    const QImage none;
    auto stitcher = ScrollStitcher::make(viewOf(page, 0, 200, none, none), 60000);
    ASSERT_TRUE(stitcher);
    stitcher->add(viewOf(page, 150, 200, none, none));
    EXPECT_TRUE(sameBytes(stitcher->image(100, 250), rowsOf(page, 100, 250)));
    EXPECT_TRUE(sameBytes(stitcher->image(-50, 1000), rowsOf(page, 0, 350)));
    EXPECT_TRUE(sameBytes(stitcher->image(std::nullopt, 10), rowsOf(page, 0, 10)));
    EXPECT_TRUE(stitcher->image(300, 300).isNull());
    EXPECT_TRUE(stitcher->image(400, 500).isNull());
}

// A page of numbered lines as a person reads them, stitched from a view of 260 rows under a
// title bar, saved to look at.
TEST(ScrollStitcherTest, StitchedPagePicture)
{
    QImage page(480, 1600, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        // The block ends the painter before views are copied out of the page.
        QPainter painter(&page);
        QFont font = painter.font();
        font.setPixelSize(14);
        painter.setFont(font);
        for (int line = 0; line < 80; ++line) {
            // Bar widths of 6 to 95 end left of the text at 110. Neither the widths nor the hues
            // repeat within the 80 lines, so each line can be told from the others by its bar as
            // well as by its number.
            painter.fillRect(QRect(8, line * 20 + 5, 6 + (line * 37) % 90, 10),
                             QColor::fromHsv((line * 29) % 360, 140, 230));
            painter.setPen(Qt::black);
            painter.drawText(QRect(110, line * 20, 360, 20), Qt::AlignVCenter,
                             QStringLiteral("Line %1 of the long page").arg(line + 1, 3, 10,
                                                                               QLatin1Char('0')));
        }
    }
    QImage title(480, 28, QImage::Format_ARGB32_Premultiplied);
    title.fill(QColor(60, 70, 90));
    {
        QPainter painter(&title);
        painter.setPen(Qt::white);
        painter.drawText(title.rect().adjusted(10, 0, 0, 0), Qt::AlignVCenter,
                         QStringLiteral("Long page"));
    }
    const QImage none;
    auto stitcher = ScrollStitcher::make(viewOf(page, 0, 260, title, none), 60000);
    ASSERT_TRUE(stitcher);
    // A step of 60 is exactly three lines of 20 rows. The lines therefore fall on the same rows in
    // every view, and what they contain has to give the shift.
    for (int position = 60; position <= 1320; position += 60) {
        stitcher->add(viewOf(page, position, 260, title, none));
        ASSERT_FALSE(stitcher->lost()) << position;
    }
    const QImage result = stitcher->image();
    // Below the 28 title rows a view shows 232 page rows, so the last one ends at 1320 + 232 =
    // 1552 and the result has 1580 rows, with the title once at the top.
    EXPECT_TRUE(sameBytes(result, stacked(title, rowsOf(page, 0, 1320 + 232))));
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    EXPECT_TRUE(result.save(folder.filePath(QStringLiteral("stitched-page.png"))));
}

} // namespace
