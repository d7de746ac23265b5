#include "fake_movies.h"
#include "media/test_media.h"
#include "recorder/recording_writers.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

class WriterTest : public ::testing::Test {
protected:
    // Writers that wait for room, so that feeding faster than the writer's thread drops nothing;
    // or, with `heldPictures` given, drop at once when that many pictures are held.
    std::unique_ptr<RecordingVideoWriter> videoWriter(RecordingVideoSettings settings,
                                                      std::optional<int> heldPictures = {})
    {
        RecordingWriting writing;
        writing.movies = movies;
        writing.waitsForWriters = !heldPictures;
        writing.heldPictures = heldPictures.value_or(8);
        writing.lagSeconds = lagSeconds;
        writing.lagBytes = lagBytes;
        writing.startLimit = startLimit;
        writing.letGoLimit = letGoLimit;
        auto writer = std::make_unique<RecordingVideoWriter>(paths, RecordingTakeTrack::video,
                                                             settings, writing, group);
        writer->setOnFailure([this](const RecordingWriterFault& fault) {
            std::lock_guard lock(failuresMutex);
            failures << fault.why;
            faults.push_back(fault);
        });
        return writer;
    }
    std::unique_ptr<RecordingAudioWriter> audioWriter()
    {
        RecordingWriting writing;
        writing.movies = movies;
        writing.waitsForWriters = true;
        auto writer = std::make_unique<RecordingAudioWriter>(paths, RecordingTakeTrack::sound, writing,
                                                             group);
        writer->setOnFailure([this](const RecordingWriterFault& fault) {
            std::lock_guard lock(failuresMutex);
            failures << fault.why;
            faults.push_back(fault);
        });
        return writer;
    }
    bool exists(const QString& name) const { return QFile::exists(QDir(folder.path()).filePath(name)); }

