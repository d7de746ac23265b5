/*
 * Checks the text model by values, without drawing anything. The tests follow a text from stored
 * JSON through cleaning and editing to its pieces on the cut timeline, its animation state at a
 * moment, its font and its layout. Most inputs are built by small helpers that set the span and
 * leave the rest at its defaults, so many expected numbers, such as the 0.4 s fades, come from
 * those defaults. Broken input is part of the contract here: fields fall back one by one, while a
 * text without a usable span is refused.
 */
#include "editor/tracks/text/recording_text.h"
#include "editor/tracks/text/recording_text_edits.h"
#include "editor/tracks/text/recording_text_fonts.h"
#include "editor/tracks/text/recording_text_layout.h"
#include "editor/tracks/text/recording_text_moment.h"
#include "editor/tracks/text/recording_text_style.h"

#include <QFontInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace text_model_test {

using Look = RecordingTextLook;
using Kind = RecordingTextAnimationKind;
// For input only: NaN isn't equal to itself, so it can't be used as an expected value.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

QJsonObject json(const char* text)
{
    // JSON that can't be parsed becomes an empty object, so a typing error in a test looks like
    // missing fields.
    return QJsonDocument::fromJson(text).object();
}

RecordingText text(double start, double end, RecordingText::Layout layout = RecordingText::Layout::onVideo)
{
    // Each text made here gets its own id. A test that needs two texts with the same id has to
    // copy it.
    RecordingText made;
    made.start = start;
    made.end = end;
    made.layout = layout;
    return made;
}

