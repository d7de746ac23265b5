/*
 * Checks how a recording's sound settings are stored, brought into range and put into words, and
 * how speech found in the recording lowers the music under it. The speech tests follow the path of
 * the data: window levels become spans of speech, a cut moves those spans to output time, close
 * spans join into dips, and the dips become volume points for the music. The values are made up in
 * memory, so no sound file is read. The tests stand alone, except that one changes the
 * process-wide default locale and has to set it again before it ends.
 */
#include "editor/recording_audio_mix.h"
#include "editor/recording_cut.h"
#include "editor/recording_speech_map.h"

#include <QJsonArray>
#include <QLocale>

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Mix = RecordingAudioMix;
using Spans = std::vector<std::pair<double, double>>;
using Points = std::vector<std::pair<double, float>>;

// Sets the stretch of the recording and its speed and leaves the rest of the clip at its defaults.
// Tests about muting change the returned copy.
RecordingClip speechClip(double start, double end, double speed = 1)
{
    RecordingClip clip;
    clip.start = start;
    clip.end = end;
    clip.speed = speed;
    return clip;
}

TEST(RecordingAudioMixJson, EncodesEveryKeyInOrderAndDecodesItBack)
{
    Mix mix;
    mix.microphone = {-6, true, 0.25};
    mix.microphoneChannel = Mix::Channel::right;
    mix.cleanup = Mix::Cleanup::strong;
    mix.cameraOffset = -0.5;
    const QJsonObject plain = mix.toJson();
    // Without music its key is left out altogether, so a plain mix has six keys. A new stored key
    // changes this count.
    EXPECT_EQ(plain.keys().size(), 6);
    EXPECT_FALSE(plain.contains("music"));
    EXPECT_EQ(plain.value("cleanup").toString(), "strong");
    EXPECT_EQ(plain.value("microphone").toObject().keys().size(), 3);
    EXPECT_EQ(Mix::decode(plain), mix);
    EXPECT_FALSE(Mix::decode(plain)->music);

    RecordingMusic music;
    music.file = "music-0a1b2c3d.mp3";
    music.length = 30;
    music.to = 30;
    mix.music = music;
    EXPECT_EQ(Mix::decode(mix.toJson()), mix);
    // The two mixes differ in the music's fade-out alone, which shows that comparing mixes looks
    // inside the music. The round trip above would prove little if it did not.
    RecordingMusic later = music;
    later.fadeOut = 3;
    Mix other = mix;
    other.music = later;
    EXPECT_NE(other, mix);
}

TEST(RecordingAudioMixJson, DecodesStrictlyAndReadsStoredMixesOverTheDefaults)
{
    // Every case starts from a complete, valid object and spoils one key, so a refusal can have
    // only that one cause.
    const QJsonObject whole = Mix{}.toJson();
    struct Case {
        const char* name;
        const char* key;
        QJsonValue value;
    };
    for (const Case& c : {Case{"unknown clean-up", "cleanup", "medium"}, Case{"unknown channel", "microphoneChannel", "mono"},
                          Case{"clean-up a number", "cleanup", 1}, Case{"source not an object", "sound", 3},
                          Case{"camera offset a text", "cameraOffset", "1"}}) {
        QJsonObject stored = whole;
        stored.insert(c.key, c.value);
        EXPECT_FALSE(Mix::decode(stored)) << c.name;
        // The same spoiled object goes through both readers: decode() gives nothing at all, while
        // fromJson() still gives a usable mix. The untouched keys already hold defaults, so the
        // result equals a default mix.
        EXPECT_EQ(Mix::fromJson(stored), Mix{}) << c.name;
    }
    // The new recording's flag asks for the light clean-up; off is off.
    EXPECT_EQ(Mix::read(QJsonObject{{"cleanup", true}})->cleanup, Mix::Cleanup::light);
    EXPECT_EQ(Mix::read(QJsonObject{{"cleanup", false}})->cleanup, Mix::Cleanup::off);
    // Leaving a key out is as bad as a wrong value for decode(), unlike for fromJson() below.
    QJsonObject missing = whole;
    missing.remove("video");
    EXPECT_FALSE(Mix::decode(missing));

    // A stored mix missing keys, inside its sources too, takes the defaults for them.
    const QJsonObject partial{{"microphone", QJsonObject{{"volume", -12}}}, {"cleanup", "light"}};
    const Mix read = Mix::fromJson(partial);
    EXPECT_EQ(read.microphone, (Mix::Source{-12, false, 0}));
    EXPECT_EQ(read.cleanup, Mix::Cleanup::light);
    EXPECT_EQ(read.sound, Mix::Source{});
    EXPECT_FALSE(read.music);
}

