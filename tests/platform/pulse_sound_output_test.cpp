// Playback through a real sound server: a private PulseAudio with a null sink, started and
// killed by each test on a socket of its own; what is played is heard on the sink's monitor.
#include "platform/linux/pulse_audio_capture.h"
#include "platform/linux/pulse_sound_output.h"
#include "private_sound_server.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <numbers>
#include <vector>

using platform::AudioCapture;
using platform::PulseAudioCapture;
using platform::PulseSoundOutput;
using platform::SoundStream;

namespace {

using namespace std::chrono_literals;

constexpr qint64 second = SoundStream::sampleRate;
constexpr int clicksPerSecond = 10;

// One second of a click every 100 ms: 2 ms of 3 kHz at half level, silence between.
std::vector<float> clickTrack()
{
    std::vector<float> samples(second * SoundStream::channels);
    const qint64 every = second / clicksPerSecond;
    for (qint64 frame = 0; frame < second; ++frame) {
        const qint64 into = frame % every;
        if (into >= second / 500)
            continue;
        const auto value =
            float(0.5 * std::sin(2 * std::numbers::pi * 3000 * double(into) / second));
        samples[std::size_t(frame) * 2] = value;
        samples[std::size_t(frame) * 2 + 1] = value;
    }
    return samples;
}

// Writes what fits of `samples` from frame `done` on; whether all of it is written now.
bool feed(SoundStream& stream, const std::vector<float>& samples, qint64& done)
{
    const qint64 frames = qint64(samples.size()) / SoundStream::channels;
    if (done < frames)
        done += stream.write(samples.data() + done * SoundStream::channels, frames - done);
    return done == frames;
}

// The log's lines about sound output, from any thread.
std::mutex soundLogMutex;
QStringList soundLog;

void keepSoundLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (!message.startsWith(QStringLiteral("Sound output:")))
        return;
    std::lock_guard lock(soundLogMutex);
    soundLog.append(message);
}

class SoundLogCapture final {
public:
    SoundLogCapture() : previous_(qInstallMessageHandler(keepSoundLog))
    {
        std::lock_guard lock(soundLogMutex);
        soundLog.clear();
    }
    ~SoundLogCapture() { qInstallMessageHandler(previous_); }
    SoundLogCapture(const SoundLogCapture&) = delete;
    SoundLogCapture& operator=(const SoundLogCapture&) = delete;

    QStringList lines() const
    {
        std::lock_guard lock(soundLogMutex);
        return soundLog;
    }

private:
    QtMessageHandler previous_;
};

// The played position stays within the frames written, never goes back and never runs ahead
// of the time since the watch began (by more than a little: the server's timing is a guess).
class PositionWatch final {
public:
    explicit PositionWatch(const SoundStream& stream)
        : stream_(stream), first_(stream.playedFrames())
    {
        since_.start();
    }

    qint64 read()
    {
        const qint64 played = stream_.playedFrames();
        const qint64 written = stream_.writtenFrames();
        EXPECT_GE(played, last_) << "the position went back";
        EXPECT_LE(played, written) << "the position passed what was written";
        EXPECT_LE(played - first_, since_.elapsed() * second / 1000 + second / 20)
            << "the position ran ahead of the time";
        last_ = played;
        return played;
    }

private:
    const SoundStream& stream_;
    const qint64 first_;
    QElapsedTimer since_;
    qint64 last_ = 0;
};

class PulseSoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString skip = sound_.start(
            {"module-null-sink sink_name=speakers rate=48000 "
             "sink_properties=device.description=Speakers",
             "module-sine-source source_name=ticks rate=48000 frequency=1000"},
            [](const QByteArray& address) { return PulseAudioCapture(address).isConnected(); });
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
    }

    testing_support::PrivateSoundServer sound_;
};

