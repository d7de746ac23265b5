// The key overlay's stored track and look: lenient reading, writing, cleaning and equality.
#include "editor/tracks/keys/recording_keys.h"

#include "key_values.h"

#include <QJsonDocument>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Text that does not parse gives a null document, whose object is empty. A typo in a test's JSON
// therefore reads as an object with no fields instead of failing here.
QJsonObject objectOf(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The default text matters: code 0 without text counts as nothing to show, so cleaning would drop
// the stroke.
RecordingKeyStroke textStrokeAt(double t, qint64 code = 0, QString text = QStringLiteral("a"))
{
    RecordingKeyStroke stroke;
    stroke.t = t;
    stroke.code = code;
    stroke.text = std::move(text);
    return stroke;
}

// An empty list is replaced by one stroke at the start, because cleaning removes a segment with
// nothing to show. To test such a segment, pass a stroke with an empty text, not an empty list.
RecordingKeySegment typedSegment(double start, double end, std::vector<RecordingKeyStroke> keys = {})
{
    RecordingKeySegment segment;
    segment.start = start;
    segment.end = end;
    segment.keys = keys.empty() ? std::vector<RecordingKeyStroke>{textStrokeAt(start)} : std::move(keys);
    return segment;
}

} // namespace

TEST(RecordingKeysEdits, anEmptyObjectReadsAsTheDefaults)
{
    const RecordingKeysEdits track = RecordingKeysEdits::fromJson(QJsonObject()).value();
    EXPECT_EQ(track, RecordingKeysEdits());
    EXPECT_TRUE(track.segments.empty());
    EXPECT_FALSE(track.shown || track.hidden || track.edited);
    EXPECT_EQ(track.mode, RecordingKeysMode::shortcuts);
    EXPECT_EQ(track.grouping, 0.6);
    // Only an object gives a track. A plain number gives none, while the empty object above gives
    // one full of defaults.
    EXPECT_FALSE(RecordingKeysEdits::fromJson(QJsonValue(3)));

    const RecordingKeysLook look = RecordingKeysLook::fromJson(QJsonObject()).value();
    EXPECT_EQ(look.font, QString());
    EXPECT_EQ(look.size, 40);
    EXPECT_EQ(look.colour, (RecordingColour{1, 1, 1, 1}));
    EXPECT_EQ(look.backgroundColour, (RecordingColour{0.07, 0.07, 0.09, 1}));
    EXPECT_EQ(look.backgroundOpacity, 0.82);
    EXPECT_EQ(look.place, RecordingKeysLook::Place::bottomRight);
    EXPECT_EQ(look.fade, 0.15);
    EXPECT_EQ(look.stay, 1.5);
    EXPECT_TRUE(look.modifierSymbols && look.specialSymbols);
}

TEST(RecordingKeysEdits, eachFieldReadsAlone)
{
    // Mode names are matched by case, so "ALL" is as unknown as the number 3 and both fall back to
    // shortcuts.
    EXPECT_EQ(RecordingKeysEdits::fromJson(objectOf(R"({"mode": "ALL"})"))->mode, RecordingKeysMode::shortcuts);
    EXPECT_EQ(RecordingKeysEdits::fromJson(objectOf(R"({"mode": 3})"))->mode, RecordingKeysMode::shortcuts);
    EXPECT_EQ(RecordingKeysEdits::fromJson(objectOf(R"({"mode": "all"})"))->mode, RecordingKeysMode::all);
    EXPECT_EQ(RecordingKeysEdits::fromJson(objectOf(R"({"grouping": "fast"})"))->grouping, 0.6);

    // The third segment lacks its end: no segments, the rest of the track still read.
    const RecordingKeysEdits track = RecordingKeysEdits::fromJson(objectOf(R"({
        "segments": [{"start": 1, "end": 2}, {"start": 3, "end": 4}, {"start": 5}],
        "shown": true, "look": {"size": 60}, "edited": true})")).value();
    // The list is read whole or not at all: the two good segments go with the bad one.
    EXPECT_TRUE(track.segments.empty());
    EXPECT_TRUE(track.shown);
    EXPECT_TRUE(track.edited);
    EXPECT_EQ(track.look.size, 60);

    using Place = RecordingKeysLook::Place;
    const struct {
        const char* json;
        Place place;
    } places[] = {{R"({"place": "middle"})", Place::bottomRight},
                  {R"({"place": 2})", Place::bottomRight},
                  {R"({"place": "topCentre"})", Place::topCentre}};
    for (const auto& each : places)
        EXPECT_EQ(RecordingKeysLook::fromJson(objectOf(each.json))->place, each.place) << each.json;
    EXPECT_TRUE(RecordingKeysLook::isTop(Place::topCentre));
    EXPECT_FALSE(RecordingKeysLook::isTop(Place::bottomLeft));
    // A colour is not filled in channel by channel. With blue missing, the 0.5 for red and green
    // is given up too and the default white stands.
    EXPECT_EQ(RecordingKeysLook::fromJson(objectOf(R"({"colour": {"red": 0.5, "green": 0.5}})"))->colour,
              (RecordingColour{1, 1, 1, 1}));
    EXPECT_FALSE(RecordingKeysLook::fromJson(objectOf(R"({"modifierSymbols": false})"))->modifierSymbols);
    // A string is not a boolean, so "no" leaves the default true in place.
    EXPECT_TRUE(RecordingKeysLook::fromJson(objectOf(R"({"modifierSymbols": "no"})"))->modifierSymbols);
}

