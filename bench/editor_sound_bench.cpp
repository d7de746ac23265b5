// The editor's sound mixer.
// `stretch_vs_direct`: 30 s of a 440 Hz tone mixed in 0.1 s blocks, as the exporter reads, from
// a clip at speed 2 (15 s of output, stretched at its pitch) beside the same 30 s of the file at
// speed 1 (read directly), both time per second of the file; `stretch_realtime`: output seconds
// of the sped-up clip mixed per second of time.
// `mix_vs_ffmpeg`: 30 s of a microphone (words over a room's hiss, cleaned up strongly) and the
// computer's sound, with background music ducking under the microphone's speech, mixed in 0.1 s
// blocks as the exporter reads (the music read and the speech map made first), beside the
// `ffmpeg` program mixing the same three files with `amix` and ducking the music with
// `sidechaincompress` keyed by the microphone: its time over ours, each the best of three turns.
#include "editor/composition/recording_composition_media.h"
#include "editor/recording_media.h"
#include "editor/composition/recording_playback.h"
#include "media/filter_source.h"
#include "media/fragmented_movie.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include <benchmark/benchmark.h>

namespace {

QString soundBenchTone(const QTemporaryDir& folder, double seconds, QString* error)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("tone.m4a"));
    auto movie = media::FragmentedMovie::createSound(path, media::SoundEncoding{}, error);
    media::FilterSource tone(
        QStringLiteral(
            "sine=frequency=440:sample_rate=48000,aformat=sample_fmts=flt:channel_layouts=stereo"),
        true);
    if (!movie || !tone.isValid())
        return {};
    for (qint64 written = 0; written < qint64(seconds * 48000); written += 1024) {
        media::FramePtr block = tone.nextSound(1024);
        if (!block || !movie->writeSound(*block, error))
            return {};
    }
    return movie->finish(0, error) ? path : QString();
}

// A sound file of `seconds` of 48 kHz stereo, each sample `sample(frame)` on both channels.
QString soundBenchFile(const QTemporaryDir& folder, const QString& name, double seconds,
                       const std::function<float(qint64)>& sample, QString* error)
{
    const QString path = QDir(folder.path()).filePath(name);
    auto movie = media::FragmentedMovie::createSound(path, media::SoundEncoding{}, error);
    if (!movie)
        return {};
    const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLTP};
    for (qint64 at = 0; at < qint64(seconds * 48000); at += 1024) {
        media::FramePtr block = media::makeAudioFrame(format, 1024);
        for (int i = 0; i < 1024; ++i)
            reinterpret_cast<float*>(block->data[0])[i] = reinterpret_cast<float*>(block->data[1])[i] =
                sample(at + i);
        if (!movie->writeSound(*block, error))
            return {};
    }
    return movie->finish(0, error) ? path : QString();
}

// Seconds taken to mix the clip's whole output in 0.1 s blocks.
double soundBenchMix(const RecordingMedia& media, double speed, double seconds)
{
    RecordingClip clip;
    clip.end = seconds;
    clip.speed = speed;
    QString error;
    const auto made = RecordingPlayback::compose(media, {clip}, RecordingEffects{}, &error);
    if (!made)
        return 0;
    RecordingSoundMixer mixer(media, *made);
    QElapsedTimer clock;
    clock.start();
    const double length = seconds / speed;
    for (int block = 0; block * 0.1 < length; ++block)
        benchmark::DoNotOptimize(mixer.mix(block * 0.1, RecordingSoundMixer::rate / 10));
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_MixStretchBesideDirect(benchmark::State& state)
{
    constexpr double seconds = 30;
    QTemporaryDir folder;
    QString error;
    const QString tone = soundBenchTone(folder, seconds + 1, &error);
    if (tone.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("no tone: ") + error));
        return;
    }
    RecordingMedia media;
    media.project.fps = 30;
    media.screenPath = QStringLiteral("recording.mov");
    media.length = seconds;
    media.sounds = {
        RecordingMedia::Sound{tone, 0, 0, seconds + 1, RecordingProject::Track::Kind::sound}};
    double stretched = 0;
    double direct = 0;
    for (auto _ : state) {
        stretched = soundBenchMix(media, 2, seconds);
        direct = soundBenchMix(media, 1, seconds);
    }
    if (stretched <= 0 || direct <= 0) {
        state.SkipWithError("the composition was not made");
        return;
    }
    state.counters["stretch_vs_direct"] = direct / stretched;
    state.counters["stretch_realtime"] = seconds / 2 / stretched;
}
BENCHMARK(BM_MixStretchBesideDirect)->Unit(benchmark::kSecond)->Iterations(1);

