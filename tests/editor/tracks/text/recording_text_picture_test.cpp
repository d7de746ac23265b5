/*
 * Draws texts into images and judges the result by its pixels, since glyph shapes differ between
 * fonts and exact pictures can't be compared. The helpers build a plain canvas, a text without
 * animation, and the share of an area that is near a colour. The first group of tests draws a
 * single text's picture from its layout, directly or through the shared picture cache. The second
 * group lets a painter place whole texts on a canvas at a given time and compares the ink with the
 * box the layout gives for the same text and size. Thresholds are therefore loose where letters
 * are measured, and exact where a flat area or an untouched canvas is expected.
 */
#include "editor/tracks/text/recording_text_painter.h"
#include "editor/tracks/text/recording_text_picture.h"
#include "editor/tracks/text/recording_text_style.h"

#include <gtest/gtest.h>

#include <cmath>

namespace text_picture_test {

using Look = RecordingTextLook;

// Fractions are cut off, so (3.9, 2.2) reads pixel (3, 2). The point must lie inside the picture.
// QImage::pixel gives the colour with premultiplication undone, so it compares directly with plain
// colours.
QColor at(const QImage& picture, QPointF point)
{
    return QColor::fromRgba(picture.pixel(int(point.x()), int(point.y())));
}

QImage frame(QSize size, QColor colour = Qt::black)
{
    // A new QImage holds uninitialised memory, so it must be filled before two frames can be
    // compared as equal.
    QImage made(size, QImage::Format_ARGB32_Premultiplied);
    made.fill(colour);
    return made;
}

RecordingText still(const QString& content, const Look& look, double start = 0, double end = 10)
{
    RecordingText text;
    text.start = start;
    text.end = end;
    text.content = content;
    text.look = look;
    // A text fades in and out by default, which would leave it partly transparent near its ends.
    // Without animation a test can draw at any time within the span and get full opacity.
    text.entrance.kind = RecordingTextAnimationKind::none;
    text.exit.kind = RecordingTextAnimationKind::none;
    return text;
}

// The share of the rectangle's pixels that are near `colour`.
double share(const QImage& picture, const QRect& rect, QColor colour)
{
    // The rectangle must lie inside the picture, as its pixels are read without a bounds check.
    int near = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = QColor::fromRgba(picture.pixel(x, y));
            ++all;
            // Each channel may differ by up to 39, so for white 216 to 255 counts. Alpha is
            // ignored: a half transparent white edge pixel still counts as white, and a fully
            // transparent pixel reads as black.
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++near;
        }
    // An empty rectangle has a share of 0 instead of a division by zero.
    return all ? double(near) / all : 0;
}

