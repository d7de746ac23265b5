// Making captions from speech.
// `captions_vs_cli`: the captions of a 60 s microphone track (the recogniser's spoken sample
// repeated, with pauses between), read, cut into parts and recognised by the caption maker,
// beside PocketSphinx's own command-line program recognising the same sound (as 16 kHz raw
// samples) with the same model: its time over ours. `realtime_factor`: our time per second of
// sound.
#include "editor/tracks/captions/recording_caption_maker.h"
#include "editor/tracks/captions/recording_sphinx_speech.h"
#include "media/fragmented_movie.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The benchmark loads a spoken phrase into a 60 s buffer, encodes that buffer as an .m4a for the
// caption maker and writes the same samples as raw bytes for the command-line program. All of this
// happens before the timed loop, so only the two recognitions are measured. They run one after the
// other, ours first, on one restarted clock. A missing sample or program, a failed encoding, a
// failed run or an empty caption list ends in an error instead of the ratios.
constexpr double seconds = 60;
constexpr double every = 4; // the sample (2.8 s) and a pause

// The spoken sample repeated every 4 s over 60 s, 16 kHz.
std::vector<qint16> speechBenchSamples()
{
    QFile file(QStringLiteral("/usr/share/pocketsphinx/test/data/goforward.raw"));
    // An empty list is the sign of failure here; the benchmark tests for it and skips.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto* sample = reinterpret_cast<const qint16*>(bytes.constData());
    const qint64 count = bytes.size() / 2;
    // 60 × 16000 gives 960,000 samples, zeroed.
    std::vector<qint16> samples(std::size_t(seconds * 16000), 0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The position wraps every 64,000 samples, so the phrase starts 15 times. Past its own
        // length, `count`, the rest of each period stays silent.
        const qint64 at = qint64(i) % qint64(every * 16000);
        samples[i] = at < count ? sample[at] : 0;
    }
    return samples;
}

// The samples as the recorder writes a microphone: 48 kHz stereo.
QString speechBenchSound(const QTemporaryDir& folder, const std::vector<qint16>& samples, QString* error)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("microphone.m4a"));
    auto movie = media::FragmentedMovie::createSound(path, media::SoundEncoding{}, error);
    if (!movie)
        return {};
    const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLTP};
    // Each 16 kHz sample becomes three 48 kHz frames: 960,000 samples make 2,880,000 frames.
    const auto frames = qint64(samples.size()) * 3;
    // 2,880,000 frames are 2812.5 blocks, so the 2,813th block is half sound and half the zeros
    // chosen below once `source` runs past the samples.
    for (qint64 at = 0; at < frames; at += 1024) {
        media::FramePtr block = media::makeAudioFrame(format, 1024);
        for (int i = 0; i < 1024; ++i) {
            // Integer division repeats samples without interpolating: frames 0 to 2 take sample 0,
            // frames 3 to 5 take sample 1.
            const qint64 source = (at + i) / 3;
            const float value = source < qint64(samples.size()) ? float(samples[std::size_t(source)]) / 32768.0f : 0.0f;
            // The format is planar, so each channel has its own buffer and both get the same
            // value. Dividing by 32768 brings 16-bit samples into -1 up to just under 1.
            reinterpret_cast<float*>(block->data[0])[i] = reinterpret_cast<float*>(block->data[1])[i] = value;
        }
        if (!movie->writeSound(*block, error))
            return {};
    }
    return movie->finish(0, error) ? path : QString();
}

void BM_CaptionsBesideCli(benchmark::State& state)
{
    const std::vector<qint16> samples = speechBenchSamples();
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("pocketsphinx_continuous"));
    if (samples.empty() || cli.isEmpty()) {
        state.SkipWithError("pocketsphinx-testdata and pocketsphinx are needed");
        return;
    }
    QTemporaryDir folder;
    QString error;
    const QString sound = speechBenchSound(folder, samples, &error);
    const QString raw = QDir(folder.path()).filePath(QStringLiteral("microphone.raw"));
    QFile rawFile(raw);
    if (sound.isEmpty() || !rawFile.open(QIODevice::WriteOnly)) {
        state.SkipWithError(qPrintable(QStringLiteral("no sound: ") + error));
        return;
    }
    rawFile.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2));
    // Closing writes out what QFile still buffers, so the other process reads the whole file.
    rawFile.close();

    RecordingCaptionMaker maker;
    maker.sound = {sound, 0, 0, seconds, RecordingProject::Track::Kind::microphone};
    RecordingClip clip;
    clip.end = seconds;
    maker.clips = {clip};
    maker.recording = seconds;
    maker.language = QStringLiteral("en-US");
    maker.speech = std::make_shared<RecordingSphinxSpeech>();
    const QString model = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
    const QStringList arguments{"-infile", raw, "-hmm", model + "en-us", "-lm", model + "en-us.lm.bin",
                                "-dict", model + "cmudict-en-us.dict", "-logfn", "/dev/null"};
    double ours = 0;
    double theirs = 0;
    std::size_t captions = 0;
    for (auto _ : state) {
        const std::atomic<bool> cancel = false;
        QElapsedTimer clock;
        clock.start();
        const auto made = maker.make({}, cancel);
        // The time is taken before the result is looked at, so counting captions is not part of
        // it.
        ours = double(clock.nsecsElapsed()) / 1e9;
        // Any other alternative in the result leaves the count at 0, which is reported as an error
        // after the loop.
        if (const auto* list = std::get_if<RecordingCaptions>(&made))
            captions = list->size();
        QProcess program;
        // Restarting before start() makes their time include launching the process.
        clock.restart();
        program.start(cli, arguments);
        // The limit is in milliseconds, five minutes.
        if (!program.waitForFinished(300000) || program.exitCode() != 0) {
            state.SkipWithError("pocketsphinx_continuous failed");
            return;
        }
        theirs = double(clock.nsecsElapsed()) / 1e9;
    }
    if (captions == 0) {
        state.SkipWithError("no captions were made");
        return;
    }
    // Above 1 means ours was faster: 12 s against our 8 s gives 1.5, and a realtime factor of
    // about 0.13.
    state.counters["captions_vs_cli"] = theirs / ours;
    state.counters["realtime_factor"] = ours / seconds;
    state.counters["captions"] = double(captions);
}
// goal: BM_CaptionsBesideCli captions_vs_cli >= 1.0
BENCHMARK(BM_CaptionsBesideCli)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