TEST(TextModel, ReadsLenientlyAndWritesBack)
{
    // Start and end are the two fields a text can't do without; the others have defaults, and a
    // missing id is replaced by a new one.
    const std::optional<RecordingText> bare = RecordingText::fromJson(json(R"({"start": 1, "end": 2})"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->id.isNull());
    EXPECT_EQ(bare->content, "");
    EXPECT_EQ(bare->look, Look());
    EXPECT_EQ(bare->x, 0.5);
    EXPECT_EQ(bare->entrance, RecordingTextAnimation());
    EXPECT_EQ(bare->exit.duration, 0.4);
    EXPECT_EQ(bare->layout, RecordingText::Layout::onVideo);
    EXPECT_EQ(bare->card, RecordingTextCard());

    // Each value here is wrong in its own way: wrong case, unknown word, wrong type or an
    // incomplete colour. Each falls back alone, and the valid size next to them is kept.
    const std::optional<RecordingText> odd = RecordingText::fromJson(json(R"({"start": 1, "end": 2,
        "layout": "Card", "entrance": {"kind": "slide"},
        "look": {"alignment": 2, "background": "circle", "colour": {"green": 0.5, "blue": 0}, "size": 30},
        "card": {"background": "image"}})"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->layout, RecordingText::Layout::onVideo);
    EXPECT_EQ(odd->entrance.kind, Kind::fade);
    EXPECT_EQ(odd->look.alignment, Look::Alignment::centre);
    EXPECT_EQ(odd->look.background, Look::Background::none);
    // A colour without its red channel is dropped as a whole. The green and blue that were given
    // aren't mixed with a default red.
    EXPECT_EQ(odd->look.colour, (RecordingColour{1, 1, 1, 1}));
    EXPECT_EQ(odd->look.size, 30);
    EXPECT_EQ(odd->card.background, RecordingTextCard::Background::canvas);

    EXPECT_FALSE(RecordingText::fromJson(json(R"({"start": 1})")));
    // A number written as a string isn't converted, so this text has no end and is refused.
    EXPECT_FALSE(RecordingText::fromJson(json(R"({"start": 1, "end": "2"})")));

    RecordingText full = text(3, 7, RecordingText::Layout::card);
    full.content = "Hello\nthere";
    full.look = RecordingTextStyles::look(RecordingTextStyle::lowerThird);
    full.entrance.kind = Kind::wordByWord;
    full.card.background = RecordingTextCard::Background::gradient;
    EXPECT_EQ(RecordingText::fromJson(full.toJson()), full);
    const QJsonObject plain = Look().toJson();
    // An unset role colour is left out of the JSON, and reading the result leaves it unset again.
    EXPECT_FALSE(plain.contains("roleColour"));
    EXPECT_FALSE(Look::fromJson(plain).roleColour);
}

TEST(TextModel, ATrackWithOneUnreadableTextHasNoneAndSaysWhich)
{
    RecordingTrack stored;
    // The second item has no end. One such item empties the whole list, but the track's own flags
    // are still read.
    stored.items = QJsonArray{text(0, 1).toJson(), QJsonObject{{"start", 2}}};
    stored.shown = true;
    QString problem;
    const RecordingTextTrack track = RecordingTextTrack::read(stored, &problem);
    EXPECT_TRUE(track.texts.empty());
    EXPECT_TRUE(track.shown);
    // The message has to contain 2, which here is both the item's place counted from one and its
    // start.
    EXPECT_TRUE(problem.contains("2")) << problem.toStdString();

    stored.items = QJsonArray{text(0, 1).toJson(), text(1, 2, RecordingText::Layout::card).toJson()};
    // Cleared so that the check below speaks for the second read and not for the message of the
    // first.
    problem.clear();
    RecordingTextTrack good = RecordingTextTrack::read(stored, &problem);
    EXPECT_TRUE(problem.isEmpty());
    ASSERT_EQ(good.cards().size(), 1u);
    // Hiding the track takes its cards away as well, although the texts stay stored in it.
    good.hidden = true;
    EXPECT_TRUE(good.cards().empty());
    EXPECT_EQ(RecordingTextTrack::fromJson(good.toJson()), good);
}

TEST(TextModel, CleanedBringsEveryNumberIntoRange)
{
    Look look;
    look.size = 2;
    // Values that aren't finite take a default, here 1.15, while finite ones outside the range go
    // to the nearest bound: size 2 becomes 8.
    look.lineHeight = nan;
    look.letterSpacing = -1;
    look.roleSize = 0;
    look.backgroundOpacity = 7;
    look.gradient.angle = -90;
    look.colour = {2, 0.5, -1, 1};
    look.outlineColour = {0, inf, 0, 1};
    look.roleColour = RecordingColour{nan, 0, 0, 1};
    Look clean = look.cleaned();
    EXPECT_EQ(clean.size, 8);
    EXPECT_EQ(clean.lineHeight, 1.15);
    EXPECT_EQ(clean.letterSpacing, -0.1);
    EXPECT_EQ(clean.roleSize, 0.3);
    EXPECT_EQ(clean.backgroundOpacity, 1);
    // Angles wrap around instead of being clamped: -90 + 360 = 270, and below 725 - 2 × 360 = 5.
    EXPECT_EQ(clean.gradient.angle, 270);
    EXPECT_EQ(clean.colour, (RecordingColour{1, 0.5, 0, 1}));
    // Infinity isn't clamped to 1 as a large finite channel would be; the colour comes out as
    // opaque black.
    EXPECT_EQ(clean.outlineColour, (RecordingColour{0, 0, 0, 1}));
    // A role colour with NaN falls back to the main colour after its cleaning, (1, 0.5, 0), not to
    // the raw values set above.
    EXPECT_EQ(clean.roleColour, clean.colour);
    look.size = 1000;
    look.gradient.angle = 725;
    EXPECT_EQ(look.cleaned().size, 400);
    EXPECT_EQ(look.cleaned().gradient.angle, 5);

    RecordingTextCard card;
    card.gradient.angle = nan;
    EXPECT_EQ(card.cleaned().gradient.angle, 315);

    // Cleaning must leave the built-in styles as they are, otherwise a text would change its look
    // just by being cleaned.
    for (RecordingTextStyle style : RecordingTextStyles::all())
        EXPECT_EQ(RecordingTextStyles::look(style).cleaned(), RecordingTextStyles::look(style))
            << RecordingTextStyles::raw(style).toStdString();
    EXPECT_NE(qHash(RecordingTextStyles::look(RecordingTextStyle::title)),
              qHash(RecordingTextStyles::look(RecordingTextStyle::subtitle)));
}

TEST(TextModel, FirstLine)
{
    RecordingText t;
    // Mixes three kinds of line break with tabs and a wide Unicode space. Lines of whitespace are
    // skipped, and the first real one is trimmed at both ends.
    t.content = " \t\r\n\u2003 \rHello there \t\nNext";
    EXPECT_EQ(t.firstLine(), "Hello there");
    t.content = "   \n  ";
    EXPECT_EQ(t.firstLine(), "");
}

TEST(TextEdits, CleanedKeepsTextsInsideTheRecording)
{
    RecordingText early = text(-2, 0.2);
    RecordingText late = text(10, 20);
    RecordingText exact = text(1, 1.3);
    RecordingText cardAfter = text(50, 52, RecordingText::Layout::card);
    RecordingText shortCard = text(5, 5.1, RecordingText::Layout::card);
    RecordingText longCard = text(5, 100, RecordingText::Layout::card);
    RecordingText endless = text(5, inf, RecordingText::Layout::card);
    exact.entrance.duration = 0;
    exact.exit.duration = 9;
    exact.x = -1;
    exact.y = nan;
    // With a recording of 15 s, 5 of 7 survive. The early text is cut to 0 to 0.2 s, too short to
    // keep, while the one of 0.3 s stays. The endless card goes too, as its end isn't finite.
    const RecordingTexts kept =
        RecordingTextEdits::cleaned({early, late, exact, cardAfter, shortCard, longCard, endless}, 15);
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[0].end, 15);
    // Animation lengths are held between 0.1 and 1.5 s, so 0 and 9 end up at the two bounds.
    EXPECT_EQ(kept[1].entrance.duration, 0.1);
    EXPECT_EQ(kept[1].exit.duration, 1.5);
    EXPECT_EQ(kept[1].x, 0);
    EXPECT_EQ(kept[1].y, 0.5);
    // A card past the end moves to the end and keeps its length of 2 s. A card adds time of its
    // own, so it may end after the recording.
    EXPECT_EQ(kept[2].start, 15);
    EXPECT_EQ(kept[2].end, 17);
    // A card that is too short is stretched to 0.3 s, where a text on the video would be dropped.
    // One that is too long is cut to 60 s, so 5 to 100 becomes 5 to 65.
    EXPECT_NEAR(kept[3].end, 5.3, 1e-12);
    EXPECT_EQ(kept[4].end, 65);
}

