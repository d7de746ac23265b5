// Captions laid out, placed, faded and drawn into frames.
#include "editor/tracks/captions/recording_caption_layout.h"
#include "editor/tracks/text/recording_text_fonts.h"

#include <QDir>
#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Look = RecordingCaptionLook;

// The words share the span evenly and without pauses: three words over 0–3 s start at 0, 1 and 2,
// which the tests on the spoken word count on.
RecordingCaption wordsAt(double start, double end, const QStringList& texts)
{
    RecordingCaption caption;
    caption.start = start;
    caption.end = end;
    const double step = (end - start) / double(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        caption.words.push_back({texts.at(i), start + double(i) * step, start + double(i + 1) * step});
    return caption;
}

// Mid grey lies between the limits for white (above 230) and dark (below 60 or 40) used below, so
// an untouched pixel counts as neither.
QImage greyFrame(QSize size = {640, 360})
{
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(128, 128, 128));
    return frame;
}

// How many pixels of `rect` are nearly white.
int whites(const QImage& picture, const QRect& rect)
{
    // The right and bottom of a QRect are its last pixels, hence the <= in both loops. The
    // rectangle has to lie inside the picture, as QImage::pixel gives no usable value outside it.
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // Each comparison adds 0 or 1. The limit of 230 leaves out most of the soft edges of
            // letters, where white is mixed with what lies behind.
            count += qRed(pixel) > 230 && qGreen(pixel) > 230 && qBlue(pixel) > 230;
        }
    return count;
}

Look styled(Look::Style style)
{
    Look look;
    look.apply(style);
    return look;
}

} // namespace

TEST(RecordingCaptionLayout, SizesFollowTheFrame)
{
    const RecordingCaptionLayout uhd({"Hello"}, Look(), QSizeF(3840, 2160), QLocale::c());
    // Sizes are meant for a frame 1080 high and scale with the height: 46 becomes 46 × 2160 / 1080
    // = 92. The small look gives 16 × 100 / 1080 ≈ 1.48, so no least size is enforced.
    EXPECT_DOUBLE_EQ(uhd.fontSize, 92);
    Look small;
    small.size = 16;
    const RecordingCaptionLayout tiny({"Hello"}, small, QSizeF(100, 100), QLocale::c());
    EXPECT_NEAR(tiny.fontSize, 1.48, 0.005);
    const RecordingCaptionLayout boxed({"Hello"}, Look(), QSizeF(1920, 1080), QLocale::c());
    EXPECT_NEAR(boxed.lineHeight, 1.32 * 46, 1e-9);
    EXPECT_NEAR(boxed.padding, 0.36 * 46, 1e-9);
    // The padding is added at the left and right only; the height of a one-line box is the line
    // height alone.
    EXPECT_NEAR(boxed.box.width(), boxed.lines[0].width + 2 * boxed.padding, 1e-9);
    EXPECT_NEAR(boxed.box.height(), boxed.lineHeight, 1e-9);

    // An installed family draws in its face nearest the style's weight, as text overlays find
    // it (DejaVu Sans: Book, Bold; the boxed style's 0.23 is nearer Bold); a family that is not
    // installed in the interface font.
    Look dejavu;
    dejavu.font = QStringLiteral("DejaVu Sans");
    const RecordingCaptionLayout faced({"Hello"}, dejavu, QSizeF(1920, 1080), QLocale::c());
    // The check runs only where the family is installed, so the test also passes on a machine
    // without it.
    if (RecordingTextFonts::families().contains(dejavu.font)) {
        EXPECT_EQ(QFontInfo(faced.font).styleName(),
                  QFontInfo(RecordingTextFonts::font(dejavu.font, 0.23, 46)).styleName());
    }
    Look missing;
    missing.font = QStringLiteral("No Such Family Anywhere");
    const RecordingCaptionLayout stood({"Hello"}, missing, QSizeF(1920, 1080), QLocale::c());
    EXPECT_EQ(QFontInfo(stood.font).family(), QFontInfo(boxed.font).family());
}

