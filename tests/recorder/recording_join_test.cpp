/*
 * Takes recordings through the whole save path on real files: numbered pictures and tones are
 * written as pieces into a take folder, joined into a movie, saved or made into a GIF, and read
 * back as picture codes, times and sample levels. The fixture keeps the current take in take_,
 * which many tests replace for each case; addVideo and addSound write into whichever take is
 * there, so they must follow the replacement. Failures are staged with junk or shortened files,
 * with fault hooks, and with forked children that kill themselves halfway. The remaining tests
 * cover file names, the gates that admit joins and presses, and the opener. Its work runs on a
 * process-wide queue, so those tests drain that queue before they look at the results.
 */
#include "core/capture_toast.h"
#include "media/audio_resampler.h"
#include "media/fragmented_movie.h"
#include "media/gif_maker.h"
#include "media/movie_join.h"
#include "media/movie_reader.h"
#include "media/track_decoder.h"
#include "media/test_media.h"
#include "platform/serial_queue.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_workspace.h"
#include "platform/suite.h"
#include "recorder/recording_after_save.h"
#include "recorder/recording_join.h"
#include "recorder/recording_saver.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_log.h"
#include "recorder/recording_take_folder.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QRect>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <future>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// At 10 pictures a second a picture lasts 0.1 s, so counts and times in the tests follow by hand:
// 2 s are 20 pictures, and picture 19 begins at 1.9 s.
constexpr int joinFps = 10;
constexpr int joinWidth = 160;
constexpr int joinHeight = 96;

// A take folder of painted pictures (each carrying its number) and tones, its pieces written
// by the media layer as the recorder writes them.
class JoinTakeTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a body may use take_ without
    // checking it first.
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        take_ = makeTake(root_.filePath("take"));
        ASSERT_TRUE(take_);
    }

    // Gives null when the folder cannot be made and drops the error text, so a caller learns of
    // the failure from the pointer alone. An empty length stands for a take whose end was never
    // noted, as when recording was cut off; that changes where the join ends the movie.
    static std::unique_ptr<RecordingTakeFolder> makeTake(const QString& parent,
                                                         std::optional<double> length = {})
    {
        // The date is fixed and in UTC so that two runs build the same manifest and nothing in a
        // test hangs on the clock.
        RecordingManifest manifest = RecordingManifest::starting(
            RecordingPrefs{}, RecordingKind::screen, QStringLiteral("Screen"),
            QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        // A starting manifest describes a take still being recorded; the tests want one whose
        // recording is over and which waits to be joined.
        manifest.state = RecordingManifest::State::stopped;
        manifest.length = length;
        QString error;
        return RecordingTakeFolder::create(parent, manifest, &error);
    }

    // Pictures numbered `firstCode` on, `seconds` long, starting at `start` on the take's line.
    void addVideo(int index, double start, double seconds, int firstCode,
                  RecordingTakeTrack track = RecordingTakeTrack::video)
    {
        // A failed ASSERT in this helper leaves only the helper: the calling test is marked as
        // failed but goes on with the take as it stands.
        media::VideoEncoding encoding;
        encoding.width = joinWidth;
        encoding.height = joinHeight;
        encoding.fps = joinFps;
        encoding.bitRate = 200000;
        QString error;
        // The start goes into the piece's file name alone, in nanoseconds: index 2 at 3 s is
        // video-00002-3000000000.mov. The times written inside the piece count from zero, so the
        // join has to add the start back.
        auto movie = media::FragmentedMovie::createVideo(
            take_->piecePath(track, index, start), encoding, &error);
        ASSERT_TRUE(movie) << error.toStdString();
        // Rounded rather than cut, so a product that lands a hair below a whole number does not
        // lose a picture; 1.5 s gives 15.
        const int count = int(std::lround(seconds * joinFps));
        for (int i = 0; i < count; ++i) {
            media::FramePtr picture =
                test_media::paintedPicture(joinWidth, joinHeight, firstCode + i);
            // Multiplying before dividing keeps the time in whole nanoseconds without adding up
            // rounding: picture 3 comes at 300,000,000.
            ASSERT_TRUE(movie->writePicture(*picture, qint64(i) * media::nanoScale / joinFps, &error));
        }
        // The end is given explicitly because the last picture has no successor to bound it. With
        // 20 pictures the piece ends at 2.0 s, not at 1.9 s where picture 19 begins.
        ASSERT_TRUE(movie->finish(qint64(count) * media::nanoScale / joinFps, &error));
    }

    void addSound(RecordingTakeTrack track, int index, double start, double seconds, double frequency)
    {
        QString error;
        auto movie = media::FragmentedMovie::createSound(take_->piecePath(track, index, start),
                                                         media::SoundEncoding{}, &error);
        ASSERT_TRUE(movie) << error.toStdString();
        const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLT};
        // A block is 960 frames, which is 20 ms at 48000 a second, hence 50 blocks a second. Two
        // seconds make 100 blocks or 96000 frames. The running frame position is handed to
        // toneBuffer with each block, so the tone is described as one run and not begun anew each
        // time.
        const int blocks = int(std::lround(seconds * 50));
        for (int block = 0; block < blocks; ++block) {
            media::FramePtr tone = test_media::toneBuffer(format, 960, qint64(block) * 960, frequency);
            ASSERT_TRUE(movie->writeSound(*tone, &error));
        }
        ASSERT_TRUE(movie->finish(0, &error));
    }

    // A take of `seconds`: pictures and the computer's sound in pieces of `pieceSeconds`.
    void addPlainTake(double seconds, double pieceSeconds)
    {
        int index = 1;
        // The small allowance keeps rounding in the running sum from adding a last piece of almost
        // no length. For 9 s in pieces of 2 s the starts are 0, 2, 4, 6 and 8, and the last piece
        // is cut to 1 s.
        for (double at = 0; at < seconds - 1e-9; at += pieceSeconds, ++index) {
            const double span = std::min(pieceSeconds, seconds - at);
            // Numbering goes by the place on the take's line, not within the piece: the piece that
            // starts at 4 s begins with code 40. In a joined plain take, code n therefore belongs
            // at n / 10 s, and a lost or repeated picture shows up as a break in the codes.
            addVideo(index, at, span, int(std::lround(at * joinFps)));
            addSound(RecordingTakeTrack::sound, index, at, span, 440);
        }
    }

    // Declared before take_, so it is destroyed after it: the folder on disk is still there while
    // the take object is torn down.
    QTemporaryDir root_;
    std::unique_ptr<RecordingTakeFolder> take_;
};

// What a movie holds once decoded. The codes and times run in parallel, one entry for each
// picture, and the sound is interleaved stereo at 48000 frames a second, so half its size is the
// number of frames.
struct JoinedMovie {
    std::vector<int> codes;
    std::vector<double> times;
    std::vector<float> sound;
    bool readable = false;
};

JoinedMovie readJoined(const QString& path)
{
    // A file that cannot be opened leaves readable false and the vectors empty. The flag speaks
    // for the pictures only; the outcome of reading the sound is not kept, so tests judge the
    // sound by its size and level.
    JoinedMovie movie;
    media::MovieReader reader(path);
    if (!reader.isOpen())
        return movie;
    movie.readable = reader.readPictures([&](media::DecodedPicture&& picture) {
        movie.codes.push_back(test_media::blockCode(*picture.frame));
        movie.times.push_back(picture.seconds);
        return true;
    });
    // The first reader has run through the file for the pictures, so the sound gets a reader of
    // its own that starts from the beginning.
    media::MovieReader soundReader(path);
    soundReader.readSound([&](media::DecodedSound&& sound) {
        movie.sound.insert(movie.sound.end(), sound.samples.begin(), sound.samples.end());
        return true;
    });
    return movie;
}

// The highest absolute sample between two times in seconds, over both channels. A range that lies
// wholly past the end gives 0, the same as silence, so a check for silence means something only
// beside a check of the sound's length.
float loudest(const std::vector<float>& stereo, double from, double to)
{
    float most = 0;
    // The time is cut to a whole frame before doubling, so the index is even and the range starts
    // on a frame's first channel: 0.5 s is frame 24000, index 48000.
    const size_t first = size_t(from * 48000) * 2;
    const size_t last = std::min(stereo.size(), size_t(to * 48000) * 2);
    for (size_t i = first; i < last; ++i)
        most = std::max(most, std::abs(stereo[i]));
    return most;
}

void copyFolder(const QString& from, const QString& to)
{
    // Copies the plain files of the folder itself, the manifest among them, and no subfolders.
    // QFile::copy does not replace an existing file, so the target should be a folder that does
    // not exist yet.
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

TEST_F(JoinTakeTest, AGapHoldsTheLastPictureAndGoesSilent)
{
    // The first pieces end at 2 s and the second ones begin at 4 s. The codes jump from 19 to 100,
    // so a picture invented for the gap or taken from the wrong side of it would be noticed.
    addVideo(1, 0, 2, 0);
    addVideo(2, 4, 2, 100);
    addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
    addSound(RecordingTakeTrack::sound, 2, 4, 2, 440);

    const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_);
    ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
    EXPECT_NEAR(outcome.length, 6, 0.01);
    EXPECT_EQ(outcome.sounds, QStringList{"sound"});

    const JoinedMovie joined = readJoined(outcome.path);
    ASSERT_TRUE(joined.readable);
    // The gap adds no copies: 20 pictures on each side make 40, and picture 19 simply lasts from
    // 1.9 s until 4.0 s.
    ASSERT_EQ(joined.codes.size(), 40u);
    // The last picture before the gap is followed by the first after it, at 4 s.
    EXPECT_EQ(joined.codes[19], 19);
    EXPECT_NEAR(joined.times[19], 1.9, 0.002);
    EXPECT_EQ(joined.codes[20], 100);
    EXPECT_NEAR(joined.times[20], 4.0, 0.002);
    EXPECT_NEAR(media::pieceDuration(outcome.path, true).value_or(0), 6, 0.01);
    // The sound track ends with the encoder's last whole block.
    EXPECT_NEAR(double(joined.sound.size()) / 2, 6 * 48000, 2048);
    EXPECT_GT(loudest(joined.sound, 0.5, 1.5), 0.2f);
    // A tenth of a second is left out at either edge of the gap, because a lossy codec smears a
    // sharp start or stop over the block around it.
    EXPECT_LT(loudest(joined.sound, 2.1, 3.9), 0.001f);
    EXPECT_GT(loudest(joined.sound, 4.5, 5.5), 0.2f);
}

// A piece that begins a hair after the last picture before it (a pause ended as a picture was
// taken): its first picture follows that one in the movie, however close.
TEST_F(JoinTakeTest, APictureAHairAfterTheOneBeforeItIsStillJoined)
{
    // The first piece has its last picture, code 9, at 0.9 s and runs to 1.0 s, so the second
    // piece overlaps it and its first picture falls only microseconds after code 9. Encoders and
    // containers want times that rise, so two pictures rounded to the same tick would break the
    // join.
    for (const double hair : {0.000001, 0.000005, 0.000011, 0.00002}) {
        SCOPED_TRACE(hair);
        take_ = makeTake(root_.filePath(QStringLiteral("take %1").arg(hair)));
        ASSERT_TRUE(take_);
        addVideo(1, 0, 1, 0);
        addVideo(2, 0.9 + hair, 1, 100);
        const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_);
        ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
        const JoinedMovie joined = readJoined(outcome.path);
        ASSERT_TRUE(joined.readable);
        // Whether code 9, on show for a few microseconds, survives is left open. Pinned are code 8
        // before it and code 109 as the last picture, so the second piece was read to its end.
        ASSERT_GE(joined.codes.size(), 10u);
        EXPECT_EQ(joined.codes[8], 8);
        EXPECT_EQ(joined.codes.back(), 109);
    }
}

