// The editor's sound mixer.
// `stretch_vs_direct`: 30 s of a 440 Hz tone mixed in 0.1 s blocks, as the exporter reads, from
// a clip at speed 2 (15 s of output, stretched at its pitch) beside the same 30 s of the file at
// speed 1 (read directly), both time per second of the file; `stretch_realtime`: output seconds
// of the sped-up clip mixed per second of time.
#include "editor/composition/recording_composition_media.h"
#include "editor/recording_media.h"
#include "editor/composition/recording_playback.h"
#include "media/filter_source.h"
#include "media/fragmented_movie.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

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

} // namespace
