#include "editor/composition/recording_preview_engine.h"
#include "editor/editor_packages.h"
#include "editor/composition/recording_video_composition.h"
#include "editor/recording_editor_model.h"
#include "editor/recording_media.h"
#include "media/fragmented_movie.h"
#include "media/media_samples.h"
#include "media/media_time.h"
#include "media/picture_buffers.h"
#include "media/test_media.h"
#include "platform/sim/sim_sound_output.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QThreadPool>
#include <QSignalSpy>

#include <cmath>
#include <numeric>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

constexpr int previewFps = 30;

// Silence of `seconds` with a full-scale click of 10 ms at each of `clicks` (seconds).
void writeClicks(const QString& path, double seconds, const std::vector<double>& clicks)
{
    QString error;
    auto movie = media::FragmentedMovie::createSound(path, media::SoundEncoding{}, &error);
    ASSERT_TRUE(movie) << error.toStdString();
    const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLTP};
    for (qint64 at = 0; at < qint64(seconds * 48000); at += 960) {
        qint64 from = -1;
        qint64 to = -1;
        for (double click : clicks)
            if (const auto frame = qint64(click * 48000); frame + 480 > at && frame < at + 960) {
                from = frame;
                to = frame + 480;
            }
        ASSERT_TRUE(movie->writeSound(*test_media::toneBuffer(format, 960, at, 0, from, to), &error))
            << error.toStdString();
    }
    ASSERT_TRUE(movie->finish(0, &error)) << error.toStdString();
}

int pictureCode(const QImage& image)
{
    media::FramePtr frame = media::frameOfImage(image);
    return frame ? test_media::blockCode(*frame) : -1;
}

} // namespace

// A player over a coded screen movie (and a click track when asked), on the simulated
// desktop's virtual time.
class PreviewPlayer : public testing_support::SimDesktopTest {
protected:
    std::shared_ptr<const RecordingMedia> mediaOf(int frames, const std::vector<int>& flashes = {},
                                                  const std::vector<double>& clicks = {})
    {
        const QString movie = QDir(root()).filePath("recording.mov");
        EXPECT_EQ(test_media::writeCodedMovie(movie, frames, previewFps, {160, 96}, flashes), QString());
        RecordingMedia media;
        media.project.fps = previewFps;
        media.project.width = 160;
        media.project.height = 96;
        media.project.scale = 1;
        media.screenPath = movie;
        media.length = double(frames) / previewFps;
        if (!clicks.empty()) {
            const QString sound = QDir(root()).filePath("clicks.m4a");
            writeClicks(sound, media.length, clicks);
            media.sounds = {RecordingMedia::Sound{sound, 0, 0, media.length, RecordingProject::Track::Kind::sound}};
        }
        return std::make_shared<const RecordingMedia>(std::move(media));
    }

    RecordingPreviewRequest requestOf(std::shared_ptr<const RecordingMedia> media, double maxSide = 0)
    {
        RecordingPreviewRequest request;
        request.media = std::move(media);
        RecordingClip clip;
        clip.start = 0;
        clip.end = request.media->length;
        request.clips = {clip};
        request.effects.audio = QJsonObject{{"sound", QJsonObject{{"volume", 0}}}};
        request.maxSide = maxSide;
        return request;
    }

    // The player with a build of `media` in place.
    void load(std::shared_ptr<const RecordingMedia> media)
    {
        request_ = requestOf(std::move(media));
        play(request_);
    }
    // A build of `request` in place of the player's, the player made when there is none.
    void play(const RecordingPreviewRequest& request)
    {
        QString error;
        build_ = engine_.build(request, &error);
        ASSERT_TRUE(build_) << error.toStdString();
        if (!player_)
            player_ = std::unique_ptr<RecordingCompositionPlayer>(
                static_cast<RecordingCompositionPlayer*>(engine_.player().release()));
        player_->replace(build_);
    }
    // `request`'s one clip split at `at`.
    static void split(RecordingPreviewRequest& request, double at)
    {
        RecordingClip first = request.clips.front();
        first.end = at;
        RecordingClip second = request.clips.front();
        second.id = QUuid::createUuid();
        second.start = at;
        request.clips = {first, second};
    }

