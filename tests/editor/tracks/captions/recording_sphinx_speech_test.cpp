// The PocketSphinx recogniser on a spoken sample: words, times, languages, cancelling and its kept model.
#include "editor/tracks/captions/recording_sphinx_speech.h"

#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

const char* const sample = "/usr/share/pocketsphinx/test/data/goforward.raw";

// The sample: 16 kHz mono, 16-bit little-endian.
std::vector<float> spokenSample()
{
    QFile file(sample);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(std::size_t(bytes.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = quint8(bytes[qsizetype(2 * i)]);
        const auto high = quint8(bytes[qsizetype(2 * i + 1)]);
        samples[i] = float(qint16(quint16(low | (high << 8)))) / 32768.0f;
    }
    return samples;
}

QStringList texts(const std::vector<RecordingCaptionWord>& words)
{
    QStringList list;
    for (const RecordingCaptionWord& word : words)
        list.append(word.text);
    return list;
}

// The words with their times to the last bit.
QStringList timed(const std::vector<RecordingCaptionWord>& words)
{
    QStringList list;
    for (const RecordingCaptionWord& word : words)
        list.append(QStringLiteral("%1 %2-%3").arg(word.text).arg(word.start, 0, 'g', 17).arg(word.end, 0, 'g', 17));
    return list;
}

} // namespace

TEST(RecordingSphinxSpeech, HearsTheSpokenWordsInOrder)
{
    const std::vector<float> samples = spokenSample();
    ASSERT_FALSE(samples.empty()) << "the spoken sample is missing: " << sample;
    RecordingSphinxSpeech speech;
    ASSERT_TRUE(speech.onDeviceLanguages().contains("en-US"));
    const std::atomic<bool> cancel = false;
    // Twice: a second recognition times its words from its own first sample.
    for (int run = 0; run < 2; ++run) {
        const auto heard = speech.transcribe(samples, 16000, "en-US", {}, cancel);
        const auto* words = std::get_if<std::vector<RecordingCaptionWord>>(&heard);
        ASSERT_TRUE(words);
        EXPECT_EQ(texts(*words).join(' '), "go forward ten meters");
        double last = 0;
        for (const RecordingCaptionWord& word : *words) {
            EXPECT_GE(word.start, last) << word.text.toStdString();
            EXPECT_GT(word.end, word.start) << word.text.toStdString();
            last = word.end;
        }
        EXPECT_LE(last, double(samples.size()) / 16000 + 0.01);
        EXPECT_NEAR(words->front().start, 0.46, 0.1); // "go" begins after half a second of quiet
    }
}

TEST(RecordingSphinxSpeech, SilenceBetweenWordsKeepsTheirTimes)
{
    // 2 s of silence, the sample, 3 s of silence, the sample again.
    const std::vector<float> sample = spokenSample();
    std::vector<float> samples(32000, 0.0f);
    samples.insert(samples.end(), sample.begin(), sample.end());
    samples.insert(samples.end(), 48000, 0.0f);
    const double second = double(samples.size()) / 16000;
    samples.insert(samples.end(), sample.begin(), sample.end());
    RecordingSphinxSpeech speech;
    const std::atomic<bool> cancel = false;
    const auto heard = speech.transcribe(samples, 16000, "en-US", {}, cancel);
    const auto* words = std::get_if<std::vector<RecordingCaptionWord>>(&heard);
    ASSERT_TRUE(words);
    ASSERT_EQ(texts(*words).join(' '), "go forward ten meters go forward ten meters");
    EXPECT_NEAR((*words)[0].start, 2.46, 0.15);
    EXPECT_NEAR((*words)[4].start, second + 0.46, 0.15);
}

TEST(RecordingSphinxSpeech, WordsToExpectKeepWhatIsSaid)
{
    // Words the dictionary holds are expected, the others (and a 101st hint) passed over: the
    // sample is still heard as it is said.
    QStringList hints{"Forward", "Tavelinesque", "go ten", "meters"};
    for (int i = 0; i < 100; ++i)
        hints.append(QStringLiteral("zebra"));
    hints.append("backward");
    RecordingSphinxSpeech speech;
    const std::atomic<bool> cancel = false;
    const auto heard = speech.transcribe(spokenSample(), 16000, "en-US", hints, cancel);
    const auto* words = std::get_if<std::vector<RecordingCaptionWord>>(&heard);
    ASSERT_TRUE(words);
    EXPECT_EQ(texts(*words).join(' '), "go forward ten meters");
}

TEST(RecordingSphinxSpeech, SilenceGivesNoWords)
{
    RecordingSphinxSpeech speech;
    const std::atomic<bool> cancel = false;
    for (std::size_t count : {std::size_t(0), std::size_t(16000)}) {
        const auto heard = speech.transcribe(std::vector<float>(count, 0.0f), 16000, "en_US", {}, cancel);
        const auto* words = std::get_if<std::vector<RecordingCaptionWord>>(&heard);
        ASSERT_TRUE(words) << count;
        EXPECT_TRUE(words->empty()) << count;
    }
}

