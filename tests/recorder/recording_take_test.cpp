/*
 * Runs a RecordingTake over fake movies and a fake store, so a test can see which pieces were
 * written, where they end and which progress was saved, without encoding anything. A test appends
 * pictures and sound stamped with host times, pauses, resumes or closes the take, and calls
 * written() to end the writers before it reads the pieces. Host times are seconds that start near
 * 100, while output times start at 0 and leave out the pauses. Some tests hold the finishing of
 * pieces at a gate to check the time limits.
 */
#include "fake_movies.h"
#include "media/test_media.h"
#include "platform/manual_scheduler.h"
#include "recorder/recording_take.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A take over fake pieces in a temporary folder. Its writers wait for room, so feeding them
// fast drops nothing.
class TakeTest : public ::testing::Test {
protected:
    TakeTest()
    {
        // Finishing a piece passes through a gate that a test can close to simulate a slow disk.
        // Tests that leave the gate alone finish as usual.
        movies->finishWaitsAtGate = true;
        writing.movies = movies;
        writing.waitsForWriters = true;
    }
    std::unique_ptr<RecordingTake> makeTake()
    {
        QString error;
        // The store and the writing settings are read at this moment. A test that swaps in new
        // fakes must do so before the call, and must set writing.movies as well as movies, since
        // each holds its own pointer.
        auto take = RecordingTake::create(store, {640, 360, 30}, writing, &error);
        EXPECT_TRUE(take) << error.toStdString();
        return take;
    }
    media::VideoSample picture(double host) const
    {
        // Host seconds become whole nanoseconds. Rounding matters for times such as 100 + 1/30,
        // which have no exact binary form and could lose a nanosecond if they were cut off.
        return {screen, qint64(std::llround(host * 1e9))};
    }
    media::VideoSample cameraPicture(double host) const
    {
        return {camera, qint64(std::llround(host * 1e9))};
    }
    media::AudioSample sound(double host, int frames) const
    {
        // Two channels at 48000 frames a second, so 4800 frames last a tenth of a second and 480
        // last ten milliseconds.
        return {media::share(test_media::toneBuffer({48000, 2, AV_SAMPLE_FMT_FLT}, frames, 0, 440)),
                qint64(std::llround(host * 1e9))};
    }
    // Ends the take's writers (their threads run what is queued) and gives what they wrote.
    std::vector<FakeMovies::Piece> written(std::unique_ptr<RecordingTake>& take)
    {
        // The wait comes first, so the pieces are complete when they are read. The reset then
        // leaves the caller's pointer null: whatever a test wants to ask the take, it has to ask
        // before it calls written().
        EXPECT_TRUE(take->writersDone(std::chrono::seconds(20)));
        take.reset();
        return movies->pieces();
    }
    int soundFrames(const QString& name) const
    {
        int frames = 0;
        for (int f : movies->piece(name)->soundFrames)
            frames += f;
        return frames;
    }

    // The order of these members matters, as they are set up from top to bottom: the folder needs
    // the root and the store needs the folder. The temporary folder is also removed after the
    // other members are gone.
    QTemporaryDir root;
    QString folder = QDir(root.path()).filePath("take");
    std::shared_ptr<FakeMovies> movies = std::make_shared<FakeMovies>();
    std::shared_ptr<FakeTakeStore> store = std::make_shared<FakeTakeStore>(folder);
    RecordingWriting writing;
    media::SharedFrame screen = media::share(test_media::paintedPicture(64, 36, 0));
    media::SharedFrame camera = media::share(test_media::paintedPicture(1281, 721, 0));
};

