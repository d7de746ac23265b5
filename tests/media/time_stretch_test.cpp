#include "media/time_stretch.h"
#include "test_media.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr int stretchRate = 48000;

// Interleaved stereo: silence up to frame `onset`, then a tone of `frequency` Hz at half scale,
// with a full-scale click of 5 ms from frame `click` (none when negative).
std::vector<float> toneWithClick(qint64 frames, double frequency, qint64 click = -1,
                                 qint64 onset = 0)
{
    std::vector<float> out(std::size_t(frames) * 2);
    for (qint64 i = 0; i < frames; ++i) {
        float value = i < onset ? 0
                                : 0.5f * float(std::sin(2 * std::numbers::pi * frequency *
                                                        double(i) / stretchRate));
        if (click >= 0 && i >= click && i < click + 240)
            value = 1;
        out[std::size_t(i) * 2] = value;
        out[std::size_t(i) * 2 + 1] = value;
    }
    return out;
}

// Everything the stretch gives for `input` pushed in pieces of `piece` frames, then finished.
std::vector<float> stretched(double tempo, const std::vector<float>& input, int piece)
{
    media::TimeStretch stretch(tempo, stretchRate, 2);
    EXPECT_TRUE(stretch.isValid()) << stretch.error().toStdString();
    std::vector<float> out;
    auto drain = [&] {
        std::vector<float> block(std::size_t(stretch.available()) * 2);
        const int got = stretch.pull(block.data(), int(stretch.available()));
        out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(got) * 2);
    };
    const auto frames = qint64(input.size() / 2);
    for (qint64 at = 0; at < frames; at += piece) {
        const auto count = int(std::min<qint64>(piece, frames - at));
        EXPECT_TRUE(stretch.push(input.data() + at * 2, count));
        drain();
    }
    EXPECT_TRUE(stretch.finish());
    drain();
    return out;
}

TEST(TimeStretch, SplitsTempoIntoStagesTheFilterTakes)
{
    for (const double tempo : {1.0, 0.25, 0.5, 0.75, 2.0, 8.0, 1.0 / 64, 64.0}) {
        const std::vector<double> stages = media::TimeStretch::stages(tempo);
        ASSERT_FALSE(stages.empty()) << tempo;
        double product = 1;
        for (const double stage : stages) {
            EXPECT_GE(stage, 0.5) << tempo;
            EXPECT_LE(stage, 100) << tempo;
            product *= stage;
        }
        EXPECT_NEAR(product, tempo, 1e-12) << tempo;
    }
    for (const double tempo : {0.0, -1.0, std::nan(""), 1000.0, 1.0 / 100}) {
        EXPECT_TRUE(media::TimeStretch::stages(tempo).empty()) << tempo;
        EXPECT_FALSE(media::TimeStretch(tempo, stretchRate, 2).isValid()) << tempo;
    }
    EXPECT_FALSE(media::TimeStretch(2, 0, 2).isValid());
    EXPECT_FALSE(media::TimeStretch(2, stretchRate, 0).isValid());
}

struct TempoCase {
    double tempo;
    // How far from its ideal place an onset may come out: the filter overlaps windows of
    // some 40 ms and smears an onset across one, more so for a chain of stages.
    double onsetSlack;
};

void PrintTo(const TempoCase& c, std::ostream* out)
{
    *out << c.tempo;
}

class TimeStretchTempo : public testing::TestWithParam<TempoCase> {};