// The sounds of each track of a joined movie, by the order of its sound tracks.
std::vector<std::vector<float>> soundTracksOf(const QString& path)
{
    std::vector<std::vector<float>> tracks;
    // The index counts sound streams only, and the first index without a stream ends the loop. A
    // file without sound, or one that cannot be read, gives an empty list.
    for (int index = 0;; ++index) {
        media::TrackDecoder decoder(path, AVMEDIA_TYPE_AUDIO, index);
        if (!decoder.stream())
            return tracks;
        // The reference points into the growing vector and stays good only until the next
        // emplace_back, that is for this round of the loop.
        std::vector<float>& samples = tracks.emplace_back();
        // Each track gets a new resampler, so samples held back from one track cannot run into the
        // next. The editing format is read here as interleaved stereo floats, two for each frame.
        media::AudioResampler resampler(media::AudioFormat::editing());
        double seconds = 0;
        while (const media::FramePtr frame = decoder.next(&seconds))
            if (const media::FramePtr converted = resampler.convert(*frame)) {
                const auto* data = reinterpret_cast<const float*>(converted->data[0]);
                samples.insert(samples.end(), data, data + converted->nb_samples * 2);
            }
    }
}

// Unmixed, each sound is an AAC track of its own, the computer's first; the file is of the type
// the caller asks for.
TEST_F(JoinTakeTest, UnmixedEachSoundIsATrackOfItsOwnInTheFileTypeAsked)
{
    for (const bool quickTime : {false, true}) {
        SCOPED_TRACE(quickTime ? "QuickTime" : "MPEG-4");
        // Each file type needs a take of its own, since a take that has been joined is not joined
        // a second time and would hand back the first movie.
        take_ = makeTake(root_.filePath(quickTime ? "mov" : "mp4"));
        addVideo(1, 0, 2, 0);
        addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
        // The microphone begins half a second into the take, so its track must be led in with
        // silence to stay in step with the pictures.
        addSound(RecordingTakeTrack::microphone, 1, 0.5, 1.5, 660);
        RecordingJoin::Options options;
        options.mixed = false;
        options.quickTime = quickTime;
        const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_, options);
        ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
        EXPECT_EQ(outcome.sounds, (QStringList{"sound", "microphone"}));
        const std::vector<std::vector<float>> tracks = soundTracksOf(outcome.path);
        ASSERT_EQ(tracks.size(), 2u);
        EXPECT_NEAR(test_media::toneFrequency(tracks[0], 48000), 440, 5);
        // Skips the first second, 48000 frames of two samples, because the silent half second at
        // the head would upset the measured frequency.
        EXPECT_NEAR(test_media::toneFrequency(std::vector<float>(tracks[1].begin() + 48000 * 2, tracks[1].end()), 48000),
                    660, 5);
        // Each track on the take's time line, as long as the movie: the microphone silent
        // before it began.
        for (const std::vector<float>& track : tracks)
            EXPECT_NEAR(double(track.size()) / 2, 2 * 48000, 4096);
        EXPECT_LT(loudest(tracks[1], 0, 0.45), 0.001f);
        EXPECT_GT(loudest(tracks[1], 0.6, 1.9), 0.2f);
        QFile file(outcome.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The first box of such a file is four bytes of size, the type ftyp, then the four-byte
        // major brand. The brand of a QuickTime movie is qt and two blanks, so bytes 8 to 11 tell
        // the two file types apart.
        const QByteArray head = file.read(12);
        EXPECT_EQ(head.mid(4, 4), "ftyp");
        EXPECT_EQ(head.mid(8, 4) == "qt  ", quickTime) << head.mid(8, 4).toStdString();
    }
}

TEST_F(JoinTakeTest, TwoSoundsAreMixedIntoOneTrackWithinFullScale)
{
    addVideo(1, 0, 2, 0);
    addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
    addSound(RecordingTakeTrack::microphone, 1, 0, 2, 440);

    const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_);
    ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
    EXPECT_EQ(outcome.sounds, (QStringList{"sound", "microphone"}));
    media::MovieReader reader(outcome.path);
    int soundTracks = 0;
    // The comparison adds one for each sound stream; two separate tracks would also be loud enough
    // to the ear, so the count is what proves the mixing.
    for (const media::StreamFacts& stream : reader.streams())
        soundTracks += stream.type == AVMEDIA_TYPE_AUDIO;
    EXPECT_EQ(soundTracks, 1);
    const JoinedMovie joined = readJoined(outcome.path);
    // Two tones in step add up to twice one of them (a quarter of full scale), held to full
    // scale.
    EXPECT_GT(loudest(joined.sound, 0.5, 1.5), 0.45f);
    // The little room above 1 is for the codec, whose decoded peaks can overshoot the samples it
    // was given.
    EXPECT_LE(loudest(joined.sound, 0, 2), 1.05f);
}

TEST_F(JoinTakeTest, ANotedLengthCutsPicturesAndSoundAtIt)
{
    // The pieces run to 13 s with codes 0 to 129, and the noted length falls inside the last of
    // them. Picture 125 begins exactly at 12.5 s and is out, so 125 pictures with codes 0 to 124
    // remain, and 12.5 × 48000 gives the 600000 sound frames.
    take_ = makeTake(root_.filePath("noted"), 12.5);
    addPlainTake(13, 5);

    const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_);
    ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
    EXPECT_DOUBLE_EQ(outcome.length, 12.5);
    const JoinedMovie joined = readJoined(outcome.path);
    ASSERT_EQ(joined.codes.size(), 125u);
    EXPECT_EQ(joined.codes.back(), 124);
    EXPECT_EQ(outcome.soundFrames, 600000);
    EXPECT_NEAR(double(joined.sound.size()) / 2, 600000, 2048);
    EXPECT_NEAR(media::pieceDuration(outcome.path, true).value_or(0), 12.5, 0.001);
}

// Without a length given, the join learns the pieces' end as it reads them (each once) and
// settles the length on it: the end itself, or the noted length held to the end plus the slack.
TEST_F(JoinTakeTest, TheLengthIsSettledFromThePiecesAsTheyAreRead)
{
    // In seconds: how long the pictures and the sound last, the length noted (0 where there is
    // none), and the length the join should settle on. With picturesEnd set and nothing noted, the
    // end of the pictures decides, even when the sound goes on.
    struct Case {
        const char* name;
        double pictures;
        double sound;
        double noted;
        double length;
        bool picturesEnd = false;
    };
    // The slack shows in notedPastTheEnd: the pieces end at 3.5 s, so a noted 10 is held to 4.5.
    // In soundCutAtThePictures the sound lasts 3.5 s, but the movie ends with the pictures at 2.
    const std::vector<Case> cases{
        {"soundLasts", 2, 3.5, 0, 3.5},
        {"picturesLast", 4, 1, 0, 4},
        {"notedInside", 2, 3.5, 3, 3},
        {"notedPastTheEnd", 2, 3.5, 10, 4.5},
        {"notedBeforeThePictures", 4, 1, 2.5, 2.5},
        // A take cut off before its length was noted ends with its last picture.
        {"soundCutAtThePictures", 2, 3.5, 0, 2, true},
        {"picturesEndPastTheSound", 4, 1, 0, 4, true},
        {"notedOverThePictures", 2, 3.5, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        take_ = makeTake(root_.filePath(c.name));
        ASSERT_TRUE(take_);
        addVideo(1, 0, c.pictures, 0);
        addSound(RecordingTakeTrack::sound, 1, 0, c.sound, 440);
        media::JoinRequest request;
        request.output = root_.filePath(QStringLiteral("%1.mp4").arg(c.name));
        request.noted = c.noted;
        request.picturesEnd = c.picturesEnd;
        request.video.push_back({take_->piecePath(RecordingTakeTrack::video, 1, 0), 0});
        // One inner list is one sound track with its pieces in order, so this is a single track
        // made of a single piece.
        request.sounds.push_back({{take_->piecePath(RecordingTakeTrack::sound, 1, 0), 0}});
        std::map<QString, std::vector<double>> told;
        request.pieceRead = [&](const QString& path, std::optional<double> end) {
            // A missing end is kept as -1, which no expected end comes near, so a piece that is
            // told of without one fails the comparison below.
            told[QFileInfo(path).fileName()].push_back(end.value_or(-1));
        };
        const media::JoinResult result = media::joinMovie(request);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        // A sound piece ends with the encoder's last whole block of 1024 frames.
        EXPECT_NEAR(result.length, c.length, 1024.0 / 48000);
        // The frame count follows from the settled length, not from the case's round number, since
        // the length itself may differ by a block of the encoder.
        EXPECT_EQ(result.soundFrames, std::llround(result.length * 48000));
        // A piece is told of once, with the end of its last sample, when it was read to it.
        const QString soundPiece = take_->piecePath(RecordingTakeTrack::sound, 1, 0);
        const double soundEnd = media::pieceDuration(soundPiece, false).value_or(0);
        for (const auto& [name, ends] : told) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_NEAR(ends.front(), name.startsWith("video") ? c.pictures : soundEnd, 0.002);
        }
        // The pictures' piece is told of only when the movie reaches its end. In
        // notedBeforeThePictures the pictures last 4 s but the join stops at 2.5, so the count is
        // 0; in picturesLast both are 4 and the tiny allowance lets the equal case count.
        EXPECT_EQ(told.count("video-00001-0.mov"), c.pictures < c.length + 1e-9 ? 1u : 0u);
    }
}

