// Making key segments from recorded presses, timing them, and relating them to the cut.
#include "editor/tracks/keys/recording_key_segments.h"

#include "editor/tracks/keys/recording_key_names.h"
#include "platform/key_codes.h"
#include "key_values.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace key = platform::key_code;

namespace {

using namespace key_values;
// Passed as the recording's length where no end should cut a segment short.
constexpr double infinity = std::numeric_limits<double>::infinity();

RecordingKeysTrack::Press pressAt(double t, qint64 code, std::uint64_t modifiers = 0, bool down = true)
{
    RecordingKeysTrack::Press press;
    press.t = t;
    press.code = code;
    press.modifiers = modifiers;
    press.down = down;
    return press;
}

// Character keys type their letter; the rest nothing.
QString letterOf(const RecordingKeysTrack::Press& press)
{
    if (press.code == key::a)
        return QStringLiteral("a");
    if (press.code == key::c)
        return QStringLiteral("c");
    if (press.code == key::e)
        return QStringLiteral("e");
    // Return and F5 still make segments without text, but Command with the grave key is dropped
    // because of it.
    return {};
}

// The expected numbers below rest on these defaults: pauses under 0.6 s join presses, a segment
// stays 1.5 s after its last stroke, and nothing lies beyond 60 s.
RecordingKeySegmentList made(const std::vector<RecordingKeysTrack::Press>& presses,
                             RecordingKeysMode mode = RecordingKeysMode::shortcuts, double grouping = 0.6,
                             double stay = 1.5, double recording = 60)
{
    return RecordingKeySegments::make(presses, letterOf, mode, grouping, stay, recording);
}

// Strokes per segment, in order: {2} is one segment of two strokes, {1, 1} two segments of one
// each.
std::vector<size_t> sizes(const RecordingKeySegmentList& segments)
{
    std::vector<size_t> list;
    for (const RecordingKeySegment& segment : segments)
        list.push_back(segment.keys.size());
    return list;
}

// The range is in the recording's seconds, so at speed 2 a clip of 11…20 takes only 4.5 s of the
// timeline.
RecordingClip clipOf(double start, double end, double speed = 1)
{
    RecordingClip clip;
    clip.start = start;
    clip.end = end;
    clip.speed = speed;
    return clip;
}

} // namespace

TEST(RecordingKeySegments, whatBecomesACap)
{
    EXPECT_TRUE(made({}).empty());
    EXPECT_TRUE(made({pressAt(1, key::c, command, false)}).empty());
    // One press lies a second past the end of the recording and the other a second before its
    // start, so neither counts.
    EXPECT_TRUE(made({pressAt(61, key::c, command), pressAt(-1, key::c, command)}).empty());

    // The two flags say whether the press alone makes a segment in shortcuts mode and in all mode.
    // Shift or Option doesn't turn a letter into a shortcut, Command or Control does, and Space
    // needs a modifier such as Control. A press with neither a name nor text is left out of both
    // modes.
    const struct {
        const char* what;
        RecordingKeysTrack::Press press;
        bool shortcut;
        bool all;
    } cases[] = {
        {"a letter", pressAt(1, key::a), false, true},
        {"Shift+A", pressAt(1, key::a, shift), false, true},
        {"Option+E", pressAt(1, key::e, option), false, true},
        {"Cmd+C", pressAt(1, key::c, command), true, true},
        {"Ctrl+C", pressAt(1, key::c, control), true, true},
        {"Return", pressAt(1, key::returnKey), true, true},
        {"F5", pressAt(1, 96), true, true},
        {"a modifier key", pressAt(1, key::shift), true, true},
        {"Space", pressAt(1, key::space), false, true},
        {"Ctrl+Space", pressAt(1, key::space, control), true, true},
        {"Option+Delete", pressAt(1, key::deleteKey, option), true, true},
        {"Caps Lock", pressAt(1, key::capsLock), false, false},
        {"Cmd and a key typing nothing", pressAt(1, key::grave, command), false, false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(made({each.press}).size(), each.shortcut ? 1u : 0u) << each.what;
        EXPECT_EQ(made({each.press}, RecordingKeysMode::all).size(), each.all ? 1u : 0u) << each.what;
    }

    // The text is asked once per chosen press, in time order; strokes keep only modifier bits.
    std::vector<double> asked;
    // The presses are out of order on purpose, with a release among them. The plain letter at 1 is
    // asked about too, although shortcuts mode then leaves it out, so the one segment comes from
    // the Command press at 2, with the extra 0x100 bit gone from its modifiers.
    const RecordingKeySegmentList segments = RecordingKeySegments::make(
        {pressAt(2, key::a, 0x100 | command), pressAt(1, key::a), pressAt(1.5, key::a, 0, false)},
        [&](const RecordingKeysTrack::Press& press) {
            asked.push_back(press.t);
            return QStringLiteral("a");
        },
        RecordingKeysMode::shortcuts, 0.6, 1.5, 60);
    EXPECT_EQ(asked, (std::vector<double>{1, 2}));
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].keys[0].modifiers, command);
}

