#include "media/movie_join.h"
#include "media/movie_reader.h"
#include "media/test_media.h"
#include "recorder/recording_project_builder.h"
#include "recorder/recording_join.h"
#include "recorder/recording_recovery.h"
#include "recorder/recording_saver.h"
#include "recorder/recording_take.h"
#include "recorder/recording_take_folder.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

// A take of painted pictures at 30 per second with two tones (440 Hz stereo on the computer's
// sound, 660 Hz mono on the microphone), flashing and clicking together at `flashes`.
constexpr int takeFps = 30;
constexpr int takeWidth = 320;
constexpr int takeHeight = 180;
constexpr double takeHost = 1000;
const std::vector<int> flashes{285, 315}; // 9.5 s and 10.5 s: either side of the first rotation

struct TakeFeeder {
    RecordingTake& take;
    qint64 soundFrame = 0;
    qint64 microphoneFrame = 0;
    int picture = 0;

    static qint64 nanos(double host) { return qint64(std::llround(host * 1e9)); }
    // The click (48 frames at each flash) that falls into the buffer of `frames` at `frame`.
    static bool clicks(qint64 frame, int frames, int rate, qint64* from)
    {
        for (int flash : flashes) {
            const qint64 at = qint64(flash) * rate / takeFps;
            if (at < frame + frames && frame < at + 48) {
                *from = at;
                return true;
            }
        }
        return false;
    }
    void feedUpTo(int pictures)
    {
        for (; picture < pictures; ++picture) {
            const int i = picture;
            const double t = i / double(takeFps);
            // Sound buffers up to the picture's end, each stamped with its own start.
            while (soundFrame < qint64((t + 1.0 / takeFps) * 48000)) {
                qint64 at = -1;
                clicks(soundFrame, 1024, 48000, &at);
                take.appendAudio({media::share(test_media::toneBuffer({48000, 2, AV_SAMPLE_FMT_FLT},
                                                                      1024, soundFrame, 440, at,
                                                                      at + 48)),
                                  nanos(takeHost + soundFrame / 48000.0)},
                                 RecordingTakeTrack::sound);
                soundFrame += 1024;
            }
            while (microphoneFrame < qint64((t + 1.0 / takeFps) * 48000)) {
                qint64 at = -1;
                clicks(microphoneFrame, 480, 48000, &at);
                take.appendAudio({media::share(test_media::toneBuffer({48000, 1, AV_SAMPLE_FMT_S16},
                                                                      480, microphoneFrame, 660, at,
                                                                      at + 48)),
                                  nanos(takeHost + microphoneFrame / 48000.0)},
                                 RecordingTakeTrack::microphone);
                microphoneFrame += 480;
            }
            const bool flash = std::find(flashes.begin(), flashes.end(), i) != flashes.end();
            take.appendVideo({media::share(test_media::paintedPicture(takeWidth, takeHeight, i, flash)),
                              nanos(takeHost + t)});
        }
    }
};

std::unique_ptr<RecordingTake> startTake(const QString& parent, std::shared_ptr<RecordingTakeFolder>* folder,
                                         double pieceSeconds = 10)
{
    QString error;
    std::shared_ptr<RecordingTakeFolder> made = RecordingTakeFolder::create(
        parent,
        RecordingManifest::starting(RecordingPrefs(), RecordingKind::screen, "Display 1",
                                    QDateTime::currentDateTimeUtc()),
        &error);
    EXPECT_TRUE(made) << error.toStdString();
    if (!made)
        return {};
    *folder = made;
    RecordingWriting writing;
    writing.waitsForWriters = true; // nothing dropped however slow the machine
    writing.pieceSeconds = pieceSeconds;
    auto take = RecordingTake::create(std::make_shared<TakeFolderStore>(made),
                                      {takeWidth, takeHeight, takeFps}, writing, &error);
    EXPECT_TRUE(take) << error.toStdString();
    return take;
}

struct PictureRun {
    int first = -1;
    int count = 0;
    std::vector<double> flashSeconds;
};