    // Seeks and waits for the seek's end; whether it finished.
    bool seekTo(double time)
    {
        std::optional<bool> finished;
        player_->seek(time, [&](bool shown) { finished = shown; });
        EXPECT_TRUE(waitUntil([&] { return finished.has_value(); }));
        return finished.value_or(false);
    }

    // Whether every picture due within `step` of the player's time is composed, so that the
    // step shows each on time.
    bool readyFor(double step)
    {
        RecordingCompositionPlayer& player = driven();
        if (!player.playing())
            return true;
        if (!player.running())
            return false;
        const double frame = 1.0 / previewFps;
        const double length = driven_ ? drivenLength_ : build_->duration();
        const double last = (std::ceil(length / frame - 1e-9) - 1) * frame;
        if (player.composedThrough() + 1e-6 < std::min(player.time() + step, last))
            return false;
        // And the sound of the step in its stream, unless the stream failed.
        // (at most half the stream's buffer of a tenth of a second)
        const auto sound = qint64(std::min({step, 0.05, length - player.time()}) * 48000);
        for (const platform::SimSoundStream* stream : desktop().soundOutput().streams()) {
            using State = platform::SoundStream::State;
            if (stream->state() == State::paused) // the player's start has not reached it yet
                return false;
            if (stream->state() == State::playing &&
                stream->writtenFrames() - stream->playedFrames() - soundLag_ < sound)
                return false;
        }
        return true;
    }

    // Plays on virtual time in steps of `step` until the player's time reaches `until` or it
    // pauses, each step taken once its pictures are composed; `each` runs after every step.
    void playOn(double until, double step, const std::function<void()>& each = {})
    {
        while (driven().playing() && driven().time() < until - 1e-9) {
            QCoreApplication::processEvents(); // what the player's threads told it
            ASSERT_TRUE(waitUntil([&] { return readyFor(step); })) << "at " << driven().time();
            advance(platform::seconds(step));
            if (each)
                each();
        }
    }

    // The player the steps of `playOn` drive: the fixture's own, or that of an editor over a
    // cut of `drivenLength_` seconds.
    RecordingCompositionPlayer& driven() { return driven_ ? *driven_ : *player_; }

    RecordingCompositionPreviewEngine engine_;
    RecordingCompositionPlayer* driven_ = nullptr;
    double drivenLength_ = 0;
    qint64 soundLag_ = 0; // the frames the sound output's position lags behind what it played
    RecordingPreviewRequest request_;
    std::shared_ptr<const RecordingPreviewBuild> build_;
    std::unique_ptr<RecordingCompositionPlayer> player_;
};

TEST_F(PreviewPlayer, SeekShowsThePictureOfThatTime)
{
    load(mediaOf(90));
    EXPECT_TRUE(player_->picture().isNull());
    QSignalSpy pictures(player_.get(), &RecordingPreviewPlayer::pictureChanged);
    // Forward, back across key frames, inside a frame, the end and past it.
    struct Case {
        double time;
        int code;
        double shows;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{2.5, 75, 2.5}, Case{0.6, 18, 0.6}, Case{1.99, 59, 1.99},
                          Case{3, 89, 3}, Case{40, 89, 3}, Case{-2, 0, 0}}) {
        const int before = int(pictures.count());
        ASSERT_TRUE(seekTo(c.time)) << c.time;
        EXPECT_EQ(pictures.count(), before + 1) << c.time;
        EXPECT_EQ(pictureCode(player_->picture()), c.code) << c.time;
        EXPECT_EQ(player_->picture().size(), QSize(160, 96));
        EXPECT_DOUBLE_EQ(player_->time(), c.shows) << c.time;
        EXPECT_FALSE(player_->playing());
    }
}

TEST_F(PreviewPlayer, ASplitCutShowsTheRecordingOnBothLanes)
{
    request_ = requestOf(mediaOf(90));
    split(request_, 1.5);
    play(request_);
    for (const double time : {0.6, 2.5, 1.0, 2.9}) {
        ASSERT_TRUE(seekTo(time)) << time;
        EXPECT_EQ(pictureCode(player_->picture()), int(std::floor(time * previewFps + 1e-9)))
            << time;
    }
}

