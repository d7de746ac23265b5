// Captions on the cut: pieces, played words, the caption at a time and the SRT text.
#include "core/graphemes.h"
#include "editor/tracks/captions/recording_caption_played.h"
#include "editor/tracks/captions/recording_caption_words.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

RecordingClip srtClip(double start, double end, double speed = 1)
{
    RecordingClip clip;
    clip.start = start;
    clip.end = end;
    clip.speed = speed;
    return clip;
}

RecordingCaption srtCaption(double start, double end, std::vector<RecordingCaptionWord> words)
{
    RecordingCaption caption;
    caption.start = start;
    caption.end = end;
    caption.words = std::move(words);
    return caption;
}

std::vector<std::pair<double, double>> pieceSpans(const std::vector<RecordingCaptionPiece>& pieces)
{
    std::vector<std::pair<double, double>> list;
    for (const RecordingCaptionPiece& piece : pieces)
        list.push_back({piece.start, piece.end});
    return list;
}

using PieceSpans = std::vector<std::pair<double, double>>;

} // namespace

TEST(RecordingCaptionPieces, CaptionsFollowTheClipsOfTheCut)
{
    const RecordingCaption caption = srtCaption(4, 6, {{"four", 4, 4.4}, {"gone", 5.1, 5.3}, {"six", 5.6, 6}});
    const RecordingCut cut({srtClip(0, 5), srtClip(5.5, 10)}, {});
    const std::vector<RecordingCaptionPiece> pieces = RecordingCaptionPiece::pieces({caption}, cut);
    EXPECT_EQ(pieceSpans(pieces), (PieceSpans{{4, 5}, {5, 5.5}}));
    EXPECT_EQ(pieces[1].clip, 1);
    const std::vector<RecordingCaptionWord> played = RecordingCaptionPlayed::words(caption, cut);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].text, "six");
    EXPECT_EQ(RecordingCaptionSRT::text({caption}, cut, 1.0 / 30),
              "1\r\n00:00:04,000 --> 00:00:05,500\r\nfour six\r\n\r\n");

    // Speed 2 halves it; a sliver under a millisecond makes no piece.
    EXPECT_EQ(pieceSpans(RecordingCaptionPiece::pieces({caption}, RecordingCut({srtClip(0, 10, 2)}, {}))), (PieceSpans{{2, 3}}));
    EXPECT_TRUE(RecordingCaptionPiece::pieces({srtCaption(4.9995, 6, {})}, RecordingCut({srtClip(0, 5)}, {})).empty());
    EXPECT_EQ(RecordingCaptionPiece::pieces({srtCaption(4.998, 6, {})}, RecordingCut({srtClip(0, 5)}, {})).size(), 1u);

    // A piece's key.
    RecordingCaptionPiece piece;
    piece.caption.id = QUuid::fromString(QStringLiteral("5d3a8c1e-2b4f-4e6a-9c7d-1f2e3d4c5b6a"));
    piece.clip = 2;
    piece.start = 1.2345;
    EXPECT_EQ(piece.key(), "5D3A8C1E-2B4F-4E6A-9C7D-1F2E3D4C5B6A-2-1235");

    // A caption whose words are all cut away is neither written nor played.
    const RecordingCaption hidden = srtCaption(4, 6, {{"gone", 5.1, 5.3}});
    EXPECT_TRUE(RecordingCaptionPlayed::captions({hidden}, cut).empty());
    EXPECT_EQ(RecordingCaptionSRT::text({hidden}, cut, 1.0 / 30), "");
}

TEST(RecordingCaptionPieces, AHoldSplitsACaption)
{
    RecordingCutCard card{QUuid::createUuid(), 2, 3};
    const RecordingCut cut({srtClip(0, 6)}, {card});
    const RecordingCaption caption = srtCaption(1, 3, {{"across", 1, 3}});
    const std::vector<RecordingCaptionPiece> pieces = RecordingCaptionPiece::pieces({caption}, cut);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].end, 2);
    EXPECT_GT(pieces[1].start, pieces[0].end);
    const QString text = RecordingCaptionSRT::text({caption}, cut, 1.0 / 30);
    EXPECT_EQ(text.count(QStringLiteral("across")), 2);
}

