// The microphone meter on the simulated sound recording: its scale, its fall, its pace of at
// most 20 updates a second, the microphone it really meters, and values late after a stop.
#include "platform/sim/sim_audio_capture.h"
#include "recorder/recording_microphone_meter.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using platform::SimAudioCapture;

namespace {

constexpr qint64 meterMs = 1'000'000;

class RecordingMicrophoneMeterTest : public ::testing::Test {
protected:
    // A block of stereo sound whose loudest sample is `peak`, at `ms` on the host clock.
    void feed(float peak, qint64 ms)
    {
        capture.feed(lastRecording(), {peak * 0.5f, -peak, 0.0f, 0.0f}, ms * meterMs);
        QCoreApplication::processEvents();
    }
    int lastRecording()
    {
        // The simulated service numbers recordings from 1 in order.
        return started;
    }
    // Starts the meter and waits until its recording runs and the main thread heard of it.
    void start(std::optional<QByteArray> input = std::nullopt)
    {
        meter.start(input);
        ++started;
        meter.settle();
        ASSERT_TRUE(capture.isRunning(started));
        QCoreApplication::processEvents();
    }

    SimAudioCapture capture;
    RecordingMicrophoneMeter meter{capture};
    int started = 0;
};

TEST_F(RecordingMicrophoneMeterTest, ScaleRunsFromMinusFiftyDecibelsToFullScale)
{
    struct Case {
        float peak;
        double level;
    };
    for (const Case& c : {Case{1.0f, 1.0}, Case{0.1f, 0.6}, Case{0.01f, 0.2},
                          Case{0.003f, 0.0}, Case{0.0f, 0.0}, Case{2.0f, 1.0}})
        EXPECT_NEAR(RecordingMicrophoneMeter::levelOf(c.peak), c.level, 1e-6) << c.peak;
}

TEST_F(RecordingMicrophoneMeterTest, RisesAtOnceAndFallsByThirtyPercentAnUpdate)
{
    start();
    feed(1.0f, 0);
    EXPECT_DOUBLE_EQ(meter.level(), 1.0);
    feed(0.0f, 50);
    EXPECT_NEAR(meter.level(), 0.7, 1e-6);
    feed(0.0f, 100);
    EXPECT_NEAR(meter.level(), 0.49, 1e-6);
    feed(0.1f, 150);
    EXPECT_NEAR(meter.level(), 0.6, 1e-6) << "a louder peak shows at once";
}

TEST_F(RecordingMicrophoneMeterTest, APeakBetweenUpdatesIsShownAtTheNextOne)
{
    start();
    feed(0.01f, 0);
    feed(1.0f, 20);
    EXPECT_NEAR(meter.level(), 0.2, 1e-6) << "no update before 50 ms";
    feed(0.01f, 60);
    EXPECT_DOUBLE_EQ(meter.level(), 1.0) << "the peak of the blocks since the last update";
}

TEST_F(RecordingMicrophoneMeterTest, MetersTheDefaultMicrophoneWhenTheOneAskedForIsMissing)
{
    capture.setMicrophones({{"desk", "Desk"}, {"headset", "Headset"}}, "desk");
    start(QByteArray("headset"));
    EXPECT_EQ(meter.input(), "headset");
    start(QByteArray("unplugged"));
    EXPECT_EQ(meter.input(), "desk") << "the panel shows the input really metered";
    EXPECT_EQ(capture.runningCount(), 1) << "the earlier recording ended";
}

TEST_F(RecordingMicrophoneMeterTest, StopShowsZeroAndDropsValuesOnTheirWay)
{
    start();
    feed(1.0f, 0);
    ASSERT_DOUBLE_EQ(meter.level(), 1.0);
    // A value measured but not yet shown when the meter stops.
    capture.feed(lastRecording(), {0.5f, 0.5f}, 100 * meterMs);
    meter.stop();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(meter.level(), 0.0);
    EXPECT_TRUE(meter.input().isEmpty());
    meter.settle();
    EXPECT_EQ(capture.runningCount(), 0);
}

// The sound service may wait for its server: the meter's recordings start and stop on its own
// queue, never on the main thread, and a stop made while a start is still under way wins.
class HeldCapture final : public platform::AudioCapture {
public:
    QList<platform::AudioInput> microphones() const override { return {}; }
    std::optional<QByteArray> defaultMicrophone() const override { return QByteArray("mic"); }
    Recording start(Source, const QByteArray&, SamplesHandler, EndHandler, ErrorHandler) override
    {
        std::unique_lock lock(mutex);
        startedOn = std::this_thread::get_id();
        ++starts;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        ++running;
        return {starts, QByteArray("mic"), {}};
    }
    void stop(int) override
    {
        const std::lock_guard lock(mutex);
        --running;
    }
    float takePeak(int) override { return 0; }
    quint64 droppedBuffers(int) const override { return 0; }

    void release()
    {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    std::mutex mutex; // guards what follows
    std::condition_variable changed;
    bool released = false;
    int starts = 0;
    int running = 0;
    std::thread::id startedOn;
};

TEST(RecordingMicrophoneMeterQueue, StartsAndStopsOffTheMainThreadAndTheLatestCallWins)
{
    HeldCapture capture;
    {
        RecordingMicrophoneMeter meter(capture);
        meter.start(std::nullopt);
        // The main thread has it back while the service still waits.
        ASSERT_TRUE(testing_support::waitUntil([&] {
            const std::lock_guard lock(capture.mutex);
            return capture.starts == 1;
        }));
        meter.stop();
        EXPECT_DOUBLE_EQ(meter.level(), 0.0);
        capture.release();
        ASSERT_TRUE(testing_support::waitUntil([&] {
            const std::lock_guard lock(capture.mutex);
            return capture.running == 0;
        })) << "the recording that came up after the stop is stopped again";
        QCoreApplication::processEvents();
        EXPECT_TRUE(meter.input().isEmpty());
        const std::lock_guard lock(capture.mutex);
        EXPECT_NE(capture.startedOn, std::this_thread::get_id());
    }
    EXPECT_EQ(capture.running, 0);
}

} // namespace