TEST_F(PreviewPlayer, ASplitRecordingPackageShowsBothClips)
{
    const QString package = editor_testing::makePackage(root(), "Split", 6);
    QString error;
    std::optional<RecordingMedia> loaded =
        RecordingMedia::load(editor_testing::readProject(package), package, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    request_ = requestOf(std::make_shared<const RecordingMedia>(std::move(*loaded)));
    // First the whole recording, shown at 4.1 s, as the editor opens it.
    play(request_);
    ASSERT_TRUE(seekTo(4.1));
    EXPECT_EQ(pictureCode(player_->picture()), 41);
    // Then split at 2 s: the second clip plays on the other lane.
    split(request_, 2.0);
    play(request_);
    for (const double time : {1.0, 4.1, 2.5, 5.5}) {
        ASSERT_TRUE(seekTo(time)) << time;
        EXPECT_EQ(pictureCode(player_->picture()), int(std::floor(time * 10 + 1e-9))) << time;
    }
}

// The editor over this player, used as a person uses it: played for a while, paused, the
// playhead put down in the strip of clips, the clip split there (which lies between two of the
// composition's time steps), the playhead moved into the second clip, the split undone. The
// split changes nothing of what shows.
TEST_F(PreviewPlayer, AnEditorSplitAtThePlayheadShowsTheSamePictures)
{
    RecordingPreviewEngine::install(
        std::make_shared<RecordingCompositionPreviewEngine>());
    const auto uninstall = qScopeGuard([] { RecordingPreviewEngine::install(nullptr); });
    RecordingEditorModel model(editor_testing::makePackage(root(), "Round", 6));
    QSignalSpy loaded(&model, &RecordingEditorModel::loadEnded);
    model.load();
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
    driven_ = dynamic_cast<RecordingCompositionPlayer*>(model.player());
    ASSERT_TRUE(driven_);
    drivenLength_ = model.cut().duration;
    QSignalSpy pictures(driven_, &RecordingPreviewPlayer::pictureChanged);
    ASSERT_TRUE(waitUntil([&] { return pictures.count() > 0; }));
    // Each move of the playhead shows the picture there; the picture shown once it has.
    const auto shownAt = [&](double time) {
        pictures.clear();
        model.setPlayhead(time);
        EXPECT_TRUE(waitUntil([&] { return pictures.count() > 0 && !driven_->playing(); })) << time;
        return driven_->picture();
    };

    model.togglePlay();
    playOn(3, 1.0 / 30);
    model.togglePlay();
    ASSERT_FALSE(model.playing());
    const double cut = 2.01345;
    const QImage later = shownAt(4.1);
    const QImage atCut = shownAt(cut);
    EXPECT_EQ(pictureCode(atCut), 20);
    EXPECT_EQ(pictureCode(later), 41);

    // The split's build lands and shows the picture at the playhead, the cut's own time.
    pictures.clear();
    model.split(model.playhead());
    ASSERT_EQ(model.clips().size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return pictures.count() > 0; }));
    EXPECT_TRUE(driven_->picture() == atCut) << "shows " << pictureCode(driven_->picture());
    EXPECT_TRUE(shownAt(4.1) == later) << "shows " << pictureCode(driven_->picture());

    pictures.clear();
    model.undo();
    ASSERT_EQ(model.clips().size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return pictures.count() > 0; }));
    EXPECT_TRUE(driven_->picture() == later) << "shows " << pictureCode(driven_->picture());
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(PreviewPlayer, ANewerSeekOvertakesTheOneUnderWay)
{
    load(mediaOf(90));
    std::vector<std::pair<int, bool>> ends;
    player_->seek(0.5, [&](bool shown) { ends.emplace_back(1, shown); });
    player_->seek(1.5, [&](bool shown) { ends.emplace_back(2, shown); });
    player_->seek(2.5, [&](bool shown) { ends.emplace_back(3, shown); });
    ASSERT_TRUE(waitUntil([&] { return ends.size() == 3; }));
    EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {3, true}}));
    EXPECT_EQ(pictureCode(player_->picture()), 75);
    EXPECT_DOUBLE_EQ(player_->time(), 2.5);

    // A build put in place ends the seek under way too, and the player waits at 0 after it.
    std::optional<bool> replaced;
    player_->seek(1, [&](bool shown) { replaced = shown; });
    player_->replace(build_);
    EXPECT_EQ(replaced, false);
    EXPECT_DOUBLE_EQ(player_->time(), 0);
}

