/*
 * Checks how the name of a recorded piece is made from a track, an index and a start in seconds,
 * and how such a name is read back. The first test writes names and parses them again, the second
 * feeds names straight to the parser, and the third lists a real temporary folder. Together they
 * hold both directions to one format: track, index and start in nanoseconds, joined by hyphens and
 * ending in .mov.
 */
#include "recorder/recording_piece.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(RecordingPieceTest, FileNames)
{
    struct Case {
        RecordingTakeTrack track;
        qint64 index;
        double start;
        const char* name;
    };
    // The name's last number is the start in nanoseconds: 9.5 s gives 9500000000, and 0.0000000025
    // s, which is 2.5 ns, gives 3. 1e30 s is past what 64 bits hold and becomes the largest
    // qint64.
    const Case cases[] = {
        {RecordingTakeTrack::video, 1, 0, "video-00001-0.mov"},
        {RecordingTakeTrack::microphone, 3, 10, "microphone-00003-10000000000.mov"},
        {RecordingTakeTrack::sound, 2, 9.5, "sound-00002-9500000000.mov"},
        {RecordingTakeTrack::camera, 99999, 1, "camera-99999-1000000000.mov"},
        // More than five digits when the index needs them.
        {RecordingTakeTrack::video, 100000, 0, "video-100000-0.mov"},
        // A start before the output's start counts as 0.
        {RecordingTakeTrack::video, 1, -0.2, "video-00001-0.mov"},
        // Halves round away from zero.
        {RecordingTakeTrack::video, 1, 0.0000000015, "video-00001-2.mov"},
        {RecordingTakeTrack::video, 1, 0.0000000025, "video-00001-3.mov"},
        {RecordingTakeTrack::video, 1, 0.0000000014, "video-00001-1.mov"},
        // Starts no number can hold.
        {RecordingTakeTrack::video, 1, std::numeric_limits<double>::quiet_NaN(), "video-00001-0.mov"},
        {RecordingTakeTrack::video, 1, 1e30, "video-00001-9223372036854775807.mov"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString name =
            RecordingPiece::fileName(testCase.track, testCase.index, testCase.start);
        EXPECT_EQ(name, QString::fromLatin1(testCase.name));
        // Every name written is read back as the same piece.
        const std::optional<RecordingPiece> piece = RecordingPiece::fromPath(name);
        // Ends the test if the name is not read back, as the lines below look inside the optional.
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->track, testCase.track);
        EXPECT_EQ(piece->index, testCase.index);
        // Compared through nanos() and not with the raw start, so that -0.2 and NaN match the 0 in
        // their names.
        EXPECT_EQ(piece->startNanos, RecordingPiece::nanos(testCase.start));
    }
}

TEST(RecordingPieceTest, OnlyExactNamesArePieces)
{
    struct Case {
        const char* name;
        std::optional<RecordingPiece> piece;
    };
    const auto piece = [](RecordingTakeTrack track, qint64 index, qint64 start, const char* name) {
        return RecordingPiece{track, index, start, QStringLiteral("/take/") + QLatin1String(name)};
    };
    // The zero padding is not required, since camera-7 is read as index 7. The start may go up to
    // the largest qint64, 9223372036854775807; one more is refused, as are signs, fractions, a
    // fourth part and a suffix in capitals.
    const Case cases[] = {
        {"video-00001-0.mov", piece(RecordingTakeTrack::video, 1, 0, "video-00001-0.mov")},
        {"sound-00012-120000000000.mov",
         piece(RecordingTakeTrack::sound, 12, 120000000000, "sound-00012-120000000000.mov")},
        // Empty parts between hyphens are dropped.
        {"video--00001--0.mov", piece(RecordingTakeTrack::video, 1, 0, "video--00001--0.mov")},
        {"camera-7-9223372036854775807.mov",
         piece(RecordingTakeTrack::camera, 7, std::numeric_limits<qint64>::max(),
               "camera-7-9223372036854775807.mov")},
        {"notes.mov", std::nullopt},
        {"screen-00001-0.mov", std::nullopt},
        {"Video-00001-0.mov", std::nullopt},
        {"video-one-0.mov", std::nullopt},
        {"video-1x-0.mov", std::nullopt},
        {"video-+1-0.mov", std::nullopt},
        {"video-00001-+5.mov", std::nullopt},
        {"video-00001-0.5.mov", std::nullopt},
        {"video-00001-9223372036854775808.mov", std::nullopt},
        {"video-00001.mov", std::nullopt},
        {"video-00001-0-1.mov", std::nullopt},
        {"video-00001-0.MOV", std::nullopt},
        {"video-00001-0.mp4", std::nullopt},
        {"video-00001-0.mov.part", std::nullopt},
        {"video-00001-0", std::nullopt},
        {".mov", std::nullopt},
        {"session.json", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(RecordingPiece::fromPath(QStringLiteral("/take/") + QLatin1String(testCase.name)),
                  testCase.piece);
    }
}

TEST(RecordingPieceTest, ListingGroupsByTrackInIndexOrder)
{
    QTemporaryDir take;
    ASSERT_TRUE(take.isValid());
    const QDir folder(take.path());
    // The files stay empty, so a listing that finds them goes by name alone. Sorted as text,
    // video-100000 would come before video-99999; the indices have to be compared as numbers.
    for (const char* name :
         {"session.json", "pointer.log", "joined.mp4", "video-00002-10000000000.mov",
          "video-00001-0.mov", "sound-00001-0.mov", "notes.mov", "video-100000-900000000000.mov",
          "video-99999-800000000000.mov", "microphone-00001-0.MOV", "camera-x-0.mov"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(folder.mkdir(QStringLiteral("cursors")));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("project.tavelincapture")));

    const auto pieces = RecordingPiece::all(take.path());
    // Two tracks, video and sound. The microphone and camera names here do not parse, and a track
    // without pieces gets no entry at all.
    ASSERT_EQ(pieces.size(), 2U);
    std::vector<qint64> videoIndices;
    for (const RecordingPiece& piece : pieces.at(RecordingTakeTrack::video)) {
        EXPECT_EQ(QFileInfo(piece.path).absolutePath(), take.path());
        videoIndices.push_back(piece.index);
    }
    EXPECT_EQ(videoIndices, (std::vector<qint64>{1, 2, 99999, 100000}));
    ASSERT_EQ(pieces.at(RecordingTakeTrack::sound).size(), 1U);
    EXPECT_EQ(pieces.at(RecordingTakeTrack::sound)[0].index, 1);

    // A folder that cannot be read lists nothing.
    EXPECT_TRUE(RecordingPiece::all(take.path() + QStringLiteral("/missing")).empty());
}

} // namespace