TEST(TextEdits, ChangeAndRemoveGiveNothingWhenNothingChanges)
{
    RecordingText a = text(0, 1);
    RecordingText twin = text(2, 3);
    twin.id = a.id;
    // 0.5 is the default x, so the edit runs but alters nothing. The empty result tells the caller
    // so, apart from a real change that returns the new list.
    EXPECT_FALSE(RecordingTextEdits::change({a}, a.id, [](RecordingText& t) { t.x = 0.5; }));
    EXPECT_EQ(RecordingTextEdits::change({a}, a.id, [](RecordingText& t) { t.x = 0.2; })->front().x, 0.2);
    // Removing goes by id and takes both texts that share it. An empty list is still a change,
    // unlike the missing result for an unknown id.
    EXPECT_TRUE(RecordingTextEdits::remove({a, twin}, a.id)->empty());
    EXPECT_FALSE(RecordingTextEdits::remove({a}, QUuid::createUuid()));
}

RecordingClip clipOf(double start, double end, double speed = 1)
{
    RecordingClip clip;
    clip.start = start;
    clip.end = end;
    clip.speed = speed;
    return clip;
}

TEST(TextPieces, PiecesFollowTheCutAndLanesKeepOverlapsApart)
{
    const RecordingText t = text(4, 12);
    const RecordingCut two({clipOf(0, 6), clipOf(10, 20)}, {});
    // The cut leaves out 6 to 10, so the text from 4 to 12 breaks in two. The second clip starts
    // at 6 on the cut timeline, which puts its 10 to 12 at 6 to 8.
    const std::vector<RecordingTextPiece> pieces = RecordingTextPiece::pieces({t}, two);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].start, 4, 1e-9);
    EXPECT_NEAR(pieces[0].end, 6, 1e-9);
    EXPECT_EQ(pieces[1].clip, 1);
    EXPECT_NEAR(pieces[1].start, 6, 1e-9);
    EXPECT_NEAR(pieces[1].end, 8, 1e-9);
    EXPECT_TRUE(pieces[1].key().endsWith("-1"));
    // A UUID without braces has 36 characters. The key holds it in upper case, followed by a
    // suffix that tells pieces of the same text apart.
    EXPECT_EQ(pieces[1].key().left(36), t.id.toString(QUuid::WithoutBraces).toUpper());

    const RecordingCut fast({clipOf(0, 20, 2)}, {});
    const std::vector<RecordingTextPiece> quick = RecordingTextPiece::pieces({t}, fast);
    ASSERT_EQ(quick.size(), 1u);
    // Double speed halves the times: 4 becomes 2 and 12 becomes 6.
    EXPECT_NEAR(quick[0].start, 2, 1e-9);
    EXPECT_NEAR(quick[0].end, 6, 1e-9);
    EXPECT_EQ(quick[0].speed, 2);
    // The clip ends at 6 and leaves 0.0005 s of the text, too little for a piece.
    EXPECT_TRUE(RecordingTextPiece::pieces({text(5.9995, 8)}, RecordingCut({clipOf(0, 6)}, {})).empty());

    // A card at 5 s pushes the rest of the text later by its length.
    const RecordingText card = text(5, 8, RecordingText::Layout::card);
    const RecordingCut held({clipOf(0, 20)}, {{card.id, card.start, card.end}});
    const std::vector<RecordingTextPiece> around = RecordingTextPiece::pieces({t, card}, held);
    ASSERT_EQ(around.size(), 2u);
    // The text isn't split by the card. Its start stays before the card, and its end moves by the
    // card's 3 s from 12 to 15.
    EXPECT_NEAR(around[0].end, 15, 1e-9);
    EXPECT_NEAR(around[1].start, 5, 1e-9);
    EXPECT_NEAR(around[1].end, 8, 1e-9);

    const RecordingText first = text(0, 2), touching = text(2, 4), over = text(1, 3), later = text(3.5, 5);
    // By start, the text at 1 overlaps the first and opens lane 1. The one at 2 touches the
    // first's end, which isn't an overlap, and returns to lane 0 until 4. The one at 3.5 finds
    // lane 0 taken and lane 1 free since 3.
    const QHash<QUuid, int> lanes =
        RecordingTextLanes::lanes(RecordingTextPiece::pieces({first, touching, over, later}, RecordingCut({clipOf(0, 20)}, {})));
    EXPECT_EQ(lanes.value(first.id), 0);
    EXPECT_EQ(lanes.value(touching.id), 0);
    EXPECT_EQ(lanes.value(over.id), 1);
    EXPECT_EQ(lanes.value(later.id), 1);
}