TEST(RecordingCaptionLayout, LinesBreakByCharactersThenByWidth)
{
    const QStringList short_{"Hello", "world"};
    EXPECT_EQ(RecordingCaptionLayout(short_, Look(), QSizeF(1920, 1080), QLocale::c()).lines.size(), 1u);
    const QStringList longer = QStringLiteral("This caption is long enough to be broken into two balanced lines").split(' ');
    const RecordingCaptionLayout two(longer, Look(), QSizeF(1920, 1080), QLocale::c());
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(two.lines[0].words.front().index, 0);
    // Together the two lines hold as many words as were given: the break neither drops nor repeats
    // one.
    EXPECT_EQ(two.lines[1].text.split(' ').size() + two.lines[0].text.split(' ').size(), longer.size());
    // On a narrow frame the measured width breaks lines further.
    Look large;
    large.size = 120;
    const RecordingCaptionLayout narrow(longer, large, QSizeF(300, 1080), QLocale::c());
    // The measured limit is nine tenths of the frame, 270 of 300 pixels. Only a line of a single
    // word may go past it, as words are not broken.
    EXPECT_GT(narrow.lines.size(), 2u);
    for (const RecordingCaptionLayout::Line& line : narrow.lines)
        EXPECT_TRUE(line.words.size() == 1 || line.width <= 0.9 * 300) << line.text.toStdString();
    // A word wider than the frame stays whole on its line, and placement holds it at the left.
    const RecordingCaptionLayout wide({QString(60, QLatin1Char('W'))}, Look(), QSizeF(300, 1080), QLocale::c());
    ASSERT_EQ(wide.lines.size(), 1u);
    EXPECT_GT(wide.box.width(), 300);
    // Centring a block wider than the frame would give a negative x and cut off the beginning of
    // the word.
    EXPECT_EQ(RecordingCaptionLayout::place(wide.box, Look(), QSizeF(300, 1080)).x(), 0);
    // Word ranges point into the line's text.
    const RecordingCaptionLayout::Line& line = two.lines[1];
    // The index counts through all the caption's words, while the range counts characters within
    // this line. The second line is used because there the two no longer start together.
    for (const RecordingCaptionLayout::Word& word : line.words)
        EXPECT_EQ(line.text.mid(word.from, word.length), longer.at(word.index));
}

TEST(RecordingCaptionLayout, CapitalsFollowTheLanguage)
{
    Look look;
    look.uppercase = true;
    // The locale handed in decides, not the one of the machine: a Turkish i keeps its dot as a
    // capital.
    const RecordingCaptionLayout turkish({"istanbul"}, look, QSizeF(1920, 1080), QLocale(QLocale::Turkish));
    const RecordingCaptionLayout english({"istanbul"}, look, QSizeF(1920, 1080), QLocale(QLocale::English));
    EXPECT_EQ(turkish.lines[0].text, QStringLiteral("\u0130STANBUL"));
    EXPECT_EQ(english.lines[0].text, "ISTANBUL");
}

TEST(RecordingCaptionLayout, PlacesOnTheFrame)
{
    const QSizeF frame(1000, 500);
    const QSizeF block(200, 50);
    struct Case {
        Look::Place place;
        QPointF at;
    };
    // The margins are 50 at the sides, 30 at the top and 40 at the bottom. Bottom right is thus
    // 1000 − 200 − 50 = 750 and 500 − 50 − 40 = 410; the middle is (1000 − 200) / 2 = 400 and (500
    // − 50) / 2 = 225.
    const Case cases[] = {{Look::Place::topLeft, {50, 30}},       {Look::Place::middle, {400, 225}},
                          {Look::Place::bottomRight, {750, 410}}, {Look::Place::bottomCentre, {400, 410}}};
    for (const Case& c : cases) {
        Look look;
        look.place = c.place;
        EXPECT_EQ(RecordingCaptionLayout::place(block, look, frame).topLeft(), c.at) << int(c.place);
    }
    Look free;
    free.place = Look::Place::free;
    // Coordinates that are not finite fall back to 0.5 and 0.9 instead of reaching the drawing.
    free.x = qQNaN();
    free.y = qInf();
    const QRectF rect = RecordingCaptionLayout::place(block, free, frame);
    EXPECT_EQ(rect, QRectF(400, 400, 200, 50));
    // The anchor is the middle of the block's bottom edge as a share of the frame: x is (400 +
    // 100) / 1000 = 0.5 and y is (400 + 50) / 500 = 0.9. Placing and anchoring must undo each
    // other, or a freely placed caption would move each time its place is read back.
    EXPECT_EQ(RecordingCaptionLayout::anchor(rect, frame), QPointF(0.5, 0.9));
    free.x = 0.3;
    free.y = 0.4;
    const QPointF back = RecordingCaptionLayout::anchor(RecordingCaptionLayout::place(block, free, frame), frame);
    EXPECT_DOUBLE_EQ(back.x(), 0.3);
    EXPECT_DOUBLE_EQ(back.y(), 0.4);
}

