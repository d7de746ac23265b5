// CaptionWords split, timed and retimed; lines balanced; recognised words grouped into captions.
#include "core/graphemes.h"
#include "editor/tracks/captions/recording_caption_words.h"

#include <gtest/gtest.h>

namespace {

using CaptionWords = std::vector<RecordingCaptionWord>;

QStringList wordTexts(const CaptionWords& words)
{
    QStringList list;
    for (const RecordingCaptionWord& word : words)
        list.append(word.text);
    return list;
}

QString letters(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

} // namespace

TEST(RecordingCaptionWords, TokensSplitAtEveryBlankAndLineBreak)
{
    EXPECT_EQ(RecordingCaptionWords::tokens(QStringLiteral("  Hello,\tworld!\n\u2028again\u00A0now ")),
              (QStringList{"Hello,", "world!", "again", "now"}));
    EXPECT_TRUE(RecordingCaptionWords::tokens(QStringLiteral(" \r\n \u2029 ")).isEmpty());
    EXPECT_EQ(RecordingCaptionWords::key(QStringLiteral("Don't!")), "dont");
    EXPECT_EQ(RecordingCaptionWords::key(QStringLiteral("…")), "");
    EXPECT_EQ(graphemeCount(QStringLiteral("e\u0301t\u00E9")), 3);
}

TEST(RecordingCaptionWords, SpreadSharesTimeByLength)
{
    const CaptionWords words = RecordingCaptionWords::spread({"a", "bb", "cccc"}, 0, 1);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_DOUBLE_EQ(words[0].end, 1.0 / 7);
    EXPECT_DOUBLE_EQ(words[1].end, 3.0 / 7);
    EXPECT_EQ(words[2].end, 1.0);
    const CaptionWords empty = RecordingCaptionWords::spread({"", "a"}, 0, 1);
    EXPECT_DOUBLE_EQ(empty[0].end, 0.5);
    const CaptionWords backwards = RecordingCaptionWords::spread({"a", "b"}, 2, 1);
    EXPECT_EQ(backwards[0].start, 2);
    EXPECT_EQ(backwards[0].end, 2);
    EXPECT_EQ(backwards[1].end, 2);
    EXPECT_TRUE(RecordingCaptionWords::spread({}, 0, 1).empty());
}

TEST(RecordingCaptionWords, RetimingKeepsTheTimesOfWordsKept)
{
    const CaptionWords old{{"hello", 0, 0.5}, {"wrld", 0.5, 1.0}};
    // Corrected words keep their places' times.
    const CaptionWords corrected = RecordingCaptionWords::retimed(old, "Hello world", 0, 1);
    EXPECT_EQ(corrected, (CaptionWords{{"Hello", 0, 0.5}, {"world", 0.5, 1.0}}));
    // ... even a word reaching past the caption's end: only the text changes.
    EXPECT_EQ(RecordingCaptionWords::retimed(old, "Hello world", 0, 0.8),
              (CaptionWords{{"Hello", 0, 0.5}, {"world", 0.5, 1.0}}));
    EXPECT_TRUE(RecordingCaptionWords::retimed(old, " \n", 0, 1).empty());
    EXPECT_EQ(RecordingCaptionWords::retimed({}, "a b", 0, 1).size(), 2u);

    // A word put into a gap of 0.2 s takes the gap; into 0.05 s it shares the word before.
    const CaptionWords gapped{{"one", 0, 0.4}, {"three", 0.6, 1.0}};
    EXPECT_EQ(RecordingCaptionWords::retimed(gapped, "one two three", 0, 1),
              (CaptionWords{{"one", 0, 0.4}, {"two", 0.4, 0.6}, {"three", 0.6, 1.0}}));
    const CaptionWords tight{{"one", 0, 0.45}, {"three", 0.5, 1.0}};
    const CaptionWords shared = RecordingCaptionWords::retimed(tight, "one two three", 0, 1);
    EXPECT_EQ(shared[0].start, 0);
    EXPECT_DOUBLE_EQ(shared[1].end, 0.5);
    EXPECT_EQ(shared[2], (RecordingCaptionWord{"three", 0.5, 1.0}));

    // New words before the first kept one share its time.
    const CaptionWords front = RecordingCaptionWords::retimed({{"world", 0, 1}, {"x", 1, 1}}, "big new world", 0, 1);
    EXPECT_EQ(wordTexts(front), (QStringList{"big", "new", "world"}));
    EXPECT_EQ(front[0].start, 0);
    EXPECT_EQ(front[2].end, 1);

    // Nothing in common: all spread over the caption.
    const CaptionWords fresh = RecordingCaptionWords::retimed(old, "quite other words", 2, 5);
    EXPECT_EQ(fresh.front().start, 2);
    EXPECT_EQ(fresh.back().end, 5);
}

TEST(RecordingCaptionWords, PunctuationComesFromTheFormattedTranscript)
{
    EXPECT_EQ(RecordingCaptionWords::punctuated({"hello", "world", "its", "me"}, "Hello, world! It's me."),
              (QStringList{"Hello,", "world!", "It's", "me."}));
    // A word the transcript writes as two, and a word it does not have.
    EXPECT_EQ(RecordingCaptionWords::punctuated({"tomorrow", "zork", "ok"}, "To-morrow, ok."),
              (QStringList{"To-morrow,", "zork", "ok."}));
    EXPECT_EQ(RecordingCaptionWords::punctuated({"newyork", "now"}, "New York now!"),
              (QStringList{"New York", "now!"}));
}

TEST(RecordingCaptionLines, LinesBalanceAndPreferPunctuation)
{
    // Two words of 25 characters: a line each.
    const QStringList two{letters('a', 25), letters('b', 24)};
    EXPECT_EQ(RecordingCaptionLines::lines(two, 42), (std::vector<RecordingCaptionLines::Line>{{0, 1}, {1, 2}}));
    // A single long word stays on one line.
    EXPECT_EQ(RecordingCaptionLines::lines({letters('a', 60)}, 42), (std::vector<RecordingCaptionLines::Line>{{0, 1}}));
    EXPECT_TRUE(RecordingCaptionLines::lines({}, 42).empty());
    EXPECT_FALSE(RecordingCaptionLines::balanced(two, 42, 1));

    // A break after a comma wins over an equal one; without it the shorter first line wins.
    using Lines = std::vector<RecordingCaptionLines::Line>;
    EXPECT_EQ(RecordingCaptionLines::balanced({letters('a', 10), "bb,", letters('c', 10)}, 14, 2),
              (Lines{{0, 2}, {2, 3}}));
    EXPECT_EQ(RecordingCaptionLines::balanced({letters('a', 10), "bbb", letters('c', 10)}, 14, 2),
              (Lines{{0, 1}, {1, 3}}));
    EXPECT_TRUE(RecordingCaptionLines::endsClause(QStringLiteral("end.\u201D")));
    EXPECT_TRUE(RecordingCaptionLines::endsClause(QStringLiteral("so\u2014")));
    EXPECT_FALSE(RecordingCaptionLines::endsClause(QStringLiteral("\"'")));

    // Greedy lines when two do not do.
    const QStringList many{letters('a', 30), letters('b', 30), letters('c', 30)};
    EXPECT_EQ(RecordingCaptionLines::lines(many, 42).size(), 3u);
}

TEST(RecordingCaptionSegments, CaptionsBreakAtPausesSentencesAndLength)
{
    const std::vector<RecordingCaptionSegments::Stretch> whole{{0, 30}};
    // A pause of 0.6 s starts a new caption even mid-sentence.
    const RecordingCaptions paused =
        RecordingCaptionSegments::make({{"we", 0, 0.3}, {"go", 0.9, 1.2}}, whole);
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_DOUBLE_EQ(paused[0].end, 0.8); // at least 0.8 s long
    EXPECT_DOUBLE_EQ(paused[1].end, 1.7);

    // A sentence end after more than 15 characters closes the caption.
    const RecordingCaptions sentences = RecordingCaptionSegments::make(
        {{"This", 0, 0.2}, {"is", 0.2, 0.4}, {"sentence", 0.4, 0.8}, {"one.", 0.8, 1.0}, {"Two", 1.0, 1.2}}, whole);
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[1].text(), "Two");