TEST_F(TakeTest, PausesAreCutOutOfTheOutput)
{
    auto take = makeTake();
    EXPECT_TRUE(take->appendVideo(picture(100)));
    take->pause(105);
    take->resume(108);
    // False does not mean that the picture was refused, only that it did not start the take. This
    // one is written, as the second piece shows below.
    EXPECT_FALSE(take->appendVideo(picture(109)));
    take->pause(112);
    EXPECT_TRUE(take->close());
    const RecordingTimeline timeline = take->timeline();
    EXPECT_EQ(timeline.parts, (std::vector<RecordingTimeline::Part>{{100, 105, 0}, {108, 112, 5}}));
    const auto saves = store->saves();
    ASSERT_FALSE(saves.empty());
    EXPECT_TRUE(saves.back().stopped);
    // The parts last 105 - 100 and 112 - 108 seconds, so 5 + 4 = 9; the three seconds of pause do
    // not count.
    EXPECT_EQ(saves.back().length, 9.0);
    written(take);
    // The resume starts a piece at output 5 with the last picture; the one of host 109 lies at 6.
    const auto second = movies->piece("video-00002-5000000000.mov");
    ASSERT_TRUE(second) << movies->names().join(' ').toStdString();
    EXPECT_EQ(second->pictureNanos, (std::vector<qint64>{0, 1'000'000'000}));
    // The piece ends at the pause, five seconds in, although its only picture lies at its very
    // start.
    EXPECT_EQ(movies->piece("video-00001-0.mov")->finishedAt, 5'000'000'000);
}

// Counts the saves step by step: one at creation, then one each for the first part, the pause, the
// resume and the close. Further pictures, and calls that repeat the present state, must add none.
TEST_F(TakeTest, TheManifestIsWrittenOnlyWhenTheTimeLineChanges)
{
    auto take = makeTake();
    EXPECT_EQ(store->saves().size(), 1u); // at creation, with no parts
    EXPECT_TRUE(store->saves()[0].timeline.parts.empty());
    take->appendVideo(picture(100));
    take->appendVideo(picture(100.5));
    // The first part, saved on the screen writer's thread.
    EXPECT_TRUE(testing_support::waitUntil([&] { return store->saves().size() >= 2; }));
    // The wait above only asks for two or more; this makes sure that the second picture did not
    // cause a third.
    EXPECT_EQ(store->saves().size(), 2u);
    take->resume(101); // recording already: nothing
    EXPECT_EQ(store->saves().size(), 2u);
    take->pause(102);
    take->pause(103); // paused already: nothing
    EXPECT_EQ(store->saves().size(), 3u);
    take->resume(104);
    EXPECT_EQ(store->saves().size(), 4u);
    take->close();
    EXPECT_EQ(store->saves().size(), 5u);
    // A closed take takes nothing more.
    EXPECT_FALSE(take->appendVideo(picture(110)));
    take->pause(111);
    take->resume(112);
    EXPECT_EQ(store->saves().size(), 5u);
}

// The first picture's thread does not wait on the disk for the first part's save, yet the part
// is saved before that picture reaches a piece, and a save of a later change that comes first
// is not followed by the stale one.
TEST_F(TakeTest, TheFirstPartIsSavedBeforeItsFirstPictureIsWritten)
{
    for (const bool pausedAtOnce : {false, true}) {
        SCOPED_TRACE(pausedAtOnce ? "paused at once" : "recording");
        movies = std::make_shared<FakeMovies>();
        writing.movies = movies;
        store = std::make_shared<FakeTakeStore>(folder);
        // Both rounds use the same folder, so the pieces of the first round must be gone before
        // the next take is made.
        QDir(folder).removeRecursively();
        std::mutex lock;
        std::vector<size_t> picturesAtSave;
        // May run on a writer's thread as well as on this one, hence the lock. It refers to locals
        // of this round, which is why written() ends the take before they go out of scope.
        store->onSave = [&](const RecordingTakeStore::Progress& progress) {
            if (progress.timeline.parts.empty())
                return;
            // Notes how many pictures had reached any piece at the time of the save. The first
            // noted number must be 0, which proves that the part was saved before its picture was
            // written.
            size_t pictures = 0;
            for (const FakeMovies::Piece& piece : movies->pieces())
                pictures += piece.pictureNanos.size();
            const std::lock_guard guard(lock);
            picturesAtSave.push_back(pictures);
        };
        auto take = makeTake();
        EXPECT_TRUE(take->appendVideo(picture(100)));
        if (pausedAtOnce)
            take->pause(100.5);
        EXPECT_TRUE(take->close());
        written(take);
        const auto saves = store->saves();
        // Not an exact number: when the pause comes at once, its save may overtake that of the
        // first part, which is then left out.
        ASSERT_GE(saves.size(), 2u);
        {
            const std::lock_guard guard(lock);
            ASSERT_FALSE(picturesAtSave.empty());
            EXPECT_EQ(picturesAtSave.front(), 0u);
        }
        // The last save is the close's, with the whole time line.
        EXPECT_TRUE(saves.back().stopped);
        ASSERT_EQ(saves.back().timeline.parts.size(), 1u);
        EXPECT_TRUE(saves.back().timeline.parts[0].end.has_value());
        ASSERT_TRUE(movies->piece("video-00001-0.mov"));
        EXPECT_EQ(movies->piece("video-00001-0.mov")->pictureNanos.size(), 1u);
    }
}

TEST_F(TakeTest, SoundIsCutToTheOpenPart)
{
    struct Case {
        const char* name;
        double at;   // host time of a 4800-frame buffer (0.1 s)
        int frames;  // frames written
    };
    // The take starts at host 100 and stops at 105; the buffer arrives after the stop.
    const Case cases[] = {
        {"startsTenMillisecondsEarly", 99.99, 4320},
        {"straddlesThePause", 104.95, 2400},
        {"insideThePart", 102, 4800},
        {"beforeThePart", 99.8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movies = std::make_shared<FakeMovies>();
        writing.movies = movies;
        QDir(folder).removeRecursively();
        auto take = makeTake();
        take->appendVideo(picture(100));
        take->stopAt(105);
        take->appendAudio(sound(c.at, 4800), RecordingTakeTrack::microphone);
        take->close();
        written(take);
        int frames = 0;
        for (const auto& piece : movies->pieces())
            if (!piece.video)
                for (int f : piece.soundFrames)
                    frames += f;
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(TakeTest, OnlyTheFirstPictureStartsTheTake)
{
    auto take = makeTake();
    int starts = 0;
    for (double t : {100.0, 100.1, 100.2})
        starts += take->appendVideo(picture(t)) ? 1 : 0;
    EXPECT_EQ(starts, 1);
    take->close();
    EXPECT_FALSE(take->appendVideo(picture(101)));
}

// The first video piece is opened with the take, before there is any picture. If none comes,
// close() answers false, the saved length is 0 and the empty file is removed by the time the
// writers are done.
TEST_F(TakeTest, ATakeWithoutPicturesClosesEmptyAndLeavesNoPiece)
{
    auto take = makeTake();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("video-00001-0.mov")));
    EXPECT_FALSE(take->close());
    EXPECT_TRUE(store->saves().back().stopped);
    EXPECT_EQ(store->saves().back().length, 0.0);
    written(take);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("video-00001-0.mov")));
}

TEST_F(TakeTest, TheCameraPieceEndsWithItsLastPictureOrWithTheScreen)
{
    struct Case {
        const char* name;
        double lastCamera; // host time; the take starts at 100 and pauses at 103
        qint64 cameraEnd;  // nanoseconds from the camera piece's start
    };
    // The camera piece starts with its only picture. With the screen running 2 s longer, the piece
    // ends one frame after that picture, 1/30 s or 33,333,333 ns. With a gap of 103 - 102.6 = 0.4
    // s it is stretched to the screen's end instead.
    const Case cases[] = {
        {"twoSecondsBefore", 101, 33'333'333},
        {"aLittleBefore", 102.6, 400'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movies = std::make_shared<FakeMovies>();
        writing.movies = movies;
        QDir(folder).removeRecursively();
        auto take = makeTake();
        take->appendVideo(picture(100));
        take->appendCamera(cameraPicture(c.lastCamera));
        take->pause(103);
        ASSERT_TRUE(take->cameraWriter());
        // The camera's picture is 1281 x 721, and the writer takes the even size just below it.
        // This is asked before written(), which destroys the take.
        EXPECT_EQ(take->cameraWriter()->settings(), (RecordingVideoSettings{1280, 720, 30}));
        written(take);
        std::optional<FakeMovies::Piece> piece;
        for (const auto& p : movies->pieces())
            if (p.name.startsWith("camera-"))
                piece = p;
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->finishedAt, c.cameraEnd);
    }
}

TEST_F(TakeTest, ResumingRepeatsARecentCameraPictureOnly)
{
    // The only camera picture is from host 101. On a resume 0.4 s later it is repeated and so
    // starts a second camera piece; 0.6 s later it is too old, and as no new picture comes, there
    // is just the first piece.
    for (const auto& [after, repeated] : {std::pair{0.4, true}, std::pair{0.6, false}}) {
        SCOPED_TRACE(after);
        movies = std::make_shared<FakeMovies>();
        writing.movies = movies;
        QDir(folder).removeRecursively();
        auto take = makeTake();
        take->appendVideo(picture(100));
        take->appendCamera(cameraPicture(101));
        take->pause(101.1);
        take->resume(101 + after);
        take->close();
        written(take);
        int cameraPieces = 0;
        for (const auto& p : movies->pieces())
            cameraPieces += p.name.startsWith("camera-") ? 1 : 0;
        EXPECT_EQ(cameraPieces, repeated ? 2 : 1);
    }
}

// Both sound writers fail, one after the other, but the listener must hear of it once.
TEST_F(TakeTest, TwoFailingWritersAreReportedOnceWithTheFirstError)
{
    movies->soundFails = true;
    auto take = makeTake();
    QStringList reports;
    take->setOnFailure([&](const QString& error) { reports << error; });
    take->appendVideo(picture(100));
    take->appendAudio(sound(100, 480), RecordingTakeTrack::sound);
    take->appendAudio(sound(100, 480), RecordingTakeTrack::microphone);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !reports.isEmpty(); }));
    // The second failure's queued report has reached the take's thread too by now.
    take->close();
    ASSERT_TRUE(take->writersDone(std::chrono::seconds(10)));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, QStringList{"no sound encoder"});
}