    // Waits until `done` holds, at most `limit`; whether it does.
    static bool eventually(const std::function<bool()>& done,
                           std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    double lagSeconds = 0;
    qint64 lagBytes = RecordingWriting().lagBytes;
    std::chrono::milliseconds startLimit = RecordingWriting().startLimit;
    std::chrono::milliseconds letGoLimit = RecordingWriting().letGoLimit;
    QTemporaryDir folder;
    std::shared_ptr<FolderPiecePaths> paths = std::make_shared<FolderPiecePaths>(folder.path());
    std::shared_ptr<FakeMovies> movies = std::make_shared<FakeMovies>();
    std::shared_ptr<RecordingFinishGroup> group = std::make_shared<RecordingFinishGroup>();
    std::mutex failuresMutex;
    QStringList failures;
    std::vector<RecordingWriterFault> faults;
    media::SharedFrame picture = media::share(test_media::paintedPicture(64, 36, 0));
};

TEST_F(WriterTest, APictureAtTenSecondsStartsTheSecondPiece)
{
    auto writer = videoWriter({640, 360, 30});
    ASSERT_FALSE(writer->prepare());
    for (int i = 0; i <= 330; ++i)
        writer->append(picture, i / 30.0);
    writer->close(11.05);
    writer.reset();
    ASSERT_EQ(movies->names(), QStringList({"video-00001-0.mov", "video-00002-10000000000.mov"}));
    const auto first = *movies->piece("video-00001-0.mov");
    const auto second = *movies->piece("video-00002-10000000000.mov");
    EXPECT_EQ(first.pictureNanos.size(), 300u);
    EXPECT_EQ(first.finishedAt, 10'000'000'000);
    ASSERT_EQ(second.pictureNanos.size(), 31u);
    EXPECT_EQ(second.pictureNanos.front(), 0);
    EXPECT_EQ(second.pictureNanos.back(), 1'000'000'000);
    EXPECT_EQ(second.finishedAt, 1'050'000'000);
    EXPECT_TRUE(group->waitEmpty(std::chrono::milliseconds(0)));
    // The first piece's encoder is warmed before its first picture, by `prepare`; the second's
    // was opened and warmed ahead of its turn.
    EXPECT_TRUE(first.warmed);
    EXPECT_TRUE(second.warmed);
    // Both encoders were started on threads marked as bulk work, so theirs are too.
    EXPECT_TRUE(first.startedAsBulkWork);
    EXPECT_TRUE(second.startedAsBulkWork);
}

// The next piece opened ahead and never reached leaves nothing behind: neither a file nor a
// piece.
TEST_F(WriterTest, ANextPieceOpenedAheadAndNotReachedLeavesNoFile)
{
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "closed");
        movies = std::make_shared<FakeMovies>();
        auto writer = videoWriter({640, 360, 30});
        ASSERT_FALSE(writer->prepare());
        for (int i = 0; i <= 285; ++i) // to 9.5 s: the next piece is asked for at 8 s
            writer->append(picture, i / 30.0);
        // Opened on the writers' opener thread; one not begun by the end is never made at all.
        ASSERT_TRUE(testing_support::waitUntil([&] { return movies->piece(".next-video.mov").has_value(); }));
        if (cancelled)
            writer->cancel();
        else
            writer->close(9.5);
        writer.reset();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  cancelled ? QStringList() : QStringList{"video-00001-0.mov"});
        const std::optional<FakeMovies::Piece> ahead = movies->piece(".next-video.mov");
        ASSERT_TRUE(ahead);
        EXPECT_TRUE(ahead->abandoned);
        EXPECT_TRUE(ahead->pictureNanos.empty());
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
    }
}

TEST_F(WriterTest, PicturesNotLaterThanTheLastAreDroppedUncounted)
{
    auto writer = videoWriter({640, 360, 30});
    ASSERT_FALSE(writer->prepare());
    for (double t : {1.0, 1.0, 0.5, 2.0})
        writer->append(picture, t);
    writer->close(2.0);
    const int dropped = writer->dropped();
    writer.reset();
    EXPECT_EQ(movies->piece("video-00001-0.mov")->pictureNanos,
              (std::vector<qint64>{1'000'000'000, 2'000'000'000}));
    EXPECT_EQ(dropped, 0);
}

TEST_F(WriterTest, AnEmptyPieceIsDeletedAtClose)
{
    auto writer = videoWriter({640, 360, 30});
    ASSERT_FALSE(writer->prepare());
    EXPECT_TRUE(exists("video-00001-0.mov"));
    writer->close(0);
    const int written = writer->piecesWritten();
    writer.reset();
    EXPECT_FALSE(exists("video-00001-0.mov"));
    EXPECT_EQ(written, 0);
}

struct CodecCase {
    const char* name;
    int width, height;
    std::optional<media::VideoCodec> failing;
    std::optional<media::VideoCodec> codec; // none: preparing fails
};

class WriterCodecTest : public WriterTest, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(WriterCodecTest, PicksHevcAboveTheLimitOrWhenH264CannotStart)
{
    movies->failingCodec = GetParam().failing;
    auto writer = videoWriter({GetParam().width, GetParam().height, 30});
    const auto error = writer->prepare();
    const auto codec = writer->settings().codec;
    writer.reset();
    if (!GetParam().codec) {
        EXPECT_TRUE(error);
        EXPECT_TRUE(movies->pieces().empty());
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
        return;
    }
    ASSERT_FALSE(error) << error->why.toStdString();
    EXPECT_EQ(codec, *GetParam().codec);
    ASSERT_EQ(movies->pieces().size(), 1u);
    EXPECT_EQ(movies->pieces()[0].video_encoding.codec, *GetParam().codec);
    EXPECT_EQ(movies->pieces()[0].video_encoding.bitRate,
              qint64(GetParam().width) * GetParam().height * 6);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WriterCodecTest,
    ::testing::Values(
        CodecCase{"uhd5k", 5120, 2880, std::nullopt, media::VideoCodec::hevc},
        CodecCase{"uhd4k", 3840, 2160, std::nullopt, media::VideoCodec::h264},
        CodecCase{"h264Fails", 1920, 1080, media::VideoCodec::h264, media::VideoCodec::hevc},
        CodecCase{"hevcFailsAboveTheLimit", 5120, 2880, media::VideoCodec::hevc, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterTest, AStalledEncoderDropsAndCountsPicturesInsteadOfHoldingMore)
{
    struct Case {
        const char* name;
        int fps;
        double lagSeconds;
        qint64 lagBytes;
        // The most converted pictures that can wait, the one being handed over included.
        int mostHeld;
    };
    // A converted 640 × 360 picture is 345,600 bytes.
    const Case cases[] = {
        // The memory of 8 pictures as they come, which is 21 converted ones.
        {"no lag allowed", 30, 0, 200'000'000, 21},
        {"a lag shorter than the pictures' memory", 30, 0.5, 200'000'000, 21},
        {"a second at 60 frames", 60, 1, 200'000'000, 60},
        {"a second within the bytes of 40", 60, 1, 40 * 345'600, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group = std::make_shared<RecordingFinishGroup>();
        movies = std::make_shared<FakeMovies>();
        lagSeconds = c.lagSeconds;
        lagBytes = c.lagBytes;
        auto writer = videoWriter({640, 360, c.fps}, 8);
        ASSERT_FALSE(writer->prepare());
        movies->closeGate();
        constexpr int count = 150;
        for (int i = 0; i < count; ++i)
            writer->append(picture, double(i) / c.fps);
        // Pictures are dropped at once; what is held never passes the bound. Each check holds
        // whichever way the writer's threads are scheduled: a picture is either held, written
        // or dropped.
        EXPECT_GE(writer->dropped(), count - c.mostHeld);
        movies->openGate();
        writer->close(double(count) / c.fps);
        // The piece's finish comes after every picture was written or dropped.
        ASSERT_TRUE(group->waitEmpty(std::chrono::seconds(60)));
        const int dropped = writer->dropped();
        const int mostHeld = writer->mostPicturesHeld();
        writer.reset();
        const size_t written = movies->piece("video-00001-0.mov")->pictureNanos.size();
        EXPECT_LE(mostHeld, c.mostHeld);
        EXPECT_LE(written, size_t(c.mostHeld));
        EXPECT_EQ(int(written) + dropped, count);
        // Nothing leaves a stalled writer, so at least the pictures the budget holds as they
        // come end up waiting for the encoder, wherever they were when it stalled: none is
        // lost between the two threads.
        EXPECT_GE(written, size_t(c.mostHeld * 3 / 8));
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
    }
}

// An encoder that never starts: `prepare` gives up after its limit with a fault that says so,
// without trying HEVC behind the stalled start, and the writer can still be destroyed; the
// piece that starts late is given up, file and all.
TEST_F(WriterTest, PrepareGivesUpOnAnEncoderThatDoesNotStart)
{
    startLimit = std::chrono::milliseconds(50);
    letGoLimit = std::chrono::milliseconds(50);
    movies->createWaitsAtGate = true;
    movies->closeGate();
    auto writer = videoWriter({640, 360, 30});
    const std::optional<RecordingWriterFault> fault = writer->prepare();
    ASSERT_TRUE(fault);
    EXPECT_TRUE(fault->why.contains(QStringLiteral("did not start"))) << fault->why.toStdString();
    writer.reset();
    movies->openGate();
    ASSERT_TRUE(eventually([this] {
        return movies->pieces().size() == 1 && movies->pieces()[0].abandoned
               && movies->liveSinks() == 0;
    }));
    EXPECT_EQ(movies->names(), QStringList{"video-00001-0.mov"});
    EXPECT_EQ(movies->pieces()[0].video_encoding.codec, media::VideoCodec::h264);
    EXPECT_FALSE(exists("video-00001-0.mov"));
}

// A writer destroyed while its encoder is stuck does not wait for it beyond its limit: its
// threads are let go, write what they hold once the encoder moves again, and then end, giving
// up everything they used.
TEST_F(WriterTest, DestroyingAWriterWhoseEncoderIsStuckLetsItsThreadsGo)
{
    letGoLimit = std::chrono::milliseconds(50);
    auto writer = videoWriter({640, 360, 30}, 8);
    ASSERT_FALSE(writer->prepare());
    movies->closeGate();
    for (int i = 0; i < 3; ++i)
        writer->append(picture, i / 30.0);
    std::atomic<bool> failureTold = false;
    writer->setOnFailure([&failureTold](const RecordingWriterFault&) { failureTold = true; });
    movies->writeFails = QStringLiteral("disk gone");
    writer.reset();
    movies->openGate();
    ASSERT_TRUE(eventually([this] { return movies->liveSinks() == 0; }));
    // The failure came after the writer was gone: logged, never told to a handler that may be
    // gone too. What the piece holds stays for the join.
    EXPECT_FALSE(failureTold);
    EXPECT_FALSE(movies->pieces()[0].abandoned);
}

TEST_F(WriterTest, AFailureCarriesTheEncodersOwnMessageElseWriterFailed)
{
    const RecordingWriterFault failed{RecordingError::writerFailed,
                                      QStringLiteral("the writer failed")};
    const struct {
        const char* what;
        std::optional<QString> writeFails;
        std::optional<QString> finishFails;
        RecordingWriterFault fault;
    } cases[] = {
        {"a refused picture with a message", QStringLiteral("disk full"), std::nullopt,
         {std::nullopt, QStringLiteral("disk full")}},
        {"a refused picture without one", QString(), std::nullopt, failed},
        {"a finish that fails with a message", std::nullopt, QStringLiteral("no space left"),
         {std::nullopt, QStringLiteral("no space left")}},
        {"a finish that fails without one", std::nullopt, QString(), failed},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        faults.clear();
        movies->writeFails = each.writeFails;
        movies->finishFails = each.finishFails;
        auto writer = videoWriter({640, 360, 30});
        ASSERT_FALSE(writer->prepare());
        writer->append(picture, 0.5);
        writer->close(1);
        writer.reset();
        EXPECT_EQ(faults, std::vector<RecordingWriterFault>{each.fault});
    }
}

TEST_F(WriterTest, APieceThatCannotStartFailsTheWriterOnceAndLeavesNoFile)
{
    movies->soundFails = true;
    auto writer = audioWriter();
    const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLT};
    for (int i = 0; i < 3; ++i)
        writer->append(media::share(test_media::toneBuffer(format, 480, i * 480, 440)), 0, 480,
                       i * 0.01);
    writer.reset();
    EXPECT_EQ(failures, QStringList{"no sound encoder"});
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// Sound buffers and where they end up: each append is (rate, channels, frames, output time).
struct Append {
    int rate;
    int channels;
    int frames;
    double at;
};
struct SoundPiece {
    QString name;
    int frames;
    int encodedRate;
    int encodedChannels;
    int bitRate;
};
struct SoundCase {
    const char* name;
    std::vector<Append> appends;
    std::vector<SoundPiece> pieces;
    int lastScale;
};

class SoundWriterTest : public WriterTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundWriterTest, PutsBuffersIntoPiecesByTheirPlace)
{
    auto writer = audioWriter();
    std::optional<int> scale;
    for (const Append& a : GetParam().appends) {
        const media::AudioFormat format{a.rate, a.channels, AV_SAMPLE_FMT_FLT};
        writer->append(media::share(test_media::toneBuffer(format, a.frames, 0, 440)), 0, a.frames,
                       a.at);
        if (writer->piece())
            scale = writer->piece()->scale;
    }
    writer->close();
    writer.reset();
    const auto pieces = movies->pieces();
    ASSERT_EQ(pieces.size(), GetParam().pieces.size()) << movies->names().join(' ').toStdString();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const SoundPiece& wanted = GetParam().pieces[i];
        EXPECT_EQ(pieces[i].name, wanted.name);
        int frames = 0;
        for (int f : pieces[i].soundFrames)
            frames += f;
        EXPECT_EQ(frames, wanted.frames) << wanted.name.toStdString();
        EXPECT_EQ(pieces[i].sound_encoding.sampleRate, wanted.encodedRate);
        EXPECT_EQ(pieces[i].sound_encoding.channels, wanted.encodedChannels);
        EXPECT_EQ(pieces[i].sound_encoding.bitRate, wanted.bitRate);
    }
    EXPECT_EQ(scale, GetParam().lastScale);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, SoundWriterTest,
    ::testing::Values(
        SoundCase{"twentyMillisecondsLateFollowsOn",
                  {{48000, 2, 4800, 0}, {48000, 2, 4800, 0.12}},
                  {{"sound-00001-0.mov", 9600, 48000, 2, 192000}}, 48000},
        SoundCase{"fortyMillisecondsLateStartsAPiece",
                  {{48000, 2, 4800, 0}, {48000, 2, 4800, 0.14}},
                  {{"sound-00001-0.mov", 4800, 48000, 2, 192000},
                   {"sound-00002-140000000.mov", 4800, 48000, 2, 192000}}, 48000},
        SoundCase{"fiftyMillisecondsOverlapLoses2400Frames",
                  {{48000, 2, 4800, 0}, {48000, 2, 4800, 0.05}},
                  {{"sound-00001-0.mov", 7200, 48000, 2, 192000}}, 48000},
        SoundCase{"aWholeOverlapIsDropped",
                  {{48000, 2, 4800, 0}, {48000, 2, 2400, 0.0}},
                  {{"sound-00001-0.mov", 4800, 48000, 2, 192000}}, 48000},
        SoundCase{"aNewRateStartsAPiece",
                  {{48000, 2, 4800, 0}, {44100, 2, 4410, 0.1}},
                  {{"sound-00001-0.mov", 4800, 48000, 2, 192000},
                   {"sound-00002-100000000.mov", 4410, 44100, 2, 192000}}, 44100},
        SoundCase{"sixChannelsAreEncodedAsTwo", {{48000, 6, 4800, 0}},
                  {{"sound-00001-0.mov", 4800, 48000, 2, 192000}}, 48000},
        SoundCase{"monoAt96kbits", {{48000, 1, 4800, 0}},
                  {{"sound-00001-0.mov", 4800, 48000, 1, 96000}}, 48000},
        SoundCase{"a96kHzSourceIsEncodedAt48kHz", {{96000, 2, 9600, 0}},
                  {{"sound-00001-0.mov", 9600, 48000, 2, 192000}}, 96000},
        // Ten seconds in whole blocks of 1024 frames (469 of them): the piece ends inside the
        // buffer that crosses there, and the next begins with that buffer's following frame.
        SoundCase{"tenSecondsInWholeEncoderBlocksMakeAPiece",
                  {{48000, 2, 240000, 0}, {48000, 2, 240000, 5}, {48000, 2, 48000, 10}},
                  {{"sound-00001-0.mov", 480256, 48000, 2, 192000},
                   {"sound-00002-10005333333.mov", 47744, 48000, 2, 192000}}, 48000}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