TEST(RecordingJoinLengthTest, TheNotedLengthIsTheLengthElseTheLastPieceEnd)
{
    // Lengths are worked out here from loaded facts, with no files. The pictures start at 0 and
    // last 6 s; the sound starts at 6,000,000,000 ns and lasts 7 s, so the last end is 13.
    RecordingJoin::LoadedTake take;
    take[RecordingTakeTrack::video].push_back({{RecordingTakeTrack::video, 1, 0, {}}, 6});
    take[RecordingTakeTrack::sound].push_back({{RecordingTakeTrack::sound, 1, 6'000'000'000, {}}, 7});
    struct Case {
        std::optional<double> noted;
        double length;
    };
    // Nothing, zero, a negative number and a value that is not a number all count as not noted and
    // give 13. A usable noted length wins whether it lies before the end, like 12.5, or far past
    // it, like 30.
    for (const Case& c : std::vector<Case>{{{}, 13}, {0, 13}, {-2, 13}, {12.5, 12.5}, {14, 14},
                                           {30, 30}, {std::nan(""), 13}})
        EXPECT_DOUBLE_EQ(RecordingJoin::length(take, c.noted), c.length)
            << "noted " << c.noted.value_or(-99);
    EXPECT_DOUBLE_EQ(RecordingJoin::length({}, {}), 0);
}

// A take cut off while it was recorded has no length: its pictures' end is its movie's, with
// the sound that went on past the last picture left out; a closed take keeps its length.
TEST_F(JoinTakeTest, ATakeWithoutALengthEndsWithItsLastPicture)
{
    // The same pieces are joined twice. Without a length the movie is 2 s with 96000 sound frames,
    // and 1.5 s of sound are left out; with 3.5 noted it has 168000 frames and the last picture is
    // held until then.
    for (const std::optional<double> length : {std::optional<double>(), std::optional<double>(3.5)}) {
        SCOPED_TRACE(length ? "closed" : "cut off");
        take_ = makeTake(root_.filePath(length ? "closed" : "cutOff"), length);
        ASSERT_TRUE(take_);
        addVideo(1, 0, 2, 0);
        addSound(RecordingTakeTrack::sound, 1, 0, 3.5, 440);
        const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_);
        ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
        const double expected = length.value_or(2);
        EXPECT_NEAR(outcome.length, expected, 0.002);
        EXPECT_EQ(outcome.soundFrames, std::llround(expected * 48000));
        media::InputContext movie = media::openMovie(outcome.path);
        ASSERT_TRUE(movie);
        const AVStream* pictures = movie->streams[0];
        ASSERT_EQ(pictures->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
        // A stream's duration is in ticks of its own time base, so it has to be scaled before it
        // can be compared with seconds.
        EXPECT_NEAR(double(pictures->duration) * av_q2d(pictures->time_base), expected, 0.002);
    }
}

TEST_F(JoinTakeTest, ATruncatedLastPieceJoinsUpToItsLastFragment)
{
    // The join's message about the damaged piece is read from this simulated log, so the platform
    // has to be installed before the join runs. The objects go in reverse order at the end: first
    // the installation is undone, then the platform, the desktop and its folder are destroyed.
    QTemporaryDir simRoot;
    platform::SimDesktop desktop(simRoot.path());
    const std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle::main());
    const platform::ScopedPlatform installed(*platform);
    addVideo(1, 0, 3, 0);
    addVideo(2, 3, 4, 30);
    const QString last = take_->piecePath(RecordingTakeTrack::video, 2, 3);
    QFile file(last);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Keeps six tenths of the file, which cuts somewhere inside a fragment or between two; no
    // exact place is assumed.
    ASSERT_TRUE(file.resize(file.size() * 6 / 10));
    file.close();

    const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_);
    ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
    const JoinedMovie joined = readJoined(outcome.path);
    // The whole first piece and what the second holds up to the cut, in order.
    int kept = 0;
    media::MovieReader cut(last);
    // The incremented count is not zero, so it reads as true and decoding goes on through the rest
    // of the file. The cut piece still counts as readable, which is why the join can use it too.
    ASSERT_TRUE(cut.readPictures([&](media::DecodedPicture&&) { return ++kept; }));
    ASSERT_GE(kept, 10);
    // At least one second must be left and something must be missing, otherwise the test would
    // prove nothing about a shortened piece.
    ASSERT_LT(kept, 40);
    ASSERT_EQ(joined.codes.size(), size_t(30 + kept));
    // The second piece was numbered from 30, where the first one stops, so code and position agree
    // across the seam as long as nothing is lost, doubled or out of order.
    for (size_t i = 0; i < joined.codes.size(); ++i)
        EXPECT_EQ(joined.codes[i], int(i)) << "picture " << i;
    QStringList logged;
    for (const auto& entry : desktop.systemLog().entries())
        logged << entry.message;
    // Joining the filtered lines compares them all at once: exactly one message, naming only the
    // shortened piece.
    EXPECT_EQ(logged.filter("Recording piece read up to an error: ").join('|'),
              "Recording piece read up to an error: video-00002-3000000000.mov");
}

// A noted length past the pieces is the length: the last picture lasts until it, and the sound
// is silent after the pieces.
TEST_F(JoinTakeTest, ANotedLengthPastThePiecesIsKept)
{
    // The pieces end at 3 s and 5 s are noted. Unlike the noted value of a bare join request,
    // which is held to the pieces' end plus a slack, the take's own length is kept in full.
    take_ = makeTake(root_.filePath("past"), 5);
    addPlainTake(3, 3);
    const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_);
    ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
    EXPECT_DOUBLE_EQ(outcome.length, 5);
    // The picture track lasts until the length.
    media::InputContext movie = media::openMovie(outcome.path);
    ASSERT_TRUE(movie);
    const AVStream* pictures = movie->streams[0];
    ASSERT_EQ(pictures->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_NEAR(double(pictures->duration) * av_q2d(pictures->time_base), 5, 0.001);
    EXPECT_EQ(outcome.soundFrames, 5 * 48000);
}

// The camera movie begins with the first camera piece that can be read; one that cannot stays.
TEST_F(JoinTakeTest, TheCameraBeginsWithItsFirstReadablePiece)
{
    // The camera's first piece, at 1 s, is junk and its second begins at 2.5 s, so the camera
    // movie starts at 2.5. It is 2 s long although the take lasts 6, since it ends with the
    // camera.
    addVideo(1, 0, 6, 0);
    const QString unreadable = take_->piecePath(RecordingTakeTrack::camera, 1, 1);
    {
        QFile file(unreadable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no movie here");
    }
    addVideo(2, 2.5, 2, 700, RecordingTakeTrack::camera);
    const RecordingJoin::CameraOutcome outcome = RecordingJoin::joinCamera(
        take_->path(), root_.filePath("camera.mov"), 6, true);
    ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
    ASSERT_TRUE(outcome.start);
    EXPECT_DOUBLE_EQ(*outcome.start, 2.5);
    EXPECT_NEAR(outcome.length, 2, 0.01);
    EXPECT_TRUE(QFileInfo::exists(unreadable));
    EXPECT_FALSE(QFileInfo::exists(take_->piecePath(RecordingTakeTrack::camera, 2, 2.5)));
}

TEST_F(JoinTakeTest, ATakeWithoutPicturesFailsWithNoVideoAndStays)
{
    // The sound is fine, but a join needs pictures. The failure has to leave everything as it was:
    // both pieces, no half-made joined.mp4, and a manifest that still says stopped, so that the
    // take can be tried again or saved another way.
    addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
    const QString bad = take_->piecePath(RecordingTakeTrack::video, 1, 0);
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();

    const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_);
    EXPECT_EQ(outcome.error, RecordingError::noVideo);
    EXPECT_TRUE(QFileInfo::exists(bad));
    EXPECT_TRUE(QFileInfo::exists(take_->piecePath(RecordingTakeTrack::sound, 1, 0)));
    EXPECT_FALSE(QFileInfo::exists(QDir(take_->path()).filePath("joined.mp4")));
    EXPECT_EQ(take_->manifest().state, RecordingManifest::State::stopped);
}

TEST_F(JoinTakeTest, AJoinedTakeIsNotJoinedAgain)
{
    addPlainTake(2, 2);
    const RecordingJoin::Outcome first = RecordingJoin::join(*take_);
    ASSERT_FALSE(first.error) << first.why.toStdString();
    EXPECT_FALSE(first.wasJoined);
    EXPECT_EQ(take_->manifest().state, RecordingManifest::State::joined);
    // Reopened as a later start of the program would.
    QString error;
    auto reopened = RecordingTakeFolder::open(take_->path(), &error);
    ASSERT_TRUE(reopened) << error.toStdString();
    // With its only picture piece gone the take could not be joined again, so the second call can
    // succeed only by returning the movie and the facts noted by the first.
    QFile::remove(take_->piecePath(RecordingTakeTrack::video, 1, 0));
    const RecordingJoin::Outcome second = RecordingJoin::join(*reopened);
    EXPECT_FALSE(second.error);
    EXPECT_TRUE(second.wasJoined);
    EXPECT_EQ(second.path, first.path);
    EXPECT_DOUBLE_EQ(second.length, first.length);
    EXPECT_EQ(second.sounds, QStringList{"sound"});
}

// The camera's pieces make a QuickTime movie of their own that begins with the first of them
// and ends with the camera or the take, a gap holding the last picture.
TEST_F(JoinTakeTest, TheCameraIsJoinedIntoAMovieOfItsOwn)
{
    // The take's length and the deletion are the inputs; the rest is what to expect. An empty
    // joinedLength means the call succeeds without an error, a start or a file.
    struct Case {
        const char* name;
        bool camera;
        double length;
        bool deleteAsYouGo;
        std::optional<double> joinedLength; // none: no camera movie
        size_t pictures;
        QStringList piecesLeft;
    };
    const QString first = "camera-00001-2000000000.mov";
    const QString second = "camera-00002-5000000000.mov";
    // The camera ran from 2 to 4 s and from 5 to 6 s. Uncut, that is 4 s with 20 + 10 pictures; a
    // take of 5.5 s leaves 3.5 s with 20 + 5. With deletion on, the second piece outlives the cut
    // because it was not used up. A take that ends 1 ms after the camera began gives no movie.
    const std::vector<Case> cases{
        {"whole", true, 10, false, 4, 30, {first, second}},
        {"cutByTheTake", true, 5.5, false, 3.5, 25, {first, second}},
        {"deletedAsItGoes", true, 10, true, 4, 30, {}},
        {"cutAndDeleted", true, 5.5, true, 3.5, 25, {second}},
        {"aMillisecond", true, 2.001, false, std::nullopt, 0, {first, second}},
        {"noCamera", false, 10, false, std::nullopt, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        take_ = makeTake(root_.filePath(c.name));
        ASSERT_TRUE(take_);
        // The screen's codes start at 500, so a screen picture that strayed into the camera movie
        // could not pass for a camera one.
        addVideo(1, 0, 6, 500);
        if (c.camera) {
            addVideo(1, 2, 2, 0, RecordingTakeTrack::camera);
            addVideo(2, 5, 1, 100, RecordingTakeTrack::camera);
        }
        const QString output = root_.filePath(QStringLiteral("%1.mov").arg(c.name));
        const RecordingJoin::CameraOutcome outcome =
            RecordingJoin::joinCamera(take_->path(), output, c.length, c.deleteAsYouGo);
        EXPECT_FALSE(outcome.error) << outcome.why.toStdString();
        // Directory listings come sorted by name and the index is padded with zeros, so the
        // expected names can be compared in order.
        EXPECT_EQ(QDir(take_->path()).entryList({"camera-*"}, QDir::Files), c.piecesLeft);
        EXPECT_TRUE(QFileInfo::exists(take_->piecePath(RecordingTakeTrack::video, 1, 0)));
        if (!c.joinedLength) {
            EXPECT_FALSE(outcome.start);
            EXPECT_FALSE(QFileInfo::exists(output));
            continue;
        }
        ASSERT_TRUE(outcome.start);
        EXPECT_DOUBLE_EQ(*outcome.start, 2);
        EXPECT_DOUBLE_EQ(outcome.length, *c.joinedLength);
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(12).mid(4), QByteArray("ftypqt  ", 8)) << "not a QuickTime movie";
        const JoinedMovie joined = readJoined(output);
        ASSERT_EQ(joined.codes.size(), c.pictures);
        EXPECT_TRUE(joined.sound.empty());
        EXPECT_EQ(joined.codes[19], 19);
        EXPECT_EQ(joined.codes[20], 100);
        // Times in the camera movie count from the camera's start: the second piece at 5 s on the
        // take's line appears at 5 - 2 = 3 s.
        EXPECT_NEAR(joined.times[20], 3.0, 0.002);
        EXPECT_NEAR(media::pieceDuration(output, true).value_or(0), *c.joinedLength, 0.01);
    }
}

TEST(RecordingJoinGateTest, LetsFourInAndTheRestInTheOrderTheyAsked)
{
    RecordingJoinGate gate(4);
    // The gate counts entries, not threads, so one thread can fill all four places and give them
    // back later.
    for (int i = 0; i < 4; ++i)
        gate.enter();
    EXPECT_EQ(gate.inside(), 4);

    std::mutex lock;
    std::vector<int> order;
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&, i] {
            gate.enter();
            std::lock_guard guard(lock);
            order.push_back(i);
        });
        // Each asks only once the one before it waits.
        for (int polls = 0; gate.waiting() < i + 1 && polls < 100000; ++polls)
            std::this_thread::yield();
        ASSERT_EQ(gate.waiting(), i + 1);
    }
    const auto admitted = [&] {
        std::lock_guard guard(lock);
        return order.size();
    };
    EXPECT_EQ(admitted(), 0u);
    // A place that is given up passes straight to the longest waiter, so four stay inside. Waiting
    // for that thread to note itself before the next place is freed matters: two admitted at once
    // could reach the lock in either order and blur what is being measured.
    for (size_t left = 1; left <= 3; ++left) {
        gate.leave();
        for (int polls = 0; admitted() < left && polls < 1000000; ++polls)
            std::this_thread::yield();
        ASSERT_EQ(admitted(), left);
        EXPECT_EQ(gate.inside(), 4);
    }
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // Three of the first four places were handed on and the waiters did not give theirs back, so
    // four are still taken at this point.
    for (int i = 0; i < 4; ++i)
        gate.leave();
    EXPECT_EQ(gate.inside(), 0);
    EXPECT_EQ(gate.waiting(), 0);
}

