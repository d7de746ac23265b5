// Sound recorded from a real sound server: a private PulseAudio with a null sink that a sine
// player plays into, and a sine source standing for a microphone, started and stopped by each
// test on a socket of its own. The tones are found by the Goertzel filter.
#include "platform/linux/pulse_audio_capture.h"
#include "private_sound_server.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <numbers>
#include <pulse/pulseaudio.h>
#include <vector>

using platform::AudioCapture;
using platform::PulseAudioCapture;

namespace {

// The two tones lie far enough apart to show which source was recorded. In the half second that is
// measured they make 220 and 500 whole cycles, so one tone adds almost nothing to the power found
// for the other.
constexpr int playedTone = 440;
constexpr int microphoneTone = 1000;

// The power of `frequency` in the left channel of interleaved stereo samples.
double tonePower(const std::vector<float>& stereo, double frequency)
{
    // The samples must be at AudioCapture::sampleRate; at another rate the filter would be tuned
    // to a different pitch.
    const double coefficient =
        2 * std::cos(2 * std::numbers::pi * frequency / AudioCapture::sampleRate);
    double previous = 0, beforePrevious = 0;
    // Steps of two visit the even indexes, which are the left channel only as long as the vector
    // begins on a whole frame.
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        const double current = stereo[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // The squared magnitude, so the phase at which the recording began does not matter. It grows
    // with the number of samples: compare only results taken over the same length. An empty vector
    // gives 0.
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

// Ends every record stream of the server as its administrator would, the sources staying: how
// many it ended, or -1 when the server could not be asked.
int killRecordStreams(const QByteArray& server)
{
    // A connection of its own, apart from the capture under test. No thread runs this loop:
    // callbacks come only from inside pa_mainloop_iterate.
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Tavelin test");
    int ended = -1;
    // Runs the loop until `done` holds, which is checked before the first iteration. Each
    // iteration blocks until something happens, and there is no time limit; false means that the
    // loop itself failed.
    auto until = [&](const std::function<bool()>& done) {
        while (!done())
            if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
                return false;
        return true;
    };
    // Cancelled counts as finished too, so a connection lost meanwhile ends the wait instead of
    // hanging it.
    auto finished = [](pa_operation* operation) {
        return [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; };
    };
    // Connecting only begins here. The wait ends on ready or on a state that is no longer good,
    // and the last check tells the two apart.
    if (pa_context_connect(context, server.constData(), PA_CONTEXT_NOFLAGS, nullptr) >= 0 &&
        until([&] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) ||
                           pa_context_get_state(context) == PA_CONTEXT_READY; }) &&
        pa_context_get_state(context) == PA_CONTEXT_READY) {
        // The indexes are gathered first and the streams killed after the listing is complete. The
        // callback writes through a pointer to this vector, so it has to live until the listing
        // has finished.
        std::vector<uint32_t> streams;
        pa_operation* listing = pa_context_get_source_output_info_list(
            context,
            [](pa_context*, const pa_source_output_info* info, int eol, void* data) {
                // The last call carries no entry: `eol` is positive at the end of the list and
                // negative on an error.
                if (eol == 0 && info)
                    static_cast<std::vector<uint32_t>*>(data)->push_back(info->index);
            },
            &streams);
        if (listing && until(finished(listing))) {
            // The server has answered: from here no streams at all is 0, not the -1 of a failure.
            ended = 0;
            for (uint32_t stream : streams) {
                pa_operation* kill =
                    pa_context_kill_source_output(context, stream, nullptr, nullptr);
                if (kill && until(finished(kill)))
                    ++ended;
                if (kill)
                    pa_operation_unref(kill);
            }
        }
        // The caller owns a reference to each operation. The context goes before the loop, whose
        // API it uses.
        if (listing)
            pa_operation_unref(listing);
    }
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return ended;
}

class PulseAudioCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink is listed ahead of the sine player that names it as its target. A text that
        // comes back is the reason why the test cannot run here.
        const QString skip = sound_.start(
            {"module-null-sink sink_name=speakers sink_properties=device.description=Speakers",
             "module-sine sink=speakers frequency=" + QString::number(playedTone),
             "module-sine-source source_name=mic rate=48000 frequency=" +
                 QString::number(microphoneTone)},
            [](const QByteArray& address) { return PulseAudioCapture(address).isConnected(); });
        // Returns from SetUp at once, and the test body is then not run, so no test sees an empty
        // `server_`.
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        server_ = sound_.address();
    }

    bool pactl(const QStringList& arguments) { return sound_.pactl(arguments); }

    // Collects the recording's samples until there are half a second's.
    struct Collected {
        // Guards the three fields below, which the callbacks write while the test reads them.
        std::mutex mutex;
        std::vector<float> samples;
        // An empty text means that it has not happened; `ending` and `failure` stay apart so that
        // a test can tell a lost input from a failed recording.
        QString ending;
        QString failure;
        // Takes the mutex itself, so it must not be called by code that already holds it.
        std::size_t size()
        {
            std::lock_guard lock(mutex);
            return samples.size();
        }
    };
    // The callbacks keep a reference to `collected`, so it must outlive the recording.
    AudioCapture::Recording record(PulseAudioCapture& capture, AudioCapture::Source source,
                                   const QByteArray& input, Collected& collected)
    {
        return capture.start(
            source, input,
            [&collected](const float* samples, int frames, qint64) {
                std::lock_guard lock(collected.mutex);
                // `frames` counts whole frames, not floats: 480 frames of two channels append 960
                // floats.
                collected.samples.insert(collected.samples.end(), samples,
                                         samples + frames * AudioCapture::channels);
            },
            [&collected](const QString& reason) {
                std::lock_guard lock(collected.mutex);
                collected.ending = reason;
            },
            [&collected](const QString& error) {
                std::lock_guard lock(collected.mutex);
                collected.failure = error;
            });
    }

    testing_support::PrivateSoundServer sound_;
    QByteArray server_;
};

