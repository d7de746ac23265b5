/*
 * Checks how zooms are stored, kept valid, edited and mapped to output time. RecordingZoomTrack
 * carries them between JSON and the editor's general track without loss, and repairZooms and
 * RecordingZoomEdits keep them sorted, apart, inside the recording and long enough. Moving,
 * removing and sharing a point return a new list, or nothing when there is no change to make.
 * RecordingZoomPiece then splits each zoom over the clips of a cut.
 */
#include "editor/tracks/zoom/recording_zoom_family.h"
#include "editor/tracks/zoom/recording_zoom_track.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Each zoom gets an id of its own, which the edit tests need to pick one out of a list; the other
// fields keep their defaults.
RecordingZoom spanZoom(double start, double end)
{
    RecordingZoom zoom;
    zoom.start = start;
    zoom.end = end;
    return zoom;
}

// Malformed JSON gives an empty object here and no error, so a typo in a test shows up as default
// values.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(ZoomTrack, ReadsEachFieldAloneWithItsDefault)
{
    const RecordingZoomTrack track = RecordingZoomTrack::fromJson(object(R"({"zooms": [
        {"start": 1, "end": 3},
        {"start": 4, "end": 6, "mode": "sideways", "amount": "big", "x": 0.2, "smooth": false,
         "id": "9F4B1C9E-8F5D-4C2B-9D4B-3A5E6F7A8B9C"}], "shown": true, "hidden": "yes"})"));
    ASSERT_EQ(track.zooms.size(), 2u);
    const RecordingZoom& plain = track.zooms[0];
    EXPECT_FALSE(plain.id.isNull());
    EXPECT_EQ(plain.start, 1);
    EXPECT_EQ(plain.end, 3);
    EXPECT_EQ(plain.amount, 2);
    EXPECT_EQ(plain.mode, RecordingZoom::Mode::followPointer);
    EXPECT_EQ(plain.x, 0.5);
    EXPECT_EQ(plain.y, 0.5);
    EXPECT_TRUE(plain.smooth);
    // An unknown mode and an amount of the wrong type fall back one by one, while the good x and
    // smooth beside them are kept.
    const RecordingZoom& odd = track.zooms[1];
    EXPECT_EQ(odd.id, QUuid::fromString(QStringLiteral("9F4B1C9E-8F5D-4C2B-9D4B-3A5E6F7A8B9C")));
    EXPECT_EQ(odd.mode, RecordingZoom::Mode::followPointer);
    EXPECT_EQ(odd.amount, 2);
    EXPECT_EQ(odd.x, 0.2);
    EXPECT_FALSE(odd.smooth);
    EXPECT_TRUE(track.shown);
    EXPECT_FALSE(track.hidden);
}

TEST(ZoomTrack, OneZoomWithoutItsEndEmptiesTheListButKeepsTheFlags)
{
    // A missing end has no default to fall back on, and it costs the readable zoom beside it as
    // well.
    const RecordingZoomTrack track = RecordingZoomTrack::fromJson(
        object(R"({"zooms": [{"start": 1, "end": 3}, {"start": 4}], "shown": true, "hidden": true})"));
    EXPECT_TRUE(track.zooms.empty());
    EXPECT_TRUE(track.shown);
    EXPECT_TRUE(track.hidden);
    EXPECT_EQ(RecordingZoomTrack::fromJson(QJsonObject()), RecordingZoomTrack());
}