// Every piece of the original take is either still in the folder or held by the partial output
// the manifest names, which reads up to the point the manifest gives.
void expectNothingLost(const RecordingTakeFolder& take, const QStringList& original)
{
    const RecordingManifest manifest = take.manifest();
    // Without a list of joined pieces nothing may be missing: each original name then has to be
    // found in the folder.
    const QStringList held = manifest.joinedPieces.value_or(QStringList());
    for (const QString& name : original)
        EXPECT_TRUE(QFileInfo::exists(QDir(take.path()).filePath(name)) || held.contains(name))
            << name.toStdString() << " is gone";
    if (!held.isEmpty()) {
        ASSERT_TRUE(manifest.joinedPartial && manifest.joinedUpTo);
        const QString partial = QDir(take.path()).filePath(*manifest.joinedPartial);
        // The pictures may fall short by just over one picture's 0.1 s, while the sound has to
        // reach the noted point in full. A partial output that cannot be read counts as 0 and
        // fails both.
        EXPECT_GE(media::pieceDuration(partial, true).value_or(0), *manifest.joinedUpTo - 0.11);
        EXPECT_GE(media::pieceDuration(partial, false).value_or(0), *manifest.joinedUpTo);
    }
}

// One staged way of running out of disk space. The expected piecesGo tells whether a failed join
// had already deleted pieces by then, which only a low-space join does, and only after it has got
// somewhere.
struct FaultCase {
    const char* name;
    bool lowSpace;
    std::vector<int> failingFragments; // one join per entry, the last of them goes through
    bool piecesGo;
    bool mixed = true;
};

class JoinFaultTest : public JoinTakeTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(JoinFaultTest, ADiskFullLosesNoSampleAndTheNextSaveFinishesTheJoin)
{
    addPlainTake(9, 2);
    const bool mixed = GetParam().mixed;
    // The microphone's pieces are 3 s long and start at 0, 3 and 6, while the others change every
    // 2 s, so a resumed join has to pick up the two sounds at different places within their
    // pieces.
    if (!mixed)
        for (int index = 1; index <= 3; ++index)
            addSound(RecordingTakeTrack::microphone, index, (index - 1) * 3, 3, 660);
    const QStringList original = QDir(take_->path()).entryList({"*.mov"}, QDir::Files);
    // The copy is made before the first join, since a low-space join eats the pieces. Its
    // undisturbed result is the yardstick for the take that is interrupted.
    copyFolder(take_->path(), root_.filePath("reference"));
    QString error;
    auto reference = RecordingTakeFolder::open(root_.filePath("reference"), &error);
    ASSERT_TRUE(reference) << error.toStdString();
    RecordingJoin::Options plain;
    plain.mixed = mixed;
    const RecordingJoin::Outcome expected = RecordingJoin::join(*reference, plain);
    ASSERT_FALSE(expected.error) << expected.why.toStdString();
    const JoinedMovie wanted = readJoined(expected.path);

    bool someGone = false;
    // Each entry is one failed save on the same folder, so later rounds start from what the
    // earlier ones left. The fragment number counts within one join: {5, 3} fails at 5, and the
    // join after it fails at 3.
    for (const int failing : GetParam().failingFragments) {
        RecordingJoin::Options options;
        options.lowSpace = GetParam().lowSpace;
        options.mixed = mixed;
        options.fragmentFault = [failing](int fragment) {
            return fragment == failing ? AVERROR(ENOSPC) : 0;
        };
        const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_, options);
        EXPECT_EQ(outcome.error, RecordingError::writerFailed);
        // Checked after each failure and not just at the end, because a save may be the last one
        // for a long time and the samples have to exist somewhere on disk in between.
        expectNothingLost(*take_, original);
        someGone |= QDir(take_->path()).entryList({"*.mov"}, QDir::Files).size() <
                    qsizetype(original.size());
    }
    EXPECT_EQ(someGone, GetParam().piecesGo);
    RecordingJoin::Options last;
    last.lowSpace = GetParam().lowSpace;
    last.mixed = mixed;
    const RecordingJoin::Outcome outcome = RecordingJoin::join(*take_, last);
    ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
    EXPECT_DOUBLE_EQ(outcome.length, expected.length);
    EXPECT_EQ(outcome.sounds, expected.sounds);
    if (!mixed) {
        // Each track continues from the partial output with its own sound.
        const std::vector<std::vector<float>> tracks = soundTracksOf(outcome.path);
        const std::vector<std::vector<float>> wantedTracks = soundTracksOf(expected.path);
        ASSERT_EQ(tracks.size(), 2u);
        ASSERT_EQ(wantedTracks.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(tracks[k].size(), wantedTracks[k].size()) << k;
            EXPECT_NEAR(test_media::toneFrequency(tracks[k], 48000), k == 0 ? 440 : 660, 5) << k;
        }
    }
    const JoinedMovie joined = readJoined(outcome.path);
    // The pictures must match code for code. The sound is compared by sample count and level, not
    // sample by sample.
    EXPECT_EQ(joined.codes, wanted.codes);
    EXPECT_EQ(joined.sound.size(), wanted.sound.size());
    EXPECT_GT(loudest(joined.sound, 0.5, 8.5), 0.2f);
    // The partial outputs have served their purpose once the join succeeds and must not be left
    // behind in the take.
    EXPECT_EQ(QDir(take_->path()).entryList({"joining-*"}, QDir::Files), QStringList());
}

