// The mask list's edits and the masks' pieces on the output time line.
#include "editor/tracks/masks/mask_values.h"
#include "editor/tracks/masks/recording_mask_edits.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace mask_edits_test {

using mask_values::maskFrom;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

RecordingMaskKey keyAt(double time, double x)
{
    RecordingMaskKey key;
    key.time = time;
    key.place.x = x;
    return key;
}

// `start` is on the output time line, `from` and `to` are recording seconds. Speed divides the
// length: 0 to 10 at speed 2 lasts 5 s.
RecordingCut::Placed placed(int index, double start, double from, double to, double speed = 1)
{
    RecordingClip clip;
    clip.start = from;
    clip.end = to;
    clip.speed = speed;
    RecordingCut::Placed at(index, clip);
    at.start = start;
    at.length = (to - from) / speed;
    return at;
}

// Nothing is worked out here: each clip's start must already follow from the lengths of those
// before it.
RecordingCut cutOf(std::vector<RecordingCut::Placed> clips)
{
    RecordingCut cut;
    cut.placed = std::move(clips);
    return cut;
}

TEST(MaskEditsTest, RemoveTakesEveryMaskWithTheId)
{
    RecordingMask a = maskFrom(0, 1), b = maskFrom(1, 2), twin = maskFrom(3, 4);
    // Two masks share one id, so removing it must leave only b. An id that is not in the list
    // gives no result instead of an unchanged list.
    twin.id = a.id;
    const auto left = RecordingMaskEdits::remove({a, b, twin}, a.id);
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 1u);
    EXPECT_EQ(left->front().id, b.id);
    EXPECT_FALSE(RecordingMaskEdits::remove({a, b}, QUuid::createUuid()));
}

TEST(MaskEditsTest, MoveIsHeldInsideTheRecording)
{
    struct Case {
        double start, end, shift;
        std::optional<std::pair<double, double>> moved;
    };
    // The recording is 10 s long. Moving 2–4 by 7 would reach 11, so it stops at 8–10 with its
    // length kept. A shift that is tiny, not a number or fully held back gives no result, so a
    // caller can tell that nothing changed.
    const Case cases[] = {
        {2, 4, -5, std::pair{0.0, 2.0}},
        {2, 4, 7, std::pair{8.0, 10.0}},
        {2, 4, 0.0000000005, std::nullopt},
        {0, 4, -1, std::nullopt},
        {2, 4, notANumber, std::nullopt},
        // Reaching past the end already: it comes back whatever was asked.
        {8, 12, 1, std::pair{6.0, 10.0}},
    };
    for (const Case& c : cases) {
        RecordingMask mask = maskFrom(c.start, c.end);
        // The key sits half a second into the mask and has to travel with it, by the shift that
        // was really made and not the one asked for.
        mask.keys = {keyAt(c.start + 0.5, 0.1)};
        const RecordingMask other = maskFrom(1, 2);
        const auto moved = RecordingMaskEdits::move({other, mask}, mask.id, c.shift, 10);
        ASSERT_EQ(moved.has_value(), c.moved.has_value()) << c.start << " by " << c.shift;
        if (!moved)
            continue;
        // The other mask keeps its position in the list and all its values.
        EXPECT_EQ(moved->front(), other);
        EXPECT_NEAR((*moved)[1].start, c.moved->first, 1e-9);
        EXPECT_NEAR((*moved)[1].end, c.moved->second, 1e-9);
        EXPECT_NEAR((*moved)[1].keys.front().time, c.moved->first + 0.5, 1e-9);
    }
    EXPECT_FALSE(RecordingMaskEdits::move({maskFrom(2, 4)}, QUuid::createUuid(), 1, 10));
}

TEST(MaskEditsTest, RemovingKeysKeepsTheBoxAtTheTime)
{
    RecordingMask mask = maskFrom(0, 5);
    mask.keys = {keyAt(1, 0.1), keyAt(3, 0.5)};
    const auto still = RecordingMaskEdits::removeKeys({mask}, mask.id, 2);
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->front().keys.empty());
    // At 2 s the box is halfway between the keys at 1 s and 3 s: 0.1 and 0.5 give 0.3.
    EXPECT_NEAR(still->front().place.x, 0.3, 1e-9);

    // Not a number: the box at the start.
    const auto atStart = RecordingMaskEdits::removeKeys({mask}, mask.id, notANumber);
    ASSERT_TRUE(atStart);
    // The mask starts at 0, before its first key at 1 s, so that key's 0.1 holds there.
    EXPECT_NEAR(atStart->front().place.x, 0.1, 1e-9);

    EXPECT_FALSE(RecordingMaskEdits::removeKeys({maskFrom(0, 5)}, mask.id, 2));
    EXPECT_FALSE(RecordingMaskEdits::removeKeys({maskFrom(0, 5)}, QUuid::createUuid(), 2));
}

