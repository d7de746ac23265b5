// The program's short sounds played through a private PulseAudio into a null sink, and heard on
// that sink's monitor.
#include "platform/linux/pulse_audio_capture.h"
#include "platform/linux/pulse_system_sounds.h"
#include "private_sound_server.h"
#include "sink_monitor.h"
#include "support/test_support.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using platform::AudioCapture;
using platform::PulseAudioCapture;
using platform::PulseSystemSounds;
using platform::SystemSounds;

namespace {

// The power of `frequency` in the left channel of interleaved stereo samples at 48 kHz.
double shortSoundPower(const std::vector<float>& stereo, double frequency)
{
    const double coefficient =
        2 * std::cos(2 * std::numbers::pi * frequency / AudioCapture::sampleRate);
    double previous = 0, beforePrevious = 0;
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        const double current = stereo[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

TEST(PulseSystemSounds, EachSoundIsShortStartsQuietlyAndIsHeard)
{
    for (const SystemSounds::Sound sound : {SystemSounds::Sound::tink, SystemSounds::Sound::pop}) {
        const std::vector<std::int16_t> samples = PulseSystemSounds::samples(sound);
        ASSERT_FALSE(samples.empty());
        EXPECT_LE(samples.size(), PulseSystemSounds::sampleRate / 5);
        EXPECT_LT(std::abs(int(samples.front())), 200);
        const auto loudest = std::max_element(samples.begin(), samples.end(), [](auto a, auto b) {
            return std::abs(int(a)) < std::abs(int(b));
        });
        EXPECT_GT(std::abs(int(*loudest)), 8000);
    }
}

TEST(PulseSystemSounds, TheTickReachesTheSinksMonitor)
{
    testing_support::PrivateSoundServer server;
    const QString skip = server.start(
        // A quiet tone keeps the sink playing, so its monitor hears at once.
        {"module-null-sink sink_name=speakers sink_properties=device.description=Speakers",
         "module-sine sink=speakers frequency=440"},
        [](const QByteArray& address) { return PulseAudioCapture(address).isConnected(); });
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();

    const testing_support::SinkMonitor monitor(server.address());
    ASSERT_NE(monitor.recording().id, 0) << monitor.recording().error.toStdString();

    PulseSystemSounds sounds(server.address());
    // The tick sweeps down from 2,400 Hz, loudest at its start; the tone at 440 Hz holds neither
    // it nor anything at 3,500 Hz. It is played again now and then until the monitor has heard it.
    QElapsedTimer sincePlayed;
    const bool ticked = testing_support::waitUntil(
        [&] {
            if (!sincePlayed.isValid() || sincePlayed.elapsed() >= 150) {
                sounds.play(SystemSounds::Sound::tink);
                sincePlayed.restart();
            }
            const std::vector<float> heard = monitor.heard();
            const double tick = shortSoundPower(heard, 2380);
            return tick > 1.0 && tick > 20 * shortSoundPower(heard, 3500);
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(ticked);
}

} // namespace