    // Linger: words from 10 to 11.5 s end at 11.9 s, or at the next caption's start.
    const RecordingCaptions linger = RecordingCaptionSegments::make({{"long", 10, 11.5}}, whole);
    ASSERT_EQ(linger.size(), 1u);
    EXPECT_DOUBLE_EQ(linger[0].end, 11.9);
    const RecordingCaptions cut =
        RecordingCaptionSegments::make({{"A-sentence-that-ends.", 10, 11.5}, {"next", 11.7, 12}}, whole);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_DOUBLE_EQ(cut[0].end, 11.7);

    // A group that no longer fits breaks after a comma in its second half.
    const QString w = letters('w', 18);
    const RecordingCaptions broken = RecordingCaptionSegments::make(
        {{w, 0, 0.2}, {w + ",", 0.2, 0.4}, {w, 0.4, 0.6}, {w, 0.6, 0.8}, {w, 0.8, 1.0}}, whole);
    ASSERT_GE(broken.size(), 2u);
    EXPECT_TRUE(broken[0].words.back().text.endsWith(','));

    // CaptionWords outside every stretch make nothing; untimed or empty words are dropped.
    EXPECT_TRUE(RecordingCaptionSegments::make({{"gone", 5, 6}, {"", 1, 2}, {"x", qQNaN(), 1}}, {{0, 4}}).empty());
    // A very short caption is still 0.2 s long, even at the end of its stretch.
    const RecordingCaptions tiny = RecordingCaptionSegments::make({{"hm", 3.9, 3.95}}, {{0, 4}});
    ASSERT_EQ(tiny.size(), 1u);
    EXPECT_DOUBLE_EQ(tiny[0].end, 4.1);
}