TEST_P(TimeStretchTempo, KeepsThePitchAndScalesTheLength)
{
    const double tempo = GetParam().tempo;
    const qint64 frames = 3 * stretchRate;
    const qint64 onset = stretchRate; // the tone starts one second in
    const std::vector<float> out = stretched(tempo, toneWithClick(frames, 440, -1, onset), 1024);
    EXPECT_EQ(qint64(out.size() / 2), std::llround(double(frames) / tempo));

    // Away from the click, the tone is still 440 Hz and about as loud; twice or half that
    // (a resampled tone) is absent.
    const auto window = qsizetype(stretchRate / 10);
    const qsizetype probe = qsizetype(out.size() / 2) * 2 / 3 - window / 2;
    EXPECT_NEAR(test_media::toneFrequency(
                    {out.begin() + probe * 2, out.begin() + (probe + window) * 2}, stretchRate),
                440, 3);
    EXPECT_NEAR(test_media::toneStrength(out, stretchRate, probe, window, 440), 0.5, 0.1);
    EXPECT_LT(test_media::toneStrength(out, stretchRate, probe, window, 440 * tempo), 0.05);
    EXPECT_LT(test_media::toneStrength(out, stretchRate, probe, window, 440 / tempo), 0.05);

    // The tone starts where its place in the input, scaled, puts it.
    const qsizetype loud = test_media::firstLoudFrame(out, 0.25f);
    ASSERT_GE(loud, 0);
    EXPECT_NEAR(double(loud) / stretchRate, 1 / tempo, GetParam().onsetSlack);
}

INSTANTIATE_TEST_SUITE_P(Tempos, TimeStretchTempo,
                         testing::Values(TempoCase{2, 0.005}, TempoCase{0.5, 0.025},
                                         TempoCase{0.25, 0.08}, TempoCase{1.5, 0.015},
                                         TempoCase{4, 0.02}, TempoCase{8, 0.02}));

TEST(TimeStretch, PiecesOfAnySizeMakeOneStream)
{
    const std::vector<float> input = toneWithClick(stretchRate, 440, stretchRate / 2);
    for (const double tempo : {2.0, 0.5}) {
        const std::vector<float> whole = stretched(tempo, input, stretchRate);
        for (const int piece : {1, 441, 4800}) {
            const std::vector<float> pieces = stretched(tempo, input, piece);
            ASSERT_EQ(pieces.size(), whole.size()) << tempo << " " << piece;
            float worst = 0;
            for (std::size_t i = 0; i < whole.size(); ++i)
                worst = std::max(worst, std::abs(pieces[i] - whole[i]));
            EXPECT_LT(worst, 0.005f) << tempo << " " << piece;
        }
    }
}

TEST(TimeStretch, FinishesAnySoundAtAnyTempo)
{
    // Silence with a click, at fast tempos, once made the filter's own end-of-stream flush
    // abort; a tone, at the range's ends, must come out whole as well.
    const std::vector<float> click = toneWithClick(2 * stretchRate, 0, stretchRate / 2);
    const std::vector<float> tone = toneWithClick(2 * stretchRate, 440);
    for (const double tempo : {8.0, 12.0, 64.0, 0.25, 1.0 / 64})
        for (const std::vector<float>* input : {&click, &tone}) {
            const std::vector<float> out = stretched(tempo, *input, 1000);
            EXPECT_EQ(qint64(out.size() / 2), std::llround(2.0 * stretchRate / tempo)) << tempo;
        }
}

TEST(TimeStretch, PullsOnlyWhatIsReady)
{
    media::TimeStretch stretch(2, stretchRate, 2);
    ASSERT_TRUE(stretch.isValid());
    std::vector<float> block(2000);
    EXPECT_EQ(stretch.pull(block.data(), 1000), 0);
    const std::vector<float> input = toneWithClick(stretchRate / 2, 440);
    ASSERT_TRUE(stretch.push(input.data(), stretchRate / 2));
    ASSERT_TRUE(stretch.finish());
    EXPECT_FALSE(stretch.push(input.data(), 10)); // nothing goes in after the end
    qsizetype total = 0;
    while (const int got = stretch.pull(block.data(), 1000)) {
        EXPECT_LE(got, 1000);
        total += got;
    }
    EXPECT_EQ(total, stretchRate / 4);
    EXPECT_EQ(stretch.available(), 0);
}

} // namespace