TEST(RecordingKeySegments, groupingByPauses)
{
    const auto returns = [](double first, double second) {
        return std::vector{pressAt(first, key::returnKey), pressAt(second, key::returnKey)};
    };
    // A pause of 0.59 s is under the grouping and joins the presses; one of 0.6 s already parts
    // them.
    EXPECT_EQ(sizes(made(returns(1, 1.59))), std::vector<size_t>{2});
    EXPECT_EQ(sizes(made(returns(1, 1.6))), (std::vector<size_t>{1, 1}));
    // A grouping of 0.1 is raised to 0.2, so a pause of 0.19 s still joins and one of 0.21 s
    // parts.
    EXPECT_EQ(sizes(made(returns(1, 1.19), RecordingKeysMode::shortcuts, 0.1)), std::vector<size_t>{2});
    EXPECT_EQ(sizes(made(returns(1, 1.21), RecordingKeysMode::shortcuts, 0.1)), (std::vector<size_t>{1, 1}));
    // A grouping of 10 is lowered to 2, which a pause of 1.99 s stays under.
    EXPECT_EQ(sizes(made(returns(1, 2.99), RecordingKeysMode::shortcuts, 10)), std::vector<size_t>{2});
    // NaN must not part everything: a pause of 0.59 s joins as it does with the default grouping.
    EXPECT_EQ(sizes(made(returns(1, 1.59), RecordingKeysMode::shortcuts, std::nan(""))), std::vector<size_t>{2});

    // A held modifier repeats as one chord of strokes in one segment.
    EXPECT_EQ(sizes(made({pressAt(1, key::command), pressAt(1.3, key::c, command), pressAt(1.7, key::a, command)})),
              std::vector<size_t>{3});
    // A dropped press does not hold a segment open.
    EXPECT_EQ(sizes(made({pressAt(1, key::returnKey), pressAt(1.5, key::capsLock), pressAt(2, key::returnKey)},
                         RecordingKeysMode::all)),
              (std::vector<size_t>{1, 1}));
}

TEST(RecordingKeySegments, timingSegments)
{
    EXPECT_EQ(spans(made({pressAt(5, key::returnKey)})), (Spans{{5, 6.5}}));
    // A stay of 0.1 is raised to 0.3, hence 5.3; the NaN below falls back to 1.5.
    EXPECT_EQ(spans(made({pressAt(5, key::returnKey)}, RecordingKeysMode::shortcuts, 0.6, 0.1)), (Spans{{5, 5.3}}));
    EXPECT_EQ(spans(made({pressAt(5, key::returnKey)}, RecordingKeysMode::shortcuts, 0.6, std::nan(""))),
              (Spans{{5, 6.5}}));
    // The end is held at 60, which would leave only 0.05 s on screen, so the start moves back to
    // keep the shortest length of 0.2 s: 60 - 0.2 = 59.8.
    const Spans late = spans(made({pressAt(59.95, key::returnKey)}));
    ASSERT_EQ(late.size(), 1u);
    EXPECT_DOUBLE_EQ(late[0].first, 59.8);
    EXPECT_EQ(late[0].second, 60);

    // Sorted by start, the segment at 2.0 would stay until 3.5 but has to end where the next
    // begins, at 2.1. That leaves 0.1 s, so its start moves back to 1.9 for the 0.2 s minimum. The
    // last one has its full stay, 2.1 + 1.5 = 3.6.
    const Spans close = spans(RecordingKeySegments::ended({segment(2.1, 2.1), segment(2.0, 2.0)}, 1.5, 60));
    ASSERT_EQ(close.size(), 2u);
    EXPECT_DOUBLE_EQ(close[0].first, 1.9);
    EXPECT_DOUBLE_EQ(close[0].second, 2.1);
    EXPECT_DOUBLE_EQ(close[1].first, 2.1);
    EXPECT_DOUBLE_EQ(close[1].second, 3.6);

    // The stay counts from the later of the start and the last stroke: a stroke at 1 lies before
    // the start, so the end is 3 + 1.5, while the stroke at 100 below gives 101.5.
    EXPECT_EQ(spans(RecordingKeySegments::ended({segment(3, 3, {1})}, 1.5, 60)), (Spans{{3, 4.5}}));
    EXPECT_EQ(spans(RecordingKeySegments::ended({segment(3, 3, {100})}, 1.5, infinity)), (Spans{{3, 101.5}}));

    // Ids and strokes kept; equal starts keep their order.
    const RecordingKeySegmentList list = {segment(4, 4), segment(1, 1, {1.0}), segment(1, 1, {1.1})};
    const RecordingKeySegmentList ended = RecordingKeySegments::ended(list, 1.5, 60);
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended[0].id, list[1].id);
    EXPECT_EQ(ended[1].id, list[2].id);
    EXPECT_EQ(ended[2].id, list[0].id);
    EXPECT_EQ(ended[1].keys, list[2].keys);
}

