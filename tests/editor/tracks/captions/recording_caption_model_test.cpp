// The caption values as stored: defaults, unreadable fields, cleaning and styles.
#include "editor/tracks/captions/recording_caption.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Text that doesn't parse gives an empty object, not an error, so a slip in a test's JSON shows up
// as default values.
QJsonObject captionJson(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

using CaptionLook = RecordingCaptionLook;

} // namespace

TEST(RecordingCaptionModel, AnEmptyObjectIsTheDefaultTrack)
{
    // An object without fields is a readable track. The empty optional is kept for a value that
    // isn't an object, such as the number at the end of this test.
    const std::optional<RecordingCaptionTrack> track = RecordingCaptionTrack::fromJson(QJsonObject());
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->captions.empty());
    EXPECT_FALSE(track->shown);
    EXPECT_FALSE(track->hidden);
    EXPECT_FALSE(track->edited);
    EXPECT_TRUE(track->language.isEmpty());
    const CaptionLook& look = track->look;
    EXPECT_EQ(look.style, CaptionLook::Style::boxed);
    EXPECT_EQ(look.size, 46);
    EXPECT_EQ(look.colour, (RecordingColour{1, 1, 1, 1}));
    EXPECT_EQ(look.backgroundColour, (RecordingColour{0.07, 0.07, 0.09, 1}));
    EXPECT_EQ(look.backgroundOpacity, 0.78);
    EXPECT_FALSE(look.highlight);
    EXPECT_EQ(look.highlightColour, (RecordingColour{0.45, 0.3, 0.98, 1}));
    EXPECT_EQ(look.place, CaptionLook::Place::bottomCentre);
    EXPECT_EQ(look.x, 0.5);
    EXPECT_EQ(look.y, 0.9);
    EXPECT_FALSE(look.uppercase);
    EXPECT_EQ(look.fade, 0.15);
    EXPECT_FALSE(RecordingCaptionTrack::fromJson(QJsonValue(3)));
}

TEST(RecordingCaptionModel, EachLookFieldFallsBackAlone)
{
    // "neon" is no known style and 4 is not even a string, so both fall back, while the font and
    // the capitals beside them are still read.
    const std::optional<CaptionLook> look =
        CaptionLook::fromJson(captionJson(R"({"style": "neon", "place": 4, "size": 400, "font": "Serif Pro", "uppercase": true})"));
    ASSERT_TRUE(look);
    EXPECT_EQ(look->style, CaptionLook::Style::boxed);
    EXPECT_EQ(look->place, CaptionLook::Place::bottomCentre);
    EXPECT_EQ(look->size, 400); // read as stored, cleaned later
    EXPECT_EQ(look->font, "Serif Pro");
    EXPECT_TRUE(look->uppercase);
    // A size is held to 16–160, so 400 becomes 160 and 3 becomes 16. NaN has no nearest limit and
    // gives the default 46.
    EXPECT_EQ(look->cleaned().size, 160);
    CaptionLook small;
    small.size = 3;
    EXPECT_EQ(small.cleaned().size, 16);
    small.size = qQNaN();
    EXPECT_EQ(small.cleaned().size, 46);

    // Every field written is read back as it was.
    CaptionLook every;
    // The style goes first because applying one overwrites the size, the colours and the
    // highlight. The fields set after it get values other than their defaults, so one that was
    // lost on the way would break the comparison.
    every.apply(CaptionLook::Style::highlightWord);
    every.font = "system-serif";
    every.place = CaptionLook::Place::free;
    every.x = 0.25;
    every.y = 0.75;
    every.uppercase = true;
    every.fade = 0.4;
    EXPECT_EQ(CaptionLook::fromJson(every.toJson()), every);
    // A field still at its default would survive the round trip even if it were never written;
    // counting the keys catches that.
    EXPECT_EQ(every.toJson().size(), 13);
}

TEST(RecordingCaptionModel, CleaningMakesColoursAndNumbersSafe)
{
    CaptionLook look;
    // Finite channels are clamped one by one: 1.4 becomes 1, -0.2 becomes 0, and 0.5 stays.
    look.colour = {1.4, -0.2, 0.5, 1};
    // One channel that isn't finite costs the whole colour, which goes back to the default instead
    // of mixing stored and default channels. An infinite alpha, as in the next colour, does the
    // same.
    look.backgroundColour = {0.2, qQNaN(), 0.2, 1};
    look.highlightColour = {0, 0, 0, qInf()};
    look.backgroundOpacity = 3;
    look.x = qQNaN();
    look.y = -1;
    look.fade = qInf();
    const CaptionLook cleaned = look.cleaned();
    EXPECT_EQ(cleaned.colour, (RecordingColour{1, 0, 0.5, 1}));
    EXPECT_EQ(cleaned.backgroundColour, CaptionLook().backgroundColour);
    EXPECT_EQ(cleaned.highlightColour, CaptionLook().highlightColour);
    // Finite numbers go to the nearest limit, here 3 to 1 and below -1 to 0. NaN and infinity go
    // to the field's default, so an infinite fade becomes 0.15 and not the longest one allowed.
    EXPECT_EQ(cleaned.backgroundOpacity, 1);
    EXPECT_EQ(cleaned.x, 0.5);
    EXPECT_EQ(cleaned.y, 0);
    EXPECT_EQ(cleaned.fade, 0.15);
}