TEST(RecordingAudioMixCleaning, BringsVolumesAndOffsetsIntoRange)
{
    // The stored number goes in as both volume and offset, so each row shows two rules. Volumes
    // are held to -60 to 12 and not rounded. Offsets are held to -1 to 1 and rounded to
    // hundredths, so 0.006 becomes 0.01 and 0.004 becomes 0. Infinity gives 0 like NaN, not the
    // upper bound.
    struct Case {
        double stored;
        double volume;
        double offset;
    };
    for (const Case& c : {Case{20, 12, 1}, Case{-100, -60, -1}, Case{qQNaN(), 0, 0}, Case{qInf(), 0, 0},
                          Case{0.006, 0.006, 0.01}, Case{0.004, 0.004, 0}, Case{-0.006, -0.006, -0.01},
                          Case{0.994, 0.994, 0.99}, Case{-0.999, -0.999, -1}, Case{1.5, 1.5, 1},
                          Case{-3, -3, -1}}) {
        Mix mix;
        mix.microphone = {c.stored, false, c.stored};
        mix.sound = mix.microphone;
        mix.cameraOffset = c.stored;
        const Mix cleaned = mix.cleaned();
        EXPECT_DOUBLE_EQ(cleaned.microphone.volume, c.volume) << c.stored;
        // Hundredths such as 0.99 have no exact binary form, so offsets are compared with a small
        // tolerance.
        EXPECT_NEAR(cleaned.microphone.offset, c.offset, 1e-12) << c.stored;
        EXPECT_EQ(cleaned.sound, cleaned.microphone) << c.stored;
        EXPECT_NEAR(cleaned.cameraOffset, c.offset, 1e-12) << c.stored;
    }
    // An offset of 0.5 would be kept for the microphone, but the video's own offset comes back as
    // 0. The clean-up level passes through unchanged.
    Mix video;
    video.video.offset = 0.5;
    video.cleanup = Mix::Cleanup::light;
    EXPECT_EQ(video.cleaned().video.offset, 0);
    EXPECT_EQ(video.cleaned().cleanup, Mix::Cleanup::light);
}

TEST(RecordingAudioMixTexts, SaysVolumesOffsetsAndCleanUps)
{
    // The texts use the true minus sign, U+2212, and not the ASCII hyphen.
    const QString minus = QStringLiteral("\u2212");
    struct Case {
        double value;
        QString text;
    };
    // The bottom of the range, -60, reads as minus infinity, while -59.6 is still a number and
    // rounds to 60. The sign is chosen after rounding: 0.4 and -0.4 both give a bare 0, and 0.5
    // gives +1.
    for (const Case& c : {Case{-60, minus + "\u221e dB"}, Case{qQNaN(), minus + "\u221e dB"}, Case{-59.6, minus + "60 dB"},
                          Case{6, "+6 dB"}, Case{-12.4, minus + "12 dB"}, Case{0.4, "0 dB"}, Case{-0.4, "0 dB"},
                          Case{0.5, "+1 dB"}})
        EXPECT_EQ(Mix::volumeText(c.value), c.text) << c.value;
    // The comma in "1,000 ms" comes from the default locale, so the test fixes one that groups
    // thousands this way.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Offsets are rounded to hundredths of a second before they turn into milliseconds, so 0.006
    // reads as 10 ms and not 6. They are also held to one second, so 2 reads as 1,000 ms.
    for (const Case& c : {Case{0.25, "+250 ms"}, Case{-1, minus + "1,000 ms"}, Case{2, "+1,000 ms"}, Case{0.004, "0 ms"},
                          Case{0.006, "+10 ms"}, Case{-0.25, minus + "250 ms"}})
        EXPECT_EQ(Mix::offsetText(c.value), c.text) << c.value;
    // The default locale belongs to the whole process, and later tests would otherwise run with
    // the US one.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Mix::cleanupLabel(Mix::Cleanup::off), "Off");
    EXPECT_EQ(Mix::cleanupLabel(Mix::Cleanup::light), "Light");
    EXPECT_EQ(Mix::cleanupLabel(Mix::Cleanup::strong), "Strong");
}