// Reads a video piece: its pictures' codes must follow each other from the first, each at its
// own time on the output time line.
PictureRun readPictures(const RecordingPiece& piece)
{
    PictureRun run;
    media::MovieReader reader(piece.path);
    EXPECT_TRUE(reader.isOpen()) << reader.error().toStdString();
    const double start = piece.startNanos / 1e9;
    EXPECT_TRUE(reader.readPictures([&](media::DecodedPicture&& picture) {
        const int code = test_media::blockCode(*picture.frame);
        if (run.first < 0)
            run.first = code;
        EXPECT_EQ(code, run.first + run.count) << piece.path.toStdString();
        EXPECT_NEAR(start + picture.seconds, code / double(takeFps), 0.001) << code;
        if (test_media::isFlash(*picture.frame))
            run.flashSeconds.push_back(start + picture.seconds);
        ++run.count;
        return true;
    })) << reader.error().toStdString();
    return run;
}

struct SoundRun {
    double seconds = 0;
    double frequency = 0;
    std::vector<double> clickSeconds;
};

SoundRun readSound(const RecordingPiece& piece)
{
    SoundRun run;
    media::MovieReader reader(piece.path);
    EXPECT_TRUE(reader.isOpen()) << reader.error().toStdString();
    std::vector<float> all;
    std::optional<double> first;
    EXPECT_TRUE(reader.readSound([&](media::DecodedSound&& sound) {
        if (!first)
            first = sound.seconds;
        all.insert(all.end(), sound.samples.begin(), sound.samples.end());
        return true;
    })) << reader.error().toStdString();
    run.seconds = all.size() / 2 / 48000.0;
    // Clicks stand out of the tone (at most 0.25); the tone is measured without them.
    for (size_t i = 0; i < all.size(); i += 2)
        if (std::abs(all[i]) > 0.6 &&
            (run.clickSeconds.empty() ||
             piece.startNanos / 1e9 + *first + i / 2 / 48000.0 - run.clickSeconds.back() > 0.5))
            run.clickSeconds.push_back(piece.startNanos / 1e9 + *first + i / 2 / 48000.0);
    run.frequency = test_media::toneFrequency(all, 48000);
    return run;
}

