#include "media/test_media.h"
#include "editor/composition/recording_sound_shaping.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using Channel = RecordingAudioMix::Channel;
using Cleanup = RecordingAudioMix::Cleanup;

std::vector<RecordingSoundChannel> channelsOf(std::vector<float>& samples, int channels)
{
    std::vector<RecordingSoundChannel> list;
    for (int k = 0; k < channels; ++k)
        list.push_back({samples.data() + k, channels});
    return list;
}

TEST(RecordingSoundShaping, ChoosesTheMicrophoneChannel)
{
    struct Case {
        const char* name;
        Channel channel;
        int channels;
        std::vector<float> in;
        std::vector<float> out;
    };
    for (const Case& c : {Case{"stereo left", Channel::left, 2, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.1f, 0.3f, 0.3f}},
                          Case{"stereo right", Channel::right, 2, {0.1f, 0.2f, 0.3f, 0.4f}, {0.2f, 0.2f, 0.4f, 0.4f}},
                          Case{"mono right is left alone", Channel::right, 1, {0.1f, 0.2f}, {0.1f, 0.2f}},
                          Case{"both changes nothing", Channel::both, 2, {0.1f, 0.2f}, {0.1f, 0.2f}}}) {
        std::vector<float> samples = c.in;
        const RecordingSoundShaping shaping{1, c.channel, Cleanup::off};
        shaping.apply(channelsOf(samples, c.channels), int(samples.size()) / c.channels, nullptr);
        EXPECT_EQ(samples, c.out) << c.name;
    }

    // One buffer per channel: the first receives the second's samples.
    std::vector<float> first{0.1f, 0.2f};
    std::vector<float> second{0.5f, 0.6f};
    const RecordingSoundShaping right{1, Channel::right, Cleanup::off};
    right.apply(std::vector<RecordingSoundChannel>{{first.data(), 1}, {second.data(), 1}}, 2, nullptr);
    EXPECT_EQ(first, second);
    // A buffer without data: nothing is done.
    first = {0.1f, 0.2f};
    right.apply(std::vector<RecordingSoundChannel>{{nullptr, 1}, {second.data(), 1}}, 2, nullptr);
    right.apply(std::vector<RecordingSoundChannel>{{first.data(), 1}, {nullptr, 1}}, 2, nullptr);
    EXPECT_EQ(first, (std::vector<float>{0.1f, 0.2f}));
}

TEST(RecordingSoundShaping, BoostsUnderFullScale)
{
    std::vector<float> samples{0.2f, 0.5f, -0.3f, 0.1f};
    const RecordingSoundShaping shaping{4, Channel::both, Cleanup::off};
    shaping.apply(channelsOf(samples, 2), 2, nullptr);
    EXPECT_FLOAT_EQ(samples[0], 0.8f);
    EXPECT_FLOAT_EQ(samples[3], 0.4f);
    EXPECT_GT(samples[1], 0.999f);
    EXPECT_LE(samples[1], 1.0f);
    EXPECT_LT(samples[2], -0.99f);
    EXPECT_GE(samples[2], -1.0f);
    // The bend is smooth and keeps the order of loudness.
    for (float x = 0; x < 3; x += 0.01f) {
        EXPECT_LE(recordingSoftClip(x), recordingSoftClip(x + 0.01f));
        EXPECT_LE(recordingSoftClip(x), 1.0f);
        EXPECT_EQ(recordingSoftClip(-x), -recordingSoftClip(x));
    }
    EXPECT_EQ(recordingSoftClip(0.9f), 0.9f);
    EXPECT_EQ(recordingSoftClip(std::nanf("")), 0.0f);
}

