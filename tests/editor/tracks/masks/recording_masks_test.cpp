// Masks as stored: reading, writing and cleaning, and the box of a moving mask at a time.
#include "editor/tracks/masks/recording_masks.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Hand-written JSON and small masks are run through reading, writing, cleaning and lookup by time,
// and the results are compared with exact values or with a tight tolerance. Reading is lenient,
// with unusable optional fields falling back to defaults, while cleaning is the separate step that
// forces numbers into range and cuts masks to the recording's length. The later tests ask a mask
// for its box at a time and for the key point near a time. NaN and infinity recur as inputs
// because they slip through ordinary range comparisons.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Text that does not parse gives an empty object, so a slip in a test's JSON shows up as missing
// fields and not as a parse error.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// The other fields keep their defaults, so a test sets just what it is about.
RecordingMask maskFrom(double start, double end)
{
    RecordingMask mask;
    mask.start = start;
    mask.end = end;
    return mask;
}

// The boxes differ in x alone, which makes x enough to tell which key point a result came from.
RecordingMaskPlace at(double x)
{
    return {x, 0.2, 0.3, 0.4};
}

} // namespace

TEST(RecordingMasks, choicesReadOnlyTheirExactTextsAndElseTheFirstCase)
{
    // Matching is case-sensitive: "Smooth" and "Pixelate" are the labels' spelling, not the stored
    // one, and fall back to linear and blur. Values of another JSON type fall back in the same
    // way.
    const struct {
        const char* json;
        RecordingMaskKind kind;
        RecordingMaskShape shape;
        RecordingMaskMotion motion;
    } cases[] = {
        {R"({"kind": "pixelate", "shape": "ellipse", "motion": "smooth"})", RecordingMaskKind::pixelate,
         RecordingMaskShape::ellipse, RecordingMaskMotion::smooth},
        {R"({"kind": "spotlight"})", RecordingMaskKind::spotlight, RecordingMaskShape::rectangle, RecordingMaskMotion::linear},
        {R"({"kind": "solid"})", RecordingMaskKind::solid, RecordingMaskShape::rectangle, RecordingMaskMotion::linear},
        {R"({"kind": "sparkle", "shape": "circle", "motion": "Smooth"})", RecordingMaskKind::blur,
         RecordingMaskShape::rectangle, RecordingMaskMotion::linear},
        {R"({"kind": "Pixelate"})", RecordingMaskKind::blur, RecordingMaskShape::rectangle, RecordingMaskMotion::linear},
        {R"({"kind": 2, "shape": null, "motion": true})", RecordingMaskKind::blur, RecordingMaskShape::rectangle,
         RecordingMaskMotion::linear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        QJsonObject stored = object(c.json);
        // A mask without both times does not read at all, so they are added here to keep the cases
        // to the choices being tested.
        stored.insert("start", 1);
        stored.insert("end", 2);
        const auto mask = RecordingMask::fromJson(stored);
        // The result is optional, and stopping here keeps the lines below from reading an empty
        // one.
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->kind, c.kind);
        EXPECT_EQ(mask->shape, c.shape);
        EXPECT_EQ(mask->motion, c.motion);
    }
    EXPECT_EQ(RecordingMaskChoices::label(RecordingMaskKind::solid), QStringLiteral("Solid block"));
    EXPECT_EQ(RecordingMaskChoices::label(RecordingMaskMotion::smooth), QStringLiteral("Smooth"));
}

