// The stored scene track: reading leniently, writing every key, labels and the camera test;
// the pieces on the cut and the pure edits of a scene list.
#include "editor/tracks/scenes/recording_scene_edits.h"
#include "editor/tracks/scenes/recording_scenes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace scenes_test {

using Layout = RecordingSceneLayout;
using Transition = RecordingSceneSegment::Transition;
using Spans = std::vector<std::pair<double, double>>;

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// The id stays as the type makes it. The tests on moving and deleting pick a scene by its id, so
// two scenes made here must not share one.
RecordingSceneSegment scene(double start, double end, Layout layout = Layout::cameraOnly)
{
    RecordingSceneSegment made;
    made.start = start;
    made.end = end;
    made.layout = layout;
    return made;
}

// Leaves out ids and layouts so a result can be compared with plain pairs. The order is kept, so
// such a comparison checks the sorting too.
Spans spans(const RecordingSceneList& scenes)
{
    Spans list;
    for (const RecordingSceneSegment& s : scenes)
        list.emplace_back(s.start, s.end);
    return list;
}

// Start and end are seconds of the recording, not of the cut: at speed 2 a clip from 12 to 30
// fills 9 s of the cut.
RecordingClip clip(double start, double end, double speed = 1)
{
    RecordingClip made;
    made.start = start;
    made.end = end;
    made.speed = speed;
    return made;
}

} // namespace

TEST(RecordingSceneTrack, ReadsLenientlyAndWritesEveryKey)
{
    struct Case {
        const char* what;
        QJsonObject stored;
        Layout layout;
        Transition transition;
    };
    // Only the two times are needed. A layout or transition that is absent, unknown or of the
    // wrong type falls back to screen and camera, or to smooth, without losing the scene. A number
    // is not taken as an enum value: the transition stored as 1 still reads as smooth.
    const Case cases[] = {
        {"times only", {{"start", 1}, {"end", 2}}, Layout::screenAndCamera, Transition::smooth},
        {"every key", {{"start", 1}, {"end", 2}, {"layout", "sideBySide"}, {"transition", "cut"}}, Layout::sideBySide,
         Transition::cut},
        {"unknown texts", {{"start", 1}, {"end", 2}, {"layout", "cinema"}, {"transition", "wipe"}},
         Layout::screenAndCamera, Transition::smooth},
        {"wrong types", {{"start", 1}, {"end", 2}, {"layout", 3}, {"transition", QJsonValue::Null}},
         Layout::screenAndCamera, Transition::smooth},
        {"numeric transition", {{"start", 1}, {"end", 2}, {"layout", "screenOnly"}, {"transition", 1}},
         Layout::screenOnly, Transition::smooth},
    };
    for (const Case& c : cases) {
        const std::optional<RecordingSceneSegment> read = RecordingSceneSegment::fromJson(c.stored);
        // Stops the test here on a failed reading, because the lines below dereference the result.
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->layout, c.layout) << c.what;
        EXPECT_EQ(read->transition, c.transition) << c.what;
        // None of the cases stores an id, so this one was made while reading.
        EXPECT_FALSE(read->id.isNull()) << c.what;
        const QJsonObject written = read->toJson();
        // QJsonObject gives its keys sorted, hence the alphabetical list. Even the case with times
        // only writes all five.
        EXPECT_EQ(written.keys(), (QStringList{"end", "id", "layout", "start", "transition"})) << c.what;
        EXPECT_EQ(RecordingSceneSegment::fromJson(written), read) << c.what;
    }

    // Without a stored id each reading is a new scene.
    const QJsonObject bare{{"start", 1}, {"end", 2}};
    EXPECT_NE(RecordingSceneSegment::fromJson(bare)->id, RecordingSceneSegment::fromJson(bare)->id);

    // One scene without its end empties the list, the flags stay.
    const RecordingSceneTrack broken = RecordingSceneTrack::fromJson(QJsonObject{
        {"scenes", QJsonArray{bare, QJsonObject{{"start", 3}}}}, {"shown", true}, {"hidden", "yes"}});
    EXPECT_TRUE(broken.scenes.empty());
    EXPECT_TRUE(broken.shown);
    // The stored "yes" is a text and not a boolean, so the flag keeps its default.
    EXPECT_FALSE(broken.hidden);
    EXPECT_EQ(RecordingSceneTrack::fromJson({}), RecordingSceneTrack());
    // An entry that is no object at all empties the list just as a scene without its end does.
    EXPECT_TRUE(RecordingSceneTrack::read(QJsonArray{bare, "text"}).empty());

    RecordingSceneTrack track;
    track.scenes = {scene(1, 2), scene(3, 4, Layout::screenOnly)};
    track.hidden = true;
    EXPECT_EQ(RecordingSceneTrack::fromJson(track.toJson()), track);
    EXPECT_EQ(RecordingSceneTrack::fromTrack(track.toTrack()), track);
}