TEST_F(PulseSoundOutputTest, AClickTrackIsHeardAndThePositionReachesItsLength)
{
    PulseAudioCapture capture(sound_.address());
    std::mutex mutex;
    std::vector<float> heard;
    const AudioCapture::Recording recording = capture.start(
        AudioCapture::Source::systemSound, {},
        [&](const float* samples, int frames, qint64) {
            std::lock_guard lock(mutex);
            heard.insert(heard.end(), samples, samples + frames * AudioCapture::channels);
        },
        [](const QString&) {}, [](const QString&) {});
    ASSERT_NE(recording.id, 0) << recording.error.toStdString();

    PulseSoundOutput output(sound_.address());
    const std::unique_ptr<SoundStream> stream = output.open(100ms);
    ASSERT_EQ(stream->state(), SoundStream::State::playing);
    EXPECT_GE(stream->bufferFrames(), second / 50);
    EXPECT_LE(stream->bufferFrames(), second / 2);

    const std::vector<float> track = clickTrack();
    qint64 done = 0;
    PositionWatch watch(*stream);
    bool boundHeld = true;
    const bool played = testing_support::waitUntil(
        [&] {
            const bool all = feed(*stream, track, done);
            // The buffer is bounded: what is written and not heard never passes it by much
            // (the output's own latency aside).
            boundHeld = boundHeld && stream->writtenFrames() - stream->playedFrames() <=
                                         stream->bufferFrames() + second / 10;
            return all && watch.read() >= second - second / 50;
        },
        30s);
    EXPECT_TRUE(played) << stream->playedFrames();
    EXPECT_TRUE(boundHeld);
    EXPECT_EQ(stream->writtenFrames(), second);
    EXPECT_LE(watch.read(), second);

    // The clicks reached the sink at the stream's rate: onsets 100 ms apart to the frame. The
    // monitor may miss the very start, which the sink rewrites as a stream joins it.
    const auto clickOnsets = [&] {
        std::lock_guard lock(mutex);
        std::vector<qint64> onsets;
        for (std::size_t i = 0; i < heard.size(); i += 2)
            if (std::fabs(heard[i]) > 0.1f &&
                (onsets.empty() || qint64(i / 2) - onsets.back() > second / 20))
                onsets.push_back(qint64(i / 2));
        return onsets;
    };
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return clickOnsets().size() >= std::size_t(clicksPerSecond - 2); }, 30s));
    const std::vector<qint64> onsets = clickOnsets();
    EXPECT_LE(onsets.size(), std::size_t(clicksPerSecond));
    for (std::size_t i = 1; i < onsets.size(); ++i)
        EXPECT_NEAR(onsets[i] - onsets[i - 1], second / clicksPerSecond, 2) << i;
    capture.stop(recording.id);
}

TEST_F(PulseSoundOutputTest, PausingStopsThePositionWhileAnotherStreamPlaysOn)
{
    PulseSoundOutput output(sound_.address());
    const std::unique_ptr<SoundStream> paused = output.open(100ms);
    // The witness stands for the clock: its position moves as the sink plays.
    const std::unique_ptr<SoundStream> witness = output.open(100ms);
    const std::vector<float> silence(std::size_t(10 * second) * SoundStream::channels);
    qint64 pausedDone = 0, witnessDone = 0;
    PositionWatch watch(*paused);
    const auto playUntil = [&](qint64 witnessFrames) {
        return testing_support::waitUntil(
            [&] {
                feed(*paused, silence, pausedDone);
                feed(*witness, silence, witnessDone);
                watch.read();
                return witness->playedFrames() >= witnessFrames;
            },
            30s);
    };
    ASSERT_TRUE(playUntil(second / 5));
    const qint64 beforePause = watch.read();
    EXPECT_GT(beforePause, 0);

    paused->pause();
    EXPECT_EQ(paused->state(), SoundStream::State::paused);
    // The server may still play what it had under way when the pause reached it.
    ASSERT_TRUE(playUntil(witness->playedFrames() + second * 3 / 10));
    const qint64 settled = watch.read();
    EXPECT_LE(settled - beforePause, second / 20);
    ASSERT_TRUE(playUntil(witness->playedFrames() + second * 3 / 10));
    EXPECT_EQ(watch.read(), settled) << "a paused stream's position stands";

    paused->resume();
    EXPECT_EQ(paused->state(), SoundStream::State::playing);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            feed(*paused, silence, pausedDone);
            feed(*witness, silence, witnessDone);
            return watch.read() >= settled + second / 5;
        },
        30s));

    // A seek while paused, playing again at once (before the server has the new stream made).
    paused->pause();
    paused->flush();
    EXPECT_EQ(paused->state(), SoundStream::State::paused);
    paused->resume();
    pausedDone = 0;
    PositionWatch afterSeek(*paused);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            feed(*paused, silence, pausedDone);
            feed(*witness, silence, witnessDone);
            return afterSeek.read() >= second / 5;
        },
        30s));
}

TEST_F(PulseSoundOutputTest, ThePositionStandsWhileTheSinkPlaysNothing)
{
    if (!sound_.pactl({"suspend-sink", "speakers", "1"}))
        GTEST_SKIP() << "pactl is needed to suspend the sink";
    PulseSoundOutput output(sound_.address());
    const std::unique_ptr<SoundStream> stream = output.open(100ms);
    ASSERT_EQ(stream->state(), SoundStream::State::playing);
    // The clock: a tone source recorded, its frames counted as they come.
    PulseAudioCapture capture(sound_.address());
    std::atomic<qint64> recorded{0};
    const AudioCapture::Recording recording = capture.start(
        AudioCapture::Source::microphone, "ticks",
        [&](const float*, int frames, qint64) { recorded += frames; }, [](const QString&) {},
        [](const QString&) {});
    ASSERT_NE(recording.id, 0) << recording.error.toStdString();
    const std::vector<float> silence(std::size_t(10 * second) * SoundStream::channels);
    qint64 done = 0;
    PositionWatch watch(*stream);
    const auto playUntil = [&](const std::function<bool()>& until) {
        return testing_support::waitUntil(
            [&] {
                feed(*stream, silence, done);
                watch.read();
                return until();
            },
            30s);
    };
    ASSERT_TRUE(playUntil([&] { return recorded >= second / 2; }));
    EXPECT_GT(stream->writtenFrames(), 0);
    EXPECT_EQ(watch.read(), 0) << "nothing is heard of a suspended sink";

    ASSERT_TRUE(sound_.pactl({"suspend-sink", "speakers", "0"}));
    EXPECT_TRUE(playUntil([&] { return stream->playedFrames() >= second / 5; }));
    capture.stop(recording.id);
}