TEST(RecordingMusicJson, ReadsKeyByKeyAndWritesAllTen)
{
    // Only the file and its length are stored. The end of the piece then follows the length, 30
    // here, while the other keys take fixed defaults.
    const RecordingMusic music = RecordingMusic::fromJson({{"file", "music-1.mp3"}, {"length", 30}});
    EXPECT_EQ(music.name, "");
    EXPECT_EQ(music.start, 0);
    EXPECT_EQ(music.from, 0);
    EXPECT_EQ(music.to, 30);
    EXPECT_EQ(music.level, Mix::Source{});
    EXPECT_EQ(music.fadeIn, 0.5);
    EXPECT_EQ(music.fadeOut, 2);
    EXPECT_TRUE(music.ducking);
    const QJsonObject written = music.toJson();
    EXPECT_EQ(written.keys().size(), 10);
    EXPECT_EQ(RecordingMusic::fromJson(written), music);

    // Each key has a value of the wrong type, and each falls back on its own without spoiling the
    // rest. The text "yes" is not turned into a boolean: ducking is true because that is its
    // default, as the explicit false below confirms.
    const RecordingMusic odd = RecordingMusic::fromJson(
        {{"file", 7}, {"ducking", "yes"}, {"fadeIn", "x"}, {"level", "loud"}, {"start", QJsonValue::Null}});
    EXPECT_EQ(odd.file, "");
    EXPECT_TRUE(odd.ducking);
    EXPECT_EQ(odd.fadeIn, 0.5);
    EXPECT_EQ(odd.level, Mix::Source{});
    EXPECT_EQ(odd.start, 0);
    EXPECT_FALSE(RecordingMusic::fromJson({{"ducking", false}}).ducking);
}

TEST(RecordingMusicCleaning, KeepsThePieceInsideTheFile)
{
    // The piece keeps at least half a second. A start of 100 in a file of 60 is held to 59.5, and
    // the end, stored as 10, has to lie after that and becomes 60. The fade of 9 is held to 5, and
    // the NaN fade-out takes its default of 2.
    RecordingMusic music;
    music.file = "music-0a1b2c3d.m4a";
    music.length = 60;
    music.from = 100;
    music.to = 10;
    music.start = -4;
    music.fadeIn = 9;
    music.fadeOut = qQNaN();
    // Music has its own start time, so the offset in its level is cleared to 0 while the flag is
    // kept and the volume is held to 12.
    music.level = {30, true, 0.5};
    const std::optional<RecordingMusic> cleaned = music.cleaned();
    ASSERT_TRUE(cleaned);
    EXPECT_EQ(cleaned->from, 59.5);
    EXPECT_EQ(cleaned->to, 60);
    EXPECT_EQ(cleaned->start, 0);
    EXPECT_EQ(cleaned->fadeIn, 5);
    EXPECT_EQ(cleaned->fadeOut, 2);
    EXPECT_EQ(cleaned->level, (Mix::Source{12, true, 0}));
    music.fadeIn = qQNaN();
    EXPECT_EQ(music.cleaned()->fadeIn, 0.5);

    // A file shorter than half a second cannot leave that much room, so the whole of it is used,
    // from 0 to 0.3.
    music.length = 0.3;
    EXPECT_EQ(music.cleaned()->from, 0);
    EXPECT_EQ(music.cleaned()->to, 0.3);
    music.length = 0;
    EXPECT_FALSE(music.cleaned());
    music.length = 30;
    // A name must be a plain file name inside the package. Empty and dot names, and names with a
    // slash or a colon, give no file, and without a file the music is dropped.
    for (const char* name : {"", "..", ".", "a/b.mp3", "c:d.mp3"}) {
        music.file = name;
        EXPECT_FALSE(music.packageFile()) << name;
        EXPECT_FALSE(music.cleaned()) << name;
    }

    // A mix drops music that cannot play.
    Mix mix;
    // The music still carries the last bad name from the loop above, "c:d.mp3".
    mix.music = music;
    EXPECT_FALSE(mix.cleaned().music);
}