// Failing at fragment 0 is the edge where nothing has been written yet, so even the low-space join
// may not have deleted anything. The names are run together because the test framework takes only
// letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(
    Faults, JoinFaultTest,
    ::testing::Values(FaultCase{"plain", false, {4}, false},
                      FaultCase{"lowSpace", true, {5}, true},
                      FaultCase{"lowSpaceTwice", true, {5, 3}, true},
                      FaultCase{"lowSpaceAtOnce", true, {0}, false},
                      FaultCase{"lowSpaceUnmixed", true, {5}, true, false},
                      FaultCase{"lowSpaceTwiceUnmixed", true, {5, 3}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The saver killed part-way: the next save gives the same pictures and sound, and nothing of
// the take is lost in between.
class JoinKillTest : public JoinTakeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JoinKillTest, TheNextSaveGivesTheSameMovie)
{
    addPlainTake(7, 2);
    const QStringList original = QDir(take_->path()).entryList({"*.mov"}, QDir::Files);
    copyFolder(take_->path(), root_.filePath("reference"));
    QString error;
    auto reference = RecordingTakeFolder::open(root_.filePath("reference"), &error);
    ASSERT_TRUE(reference) << error.toStdString();
    const RecordingJoin::Outcome expected = RecordingJoin::join(*reference);
    ASSERT_FALSE(expected.error);

    // The child gets a copy of the memory but shares the files, so its death leaves the disk as a
    // killed program would: no destructors, no closing, no last manifest update.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingJoin::Options options;
        options.lowSpace = GetParam();
        options.fragmentFault = [](int fragment) {
            if (fragment == 5)
                ::raise(SIGKILL);
            return 0;
        };
        // Comes back only if fragment 5 is not reached. The _exit after it then gives an ordinary
        // exit status, which fails the signal check below, and it runs no destructors that would
        // remove the temporary folder under the parent.
        RecordingJoin::join(*take_, options);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The take_ of this process still holds the manifest from before the fork, so what the child
    // noted has to be read from disk.
    auto reopened = RecordingTakeFolder::open(take_->path(), &error);
    ASSERT_TRUE(reopened) << error.toStdString();
    EXPECT_EQ(reopened->manifest().state, RecordingManifest::State::saving);
    expectNothingLost(*reopened, original);
    RecordingJoin::Options options;
    options.lowSpace = GetParam();
    const RecordingJoin::Outcome outcome = RecordingJoin::join(*reopened, options);
    ASSERT_FALSE(outcome.error) << outcome.why.toStdString();
    const JoinedMovie joined = readJoined(outcome.path);
    const JoinedMovie wanted = readJoined(expected.path);
    EXPECT_EQ(joined.codes, wanted.codes);
    EXPECT_EQ(joined.sound.size(), wanted.sound.size());
    // Without low space no piece was deleted and the movie is made anew, so it must match byte for
    // byte. A low-space save goes on from the partial output, so there only the pictures and the
    // amount of sound are compared.
    if (!GetParam()) {
        QFile ours(outcome.path);
        QFile theirs(expected.path);
        ASSERT_TRUE(ours.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ours.readAll() == theirs.readAll()) << "the files differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Saver, JoinKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "lowSpace" : "plain"; });

TEST(RecordingNameTest, MakesACleanFileNameOfTheTemplate)
{
    // Local time, so the expected 14.05.09 holds in whichever time zone the test runs.
    const QDateTime date(QDate(2025, 3, 3), QTime(14, 5, 9), Qt::LocalTime);
    struct Case {
        QString nameTemplate;
        QString source;
        RecordingKind kind;
        QString name;
    };
    const QString standard = RecordingPrefs::defaultFileNameTemplate();
    // Among the rules shown: a slash becomes a dash and a colon a dot, control and zero-width
    // characters vanish, outer blanks and leading dots go, and placeholders are matched by case. A
    // name that comes out empty falls back to the date and time.
    const std::vector<Case> cases{
        {standard, "Built-in Display", RecordingKind::screen, "Built-in Display 2025-03-03 at 14.05.09"},
        {"{source}", "a/b: c", RecordingKind::screen, "a-b. c"},
        {"..{date}", "x", RecordingKind::screen, "2025-03-03"},
        {"  {source}  ", "", RecordingKind::screen, "2025-03-03 at 14.05.09"},
        {"{kind}", "x", RecordingKind::camera, "Camera"},
        {"{SOURCE} {kind}", "x", RecordingKind::area, "{SOURCE} Area"},
        {"{source}", "tab\there\nand\u200bthere", RecordingKind::screen, "tabhereandthere"},
        {standard, "", RecordingKind::screen, "2025-03-03 at 14.05.09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingName::fileName(c.nameTemplate, c.source, c.kind, date), c.name)
            << c.nameTemplate.toStdString() << " / " << c.source.toStdString();
    // The cut after 200 characters falls between the two blanks; the blank left at the end is then
    // trimmed, so 199 letters remain.
    const QString longName =
        RecordingName::fileName("{source}", QString(199, 'x') + "  tail", RecordingKind::screen, date);
    EXPECT_EQ(longName, QString(199, 'x'));
    // The cut counts characters as the user sees them: an accent stays with its letter.
    const QString accented = QString(199, 'x') + QStringLiteral("e\u0301") + QString(50, 'y');
    EXPECT_EQ(RecordingName::fileName("{source}", accented, RecordingKind::screen, date),
              QString(199, 'x') + QStringLiteral("e\u0301"));
    // Blanks that the removal of leading dots uncovers stay.
    EXPECT_EQ(RecordingName::fileName("{source}", ".", RecordingKind::screen, date),
              " 2025-03-03 at 14.05.09");
    // Fewer than 200 such characters are not cut, however many code units they take.
    QString faces;
    // Each of these takes two UTF-16 units, so 150 of them make 300 units, well past 200 if units
    // were counted.
    for (int i = 0; i < 150; ++i)
        faces += QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(RecordingName::fileName("{source}", ". " + faces, RecordingKind::screen, date), " " + faces);
}

TEST(RecordingFoldersTest, WhenNeitherFolderCanBeMadeTheUsersOwnTemporaryFolderIsUsed)
{
    QTemporaryDir simRoot;
    platform::SimDesktop desktop(simRoot.path());
    const std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle::main());
    const platform::ScopedPlatform installed(*platform);
    // A file where each folder would go: neither can be made.
    const QString movies = platform->folders().path(platform::Folder::movies);
    ASSERT_TRUE(QDir().mkpath(movies));
    // A plain file sits where the default folder belongs, and the chosen folder would lie below
    // that same file, so both attempts fail on one obstacle.
    QFile inTheWay(RecordingPrefs::defaultFolder());
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    RecordingPrefs prefs;
    prefs.folder = RecordingPrefs::defaultFolder() + QStringLiteral("/Chosen");
    const QString own = platform->folders().ensure(platform::Folder::temporary);
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(RecordingFolders::destination(prefs), own);
    // The folder used must be the user's own, not the temporary directory that all users share.
    EXPECT_NE(QDir(own).absolutePath(), QDir::tempPath());
}

TEST(RecordingNameTest, ClaimsTheNextFreeNameWithoutReplacingAnything)
{
    struct Case {
        const char* name;
        QStringList files;
        QStringList folders;
        QString expected;
    };
    // Numbering starts at 2 and takes the first free number, so a gap is filled: with Clip and
    // Clip 3 taken, the movie becomes Clip 2. A folder holds its name just as a file does.
    const std::vector<Case> cases{
        {"free", {}, {}, "Clip.mp4"},
        {"two taken", {"Clip.mp4", "Clip 2.mp4"}, {}, "Clip 3.mp4"},
        {"a folder of the name", {}, {"Clip.mp4"}, "Clip 2.mp4"},
        {"a gap in the numbers", {"Clip.mp4", "Clip 3.mp4"}, {}, "Clip 2.mp4"},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        for (const QString& name : c.files) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        for (const QString& name : c.folders)
            QDir(folder.path()).mkdir(name);
        QFile movie(folder.filePath("joined.mp4"));
        ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
        movie.write("new");
        movie.close();
        QString error;
        const std::optional<QString> placed = RecordingName::moveIntoPlace(
            folder.filePath("joined.mp4"), folder.path(), "Clip", "mp4", &error);
        ASSERT_TRUE(placed) << c.name << ": " << error.toStdString();
        EXPECT_EQ(QFileInfo(*placed).fileName(), c.expected) << c.name;
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("joined.mp4"))) << c.name;
        // The files that were there still have their old contents, so the move went around them
        // and did not write over any.
        for (const QString& name : c.files) {
            QFile old(folder.filePath(name));
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "old") << c.name;
        }
    }
    // A dangling link holds its name too.
    QTemporaryDir folder;
    // The link points to nothing. An existence check that follows links calls such a name free,
    // and a move onto it would replace the link.
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), folder.filePath("Clip.mp4")));
    QFile movie(folder.filePath("joined.mp4"));
    ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    movie.close();
    const auto placed =
        RecordingName::moveIntoPlace(folder.filePath("joined.mp4"), folder.path(), "Clip", "mp4", nullptr);
    ASSERT_TRUE(placed);
    EXPECT_EQ(QFileInfo(*placed).fileName(), "Clip 2.mp4");
}

TEST(RecordingPressGateTest, APressSoonAfterOneThatPassedIsIgnored)
{
    struct Press {
        double at;
        bool passes;
    };
    // Times on the host clock; the first press always passes, whatever the clock says.
    const std::vector<Press> presses{{-100, true}, {-99.7, false}, {-99.5, true}, {-99.1, false},
                                     {-99.0, true}, {-98.99, false}, {1000, true}};
    RecordingPressGate gate;
    for (const Press& press : presses)
        EXPECT_EQ(gate.pass(press.at), press.passes) << press.at;
    // A clock read that is not a number never passes and changes nothing.
    EXPECT_FALSE(gate.pass(std::nan("")));
    // Passes because the last accepted time is still 1000; had the bad reading been stored, there
    // would be no usable time to measure from.
    EXPECT_TRUE(gate.pass(1000.5));
}

TEST_F(JoinTakeTest, AQuickRecordingIsSavedMarkedAndItsTakeRemoved)
{
    addPlainTake(3, 2);
    const QString destination = root_.filePath("Recordings");
    RecordingPrefs prefs;
    prefs.fileNameTemplate = "{source} {kind}";
    RecordingSaver::Options options;
    options.destination = destination;
    // An empty answer means the free space is unknown, which is treated like having enough.
    options.freeSpace = [](const QString&) { return std::nullopt; };
    const RecordingSaver::Result saved = RecordingSaver::save(take_->path(), prefs, options);
    ASSERT_FALSE(saved.error) << saved.why.toStdString();
    // The take's source and the name of its kind are both Screen, so the template gives the word
    // twice.
    EXPECT_EQ(saved.path, QDir(destination).filePath("Screen Screen.mp4"));
    EXPECT_FALSE(QFileInfo::exists(take_->path()));
    EXPECT_EQ(readJoined(saved.path).codes.size(), 30u);
    const QByteArray name = RecordingQuickMark::attributeName();
    EXPECT_EQ(name, "user.app.tavelin.capture.quick-recording");
    // Larger than the single byte expected, so a mark that is too long is reported with its true
    // size and not as a read error.
    char value[8] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(saved.path).constData(), name.constData(), value,
                                    sizeof value);
    // Some file systems keep no user attributes. That says nothing about the saver, so the test is
    // skipped there instead of failing.
    if (size < 0 && errno == ENOTSUP)
        GTEST_SKIP() << "this file system keeps no user attributes";
    ASSERT_EQ(size, 1);
    EXPECT_EQ(value[0], 1);
}

// A take whose screen pictures are missing or unreadable keeps what it recorded: the camera's
// pictures with the sound, else the sound alone; one with nothing readable stays for later.
// The camera of a quick recording with the screen is kept beside its movie; without the
// screen's pictures the camera's are the movie's, else the sound alone is saved.
TEST_F(JoinTakeTest, AQuickSaveWithoutScreenPicturesKeepsTheCameraElseTheSound)
{
    const auto writeJunk = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a movie");
    };
    struct Case {
        const char* name;
        // Run inside the loop, after take_ has been replaced, so each case fills its own folder;
        // filling while the table is built would put all the pieces into one take.
        std::function<void()> fill;
        const char* extension; // none: not saved
        size_t pictures;
        size_t cameraPictures = 0; // in "<name> camera.mov" beside the movie
        bool lowSpace = false;
    };
    // The camera's role depends on the screen. With no screen piece at all its pictures become the
    // movie; where a screen piece exists but cannot be read, the sound is saved alone as m4a and
    // the camera goes beside it. A camera of 1.5 s gives 15 pictures, one of 2 s gives 20.
    const Case cases[] = {
        {"sound and microphone",
         [&] {
             addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
             addSound(RecordingTakeTrack::microphone, 1, 0, 2, 660);
         },
         "m4a", 0},
        {"camera and sound",
         [&] {
             addVideo(1, 0, 2, 0, RecordingTakeTrack::camera);
             addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
         },
         "mp4", 20},
        {"unreadable screen and sound",
         [&] {
             writeJunk(take_->piecePath(RecordingTakeTrack::video, 1, 0));
             addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
         },
         "m4a", 0},
        {"nothing readable", [&] { writeJunk(take_->piecePath(RecordingTakeTrack::sound, 1, 0)); }, nullptr, 0},
        {"screen, camera and sound",
         [&] {
             addVideo(1, 0, 2, 0);
             addVideo(1, 0.5, 1.5, 500, RecordingTakeTrack::camera);
             addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
         },
         "mp4", 20, 15},
        {"screen, camera and sound on a nearly full disk",
         [&] {
             addVideo(1, 0, 2, 0);
             addVideo(1, 0.5, 1.5, 500, RecordingTakeTrack::camera);
             addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
         },
         "mp4", 20, 15, true},
        {"unreadable screen, camera and sound",
         [&] {
             writeJunk(take_->piecePath(RecordingTakeTrack::video, 1, 0));
             addVideo(1, 0, 2, 500, RecordingTakeTrack::camera);
             addSound(RecordingTakeTrack::sound, 1, 0, 2, 440);
         },
         "m4a", 0, 20},
    };
    const QString destination = root_.filePath("Recordings");
    for (const Case& each : cases) {
        RecordingSaver::Options options;
        options.destination = destination;
        // Zero free bytes force the low-space way of joining, while the other cases report the
        // space as unknown.
        options.freeSpace = [&each](const QString&) { return each.lowSpace ? std::optional<qint64>(0) : std::nullopt; };
        take_ = makeTake(root_.filePath(each.name));
        ASSERT_TRUE(take_);
        each.fill();
        const RecordingSaver::Result saved = RecordingSaver::save(take_->path(), RecordingPrefs{}, options);
        if (!each.extension) {
            // With nothing to save the call fails and the folder stays, so the take is not lost to
            // a failed attempt.
            EXPECT_EQ(saved.error, RecordingError::noVideo) << each.name;
            EXPECT_TRUE(QFileInfo::exists(take_->path())) << each.name;
            continue;
        }
        ASSERT_FALSE(saved.error) << each.name << ": " << saved.why.toStdString();
        EXPECT_EQ(QFileInfo(saved.path).suffix(), each.extension) << each.name;
        EXPECT_FALSE(QFileInfo::exists(take_->path())) << each.name;
        const JoinedMovie joined = readJoined(saved.path);
        EXPECT_EQ(joined.codes.size(), each.pictures) << each.name;
        EXPECT_NEAR(double(joined.sound.size()) / 2 / 48000, 2.0, 0.1) << each.name;
        EXPECT_GT(loudest(joined.sound, 0.5, 1.5), 0.1f) << each.name;
        if (!each.cameraPictures) {
            EXPECT_EQ(saved.camera, QString()) << each.name;
            continue;
        }
        // "<name> camera.mov", or with a number when another file holds that name.
        EXPECT_TRUE(QFileInfo(saved.camera).fileName().startsWith(QFileInfo(saved.path).completeBaseName() + " camera"))
            << each.name << ": " << saved.camera.toStdString();
        EXPECT_EQ(QFileInfo(saved.camera).suffix(), "mov") << each.name;
        EXPECT_EQ(QFileInfo(saved.camera).absolutePath(), QFileInfo(saved.path).absolutePath()) << each.name;
        const JoinedMovie camera = readJoined(saved.camera);
        ASSERT_EQ(camera.codes.size(), each.cameraPictures) << each.name;
        // Code 500 marks the camera's first picture, so the movie beside the main one is not a
        // second copy of the screen.
        EXPECT_EQ(camera.codes.front(), 500) << each.name;
    }
}