TEST(RecordingKeySegments, theMomentOnScreen)
{
    EXPECT_FALSE(RecordingKeysMoment::index({}, 1));
    // A segment holds its start but not its end: 3.0 finds the second one, while 2.0 and 4.0 find
    // none.
    const RecordingKeySegmentList segments = {segment(1, 2), segment(3, 4)};
    const struct {
        double time;
        std::optional<size_t> index;
    } cases[] = {{2.0, std::nullopt}, {2.999, std::nullopt}, {3.0, 1}, {1.0, 0}, {0.5, std::nullopt}, {4.0, std::nullopt}};
    for (const auto& each : cases)
        EXPECT_EQ(RecordingKeysMoment::index(segments, each.time), each.index) << each.time;
}

TEST(RecordingKeySegments, whatTheCutPlays)
{
    const RecordingCut cut({clipOf(0, 5), clipOf(10, 20)}, {});
    // The stroke at 5, right on the first clip's end, still counts, and so does the one at 10; the
    // one at 5.001 falls in the gap between the clips.
    const RecordingKeySegment across = segment(4, 11, {5, 5.001, 10});
    EXPECT_EQ(RecordingKeysPlayed::keys(across, cut).size(), 2u);
    // The second segment overlaps both clips, yet it goes entirely because its strokes at 6 and 7
    // are both cut away. The first keeps its id and its start, and loses only the stroke that
    // isn't played.
    const RecordingKeySegmentList played =
        RecordingKeysPlayed::segments({across, segment(4.5, 10.5, {6, 7})}, cut);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].id, across.id);
    EXPECT_EQ(played[0].start, 4);
    EXPECT_EQ(played[0].keys.size(), 2u);
}

TEST(RecordingKeySegments, piecesOnTheTimeline)
{
    // A clip playing 11…20 at speed 2 after one of 0…10.
    const RecordingCut fast({clipOf(0, 10), clipOf(11, 20, 2)}, {});
    // The segment only touches the first clip's end at 10, which gives no piece. In the second
    // clip, 11 lies at 10 on the timeline and 12 at 10 + (12 - 11) / 2 = 10.5.
    const std::vector<RecordingKeyPiece> pieces = RecordingKeyPiece::pieces({segment(10, 12)}, fast);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].clip, 1);
    EXPECT_EQ(pieces[0].speed, 2);
    EXPECT_DOUBLE_EQ(pieces[0].start, 10);
    EXPECT_DOUBLE_EQ(pieces[0].end, 10.5);

    // A card's hold in the middle parts one segment into two pieces.
    const RecordingCut held({clipOf(0, 10)}, {{QUuid::createUuid(), 5, 7}});
    const std::vector<RecordingKeyPiece> two = RecordingKeyPiece::pieces({segment(4, 6)}, held);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].end, held.placed[0].holds[0].start);
    EXPECT_EQ(two[1].start, held.placed[0].holds[0].start + held.placed[0].holds[0].length);
    // Both pieces share one segment and one clip, so the key needs more than those two to tell
    // them apart.
    EXPECT_NE(two[0].key(), two[1].key());
    EXPECT_TRUE(two[0].key().startsWith(two[0].segment.id.toString(QUuid::WithoutBraces).toUpper() + "-0-4000"));

    // Only half a millisecond of the segment lies inside the clip, too little for a piece.
    EXPECT_TRUE(RecordingKeyPiece::pieces({segment(9.9995, 12)}, RecordingCut({clipOf(0, 10)}, {})).empty());
}

TEST(RecordingKeySegments, deletingAndMoving)
{
    const RecordingKeySegmentList segments = {segment(1, 2), segment(3, 4)};
    // An unknown id gives no list at all, which tells a caller that nothing changed.
    EXPECT_FALSE(RecordingKeySegmentEdits::remove(segments, QUuid::createUuid()));
    EXPECT_EQ(RecordingKeySegmentEdits::remove(segments, segments[0].id)->size(), 1u);

    const auto moved = [&](double by) -> std::optional<Spans> {
        const auto list = RecordingKeySegmentEdits::move(segments, segments[0].id, by, 60);
        return list ? std::optional(spans(*list)) : std::nullopt;
    };
    // The length of 1 s is kept, so the segment stops at 2…3, against the next one's start; moving
    // the other way it stops at 0.
    EXPECT_EQ(moved(5), (Spans{{2, 3}, {3, 4}}));
    EXPECT_EQ(moved(-5), (Spans{{0, 1}, {3, 4}}));
    EXPECT_FALSE(moved(0));
    // A shift this small counts as none, so it gives no new list.
    EXPECT_FALSE(moved(1e-10));
    EXPECT_FALSE(moved(std::nan("")));
    // The strokes travel with their segment: the one at 1 goes to 1.5.
    EXPECT_EQ(RecordingKeySegmentEdits::move(segments, segments[0].id, 0.5, 60)->at(0).keys[0].t, 1.5);
    // With no neighbour after it, the second segment stops at the recording's end, 60.
    EXPECT_EQ(spans(*RecordingKeySegmentEdits::move(segments, segments[1].id, 100, 60)), (Spans{{1, 2}, {59, 60}}));
}