TEST(RecordingMusicTexts, SaysTheLengthInMinutesOrHours)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are rounded before they are split, so 59.5 carries into 1:00 and never shows as
    // 0:60. Hours appear from 3600 on: 3725 is 1 h, 2 min and 5 s. Negative and NaN lengths read
    // as zero.
    for (const Case& c : {Case{59.5, "1:00"}, Case{3599.4, "59:59"}, Case{3600, "1:00:00"}, Case{-3, "0:00"},
                          Case{qQNaN(), "0:00"}, Case{3725, "1:02:05"}})
        EXPECT_EQ(RecordingMusic::lengthText(c.seconds), c.text) << c.seconds;
}

TEST(RecordingMusicEdits, MovesTheStartWithinTheOutput)
{
    // The latest start is half a second before the output ends, 9.5 for an output of 10. move()
    // gives nothing when the start would stay where it is, so a caller can tell a real edit from
    // none.
    RecordingMusic music;
    music.start = 9.5;
    EXPECT_FALSE(RecordingMusicEdits::move(music, 5, 10)); // already at the latest start
    EXPECT_EQ(RecordingMusicEdits::move(music, -100, 10)->start, 0);
    EXPECT_FALSE(RecordingMusicEdits::move(music, 0, 10));
    EXPECT_FALSE(RecordingMusicEdits::move(music, qQNaN(), 10));
    music.start = 2;
    EXPECT_EQ(RecordingMusicEdits::move(music, 100, 10)->start, 9.5);
    // An output of 0.2 s is shorter than that half second, so the only start left is 0.
    EXPECT_EQ(RecordingMusicEdits::move(music, -1, 0.2)->start, 0);
}

// Levels of `count` windows at -120 dBFS with bursts at -20 dBFS over the window ranges given.
std::vector<float> levelsWith(std::size_t count, std::initializer_list<std::pair<std::size_t, std::size_t>> bursts,
                              float quiet = -120)
{
    // Ranges are half open: {10, 18} fills windows 10 to 17, which is 8 windows. A range must end
    // within `count`, as nothing checks it here.
    std::vector<float> levels(count, quiet);
    for (const auto& [from, to] : bursts)
        for (std::size_t i = from; i < to; ++i)
            levels[i] = -20;
    return levels;
}