TEST(RecordingCaptionPieces, TheCaptionAtATime)
{
    const RecordingCaptions list{srtCaption(1, 2, {}), srtCaption(2, 3, {}), srtCaption(4, 5, {})};
    EXPECT_FALSE(RecordingCaptionMoment::index({}, 1));
    EXPECT_FALSE(RecordingCaptionMoment::index(list, 0.5));
    EXPECT_FALSE(RecordingCaptionMoment::index(list, qQNaN()));
    EXPECT_EQ(RecordingCaptionMoment::index(list, 2), 1u);
    EXPECT_FALSE(RecordingCaptionMoment::index(list, 3));
    EXPECT_EQ(RecordingCaptionMoment::index(list, 4.9), 2u);
}

TEST(RecordingCaptionSRT, TimeStamps)
{
    struct Case {
        double seconds;
        const char* stamp;
    };
    const Case cases[] = {{-3, "00:00:00,000"},      {qQNaN(), "00:00:00,000"},     {0.0005, "00:00:00,001"},
                          {3725.5004, "01:02:05,500"}, {359999.9996, "100:00:00,000"}, {qInf(), "00:00:00,000"}};
    for (const Case& c : cases)
        EXPECT_EQ(RecordingCaptionSRT::time(c.seconds), c.stamp) << c.seconds;
}

TEST(RecordingCaptionSRT, EntriesKeepInsideTheVideoInOrderAndWhole)
{
    const RecordingCut cut({srtClip(0, 10)}, {});
    // Half a frame at least; an empty caption and one of blank words write nothing.
    const std::string frames = RecordingCaptionSRT::text(
        {srtCaption(1, 1.0166, {{"short", 1, 1.01}}), srtCaption(2, 2.0167, {{"kept", 2, 2.01}}),
         srtCaption(3, 4, {}), srtCaption(5, 6, {{"\n\n", 5, 6}})},
        cut, 1.0 / 30).toStdString();
    EXPECT_EQ(frames, "1\r\n00:00:02,000 --> 00:00:02,017\r\nkept\r\n\r\n");
    // A word holding line breaks never makes an empty line inside a cue.
    EXPECT_EQ(RecordingCaptionSRT::text({srtCaption(1, 2, {{"one\n\ntwo", 1, 2}})}, cut, 1.0 / 30),
              "1\r\n00:00:01,000 --> 00:00:02,000\r\none two\r\n\r\n");
    // Nor a line that reads as a cue's times, nor a control character.
    EXPECT_EQ(RecordingCaptionSRT::text({srtCaption(1, 2, {{"00:00:05,000", 1, 1.2}, {"-->", 1.2, 1.4}, {"00:00:09,000", 1.4, 1.6},
                                                         {QStringLiteral("a\u0000b\u001a--->"), 1.6, 2}})},
                                        cut, 1.0 / 30),
              "1\r\n00:00:01,000 --> 00:00:02,000\r\n00:00:05,000 -> 00:00:09,000 ab->\r\n\r\n");
    // Past the end of the video: cut at its end.
    EXPECT_EQ(RecordingCaptionSRT::text({srtCaption(9, 12, {{"end", 9, 9.5}})}, cut, 1.0 / 30),
              "1\r\n00:00:09,000 --> 00:00:10,000\r\nend\r\n\r\n");
    // Two clips overlapping in a transition: a caption running on from the first into the
    // second is written in each, the first ending at the first clip's end, the second starting
    // at the second clip's start.
    RecordingClips crossing{srtClip(0, 5), srtClip(5, 10)};
    crossing[0].transition.kind = RecordingTransition::Kind::crossfade;
    crossing[0].transition.duration = 1;
    const RecordingCut overlapping(crossing, {});
    EXPECT_EQ(RecordingCaptionSRT::text({srtCaption(4, 6, {{"over", 4.2, 4.9}, {"on", 5.1, 5.8}})}, overlapping, 1.0 / 30),
              "1\r\n00:00:04,000 --> 00:00:05,000\r\nover on\r\n\r\n"
              "2\r\n00:00:04,000 --> 00:00:05,000\r\nover on\r\n\r\n");
}

