// A track's sound read for the recogniser: 16 kHz mono over exactly the span asked for.
#include "editor/tracks/captions/recording_caption_audio.h"

#include "media/test_media.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// A sound file of 3 s: silent for its first second, then a 440 Hz tone.
class CaptionAudio : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sound.path = dir.filePath("mic.m4a");
        sound.start = 2;
        sound.length = 3;
        sound.kind = RecordingProject::Track::Kind::microphone;
        const QString error = test_media::writeGeneratedSound(sound.path, 3, [](qint64 frame) {
            return frame < 48000 ? 0.0f : float(0.5 * std::sin(2 * std::numbers::pi * 440 * double(frame) / 48000));
        });
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    std::vector<float> read(double from, double to)
    {
        const std::atomic<bool> cancel = false;
        auto outcome = RecordingCaptionAudio::read(sound, from, to, cancel);
        auto* samples = std::get_if<std::vector<float>>(&outcome);
        EXPECT_TRUE(samples) << from << "…" << to;
        return samples ? std::move(*samples) : std::vector<float>();
    }

    QTemporaryDir dir;
    RecordingMedia::Sound sound;
};

namespace {

// The first sample louder than `level`, or −1.
qsizetype firstLoud(const std::vector<float>& samples, float level)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > level)
            return qsizetype(i);
    return -1;
}

} // namespace

TEST_F(CaptionAudio, TheSpanIsFilledWithTheTrackAndSilenceAroundIt)
{
    // The recording from 0 to 6 s: silence to 3 s (the track starts at 2, its tone at 3),
    // the tone to 5 s, where the track ends, then silence again.
    const std::vector<float> samples = read(0, 6);
    ASSERT_EQ(samples.size(), 96000u);
    EXPECT_NEAR(double(firstLoud(samples, 0.1f)) / 16000, 3.0, 0.03);
    float loudest = 0;
    for (std::size_t i = 3 * 16000 + 800; i < 5 * 16000 - 800; ++i)
        loudest = std::max(loudest, std::abs(samples[i]));
    EXPECT_GT(loudest, 0.45); // both channels mixed down
    EXPECT_LT(loudest, 1.0);
    for (std::size_t i = 5 * 16000; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0.0f) << i;

    // From inside the tone: its index 0 is the asked time.
    const std::vector<float> later = read(4, 4.5);
    ASSERT_EQ(later.size(), 8000u);
    for (std::size_t i = 0; i + 16 < later.size(); i += 997)
        EXPECT_NEAR(later[i], samples[64000 + i], 0.02) << i;
}

TEST_F(CaptionAudio, TheCountFollowsTheSpanAlone)
{
    EXPECT_TRUE(read(1, 1 + 1.0 / 40000).empty());
    EXPECT_EQ(read(10, 55).size(), 720000u); // wholly after the track: silence
    EXPECT_EQ(firstLoud(read(10, 55), 0.0f), -1);
    sound.path = dir.filePath("missing.m4a");
    EXPECT_EQ(read(-5, -4).size(), 16000u); // outside the track: nothing opened
    const std::atomic<bool> cancel = false;
    const auto missing = RecordingCaptionAudio::read(sound, 2, 3, cancel);
    const auto* stop = std::get_if<RecordingCaptionStop>(&missing);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->kind, RecordingCaptionStop::Kind::fault);
    EXPECT_TRUE(stop->why.contains("missing.m4a")) << stop->why.toStdString();
}

TEST_F(CaptionAudio, ACancelledReadGivesNoSamples)
{
    const std::atomic<bool> cancel = true;
    const auto outcome = RecordingCaptionAudio::read(sound, 0, 6, cancel);
    const auto* stop = std::get_if<RecordingCaptionStop>(&outcome);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->kind, RecordingCaptionStop::Kind::cancelled);
}
