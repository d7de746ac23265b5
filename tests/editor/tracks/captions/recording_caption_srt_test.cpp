// Captions on the cut: pieces, played words, the caption at a time and the SRT text both ways.
#include "editor/tracks/captions/recording_caption_played.h"

#include <QStringEncoder>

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

TEST(RecordingCaptionSRT, ReadingGivesBackWhatWasWritten)
{
    const RecordingCut cut({srtClip(0, 3), srtClip(5, 9)}, {});
    const RecordingCaptions written{srtCaption(1, 2.5, {{"Été", 1, 1.5}, {"ensoleillé", 1.5, 2.5}}),
                                    srtCaption(6, 7, {{"later", 6, 7}})};
    const QString text = RecordingCaptionSRT::text(written, cut, 1.0 / 30);
    const std::optional<std::vector<RecordingCaptionSRT::Cue>> cues = RecordingCaptionSRT::read(text.toUtf8());
    ASSERT_TRUE(cues);
    ASSERT_EQ(cues->size(), 2u);
    EXPECT_EQ((*cues)[0], (RecordingCaptionSRT::Cue{1, 2.5, QStringLiteral("Été ensoleillé")}));
    EXPECT_EQ((*cues)[1].start, 4);
    // Onto the recording again through the cut.
    const RecordingCaptions back = RecordingCaptionSRT::captions(*cues, cut, 9);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].start, 1);
    EXPECT_EQ(back[0].end, 2.5);
    EXPECT_EQ(back[0].text(), "Été ensoleillé");
    EXPECT_EQ(back[1].start, 6);
    EXPECT_EQ(back[1].end, 7);
}

TEST(RecordingCaptionSRT, HostileFilesReadWithoutHarm)
{
    QString why;
    // Other encodings, a missing blank line, markup, positions and dots.
    const QString text = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000 X1:10\r\n<i>Caf\u00E9</i>\r\n"
                                        "00:00:03.5 --> 00:00:04.25\r\n{\\an8}second\r\n");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const std::optional<std::vector<RecordingCaptionSRT::Cue>> wide = RecordingCaptionSRT::read(utf16.encode(text));
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->size(), 2u);
    EXPECT_EQ((*wide)[0].text, QStringLiteral("Caf\u00E9"));
    EXPECT_EQ((*wide)[1], (RecordingCaptionSRT::Cue{3.5, 4.25, "second"}));
    const std::optional<std::vector<RecordingCaptionSRT::Cue>> latin = RecordingCaptionSRT::read(text.toLatin1());
    ASSERT_TRUE(latin);
    EXPECT_EQ((*latin)[0].text, QStringLiteral("Caf\u00E9"));

    // Malformed stamps, cues that end before they start, binary rubbish.
    QByteArray broken = "1\n00:61:00,000 --> 00:62:00,000\nbad minutes\n\n"
                        "2\n00:00:05,000 --> 00:00:04,000\nbackwards\n\n"
                        "3\n99999999999:00:00,000 --> 1:00:00,000\nhuge\n\n";
    broken += QByteArray("\x00\xff\xfe garbage --> more\n\n", 22);
    broken += "4\n00:00:07,000 --> 00:00:08,000\nfine\n";
    const std::optional<std::vector<RecordingCaptionSRT::Cue>> some = RecordingCaptionSRT::read(broken);
    ASSERT_TRUE(some);
    ASSERT_EQ(some->size(), 1u);
    EXPECT_EQ(some->front().text, "fine");
    const std::optional<std::vector<RecordingCaptionSRT::Cue>> open =
        RecordingCaptionSRT::read("1\n00:00:01,000 --> 00:00:02,000\n1 < 2, {yes\n");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->front().text, "1 < 2, {yes");
    EXPECT_FALSE(RecordingCaptionSRT::read(QByteArray("no captions at all"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(RecordingCaptionSRT::read(QByteArray(RecordingCaptionSRT::largestFile + 1, 'a'), &why));

    // A large file of cues, and one long line, read whole up to a bounded number of cues.
    QByteArray many;
    for (int i = 0; i < RecordingCaptionSRT::mostCues + 500; ++i)
        many += QByteArray::number(i) + "\n00:00:01,000 --> 00:00:02,000\nword\n\n";
    const std::optional<std::vector<RecordingCaptionSRT::Cue>> capped = RecordingCaptionSRT::read(many);
    ASSERT_TRUE(capped);
    EXPECT_EQ(int(capped->size()), RecordingCaptionSRT::mostCues);
    QByteArray line = "1\n00:00:01,000 --> 00:00:02,000\n";
    line += QByteArray(4 * 1024 * 1024, 'x');
    EXPECT_TRUE(RecordingCaptionSRT::read(line));

    // Cues off the clips are left out; one over a cut ends with its clip.
    const RecordingCut cut({srtClip(0, 3), srtClip(5, 9)}, {});
    const RecordingCaptions placed =
        RecordingCaptionSRT::captions({{2.5, 3.5, "over the cut"}, {20, 21, "after the end"}}, cut, 9);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].start, 2.5);
    EXPECT_EQ(placed[0].end, 3);
    EXPECT_EQ(placed[0].words.size(), 3u);
}