// One caption of 20,000 words running across a cut, between others: every block is numbered in
// turn, has its times and at least one line, none empty; blocks follow one another inside the
// video; the lines hold the played words in order, each line within the caption width unless it
// is one word alone.
TEST(RecordingCaptionSRT, AHugeCaptionAcrossACutIsWrittenWhole)
{
    struct Case {
        QStringList words;   // said in turn, over and over
        QStringList written; // the same as written on the lines
    };
    const Case cases[] = {
        {{QStringLiteral("-->")}, {QStringLiteral("->")}},
        {{QStringLiteral("été"), QStringLiteral("two\nlines"), QStringLiteral("\u0001"), QStringLiteral("long-compound-word-of-fifty-characters-to-overflow")},
         {QStringLiteral("été"), QStringLiteral("two lines"), QString(), QStringLiteral("long-compound-word-of-fifty-characters-to-overflow")}},
    };
    constexpr int wordCount = 20'000;
    // 0–30 s, then 40–70 s at twice the speed: 45 s of video; 30–40 s is cut away.
    RecordingClips clips{srtClip(0, 30), srtClip(40, 70, 2)};
    const RecordingCut cut(clips, {});
    const QRegularExpression times(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d),(\\d{3}) --> (\\d\\d):(\\d\\d):(\\d\\d),(\\d{3})$"));
    const auto seconds = [](const QRegularExpressionMatch& m, int first) {
        return m.captured(first).toInt() * 3600 + m.captured(first + 1).toInt() * 60 +
               m.captured(first + 2).toInt() + m.captured(first + 3).toInt() / 1000.0;
    };
    for (const Case& c : cases) {
        RecordingCaption huge = srtCaption(25, 45, {});
        QStringList played;
        for (int i = 0; i < wordCount; ++i) {
            const double start = 25 + 20.0 * i / wordCount;
            const double end = 25 + 20.0 * (i + 1) / wordCount;
            huge.words.push_back({c.words.at(i % c.words.size()), start, end});
            const double middle = (start + end) / 2;
            if ((middle < 30 || middle > 40) && !c.written.at(i % c.written.size()).isEmpty())
                played += c.written.at(i % c.written.size()).split(u' ');
        }
        const RecordingCaptions captions{srtCaption(1, 2, {{"first", 1, 2}}), huge,
                                         srtCaption(50, 60, {{"after", 50, 60}}),
                                         srtCaption(68, 80, {{"end", 68, 69}})};
        const QString text = RecordingCaptionSRT::text(captions, cut, 1.0 / 30);
        ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n")));
        QStringList blocks = text.split(QStringLiteral("\r\n\r\n"));
        blocks.removeLast();
        // The piece before the cut and the one after it meet at 30 s: one entry.
        const std::vector<std::pair<double, double>> expected{{1, 2}, {25, 32.5}, {35, 40}, {44, 45}};
        ASSERT_EQ(blocks.size(), qsizetype(expected.size())) << c.words.join(u' ').toStdString();
        double previousEnd = 0;
        QStringList written;
        for (qsizetype b = 0; b < blocks.size(); ++b) {
            const QStringList lines = blocks.at(b).split(QStringLiteral("\r\n"));
            ASSERT_GE(lines.size(), 3) << b;
            EXPECT_EQ(lines.at(0), QString::number(b + 1));
            const QRegularExpressionMatch m = times.match(lines.at(1));
            ASSERT_TRUE(m.hasMatch()) << lines.at(1).toStdString();
            const double start = seconds(m, 1);
            const double end = seconds(m, 5);
            EXPECT_DOUBLE_EQ(start, expected[std::size_t(b)].first) << b;
            EXPECT_DOUBLE_EQ(end, expected[std::size_t(b)].second) << b;
            EXPECT_GE(start, previousEnd) << b;
            EXPECT_LE(end, cut.duration) << b;
            previousEnd = end;
            for (qsizetype k = 2; k < lines.size(); ++k) {
                const QString& line = lines.at(k);
                ASSERT_FALSE(line.trimmed().isEmpty()) << b << ' ' << k;
                EXPECT_FALSE(line.contains(QStringLiteral("-->"))) << b << ' ' << k;
                if (graphemeCount(line) > RecordingCaptionLines::characters) {
                    EXPECT_FALSE(line.contains(u' ')) << line.toStdString();
                }
                if (b == 1)
                    written += line.split(u' ');
            }
        }
        EXPECT_EQ(written, played);
    }
}