TEST_F(PulseSoundOutputTest, FlushingDropsTheQueueAndCountsAgainFromZero)
{
    PulseSoundOutput output(sound_.address());
    const std::unique_ptr<SoundStream> stream = output.open(500ms);
    // The witness stands for the clock: its position moves as the sink plays.
    const std::unique_ptr<SoundStream> witness = output.open(100ms);
    const std::vector<float> silence(std::size_t(10 * second) * SoundStream::channels);
    const std::vector<float> track = clickTrack();
    qint64 done = 0, witnessDone = 0;
    {
        PositionWatch watch(*stream);
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                feed(*stream, track, done);
                feed(*witness, silence, witnessDone);
                return watch.read() >= second / 10;
            },
            30s));
    }
    ASSERT_LT(stream->playedFrames(), stream->writtenFrames()) << "sound still queued";

    stream->flush();
    const qint64 flushedAt = witness->playedFrames();
    EXPECT_EQ(stream->writtenFrames(), 0);
    EXPECT_EQ(stream->playedFrames(), 0);
    EXPECT_EQ(stream->state(), SoundStream::State::playing);

    // A quarter of a second after the seek: heard to its end in about as long, not at once.
    const std::vector<float> quarter(track.begin(), track.begin() + second / 4 * 2);
    done = 0;
    PositionWatch watch(*stream);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            feed(*witness, silence, witnessDone);
            return feed(*stream, quarter, done) && watch.read() >= second / 4 - second / 100;
        },
        30s))
        << stream->playedFrames();
    EXPECT_GE(witness->playedFrames() - flushedAt, second / 4 - second / 20);
    EXPECT_EQ(stream->writtenFrames(), second / 4);
    EXPECT_LE(watch.read(), second / 4);
}

TEST_F(PulseSoundOutputTest, AServerKilledMidPlayFailsTheStreamOnceWithOneLogLine)
{
    SoundLogCapture log;
    PulseSoundOutput output(sound_.address());
    const std::unique_ptr<SoundStream> stream = output.open(100ms);
    QSignalSpy failed(stream.get(), &SoundStream::failed);
    const std::vector<float> silence(std::size_t(10 * second) * SoundStream::channels);
    qint64 done = 0;
    PositionWatch watch(*stream);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            feed(*stream, silence, done);
            return watch.read() >= second / 10;
        },
        30s));

    sound_.kill();
    // The player goes on writing as the failure comes; none of it waits or logs again.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            feed(*stream, silence, done);
            watch.read();
            return failed.count() > 0;
        },
        30s));
    EXPECT_EQ(stream->state(), SoundStream::State::failed);
    const qint64 stopped = watch.read();
    for (int i = 0; i < 100; ++i)
        feed(*stream, silence, done);
    stream->pause();
    stream->resume();
    stream->flush();
    EXPECT_EQ(stream->writableFrames(), 0);
    EXPECT_EQ(watch.read(), stopped);
    EXPECT_EQ(stream->state(), SoundStream::State::failed);
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 1);
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("went away")))
        << log.lines()[0].toStdString();

    // Later streams open failed: said once more, not at each open.
    for (int i = 0; i < 3; ++i) {
        const std::unique_ptr<SoundStream> later = output.open(100ms);
        EXPECT_EQ(later->state(), SoundStream::State::failed);
        const float frame[SoundStream::channels] = {};
        EXPECT_EQ(later->write(frame, 1), 0);
    }
    EXPECT_EQ(log.lines().size(), 2) << log.lines().join('\n').toStdString();
}

TEST(PulseSoundOutput, WithoutAServerStreamsOpenFailedAndTheLogSaysSoOnce)
{
    SoundLogCapture log;
    QTemporaryDir folder;
    PulseSoundOutput output("unix:" + folder.filePath(QStringLiteral("nobody")).toUtf8());
    for (int i = 0; i < 3; ++i) {
        const std::unique_ptr<SoundStream> stream = output.open(100ms);
        QSignalSpy failed(stream.get(), &SoundStream::failed);
        EXPECT_EQ(stream->state(), SoundStream::State::failed);
        const float frame[SoundStream::channels] = {};
        EXPECT_EQ(stream->write(frame, 1), 0);
        EXPECT_EQ(stream->playedFrames(), 0);
        stream->close();
        EXPECT_EQ(stream->state(), SoundStream::State::closed);
        QCoreApplication::processEvents();
        EXPECT_EQ(failed.count(), 0) << "a stream that opens failed is not told again";
    }
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
}

} // namespace