TEST(RecordingSceneTrack, UsesTheCameraWhenASceneShowsIt)
{
    RecordingSceneTrack track;
    EXPECT_FALSE(track.usesCamera());
    track.scenes = {scene(1, 2, Layout::screenOnly), scene(3, 4, Layout::screenOnly)};
    EXPECT_FALSE(track.usesCamera());
    track.scenes.push_back(scene(5, 6, Layout::cameraOnly));
    // Hiding the track doesn't change the answer: a hidden track with a camera scene still counts
    // as using the camera.
    track.hidden = true;
    EXPECT_TRUE(track.usesCamera());
}

// The three lists are filled in the order of `all`, so a layout added or moved there has to be
// added or moved in each expected list.
TEST(RecordingSceneTrack, ListsLayoutsAndTransitionsInTheChoosersOrder)
{
    QStringList labels, raws, symbols;
    for (const Layout layout : RecordingSceneLayouts::all) {
        labels << RecordingSceneLayouts::label(layout);
        raws << RecordingSceneLayouts::raw(layout);
        symbols << RecordingSceneLayouts::symbol(layout);
        EXPECT_EQ(RecordingSceneLayouts::fromRaw(RecordingSceneLayouts::raw(layout)), layout);
    }
    EXPECT_EQ(labels, (QStringList{"Screen + camera", "Screen only", "Camera only", "Side by side"}));
    // These are the texts kept in stored projects. A renamed one would no longer be known on
    // reading, and its scenes would fall back to screen and camera.
    EXPECT_EQ(raws, (QStringList{"screenAndCamera", "screenOnly", "cameraOnly", "sideBySide"}));
    EXPECT_EQ(symbols, (QStringList{"pip", "display", "person.crop.rectangle", "rectangle.split.2x1"}));
    EXPECT_EQ(RecordingSceneSegment::label(Transition::cut), "Cut");
    EXPECT_EQ(RecordingSceneSegment::label(Transition::smooth), "Smooth");
}

TEST(RecordingScenePiece, PlacesScenesOnTheClipsThatShowThem)
{
    const RecordingSceneList scenes{scene(10, 20)};
    // The clip starts at 12 and so shows only 12 to 20 of the scene. Those 8 s at double speed
    // take 4 s, from the very start of the cut.
    const RecordingCut fast({clip(12, 30, 2)}, {});
    std::vector<RecordingScenePiece> pieces = RecordingScenePiece::pieces(scenes, fast);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_DOUBLE_EQ(pieces[0].start, 0);
    EXPECT_DOUBLE_EQ(pieces[0].end, 4);
    EXPECT_DOUBLE_EQ(pieces[0].speed, 2);
    // The suffix tells the pieces of one scene apart, since they share its id.
    EXPECT_EQ(pieces[0].key(), scenes[0].id.toString(QUuid::WithoutBraces).toUpper() + "-0");

    // A hold frozen inside the piece lengthens its end; one frozen at its first moment counts
    // for the end only.
    RecordingCut held = fast;
    // The moment 15 lies (15 - 12) / 2 = 1.5 s into the clip. The 3 s held there move the end from
    // 4 to 7.
    held.placed[0].holds = {RecordingCut::Hold{QUuid(), 15, 15, 1.5, 3}};
    pieces = RecordingScenePiece::pieces(scenes, held);
    EXPECT_DOUBLE_EQ(pieces[0].start, 0);
    EXPECT_DOUBLE_EQ(pieces[0].end, 7);
    // Held at the clip's first moment, the piece still starts at 0, so the frozen time belongs to
    // the piece and doesn't push it back.
    held.placed[0].holds = {RecordingCut::Hold{QUuid(), 12, 12, 0, 3}};
    pieces = RecordingScenePiece::pieces(scenes, held);
    EXPECT_DOUBLE_EQ(pieces[0].start, 0);
    EXPECT_DOUBLE_EQ(pieces[0].end, 7);

    // Two clips showing one scene give a piece each; a touch of a millisecond gives none.
    const RecordingCut two({clip(0, 12), clip(15, 30)}, {});
    pieces = RecordingScenePiece::pieces(scenes, two);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].clip, 0);
    EXPECT_DOUBLE_EQ(pieces[0].start, 10);
    EXPECT_DOUBLE_EQ(pieces[0].end, 12);
    EXPECT_EQ(pieces[1].clip, 1);
    // The first clip fills 12 s of the cut, so the second begins at 12. It shows 15 to 20 of the
    // scene, which gives 12 to 17; the recording between 12 and 15 is on neither clip.
    EXPECT_DOUBLE_EQ(pieces[1].start, 12);
    EXPECT_DOUBLE_EQ(pieces[1].end, 17);
    EXPECT_NE(pieces[0].key(), pieces[1].key());
    // The clip and the scene share only 20 - 19.9995 = 0.0005 s.
    EXPECT_TRUE(RecordingScenePiece::pieces({scene(10, 20)}, RecordingCut({clip(19.9995, 30)}, {})).empty());
    EXPECT_TRUE(RecordingScenePiece::pieces(scenes, RecordingCut()).empty());
}