TEST_F(JoinTakeTest, TheFreeSpaceChoosesTheLowSpaceJoin)
{
    addPlainTake(9, 2);
    // The limit is the size of the take plus a fixed margin. Exactly that much still counts as
    // enough; one byte less switches to the join that deletes pieces as it goes. An unknown amount
    // is treated as enough.
    const qint64 need = RecordingSpace::size(take_->path()) + RecordingSaver::spaceMargin;
    struct Case {
        std::optional<qint64> free;
        bool piecesGo;
    };
    for (const Case& c : std::vector<Case>{{need, false}, {need - 1, true}, {std::nullopt, false}}) {
        SCOPED_TRACE(c.free.value_or(-1));
        const QString copy = root_.filePath(QStringLiteral("space-%1").arg(c.free.value_or(-1)));
        // Each case works on a copy, because a successful save removes its folder and a low-space
        // one eats its pieces.
        copyFolder(take_->path(), copy);
        const int pieces = QDir(copy).entryList({"*.mov"}, QDir::Files).size();
        RecordingSaver::Options options;
        options.destination = root_.filePath("Recordings");
        options.freeSpace = [&](const QString&) { return c.free; };
        // Failing at fragment 6 is late enough for a low-space join to have deleted a piece, so
        // the number of pieces left tells which way was chosen.
        options.fragmentFault = [](int fragment) { return fragment == 6 ? AVERROR(ENOSPC) : 0; };
        const RecordingSaver::Result saved = RecordingSaver::save(copy, RecordingPrefs{}, options);
        EXPECT_EQ(saved.error, RecordingError::writerFailed);
        EXPECT_EQ(QDir(copy).entryList({"*.mov"}, QDir::Files).size() < pieces, c.piecesGo);
        // The take stays for the next save, which finishes it.
        options.fragmentFault = {};
        const RecordingSaver::Result again = RecordingSaver::save(copy, RecordingPrefs{}, options);
        ASSERT_FALSE(again.error) << again.why.toStdString();
        EXPECT_EQ(readJoined(again.path).codes.size(), 90u);
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

TEST_F(JoinTakeTest, ATakeWithoutAManifestIsSavedUnderTheNameRecording)
{
    addPlainTake(2, 2);
    // Without this file the source, the kind and the format of the take are unknown. The save
    // still succeeds, under a general name and as mp4, although the preferences ask for a GIF.
    QFile::remove(QDir(take_->path()).filePath("session.json"));
    RecordingSaver::Options options;
    options.destination = root_.filePath("Recordings");
    options.freeSpace = [](const QString&) { return std::nullopt; };
    RecordingPrefs prefs;
    prefs.format = RecordingFormat::gif;
    const RecordingSaver::Result saved = RecordingSaver::save(take_->path(), prefs, options);
    ASSERT_FALSE(saved.error) << saved.why.toStdString();
    EXPECT_TRUE(QFileInfo(saved.path).fileName().startsWith("Recording "));
    EXPECT_TRUE(saved.path.endsWith(".mp4"));
}

// What a GIF file says of itself, read block by block.
struct GifFacts {
    // Set only when the closing byte is reached, so a file that is cut short or goes astray stays
    // invalid even if some frames were read.
    bool valid = false;
    int width = 0;
    int height = 0;
    // Empty when the file has no looping block, which differs from 0: that value means repeat
    // without end.
    std::optional<int> loops;
    std::vector<int> delays; // hundredths of a second, one per frame
    int images = 0;
    // Where each frame's picture lies on the canvas.
    std::vector<QRect> frames;
};

GifFacts readGif(const QString& path)
{
    GifFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray b = file.readAll();
    // Gives -1 past the end instead of reading there, so a shortened file ends the loops below:
    // the sub-block walk needs a length above zero.
    const auto byte = [&](qsizetype i) { return i < b.size() ? int(uchar(b[i])) : -1; };
    if (!b.startsWith("GIF89a") || b.size() < 13)
        return facts;
    // Numbers in a GIF are stored low byte first: a width of 160 is 0xA0, 0x00, and 256 would be
    // 0x00, 0x01.
    facts.width = byte(6) | byte(7) << 8;
    facts.height = byte(8) | byte(9) << 8;
    qsizetype at = 13;
    // The top bit says that a colour table follows the 13 header bytes. The low three bits n give
    // 2^(n+1) colours of three bytes, so n = 7 means 768 bytes to skip.
    if (byte(10) & 0x80)
        at += 3 * (2 << (byte(10) & 7));
    // Data come as runs, each led by its length, up to a run of length zero. The last step passes
    // that zero, so at then stands on the next block.
    const auto skipSubBlocks = [&] {
        while (at < b.size() && byte(at) > 0)
            at += byte(at) + 1;
        ++at;
    };
    while (at < b.size()) {
        const int kind = byte(at);
        if (kind == 0x3B) {
            facts.valid = true;
            break;
        }
        if (kind == 0x21) {
            const int label = byte(at + 1);
            // After the introducer and the label come a length byte and a flags byte, which puts
            // the delay at offsets 4 and 5.
            if (label == 0xF9)
                facts.delays.push_back(byte(at + 4) | byte(at + 5) << 8);
            // The 11-byte name begins after the length byte at offset 2; a length and an
            // identifier follow it, so the loop count sits at 16 and 17.
            if (label == 0xFF && b.mid(at + 3, 11) == "NETSCAPE2.0")
                facts.loops = byte(at + 16) | byte(at + 17) << 8;
            at += 2;
            skipSubBlocks();
        } else if (kind == 0x2C) {
            ++facts.images;
            // Left, top, width and height, two bytes each, in the order QRect takes them. The
            // flags byte comes next, so the descriptor is 10 bytes long with its introducer.
            facts.frames.emplace_back(byte(at + 1) | byte(at + 2) << 8, byte(at + 3) | byte(at + 4) << 8,
                                      byte(at + 5) | byte(at + 6) << 8, byte(at + 7) | byte(at + 8) << 8);
            const int flags = byte(at + 9);
            at += 10;
            if (flags & 0x80)
                at += 3 * (2 << (flags & 7));
            ++at; // the code size
            skipSubBlocks();
        } else {
            // An unknown block has no known length, so there is no way to find the next one; the
            // file counts as invalid.
            break;
        }
    }
    return facts;
}

TEST_F(JoinTakeTest, AGifHasSteadyDelaysLoopsAndFitsTheWidth)
{
    addPlainTake(3, 2);
    const RecordingJoin::Outcome joined = RecordingJoin::join(*take_);
    ASSERT_FALSE(joined.error);
    struct Case {
        double fps;
        int maxWidth;
        int frames;
        int shortest;
        int width;
        int height;
    };
    // Three seconds at 12 a second are 36 frames, and 300 hundredths over 36 give 8.33, so delays
    // are 8 or 9. At 15 a second it is 45 frames of 6.67, so 6 or 7. The width limit only shrinks:
    // 160 stays under 640, and 80 brings the height down from 96 to 48.
    for (const Case& c : std::vector<Case>{{12, 640, 36, 8, 160, 96}, {15, 80, 45, 6, 80, 48},
                                           {12, 20, 36, 8, 20, 12}}) {
        SCOPED_TRACE(c.fps);
        const QString path = root_.filePath(QStringLiteral("movie-%1-%2.gif").arg(c.fps).arg(c.maxWidth));
        const media::GifResult made = media::makeGif(joined.path, path, c.maxWidth, c.fps);
        ASSERT_EQ(made.frames, c.frames) << made.error.toStdString();
        const GifFacts gif = readGif(path);
        ASSERT_TRUE(gif.valid);
        EXPECT_EQ(gif.images, c.frames);
        EXPECT_EQ(gif.loops, 0);
        EXPECT_EQ(gif.width, c.width);
        EXPECT_EQ(gif.height, c.height);
        // Every frame is a whole picture of the canvas, never a part of it at an offset.
        for (const QRect& frame : gif.frames)
            EXPECT_EQ(frame, QRect(0, 0, c.width, c.height));
        ASSERT_EQ(gif.delays.size(), size_t(c.frames));
        int total = 0;
        std::string all;
        for (const int delay : gif.delays)
            all += std::to_string(delay) + " ";
        SCOPED_TRACE(all);
        for (const int delay : gif.delays) {
            EXPECT_TRUE(delay == c.shortest || delay == c.shortest + 1) << delay;
            total += delay;
        }
        // The rounded delays must still add up to the movie's 3 s. A fixed delay of 8 would give
        // 288 and play too fast.
        EXPECT_EQ(total, 300);
    }
    // A movie shorter than one frame's time still gives one frame.
    const QString shortMovie = root_.filePath("short.mp4");
    media::JoinRequest request;
    request.output = shortMovie;
    // The length cuts the 3 s movie down to 0.05 s, less than the 0.083 s that one frame lasts at
    // 12 a second.
    request.length = 0.05;
    request.video.push_back({joined.path, 0});
    ASSERT_TRUE(media::joinMovie(request).ok);
    EXPECT_EQ(media::makeGif(shortMovie, root_.filePath("short.gif"), 640, 12).frames, 1);
}

// A GIF saved: unmarked, named, the take gone; a saver killed during the GIF leaves the take and
// no file under a visible name, and the next save gives the same GIF.
TEST_F(JoinTakeTest, AGifSaveKilledPartWayIsMadeAgainTheSame)
{
    take_ = makeTake(root_.filePath("gif"));
    // The format is taken from the take's own manifest: the saves below pass default preferences
    // and still give a GIF.
    take_->updateManifest([](RecordingManifest& m) { m.format = RecordingFormat::gif; });
    addPlainTake(3, 2);
    copyFolder(take_->path(), root_.filePath("reference"));
    RecordingSaver::Options options;
    options.freeSpace = [](const QString&) { return std::nullopt; };
    options.destination = root_.filePath("Expected");
    const RecordingSaver::Result expected =
        RecordingSaver::save(root_.filePath("reference"), RecordingPrefs{}, options);
    ASSERT_FALSE(expected.error) << expected.why.toStdString();
    EXPECT_TRUE(expected.path.endsWith(".gif"));
    EXPECT_FALSE(QFileInfo::exists(root_.filePath("reference")));
    EXPECT_FALSE(platform::extendedAttribute(expected.path, RecordingQuickMark::attributeName()));

    options.destination = root_.filePath("Saved");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingSaver::Options dying = options;
        // Frame 20 of the 36 is in the middle of the work, after the join has finished but before
        // the GIF is complete.
        dying.gifFrame = [](qint64 frame) {
            if (frame == 20)
                ::raise(SIGKILL);
        };
        RecordingSaver::save(take_->path(), RecordingPrefs{}, dying);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Hidden files are left out of this listing: a half-made GIF may lie there under a hidden
    // name, but nothing the user would see.
    EXPECT_EQ(QDir(options.destination).entryList(QDir::Files), QStringList());
    QString error;
    const std::optional<RecordingManifest> left = RecordingTakeFolder::readManifest(take_->path(), &error);
    ASSERT_TRUE(left) << error.toStdString();
    // The join itself was completed and noted, so the next save can start from the joined movie
    // and has only the GIF to make.
    EXPECT_EQ(left->state, RecordingManifest::State::joined);

    const RecordingSaver::Result saved = RecordingSaver::save(take_->path(), RecordingPrefs{}, options);
    ASSERT_FALSE(saved.error) << saved.why.toStdString();
    EXPECT_EQ(QFileInfo(saved.path).fileName(), QFileInfo(expected.path).fileName());
    QFile ours(saved.path);
    QFile theirs(expected.path);
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ours.readAll() == theirs.readAll()) << "the GIFs differ";
    // Hidden files are counted this time, so the remains of the killed attempt must be gone as
    // well.
    EXPECT_EQ(QDir(options.destination).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(take_->path()));
}

// A save cut off once its file is in place (stopped there, or killed), before the manifest says
// `saved`: the next save finds the file where it went and neither saves the take a second time
// nor fails for want of the pieces a low-space join deleted.
TEST_F(JoinTakeTest, ASaveCutOffAfterItsMoveIsNotSavedTwice)
{
    struct Case {
        const char* name;
        RecordingFormat format;
        bool lowSpace;
        bool kill;
    };
    const std::vector<Case> cases{
        {"stopped", RecordingFormat::mp4, false, false},
        {"stoppedLowSpace", RecordingFormat::mp4, true, false},
        {"stoppedGif", RecordingFormat::gif, false, false},
        {"killed", RecordingFormat::mp4, false, true},
        {"killedLowSpace", RecordingFormat::mp4, true, true},
        {"killedGif", RecordingFormat::gif, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        take_ = makeTake(root_.filePath(c.name));
        ASSERT_TRUE(take_);
        take_->updateManifest([&](RecordingManifest& m) { m.format = c.format; });
        addPlainTake(3, 2);
        RecordingSaver::Options options;
        options.destination = root_.filePath(QStringLiteral("Saved-%1").arg(c.name));
        options.freeSpace = [&](const QString&) { return std::optional<qint64>(c.lowSpace ? 0 : 1LL << 50); };
        // Without a kill there is no fork: child is 0 and the branch below runs in the test's own
        // process. With one, only the child takes that branch and the parent waits for it.
        const pid_t child = c.kill ? ::fork() : 0;
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordingSaver::Options cut = options;
            // Called once the file is in its final place. Returning false stops the save right
            // there, which leaves the same state on disk as a kill but reports an error to the
            // caller.
            cut.placed = [&](const QString&) {
                if (c.kill)
                    ::raise(SIGKILL);
                return false;
            };
            const RecordingSaver::Result stopped = RecordingSaver::save(take_->path(), RecordingPrefs{}, cut);
            if (c.kill)
                ::_exit(0);
            EXPECT_EQ(stopped.error, RecordingError::writerFailed);
        } else {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        const QStringList placed = QDir(options.destination).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(placed.size(), 1) << placed.join(", ").toStdString();
        const QString path = QDir(options.destination).filePath(placed.front());
        QString error;
        const std::optional<RecordingManifest> left = RecordingTakeFolder::readManifest(take_->path(), &error);
        ASSERT_TRUE(left) << error.toStdString();
        EXPECT_EQ(left->state, RecordingManifest::State::joined);
        // The manifest names the final place while its state still says joined. This note lets the
        // next save recognise the file as its own.
        EXPECT_EQ(left->savedTo, path);

        const RecordingSaver::Result saved = RecordingSaver::save(take_->path(), RecordingPrefs{}, options);
        ASSERT_FALSE(saved.error) << saved.why.toStdString();
        EXPECT_EQ(saved.path, path);
        // The same listing as before the second save: no second copy under the next free number,
        // and no hidden remains.
        EXPECT_EQ(QDir(options.destination).entryList(QDir::Files | QDir::Hidden), placed);
        EXPECT_FALSE(QFileInfo::exists(take_->path()));
        if (c.format == RecordingFormat::mp4)
            EXPECT_EQ(readJoined(saved.path).codes.size(), 30u);
        else
            EXPECT_EQ(readGif(saved.path).images, 36);
    }
}

// What the next save makes of the name an earlier one noted, by what that name holds.
TEST_F(JoinTakeTest, TheNotedNameIsTakenOnlyWhenItHoldsThisMovie)
{
    struct Case {
        const char* name;
        // What "Clip.mp4" holds: a copy of the joined movie, other bytes, or nothing.
        std::optional<QByteArray> atName;
        bool copyOfMovie;
        QString savedAs;
        QStringList files;
    };
    // A copy of this movie under the noted name is accepted as the finished save. Other contents
    // belong to someone else, so they stay and the movie becomes Clip 2. If the name is free, it
    // is simply used.
    const std::vector<Case> cases{
        {"copied, source left", QByteArray(), true, "Clip.mp4", {"Clip.mp4"}},
        {"another file", QByteArray("old"), false, "Clip 2.mp4", {"Clip 2.mp4", "Clip.mp4"}},
        {"nothing yet", std::nullopt, false, "Clip.mp4", {"Clip.mp4"}},
    };
    RecordingPrefs prefs;
    prefs.fileNameTemplate = "Clip";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        take_ = makeTake(root_.filePath(c.name));
        ASSERT_TRUE(take_);
        addPlainTake(2, 2);
        // Joined first, so there is a finished movie to copy to the target and for the save to
        // compare the target with.
        const RecordingJoin::Outcome joined = RecordingJoin::join(*take_);
        ASSERT_FALSE(joined.error) << joined.why.toStdString();
        const QDir destination(root_.filePath(QStringLiteral("Saved %1").arg(c.name)));
        ASSERT_TRUE(destination.mkpath("."));
        const QString target = destination.filePath("Clip.mp4");
        // The assertion macro expands to an if and else of its own, built so that the else below
        // still belongs to this condition.
        if (c.copyOfMovie)
            ASSERT_TRUE(QFile::copy(joined.path, target));
        else if (c.atName) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.atName);
        }
        // Puts the take in the state of a save that noted its target and was then cut off, without
        // having to interrupt one.
        take_->updateManifest([&](RecordingManifest& m) { m.savedTo = target; });

        RecordingSaver::Options options;
        options.destination = destination.path();
        options.freeSpace = [](const QString&) { return std::nullopt; };
        const RecordingSaver::Result saved = RecordingSaver::save(take_->path(), prefs, options);
        ASSERT_FALSE(saved.error) << saved.why.toStdString();
        EXPECT_EQ(saved.path, destination.filePath(c.savedAs));
        EXPECT_EQ(destination.entryList(QDir::Files | QDir::Hidden, QDir::Name), c.files);
        EXPECT_FALSE(QFileInfo::exists(take_->path()));
        EXPECT_EQ(readJoined(saved.path).codes.size(), 20u);
        if (c.atName && !c.copyOfMovie) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), *c.atName);
        }
    }
}