void BM_MixBesideFfmpeg(benchmark::State& state)
{
    constexpr double seconds = 30;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        state.SkipWithError("no ffmpeg program to compare with");
        return;
    }
    QTemporaryDir folder;
    QString error;
    std::mt19937 random(3);
    std::normal_distribution<float> hiss(0, 0.003f);
    // Words of half a second, two a second and a half, of a voice-like buzz over the hiss.
    const QString microphone = soundBenchFile(folder, QStringLiteral("microphone.m4a"), seconds + 1, [&](qint64 i) {
        const double t = double(i) / 48000;
        const bool word = std::fmod(t, 1.5) < 0.5;
        const double voice = 0.2 * std::sin(2 * M_PI * 180 * t) + 0.1 * std::sin(2 * M_PI * 720 * t);
        return hiss(random) + (word ? float(voice * std::sin(M_PI * std::fmod(t, 1.5) / 0.5)) : 0.0f);
    }, &error);
    const QString sound = soundBenchFile(folder, QStringLiteral("sound.m4a"), seconds + 1, [](qint64 i) {
        return float(0.1 * std::sin(2 * M_PI * 440 * double(i) / 48000));
    }, &error);
    const QString music = soundBenchFile(folder, QStringLiteral("music-0a1b2c3d.m4a"), seconds + 1, [](qint64 i) {
        const double t = double(i) / 48000;
        return float(0.15 * std::sin(2 * M_PI * 220 * t) + 0.1 * std::sin(2 * M_PI * 330 * t));
    }, &error);
    if (microphone.isEmpty() || sound.isEmpty() || music.isEmpty()) {
        state.SkipWithError(qPrintable(QStringLiteral("no sound files: ") + error));
        return;
    }
    RecordingClip clip;
    clip.end = seconds;
    RecordingAudioMix mix;
    mix.cleanup = RecordingAudioMix::Cleanup::strong;
    RecordingMusic background;
    background.file = QStringLiteral("music-0a1b2c3d.m4a");
    background.length = seconds + 1;
    background.to = seconds + 1;
    mix.music = background;
    RecordingEffects effects;
    effects.audio = mix.toJson();

    // Each side's best of three turns, taken by turns: on a machine busy with other work a turn
    // that others held up says nothing of either side.
    double ours = std::numeric_limits<double>::infinity();
    double theirs = std::numeric_limits<double>::infinity();
    for (auto _ : state)
      for (int turn = 0; turn < 3; ++turn) {
        RecordingMedia media;
        media.project.fps = 30;
        media.package = folder.path();
        media.screenPath = QStringLiteral("recording.mov");
        media.length = seconds;
        media.sounds = {
            RecordingMedia::Sound{microphone, 0, 0, seconds + 1, RecordingProject::Track::Kind::microphone},
            RecordingMedia::Sound{sound, 0, 0, seconds + 1, RecordingProject::Track::Kind::sound}};
        QElapsedTimer clock;
        clock.start();
        media.prepare(mix);
        const auto made = RecordingPlayback::compose(media, {clip}, effects, &error);
        if (!made || made->musicTrack == 0 || !media.speechMap()) {
            state.SkipWithError("the composition was not made with its music and speech");
            return;
        }
        RecordingSoundMixer mixer(media, *made);
        for (int block = 0; block * 0.1 < seconds; ++block)
            benchmark::DoNotOptimize(mixer.mix(block * 0.1, RecordingSoundMixer::rate / 10));
        ours = std::min(ours, double(clock.nsecsElapsed()) / 1e9);

        QProcess program;
        clock.restart();
        program.start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                               QStringLiteral("-i"), microphone, QStringLiteral("-i"), sound,
                               QStringLiteral("-i"), music, QStringLiteral("-filter_complex"),
                               QStringLiteral("[0:a]asplit=2[voice][key];"
                                              "[2:a][key]sidechaincompress=threshold=0.05:ratio=4:attack=5:release=500[ducked];"
                                              "[voice][1:a][ducked]amix=inputs=3:normalize=0,atrim=0:30[out]"),
                               QStringLiteral("-map"), QStringLiteral("[out]"), QStringLiteral("-f"),
                               QStringLiteral("f32le"), QStringLiteral("-ar"), QStringLiteral("48000"),
                               QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-y"),
                               QStringLiteral("/dev/null")});
        if (!program.waitForFinished(120000) || program.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("ffmpeg failed: ") +
                                           QString::fromUtf8(program.readAllStandardError())));
            return;
        }
        theirs = std::min(theirs, double(clock.nsecsElapsed()) / 1e9);
      }
    state.counters["mix_seconds"] = ours;
    state.counters["ffmpeg_seconds"] = theirs;
    state.counters["mix_vs_ffmpeg"] = theirs / ours;
}
BENCHMARK(BM_MixBesideFfmpeg)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