TEST(RecordingCaptionPainter, CaptionsFadeAtTheirEndsOnly)
{
    Look look;
    look.fade = 1;
    // The caption lasts 0.4 s, too short for two fades of 1 s, so each is cut to half its length,
    // 0.2 s. That makes 1.1 and 1.3 the half-way points of fading in and out.
    const RecordingCaptionsPainter lone({wordsAt(1, 1.4, {"lone"})}, look, QSizeF(640, 360), QLocale::c());
    EXPECT_FALSE(lone.shown(1, 1)); // opacity 0 at the start
    EXPECT_NEAR(lone.shown(1.1, 1)->opacity, 0.5, 1e-9);
    EXPECT_NEAR(lone.shown(1.3, 1)->opacity, 0.5, 1e-9);
    EXPECT_FALSE(lone.shown(1.4, 1)); // the end is not shown

    look.fade = 0.3;
    // The gaps are 0.05 s and 0.25 s. Only the short one counts as joined, so the first two
    // captions follow each other without a blink while the third fades in on its own.
    const RecordingCaptionsPainter joined({wordsAt(0, 2, {"a"}), wordsAt(2.05, 4, {"b"}), wordsAt(4.25, 6, {"c"})},
                                          look, QSizeF(640, 360), QLocale::c());
    EXPECT_EQ(joined.shown(1.99, 1)->opacity, 1);  // 0.05 s to the next: no fade
    EXPECT_EQ(joined.shown(2.06, 1)->opacity, 1);
    EXPECT_LT(joined.shown(3.9, 1)->opacity, 1);    // 0.25 s to the next: fades
    EXPECT_LT(joined.shown(4.3, 1)->opacity, 1);
    // At speed 2 the fade spans 0.6 recording seconds; speed 0 counts as 1.
    EXPECT_NEAR(joined.shown(4.55, 2)->opacity, 0.5, 1e-9);
    // The third caption starts at 4.25. Here 0.15 s of a 0.3 s fade have passed; at speed 2 above
    // it was 0.3 s of 0.6 s. Both are half.
    EXPECT_NEAR(joined.shown(4.4, 0)->opacity, 0.5, 1e-9);
    // An instant without a caption has no box, so the result must be checked before it is used.
    EXPECT_FALSE(joined.box(1e9));
    EXPECT_TRUE(joined.box(1));

    // The spoken word: the last one started.
    EXPECT_EQ(joined.spoken(0, 1), 0);
    const RecordingCaptionsPainter words({wordsAt(0, 3, {"one", "two", "three"})}, look, QSizeF(640, 360), QLocale::c());
    // The first number picks the caption, the second is the time. A word counts from its very
    // start: at 2.0 "three" is spoken, not "two".
    EXPECT_EQ(words.spoken(0, 1.5), 1);
    EXPECT_EQ(words.spoken(0, 2.0), 2);
}