// Playing shows every picture on time, composes no more than its number ahead, and pauses by
// itself at the end of the cut.
TEST_F(PreviewPlayer, PlaysToTheEndAndPausesItself)
{
    load(mediaOf(90));
    ASSERT_TRUE(seekTo(1));
    QSignalSpy playing(player_.get(), &RecordingPreviewPlayer::playingChanged);
    std::vector<int> codes;
    QObject::connect(player_.get(), &RecordingPreviewPlayer::pictureChanged, [&] { codes.push_back(pictureCode(player_->picture())); });
    player_->play();
    EXPECT_TRUE(player_->playing());
    EXPECT_EQ(playing.count(), 1);
    int mostHeld = 0;
    playOn(10, 1.0 / 60, [&] {
        mostHeld = std::max(mostHeld, player_->ready());
        if (player_->playing()) { // a picture is shown while its own frame lasts
            EXPECT_EQ(pictureCode(player_->picture()), int(std::floor((player_->time() + 1e-6) * previewFps)))
                << player_->time();
        }
    });
    EXPECT_FALSE(player_->playing());
    EXPECT_EQ(playing.count(), 2);
    EXPECT_DOUBLE_EQ(player_->time(), 3);
    // Every frame after the one of 1 s, once, in order.
    std::vector<int> expected(59);
    std::iota(expected.begin(), expected.end(), 31);
    EXPECT_EQ(codes, expected);
    const RecordingCompositionPlayer::Statistics statistics = player_->statistics();
    EXPECT_EQ(statistics.shown, 59);
    EXPECT_EQ(statistics.late, 0);
    EXPECT_EQ(statistics.skipped, 0);
    EXPECT_EQ(statistics.mostAhead, RecordingCompositionPlayer::aheadFrames);
    EXPECT_LE(mostHeld, RecordingCompositionPlayer::aheadFrames);

    // Paused, the clock stands; playing on at the end pauses at once.
    advance(platform::seconds(1));
    EXPECT_DOUBLE_EQ(player_->time(), 3);
    player_->play();
    EXPECT_FALSE(player_->playing());
    EXPECT_EQ(playing.count(), 4);
}

// Played across cuts, the clock jumping over each cut while the pictures composed ahead are
// all of the clip before it (silent, the clock is the monotonic one): a picture of the clip
// the clock has left never shows, however late the next clip's pictures come.
TEST_F(PreviewPlayer, PicturesLateAcrossACutAreNotShown)
{
    desktop().soundOutput().setServerPresent(false);
    request_ = requestOf(mediaOf(24 * previewFps));
    const auto clipOf = [](double start, double end, double speed = 1) {
        RecordingClip clip;
        clip.id = QUuid::createUuid();
        clip.start = start;
        clip.end = end;
        clip.speed = speed;
        return clip;
    };
    // Each a second of output, on the two lanes by turns.
    request_.clips = {clipOf(0, 2, 2), clipOf(10, 11), clipOf(3, 4), clipOf(16, 17), clipOf(6, 7), clipOf(20, 21)};
    play(request_);
    const RecordingCut cut(request_.clips, {});
    ASSERT_TRUE(seekTo(0));
    struct Shown {
        double clock = 0;
        int code = 0;
    };
    std::vector<Shown> shown;
    QObject::connect(player_.get(), &RecordingPreviewPlayer::pictureChanged,
                     [&] { shown.push_back({player_->time(), pictureCode(player_->picture())}); });
    player_->play();
    for (std::size_t i = 1; i < cut.placed.size(); ++i) {
        const double at = cut.placed[i].start;
        playOn(at - 0.3, 1.0 / 60);
        // Every picture ahead composed: the next 0.2 s, all of this clip.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return player_->ready() >= RecordingCompositionPlayer::aheadFrames;
        })) << at;
        // The clock goes on past the cut before the pictures asked for meanwhile come.
        advance(platform::seconds(0.35));
        QCoreApplication::processEvents();
    }
    playOn(cut.duration, 1.0 / 60);
    ASSERT_FALSE(player_->playing());
    ASSERT_GT(shown.size(), 60u);
    for (const Shown& picture : shown) {
        const RecordingCut::Placed* placed = cut.clip(std::min(picture.clock, cut.duration - 1e-6));
        ASSERT_TRUE(placed);
        EXPECT_GE(picture.code, int(std::floor(placed->clip.start * previewFps + 1e-6)))
            << "at " << picture.clock << " s, in the clip from " << placed->clip.start;
        EXPECT_LT(picture.code, int(std::floor(placed->clip.end * previewFps + 1e-6)))
            << "at " << picture.clock << " s, in the clip from " << placed->clip.start;
    }
}