TEST(RecordingSpeechMapDetection, FindsSpansOverTheFloor)
{
    // A window lasts 0.02 s, so windows 10 to 17 give the span 0.2 to 0.36. The cases come in
    // pairs on either side of a limit: 8 windows are kept and 7 dropped, a gap of 14 is bridged
    // and one of 15 is not.
    struct Case {
        const char* name;
        std::vector<float> levels;
        Spans spans;
    };
    const std::vector<Case> cases{
        {"all silence: threshold -50", std::vector<float>(100, -120), {}},
        {"none", {}, {}},
        {"a burst of 8 windows survives", levelsWith(100, {{10, 18}}), {{0.2, 0.36}}},
        {"one of 7 is dropped", levelsWith(100, {{10, 17}}), {}},
        {"14 windows between join", levelsWith(200, {{10, 20}, {34, 44}}), {{0.2, 0.88}}},
        {"15 windows between stay two", levelsWith(200, {{10, 20}, {35, 45}}), {{0.2, 0.4}, {0.7, 0.9}}},
        // A floor of -30 puts the threshold at -18: bursts at -20 are not above it.
        {"a loud floor lifts the threshold", levelsWith(100, {{10, 30}}, -30), {}},
        // A floor of -70 still gives a threshold of -50 at the least: -55 is not speech.
        {"the threshold is at least -50", [] { auto l = levelsWith(100, {}, -70); std::fill(l.begin() + 10, l.begin() + 30, -55.0f); return l; }(), {}},
    };
    for (const Case& c : cases) {
        const RecordingSpeechMap map = RecordingSpeechMap::fromLevels(c.levels, 0);
        // A fatal check, because the loop below indexes the found spans by the expected count.
        ASSERT_EQ(map.spans.size(), c.spans.size()) << c.name;
        for (std::size_t i = 0; i < c.spans.size(); ++i) {
            EXPECT_NEAR(map.spans[i].first, c.spans[i].first, 1e-9) << c.name;
            EXPECT_NEAR(map.spans[i].second, c.spans[i].second, 1e-9) << c.name;
        }
    }
    // The second argument is the time of the first window, so the burst at 0.2 s starts at 5.2.
    EXPECT_NEAR(RecordingSpeechMap::fromLevels(levelsWith(100, {{10, 18}}), 5).spans[0].first, 5.2, 1e-9);
    const std::vector<float> silence(320, 0.0f);
    // The logarithm of zero has no finite value, so silence is held at -120. A steady 0.5 gives
    // 20·log10(0.5), about -6.02.
    EXPECT_EQ(RecordingSpeechMap::level(silence.data(), 320), -120.0f);
    const std::vector<float> half(320, 0.5f);
    EXPECT_NEAR(RecordingSpeechMap::level(half.data(), 320), -6.0206, 1e-3);
}

TEST(RecordingSpeechMapPlacing, FollowsTheCut)
{
    // The 0.5 is added to the speech first, giving 10.5 to 12.5. The clip starts at 9 and runs at
    // double speed, so the output has (10.5 - 9) / 2 = 0.75 to (12.5 - 9) / 2 = 1.75.
    RecordingSpeechMap map;
    map.spans = {{10, 12}};
    const Spans fast = map.placed(0.5, RecordingCut({speechClip(9, 20, 2)}, {}));
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_NEAR(fast[0].first, 0.75, 1e-9);
    EXPECT_NEAR(fast[0].second, 1.75, 1e-9);

    RecordingClip muted = speechClip(9, 20);
    muted.muted = true;
    EXPECT_TRUE(map.placed(0, RecordingCut({muted}, {})).empty());
    // This clip is not muted itself, but its sound is dropped because it runs at another speed, so
    // it holds no speech to make room for.
    RecordingClip silentAtSpeed = speechClip(9, 20, 2);
    silentAtSpeed.speedSound = RecordingClip::SpeedSound::mute;
    EXPECT_TRUE(map.placed(0, RecordingCut({silentAtSpeed}, {})).empty());

    // A span across a removed stretch is cut to both clips and placed one after the other;
    // what touches merges.
    map.spans = {{1, 3}, {5, 6}};
    // The first clip gives 1 to 2. The second starts at output time 2 and shows the recording from
    // 2.5, so the rest of the span lands on 2 to 2.5 and touches it. The span 5 to 6 moves back by
    // 0.5.
    const Spans split = map.placed(0, RecordingCut({speechClip(0, 2), speechClip(2.5, 10)}, {}));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_NEAR(split[0].first, 1, 1e-9);
    EXPECT_NEAR(split[0].second, 2.5, 1e-9);
    EXPECT_NEAR(split[1].first, 4.5, 1e-9);
    EXPECT_NEAR(split[1].second, 5.5, 1e-9);
}