TEST(RecordingAfterSaveTest, PlansWhatFollowsASave)
{
    using Kind = RecordingAfterSave::Kind;
    struct Case {
        RecordingAfterQuick choice;
        std::optional<QString> notice;
        bool recovered;
        RecordingAfterSave outcome;
    };
    const QString full = QStringLiteral("Disk almost full — recording saved");
    // A recovered take is shown in the preview whatever the choice, and its text replaces even the
    // notice about the disk. Otherwise the choice decides: a notice takes the place of the usual
    // text, and where nothing should follow a save it is still shown on its own.
    const std::vector<Case> cases{
        {RecordingAfterQuick::copy, full, true, {Kind::preview, "Video recovered"}},
        {RecordingAfterQuick::nothing, {}, true, {Kind::preview, "Video recovered"}},
        {RecordingAfterQuick::copy, {}, false, {Kind::copyAndNotice, "Video saved and copied"}},
        {RecordingAfterQuick::copy, full, false, {Kind::copyAndNotice, full}},
        {RecordingAfterQuick::nothing, {}, false, {Kind::nothing, {}}},
        {RecordingAfterQuick::nothing, full, false, {Kind::notice, full}},
        {RecordingAfterQuick::preview, {}, false, {Kind::preview, "Video saved"}},
        {RecordingAfterQuick::preview, full, false, {Kind::preview, full}},
    };
    for (const Case& c : cases) {
        const RecordingAfterSave planned = RecordingAfterSave::plan(c.choice, c.notice, c.recovered);
        EXPECT_EQ(planned.kind, c.outcome.kind) << rawValue(c.choice).toStdString();
        EXPECT_EQ(planned.text, c.outcome.text) << rawValue(c.choice).toStdString();
    }
}