TEST(RecordingKeysEdits, segmentsAndStrokesReadLeniently)
{
    const QJsonObject noId = objectOf(R"({"start": 1, "end": 2})");
    // Each reading without an id makes a new one, so the same JSON read twice gives two different
    // segments.
    EXPECT_NE(RecordingKeySegment::fromJson(noId)->id, RecordingKeySegment::fromJson(noId)->id);
    EXPECT_FALSE(RecordingKeySegment::fromJson(objectOf(R"({"id": 5, "start": 1, "end": 2})"))->id.isNull());
    EXPECT_FALSE(RecordingKeySegment::fromJson(objectOf(R"({"start": "1", "end": 2})")));

    // 1179648 is 0x120000, that is 0x100000 + 0x20000, and both bits are kept. 65536 is 0x10000, a
    // bit outside the kept ones, and reads as 0.
    EXPECT_EQ(RecordingKeyStroke::fromJson(objectOf(R"({"modifiers": 1179648})")).modifiers, 0x120000u);
    EXPECT_EQ(RecordingKeyStroke::fromJson(objectOf(R"({"modifiers": 65536})")).modifiers, 0u);
    const RecordingKeyStroke bare = RecordingKeyStroke::fromJson(QJsonObject());
    // A missing time is NaN rather than 0, so it can't be mistaken for a stroke at the very start;
    // cleaning drops it later.
    EXPECT_TRUE(std::isnan(bare.t));
    EXPECT_EQ(bare.code, -1);
    EXPECT_EQ(bare.text, QString());

    // A segment's keys holding something other than an object read as no keys.
    EXPECT_TRUE(RecordingKeySegment::fromJson(objectOf(R"({"start": 1, "end": 2, "keys": [{"t": 1}, 4]})"))->keys.empty());
}

TEST(RecordingKeysEdits, shownAtATime)
{
    RecordingKeyStroke timeless = textStrokeAt(0);
    timeless.t = std::numeric_limits<double>::quiet_NaN();
    const RecordingKeySegment segment = typedSegment(1, 3, {textStrokeAt(1.2), textStrokeAt(1.5), timeless});
    // No stroke has been reached at 1.0, yet the first one shows already, so the segment never
    // stands empty before 1.2.
    EXPECT_EQ(segment.shown(1.0), std::vector<RecordingKeyStroke>{textStrokeAt(1.2)});
    // A time a billionth short of 1.5 still counts as reaching the second stroke, which absorbs
    // rounding in frame times.
    EXPECT_EQ(segment.shown(1.5 - 1e-9).size(), 2u);
    // The segment's end at 3 plays no part here, and the stroke without a time is left out however
    // late it is.
    EXPECT_EQ(segment.shown(100).size(), 2u);
    EXPECT_TRUE(RecordingKeySegment().shown(1).empty());
}

TEST(RecordingKeysEdits, cleaningSegments)
{
    using key_values::Spans;
    // Sorted by start, the later segment gives way to the earlier: 0.5 to 2 becomes 1 to 2. It
    // stays although its only stroke, at 0.5, now lies before its start.
    EXPECT_EQ(key_values::spans(RecordingKeySegmentEdits::cleaned({typedSegment(0.5, 2), typedSegment(0, 1)}, 60)),
              (Spans{{0, 1}, {1, 2}}));
    // Cut at 0, this segment would last 0.1 s, and it is dropped. The one of 0.2 s further down
    // stays, though 1.2 - 1 comes out slightly below 0.2 in doubles.
    EXPECT_TRUE(RecordingKeySegmentEdits::cleaned({typedSegment(-1, 0.1)}, 60).empty());
    EXPECT_EQ(key_values::spans(RecordingKeySegmentEdits::cleaned({typedSegment(5, 80)}, 60)), (Spans{{5, 60}}));
    EXPECT_TRUE(RecordingKeySegmentEdits::cleaned({typedSegment(1, 2, {textStrokeAt(1, 0, QString())})}, 60).empty());
    EXPECT_EQ(key_values::spans(RecordingKeySegmentEdits::cleaned({typedSegment(1, 1.2)}, 60)), (Spans{{1, 1.2}}));
    EXPECT_TRUE(RecordingKeySegmentEdits::cleaned({typedSegment(std::nan(""), 2)}, 60).empty());

    // Strokes by time, those without a time or anything to show dropped; a named key stays.
    RecordingKeyStroke timeless = textStrokeAt(0);
    timeless.t = std::numeric_limits<double>::quiet_NaN();
    const RecordingKeySegmentList cleaned = RecordingKeySegmentEdits::cleaned(
        {typedSegment(1, 3, {textStrokeAt(2), timeless, textStrokeAt(1.5, 36, QString()), textStrokeAt(1.7, 0, QString())})}, 60);
    ASSERT_EQ(cleaned.size(), 1u);
    // Both 1.5 and 1.7 have an empty text; code 36 has a name to show and code 0 has not, so only
    // the first survives.
    EXPECT_EQ(cleaned[0].keys, (std::vector<RecordingKeyStroke>{textStrokeAt(1.5, 36, QString()), textStrokeAt(2)}));
}

