#include "media/movie_join.h"
#include "media/movie_reader.h"
#include "test_media.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

std::vector<float> soundOf(const QString& path)
{
    std::vector<float> samples;
    media::MovieReader reader(path);
    reader.readSound([&](media::DecodedSound&& sound) {
        samples.insert(samples.end(), sound.samples.begin(), sound.samples.end());
        return true;
    });
    return samples;
}

// The energy of the difference from `reference` in each block of 1024 stereo frames.
std::vector<double> blockErrors(const std::vector<float>& sound, const std::vector<float>& reference)
{
    std::vector<double> errors;
    const size_t block = 2048;
    for (size_t at = 0; at + block <= std::min(sound.size(), reference.size()); at += block) {
        double sum = 0;
        for (size_t i = at; i < at + block; ++i)
            sum += double(sound[i] - reference[i]) * double(sound[i] - reference[i]);
        errors.push_back(sum);
    }
    return errors;
}

// Whether `testSound` has noise at the frame.
bool noisy(qint64 frame)
{
    return std::fmod(double(frame) / 48000, 1.7) > 1.2;
}

// Sound that makes the encoder switch windows often, differently on each channel: tones, a
// noise burst now and then, and clicks (some of them where stretches of a few blocks meet).
float testSound(qint64 frame, int channel)
{
    static const std::vector<float> noise = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-1, 1);
        std::vector<float> values(48000 * 21);
        for (float& value : values)
            value = spread(random);
        return values;
    }();
    const double t = double(frame) / 48000;
    double value = 0.2 * std::sin(2 * M_PI * (channel ? 330 : 220) * t) + 0.05 * std::sin(2 * M_PI * 3150 * t);
    if (noisy(frame))
        value += 0.15 * noise[size_t(frame) % noise.size()];
    const qint64 clickEvery = channel ? 17 * 1024 + 300 : 20 * 1024 - 500;
    if (frame % clickEvery < 64)
        value += 0.6 * (1.0 - double(frame % clickEvery) / 64);
    if (t > 9 && t < 10.5)
        value *= 0.01; // nearly quiet
    return float(value);
}

} // namespace

class MovieJoinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        piece_ = folder_.filePath("sound.mov");
        ASSERT_EQ(test_media::writeGeneratedSound(
                      piece_, 20.3, [](qint64 f) { return testSound(f, 0); },
                      [](qint64 f) { return testSound(f, 1); }),
                  QString());
    }

    QString join(const QString& name, int stretchBlocks, bool mixed = true)
    {
        media::JoinRequest request;
        request.output = folder_.filePath(name);
        request.sounds = {{media::JoinPiece{piece_}}};
        request.mixed = mixed;
        request.soundOnly = true;
        request.soundStretchFrames = stretchBlocks;
        const media::JoinResult joined = media::joinMovie(request);
        EXPECT_TRUE(joined.ok) << joined.error.toStdString();
        return request.output;
    }

    QTemporaryDir folder_;
    QString piece_;
};

// Sound encoded in stretches side by side is coded as well as by one encoder. The encoder's
// choices hang on all it coded before, so even one encoder given the same sound a block later
// codes a block here and there better or worse; what must hold is the whole, and that no block
// where two stretches meet is spoilt (two windows that do not fit, a block lost or twice).
TEST_F(MovieJoinTest, SoundEncodedInStretchesIsCodedAsWellAsByOneEncoder)
{
    const std::vector<float> reference = soundOf(piece_);
    ASSERT_GT(reference.size(), size_t(20 * 48000 * 2));
    // The energy of each block.
    const std::vector<double> signal = blockErrors(std::vector<float>(reference.size()), reference);
    // The worst block, as its signal over its error (dB), and all the error.
    const auto judged = [&](const std::vector<float>& sound) {
        const std::vector<double> errors = blockErrors(sound, reference);
        double worst = 1000;
        double sum = 0;
        for (size_t b = 0; b < errors.size(); ++b) {
            sum += errors[b];
            // Noise is coded as noise of its loudness, not as its samples.
            const qint64 first = qint64(b) * 1024;
            if (b > 0 && signal[b] > 1 && !noisy(first - 1024) && !noisy(first + 2048))
                worst = std::min(worst, 10 * std::log10(signal[b] / std::max(errors[b], 1e-12)));
        }
        return std::pair{worst, sum};
    };
    for (const bool mixed : {true, false}) {
        const std::vector<float> whole = soundOf(join("whole.mp4", 1'000'000, mixed));
        const auto [wholeWorst, wholeSum] = judged(whole);
        // The shortest stretches the join takes, and its own.
        for (const int stretch : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "stretches of " << stretch << " blocks, mixed " << mixed);
            const std::vector<float> stretched =
                soundOf(join(QStringLiteral("stretched-%1.mp4").arg(stretch), stretch, mixed));
            ASSERT_EQ(stretched.size(), whole.size());
            const auto [worst, sum] = judged(stretched);
            EXPECT_LT(sum, wholeSum * 1.3);
            // A block spoilt where stretches meet has about as much error as sound.
            EXPECT_GT(worst, std::min(wholeWorst, 12.0) - 6) << "dB";
        }
    }
}

// The stretches run on threads of their own, yet the file is the same every time.
TEST_F(MovieJoinTest, SoundInStretchesGivesTheSameFileEveryTime)
{
    QFile first(join("first.mp4", 1));
    QFile second(join("second.mp4", 1));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readAll() == second.readAll());
}