TEST(TakeRoundTripTest, PicturesComeBackFrameExactAndSoundInStepAcrossPieces)
{
    QTemporaryDir parent;
    std::shared_ptr<RecordingTakeFolder> folder;
    auto take = startTake(parent.path(), &folder);
    ASSERT_TRUE(take);
    TakeFeeder feeder{*take};
    feeder.feedUpTo(12 * takeFps);
    take->stopAt(takeHost + 12);
    EXPECT_TRUE(take->close());
    ASSERT_TRUE(take->writersDone(std::chrono::seconds(60)));
    take.reset();

    QString error;
    const auto manifest = RecordingTakeFolder::readManifest(folder->path(), &error);
    ASSERT_TRUE(manifest) << error.toStdString();
    EXPECT_EQ(manifest->state, RecordingManifest::State::stopped);
    EXPECT_NEAR(manifest->length.value_or(0), 12, 1e-6);

    const auto pieces = RecordingPiece::all(folder->path());
    ASSERT_EQ(pieces.at(RecordingTakeTrack::video).size(), 2u);
    ASSERT_TRUE(manifest->pieces);
    EXPECT_EQ(manifest->pieces->size(), 6);

    std::vector<double> flashSeconds;
    int next = 0;
    for (const RecordingPiece& piece : pieces.at(RecordingTakeTrack::video)) {
        const PictureRun run = readPictures(piece);
        EXPECT_EQ(run.first, next);
        next += run.count;
        flashSeconds.insert(flashSeconds.end(), run.flashSeconds.begin(), run.flashSeconds.end());
    }
    EXPECT_EQ(next, 12 * takeFps);
    ASSERT_EQ(flashSeconds, (std::vector<double>{9.5, 10.5}));

    // Each track keeps its tone, and its clicks fall on the flashes within a picture, on either
    // side of the pieces' boundary.
    for (const auto& [track, frequency] : {std::pair{RecordingTakeTrack::sound, 440.0},
                                           std::pair{RecordingTakeTrack::microphone, 660.0}}) {
        SCOPED_TRACE(rawValue(track).toStdString());
        ASSERT_EQ(pieces.at(track).size(), 2u);
        std::vector<double> clicks;
        double seconds = 0;
        for (const RecordingPiece& piece : pieces.at(track)) {
            const SoundRun run = readSound(piece);
            EXPECT_NEAR(run.frequency, frequency, 3);
            clicks.insert(clicks.end(), run.clickSeconds.begin(), run.clickSeconds.end());
            seconds += run.seconds;
        }
        EXPECT_NEAR(seconds, 12, 0.1);
        ASSERT_EQ(clicks.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_NEAR(clicks[i], flashSeconds[i], 1.0 / takeFps / 2) << i;
    }
}

// The longest run of frames in [from, to) of interleaved stereo whose left channel stays within
// `level` of silence.
qsizetype longestQuiet(const std::vector<float>& stereo, qsizetype from, qsizetype to, float level)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (qsizetype i = from; i < to && i < qsizetype(stereo.size() / 2); ++i) {
        run = std::abs(stereo[size_t(i) * 2]) < level ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// A microphone as the sound server hands it over (10 ms buffers of 16-bit mono, which no piece
// length divides into the encoder's blocks) carrying one steady tone over four pieces: every
// piece plays exactly up to where the next begins, and the saved movie's tone runs on through
// the pieces' boundaries with no sample lost, added or shifted.
TEST(TakeRoundTripTest, AMicrophoneToneRunsOnAcrossPiecesWithoutAGapOrAStep)
{
    QTemporaryDir parent;
    std::shared_ptr<RecordingTakeFolder> folder;
    auto take = startTake(parent.path(), &folder, 1.0);
    ASSERT_TRUE(take);
    constexpr double seconds = 3.5;
    constexpr double frequency = 660;
    qint64 frame = 0;
    for (int picture = 0; picture < int(seconds * takeFps); ++picture) {
        const double t = picture / double(takeFps);
        for (; frame < qint64((t + 1.0 / takeFps) * 48000); frame += 480)
            take->appendAudio({media::share(test_media::toneBuffer({48000, 1, AV_SAMPLE_FMT_S16},
                                                                   480, frame, frequency)),
                               TakeFeeder::nanos(takeHost + frame / 48000.0)},
                              RecordingTakeTrack::microphone);
        take->appendVideo({media::share(test_media::paintedPicture(takeWidth, takeHeight, picture, false)),
                           TakeFeeder::nanos(takeHost + t)});
    }
    take->stopAt(takeHost + seconds);
    EXPECT_TRUE(take->close());
    ASSERT_TRUE(take->writersDone(std::chrono::seconds(60)));
    take.reset();

    const std::vector<RecordingPiece> pieces = RecordingPiece::all(folder->path()).at(RecordingTakeTrack::microphone);
    ASSERT_EQ(pieces.size(), 4u);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        SCOPED_TRACE(pieces[i].path.toStdString());
        media::MovieReader reader(pieces[i].path);
        double end = 0;
        EXPECT_TRUE(reader.readSound([&](media::DecodedSound&& sound) {
            end = sound.seconds + double(sound.samples.size() / 2) / 48000;
            return true;
        }));
        EXPECT_NEAR(end, (pieces[i + 1].startNanos - pieces[i].startNanos) / 1e9, 0.5 / 48000);
    }

    const RecordingJoin::Outcome joined = RecordingJoin::join(*folder);
    ASSERT_FALSE(joined.error) << joined.why.toStdString();
    // The saved sound placed by its times (the encoder's priming before 0 left out).
    std::vector<float> all;
    media::MovieReader reader(joined.path);
    ASSERT_TRUE(reader.readSound([&](media::DecodedSound&& sound) {
        const qint64 at = qRound64(sound.seconds * 48000);
        for (size_t i = 0; i < sound.samples.size() / 2; ++i) {
            if (at + qint64(i) < 0)
                continue;
            const size_t place = size_t(at) + i;
            if (all.size() < place * 2 + 2)
                all.resize(place * 2 + 2, 0.0f);
            all[place * 2] = sound.samples[i * 2];
            all[place * 2 + 1] = sound.samples[i * 2 + 1];
        }
        return true;
    })) << reader.error().toStdString();
    ASSERT_GE(all.size() / 2, size_t(seconds * 48000) - 48);
    // From a quarter of a second after the take's first sound (where the encoder starts on the
    // tone) to a tenth before the end: the tone of 0.25, on both channels at 0.18, is near
    // silence for two frames at a crossing, and moves at most 0.18 × 2π × 660 / 48000 = 0.015
    // from one frame to the next (the encoder's own error is well below 0.01).
    const qsizetype from = qsizetype(pieces.front().startNanos * 48e-6) + 12000;
    const qsizetype to = qsizetype(seconds * 48000) - 4800;
    EXPECT_LE(longestQuiet(all, from, to, 0.02f), 3);
    EXPECT_LT(test_media::largestStep(all, from, to), 0.03f);
    // Nor does its strength change anywhere, as an encoder that starts cold on a piece overshoots
    // its first blocks: windows of 11 whole periods.
    const double strength = test_media::toneStrength(all, 48000, from, to - from, frequency);
    EXPECT_GT(strength, 0.15);
    for (qsizetype at = from; at + 800 <= to; at += 800)
        EXPECT_NEAR(test_media::toneStrength(all, 48000, at, 800, frequency), strength, 0.05 * strength)
            << at / 48000.0 << " s";
}

// The child of the crash test: writes a take into the folder it is given, says "written" once
// 14.5 s of it are with the writers, and waits to be killed.
TEST(TakeCrashChild, WritesATakeUntilKilled)
{
    const QString parent = qEnvironmentVariable("TAVELIN_TAKE_CRASH_FOLDER");
    if (parent.isEmpty())
        GTEST_SKIP() << "run by TakeCrashTest only";
    std::shared_ptr<RecordingTakeFolder> folder;
    auto take = startTake(parent, &folder);
    ASSERT_TRUE(take);
    TakeFeeder feeder{*take};
    feeder.feedUpTo(int(14.5 * takeFps));
    std::fputs("written\n", stdout);
    std::fflush(stdout);
    // Killed here, in the middle of the second piece of every track.
    std::getchar();
}

TEST(TakeCrashTest, EveryPieceReadsBackUpToItsLastFragmentAfterAKill)
{
    QTemporaryDir parent;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAVELIN_TAKE_CRASH_FOLDER", parent.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=TakeCrashChild.WritesATakeUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("written\n") && child.state() == QProcess::Running &&
           child.waitForReadyRead(120000))
        output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("written\n")) << output.toStdString();
    child.kill(); // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const QStringList takes = QDir(parent.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(takes.size(), 1);
    const QString takePath = QDir(parent.path()).filePath(takes[0]);
    QString error;
    const auto manifest = RecordingTakeFolder::readManifest(takePath, &error);
    ASSERT_TRUE(manifest) << error.toStdString();
    EXPECT_EQ(manifest->state, RecordingManifest::State::recording);
    ASSERT_EQ(manifest->timeline.size(), 1u);

    const auto pieces = RecordingPiece::all(takePath);
    // The second piece of the screen was open: it holds at least its first whole seconds.
    ASSERT_EQ(pieces.at(RecordingTakeTrack::video).size(), 2u);
    const PictureRun first = readPictures(pieces.at(RecordingTakeTrack::video)[0]);
    const PictureRun open = readPictures(pieces.at(RecordingTakeTrack::video)[1]);
    EXPECT_EQ(first.first, 0);
    EXPECT_GE(first.count, 9 * takeFps);
    EXPECT_EQ(open.first, 10 * takeFps);
    EXPECT_GE(open.count, 2 * takeFps);
    for (const auto& [track, frequency] : {std::pair{RecordingTakeTrack::sound, 440.0},
                                           std::pair{RecordingTakeTrack::microphone, 660.0}}) {
        SCOPED_TRACE(rawValue(track).toStdString());
        ASSERT_EQ(pieces.at(track).size(), 2u);
        for (const RecordingPiece& piece : pieces.at(track)) {
            const SoundRun run = readSound(piece);
            EXPECT_GE(run.seconds, 2.0);
            EXPECT_NEAR(run.frequency, frequency, 3);
        }
    }
}