TEST(TextPicture, MarginsArrowAndPartialReveals)
{
    Look plain;
    plain.size = 40;
    const RecordingTextLayout layout("AB\nCD", plain, {1920, 1080});
    const std::optional<RecordingTextPicture> picture = RecordingTextPicture::draw(layout);
    ASSERT_TRUE(picture);
    // A plain text has a 2 px margin on each side, which makes the picture 4 px wider than the
    // layout's box. The sum is rounded up to whole pixels, so a fractional width isn't cut.
    EXPECT_EQ(picture->box.topLeft(), QPointF(2, 2));
    EXPECT_EQ(picture->image.width(), int(std::ceil(layout.box.width() + 4)));

    Look box = plain;
    box.background = Look::Background::box;
    box.arrow = Look::Arrow::down;
    const RecordingTextLayout arrowed("Hello", box, {1080, 1080});
    const std::optional<RecordingTextPicture> pointing = RecordingTextPicture::draw(arrowed);
    ASSERT_TRUE(pointing);
    // The arrow needs far more room around the box than the 2 px of a plain text.
    EXPECT_GE(pointing->box.left(), 20);
    // The arrow's tip, 18 px under the box's middle, is filled in the background colour.
    const QPointF tip(pointing->box.center().x(), pointing->box.bottom() + 9);
    // 9 px under the box is halfway down the arrow, clear of its thin antialiased end. An alpha
    // over 100 leaves room for a background that isn't opaque.
    EXPECT_GT(qAlpha(pointing->image.pixel(tip.toPoint())), 100);

    // Nothing shows of a reveal of 0 characters but the box; a reveal of 3 shows the first line.
    const std::optional<RecordingTextPicture> none = RecordingTextPicture::draw(RecordingTextLayout("AB", box, {1080, 1080}), 0);
    ASSERT_TRUE(none);
    const QPoint middle = none->box.center().toPoint();
    // The background has no red in it, so white ink at this point would show up as red above 0.
    EXPECT_EQ(QColor::fromRgba(none->image.pixel(middle)).red(), 0);
    Look bare = plain;
    // The line break counts as a character: A, B and the break make 3, and C would be the fourth.
    const std::optional<RecordingTextPicture> firstLine = RecordingTextPicture::draw(RecordingTextLayout("AB\nCD", bare, {1920, 1080}), 3);
    ASSERT_TRUE(firstLine);
    const QImage& shown = firstLine->image;
    // A partial reveal keeps the size of the full picture, so the halves still match the two
    // lines. Were the picture cropped to the first line, its ink would reach the lower half too.
    const int half = shown.height() / 2;
    EXPECT_GT(share(shown, QRect(0, 0, shown.width(), half), Qt::white), 0.02);
    // The check starts 2 px below the middle to leave room for soft edges. At a height of 100 it
    // covers rows 52 to 99.
    EXPECT_EQ(share(shown, QRect(0, half + 2, shown.width(), shown.height() - half - 2), Qt::white), 0);

    Look marker = plain;
    marker.background = Look::Background::marker;
    marker.backgroundColour = {1, 0, 0, 1};
    marker.backgroundOpacity = 1;
    // Unlike the box, a marker belongs to the revealed characters, so with none revealed its
    // opaque red must be missing as well.
    const std::optional<RecordingTextPicture> hidden = RecordingTextPicture::draw(RecordingTextLayout("AB", marker, {1920, 1080}), 0);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(share(hidden->image, hidden->image.rect(), Qt::red), 0);

    // A text too large for any picture is none.
    Look huge = plain;
    // At 2160 px the size doubles to 800 px, so 400 wide letters in one line run to hundreds of
    // thousands of pixels in width and hundreds of millions in area.
    huge.size = 400;
    EXPECT_FALSE(RecordingTextPicture::draw(RecordingTextLayout(QString(400, 'W'), huge, {3840, 2160})));
    // A long line at 4K is one wide picture, drawn to its end: only the pixel count bounds it.
    Look wide = plain;
    // Size 100 becomes 200 px at 2160. The 230 letters pass 16384 px as soon as one is wider than
    // about 71 px, which a W of that size is.
    wide.size = 100;
    const std::optional<RecordingTextPicture> line =
        RecordingTextPicture::draw(RecordingTextLayout(QString(230, 'W'), wide, {3840, 2160}));
    ASSERT_TRUE(line);
    EXPECT_GT(line->image.width(), 16384);
    const QImage& long_ = line->image;
    // Looks at the last tenth without its final 4 columns, where the margin is. Ink there shows
    // that the line wasn't cut off partway, which the width alone would not tell.
    EXPECT_GT(share(long_, QRect(long_.width() * 9 / 10, 0, long_.width() / 10 - 4, long_.height()), Qt::white), 0.05);
}

TEST(TextPicture, AGradientRunsAcrossTheFirstLineAndRoleLinesKeepTheirColour)
{
    Look look;
    look.size = 120;
    look.fill = Look::Fill::gradient;
    // Angle 0 runs from left to right, from the red first colour to the blue second one.
    look.gradient = {{1, 0, 0, 1}, {0, 0, 1, 1}, 0};
    // Lines after the first take this colour in place of the gradient, so green in the lower half
    // can come from the second line alone.
    look.roleColour = RecordingColour{0, 1, 0, 1};
    const std::optional<RecordingTextPicture> picture =
        RecordingTextPicture::draw(RecordingTextLayout("IIIIIIII\nIIII", look, {1920, 1080}));
    ASSERT_TRUE(picture);
    const QImage& image = picture->image;
    // The strongest ink of a column of the first line: red at its left, blue at its right.
    const auto column = [&image](int x, int from, int to) {
        // Starts fully transparent, so a column without ink returns alpha 0. Picking the most
        // opaque pixel avoids soft edge pixels, whose colour is less exact.
        QColor strongest(0, 0, 0, 0);
        for (int y = from; y < to; ++y) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() > strongest.alpha())
                strongest = c;
        }
        return strongest;
    };
    const int half = image.height() / 2;
    // -1 means no column found yet. The left edge is set once, while the right edge moves on with
    // each inked column.
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        if (column(x, 0, half).alpha() > 200) {
            if (left < 0)
                left = x;
            right = x;
        }
    // Without ink both edges would still be -1, and the reads below would fall outside the
    // picture.
    ASSERT_GE(left, 0);
    // One column inwards from each edge the stroke is solid, so the colour is that of the gradient
    // and not of a soft border.
    EXPECT_GT(column(left + 1, 0, half).red(), column(left + 1, 0, half).blue());
    EXPECT_GT(column(right - 1, 0, half).blue(), column(right - 1, 0, half).red());
    EXPECT_GT(share(image, QRect(0, half, image.width(), image.height() - half), Qt::green), 0.01);
}