TEST(MaskEditsTest, StartingToMovePutsOneKeyInsideTheMask)
{
    RecordingMask mask = maskFrom(2, 5);
    mask.place.x = 0.2;
    // A time outside the mask is held to its nearer end: 7 becomes 5 and 1 becomes 2, while 3.5
    // stays.
    for (const auto& [time, keyTime] : {std::pair{7.0, 5.0}, {1.0, 2.0}, {3.5, 3.5}}) {
        const auto moving = RecordingMaskEdits::startMoving({mask}, mask.id, time);
        ASSERT_TRUE(moving);
        ASSERT_EQ(moving->front().keys.size(), 1u);
        EXPECT_EQ(moving->front().keys.front().time, keyTime);
        EXPECT_EQ(moving->front().keys.front().place, mask.place);
        EXPECT_EQ(moving->front().place, mask.place);
    }
    EXPECT_FALSE(RecordingMaskEdits::startMoving({mask}, mask.id, notANumber));
    // A mask that already has a key is moving, so there is nothing to start.
    mask.keys = {keyAt(3, 0.1)};
    EXPECT_FALSE(RecordingMaskEdits::startMoving({mask}, mask.id, 3));
}

TEST(MaskPiecesTest, PiecesFollowSpeedsCutsAndHolds)
{
    RecordingMask mask = maskFrom(2, 4);
    mask.keys = {keyAt(3, 0.1)};

    auto one = RecordingMaskPiece::pieces({mask}, cutOf({placed(0, 0, 0, 10)}));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].start, 2);
    EXPECT_DOUBLE_EQ(one[0].end, 4);
    EXPECT_EQ(one[0].key(), mask.id.toString(QUuid::WithoutBraces).toUpper() + "-0");

    // At speed 2 times on the output are halved: 2–4 becomes 1–2, and the key at 3 s lands at 1.5.
    auto fast = RecordingMaskPiece::pieces({mask}, cutOf({placed(0, 0, 0, 10, 2)}));
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_DOUBLE_EQ(fast[0].start, 1);
    EXPECT_DOUBLE_EQ(fast[0].end, 2);
    EXPECT_DOUBLE_EQ(fast[0].speed, 2);
    ASSERT_EQ(fast[0].keys.size(), 1u);
    EXPECT_DOUBLE_EQ(fast[0].keys[0].at, 1.5);

    // Across a cut: the recording from 5 to 7 s is left out.
    const RecordingMask across = maskFrom(4, 8);
    // The first clip shows 4–5 of the mask. The second starts at 5 on the output with recording
    // second 7, so its 7–8 lands at 5–6.
    auto two = RecordingMaskPiece::pieces({across}, cutOf({placed(0, 0, 0, 5), placed(1, 5, 7, 10)}));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_DOUBLE_EQ(two[0].start, 4);
    EXPECT_DOUBLE_EQ(two[0].end, 5);
    EXPECT_DOUBLE_EQ(two[1].start, 5);
    EXPECT_DOUBLE_EQ(two[1].end, 6);
    EXPECT_EQ(two[1].clip, 1);
    // Both pieces come from one mask, so the id alone could not tell them apart.
    EXPECT_NE(two[0].key(), two[1].key());

    // A card's hold of 2 s on the frame at 3 s delays what comes after it.
    RecordingCut::Placed held = placed(0, 0, 0, 10);
    held.holds.push_back({QUuid::createUuid(), 3, 3, 3, 2});
    RecordingMask heldMask = maskFrom(2, 5);
    heldMask.keys = {keyAt(3, 0.1), keyAt(4, 0.2)};
    auto waits = RecordingMaskPiece::pieces({heldMask}, cutOf({held}));
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_DOUBLE_EQ(waits[0].start, 2);
    // The end at 5 s and the key at 4 s both come after the held frame and move 2 s later, to 7
    // and 6. The key on the held frame itself stays at 3, where the hold begins.
    EXPECT_DOUBLE_EQ(waits[0].end, 7);
    ASSERT_EQ(waits[0].keys.size(), 2u);
    EXPECT_DOUBLE_EQ(waits[0].keys[0].at, 3);
    EXPECT_DOUBLE_EQ(waits[0].keys[1].at, 6);
}

TEST(MaskPiecesTest, NoPieceWithoutMoreThanAMillisecondOfOverlap)
{
    // The clip begins at 4.999 and the mask ends at 5, an overlap of one millisecond, which is not
    // enough. The next mask lies wholly in the part cut out between 5 and 7 s.
    EXPECT_TRUE(RecordingMaskPiece::pieces({maskFrom(0, 5)}, cutOf({placed(0, 0, 4.999, 10)})).empty());
    EXPECT_TRUE(RecordingMaskPiece::pieces({maskFrom(5.5, 6.5)}, cutOf({placed(0, 0, 0, 5), placed(1, 5, 7, 10)})).empty());
    // Ordered by clip, then by mask.
    const RecordingMask a = maskFrom(0, 10), b = maskFrom(1, 8);
    // Both masks reach into both clips, which gives a and b in clip 0, then a and b in clip 1.
    const auto pieces = RecordingMaskPiece::pieces({a, b}, cutOf({placed(0, 0, 0, 5), placed(1, 5, 6, 10)}));
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].mask.id, a.id);
    EXPECT_EQ(pieces[1].mask.id, b.id);
    EXPECT_EQ(pieces[2].clip, 1);
    EXPECT_EQ(pieces[3].mask.id, b.id);
}

} // namespace mask_edits_test