TEST(RecordingMasks, eachFieldFallsBackAloneAndOnlyStartAndEndAreRequired)
{
    // A bad id alone would be tolerated. The text in place of the end time is what makes the whole
    // mask unreadable.
    const auto mask = RecordingMask::fromJson(object(R"({
        "id": "not an id", "start": 1.5, "end": "late", "kind": "solid"})"));
    EXPECT_FALSE(mask) << "a mask without a number end does not read";
    EXPECT_FALSE(RecordingMask::fromJson(object(R"({"end": 3})")));

    const auto read = RecordingMask::fromJson(object(R"({
        "id": "3F2504E0-4F89-11D3-9A0C-0305E82C3301", "start": 1.5, "end": 4, "radius": "round",
        "place": {"x": "left", "width": 0.5}, "blur": 0.8, "blockSize": null,
        "colour": {"red": 1, "green": 0.5, "blue": 0, "alpha": 0.5},
        "keys": [{"time": 2, "place": {"x": 0.1}}, {"time": 3}, {"place": {}}, {"time": 2.5, "place": 4}]})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, QUuid("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(read->radius, 0);
    // Only the width of 0.5 was usable, and the other three numbers come from the default place.
    // The box is not centred again for its new width.
    EXPECT_EQ(read->place, (RecordingMaskPlace{0.375, 0.375, 0.5, 0.25}));
    EXPECT_EQ(read->blur, 0.8);
    // An explicit null is treated like a missing value and gives the default.
    EXPECT_EQ(read->blockSize, 12);
    EXPECT_EQ(read->dim, 0.6);
    EXPECT_EQ(read->colour, (RecordingColour{1, 0.5, 0, 0.5}));
    ASSERT_EQ(read->keys.size(), 1u) << "key points without a time or an object place are left out";
    // A key point's place fills its gaps from the same defaults as the mask's own place, and not
    // from the mask's place: the width is 0.25 here, not 0.5.
    EXPECT_EQ(read->keys[0], (RecordingMaskKey{2, {0.1, 0.375, 0.25, 0.25}}));

    // A place that is not an object gives the default place.
    const auto plain = RecordingMask::fromJson(object(R"({"start": 0, "end": 1, "place": [0.1, 0.2]})"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->place, RecordingMaskPlace());
    EXPECT_FALSE(plain->id.isNull()) << "a mask without an id is given one";
}

TEST(RecordingMasks, aTrackWritesEveryKeyAndReadsBackEqual)
{
    RecordingMask mask = maskFrom(0.5, 3);
    mask.kind = RecordingMaskKind::spotlight;
    mask.shape = RecordingMaskShape::ellipse;
    mask.motion = RecordingMaskMotion::smooth;
    mask.keys = {{1, at(0.1)}, {2, at(0.5)}};
    mask.colour = {0.2, 0.4, 0.6, 1};
    RecordingMaskTrack track;
    track.masks = {mask, maskFrom(1, 2)};
    track.shown = true;
    track.hidden = true;

    const RecordingTrack stored = track.toTrack();
    EXPECT_TRUE(stored.shown && stored.hidden);
    const QJsonObject first = stored.items.first().toObject();
    // QJsonObject returns its keys sorted, so this list is alphabetical. A new stored field has to
    // be added at its sorted position.
    EXPECT_EQ(first.keys(), (QStringList{"blockSize", "blur", "colour", "dim", "end", "feather", "id", "keys", "kind",
                                         "motion", "place", "radius", "shape", "start"}));
    EXPECT_EQ(first.value("kind"), QJsonValue("spotlight"));
    // 36 characters is a UUID with its hyphens but without braces, which would make it 38.
    EXPECT_EQ(first.value("id").toString().size(), 36);
    EXPECT_EQ(RecordingMaskTrack::fromTrack(stored), track);

    // Entries that cannot be masks are left out; the others stay.
    RecordingTrack damaged = stored;
    // The damaged entry goes between the two good masks and a bare number after them, so the
    // comparison also shows that the survivors keep their order.
    damaged.items.insert(1, object(R"({"start": "soon"})"));
    damaged.items.append(7);
    EXPECT_EQ(RecordingMaskTrack::fromTrack(damaged), track);
}

TEST(RecordingMasks, placesAreCleanedIntoThePicture)
{
    const struct {
        RecordingMaskPlace stored;
        RecordingMaskPlace cleaned;
    } cases[] = {
        {{0.1, 0.1, 2, 0}, {0.1, 0.1, 1, 0.005}},
        {{-0.5, 0.999, 0.25, 0.25}, {-0.245, 0.995, 0.25, 0.25}},
        {{notANumber, inf, 0.25, notANumber}, {0.375, 0.375, 0.25, 0.25}},
        {{0.2, 0.3, 0.4, 0.5}, {0.2, 0.3, 0.4, 0.5}},
    };
    for (const auto& c : cases) {
        const RecordingMaskPlace place = c.stored.cleaned();
        // The position can come from a subtraction and needs a tolerance, while the size is a
        // limit or the given value and can be compared exactly.
        EXPECT_NEAR(place.x, c.cleaned.x, 1e-12);
        EXPECT_NEAR(place.y, c.cleaned.y, 1e-12);
        EXPECT_EQ(place.width, c.cleaned.width);
        EXPECT_EQ(place.height, c.cleaned.height);
    }
}

TEST(RecordingMasks, aListIsCleanedAgainstTheRecording)
{
    // Cutting comes before the length check: 9.75 to 12 leaves 0.25 s and is dropped, 9.7 to 10
    // leaves 0.3 s and is kept. An infinite end is not cut to 10 but drops the mask.
    const struct {
        const char* what;
        double start, end;
        std::optional<std::pair<double, double>> kept;
    } spans[] = {
        {"cut to the recording", -2, 12, std::pair{0.0, 10.0}},
        {"too short once cut", 9.75, 12, std::nullopt},
        {"just long enough", 9.7, 10, std::pair{9.7, 10.0}},
        {"after the end", 11, 13, std::nullopt},
        {"not finite", notANumber, 3, std::nullopt},
        {"endless", 1, inf, std::nullopt},
    };
    for (const auto& span : spans) {
        SCOPED_TRACE(span.what);
        const RecordingMaskList cleaned = RecordingMaskEdits::cleaned({maskFrom(span.start, span.end)}, 10);
        ASSERT_EQ(cleaned.size(), span.kept ? 1u : 0u);
        if (span.kept) {
            EXPECT_EQ(cleaned[0].start, span.kept->first);
            EXPECT_EQ(cleaned[0].end, span.kept->second);
        }
    }
    // The recording itself is too short here: the mask is cut from 1 s to 0.25 s and falls under
    // the least length.
    EXPECT_TRUE(RecordingMaskEdits::cleaned({maskFrom(0, 1)}, 0.25).empty());
    EXPECT_TRUE(RecordingMaskEdits::cleaned({}, 10).empty());

    RecordingMask mask = maskFrom(0, 5);
    mask.radius = 80;
    mask.feather = notANumber;
    mask.blockSize = 1;
    mask.dim = 1;
    mask.blur = -1;
    mask.colour = {2, 0.5, -1, 0.5};
    mask.place = {0.1, 0.1, 2, 0.2};
    // The key points are out of order and carry distinct x values, so the checks below can tell
    // which of the two merged ones survived.
    mask.keys = {{3, at(0.3)}, {1.0000005, at(0.2)}, {notANumber, at(0.9)}, {1.0, at(0.1)}, {1.000002, at(0.4)}, {7, at(0.5)}};
    // The cleaned list is a temporary, so the mask is copied out of it. If the mask had been
    // dropped, at would throw instead of reading past the end.
    const RecordingMask cleaned = RecordingMaskEdits::cleaned({mask}, 10).at(0);
    EXPECT_EQ(cleaned.radius, 50);
    EXPECT_EQ(cleaned.feather, 0);
    EXPECT_EQ(cleaned.blockSize, 2);
    EXPECT_EQ(cleaned.dim, 0.9);
    EXPECT_EQ(cleaned.blur, 0);
    // Red and blue are limited to 0 to 1, and alpha becomes 1 whatever was stored.
    EXPECT_EQ(cleaned.colour, (RecordingColour{1, 0.5, 0, 1}));
    EXPECT_EQ(cleaned.place.width, 1);
    // Sorted, NaN dropped, the two within 1e-6 s merged into the later; those 2e-6 s apart and
    // those past the end stay.
    ASSERT_EQ(cleaned.keys.size(), 4u);
    EXPECT_EQ(cleaned.keys[0].time, 1.0000005);
    EXPECT_EQ(cleaned.keys[0].place.x, 0.2);
    // This key is 1.5e-6 s after the surviving 1.0000005, just over the merging distance.
    EXPECT_EQ(cleaned.keys[1].time, 1.000002);
    EXPECT_EQ(cleaned.keys[2].time, 3);
    EXPECT_EQ(cleaned.keys[3].time, 7);

    RecordingMask greyless = maskFrom(0, 5);
    greyless.colour = {notANumber, 1, 1, 0.2};
    // One channel that is not a number turns the whole colour black, and the valid green and blue
    // are not kept.
    EXPECT_EQ(RecordingMaskEdits::cleaned({greyless}, 10).at(0).colour, (RecordingColour{0, 0, 0, 1}));
}

TEST(RecordingMasks, theBoxAtATimeComesFromTheKeyPoints)
{
    RecordingMask still = maskFrom(1, 2);
    // The mask's own x of 0.7 matches none of the key points used for x below, so a result of 0.7
    // would show that the keys were ignored.
    still.place = at(0.7);
    RecordingMask one = still;
    one.keys = {{1.5, at(0.2)}};
    RecordingMask two = still;
    two.keys = {{1, at(0.1)}, {3, at(0.5)}};
    RecordingMask smooth = two;
    smooth.motion = RecordingMaskMotion::smooth;
    RecordingMask three = still;
    three.keys = {{0, at(0.1)}, {1, at(0.6)}, {2, at(0.2)}};
    RecordingMask growing = still;
    growing.keys = {{0, {0, 0, 0.2, 0.2}}, {2, {0, 0, 0.6, 0.4}}};

    // Without key points the own place holds at any time, even outside the mask's span. With them,
    // times before the first or after the last take that key's box. Half way between keys at 1 and
    // 3 s, x is 0.1 + 0.4 * 0.5 = 0.3.
    const struct {
        const char* what;
        const RecordingMask& mask;
        double time;
        double x;
    } cases[] = {
        {"still, before its start", still, 0, 0.7},         {"still, after its end", still, 9, 0.7},
        {"one key, before", one, 0, 0.2},                   {"one key, after", one, 9, 0.2},
        {"linear, half way", two, 2, 0.3},                  {"linear, before the first", two, 0.5, 0.1},
        {"linear, after the last", two, 4, 0.5},            {"linear, on the last", two, 3, 0.5},
        {"linear, on the first", two, 1, 0.1},              {"smooth, half way", smooth, 2, 0.3},
        {"smooth, a quarter in", smooth, 1.5, 0.1 + 0.4 * 0.103515625},
        {"on the middle key", three, 1, 0.6},               {"not a number", two, notANumber, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.mask.placeAt(c.time).x, c.x, 1e-12);
    }
    // Size is interpolated along with position: at half way, 0.2 to 0.6 gives 0.4 and 0.2 to 0.4
    // gives 0.3.
    const RecordingMaskPlace half = growing.placeAt(1);
    EXPECT_NEAR(half.width, 0.4, 1e-12);
    EXPECT_NEAR(half.height, 0.3, 1e-12);
}

TEST(RecordingMasks, theKeyNearATimeIsTheNearestWithinTheTolerance)
{
    RecordingMask mask = maskFrom(0, 5);
    mask.keys = {{1.0, at(0.1)}, {1.5, at(0.2)}};
    // The result is an index, so 0 is a hit and differs from no result. Both keys are exactly 0.25
    // away, which also shows that a distance equal to the tolerance still counts.
    EXPECT_EQ(mask.key(1.25, 0.25), 0u) << "of two as near, the earlier";
    EXPECT_EQ(mask.key(1.25, 0.2), std::nullopt);
    // The distances are 0.3 and 0.2, so the second key is the nearer and the one within reach.
    EXPECT_EQ(mask.key(1.3, 0.25), 1u);
    EXPECT_EQ(mask.key(notANumber, 1), std::nullopt);
    EXPECT_EQ(mask.key(1, notANumber), std::nullopt);
    EXPECT_EQ(maskFrom(0, 5).key(1, 1), std::nullopt);
}