TEST(RecordingKeysEdits, cleaningTheTrackAndTheLook)
{
    RecordingKeysEdits track;
    // Finite values are held within 0.2 to 2. Infinity is not cut to 2 but replaced by the default
    // 0.6.
    const struct {
        double grouping;
        double cleaned;
    } groupings[] = {{0.05, 0.2}, {7, 2}, {std::numeric_limits<double>::infinity(), 0.6}, {1, 1}};
    for (const auto& each : groupings) {
        track.grouping = each.grouping;
        EXPECT_EQ(track.cleaned(60).grouping, each.cleaned) << each.grouping;
    }

    RecordingKeysLook look;
    look.size = 8;
    look.stay = 0.1;
    look.fade = -1;
    look.backgroundOpacity = 1.4;
    // Channels out of range are clamped one by one, giving 1, 0, 0.5. In the next colour a single
    // NaN replaces the whole colour with its default.
    look.colour = {2, -1, 0.5, 1};
    look.backgroundColour = {0.5, std::nan(""), 0.5, 1};
    RecordingKeysLook cleaned = look.cleaned();
    EXPECT_EQ(cleaned.size, 16);
    EXPECT_EQ(cleaned.stay, 0.3);
    EXPECT_EQ(cleaned.fade, 0);
    EXPECT_EQ(cleaned.backgroundOpacity, 1);
    EXPECT_EQ(cleaned.colour, (RecordingColour{1, 0, 0.5, 1}));
    EXPECT_EQ(cleaned.backgroundColour, (RecordingColour{0.07, 0.07, 0.09, 1}));
    look.size = 500;
    look.stay = 9;
    look.fade = 3;
    cleaned = look.cleaned();
    EXPECT_EQ(cleaned.size, 120);
    EXPECT_EQ(cleaned.stay, 5);
    EXPECT_EQ(cleaned.fade, 1);

    look.size = std::nan("");
    // NaN equals nothing, itself included, so a look holding one never matches its own copy.
    // Cleaning puts a number there and makes looks comparable again.
    EXPECT_NE(look, look);
    EXPECT_EQ(look.cleaned(), look.cleaned());
    RecordingKeysLook words;
    words.specialSymbols = false;
    EXPECT_NE(words, RecordingKeysLook());
    // Equal hashes would be allowed for unequal looks; this checks that the symbol setting enters
    // the hash.
    EXPECT_NE(qHash(words), qHash(RecordingKeysLook()));
}

TEST(RecordingKeysEdits, writingThenReadingGivesAnEqualTrack)
{
    RecordingKeysEdits track;
    track.segments = {typedSegment(1, 2, {textStrokeAt(1.1, 1, QStringLiteral("S"))})};
    track.segments[0].keys[0].modifiers = 0x100000;
    track.shown = true;
    track.mode = RecordingKeysMode::all;
    track.grouping = 1.2;
    track.look.place = RecordingKeysLook::Place::topLeft;
    track.look.font = QStringLiteral("Serif");
    // Cleaning first puts the track within its limits, so both round trips compare settled values.
    track = track.cleaned(60);
    EXPECT_EQ(RecordingKeysEdits::fromJson(track.toJson()), track);
    EXPECT_EQ(RecordingKeysEdits::fromTrack(track.toTrack()), track);
    // QJsonObject lists its keys in alphabetical order, whatever the order of writing. Fields
    // still at their defaults, such as hidden, are written too.
    EXPECT_EQ(track.toJson().keys(),
              (QStringList{"edited", "grouping", "hidden", "look", "mode", "segments", "shown"}));

    // The flag alone makes two tracks unequal, even with the same segments and look.
    RecordingKeysEdits edited = track;
    edited.edited = true;
    EXPECT_NE(edited, track);
}