TEST(TextPicture, TheCacheSharesPicturesAndStaysBounded)
{
    Look look;
    const RecordingText text = still("Cached", look);
    // Both widths round to 1920, so they must lead to the same cached picture. An equal cacheKey
    // means that the two images share their pixel data and nothing was drawn twice.
    const std::optional<RecordingTextPicture> first = RecordingTextPictures::picture(text, {1919.5, 1080});
    const std::optional<RecordingTextPicture> second = RecordingTextPictures::picture(text, {1920.4, 1080});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->image.cacheKey(), second->image.cacheKey());
    // "Cached" has 6 characters, so a reveal of 6 is the whole text and must not take up a second
    // entry.
    const std::optional<RecordingTextPicture> all = RecordingTextPictures::picture(text, {1920, 1080}, 6);
    EXPECT_EQ(all->image.cacheKey(), first->image.cacheKey());
    // One more distinct text than the cache holds, so the picture asked for before the loop is
    // pushed out whatever earlier tests left behind.
    for (int i = 0; i < RecordingTextPictures::kept + 1; ++i)
        RecordingTextPictures::picture(still(QString::number(i), look), {640, 360});
    EXPECT_EQ(RecordingTextPictures::count(), RecordingTextPictures::kept);
    EXPECT_LE(RecordingTextPictures::bytes(), RecordingTextPictures::budget);
    // The picture has to be drawn again and gets a new key. The copy in `first` keeps its own
    // image alive, so dropping the entry doesn't harm it.
    EXPECT_NE(RecordingTextPictures::picture(text, {1920, 1080})->image.cacheKey(), first->image.cacheKey());
}

TEST(TextPainter, DrawsColourBackgroundAndShadow)
{
    const QSize size(640, 360);
    Look look = RecordingTextStyles::look(RecordingTextStyle::subtitle);
    look.colour = {1, 0, 0, 1};
    look.backgroundColour = {0, 0, 1, 1};
    // Full opacity keeps the blue unmixed with the white canvas, which the exact comparison of the
    // box's edge below relies on.
    look.backgroundOpacity = 1;
    look.size = 120;
    RecordingText text = still("HHHH", look, 1, 3);
    QImage canvas = frame(size, Qt::white);
    RecordingTextPainterOf({text}, size).draw(canvas, 2, 1);
    // The box is computed apart from the painter, from the same text and size, so the test also
    // shows that the two agree on the place.
    const QRectF box = RecordingTextLayout::boxIn(text, QSizeF(size));
    EXPECT_GT(share(canvas, box.toRect(), Qt::red), 0.05);
    EXPECT_GT(share(canvas, box.toRect(), Qt::blue), 0.3);
    // The box's corner stays inside, the frame's corner untouched.
    EXPECT_EQ(at(canvas, box.topLeft() + QPointF(box.height() / 2, 3)), QColor(Qt::blue));
    EXPECT_EQ(at(canvas, {2, 2}), QColor(Qt::white));
    // Outside its span nothing is drawn.
    QImage before = frame(size, Qt::white);
    // The span is half open: a text from 1 to 3 is already gone at exactly 3.
    RecordingTextPainterOf({text}, size).draw(before, 3, 1);
    EXPECT_EQ(before, frame(size, Qt::white));

    Look shadowed;
    shadowed.size = 120;
    shadowed.shadow = 1;
    QImage dark = frame(size, Qt::white);
    const RecordingText shadow = still("HHHH", shadowed, 0, 5);
    RecordingTextPainterOf({shadow}, size).draw(dark, 1, 1);
    const QRectF shadowBox = RecordingTextLayout::boxIn(shadow, QSizeF(size));
    // White letters on white: whatever is dark is the shadow, below and beside the letters.
    int darkest = 255;
    // A shadow falls partly outside the text's box, so the search area is 10 px larger on each
    // side.
    const QRect around = shadowBox.toRect().adjusted(-10, -10, 10, 10);
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            darkest = std::min(darkest, QColor::fromRgba(dark.pixel(x, y)).red());
    // White has a red of 255, so the shadow must darken at least one pixel by more than 55 levels.
    EXPECT_LT(darkest, 200);
}