TEST_F(TakeTest, CancellingDropsTheOpenPiecesAndKeepsTheFinishedOnes)
{
    auto take = makeTake();
    // The pictures run from host 100 to 110.5 at 30 a second. The first piece is cut at ten
    // seconds, so by now it is complete and a second one is open, as is a sound piece; cancelling
    // drops only the open ones.
    for (int i = 0; i <= 315; ++i)
        take->appendVideo(picture(100 + i / 30.0));
    take->appendAudio(sound(110.2, 4800), RecordingTakeTrack::sound);
    take->cancelWriters();
    EXPECT_FALSE(take->appendVideo(picture(111)));
    take->pause(112);
    take->resume(113);
    written(take);
    const QDir dir(folder);
    EXPECT_TRUE(dir.exists("video-00001-0.mov"));
    EXPECT_FALSE(dir.exists("video-00002-10000000000.mov"));
    EXPECT_TRUE(dir.entryList({"sound-*"}, QDir::Files).isEmpty());
    EXPECT_EQ(movies->piece("video-00001-0.mov")->finishedAt, 10'000'000'000);
}

TEST_F(TakeTest, DiscardingRemovesTheFolderOnceTheLimitHasPassed)
{
    auto take = makeTake();
    // The picture at i = 300 lies exactly ten seconds in and starts the second piece, which leaves
    // the first one to be finished.
    for (int i = 0; i <= 300; ++i)
        take->appendVideo(picture(100 + i / 30.0));
    // The first piece's finish never ends while the gate is closed.
    movies->closeGate();
    take->close();
    EXPECT_FALSE(take->writersDone(std::chrono::milliseconds(50)));
    take->discard(std::chrono::milliseconds(100));
    EXPECT_FALSE(QDir(folder).exists());
    // Lets the held writers go on, now that the folder has been removed without waiting for them
    // any longer.
    movies->openGate();
}

TEST_F(TakeTest, WaitingForTheWritersHoldsNoThreadAndEndsAtTheLimitOrWhenTheyFinish)
{
    using namespace std::chrono_literals;
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    auto take = makeTake();
    for (int i = 0; i <= 300; ++i)
        take->appendVideo(picture(100 + i / 30.0));
    // The first piece's finish does not end while the gate is closed.
    movies->closeGate();
    take->close();
    std::vector<bool> answers;
    const auto answer = [&answers](bool finished) { answers.push_back(finished); };
    take->writersDone(scheduler, 5, answer);
    scheduler.advance(4s);
    EXPECT_TRUE(answers.empty());
    // The limit of 5 seconds is measured on the manual clock: nothing at 4, the answer false at 5.
    // No real time has to pass.
    scheduler.advance(1s);
    EXPECT_EQ(answers, std::vector<bool>{false});

    // Once the piece is finished, the next wait answers before its limit.
    take->writersDone(scheduler, 5, answer);
    movies->openGate();
    // The manual clock stands still during this wait, so the answer can only come from the
    // writers' finish.
    EXPECT_TRUE(testing_support::waitUntil([&answers] { return answers.size() == 2; },
                                           std::chrono::seconds(60)));
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    // Moves past the limit of the second wait, which has been answered already and must not answer
    // again.
    scheduler.advance(5s);
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(TakeTest, DiscardingWithoutHoldingTheThreadRemovesTheFolderOnceTheLimitHasPassed)
{
    using namespace std::chrono_literals;
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    auto take = makeTake();
    for (int i = 0; i <= 300; ++i)
        take->appendVideo(picture(100 + i / 30.0));
    movies->closeGate();
    take->close();
    bool discarded = false;
    take->discard(scheduler, 2, [&discarded] { discarded = true; });
    // The call returns at once and the folder is still there; it goes only when the writers finish
    // or, as here, when the two seconds on the manual clock are over.
    EXPECT_TRUE(QDir(folder).exists());
    scheduler.advance(2s);
    EXPECT_TRUE(discarded);
    EXPECT_FALSE(QDir(folder).exists());
    movies->openGate();
}

TEST_F(TakeTest, RecordedSecondsCountTheOpenPartUpToNow)
{
    auto take = makeTake();
    take->appendVideo(picture(100));
    take->pause(105);
    take->resume(108);
    // The closed part gives 105 - 100 = 5 seconds and the open one 110 - 108 = 2. The next line
    // asks for a time before the open part's start, which must count as 0 and not as -1.
    EXPECT_DOUBLE_EQ(take->recordedSeconds(110), 7);
    EXPECT_DOUBLE_EQ(take->recordedSeconds(107), 5);
}

} // namespace