TEST(RecordingSceneEdits, CleanedShortensOverlapsAtTheirStartAndDropsHalfSeconds)
{
    struct Case {
        const char* what;
        RecordingSceneList scenes;
        Spans expected;
    };
    // Scenes are held to 0 to 60 and sorted by start, then a later one gives way to the one before
    // it: 8 to 12 after 5 to 10 becomes 10 to 12. What is left must last half a second, so 59.8 to
    // 60 and 10 to 10.3 are dropped, while exactly 0.5 s stays. A scene with an infinite end is
    // dropped whole, not cut off at 60.
    const Case cases[] = {
        {"before zero", {scene(-2, 1)}, {{0, 1}}},
        {"past the end", {scene(59.8, 70)}, {}},
        {"overlapping", {scene(8, 12), scene(5, 10)}, {{5, 10}, {10, 12}}},
        {"swallowed", {scene(5, 10), scene(6, 10.3)}, {{5, 10}}},
        {"infinite or not a number", {scene(1, inf), scene(nan, 3), scene(4, 5)}, {{4, 5}}},
        {"exactly half a second", {scene(1, 1.5)}, {{1, 1.5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spans(RecordingSceneEdits::cleaned(c.scenes, 60)), c.expected) << c.what;
    const RecordingSceneList kept{scene(1, 2, Layout::sideBySide)};
    // Compares whole scenes and not just their times: a list that is already valid comes back as
    // it was.
    EXPECT_EQ(RecordingSceneEdits::cleaned(kept, 60), kept);
}

TEST(RecordingSceneEdits, RoomMoveAndDelete)
{
    const RecordingSceneList two{scene(2, 4), scene(6, 9)};
    using Room = std::optional<std::pair<double, double>>;
    EXPECT_EQ(RecordingSceneEdits::room(two, 3, 20), Room());
    // A scene's end no longer belongs to it, so 4 already lies in the gap up to the next scene,
    // while 3 has no room.
    EXPECT_EQ(RecordingSceneEdits::room(two, 4, 20), Room({4, 6}));
    EXPECT_EQ(RecordingSceneEdits::room(two, 1, 20), Room({0, 2}));
    EXPECT_EQ(RecordingSceneEdits::room(two, 12, 20), Room({9, 20}));
    EXPECT_EQ(RecordingSceneEdits::room({}, 5, 20), Room({0, 20}));

    struct Move {
        double shift;
        std::optional<Spans> expected;
    };
    // A move keeps the length and stops at a neighbour or at the recording's bounds: 2 to 4
    // shifted by 5 ends at 6, and shifted by -5 starts at 0. A shift of nothing, of next to
    // nothing or of no number gives no list, which differs from an unchanged one.
    const Move moves[] = {{5, Spans{{4, 6}, {6, 9}}}, {-5, Spans{{0, 2}, {6, 9}}}, {0, std::nullopt},
                          {nan, std::nullopt},        {1e-10, std::nullopt}};
    for (const Move& m : moves) {
        const std::optional<RecordingSceneList> moved = RecordingSceneEdits::move(two, two[0].id, m.shift, 20);
        EXPECT_EQ(moved ? std::optional(spans(*moved)) : std::nullopt, m.expected) << m.shift;
    }
    // The scene is 3 s long, so its start can't go past 20 - 3 = 17.
    EXPECT_EQ(spans(*RecordingSceneEdits::move(two, two[1].id, 30, 20)), (Spans{{2, 4}, {17, 20}}));
    // An unknown id gives no list either, here and when deleting.
    EXPECT_FALSE(RecordingSceneEdits::move(two, QUuid::createUuid(), 1, 20));

    EXPECT_FALSE(RecordingSceneEdits::remove(two, QUuid::createUuid()));
    EXPECT_EQ(RecordingSceneEdits::remove(two, two[0].id), (RecordingSceneList{two[1]}));
}

} // namespace scenes_test