// A sound output whose position stops short of the end (it takes the sink's latency off, and
// stops as the stream runs dry): playing still ends at the end of the cut and pauses there.
TEST_F(PreviewPlayer, PlaysToTheEndThroughAnOutputThatNeverTellsTheLastSoundHeard)
{
    soundLag_ = 48000 / 50;
    desktop().soundOutput().setReportedLag(soundLag_);
    load(mediaOf(90, {}, {0.5, 2.5}));
    ASSERT_TRUE(seekTo(2));
    QSignalSpy playing(player_.get(), &RecordingPreviewPlayer::playingChanged);
    player_->play();
    ASSERT_TRUE(waitUntil([&] { return player_->running(); }));
    EXPECT_FALSE(player_->silent());
    // Three seconds of virtual time for the one left, each step once its pictures are ready and
    // its sound is in the stream, or all of the sound left is.
    const auto allWritten = [&] {
        for (const platform::SimSoundStream* stream : desktop().soundOutput().streams())
            if (stream->writtenFrames() >= 48000)
                return true;
        return false;
    };
    for (int step = 0; step < 180 && player_->playing(); ++step) {
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return !player_->playing() || allWritten() || readyFor(1.0 / 60); }))
            << "at " << player_->time();
        advance(platform::seconds(1.0 / 60));
    }
    EXPECT_FALSE(player_->playing()) << "stands at " << player_->time() << " s";
    EXPECT_EQ(playing.count(), 2);
    EXPECT_DOUBLE_EQ(player_->time(), 3);
}

TEST_F(PreviewPlayer, PausedTheQueueHoldsItsNumberAndTheClockStands)
{
    load(mediaOf(90));
    ASSERT_TRUE(seekTo(0));
    player_->play();
    // Time does not move: the queue fills to its number and stops there.
    ASSERT_TRUE(waitUntil([&] { return player_->ready() == RecordingCompositionPlayer::aheadFrames; }));
    EXPECT_DOUBLE_EQ(player_->time(), 0);
    playOn(1, 0.05);
    EXPECT_NEAR(player_->time(), 1, 1e-6);
    EXPECT_LE(player_->statistics().mostAhead, RecordingCompositionPlayer::aheadFrames);
    // While it plays, the large pictures of its frames reuse their buffers; paused, none waits.
    const auto reusing = [] {
        { const QImage lent = media::PictureBuffers::image(QSize(1920, 1080), QImage::Format_ARGB32_Premultiplied); }
        return media::PictureBuffers::idleBytes() > 0;
    };
    EXPECT_TRUE(reusing());
    player_->pause();
    const double paused = player_->time();
    advance(platform::seconds(0.5));
    EXPECT_DOUBLE_EQ(player_->time(), paused);
    EXPECT_EQ(player_->ready(), 0);
    EXPECT_FALSE(reusing());
}

TEST_F(PreviewPlayer, RestyleRedrawsThePausedPicture)
{
    load(mediaOf(90));
    ASSERT_TRUE(seekTo(1.5));
    QSignalSpy pictures(player_.get(), &RecordingPreviewPlayer::pictureChanged);
    RecordingPreviewRequest smaller = request_;
    smaller.maxSide = 80;
    std::shared_ptr<const RecordingPreviewBuild> restyled = engine_.restyled(*build_, smaller);
    ASSERT_TRUE(restyled);
    EXPECT_TRUE(restyled->sameTracks(*build_));
    player_->restyle(restyled);
    ASSERT_TRUE(waitUntil([&] { return pictures.count() == 1; }));
    EXPECT_EQ(player_->picture().size(), QSize(80, 48));
    EXPECT_DOUBLE_EQ(player_->time(), 1.5);

    // A build of other tracks is no new look of this one.
    QString error;
    std::shared_ptr<const RecordingPreviewBuild> other = engine_.build(request_, &error);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->sameTracks(*build_));
    player_->restyle(other);
    ASSERT_TRUE(seekTo(1));
    EXPECT_EQ(player_->picture().size(), QSize(80, 48));
}