TEST_F(PulseAudioCaptureTest, EachSourceHoldsItsOwnTone)
{
    // `input` is what is asked for and `recorded` the source name that must be reported back;
    // system sound names no input and resolves to the sink's monitor.
    struct Case {
        AudioCapture::Source source;
        QByteArray input;
        QByteArray recorded;
        int tone;
        int otherTone;
    };
    const Case cases[] = {
        {AudioCapture::Source::systemSound, {}, "speakers.monitor", playedTone, microphoneTone},
        {AudioCapture::Source::microphone, "mic", "mic", microphoneTone, playedTone},
    };
    // Shared by both cases, so the second also covers starting another source after a stop.
    PulseAudioCapture capture(server_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded.toStdString());
        Collected collected;
        const AudioCapture::Recording recording = record(capture, c.source, c.input, collected);
        ASSERT_NE(recording.id, 0) << recording.error.toStdString();
        EXPECT_EQ(recording.input, c.recorded);
        // Counted in floats: half a second of frames times the channels.
        const std::size_t wanted = AudioCapture::sampleRate * AudioCapture::channels / 2;
        EXPECT_TRUE(testing_support::waitUntil([&] { return collected.size() >= wanted; },
                                               std::chrono::seconds(30)));
        // Stopped before `collected` goes out of scope at the end of this round.
        capture.stop(recording.id);
        std::vector<float> samples;
        {
            std::lock_guard lock(collected.mutex);
            samples = collected.samples;
        }
        // Must hold before the erase below, which would otherwise reach back past the beginning of
        // the vector.
        ASSERT_GE(samples.size(), wanted);
        // The first fragments may be the stream's start: the last half second is measured.
        samples.erase(samples.begin(), samples.end() - std::ptrdiff_t(wanted));
        const double tone = tonePower(samples, c.tone);
        // A hundred times the power is ten times the amplitude.
        EXPECT_GT(tone, 100 * tonePower(samples, c.otherTone));
        // Nothing plays 3000 Hz, so noise spread over all frequencies fails here.
        EXPECT_GT(tone, 100 * tonePower(samples, 3000));
        EXPECT_TRUE(collected.ending.isEmpty());
    }
}

TEST_F(PulseAudioCaptureTest, ListsTheMicrophonesAndNotTheMonitors)
{
    PulseAudioCapture capture(server_);
    const QList<platform::AudioInput> inputs = capture.microphones();
    // The null sink brings a monitor source along, so the server has two sources and only one may
    // be listed.
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].id, "mic");
}

// The list changes only when an input comes or goes: its volume, its mute or the default input
// changing tell nothing.
TEST_F(PulseAudioCaptureTest, OnlyAMicrophoneComingOrGoingTellsOfAChange)
{
    PulseAudioCapture capture(server_);
    QSignalSpy changed(&capture, &AudioCapture::microphonesChanged);
    ASSERT_TRUE(pactl({"set-source-volume", "mic", "50%"}));
    ASSERT_TRUE(pactl({"set-source-mute", "mic", "1"}));
    ASSERT_TRUE(pactl({"set-default-source", "speakers.monitor"}));
    ASSERT_TRUE(pactl({"set-default-source", "mic"}));
    // A request of its own on the connection: the server's events before it have come.
    ASSERT_EQ(capture.microphones().size(), 1);
    // Delivers signals still queued for this thread; without it a count of 0 could merely mean not
    // delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);

    // The counterpart: the same spy must now fire, which shows that the silence above was not a
    // dead subscription.
    ASSERT_TRUE(pactl({"load-module", "module-sine-source", "source_name=second", "rate=48000"}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return changed.count() > 0; },
                                           std::chrono::seconds(30)));
    EXPECT_EQ(capture.microphones().size(), 2);
}