TEST(TextMoments, AtStartMiddleAndEnd)
{
    RecordingText t = text(2, 5);
    // 0.2 s into the default 0.4 s fade is a progress of 0.5, where the eased value is 0.5 too.
    EXPECT_NEAR(RecordingTextMoment::of(t, 2.2, 1)->opacity, 0.5, 1e-9);
    EXPECT_EQ(RecordingTextMoment::of(t, 2, 1)->opacity, 0);
    EXPECT_EQ(*RecordingTextMoment::of(t, 3.5, 1), RecordingTextMoment());
    // The end doesn't belong to the span, so there is no moment at 5, whereas the start gives one
    // with opacity 0.
    EXPECT_FALSE(RecordingTextMoment::of(t, 5, 1));
    EXPECT_FALSE(RecordingTextMoment::of(t, 1.9, 1));

    RecordingText brief = text(0, 0.5);
    // Two fades of 0.4 s don't fit into 0.5 s, so they share it and neither overlaps the other.
    const auto [in, out] = RecordingTextMoment::spans(brief, 1);
    EXPECT_NEAR(in, 0.25, 1e-12);
    EXPECT_NEAR(out, 0.25, 1e-12);
    // The span is in recording time. At double speed 0.8 s of it pass in the 0.4 s the viewer
    // sees.
    EXPECT_NEAR(RecordingTextMoment::spans(text(0, 2), 2).first, 0.8, 1e-12);
    t.entrance.kind = Kind::none;
    EXPECT_EQ(RecordingTextMoment::spans(t, 1).first, 0);

    struct Case {
        Kind kind;
        double p;
        bool entering;
        // Listed in the order of the moment's fields. The second value isn't compared below.
        RecordingTextMoment expected;
    };
    const Case cases[] = {
        {Kind::slideUp, 0.5, true, {0.5, 0, 0.5, 1, {}}},
        {Kind::slideUp, 0.5, false, {0.5, 0, -0.5, 1, {}}},
        {Kind::pop, 0, true, {0, 0, 0, 0.3, {}}},
        {Kind::zoom, 0, true, {0, 0, 0, 2, {}}},
        {Kind::typewriter, 0.5, true, {1, 0, 0, 1, 3}},
        {Kind::typewriter, 0, true, {1, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        // A fresh moment for each case, because applying an animation changes the one it is called
        // on.
        RecordingTextMoment m;
        m.apply(c.kind, c.p, "Hello", c.entering);
        EXPECT_NEAR(m.opacity, c.expected.opacity, 1e-9) << int(c.kind);
        // Entering, the text comes from below with a positive offset; leaving, it goes on upwards
        // with a negative one.
        EXPECT_NEAR(m.dy, c.expected.dy, 1e-9) << int(c.kind);
        EXPECT_NEAR(m.scale, c.expected.scale, 1e-9) << int(c.kind);
        // A typewriter rounds up or to the nearest: half of the 5 letters is 2.5 and shows 3. A
        // case without a count expects no limit at all, which differs from a limit of 0.
        EXPECT_EQ(m.characters, c.expected.characters) << int(c.kind);
    }
    RecordingTextMoment popped;
    popped.apply(Kind::pop, 0.25, "", true);
    // The opacity of a pop is complete after a quarter of the animation, well before its end.
    EXPECT_EQ(popped.opacity, 1);

    // Each end is the count of characters up to and including that word. The two trailing spaces
    // belong to no word, so the last end is 13 of 15.
    EXPECT_EQ(RecordingTextMoment::wordEnds("abc def ghijk  "), (std::vector<int>{3, 7, 13}));
    RecordingTextMoment words;
    words.apply(Kind::wordByWord, 0.5, "abc def ghijk  ", true);
    // Half of 3 words is 1.5, which shows 2 words and so 7 characters.
    EXPECT_EQ(words.characters, 7);
    words = {};
    words.apply(Kind::wordByWord, 1, "abc def ghijk  ", true);
    // When the animation is complete the whole text counts, trailing spaces included, and not just
    // the 13 up to the last word.
    EXPECT_EQ(words.characters, 15);
    words = {};
    words.apply(Kind::wordByWord, 0.2, "   ", true);
    // Without a word there is nothing to reveal step by step, so all 3 characters show from early
    // on.
    EXPECT_EQ(words.characters, 3);

    RecordingText card = text(0, 4, RecordingText::Layout::card);
    card.entrance = {Kind::typewriter, 1.5};
    // The background doesn't follow the typewriter's 1.5 s. It fades within 0.4 s, so at 0.2 it is
    // at one half and at 0.4 complete.
    EXPECT_NEAR(RecordingTextMoment::cardBackground(card, 0.2), 0.5, 1e-9);
    EXPECT_EQ(RecordingTextMoment::cardBackground(card, 0.4), 1);
    EXPECT_EQ(RecordingTextMoment::cardBackground(card, 4), 0);
    EXPECT_EQ(RecordingTextMoment::cardBackground(card, -1), 0);
}

TEST(TextFonts, MissingFamiliesFallBackToTheInterfaceFont)
{
    const QString missing = "No Such Family 123";
    EXPECT_TRUE(RecordingTextFonts::faces(missing).empty());
    EXPECT_EQ(RecordingTextFonts::label(missing), missing);
    EXPECT_EQ(RecordingTextFonts::weights(missing).size(), 9u);
    const std::optional<QString> instead = RecordingTextFonts::substitute(missing);
    ASSERT_TRUE(instead);
    EXPECT_FALSE(instead->isEmpty());
    // QFontInfo names the family actually found, while QFont would just repeat the one asked for.
    EXPECT_EQ(QFontInfo(RecordingTextFonts::font(missing, 0.4, 30)).family(),
              QFontInfo(RecordingTextFonts::font(QString(), 0.4, 30)).family());
    EXPECT_EQ(RecordingTextFonts::font(missing, 0.4, 30).weight(), QFont::Bold);
    EXPECT_EQ(RecordingTextFonts::label(""), "System font");
    EXPECT_EQ(RecordingTextFonts::systemFonts().front(), "");
    EXPECT_FALSE(RecordingTextFonts::substitute("system-serif"));

    EXPECT_EQ(RecordingTextFonts::weightLabel(0.1), "Regular");
    // Weights use their own scale, on which 0.4 is bold and 0.5 already counts as heavy. Values
    // past either end get the label of that end.
    EXPECT_EQ(RecordingTextFonts::weightLabel(0.5), "Heavy");
    EXPECT_EQ(RecordingTextFonts::weightLabel(-1), "Ultralight");
    EXPECT_EQ(RecordingTextFonts::weightLabel(1), "Black");
    // Sizes under 1 are raised to 1 point, and one that isn't finite becomes 12.
    EXPECT_EQ(RecordingTextFonts::font("", 0, 0.5).pointSizeF(), 1);
    EXPECT_EQ(RecordingTextFonts::font("", 0, inf).pointSizeF(), 12);
    for (const QString& family : RecordingTextFonts::families())
        EXPECT_FALSE(family.startsWith('.'));

    // An installed family: its upright faces, the nearest one chosen.
    const QStringList& families = RecordingTextFonts::families();
    // Depends on the machine: where this family isn't installed, the block is skipped and the test
    // can still pass.
    if (families.contains("DejaVu Sans")) {
        const auto faces = RecordingTextFonts::faces("DejaVu Sans");
        ASSERT_FALSE(faces.empty());
        // Faces are sorted by rising weight, and the gap of more than 0.01 rules out two faces of
        // practically the same weight.
        for (std::size_t i = 1; i < faces.size(); ++i)
            EXPECT_GT(faces[i].weight - faces[i - 1].weight, 0.01);
        EXPECT_FALSE(RecordingTextFonts::substitute("DejaVu Sans"));
        EXPECT_EQ(QFontInfo(RecordingTextFonts::font("DejaVu Sans", 0.4, 20)).family(), "DejaVu Sans");
    }
}

TEST(TextLayout, SizesLinesAndPlaces)
{
    Look look;
    look.size = 72;
    EXPECT_EQ(RecordingTextLayout("A", look, {1920, 1080}).fontSize, 72);
    // Sizes are meant for a short side of 1080 px. At 2160 they double, at 270 they shrink to a
    // quarter, and an upright 1080 × 1920 frame keeps 72.
    EXPECT_EQ(RecordingTextLayout("A", look, {3840, 2160}).fontSize, 144);
    EXPECT_EQ(RecordingTextLayout("A", look, {1080, 1920}).fontSize, 72);
    EXPECT_EQ(RecordingTextLayout("A", look, {480, 270}).fontSize, 18);

    // A carriage return with a line feed counts as one break. A is 0, the break 1, B 2, the next
    // break 3 and C 4, which makes 5 characters, and a line's last index is exclusive.
    const RecordingTextLayout abc("A\r\nB\rC", look, {1920, 1080});
    ASSERT_EQ(abc.lines.size(), 3u);
    EXPECT_EQ(abc.characterCount, 5);
    EXPECT_EQ(abc.lines[1].first, 2);
    EXPECT_EQ(abc.lines[2].first, 4);
    EXPECT_EQ(abc.lines[2].last, 5);

    const RecordingTextLayout empty("", look, {1920, 1080});
    // An empty text still has one line, so its block keeps a height of 1.15 × 72 = 82.8 at a width
    // of 0.
    ASSERT_EQ(empty.lines.size(), 1u);
    EXPECT_EQ(empty.block.width(), 0);
    EXPECT_NEAR(empty.block.height(), 1.15 * 72, 1e-9);

    // Spaces at the end of a line take no width, so they can't push aligned text to one side.
    EXPECT_EQ(RecordingTextLayout("Hi   ", look, {1920, 1080}).lines[0].width,
              RecordingTextLayout("Hi", look, {1920, 1080}).lines[0].width);
    EXPECT_EQ(RecordingTextLayout("   ", look, {1920, 1080}).lines[0].width, 0);

    Look role = look;
    role.roleSize = 0.6;
    role.weight = 0.4;
    role.roleColour = RecordingColour{1, 0, 0, 1};
    const RecordingTextLayout lower("Name\nRole", role, {1920, 1080});
    EXPECT_NEAR(lower.lines[1].fontSize, 0.6 * 72, 1e-9);
    // The bold weight belongs to the first line alone; role lines are set in the normal weight.
    EXPECT_EQ(lower.lines[1].font.weight(), QFont::Normal);
    EXPECT_EQ(lower.lines[0].font.weight(), QFont::Bold);
    EXPECT_EQ(lower.lines[1].colour, QColor(Qt::red));
    EXPECT_EQ(lower.lines[0].colour, QColor(Qt::white));

    Look centred = look;
    const RecordingTextLayout two("WWWWWW\nW", centred, {1920, 1080});
    EXPECT_EQ(two.lines[0].origin.x(), 0);
    // The widest line starts at 0, and a shorter one moves in by half of the difference.
    EXPECT_NEAR(two.lines[1].origin.x(), (two.lines[0].width - two.lines[1].width) / 2, 1e-9);
    Look pill = look;
    pill.size = 40;
    pill.background = Look::Background::pill;
    const RecordingTextLayout inset("A", pill, {1920, 1080});
    // The padding grows with the font size: 0.7 × 40 = 28 at the sides and 0.28 × 40 = 11.2 above
    // and below.
    EXPECT_NEAR(inset.inset.width(), 28, 1e-9);
    EXPECT_NEAR(inset.inset.height(), 11.2, 1e-9);

    RecordingText right = text(0, 1);
    right.look.alignment = Look::Alignment::right;
    right.x = 0.9;
    const QRectF box = RecordingTextLayout::boxIn(right, {1000, 500});
    EXPECT_NEAR(box.right(), 900, 1e-9);
    // The way back from a box to the stored position: the right edge at 900 of 1000 gives the 0.9
    // that the box was made from.
    EXPECT_NEAR(RecordingTextLayout::anchor(box, Look::Alignment::right, {1000, 500}).x(), 0.9, 1e-9);
    // Positions are held between 0 and 1, so a left edge at -50 gives 0 and a right edge at 1010
    // gives 1.
    EXPECT_EQ(RecordingTextLayout::anchor({-50, 0, 20, 20}, Look::Alignment::left, {1000, 500}).x(), 0);
    EXPECT_EQ(RecordingTextLayout::anchor({990, 0, 20, 20}, Look::Alignment::right, {1000, 500}).x(), 1);
    RecordingText card = text(0, 1, RecordingText::Layout::card);
    // Has no effect on a card, whose box stays in the middle of the frame.
    card.x = 0.1;
    const QRectF middle = RecordingTextLayout::boxIn(card, {1000, 500});
    EXPECT_NEAR(middle.center().x(), 500, 1e-9);
    EXPECT_NEAR(middle.center().y(), 250, 1e-9);
}

} // namespace text_model_test