// A file system of its own, `bytes` large, mounted for the test (which needs the right to mount)
// and taken down after it.
class SmallDisk final {
public:
    explicit SmallDisk(qint64 bytes)
    {
        const QByteArray size = "size=" + QByteArray::number(bytes);
        if (!parent_.isValid() ||
            ::mount("tmpfs", QFile::encodeName(parent_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    size.constData()) != 0) {
            why_ = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(parent_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }
    QString path(const QString& name) const { return QDir(parent_.path()).filePath(name); }

    static qint64 free(const QString& path)
    {
        struct statvfs info {};
        return ::statvfs(QFile::encodeName(path).constData(), &info) == 0
                   ? qint64(info.f_bavail) * qint64(info.f_frsize)
                   : -1;
    }
    // Fills the disk up to `left` free bytes (or as far as it goes).
    void fill(qint64 left)
    {
        QFile filler(path(QStringLiteral("filler-%1").arg(fillers_++)));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(64 * 1024, '\x5a');
        for (qint64 room = free(parent_.path()) - left; room > 0; room = free(parent_.path()) - left)
            if (filler.write(block.constData(), std::min<qint64>(room, block.size())) <= 0 || !filler.flush())
                break;
    }
    // Gives the disk its room back.
    void empty()
    {
        for (int i = 0; i < fillers_; ++i)
            QFile::remove(path(QStringLiteral("filler-%1").arg(i)));
    }

private:
    QTemporaryDir parent_;
    bool mounted_ = false;
    QString why_;
    int fillers_ = 0;
};

// The end on the take's time line of what a track's pieces hold that can be read.
double readableEnd(const QString& takeFolder, RecordingTakeTrack track)
{
    double end = 0;
    const auto pieces = RecordingPiece::all(takeFolder);
    if (const auto found = pieces.find(track); found != pieces.end())
        for (const RecordingPiece& piece : found->second)
            if (const std::optional<double> duration =
                    media::pieceDuration(piece.path, track == RecordingTakeTrack::video))
                end = std::max(end, piece.startNanos / 1e9 + *duration);
    return end;
}

// Whatever moment the disk fills at (while the first piece is written, in the middle of a later
// one, while the take is joined, while its project is built), the seconds the pieces held when
// the take stopped are saved, or kept and saved once there is room again; nothing is said saved
// that holds less.
TEST(TakeFullDiskTest, WhatWasRecordedIsSavedOrKeptWhereverTheDiskFills)
{
    enum class Moment { recording, pieceStart, join, build };
    struct Case {
        const char* name;
        Moment moment;
        // Bytes left free at that moment.
        qint64 room;
        bool project;
    };
    const std::vector<Case> cases{
        {"beforeTheFirstPieceEnds", Moment::recording, 200'000, false},
        {"inTheSecondPiece", Moment::recording, 500'000, false},
        {"inTheSecondPieceOfAProject", Moment::recording, 500'000, true},
        {"asTheSecondPieceBegins", Moment::pieceStart, 0, false},
        {"whileJoining", Moment::join, 300'000, false},
        {"whileJoiningWithRoomForAPiece", Moment::join, 1'000'000, false},
        {"whileJoiningAProject", Moment::join, 300'000, true},
        {"whileBuildingTheProject", Moment::build, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk(24 << 20);
        if (!disk.mounted())
            GTEST_SKIP() << "no file system can be mounted here: " << disk.why().toStdString();
        const QString inProgress = disk.path("Recordings in progress");
        const QString movies = disk.path("Movies");
        ASSERT_TRUE(QDir().mkpath(inProgress) && QDir().mkpath(movies));
        if (c.moment == Moment::recording)
            disk.fill(c.room);

        std::shared_ptr<RecordingTakeFolder> folder;
        auto take = startTake(inProgress, &folder);
        ASSERT_TRUE(take);
        if (c.project)
            folder->updateManifest([](RecordingManifest& m) { m.style = RecordingStyle::edit; });
        // Fed a second at a time, the writers keeping up: the disk is full after `filled` seconds.
        TakeFeeder feeder{*take};
        double filled = 16;
        for (int second = 1; second <= 16; ++second) {
            feeder.feedUpTo(second * takeFps);
            if (c.moment == Moment::pieceStart && second == 10) {
                // Once the first pieces are on the disk up to their last second.
                ASSERT_TRUE(testing_support::waitUntil(
                    [&] {
                        return readableEnd(folder->path(), RecordingTakeTrack::video) >= 9 &&
                               readableEnd(folder->path(), RecordingTakeTrack::sound) >= 9;
                    },
                    std::chrono::seconds(60)));
                disk.fill(c.room);
                filled = second;
            }
            if (filled == 16 && SmallDisk::free(inProgress) < 64 * 1024)
                filled = second;
        }
        take->stopAt(takeHost + 16);
        take->close();
        ASSERT_TRUE(take->writersDone(std::chrono::seconds(60)));
        take.reset();
        const QString takeFolder = folder->path();
        folder.reset();
        const double pictures = readableEnd(takeFolder, RecordingTakeTrack::video);
        const double sound = readableEnd(takeFolder, RecordingTakeTrack::sound);
        ASSERT_GT(pictures, 0.5) << "the test's disk leaves room for some pictures";
        // The last seconds before the fill may be in no whole fragment yet.
        EXPECT_GE(pictures, filled - 3);
        EXPECT_GE(sound, filled - 3);
        // A piece that the full disk left without a readable second is not kept.
        for (const auto& [track, pieces] : RecordingPiece::all(takeFolder))
            for (const RecordingPiece& piece : pieces)
                EXPECT_TRUE(media::pieceDuration(piece.path, track == RecordingTakeTrack::video))
                    << piece.path.toStdString();
        if (c.moment == Moment::join)
            disk.fill(c.room);

        // What a saved movie holds, or none when it says it was not saved.
        const auto save = [&](bool fillWhileBuilding) -> std::optional<QString> {
            if (!c.project) {
                RecordingSaver::Options options;
                options.destination = movies;
                const RecordingSaver::Result saved = RecordingSaver::save(takeFolder, RecordingPrefs(), options);
                return saved.path.isEmpty() ? std::nullopt : std::optional<QString>(saved.path);
            }
            RecordingProjectBuilder::Options options;
            options.destination = movies;
            if (fillWhileBuilding)
                options.stage = [&](RecordingProjectBuilder::Stage stage) {
                    if (stage == RecordingProjectBuilder::Stage::writingPackage)
                        disk.fill(c.room);
                };
            const RecordingProjectBuilder::Result built =
                RecordingProjectBuilder::build(takeFolder, RecordingPrefs(), options);
            if (built.path.isEmpty())
                return std::nullopt;
            if (built.removed.valid())
                built.removed.wait();
            return QDir(built.path).filePath(QLatin1String(RecordingProjectBuilder::screenMovie));
        };
        const auto holdsAll = [&](const QString& movie) {
            EXPECT_GE(media::pieceDuration(movie, true).value_or(0), pictures - 0.15) << movie.toStdString();
            media::MovieReader reader(movie);
            double heard = 0;
            EXPECT_TRUE(reader.readSound([&](media::DecodedSound&& block) {
                heard = std::max(heard, block.seconds + double(block.samples.size()) / 2 / 48000);
                return true;
            }));
            EXPECT_GE(heard, std::min(sound, pictures) - 0.15) << movie.toStdString();
        };

        std::optional<QString> saved = save(c.moment == Moment::build);
        if (saved) {
            holdsAll(*saved);
            EXPECT_FALSE(QFileInfo::exists(takeFolder));
            continue;
        }
        // Not saved: the take is kept whole, offered again and saved once there is room.
        ASSERT_TRUE(QFileInfo::exists(takeFolder));
        EXPECT_TRUE(RecordingRecovery::canRecover(takeFolder));
        disk.empty();
        saved = save(false);
        ASSERT_TRUE(saved) << "saved once there is room";
        holdsAll(*saved);
    }
}

} // namespace