TEST(RecordingSoundTap, IsMadeOnlyWhenNeededAndPassesOtherFormatsThrough)
{
    EXPECT_FALSE(RecordingSoundTap::make({1, Channel::both, Cleanup::off}));
    ASSERT_TRUE(RecordingSoundTap::make({1, Channel::left, Cleanup::off}));
    std::unique_ptr<RecordingSoundTap> tap = RecordingSoundTap::make({4, Channel::right, Cleanup::strong});
    ASSERT_TRUE(tap);
    tap->prepare({false, 16, 48000, 2});
    EXPECT_FALSE(tap->usable());
    EXPECT_FALSE(tap->cleaner());
    std::vector<float> samples{0.1f, 0.2f, 0.3f, 0.4f};
    tap->process(samples.data(), 2);
    EXPECT_EQ(samples, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    tap->prepare({true, 32, 44100, 2});
    EXPECT_TRUE(tap->usable());
    ASSERT_TRUE(tap->cleaner());
    EXPECT_EQ(tap->cleaner()->rate(), 44100);
}

TEST(RecordingVoiceCleanup, WorksAtItsLevelsAndRate)
{
    struct Case {
        Cleanup level;
        double rate;
        double working;
        double noiseCut;
        double levelRange;
    };
    for (const Case& c : {Case{Cleanup::light, 48000, 48000, 12, 6}, Case{Cleanup::strong, 16000, 16000, 24, 12},
                          Case{Cleanup::light, std::nan(""), 48000, 12, 6}, Case{Cleanup::strong, 4000, 8000, 24, 12}}) {
        const RecordingVoiceCleanup cleaner(c.level, c.rate);
        EXPECT_EQ(cleaner.rate(), c.working) << c.rate;
        EXPECT_EQ(cleaner.noiseCut(), c.noiseCut) << c.rate;
        EXPECT_EQ(cleaner.levelRange(), c.levelRange) << c.rate;
    }
}

// Ten seconds of a room's noise at about −50 dBFS with a 440 Hz tone peaking at −20 dBFS
// sounding in the first half of every second, as words do, through a tap with the clean-up, in
// blocks of 10 ms.
struct CleanedTake {
    static constexpr int rate = 48000;
    std::vector<float> in;
    std::vector<float> out;
    int lag = 0;

    explicit CleanedTake(Cleanup level)
    {
        std::mt19937 random(7);
        std::normal_distribution<float> noise(0, 0.0032f);
        const int frames = rate * 10;
        in.resize(std::size_t(frames) * 2);
        for (int i = 0; i < frames; ++i) {
            const bool sounding = i % rate < rate / 2;
            const float tone = sounding ? float(0.1 * std::sin(2 * M_PI * 440 * i / rate)) : 0.0f;
            in[std::size_t(i) * 2] = in[std::size_t(i) * 2 + 1] = tone + noise(random);
        }
        std::unique_ptr<RecordingSoundTap> tap = RecordingSoundTap::make({1, Channel::both, level});
        tap->prepare({true, 32, rate, 2});
        lag = tap->latency();
        out = in;
        for (int at = 0; at < frames; at += rate / 100)
            tap->process(out.data() + std::size_t(at) * 2, rate / 100);
    }
    // The RMS of the left channel over [from, to) seconds of the input, or the same stretch of
    // the output (which comes `lag` frames late).
    double rms(const std::vector<float>& samples, double from, double to, int shift) const
    {
        double sum = 0;
        const auto a = qsizetype(from * rate) + shift;
        const auto b = qsizetype(to * rate) + shift;
        for (qsizetype i = a; i < b; ++i)
            sum += double(samples[std::size_t(i) * 2]) * samples[std::size_t(i) * 2];
        return std::sqrt(sum / double(b - a));
    }
    double tone(const std::vector<float>& samples, double from, double to, int shift) const
    {
        return test_media::toneStrength(samples, rate, qsizetype(from * rate) + shift, qsizetype((to - from) * rate),
                                        440);
    }
};

double ratioDecibels(double ratio)
{
    return 20 * std::log10(ratio);
}

TEST(RecordingVoiceCleanup, LowersTheNoiseFloorAndKeepsTheTone)
{
    for (const Cleanup level : {Cleanup::light, Cleanup::strong}) {
        const CleanedTake take(level);
        const char* name = level == Cleanup::light ? "light" : "strong";
        // Once the noise is learnt: between the tones, the noise is at least 10 dB lower.
        for (double gap = 4.5; gap < 10; gap += 1) {
            const double before = take.rms(take.in, gap + 0.15, gap + 0.45, 0);
            const double after = take.rms(take.out, gap + 0.15, gap + 0.45, take.lag);
            EXPECT_LT(ratioDecibels(after / before), -10) << name << " at " << gap;
        }
        // The tone keeps its level within 1 dB.
        for (double on = 4; on < 10; on += 1) {
            const double before = take.tone(take.in, on + 0.1, on + 0.4, 0);
            const double after = take.tone(take.out, on + 0.1, on + 0.4, take.lag);
            EXPECT_NEAR(ratioDecibels(after / before), 0, 1) << name << " at " << on;
        }
    }
}

TEST(RecordingVoiceCleanup, ComesOutByItsLatency)
{
    const CleanedTake take(Cleanup::light);
    // The tone that starts at 8 s comes out `lag` frames later: before that the gate holds
    // the noise down; it is heard within 1 ms and through within 20 ms (the preprocessor eases
    // an onset in over a frame or two).
    const qsizetype onset = 8 * CleanedTake::rate + take.lag;
    const std::vector<float> around(take.out.begin() + (onset - 4800) * 2, take.out.begin() + (onset + 4800) * 2);
    const qsizetype through = test_media::firstLoudFrame(around, 0.05f) - 4800;
    const qsizetype heard = test_media::firstLoudFrame(around, 0.005f) - 4800;
    EXPECT_GE(heard, 0);
    EXPECT_LT(heard, 48);
    EXPECT_LT(through, 960);
}

} // namespace