TEST(RecordingMusicMixDips, JoinSpeechCloserThanAlmostASecond)
{
    // The spans may come in any order. A gap of 0.9 s is joined and one of 1 s is left alone. A
    // span inside another must not shorten it, so the end stays at 8.
    EXPECT_EQ(RecordingMusicMix::dips({{4.9, 6}, {3, 4}}), (Spans{{3, 6}}));
    EXPECT_EQ(RecordingMusicMix::dips({{3, 4}, {5, 6}}), (Spans{{3, 4}, {5, 6}}));
    EXPECT_EQ(RecordingMusicMix::dips({{3, 8}, {4, 5}}), (Spans{{3, 8}}));
}

// The fatal size check leaves only this helper, which keeps the loop within both lists. The
// calling test goes on to its next case, so `name` is needed to tell which one failed.
void expectPoints(const Points& got, const Points& wanted, const char* name)
{
    ASSERT_EQ(got.size(), wanted.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, wanted[i].first, 1e-9) << name << " point " << i;
        EXPECT_NEAR(got[i].second, wanted[i].second, 1e-6) << name << " point " << i;
    }
}

TEST(RecordingMusicMixPoints, FadeAndDipTheMusic)
{
    // The ducked gain is -12 dB as a factor: 10^(-12/20) is about 0.2512.
    const float d = RecordingMusicMix::ducked;
    EXPECT_FLOAT_EQ(d, 0.25118864f);
    expectPoints(RecordingMusicMix::points(0.8f, {0, 10}, 0.5, 2, {}), {{0, 0}, {0.5, 0.8f}, {8, 0.8f}, {10, 0}},
                 "fades");
    // The music falls during the 0.2 s before the speech, so it is already low at 3, and takes 0.5
    // s after it to rise again.
    expectPoints(RecordingMusicMix::points(1, {0, 10}, 0, 0, {{3, 4}}),
                 {{0, 1}, {2.8, 1}, {3, d}, {4, d}, {4.5, 1}, {10, 1}}, "one dip");
    // Fades of 3 and 9 do not fit into 6 s, so both are halved to 1.5 and 4.5. They then meet at
    // 1.5 and share one point.
    expectPoints(RecordingMusicMix::points(1, {0, 6}, 3, 9, {}), {{0, 0}, {1.5, 1}, {6, 0}}, "fades scaled");
    // points() joins close speech itself: the gap from 4 to 4.9 is bridged, and the music stays
    // low from 3 to 6.
    expectPoints(RecordingMusicMix::points(1, {0, 10}, 0, 0, {{3, 4}, {4.9, 6}}),
                 {{0, 1}, {2.8, 1}, {3, d}, {6, d}, {6.5, 1}, {10, 1}}, "merged dips");
    // A dip at the very start: the music begins ducked and rises after the speech.
    expectPoints(RecordingMusicMix::points(1, {0, 10}, 0, 0, {{-1, 0.5}}), {{0, d}, {0.5, d}, {1, 1}, {10, 1}},
                 "dip at the start");
    // Silent music and a span without length give no points at all, not points at zero.
    EXPECT_TRUE(RecordingMusicMix::points(0, {0, 10}, 0, 0, {}).empty());
    EXPECT_TRUE(RecordingMusicMix::points(1, {5, 5}, 0, 0, {}).empty());
    // Speech that ends long before the span takes no part.
    expectPoints(RecordingMusicMix::points(1, {10, 20}, 0, 0, {{2, 3}}), {{10, 1}, {20, 1}}, "speech before");
}

} // namespace
