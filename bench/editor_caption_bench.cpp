// The editor's burnt-in captions.
// `caption_vs_drawtext`: a two-line caption drawn into a 1080p frame by the caption painter
// (boxed, as it plays: its picture made once, then laid over each frame) beside one QPainter
// drawText of the same two lines onto the same frame.
// `srt_vs_pass`: the SRT writer writing one cue of 100,000 words (laying them out in lines as
// it does every cue) beside one pass over the same words that counts each one's characters and
// joins them.
#include "core/graphemes.h"
#include "editor/tracks/captions/recording_caption_layout.h"
#include "editor/tracks/captions/recording_caption_played.h"

#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void BM_CaptionBesideDrawText(benchmark::State& state)
{
    const QSize size(1920, 1080);
    RecordingCaption caption;
    caption.start = 0;
    caption.end = 100;
    const QStringList texts = QStringLiteral("A caption long enough to be laid out on two balanced lines of text").split(' ');
    for (qsizetype i = 0; i < texts.size(); ++i)
        caption.words.push_back({texts.at(i), double(i), double(i + 1)});
    const RecordingCaptionsPainter painter({caption}, RecordingCaptionLook(), QSizeF(size), QLocale::c());
    const RecordingCaptionLayout layout(texts, RecordingCaptionLook(), QSizeF(size), QLocale::c());
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(30, 60, 120));
    using Clock = std::chrono::steady_clock;
    Clock::duration captions{};
    Clock::duration drawn{};
    double time = 1;
    for (auto _ : state) {
        const auto a = Clock::now();
        painter.draw(frame, time, 1);
        benchmark::DoNotOptimize(frame.constBits());
        const auto b = Clock::now();
        {
            QPainter text(&frame);
            text.setFont(layout.font);
            text.setPen(Qt::white);
            for (const RecordingCaptionLayout::Line& line : layout.lines)
                text.drawText(line.origin + QPointF(200, 800), line.text);
        }
        benchmark::DoNotOptimize(frame.constBits());
        const auto c = Clock::now();
        captions += b - a;
        drawn += c - b;
        time += 1.0 / 30;
    }
    state.counters["caption_vs_drawtext"] = double(drawn.count()) / double(captions.count());
}
// goal: BM_CaptionBesideDrawText caption_vs_drawtext >= 0.5
BENCHMARK(BM_CaptionBesideDrawText)->Unit(benchmark::kMicrosecond);

void BM_SrtBesideOnePass(benchmark::State& state)
{
    constexpr int wordCount = 100'000;
    RecordingCaption caption;
    caption.start = 0;
    caption.end = 60;
    const QStringList samples = QStringLiteral("one cue → of many words, é and ü, read aloud").split(' ');
    for (int i = 0; i < wordCount; ++i)
        caption.words.push_back({samples.at(i % samples.size()), 60.0 * i / wordCount, 60.0 * (i + 1) / wordCount});
    RecordingClip clip;
    clip.end = 60;
    const RecordingCut cut({clip}, {});
    using Clock = std::chrono::steady_clock;
    Clock::duration written{};
    Clock::duration passed{};
    for (auto _ : state) {
        const auto a = Clock::now();
        const QString srt = RecordingCaptionSRT::text({caption}, cut, 1.0 / 30);
        benchmark::DoNotOptimize(srt.constData());
        const auto b = Clock::now();
        QString joined;
        qint64 characters = 0;
        for (const RecordingCaptionWord& word : caption.words) {
            characters += graphemeCount(word.text);
            joined += word.text;
            joined += QLatin1Char(' ');
        }
        benchmark::DoNotOptimize(characters);
        benchmark::DoNotOptimize(joined.constData());
        const auto c = Clock::now();
        written += b - a;
        passed += c - b;
    }
    state.counters["srt_vs_pass"] = double(written.count()) / double(passed.count());
}
// goal: BM_SrtBesideOnePass srt_vs_pass <= 5
BENCHMARK(BM_SrtBesideOnePass)->Unit(benchmark::kMillisecond);

} // namespace
