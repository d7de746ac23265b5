/*
 * Checks the rules that turn a list of clips and cards into a playable cut, with times in seconds.
 * One group covers reading and writing clips as JSON and their speed text. The next builds
 * RecordingCut values and checks where clips are placed, how output times map back to source times
 * and which clip holds which card. The edit tests then feed clip lists, and for splits a placed
 * clip from such a cut, to RecordingClipEdits, and the last one drives RecordingUndo with plain
 * integers. Most expected values are exact doubles, so a change in rounding or in a limit shows up
 * here.
 */
#include "editor/recording_cut.h"
#include "editor/recording_edit_state.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>

namespace {

RecordingClip clipOf(double start, double end, double speed = 1,
                     RecordingTransition transition = RecordingTransition{})
{
    RecordingClip clip;
    clip.start = start;
    clip.end = end;
    clip.speed = speed;
    clip.transition = transition;
    return clip;
}

// Each card gets a fresh id, so tests can tell apart two cards that start at the same moment.
RecordingCutCard cardOf(double start, double end)
{
    return {QUuid::createUuid(), start, end};
}

} // namespace

TEST(RecordingClipJson, ReadsDefaultsAndRefusesWrongValues)
{
    const std::optional<RecordingClip> bare = RecordingClip::fromJson(QJsonObject{{"start", 1}, {"end", 2}});
    ASSERT_TRUE(bare);
    // A missing id is filled in with a new one rather than left null.
    EXPECT_FALSE(bare->id.isNull());
    EXPECT_EQ(bare->speed, 1);
    EXPECT_EQ(bare->transition, RecordingTransition{});
    EXPECT_FALSE(bare->name);
    EXPECT_FALSE(bare->toJson().contains("name"));
    EXPECT_EQ(bare->toJson().value("id").toString(), bare->id.toString(QUuid::WithoutBraces).toUpper());
    // Both sides are optionals, so this also fails if the written JSON can't be read back.
    EXPECT_EQ(RecordingClip::fromJson(bare->toJson()), bare);

    // Each refusal names the key at fault.
    const std::pair<QJsonObject, const char*> wrongs[] = {
        {QJsonObject{{"start", 1}}, "“end” is missing"},
        {QJsonObject{{"start", 1}, {"end", "2"}}, "“end” is not a number"},
        {QJsonObject{{"start", 1}, {"end", 2}, {"speedSound", "loud"}}, "“speedSound” is not “keepPitch” or “mute”"},
        {QJsonObject{{"start", 1}, {"end", 2}, {"transition", QJsonObject{{"kind", "wipe"}}}},
         "“transition.kind” is not a kind of transition"},
        {QJsonObject{{"start", 1}, {"end", 2}, {"muted", 1}}, "“muted” is not true or false"},
        {QJsonObject{{"start", 1}, {"end", 2}, {"id", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"}}, "“id” is not a UUID"},
        {QJsonObject{{"start", 0.2}, {"end", 0.5}, {"id", "A"}}, "“id” is not a UUID"},
    };
    // The whole message is compared, so rewording one in the parser means changing it here as
    // well. The braced id is refused although QUuid itself can read that form.
    for (const auto& [wrong, named] : wrongs) {
        QString why;
        EXPECT_FALSE(RecordingClip::fromJson(wrong, &why)) << QJsonDocument(wrong).toJson().toStdString();
        EXPECT_EQ(why, QString::fromUtf8(named));
    }
    // A null id that is spelled out in full counts as well formed and is kept, unlike a missing
    // one, which is replaced.
    const auto nil = RecordingClip::fromJson(
        QJsonObject{{"start", 1}, {"end", 2}, {"id", "00000000-0000-0000-0000-000000000000"}});
    ASSERT_TRUE(nil);
    EXPECT_TRUE(nil->id.isNull());
    const auto crossfade = RecordingClip::fromJson(
        QJsonObject{{"start", 1}, {"end", 2}, {"transition", QJsonObject{{"kind", "crossfade"}}}});
    ASSERT_TRUE(crossfade);
    // A transition that gives a kind but no duration lasts half a second.
    EXPECT_EQ(crossfade->transition.duration, 0.5);
    EXPECT_EQ(RecordingClip::speedText(0.75), QString::fromUtf8("0.75×"));
    EXPECT_EQ(RecordingClip::speedText(3), QString::fromUtf8("3×"));
}

// The application takes the system's locale for the C library too; a speed keeps its point.
TEST(RecordingClipJson, SpeedTextKeepsItsPointInACommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the buffer the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    // Locale names differ between systems. A failed setlocale returns null and changes nothing, so
    // the loop can simply try the next name.
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8", "de_DE.UTF-8", "de_DE.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const QString text = RecordingClip::speedText(0.75);
    // The locale belongs to the whole process, so it is put back before the check and later tests
    // run under the one they expect.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(text, QString::fromUtf8("0.75×")) << comma;
}

TEST(RecordingCutTest, PlacesClipsEndToEndAndMapsTimes)
{
    // The second clip plays source 20 to 30 at output 10 to 20; the gap in the source takes no
    // output time.
    const RecordingCut cut({clipOf(0, 10), clipOf(20, 30)}, {});
    ASSERT_EQ(cut.placed.size(), 2u);
    EXPECT_EQ(cut.placed[1].start, 10);
    EXPECT_EQ(cut.duration, 20);
    // A boundary belongs to the clip that starts there, not to the one that ends.
    EXPECT_EQ(cut.clip(10)->index, 1);
    // Output 15 is 5 seconds into the second clip, so the source time is 20 + 5 = 25.
    EXPECT_EQ(cut.clip(10)->sourceTime(15), 25);
    // Times before the start or past the end give the nearest clip instead of null.
    EXPECT_EQ(cut.clip(-1)->index, 0);
    EXPECT_EQ(cut.clip(25)->index, 1);
    EXPECT_EQ(cut.editPoints(), (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(RecordingCut({}, {}).editPoints(), std::vector<double>{0});
    // Only a cut without clips is shown to give null here, so callers that may hold an empty cut
    // must check for it.
    EXPECT_EQ(RecordingCut({}, {}).clip(0), nullptr);
}

TEST(RecordingCutTest, TransitionsOverlapOrFadeWithinTheirLimits)
{
    using Kind = RecordingTransition::Kind;
    // A crossfade plays both clips at once, so the second starts at 10 - 1 = 9 and the total is 10
    // + 10 - 1 = 19.
    const RecordingCut crossfade({clipOf(0, 10, 1, {Kind::crossfade, 1}), clipOf(20, 30)}, {});
    EXPECT_EQ(crossfade.placed[1].start, 9);
    EXPECT_EQ(crossfade.duration, 19);
    EXPECT_EQ(crossfade.placed[0].overlapOut, 1);
    EXPECT_EQ(crossfade.placed[1].overlapIn, 1);
    // Within the overlap from 9 to 10 the incoming clip is the one found, and so the edit point
    // lies at 9 and not at 10.
    EXPECT_EQ(crossfade.clip(9.5)->index, 1);
    EXPECT_EQ(crossfade.editPoints(), (std::vector<double>{0, 9, 19}));

    // A fade through black takes no time from the cut: the 1 second is shared as 0.5 at the end of
    // one clip and 0.5 at the start of the next.
    const RecordingCut black({clipOf(0, 10, 1, {Kind::fadeThroughBlack, 1}), clipOf(20, 30)}, {});
    EXPECT_EQ(black.placed[1].start, 10);
    EXPECT_EQ(black.duration, 20);
    EXPECT_EQ(black.placed[0].fadeOut, 0.5);
    EXPECT_EQ(black.placed[1].fadeIn, 0.5);
    EXPECT_EQ(black.placed[0].overlapOut, 0);

    struct Case {
        double wished;
        double nextLength;
        double got;
    };
    // A wish of 5 is cut to the upper limit of 2, and 0.1 is raised to 0.2. With a next clip of 3
    // seconds a wish of 2 becomes 1.5, half that clip's length.
    for (const Case& c : {Case{5, 10, 2}, Case{0.1, 10, 0.2}, Case{2, 3, 1.5}}) {
        const RecordingCut cut({clipOf(0, 10, 1, {Kind::crossfade, c.wished}), clipOf(20, 20 + c.nextLength)}, {});
        EXPECT_EQ(cut.placed[0].overlapOut, c.got) << c.wished;
    }
    // The last clip has nothing to overlap with, so its transition leaves the duration alone.
    const RecordingCut last({clipOf(0, 10), clipOf(20, 30, 1, {Kind::crossfade, 1})}, {});
    EXPECT_EQ(last.duration, 20);
}

TEST(RecordingCutTest, SpeedsAndCardHolds)
{
    const RecordingCut fast({clipOf(0, 10, 2)}, {});
    EXPECT_EQ(fast.duration, 5);
    EXPECT_EQ(fast.placed[0].sourceTime(1), 2);

    // The card stops the picture at source 5 for 7 - 5 = 2 seconds, which makes the 10 second clip
    // 12 long.
    const RecordingCutCard card = cardOf(5, 7);
    const RecordingCut held({clipOf(0, 10)}, {card});
    const RecordingCut::Placed& placed = held.placed[0];
    ASSERT_EQ(placed.holds.size(), 1u);
    EXPECT_EQ(placed.holds[0], (RecordingCut::Hold{card.id, 5, 5, 5, 2}));
    EXPECT_EQ(placed.length, 12);
    // Output 6 lies inside the hold from 5 to 7 and stays at source 5. Output 8 is 1 second past
    // the hold, which gives source 6.
    EXPECT_EQ(placed.sourceTime(6), 5);
    EXPECT_EQ(placed.sourceTime(8), 6);
    using Moving = RecordingCut::Placed::Moving;
    // A moving part lists its output range first and its source range second, so the last one
    // plays source 5 to 10 at output 7 to 12.
    const std::vector<RecordingCut::Placed::Part> parts{Moving{0, 5, 0, 5}, placed.holds[0], Moving{7, 12, 5, 10}};
    EXPECT_EQ(placed.parts(), parts);
    EXPECT_EQ(held.editPoints(), (std::vector<double>{0, 5, 7, 12}));

    // Holds are kept between 0.3 and 60 seconds: a card of about 0.1 is lengthened and one of 100
    // is shortened.
    EXPECT_EQ(RecordingCut({clipOf(0, 10)}, {cardOf(1, 1.1)}).placed[0].holds[0].length, 0.3);
    EXPECT_EQ(RecordingCut({clipOf(0, 10)}, {cardOf(1, 101)}).placed[0].holds[0].length, 60);

    // A card on the very end of a clip still belongs to it when no other clip starts there. It
    // freezes a frame one millisecond earlier, inside the clip, and no empty moving part follows
    // the hold.
    const RecordingCut atEnd({clipOf(0, 10)}, {cardOf(10, 12)});
    ASSERT_EQ(atEnd.placed[0].holds.size(), 1u);
    EXPECT_EQ(atEnd.placed[0].holds[0].moment, 10);
    EXPECT_DOUBLE_EQ(atEnd.placed[0].holds[0].frozen, 9.999);
    EXPECT_EQ(atEnd.placed[0].holds[0].start, 10);
    EXPECT_EQ(atEnd.duration, 12);
    EXPECT_EQ(atEnd.placed[0].parts().size(), 2u);

    // After a split the card belongs to the clip starting there.
    const RecordingCut split({clipOf(0, 5), clipOf(5, 10)}, {cardOf(5, 6)});
    EXPECT_TRUE(split.placed[0].holds.empty());
    ASSERT_EQ(split.placed[1].holds.size(), 1u);
    EXPECT_EQ(split.placed[1].holds[0].start, 5);

    // Cards with the same start play one after the other in list order: the first holds output 3
    // to 4, so the second starts at 4.
    const RecordingCutCard first = cardOf(3, 4);
    const RecordingCutCard second = cardOf(3, 5);
    const RecordingCut twice({clipOf(0, 10)}, {first, second});
    ASSERT_EQ(twice.placed[0].holds.size(), 2u);
    EXPECT_EQ(twice.placed[0].holds[0].card, first.id);
    EXPECT_EQ(twice.placed[0].holds[1].start, 4);

    // A card whose start falls in a gap between clips, or is not a number, is held by no clip.
    EXPECT_TRUE(RecordingCut({clipOf(0, 5), clipOf(10, 20)}, {cardOf(7, 8)}).holds().empty());
    EXPECT_TRUE(RecordingCut({clipOf(0, 5)}, {cardOf(qQNaN(), 8)}).holds().empty());
}

// Every card goes to the clip `home` names for its start, in lists of clips moved out of order,
// overlapping, leaving gaps, sharing starts and ends, a hair apart or with edges that are not
// numbers; the cards of one clip by start, ties in the cards' order.
TEST(RecordingCutTest, CardsGoToTheirHomeClipInAnyList)
{
    // The fixed seed makes every run draw the same lists, so a failing round can be repeated.
    QRandomGenerator random(108);
    const double hair = 0.0000005;
    const auto time = [&] {
        // On a coarse grid, so that edges meet; now and then a hair off.
        const double grid = double(random.bounded(40)) / 2;
        switch (random.bounded(8)) {
        case 0: return grid + hair;
        case 1: return grid - hair;
        case 2: return grid + 3 * hair;
        default: return grid;
        }
    };
    for (int round = 0; round < 300; ++round) {
        RecordingClips clips;
        const int clipCount = 1 + int(random.bounded(8));
        // Lengths run from 0 to 5.5 in half steps, so empty clips turn up too, and about one clip
        // in four ends a hair late.
        for (int i = 0; i < clipCount; ++i) {
            const double a = time();
            clips.push_back(clipOf(a, a + double(random.bounded(12)) / 2 + (random.bounded(4) == 0 ? hair : 0)));
        }
        if (random.bounded(10) == 0)
            clips[std::size_t(random.bounded(clipCount))].start = qQNaN();
        std::vector<RecordingCutCard> cards;
        // The cards' end is always 0, which doesn't matter here: only which cards a clip holds and
        // their order are compared, not the lengths.
        const int cardCount = int(random.bounded(10));
        for (int i = 0; i < cardCount; ++i)
            cards.push_back(cardOf(time(), 0));

        const RecordingCut cut(clips, cards);
        std::vector<std::vector<QUuid>> expected(clips.size());
        std::vector<int> order(cards.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorting indices stably keeps cards with equal starts in list order. Card starts are
        // never NaN here, which the comparison relies on.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return cards[std::size_t(a)].start < cards[std::size_t(b)].start; });
        // A card without a home is left out, so the check also fails if the cut puts it in some
        // clip.
        for (const int card : order)
            if (const std::optional<int> home = RecordingCut::home(cards[std::size_t(card)].start, clips))
                expected[std::size_t(*home)].push_back(cards[std::size_t(card)].id);
        ASSERT_EQ(cut.placed.size(), clips.size());
        for (std::size_t i = 0; i < clips.size(); ++i) {
            std::vector<QUuid> held;
            for (const RecordingCut::Hold& hold : cut.placed[i].holds)
                held.push_back(hold.card);
            // The lists are turned into text only when the check fails, since the streamed message
            // is not evaluated otherwise.
            ASSERT_EQ(held, expected[i]) << "round " << round << ", clip " << i << [&] {
                std::string d;
                for (const RecordingClip& c : clips)
                    d += " [" + std::to_string(c.start) + "," + std::to_string(c.end) + ")";
                d += " cards";
                for (const RecordingCutCard& c : cards)
                    d += " " + std::to_string(c.start);
                return d;
            }();
        }
    }
}

TEST(RecordingClipEditsTest, RepairKeepsClipsInsideTheRecording)
{
    // The recording is 30 long, so a start of -2 moves to 0 and an end of 40 to 30, while the
    // speed 1.1 snaps to 1.
    const RecordingClips repaired = RecordingClipEdits::clips({clipOf(-2, 10, 1.1), clipOf(25, 40)}, 30);
    ASSERT_EQ(repaired.size(), 2u);
    EXPECT_EQ(repaired[0].start, 0);
    EXPECT_EQ(repaired[0].speed, 1);
    EXPECT_EQ(repaired[1].end, 30);
    struct SpeedCase {
        double stored;
        double got;
    };
    // A stored speed is brought to a permitted one instead of costing the clip: 100 falls to 8 and
    // 0 rises to 0.25.
    for (const SpeedCase& c : {SpeedCase{0.625, 0.5}, SpeedCase{5.5, 4}, SpeedCase{100, 8}, SpeedCase{0, 0.25}})
        EXPECT_EQ(RecordingClipEdits::clips({clipOf(0, 10, c.stored)}, 30)[0].speed, c.got) << c.stored;
    // Clips that are too short are dropped; the limit lies between 0.04 and 0.06 seconds.
    EXPECT_EQ(RecordingClipEdits::clips({clipOf(10, 10.04), clipOf(10, 10.06)}, 30).size(), 1u);
    // When no clip is usable, because the list is empty, the clip lies past the end or its start
    // is infinite, one clip over the whole recording takes their place.
    for (const RecordingClips& unusable : {RecordingClips{}, RecordingClips{clipOf(40, 50)},
                                           RecordingClips{clipOf(qInf(), 3)}}) {
        const RecordingClips whole = RecordingClipEdits::clips(unusable, 30);
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_EQ(whole[0].start, 0);
        EXPECT_EQ(whole[0].end, 30);
    }
    struct DurationCase {
        double stored;
        double got;
    };
    // Finite durations are held between 0.2 and 2, while an infinite one falls back to 0.5.
    for (const DurationCase& c : {DurationCase{3, 2}, DurationCase{0.05, 0.2}, DurationCase{qInf(), 0.5}})
        EXPECT_EQ(RecordingClipEdits::clips({clipOf(0, 10, 1, {RecordingTransition::Kind::crossfade, c.stored})}, 30)[0]
                      .transition.duration,
                  c.got);
}

TEST(RecordingClipEditsTest, SplitMoveDeleteJoin)
{
    using Kind = RecordingTransition::Kind;
    const RecordingClips one{clipOf(0, 10, 1, {Kind::crossfade, 1})};
    const RecordingCut cut(one, {});
    // A split is refused when it would leave too short a piece, as at 0.05, or falls on the clip's
    // end.
    EXPECT_FALSE(RecordingClipEdits::split(one, cut.placed[0], 0.05));
    EXPECT_FALSE(RecordingClipEdits::split(one, cut.placed[0], 10));
    const std::optional<RecordingClips> halves = RecordingClipEdits::split(one, cut.placed[0], 5);
    ASSERT_TRUE(halves);
    ASSERT_EQ(halves->size(), 2u);
    // The first half keeps the id. The transition goes with the second half, which is now the one
    // that meets the following clip.
    EXPECT_EQ((*halves)[0].id, one[0].id);
    EXPECT_EQ((*halves)[0].end, 5);
    EXPECT_EQ((*halves)[0].transition, RecordingTransition{});
    EXPECT_NE((*halves)[1].id, one[0].id);
    EXPECT_EQ((*halves)[1].start, 5);
    EXPECT_EQ((*halves)[1].transition, one[0].transition);

    const RecordingClips fast{clipOf(10, 30, 2)};
    // The split time is output time: 3 seconds at double speed cover 6 of source, so the cut falls
    // at 10 + 6 = 16.
    const auto fastSplit = RecordingClipEdits::split(fast, RecordingCut(fast, {}).placed[0], 3);
    ASSERT_TRUE(fastSplit);
    EXPECT_EQ((*fastSplit)[0].end, 16);

    // Inside a card's hold the split falls on its frozen frame.
    const RecordingCut held(RecordingClips{clipOf(0, 10)}, {cardOf(4, 6)});
    const auto atHold = RecordingClipEdits::split({clipOf(0, 10)}, held.placed[0], 5);
    ASSERT_TRUE(atHold);
    EXPECT_EQ((*atHold)[0].end, 4);

    const RecordingClips three{clipOf(0, 1), clipOf(1, 2), clipOf(2, 3)};
    // A target past the end means the last place, so the first clip lands at index 2.
    const auto moved = RecordingClipEdits::move(three, 0, 10);
    ASSERT_TRUE(moved);
    EXPECT_EQ((*moved)[2].id, three[0].id);
    // Moving a clip to its own place gives no list, just like an index out of range, so a caller
    // can tell that nothing changed.
    EXPECT_FALSE(RecordingClipEdits::move(three, 2, 2));
    EXPECT_FALSE(RecordingClipEdits::move(three, 3, 0));
    // The only clip left can't be removed, so an edit never yields an empty list this way.
    EXPECT_FALSE(RecordingClipEdits::remove({clipOf(0, 1)}, 0));
    EXPECT_EQ(RecordingClipEdits::remove(three, 1)->size(), 2u);

    // Neighbours may join across a tiny gap: 0.001 is accepted and 0.003 is not. The result keeps
    // the first clip's id and takes the second one's end.
    const RecordingClips joinable{clipOf(0, 5), clipOf(5.001, 8)};
    const auto joined = RecordingClipEdits::join(joinable, 0);
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->size(), 1u);
    EXPECT_EQ((*joined)[0].end, 8);
    EXPECT_EQ((*joined)[0].id, joinable[0].id);
    EXPECT_FALSE(RecordingClipEdits::canJoin({clipOf(0, 5), clipOf(5, 8, 2)}, 0));
    EXPECT_FALSE(RecordingClipEdits::canJoin({clipOf(0, 5), clipOf(5.003, 8)}, 0));
    // The index names the left clip of the pair, and the last clip has no right neighbour.
    EXPECT_FALSE(RecordingClipEdits::join(joinable, 1));
}

TEST(RecordingUndoTest, KeepsTheNewest200AndEmptiesRedoOnRecord)
{
    RecordingUndo<int> history;
    // 201 records of 0 to 200 are one too many, so the oldest, 0, drops out and 1 becomes the
    // front.
    for (int i = 0; i < 201; ++i)
        history.record(i);
    ASSERT_EQ(history.undoStack.size(), 200u);
    EXPECT_EQ(history.undoStack.front(), 1);
    // The caller passes its current state, 500, which goes to the redo stack, and gets back the
    // newest record, 200. The redo below swaps them the other way and fills the undo stack to 200
    // again.
    EXPECT_EQ(history.undo(500), 200);
    EXPECT_EQ(history.redoStack, std::vector<int>{500});
    EXPECT_EQ(history.redo(200), 500);
    EXPECT_EQ(history.undoStack.size(), 200u);
    // This undo puts something on the redo stack, without which the check after the next record
    // would prove nothing.
    history.undo(500);
    history.record(7);
    EXPECT_TRUE(history.redoStack.empty());
    // With nothing to undo or redo the result is empty, so callers must test it before use.
    EXPECT_FALSE(RecordingUndo<int>().undo(1));
    EXPECT_FALSE(RecordingUndo<int>().redo(1));
}