TEST_F(PulseAudioCaptureTest, AMissingMicrophoneRecordsTheDefaultAndSaysWhich)
{
    PulseAudioCapture capture(server_);
    Collected collected;
    const AudioCapture::Recording recording =
        record(capture, AudioCapture::Source::microphone, "unplugged", collected);
    ASSERT_NE(recording.id, 0) << recording.error.toStdString();
    // The name reported is the source really recorded, not the one asked for.
    EXPECT_EQ(recording.input, "mic");
    capture.stop(recording.id);
}

TEST_F(PulseAudioCaptureTest, UnloadingTheMicrophoneEndsItsRecording)
{
    PulseAudioCapture capture(server_);
    Collected collected;
    const AudioCapture::Recording recording =
        record(capture, AudioCapture::Source::microphone, "mic", collected);
    ASSERT_NE(recording.id, 0) << recording.error.toStdString();
    // Samples must have arrived first, so that the microphone is lost in the middle of a running
    // recording.
    ASSERT_TRUE(testing_support::waitUntil([&] { return collected.size() > 0; },
                                           std::chrono::seconds(30)));
    EXPECT_GT(capture.takePeak(recording.id), 0.01f) << "the meter reads the sine source";
    // Unloads by module name; the player module-sine has another name and stays.
    ASSERT_TRUE(pactl({"unload-module", "module-sine-source"}));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            std::lock_guard lock(collected.mutex);
            return !collected.ending.isEmpty();
        },
        std::chrono::seconds(30)));
    // Held to the end of the test, so `collected.size()` cannot be used below. Locals go in
    // reverse order, so it is released before `collected` and `capture` are destroyed.
    std::lock_guard lock(collected.mutex);
    EXPECT_EQ(collected.ending, QStringLiteral("microphone lost"));
    EXPECT_TRUE(collected.failure.isEmpty()) << "a lost input is not a failed recording";
    EXPECT_EQ(capture.droppedBuffers(recording.id), 0u);
}

// The server ends the recording stream while the microphone stays: the recording fails with
// the server's reason instead of losing the microphone, which can be recorded again at once.
TEST_F(PulseAudioCaptureTest, AStreamTheServerEndsFailsTheRecordingAndTheMicrophoneStays)
{
    PulseAudioCapture capture(server_);
    Collected collected;
    const AudioCapture::Recording recording =
        record(capture, AudioCapture::Source::microphone, "mic", collected);
    ASSERT_NE(recording.id, 0) << recording.error.toStdString();
    ASSERT_TRUE(testing_support::waitUntil([&] { return collected.size() > 0; },
                                           std::chrono::seconds(30)));
    // This recording is the only one on the private server: 0 would mean that there was no stream
    // to end, -1 that the server was not reached.
    ASSERT_EQ(killRecordStreams(server_), 1);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            std::lock_guard lock(collected.mutex);
            // Waits for either outcome, so a wrong one is reported below with its text instead of
            // running into the time limit.
            return !collected.failure.isEmpty() || !collected.ending.isEmpty();
        },
        std::chrono::seconds(30)));
    {
        // The block releases the mutex before the stop below, so no callback has to wait for it
        // meanwhile.
        std::lock_guard lock(collected.mutex);
        EXPECT_TRUE(collected.ending.isEmpty()) << collected.ending.toStdString();
        EXPECT_TRUE(collected.failure.startsWith(QStringLiteral("the sound server ended")))
            << collected.failure.toStdString();
    }
    capture.stop(recording.id);
    // A fresh collection: samples left from the first recording would satisfy the wait below at
    // once.
    Collected again;
    const AudioCapture::Recording restarted =
        record(capture, AudioCapture::Source::microphone, "mic", again);
    ASSERT_NE(restarted.id, 0) << restarted.error.toStdString();
    EXPECT_TRUE(testing_support::waitUntil([&] { return again.size() > 0; },
                                           std::chrono::seconds(30)));
    capture.stop(restarted.id);
}

} // namespace