TEST(RecordingAfterSaveTest, CopiesTheFileAndOpensItByItsPath)
{
    platform::SimPasteboard pasteboard;
    ASSERT_TRUE(pasteboard.setData({{QStringLiteral("text/plain;charset=utf-8"), "earlier"}}));
    // The name holds blanks, a # and shell characters. In a URL an unescaped # would start a
    // fragment and cut the path short, so the round trip below shows that it was encoded.
    const QString path = QStringLiteral("/home/someone/Movies/Clip #1; rm -rf ~.mp4");
    ASSERT_TRUE(RecordingPasteboard::copy(pasteboard, path));
    // The lines of a URI list end with a carriage return and a line feed, even when there is only
    // one.
    EXPECT_EQ(pasteboard.data("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n");
    EXPECT_EQ(QUrl::fromEncoded(pasteboard.data("text/uri-list")->trimmed()).toLocalFile(), path);
    // The file alone: neither its path as text nor what was there before.
    EXPECT_EQ(pasteboard.data("text/plain;charset=utf-8"), std::nullopt);

    platform::SimWorkspace workspace;
    RecordingOpener opener(workspace);
    EXPECT_TRUE(opener.open(QUrl::fromLocalFile(path)));
    // open only puts the request on the queue; without the drain the workspace might still be
    // untouched when it is checked.
    RecordingOpener::queue().drain();
    EXPECT_EQ(workspace.openedFiles(), QStringList{path});
    EXPECT_TRUE(opener.open(QUrl("https://example.org/help")));
    RecordingOpener::queue().drain();
    EXPECT_EQ(workspace.openedUrls().size(), 1);
}

// Holds the opener's queue until released, so what waits behind it can be looked at.
class HeldOpenerQueue {
public:
    HeldOpenerQueue()
    {
        // The block refers to this object from the queue's thread, so the object must live until
        // the block has ended; the destructor sees to that through release.
        RecordingOpener::queue().async([this] { released_.get_future().wait(); });
    }
    ~HeldOpenerQueue() { release(); }
    // May be called more than once: setting a promise twice throws, hence the flag. The drain lets
    // whatever was queued behind the block finish before the caller goes on.
    void release()
    {
        if (!done_) {
            done_ = true;
            released_.set_value();
        }
        RecordingOpener::queue().drain();
    }

private:
    std::promise<void> released_;
    bool done_ = false;
};

// Opens run on the opener's own queue, one at a time for the whole process: a request made
// while another is under way is refused, whichever opener it comes through, and nothing of it
// is opened later.
TEST(RecordingAfterSaveTest, OpensOffTheCallersThreadAndRefusesAnOpenWhileOneIsUnderWay)
{
    platform::SimWorkspace workspace;
    const QString first = QStringLiteral("/home/someone/Movies/First.mp4");
    {
        // The scope is what frees the queue: at its closing brace the destructor releases the
        // block and waits, so the checks after it see the first open done.
        HeldOpenerQueue held;
        // The opener is a temporary and is gone before its request runs, so the request must not
        // depend on it. The workspace, declared outside, outlives both.
        EXPECT_TRUE(RecordingOpener(workspace).open(QUrl::fromLocalFile(first)));
        // Still waiting on the queue: the caller did not open it itself.
        EXPECT_TRUE(workspace.openedFiles().isEmpty());
        EXPECT_FALSE(RecordingOpener(workspace).open(QUrl::fromLocalFile(QStringLiteral("/home/someone/Movies/Second.mp4"))));
        EXPECT_FALSE(RecordingOpener(workspace).open(QUrl("https://example.org/help")));
    }
    EXPECT_EQ(workspace.openedFiles(), QStringList{first});
    // The refused requests were dropped and not put off; otherwise the web address would have been
    // opened by now.
    EXPECT_TRUE(workspace.openedUrls().isEmpty());
    // Once it has run, the next request is taken.
    EXPECT_TRUE(RecordingOpener(workspace).open(QUrl("https://example.org/help")));
    RecordingOpener::queue().drain();
    EXPECT_EQ(workspace.openedUrls().size(), 1);
}

// The recordings folder is worked out (and made) on the opener's queue, behind an open under
// way, and then opened from the main thread.
TEST(RecordingAfterSaveTest, TheRecordingsFolderIsMadeOnTheOpenersQueueThenOpened)
{
    QTemporaryDir home;
    RecordingPrefs prefs;
    prefs.folder = home.filePath(QStringLiteral("Recordings/Mine"));
    platform::SimWorkspace workspace;
    const QString video = QStringLiteral("/home/someone/Movies/Clip.mp4");
    {
        HeldOpenerQueue held;
        EXPECT_TRUE(RecordingOpener(workspace).open(QUrl::fromLocalFile(video)));
        // Unlike open, this is not refused while another open waits; it takes its turn behind it.
        // The folder does not exist yet because making it is part of the queued work.
        RecordingOpener(workspace).openFolder(prefs);
        EXPECT_FALSE(QFileInfo::exists(prefs.folder));
    }
    EXPECT_TRUE(QFileInfo(prefs.folder).isDir());
    // The folder's own open comes back on the main thread, after the open it waited behind.
    EXPECT_EQ(workspace.openedFiles(), QStringList{video});
    // The order matters: the event loop first runs the call that came back to the main thread,
    // which queues the opening, and only then does draining the queue carry it out.
    QCoreApplication::processEvents();
    RecordingOpener::queue().drain();
    EXPECT_EQ(workspace.openedFiles(), (QStringList{video, QDir(prefs.folder).absolutePath()}));
}

// An open is under way until the desktop's opener ends: while it runs every other open is
// refused, whether it ends in time or hangs until the wait gives up on it (logged; it is left
// running). An opener that cannot start is logged and holds nothing up.
class RecordingOpenerRunTest : public testing_support::SimDesktopTest {
protected:
    ~RecordingOpenerRunTest() override
    {
        // Waits for requests still on the queue before the run mode is put back, so none of them
        // changes behaviour halfway and none reaches past the test.
        RecordingOpener::queue().drain();
        desktop().workspace().setOpenerRun(platform::SimWorkspace::OpenerRun::endsInTime);
    }
    // The log keeps growing over a test, so each check looks only at the entries after a count
    // taken beforehand.
    QStringList errorsSince(qsizetype before) { return desktop().systemLog().errors().mid(before); }
};

TEST_F(RecordingOpenerRunTest, AnOpenIsUnderWayUntilTheOpenerEndsOrTheWaitGivesUp)
{
    using Run = platform::SimWorkspace::OpenerRun;
    platform::SimWorkspace& workspace = desktop().workspace();
    const struct {
        Run run;
        const char* logged;
    } cases[] = {
        {Run::endsInTime, nullptr},
        {Run::neverEnds, "Recording: the video didn't open within 10 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged ? c.logged : "ends in time");
        // Stands for the moment the opener ends or the time limit passes, so the test decides when
        // that is and need not wait out the 10 s. The future is shared because the callback that
        // holds it has to be copyable.
        std::promise<void> bound;
        const std::shared_future<void> passed = bound.get_future().share();
        std::atomic<bool> running = false;
        workspace.setOpenerRun(c.run, [&running, passed](const QUrl&) {
            running = true;
            passed.wait();
        });
        const qsizetype errors = desktop().systemLog().errors().size();
        const qsizetype opened = workspace.openedFiles().size();
        const QString first = QStringLiteral("/home/someone/Movies/First.mp4");
        ASSERT_TRUE(RecordingOpener(workspace).open(QUrl::fromLocalFile(first)));
        // The opener must really be running before the next requests are made; otherwise they
        // might be refused merely because the first is still queued.
        ASSERT_TRUE(testing_support::waitUntil([&running] { return running.load(); }));
        // The opener runs: whatever comes meanwhile is refused, and nothing is logged yet.
        EXPECT_FALSE(RecordingOpener(workspace).open(QUrl::fromLocalFile(QStringLiteral("/home/someone/Movies/Second.mp4"))));
        EXPECT_FALSE(RecordingOpener(workspace).open(QUrl("https://example.org/help")));
        EXPECT_TRUE(errorsSince(errors).isEmpty());

        // It ends, or the wait's bound passes with it still running.
        bound.set_value();
        RecordingOpener::queue().drain();
        EXPECT_EQ(errorsSince(errors), c.logged ? QStringList{QString::fromUtf8(c.logged)} : QStringList());
        EXPECT_EQ(workspace.openedFiles().mid(opened), QStringList{first});
        workspace.setOpenerRun(Run::endsInTime);
        // Taken again in both cases: an opener that never ends holds others up only until the wait
        // gives up on it.
        EXPECT_TRUE(RecordingOpener(workspace).open(QUrl("https://example.org/next")));
        RecordingOpener::queue().drain();
    }

    workspace.setOpenerRun(Run::cannotStart);
    const qsizetype errors = desktop().systemLog().errors().size();
    // The request is accepted, since the result says only whether it was taken on; that the start
    // failed appears later, in the log.
    EXPECT_TRUE(RecordingOpener(workspace).open(QUrl("https://example.org/help")));
    RecordingOpener::queue().drain();
    EXPECT_EQ(errorsSince(errors),
              QStringList{QStringLiteral("Recording: the video couldn't be opened: https://example.org/help")});
    workspace.setOpenerRun(Run::endsInTime);
    EXPECT_TRUE(RecordingOpener(workspace).open(QUrl("https://example.org/help")));
}

// Where the desktop has no program to open a video, the failure is one log line and nothing on
// screen; a folder opens in the suite's explorer.
TEST(RecordingAfterSaveTest, WithoutAProgramToOpenItTheVideoIsLoggedAndAFolderOpensInTheExplorer)
{
    platform::SimWorkspace workspace;
    workspace.setLaunchesSucceed(false);
    RecordingOpener opener(workspace);
    // The toast is shared by the whole process, so a message left by an earlier test has to be
    // cleared first.
    CaptureToast::shared().clearLastMessage();
    EXPECT_TRUE(opener.open(QUrl::fromLocalFile(QStringLiteral("/home/someone/Movies/Clip.mp4"))));
    RecordingOpener::queue().drain();
    // A toast sent from the queue would arrive through the main thread's event loop, so the events
    // must be processed before its absence means anything.
    QCoreApplication::processEvents();
    EXPECT_FALSE(CaptureToast::shared().lastMessage());

    // A folder the desktop cannot open is handed to the explorer, without a word on videos.
    QTemporaryDir folder;
    CaptureToast::shared().clearLastMessage();
    EXPECT_TRUE(opener.open(QUrl::fromLocalFile(folder.path())));
    RecordingOpener::queue().drain();
    QCoreApplication::processEvents();
    // One launch in all, the explorer with the folder as its argument, so the video that could not
    // be opened was not handed to it.
    ASSERT_EQ(workspace.launches().size(), 1);
    EXPECT_EQ(workspace.launches().front().bundleIdentifier, platform::Suite::explorerIdentifier());
    EXPECT_EQ(workspace.launches().front().arguments, QStringList{folder.path()});
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
}

} // namespace

namespace {

// A piece's opening stops when its job is stopped or its time is up.
TEST_F(JoinTakeTest, AnOpeningStoppedOrPastItsTimeReadsNothing)
{
    addPlainTake(2, 2);
    const QString piece = take_->piecePath(RecordingTakeTrack::video, 1, 0);
    // Opened without limits and then with untouched ones, which shows that the piece itself is
    // sound and that the two refusals below come from the limits.
    EXPECT_TRUE(media::openMovie(piece));
    media::MovieOpening allowed;
    EXPECT_TRUE(media::openMovie(piece, &allowed));
    media::MovieOpening outOfTime;
    // A budget of zero is used up before anything has been read, so the outcome does not depend on
    // how fast the disk is.
    outOfTime.budgetSeconds = 0;
    EXPECT_FALSE(media::openMovie(piece, &outOfTime));
    media::MovieOpening stopped;
    stopped.interrupted = [] { return true; };
    EXPECT_FALSE(media::openMovie(piece, &stopped));
}

} // namespace