TEST(RecordingSphinxSpeech, WhatWasHeardBeforeChangesNothing)
{
    // One model serves recognition after recognition, set back before each: the same sounds
    // heard in either order give the same words at the same times. The other sound (the sample
    // faint under a hiss, three times, with words to expect) pulls the recogniser's idea of the
    // voice, the room and the words far from what the plain sample gives it.
    const std::vector<float> plain = spokenSample();
    ASSERT_FALSE(plain.empty()) << "the spoken sample is missing: " << sample;
    std::vector<float> faint;
    quint32 noise = 1;
    for (int time = 0; time < 3; ++time)
        for (float value : plain) {
            noise = noise * 1664525u + 1013904223u;
            faint.push_back(0.08f * value + 0.004f * (float(noise >> 8) / float(1 << 24) - 0.5f));
        }
    const QStringList hints{"forward", "backward", "meters", "turn", "left"};
    const std::atomic<bool> cancel = false;
    const auto hear = [&](RecordingSphinxSpeech& speech, const std::vector<float>& sound, const QStringList& words) {
        auto heard = speech.transcribe(sound, 16000, "en-US", words, cancel);
        EXPECT_TRUE(std::holds_alternative<std::vector<RecordingCaptionWord>>(heard));
        return std::holds_alternative<std::vector<RecordingCaptionWord>>(heard)
                   ? std::get<std::vector<RecordingCaptionWord>>(heard)
                   : std::vector<RecordingCaptionWord>{};
    };
    // Models kept for an hour: the second recognition of each is sure to take the kept one.
    RecordingSphinxSpeech one({}, std::chrono::hours(1));
    const auto plainFirst = hear(one, plain, {});
    const auto faintSecond = hear(one, faint, hints);
    EXPECT_TRUE(one.holdsModel());
    RecordingSphinxSpeech other({}, std::chrono::hours(1));
    const auto faintFirst = hear(other, faint, hints);
    const auto plainSecond = hear(other, plain, {});
    EXPECT_EQ(texts(plainFirst).join(' '), "go forward ten meters");
    EXPECT_EQ(timed(plainFirst), timed(plainSecond));
    EXPECT_EQ(timed(faintFirst), timed(faintSecond));
}

TEST(RecordingSphinxSpeech, AnIdleModelIsFreed)
{
    const std::atomic<bool> cancel = false;
    RecordingSphinxSpeech speech({}, std::chrono::milliseconds(20));
    EXPECT_FALSE(speech.holdsModel());
    ASSERT_TRUE(std::holds_alternative<std::vector<RecordingCaptionWord>>(
        speech.transcribe(spokenSample(), 16000, "en-US", {}, cancel)));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !speech.holdsModel(); }, std::chrono::seconds(30)));
    // The next recognition loads it again.
    const auto heard = speech.transcribe(spokenSample(), 16000, "en-US", {}, cancel);
    ASSERT_TRUE(std::holds_alternative<std::vector<RecordingCaptionWord>>(heard));
    EXPECT_EQ(texts(std::get<std::vector<RecordingCaptionWord>>(heard)).join(' '), "go forward ten meters");
}

TEST(RecordingSphinxSpeech, ALanguageWithoutAModelIsNotOffered)
{
    QTemporaryDir empty;
    RecordingSphinxSpeech none(empty.path());
    EXPECT_TRUE(none.onDeviceLanguages().isEmpty());
    RecordingSphinxSpeech speech;
    EXPECT_EQ(speech.onDeviceLanguages(), QStringList{"en-US"});
    const std::atomic<bool> cancel = false;
    const auto heard = speech.transcribe(spokenSample(), 16000, "fr-FR", {}, cancel);
    const auto* stop = std::get_if<RecordingCaptionStop>(&heard);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->kind, RecordingCaptionStop::Kind::error);
    EXPECT_EQ(stop->error, RecordingCaptionError::noLanguage("fr-FR"));
    EXPECT_EQ(speech.access(), RecordingSpeechAccess::allowed);
}

TEST(RecordingSphinxSpeech, ACancelledRecognitionStops)
{
    RecordingSphinxSpeech speech;
    const std::atomic<bool> cancel = true;
    const auto heard = speech.transcribe(spokenSample(), 16000, "en-US", {}, cancel);
    const auto* stop = std::get_if<RecordingCaptionStop>(&heard);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->kind, RecordingCaptionStop::Kind::cancelled);
}

TEST(RecordingCaptionError, EqualByCaseAndLanguage)
{
    EXPECT_EQ(RecordingCaptionError::noLanguage("de-AT"), RecordingCaptionError::noLanguage("de-AT"));
    EXPECT_NE(RecordingCaptionError::noLanguage("de-AT"), RecordingCaptionError::noLanguage("de-DE"));
    EXPECT_EQ(RecordingCaptionError::refused(), RecordingCaptionError::refused());
    EXPECT_NE(RecordingCaptionError::refused(), RecordingCaptionError::failed());
}