TEST(ZoomTrack, GoesThroughTheEditorsTrackAndBackWhole)
{
    RecordingZoom zoom = spanZoom(1.5, 4.25);
    zoom.amount = 3.2;
    zoom.mode = RecordingZoom::Mode::fixedPoint;
    zoom.x = 0.1;
    zoom.y = 0.9;
    zoom.smooth = false;
    const RecordingZoomTrack track{{zoom, spanZoom(5, 7)}, true, true};
    const RecordingTrack stored = track.toTrack();
    // QUuid prints lower case, while the stored id is upper case; reading it back gives the same
    // id, so the comparisons below hold.
    EXPECT_EQ(stored.items.at(0).toObject().value("id").toString(),
              zoom.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(RecordingZoomTrack::fromTrack(stored), track);
    EXPECT_EQ(RecordingZoomTrack::fromJson(track.toJson()), track);
}

TEST(ZoomTrack, ProjectsWithoutTheirZoomsCleanedAreMadeValidAsTheyOpen)
{
    RecordingEditState state;
    state.effects.zoom = RecordingZoomTrack{{spanZoom(3, 6), spanZoom(1, 4), spanZoom(58, 70)}, false, false}.toTrack();
    repairZooms(state, 60);
    const RecordingZooms zooms = RecordingZoomTrack::fromTrack(state.effects.zoom).zooms;
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_EQ(zooms[0].start, 1);
    EXPECT_EQ(zooms[1].start, 4);
    EXPECT_EQ(zooms[2].end, 60);

    // An unreadable list stays as it was stored.
    RecordingEditState broken;
    // Without an end the list reads as empty. Writing that back would erase what was stored, so
    // repairZooms has to leave the state alone.
    broken.effects.zoom.items = QJsonArray{QJsonObject{{"start", 1}}};
    const RecordingEditState before = broken;
    repairZooms(broken, 60);
    EXPECT_EQ(broken, before);
}

struct CleanCase {
    const char* name;
    RecordingZooms zooms;
    std::vector<std::pair<double, double>> spans;
};

RecordingZooms spans(std::initializer_list<std::pair<double, double>> list)
{
    RecordingZooms zooms;
    for (const auto& [start, end] : list)
        zooms.push_back(spanZoom(start, end));
    return zooms;
}

TEST(ZoomEdits, CleanedCutsOverlapsAndDropsWhatIsLeftTooShort)
{
    // A zoom must last 0.3 s within a tiny tolerance: 1 to 1.2999999995 is 5e-10 short and stays.
    // Overlaps are cut first and the length is judged after, so 3.9 to 4.2 becomes 4 to 4.2 and
    // goes. In the last case 4 to 4.1 goes too, and the next zoom, bounded by 4 and not by 4.1,
    // keeps its start at 4.05.
    const std::vector<CleanCase> cases{
        {"overlap cut to begin at the end before", spans({{1, 4}, {3, 6}}), {{1, 4}, {4, 6}}},
        {"overlap left 0.2 s long dropped", spans({{1, 4}, {3.9, 4.2}}), {{1, 4}}},
        {"sorted by start", spans({{5, 7}, {1, 2}}), {{1, 2}, {5, 7}}},
        {"before the start", spans({{-1, 2}}), {{0, 2}}},
        {"past the end", spans({{58, 70}}), {{58, 60}}},
        {"not a number", spans({{notANumber, 2}, {3, notANumber}, {4, 5}}), {{4, 5}}},
        {"0.3 s within the tolerance", spans({{1, 1.2999999995}}), {{1, 1.2999999995}}},
        {"dropped zoom leaves its predecessor's end as the bound", spans({{1, 4}, {3.9, 4.1}, {4.05, 5}}),
         {{1, 4}, {4.05, 5}}},
    };
    for (const CleanCase& c : cases) {
        const RecordingZooms cleaned = RecordingZoomEdits::cleaned(c.zooms, 60);
        std::vector<std::pair<double, double>> got;
        for (const RecordingZoom& zoom : cleaned)
            got.emplace_back(zoom.start, zoom.end);
        EXPECT_EQ(got, c.spans) << c.name;
    }
}

TEST(ZoomEdits, CleanedHoldsTheAmountAndThePoint)
{
    struct Case {
        double amount, x, y;
        double wantAmount, wantX, wantY;
    };
    // Amounts are held within 1.1 to 4 and the point within 0 to 1. NaN has no nearest bound, so
    // it becomes the default: 2 for the amount, 0.5 for a coordinate.
    for (const Case& c : {Case{8, -0.2, 1.5, 4, 0, 1}, Case{1, notANumber, 0.3, 1.1, 0.5, 0.3}, Case{notANumber, 0.7, notANumber, 2, 0.7, 0.5}}) {
        RecordingZoom zoom = spanZoom(1, 3);
        zoom.amount = c.amount;
        zoom.x = c.x;
        zoom.y = c.y;
        zoom.mode = RecordingZoom::Mode::fixedPoint;
        const RecordingZooms cleaned = RecordingZoomEdits::cleaned({zoom}, 10);
        ASSERT_EQ(cleaned.size(), 1u);
        EXPECT_EQ(cleaned[0].amount, c.wantAmount);
        EXPECT_EQ(cleaned[0].x, c.wantX);
        EXPECT_EQ(cleaned[0].y, c.wantY);
        EXPECT_EQ(cleaned[0].id, zoom.id);
        EXPECT_EQ(cleaned[0].mode, zoom.mode);
    }
}

TEST(ZoomEdits, RoomAroundATime)
{
    const RecordingZooms zooms = spans({{2, 4}, {6, 8}});
    using Room = std::optional<std::pair<double, double>>;
    // The room is the whole gap around the time, bounded by the neighbouring zooms or by the
    // recording's ends at 0 and 10. A time inside a zoom has none.
    EXPECT_EQ(RecordingZoomEdits::room(zooms, 5, 10), Room({4, 6}));
    EXPECT_EQ(RecordingZoomEdits::room(zooms, 4, 10), Room({4, 6})) << "a zoom's end is not inside it";
    EXPECT_EQ(RecordingZoomEdits::room(zooms, 3, 10), Room());
    EXPECT_EQ(RecordingZoomEdits::room(zooms, 1, 10), Room({0, 2}));
    EXPECT_EQ(RecordingZoomEdits::room(zooms, 9, 10), Room({8, 10}));
    EXPECT_EQ(RecordingZoomEdits::room({}, 3, 10), Room({0, 10}));
}

TEST(ZoomEdits, MoveStopsAtTheNeighboursAndTheRecordingsEnds)
{
    struct Case {
        const char* name;
        RecordingZooms zooms;
        std::size_t moved;
        double by;
        std::optional<std::pair<double, double>> span;
    };
    // A move keeps the zoom's length and goes as far as it can: 2 to 4 moved by 3 stops at 3 to 5,
    // where the next zoom begins. Nullopt stands for no move at all, be it blocked, too small or
    // not a number.
    const std::vector<Case> cases{
        {"back to the start", spans({{2, 4}}), 0, -5, std::pair{0.0, 2.0}},
        {"too small to move", spans({{2, 4}}), 0, 0.0000000005, std::nullopt},
        {"on to the next zoom", spans({{2, 4}, {5, 7}}), 0, 3, std::pair{3.0, 5.0}},
        {"back to the zoom before", spans({{2, 4}, {5, 7}}), 1, -3, std::pair{4.0, 6.0}},
        {"forward to the end", spans({{2, 4}, {5, 7}}), 1, 9, std::pair{8.0, 10.0}},
        {"blocked on both sides", spans({{2, 4}, {4, 6}, {6, 8}}), 1, 1, std::nullopt},
        {"not a number", spans({{2, 4}}), 0, notANumber, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<RecordingZooms> moved = RecordingZoomEdits::move(c.zooms, c.zooms[c.moved].id, c.by, 10);
        ASSERT_EQ(moved.has_value(), c.span.has_value()) << c.name;
        if (moved) {
            EXPECT_EQ(moved->at(c.moved).start, c.span->first) << c.name;
            EXPECT_EQ(moved->at(c.moved).end, c.span->second) << c.name;
        }
    }
    EXPECT_FALSE(RecordingZoomEdits::move(spans({{2, 4}}), QUuid::createUuid(), 1, 10));
}

TEST(ZoomEdits, RemoveAndOnePointForAll)
{
    RecordingZooms zooms = spans({{1, 2}, {3, 4}});
    const std::optional<RecordingZooms> removed = RecordingZoomEdits::remove(zooms, zooms[0].id);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, RecordingZooms{zooms[1]});
    EXPECT_FALSE(RecordingZoomEdits::remove(zooms, QUuid::createUuid()));

    zooms[1].x = 0.2;
    zooms[1].y = 0.8;
    // The source zoom still has the default following mode, so it is switched to the fixed point
    // along with the others; times are left alone.
    const std::optional<RecordingZooms> all = RecordingZoomEdits::usePointForAll(zooms, zooms[1].id);
    ASSERT_TRUE(all);
    for (const RecordingZoom& zoom : *all) {
        EXPECT_EQ(zoom.mode, RecordingZoom::Mode::fixedPoint);
        EXPECT_EQ(zoom.x, 0.2);
        EXPECT_EQ(zoom.y, 0.8);
    }
    EXPECT_EQ(all->at(0).start, 1);
    EXPECT_FALSE(RecordingZoomEdits::usePointForAll(*all, zooms[0].id)) << "every zoom already there";
    EXPECT_FALSE(RecordingZoomEdits::usePointForAll({}, zooms[0].id));
}

// Clips are given in recording time and play one after the other: 6 to 10 at speed 2 after 0 to 5
// fills output 5 to 7.
RecordingCut cutOf(std::initializer_list<std::tuple<double, double, double>> clips, std::vector<RecordingCutCard> cards = {})
{
    RecordingClips list;
    for (const auto& [start, end, speed] : clips) {
        RecordingClip clip;
        clip.start = start;
        clip.end = end;
        clip.speed = speed;
        list.push_back(clip);
    }
    return RecordingCut(list, cards);
}

TEST(ZoomPiece, AZoomOverACutGivesAPiecePerClipInOutputTime)
{
    const RecordingCut cut = cutOf({{0, 5, 1}, {6, 10, 2}});
    const RecordingZoom zoom = spanZoom(4, 8);
    const std::vector<RecordingZoomPiece> pieces = RecordingZoomPiece::pieces({zoom}, cut);
    ASSERT_EQ(pieces.size(), 2u);
    // The clips keep 4 to 5 and 6 to 8 of the zoom. The second part begins at output 5 and lasts 2
    // ÷ 2 = 1 s. After the zoom come the clip's index, the output start and end, and the speed.
    EXPECT_EQ(pieces[0], (RecordingZoomPiece{zoom, 0, 4, 5, 1}));
    EXPECT_EQ(pieces[1], (RecordingZoomPiece{zoom, 1, 5, 6, 2}));
    // Both pieces carry the same zoom, so the key ends in the clip's index to tell them apart.
    EXPECT_NE(pieces[0].key(), pieces[1].key());
    EXPECT_TRUE(pieces[1].key().endsWith(QStringLiteral("-1")));

    EXPECT_TRUE(RecordingZoomPiece::pieces({spanZoom(4.9995, 5.5)}, cutOf({{0, 5, 1}})).empty())
        << "an overlap under 1 ms is no piece";
    EXPECT_TRUE(RecordingZoomPiece::pieces({spanZoom(5.2, 5.8)}, cut).empty()) << "cut away";
}

TEST(ZoomPiece, MarksLandOnTheClipsThatPlayTheClicks)
{
    const RecordingCut cut = cutOf({{0, 5, 1}, {6, 10, 2}});
    // The click at 8 is 2 s into the second clip, so at output 5 + 2 ÷ 2 = 6. The one at 5.5 is
    // cut away, and the one at 5, the first clip's end, adds no mark beside the 5 that comes from
    // the click at 6.
    EXPECT_EQ(RecordingZoomPiece::marks({0, 5, 5.5, 6, 8}, cut), (std::vector<double>{0, 5, 6}));
}

TEST(ZoomPiece, ATitleCardsHoldPushesLaterTimesOfItsClip)
{
    RecordingClips clips(1);
    clips[0].start = 0;
    clips[0].end = 10;
    const RecordingCut cut(clips, {{QUuid::createUuid(), 3, 5}});
    ASSERT_FALSE(cut.placed.empty());
    ASSERT_EQ(cut.placed[0].holds.size(), 1u);
    // The length is read from the cut, so the test does not depend on how the card's values make a
    // hold. Recording time 5 comes after the freeze at 3 and is pushed by all of it.
    const double hold = cut.placed[0].holds[0].length;
    ASSERT_GT(hold, 0);
    const std::vector<RecordingZoomPiece> pieces = RecordingZoomPiece::pieces({spanZoom(3, 5)}, cut);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_DOUBLE_EQ(pieces[0].start, 3) << "a zoom starting at the frozen time starts before the hold";
    EXPECT_DOUBLE_EQ(pieces[0].end, 5 + hold);
}

} // namespace
