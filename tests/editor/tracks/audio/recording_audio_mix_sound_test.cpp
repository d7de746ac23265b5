/*
 * Plays one edited recording, a microphone tone with faded music over it, through both routes to
 * sound: the preview's mixer and an exported sound file. Both are reduced to loudness per fifth of
 * a second, which survives lossy coding where single samples wouldn't. The preview is mixed from
 * the state before the music is lowered; the last part exports again from the changed model and
 * compares the two files.
 */
#include "editor/composition/recording_composition_media.h"
#include "editor/composition/recording_playback.h"
#include "editor/editor_packages.h"
#include "editor/export/recording_composition_export.h"
#include "editor/tracks/audio/audio_packages.h"
#include "media/movie_reader.h"
#include "support/test_support.h"

#include <QDir>

#include <cmath>
#include <gtest/gtest.h>

namespace audio_mix_sound_test {

// The loudness of each fifth of a second, as root mean square.
std::vector<double> loudness(const std::vector<float>& stereo)
{
    // Counted in floats: 9600 frames of two channels make 19200. Both channels go into one sum,
    // and a tail shorter than a full window is dropped.
    constexpr std::size_t window = 48000 / 5 * 2;
    std::vector<double> out;
    for (std::size_t at = 0; at + window <= stereo.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i)
            sum += double(stereo[i]) * stereo[i];
        out.push_back(std::sqrt(sum / window));
    }
    return out;
}

class AudioMixSoundTest : public testing_support::SimDesktopTest {};

// What the editor's audio edits make is heard alike in the preview, which mixes the build's
// sound a block at a time as the stream takes it, and in the exported file.
TEST_F(AudioMixSoundTest, ThePreviewAndTheExportSoundAlike)
{
    const auto model = editor_testing::loadedModel(
        audio_testing::makePackage(root(), "Mix", {.microphone = true}, 4));
    // The song is 6 s long and set at 0.5 s, so it would outlast the 4 s recording.
    ASSERT_TRUE(audio_testing::importInto(
        *model, audio_testing::writeWav(QDir(root()).filePath("Song.wav"), 6, 0.4), 0.5));
    model->changeAudio(false, [](RecordingAudioMix& mix) {
        mix.microphone.volume = -6;
        mix.music->level.volume = -3;
        mix.music->fadeIn = 1;
        mix.music->fadeOut = 1;
    });
    const double duration = model->cut().duration;
    ASSERT_NEAR(duration, 4, 0.01);

    // The preview's sound.
    auto media = std::make_shared<const RecordingMedia>(*model->media());
    // The same effects feed the media's preparation and the composition, so both work from one set
    // of edits.
    const RecordingEffects effects = model->previewEffects();
    media->prepare(RecordingAudioMix::fromJson(effects.audio));
    QString error;
    const std::optional<RecordingPlayback::Made> made =
        RecordingPlayback::compose(*media, model->clips(), effects, &error);
    ASSERT_TRUE(made) << error.toStdString();
    RecordingSoundMixer mixer(*media, *made);
    std::vector<float> preview;
    // At 48000 frames a second, 4 s are 192000 frames: 187 blocks of 1024 and a last one of 512.
    // Each block's time is worked out from its frame number, so no rounding adds up.
    const auto frames = qint64(duration * RecordingSoundMixer::rate);
    for (qint64 at = 0; at < frames; at += 1024) {
        const std::vector<float> block = mixer.mix(double(at) / RecordingSoundMixer::rate,
                                                   int(std::min<qint64>(1024, frames - at)));
        preview.insert(preview.end(), block.begin(), block.end());
    }

    // The exported sound.
    RecordingExportSettings settings;
    settings.format = RecordingExportSettings::Format::m4a;
    std::optional<RecordingExportJob> job = RecordingCompositionExport::job(*model, settings);
    ASSERT_TRUE(job);
    RecordingExporter exporter(std::move(*job));
    const QString out = QDir(root()).filePath("mix.m4a");
    const auto failure = exporter.exportTo(out);
    ASSERT_FALSE(failure) << failure->description().toStdString();
    std::vector<float> exported;
    media::MovieReader reader(out, nullptr, media::openingBudget, media::Container::soundFile);
    ASSERT_TRUE(reader.readSound([&](media::DecodedSound&& sound) {
        exported.insert(exported.end(), sound.samples.begin(), sound.samples.end());
        return true;
    })) << reader.error().toStdString();

    const std::vector<double> heard = loudness(preview);
    const std::vector<double> written = loudness(exported);
    // 4 s make 20 windows. Window 1 covers 0.2 to 0.4 s, before the music starts, and window 8
    // covers 1.6 to 1.8 s, after the fade in has ended at 1.5 s. The export may run longer, as
    // coded sound comes in whole packets, so only the preview's windows are compared.
    ASSERT_EQ(heard.size(), 20u);
    ASSERT_GE(written.size(), heard.size());
    // The music fades in from 0.5 s: quiet at first, loud in the middle.
    EXPECT_LT(heard[1], heard[8] / 2);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        // Near silence a ratio says nothing and could divide by zero, so such windows are passed
        // over, but only when both are quiet. Elsewhere 1.5 dB is a factor of about 1.19: 0.1 in
        // the preview allows about 0.084 to 0.119 in the file.
        if (heard[i] < 0.002 && written[i] < 0.002)
            continue;
        // Within 1.5 dB: the export's coding and nothing else.
        EXPECT_NEAR(20 * std::log10(written[i] / heard[i]), 0, 1.5);
    }

    // Lowering the music is heard in both.
    model->changeMusic(false, [](RecordingMusic& music) { music.level.volume = -30; });
    RecordingExportSettings again = settings;
    // A new job is taken from the model after the change, with the same settings, so the music's
    // level is the only difference between the files.
    std::optional<RecordingExportJob> quiet = RecordingCompositionExport::job(*model, again);
    RecordingExporter quieter(std::move(*quiet));
    const QString lower = QDir(root()).filePath("lower.m4a");
    ASSERT_FALSE(quieter.exportTo(lower));
    std::vector<float> lowered;
    media::MovieReader second(lower, nullptr, media::openingBudget, media::Container::soundFile);
    second.readSound([&](media::DecodedSound&& sound) {
        lowered.insert(lowered.end(), sound.samples.begin(), sound.samples.end());
        return true;
    });
    // The music drops by 27 dB, but the microphone's tone stays in the mix, so the total is only
    // asked to fall below half.
    EXPECT_LT(loudness(lowered)[8], written[8] / 2);
}

} // namespace audio_mix_sound_test