TEST_F(PreviewPlayer, DamagedSourceFailsAndKeepsTheLastPicture)
{
    load(mediaOf(600));
    // The movie loses its last two thirds after the build was made.
    QFile movie(QDir(root()).filePath("recording.mov"));
    ASSERT_TRUE(movie.open(QIODevice::ReadWrite));
    ASSERT_TRUE(movie.resize(movie.size() / 3));
    movie.close();
    ASSERT_TRUE(seekTo(0.2));
    const QImage before = player_->picture();
    ASSERT_EQ(pictureCode(before), 6);
    QSignalSpy failed(player_.get(), &RecordingPreviewPlayer::failed);
    QSignalSpy playing(player_.get(), &RecordingPreviewPlayer::playingChanged);
    player_->play();
    EXPECT_FALSE(seekTo(19));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains("recording.mov")) << failed.at(0).at(0).toString().toStdString();
    EXPECT_FALSE(player_->playing());
    EXPECT_EQ(playing.count(), 2);
    EXPECT_EQ(player_->picture(), before);
    // It stays so: nothing plays, seeks end unfinished.
    player_->play();
    EXPECT_FALSE(player_->playing());
    EXPECT_FALSE(seekTo(1));
    EXPECT_EQ(player_->picture(), before);
    EXPECT_EQ(failed.count(), 1);
}

// On block-coded media whose pictures flash where its sound clicks, each flash is shown when
// the stream plays its click, at 2 s and after 20 s of playing alike.
TEST_F(PreviewPlayer, PictureAndSoundStayTogether)
{
    desktop().soundOutput().setKeepsSamples(true);
    load(mediaOf(750, {60, 600}, {2.0, 20.0}));
    ASSERT_TRUE(seekTo(0));
    std::vector<qint64> flashesHeardAt; // the frame the stream played when a flash was shown
    QObject::connect(player_.get(), &RecordingPreviewPlayer::pictureChanged, [&] {
        media::FramePtr frame = media::frameOfImage(player_->picture());
        if (frame && test_media::isFlash(*frame))
            flashesHeardAt.push_back(desktop().soundOutput().streams().front()->playedFrames());
    });
    player_->play();
    playOn(21, 1.0 / 30);
    EXPECT_FALSE(player_->silent());
    ASSERT_EQ(desktop().soundOutput().streams().size(), 1);
    const std::vector<float> heard = desktop().soundOutput().streams().front()->samples();
    std::vector<qint64> clicks;
    for (qint64 i = 0; i < qint64(heard.size() / 2); ++i)
        if (std::abs(heard[std::size_t(i) * 2]) > 0.5f && (clicks.empty() || i - clicks.back() > 48000))
            clicks.push_back(i);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_NEAR(double(clicks[0]) / 48000, 2.0, 0.005);
    EXPECT_NEAR(double(clicks[1]) / 48000, 20.0, 0.005);
    ASSERT_EQ(flashesHeardAt.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_LE(std::abs(flashesHeardAt[i] - clicks[i]), 48000 / previewFps) << "flash " << i;
    EXPECT_EQ(player_->statistics().late, 0);
}

// The sound server going away mid-play: the pictures go on, on the monotonic clock, silent.
TEST_F(PreviewPlayer, PlaysOnSilentWhenTheSoundServerGoes)
{
    load(mediaOf(90, {}, {2.0}));
    ASSERT_TRUE(seekTo(0));
    player_->play();
    playOn(1, 1.0 / 30);
    EXPECT_FALSE(player_->silent());
    const double before = player_->time();
    desktop().soundOutput().setServerPresent(false);
    QSignalSpy pictures(player_.get(), &RecordingPreviewPlayer::pictureChanged);
    playOn(10, 1.0 / 30);
    EXPECT_TRUE(player_->silent());
    EXPECT_FALSE(player_->playing());
    EXPECT_DOUBLE_EQ(player_->time(), 3);
    EXPECT_GE(pictures.count(), int((3 - before) * previewFps) - 2);

    // Playing again without a server stays silent and plays on the monotonic clock from the
    // start; with the server back, it is heard again.
    ASSERT_TRUE(seekTo(2));
    player_->play();
    playOn(2.5, 1.0 / 30);
    EXPECT_TRUE(player_->silent());
    player_->pause();
    desktop().soundOutput().setServerPresent(true);
    player_->play();
    playOn(10, 1.0 / 30);
    EXPECT_FALSE(player_->playing());
    EXPECT_DOUBLE_EQ(player_->time(), 3);
}