TEST(TextPainter, AlignsInNinePlaces)
{
    const QSize size(900, 600);
    Look look;
    look.size = 100;
    look.colour = {0, 1, 0, 1};
    const Look::Alignment alignments[] = {Look::Alignment::left, Look::Alignment::centre, Look::Alignment::right};
    const double places[] = {0.1, 0.5, 0.9};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            RecordingText text = still("II", look);
            text.look.alignment = alignments[column];
            text.x = places[column];
            text.y = places[row];
            QImage canvas = frame(size);
            RecordingTextPainterOf({text}, size).draw(canvas, 1, 1);
            // The ink lies within the box the layout gives, the anchor on its edge or middle.
            const QRectF box = RecordingTextLayout::boxIn(text, QSizeF(size));
            // The bounds start inverted, so the first inked pixel sets all four. If right is still
            // -1 after the scan, nothing was drawn.
            int left = size.width(), right = -1, top = size.height(), bottom = -1;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (QColor::fromRgba(canvas.pixel(x, y)).green() > 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            ASSERT_GE(right, 0) << row << column;
            // One pixel of slack, because the box has fractional edges while ink is found in whole
            // pixels.
            EXPECT_GE(left, box.left() - 1) << row << column;
            EXPECT_LE(right, box.right() + 1) << row << column;
            EXPECT_GE(top, box.top() - 1) << row << column;
            EXPECT_LE(bottom, box.bottom() + 1) << row << column;
            const double anchor = places[column] * size.width();
            // The alignment decides which part of the box x stands for. At 900 px wide, 0.1 puts
            // the left edge at 90, 0.5 the middle at 450 and 0.9 the right edge at 810.
            const double edge = column == 0 ? box.left() : column == 1 ? box.center().x() : box.right();
            EXPECT_NEAR(edge, anchor, 1e-6);
            // Vertically y is the box's middle in all three rows: at 600 px high 0.1 gives 60 and
            // 0.9 gives 540.
            EXPECT_NEAR(box.center().y(), places[row] * size.height(), 1e-6);
        }
}

TEST(TextPainter, AnimatesBlanksAndLayers)
{
    const QSize size(640, 360);
    Look look;
    look.size = 100;
    RecordingText fading = still("HH", look, 0, 4);
    fading.entrance = {RecordingTextAnimationKind::fade, 0.4};
    const RecordingTextPainterOf painter({fading}, size);
    // The slide distance has an upper bound of 0.15 of the frame's 360 px, which is 54 and less
    // than the 75 that size 100 gives in a larger frame.
    EXPECT_NEAR(painter.slide(100), std::min(0.15 * 360, 75.0), 1e-9);
    EXPECT_NEAR(RecordingTextPainterOf({}, {1920, 1080}).slide(100), 75, 1e-9);
    // Small sizes are raised to 0.02 × 1080 = 21.6, and size 300 is held at 0.15 × 1080 = 162.
    EXPECT_NEAR(RecordingTextPainterOf({}, {1920, 1080}).slide(10), 21.6, 1e-9);
    EXPECT_NEAR(RecordingTextPainterOf({}, {1920, 1080}).slide(300), 162, 1e-9);

    // White letters on black make the brightest red value a measure of the text's opacity.
    const auto brightest = [](const QImage& picture) {
        int most = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                most = std::max(most, QColor::fromRgba(picture.pixel(x, y)).red());
        return most;
    };
    QImage half = frame(size);
    // 0.2 s is half of the 0.4 s fade, so the brightest pixel is about 0.5 × 255 = 128.
    painter.draw(half, 0.2, 1);
    QImage full = frame(size);
    painter.draw(full, 1, 1);
    EXPECT_NEAR(brightest(half), 128, 6);
    EXPECT_EQ(brightest(full), 255);

    // Whitespace alone and an opacity of 0 must both leave the canvas exactly as it was.
    RecordingText blank = still(" \n  ", look);
    RecordingText invisible = still("HH", look);
    invisible.look.opacity = 0;
    QImage untouched = frame(size);
    RecordingTextPainterOf({blank, invisible}, size).draw(untouched, 1, 1);
    EXPECT_EQ(untouched, frame(size));

    // The later text is on top.
    Look red = look, blue = look;
    red.colour = {1, 0, 0, 1};
    blue.colour = {0, 0, 1, 1};
    QImage stacked = frame(size);
    RecordingTextPainterOf({still("HH", red), still("HH", blue)}, size).draw(stacked, 1, 1);
    // The same letters lie exactly over each other. On a soft edge of coverage a, the red left is
    // a × (1 - a), at most a quarter or 64, so it never counts as near red.
    EXPECT_EQ(share(stacked, stacked.rect(), Qt::red), 0);
    EXPECT_GT(share(stacked, stacked.rect(), Qt::blue), 0.0005);
}

