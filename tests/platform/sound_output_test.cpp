// The simulated desktop's sound output: the played position follows the manual clock while a
// stream plays, up to what it was written; pausing, running dry, flushing and a server that goes.
#include "platform/sim/sim_sound_output.h"
#include "support/test_support.h"

#include <QSignalSpy>

#include <vector>

using platform::SimSoundOutput;
using platform::SoundOutput;
using platform::SoundStream;

namespace {

using namespace std::chrono_literals;

// Drives the simulated output by hand: a test opens streams, writes float frames and moves the
// manual clock with advance(), then compares positions with exact frame counts. At 48 kHz a
// millisecond is 48 frames, so expected values follow directly from the durations. Writing alone
// plays nothing; only the clock moves the position, and never beyond what was written. The output
// keeps a list of its streams as raw pointers while the tests own them, and taking the server away
// reaches the streams through the output.
class SimSoundOutputTest : public testing_support::SimDesktopTest {
protected:
    SimSoundOutput& output() { return desktop().soundOutput(); }
    // `frames` frames of silence written, all of them taken.
    static void fill(SoundStream& stream, qint64 frames)
    {
        // The vector is zero-filled and counts samples, so a frame takes SoundStream::channels of
        // them.
        const std::vector<float> silence(std::size_t(frames) * SoundStream::channels);
        // An ASSERT in a helper leaves only the helper: after a short write the calling test still
        // runs on, with the failure recorded.
        ASSERT_EQ(stream.write(silence.data(), frames), frames);
    }
};

TEST_F(SimSoundOutputTest, ThePlatformOffersTheDesktopsOutput)
{
    // Compares addresses: the platform must hand out the desktop's own object, or a test would
    // steer one output while the program played on another.
    EXPECT_EQ(platform().soundOutput(), &output());
}

TEST_F(SimSoundOutputTest, ThePositionFollowsTheClockUpToWhatWasWritten)
{
    const std::unique_ptr<SoundStream> stream = output().open(500ms);
    ASSERT_EQ(stream->state(), SoundStream::State::playing);
    EXPECT_EQ(stream->bufferFrames(), 24000);
    fill(*stream, 24000);
    struct Step {
        platform::Duration advance;
        qint64 played;
    };
    // A frame is 20.83 µs: the part of one left over is kept for the next step.
    const Step steps[] = {{0ms, 0},   {10ms, 480},   {1us, 480},   {20us, 481}, {20us, 481},
                          {1us, 482}, {100ms, 5282}, {10s, 24000}, {1s, 24000}};
    // Steps add up. After 10 ms and 1 µs the clock stands at 480.048 frames, 20 µs more give
    // 481.008, the next 20 µs 481.968 and the last 1 µs 482.016. Rounding each step by itself
    // would lose these fractions. The 10 s step is held at the 24000 frames written.
    for (const Step& step : steps) {
        advance(step.advance);
        EXPECT_EQ(stream->playedFrames(), step.played) << platform::toSeconds(step.advance);
    }
    EXPECT_EQ(stream->writtenFrames(), 24000);

    // Ran dry, then fed again: playing goes on from the moment the sound came, not from when
    // the buffer ran dry.
    fill(*stream, 4800);
    // 50 ms are 2400 frames on top of the 24000 already played. Counting from the moment of
    // running dry would have finished all 4800 at once.
    advance(50ms);
    EXPECT_EQ(stream->playedFrames(), 24000 + 2400);
    advance(1s);
    EXPECT_EQ(stream->playedFrames(), 28800);
}

TEST_F(SimSoundOutputTest, TheBufferTakesWhatFitsAndFreesAsItPlays)
{
    const std::unique_ptr<SoundStream> stream = output().open(100ms);
    const std::vector<float> second(48000 * SoundStream::channels, 0.25f);
    // 100 ms hold 4800 frames, so a write of 48000 is taken in part and the return value tells how
    // many frames went in.
    EXPECT_EQ(stream->write(second.data(), 48000), 4800);
    EXPECT_EQ(stream->write(second.data(), 48000), 0);
    EXPECT_EQ(stream->writableFrames(), 0);
    advance(25ms);
    // 25 ms play 1200 frames, and exactly that much room comes back.
    EXPECT_EQ(stream->writableFrames(), 1200);
    EXPECT_EQ(stream->write(second.data(), 48000), 1200);
    EXPECT_EQ(stream->writtenFrames(), 6000);
    // A latency below the smallest buffer gets the smallest one.
    EXPECT_EQ(output().open(0ms)->bufferFrames(), 480);
}

TEST_F(SimSoundOutputTest, PausingStopsThePositionAndWritesStillFillTheBuffer)
{
    const std::unique_ptr<SoundStream> stream = output().open(1s);
    fill(*stream, 24000);
    advance(100ms);
    stream->pause();
    EXPECT_EQ(stream->state(), SoundStream::State::paused);
    advance(5s);
    EXPECT_EQ(stream->playedFrames(), 4800);
    fill(*stream, 24000);
    // The buffer holds 48000 frames. 48000 were written and 4800 played before the pause, so 43200
    // are queued and 4800 fit.
    EXPECT_EQ(stream->writableFrames(), 4800);
    stream->resume();
    EXPECT_EQ(stream->state(), SoundStream::State::playing);
    advance(100ms);
    // 4800 frames from before the pause and 4800 after it: the 5 s in between count for nothing.
    EXPECT_EQ(stream->playedFrames(), 9600);
}

TEST_F(SimSoundOutputTest, FlushingDropsWhatIsQueuedAndStartsTheCountAgain)
{
    output().setKeepsSamples(true);
    const std::unique_ptr<SoundStream> stream = output().open(1s);
    const std::vector<float> before(9600 * SoundStream::channels, 0.5f);
    ASSERT_EQ(stream->write(before.data(), 9600), 9600);
    advance(100ms);
    stream->pause();
    stream->flush();
    EXPECT_EQ(stream->playedFrames(), 0);
    EXPECT_EQ(stream->writtenFrames(), 0);
    EXPECT_EQ(stream->writableFrames(), 48000);
    EXPECT_EQ(stream->state(), SoundStream::State::paused) << "a seek keeps the pause";

    const std::vector<float> after(2400 * SoundStream::channels, -0.5f);
    ASSERT_EQ(stream->write(after.data(), 2400), 2400);
    stream->resume();
    advance(1s);
    EXPECT_EQ(stream->playedFrames(), 2400);
    // Must stop the test on failure, as the next check takes the first stream of this list.
    ASSERT_EQ(output().streams(), QList<platform::SimSoundStream*>{
                                      static_cast<platform::SimSoundStream*>(stream.get())});
    EXPECT_EQ(output().streams()[0]->samples(), after)
        << "what was not heard before the flush is gone";
}

TEST_F(SimSoundOutputTest, AServerThatGoesFailsItsStreamsOnceAndNewOnesOpenFailed)
{
    const std::unique_ptr<SoundStream> playing = output().open(1s);
    const std::unique_ptr<SoundStream> paused = output().open(1s);
    const std::unique_ptr<SoundStream> closed = output().open(1s);
    fill(*playing, 48000);
    paused->pause();
    closed->close();
    // A spy counts only what is emitted after it is made, so the three are attached before the
    // server goes.
    QSignalSpy playingFailed(playing.get(), &SoundStream::failed);
    QSignalSpy pausedFailed(paused.get(), &SoundStream::failed);
    QSignalSpy closedFailed(closed.get(), &SoundStream::failed);
    // Three were opened; the closed one has left the list although its object still lives.
    EXPECT_EQ(output().streams().size(), 2);
    advance(250ms);

    output().setServerPresent(false);
    // The repeated call must not make the streams report their failure again.
    output().setServerPresent(false);
    ASSERT_EQ(playingFailed.count(), 1);
    EXPECT_EQ(playingFailed.at(0).at(0).toString(), QStringLiteral("the sound server went away"));
    EXPECT_EQ(pausedFailed.count(), 1);
    EXPECT_EQ(closedFailed.count(), 0);
    EXPECT_EQ(playing->state(), SoundStream::State::failed);
    EXPECT_EQ(closed->state(), SoundStream::State::closed);
    // The position stands where the sound stopped; nothing more is taken.
    advance(1s);
    EXPECT_EQ(playing->playedFrames(), 12000);
    EXPECT_EQ(playing->writableFrames(), 0);
    const float frame[SoundStream::channels] = {};
    EXPECT_EQ(playing->write(frame, 1), 0);
    playing->resume();
    EXPECT_EQ(playing->state(), SoundStream::State::failed);

    // Opening without a server still gives a stream object, already failed, so callers check its
    // state and not for null.
    const std::unique_ptr<SoundStream> opened = output().open(1s);
    EXPECT_EQ(opened->state(), SoundStream::State::failed);
    EXPECT_EQ(opened->write(frame, 1), 0);

    output().setServerPresent(true);
    // The server's return serves streams opened from now on.
    const std::unique_ptr<SoundStream> again = output().open(1s);
    EXPECT_EQ(again->state(), SoundStream::State::playing);
    EXPECT_EQ(again->write(frame, 1), 1);
}

} // namespace
