// The pure edits of a caption list.
#include "editor/tracks/captions/recording_caption_edits.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The id is left as the new caption comes with it, and the tests below take ids from these
// captions to name the one to edit. Without words the caption is a bare span, which is enough for
// the tests on time alone.
RecordingCaption editedCaption(double start, double end, std::vector<RecordingCaptionWord> words = {})
{
    RecordingCaption caption;
    caption.start = start;
    caption.end = end;
    caption.words = std::move(words);
    return caption;
}

// Ids and words are dropped, so a table can state its expected result as plain pairs. The pairs
// are compared exactly, without a tolerance.
std::vector<std::pair<double, double>> captionSpans(const RecordingCaptions& captions)
{
    std::vector<std::pair<double, double>> list;
    for (const RecordingCaption& caption : captions)
        list.push_back({caption.start, caption.end});
    return list;
}

using CaptionSpans = std::vector<std::pair<double, double>>;

} // namespace

TEST(RecordingCaptionEdits, CleaningKeepsCaptionsInOrderInsideTheRecording)
{
    struct Case {
        const char* what;
        RecordingCaptions given;
        CaptionSpans expected;
    };
    // The recording is 8 s long in each case. In "too short after overlap" the second caption
    // would be pushed to 3–3.1 and is dropped; the third keeps its start of 3.05, because it is
    // held against the last caption kept, which ends at 3. In the last case 0.3 − 0.1 comes out
    // just under 0.2 as a double, so a strict test against 0.2 would lose the caption.
    const Case cases[] = {
        {"negative start", {editedCaption(-1, 2)}, {{0, 2}}},
        {"past the end", {editedCaption(5, 9)}, {{5, 8}}},
        {"wholly past the end", {editedCaption(8.1, 9)}, {}},
        {"overlap", {editedCaption(1, 3), editedCaption(2, 4)}, {{1, 3}, {3, 4}}},
        {"too short after overlap", {editedCaption(1, 3), editedCaption(2, 3.1), editedCaption(3.05, 5)}, {{1, 3}, {3.05, 5}}},
        {"unsorted, not finite", {editedCaption(4, 5), editedCaption(qQNaN(), 1), editedCaption(0, 1)}, {{0, 1}, {4, 5}}},
        {"0.2 s a hair short", {editedCaption(0.1, 0.3)}, {{0.1, 0.3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captionSpans(RecordingCaptionEdits::cleaned(c.given, 8)), c.expected) << c.what;

    // Words: untimed ones spread the caption anew; others sorted, raised and clamped.
    const RecordingCaptions untimed =
        RecordingCaptionEdits::cleaned({editedCaption(0, 7, {{"a", 0, 1}, {"bb", qQNaN(), 2}, {"cccc", 2, 3}})}, 8);
    // One word without a time makes the times of all three void. The 7 s are shared by letters, 1
    // + 2 + 4 = 7, so a letter gets one second: "a" 0–1, "bb" 1–3, "cccc" 3–7.
    EXPECT_DOUBLE_EQ(untimed[0].words[0].end, 1);
    EXPECT_DOUBLE_EQ(untimed[0].words[1].end, 3);
    EXPECT_EQ(untimed[0].words[2].end, 7);
    const RecordingCaptions words = RecordingCaptionEdits::cleaned(
        {editedCaption(1, 3, {{"late", 2.5, 9}, {"", 1, 2}, {"back", 2, 1.5}})}, 8);
    // The empty word is gone, "back" has moved ahead of "late", its end of 1.5 is raised to its
    // start of 2, and the end of "late" is cut from 9 to the caption's 3.
    EXPECT_EQ(words[0].words, (std::vector<RecordingCaptionWord>{{"back", 2, 2}, {"late", 2.5, 3}}));
}

TEST(RecordingCaptionEdits, RoomIsTheFreeTimeAroundAnInstant)
{
    using Span = RecordingCaptionEdits::Span;
    EXPECT_EQ(RecordingCaptionEdits::room({}, 3, 10), (Span{0, 10}));
    const RecordingCaptions one{editedCaption(2, 4)};
    EXPECT_EQ(RecordingCaptionEdits::room(one, 1, 10), (Span{0, 2}));
    // A caption's end already belongs to the free time after it: 4 is the end of 2–4 and gives the
    // room from 4 on, while 3 lies inside and gives none.
    EXPECT_EQ(RecordingCaptionEdits::room(one, 4, 10), (Span{4, 10}));
    EXPECT_FALSE(RecordingCaptionEdits::room(one, 3, 10));
    EXPECT_FALSE(RecordingCaptionEdits::room(one, 5, 3.5)); // the recording ends before the caption
}

TEST(RecordingCaptionEdits, TextSplitJoinShiftAndDelete)
{
    // The pause between the two words, 1.8 to 2.2, is what the splits below turn on. The gap from
    // 3 to 4 before the next caption matters for the join.
    const RecordingCaption hello = editedCaption(1, 3, {{"Hello", 1, 1.8}, {"there", 2.2, 3}});
    const RecordingCaption after = editedCaption(4, 5, {{"Bye", 4, 5}});
    const RecordingCaptions list{hello, after};

    // An edit that changes nothing answers with no list, just as one that cannot be done. Blank
    // text is a real change: the caption stays, with no words.
    EXPECT_FALSE(RecordingCaptionEdits::setText(list, hello.id, "Hello there"));
    const std::optional<RecordingCaptions> emptied = RecordingCaptionEdits::setText(list, hello.id, "  ");
    ASSERT_TRUE(emptied);
    EXPECT_TRUE((*emptied)[0].words.empty());
    EXPECT_FALSE(RecordingCaptionEdits::setText(list, QUuid::createUuid(), "x"));

    // At an instant: the first part keeps the id, the words clamp to their parts.
    EXPECT_FALSE(RecordingCaptionEdits::split(list, hello.id, 1.1));
    // "Hello" starts at 1, before the cut, and still does not count as a word of the first part: a
    // start before the cut is not enough. The middle of the word is at 1.4.
    EXPECT_FALSE(RecordingCaptionEdits::split(list, hello.id, 1.3)); // no word before
    EXPECT_FALSE(RecordingCaptionEdits::split(list, after.id, 4.5));  // one word
    EXPECT_FALSE(RecordingCaptionEdits::split(list, hello.id, qQNaN()));
    // 2 lies in the pause, so "Hello" stays in 1–2 and "there" goes to 2–3. The second part gets
    // an id of its own, as two captions with one id could not be told apart by later edits.
    const std::optional<RecordingCaptions> split = RecordingCaptionEdits::split(list, hello.id, 2);
    ASSERT_TRUE(split);
    ASSERT_EQ(split->size(), 3u);
    EXPECT_EQ((*split)[0].id, hello.id);
    EXPECT_EQ((*split)[0].end, 2);
    EXPECT_NE((*split)[1].id, hello.id);
    EXPECT_EQ((*split)[1].start, 2);
    EXPECT_EQ((*split)[1].words.front().text, "there");

    // Before a word: in the middle of the pause.
    EXPECT_FALSE(RecordingCaptionEdits::splitBeforeWord(list, hello.id, 0));
    // Only an index with a word on both sides of the cut will do: 0 has none before it, and 2 is
    // past the last word.
    EXPECT_FALSE(RecordingCaptionEdits::splitBeforeWord(list, hello.id, 2));
    const std::optional<RecordingCaptions> before = RecordingCaptionEdits::splitBeforeWord(list, hello.id, 1);
    ASSERT_TRUE(before);
    // Half way between the end of "Hello" at 1.8 and the start of "there" at 2.2.
    EXPECT_DOUBLE_EQ((*before)[0].end, 2);

    // Join keeps the pause inside.
    EXPECT_FALSE(RecordingCaptionEdits::join(list, after.id));
    // A caption is joined with the one after it, which is why the last one was refused above. The
    // words keep their times: "Bye" still starts at 4, and 3–4 stays as a pause in the one caption
    // 1–5.
    const std::optional<RecordingCaptions> joined = RecordingCaptionEdits::join(list, hello.id);
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->size(), 1u);
    EXPECT_EQ((*joined)[0].end, 5);
    EXPECT_EQ((*joined)[0].text(), "Hello there Bye");
    EXPECT_EQ((*joined)[0].words[2].start, 4);

    // Shifts are held within the recording.
    const std::optional<RecordingCaptions> earlier = RecordingCaptionEdits::shiftAll(list, -5, 10);
    // The first caption starts at 1, so of the −5 only −1 is applied, and to the whole list: the
    // captions become 0–2 and 3–4, with their words moved along.
    ASSERT_TRUE(earlier);
    EXPECT_EQ((*earlier)[0].start, 0);
    EXPECT_EQ((*earlier)[1].words[0].start, 3);
    EXPECT_FALSE(RecordingCaptionEdits::shiftAll(*earlier, -1, 10));
    // The last caption ends at 5, the length given here, so nothing can move later. A shift held
    // to zero gives no list, as with the one already at 0 above.
    EXPECT_FALSE(RecordingCaptionEdits::shiftAll(list, 1, 5));
    EXPECT_FALSE(RecordingCaptionEdits::shiftAll({}, 1, 5));

    EXPECT_FALSE(RecordingCaptionEdits::remove(list, QUuid::createUuid()));
    EXPECT_EQ(RecordingCaptionEdits::remove(list, hello.id), (RecordingCaptions{after}));
}