TEST(TextPainter, CardsDrawTheirBackgroundAndCentredText)
{
    const QSize size(640, 360);
    RecordingText card = still("Card", RecordingTextStyles::look(RecordingTextStyle::title), 2, 5);
    card.layout = RecordingText::Layout::card;
    // A card ignores its x. Were it used, the words would be centred near pixel 32 of 640 and show
    // up in the left eighth checked below.
    card.x = 0.05;
    RecordingText onVideo = still("Over", Look(), 0, 10);
    const RecordingTextPainterOf painter({card, onVideo}, size);
    EXPECT_TRUE(painter.hasCard(card.id));
    EXPECT_FALSE(painter.hasCard(onVideo.id));
    // A text on the video is known to the painter, yet asking for it as a card gives nothing.
    EXPECT_FALSE(painter.card(onVideo.id));

    const QImage under = frame(size, Qt::green);
    // The time counts from the card's own start, so 1 means one second into a card that begins at
    // 2.
    const QImage drawn = painter.drawCard(card.id, 1, under, QImage());
    // The base colour without a backdrop, and the words in the middle.
    EXPECT_EQ(at(drawn, {3, 3}), QColor(23, 20, 36));
    EXPECT_GT(share(drawn, QRect(size.width() / 4, size.height() / 3, size.width() / 2, size.height() / 3), Qt::white), 0.01);
    EXPECT_EQ(share(drawn, QRect(0, 0, size.width() / 8, size.height()), Qt::white), 0);
    // Fading in, nothing is drawn at the very start.
    RecordingText fading = card;
    fading.entrance = {RecordingTextAnimationKind::fade, 0.4};
    // The copy keeps the id of the card, so that id finds it in the new painter. At 0 the card is
    // fully transparent and the frame under it comes back unchanged.
    EXPECT_EQ(RecordingTextPainterOf({fading}, size).drawCard(card.id, 0, under, QImage()), under);
    // 0.0002 s of a 0.4 s fade is a progress of 0.0005, which is then eased.
    EXPECT_EQ(RecordingTextPainterOf({fading}, size).cardBackground(card.id, 0.0002), RecordingTextMoment::ease(0.0005));

    card.card.background = RecordingTextCard::Background::colour;
    card.card.colour = {1, 0, 0, 1};
    const QImage coloured = RecordingTextPainterOf({card}, size).drawCard(card.id, 1, under, QImage());
    EXPECT_EQ(at(coloured, {3, 3}), QColor(Qt::red));
    // This background shows the backdrop passed in, so the corner takes the backdrop's blue and
    // not the green of the frame under the card.
    card.card.background = RecordingTextCard::Background::canvas;
    const QImage backdrop = frame(size, Qt::blue);
    EXPECT_EQ(at(RecordingTextPainterOf({card}, size).drawCard(card.id, 1, under, backdrop), {3, 3}), QColor(Qt::blue));
}

} // namespace text_picture_test