TEST(RecordingCaptionPainter, DrawsEachStyleOverTheFrame)
{
    // When the variable names a folder, the picture of each style is also saved there to be looked
    // at. The folder has to exist, since QImage::save does not create it.
    const QString keep = qEnvironmentVariable("TAVELIN_CAPTION_PICTURES");
    for (Look::Style style : Look::styles) {
        const Look look = styled(style);
        const RecordingCaptionsPainter painter({wordsAt(0, 4, {"Captions", "drawn", "into", "the", "frame"})}, look,
                                               QSizeF(640, 360), QLocale::c());
        QImage frame = greyFrame();
        // Second 2 is the middle of the caption. As a fade takes at most half of it, the text is
        // at full opacity here whatever the style's fade.
        painter.draw(frame, 2, 1);
        // Rounded outwards, so that pixels the block covers only in part are counted too.
        const QRect box = painter.box(2)->toAlignedRect();
        if (!keep.isEmpty())
            frame.save(QDir(keep).filePath(Look::raw(style) + QStringLiteral(".png")));
        EXPECT_GT(whites(frame, box), 50) << Look::raw(style).toStdString();
        // Far from the block the frame is as it was.
        EXPECT_EQ(frame.pixel(10, 10), qRgb(128, 128, 128));
        // A box darkens the block around the text; the other styles only its letters' edges.
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qRed(frame.pixel(x, y)) < 60;
        // A share rather than a count, because the box differs in size from style to style.
        const double share = double(dark) / double(box.width() * box.height());
        if (style == Look::Style::boxed)
            EXPECT_GT(share, 0.6) << share;
        else
            EXPECT_LT(share, 0.45) << Look::raw(style).toStdString() << " " << share;
    }
}

TEST(RecordingCaptionPainter, TheSpokenWordIsHighlighted)
{
    Look look = styled(Look::Style::highlightWord);
    look.highlightColour = {1, 1, 0, 1};
    const RecordingCaptionsPainter painter({wordsAt(0, 3, {"one", "two", "three"})}, look, QSizeF(640, 360),
                                           QLocale::c());
    // Low blue is what tells the highlight from white letters and from the grey frame, whose three
    // channels are equal.
    auto yellows = [](const QImage& picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                count += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60;
            }
        return count;
    };
    QImage first = greyFrame();
    // 0.5 falls in "one" (0–1) and 2.5 in "three" (2–3), so the two frames differ in the word that
    // is lit.
    painter.draw(first, 0.5, 1);
    QImage last = greyFrame();
    painter.draw(last, 2.5, 1);
    EXPECT_GT(yellows(first), 100);
    EXPECT_GT(yellows(last), yellows(first)); // "three" is the longer pill

    // Light highlights get near-black text, dark ones white: the pill of "one" holds dark pixels.
    int dark = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            dark += qRed(first.pixel(x, y)) < 40 && qGreen(first.pixel(x, y)) < 40;
    EXPECT_GT(dark, 20);
}

TEST(RecordingCaptionPainter, PicturesAreReusedWhereNothingShowsTheChange)
{
    const QStringList words{"Cached", "once"};
    Look look;
    // No spoken word is given, so the highlight colour cannot show in the picture.
    const std::optional<RecordingCaptionPicture> first =
        RecordingCaptionPictures::picture(words, look, QSizeF(640, 360), QLocale::c(), std::nullopt);
    look.place = Look::Place::middle;
    look.fade = 0.9;
    look.highlightColour = {0, 1, 0, 1}; // not shown
    const std::optional<RecordingCaptionPicture> moved =
        RecordingCaptionPictures::picture(words, look, QSizeF(640, 360), QLocale::c(), std::nullopt);
    look.place = Look::Place::bottomLeft;
    const std::optional<RecordingCaptionPicture> left =
        RecordingCaptionPictures::picture(words, look, QSizeF(640, 360), QLocale::c(), std::nullopt);
    ASSERT_TRUE(first && moved && left);
    // Equal cache keys mean that both images share the same pixels, so the second was not drawn
    // again. Moving to the middle only changes where the picture goes; bottom left changes the
    // picture itself and must not be served the old one.
    EXPECT_EQ(first->image.cacheKey(), moved->image.cacheKey());
    EXPECT_NE(first->image.cacheKey(), left->image.cacheKey());
    // Nothing to draw: no picture.
    EXPECT_FALSE(RecordingCaptionPictures::picture({}, look, QSizeF(640, 360), QLocale::c(), std::nullopt));
}