TEST(RecordingCaptionModel, AStyleSetsItsOwnColoursAndSizesOnly)
{
    CaptionLook look;
    look.font = "Mono";
    look.place = CaptionLook::Place::topLeft;
    look.fade = 0.5;
    // Turned on beforehand so that the outline style can be seen to turn it off; it is off by
    // default.
    look.highlight = true;
    look.apply(CaptionLook::Style::outline);
    EXPECT_EQ(look.style, CaptionLook::Style::outline);
    EXPECT_EQ(look.size, 50);
    EXPECT_EQ(look.backgroundColour, (RecordingColour{0, 0, 0, 1}));
    EXPECT_EQ(look.backgroundOpacity, 1);
    EXPECT_FALSE(look.highlight);
    EXPECT_EQ(look.font, "Mono");
    EXPECT_EQ(look.place, CaptionLook::Place::topLeft);
    EXPECT_EQ(look.fade, 0.5);
    // Applied on top of outline: a style sets the highlight both ways, so switching between styles
    // leaves nothing of the last one behind.
    look.apply(CaptionLook::Style::highlightWord);
    EXPECT_TRUE(look.highlight);
    EXPECT_EQ(look.size, 54);
    for (CaptionLook::Style style : CaptionLook::styles)
        EXPECT_FALSE(CaptionLook::label(style).isEmpty());
    EXPECT_EQ(CaptionLook::label(CaptionLook::Place::bottomCentre), "Bottom middle");
}

TEST(RecordingCaptionModel, CaptionsReadWholeOrNotAtAll)
{
    // The gaps are deliberate: "world" has no start, the second caption has neither id nor words,
    // and "edited" is a string where a boolean belongs. None of them counts as damage.
    const char* stored = R"({"captions": [
        {"id": "5D3A8C1E-2B4F-4E6A-9C7D-1F2E3D4C5B6A", "start": 1, "end": 2,
         "words": [{"text": "Hello", "start": 1, "end": 1.4}, {"text": "world", "end": 2}]},
        {"start": 3, "end": 4}],
        "shown": true, "language": "fr-FR", "edited": "yes"})";
    RecordingCaptionTrack::Damage damage{};
    const std::optional<RecordingCaptionTrack> track = RecordingCaptionTrack::fromJson(captionJson(stored), &damage);
    ASSERT_TRUE(track);
    EXPECT_EQ(damage, RecordingCaptionTrack::Damage::none);
    ASSERT_EQ(track->captions.size(), 2u);
    const RecordingCaption& first = track->captions[0];
    EXPECT_EQ(first.id, QUuid::fromString(QStringLiteral("5D3A8C1E-2B4F-4E6A-9C7D-1F2E3D4C5B6A")));
    EXPECT_EQ(first.text(), "Hello world");
    // A missing start is held as NaN, which never equals itself. The round trips below compare
    // whole tracks, so their comparison has to treat two missing times as equal.
    EXPECT_TRUE(std::isnan(first.words[1].start));
    EXPECT_FALSE(track->captions[1].id.isNull());
    // A caption stored without an id gets a new one on each read, so two reads of the same JSON
    // differ. Writing the track out stores the id, which is why the round trips below still match.
    EXPECT_NE(RecordingCaptionTrack::fromJson(captionJson(stored))->captions[1].id, track->captions[1].id);
    EXPECT_TRUE(track->shown);
    // A value of the wrong type reads as the default, false.
    EXPECT_FALSE(track->edited);
    EXPECT_EQ(track->language, "fr-FR");

    // A word without timing survives a round trip; the whole track does.
    EXPECT_EQ(RecordingCaptionTrack::fromJson(track->toJson()), track);
    EXPECT_EQ(RecordingCaptionTrack::fromTrack(track->toTrack()), track);

    // One caption without an end leaves the list empty, the rest read.
    const std::optional<RecordingCaptionTrack> damaged = RecordingCaptionTrack::fromJson(
        captionJson(R"({"captions": [{"start": 1, "end": 2}, {"start": 3}], "shown": true})"), &damage);
    ASSERT_TRUE(damaged);
    // The first caption was readable and is left out all the same: a partial list could pass for
    // the whole one.
    EXPECT_TRUE(damaged->captions.empty());
    EXPECT_TRUE(damaged->shown);
    EXPECT_EQ(damage, RecordingCaptionTrack::Damage::unreadableCaption);
}

TEST(RecordingCaptionModel, TextHasOneSpaceBetweenWords)
{
    RecordingCaption caption;
    // No words give an empty text, without a stray space.
    EXPECT_EQ(caption.text(), "");
    caption.words = {{"Hi,", 0, 1}, {"there", 1, 2}};
    EXPECT_EQ(caption.text(), "Hi, there");
}
