// `text_vs_drawtext`: one styled text (the subtitle style: a box behind it) drawn from its cached
// picture onto a 1080p frame by the text painter, beside one QPainter drawText of the same
// words in the same font onto a 1080p frame.
// `BM_TwoHundredTexts`: a project of 200 texts, one shown after another for a second each, each
// drawn onto 1080p frames at 15 a second through its whole span, half of them typed in letter by
// letter (a picture for every letter count); the peak memory of the
// process (`peak_rss_mb`) and of the picture cache (`cache_mb`, bounded
// at 40 pictures and 256 MiB).
#include "editor/tracks/text/recording_text_painter.h"
#include "editor/tracks/text/recording_text_style.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

namespace {

void BM_TextBesideDrawText(benchmark::State& state)
{
    const QSize size(1920, 1080);
    RecordingText text;
    text.start = 0;
    text.end = 1000;
    text.content = QStringLiteral("Your text, drawn once and placed");
    text.look = RecordingTextStyles::look(RecordingTextStyle::subtitle);
    const RecordingTextPainterOf painter({text}, size);
    const RecordingTextLayout layout(text.content, text.look, QSizeF(size));
    const QFont font = layout.lines.front().font;
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::darkGray);
    QImage plain = frame;
    plain.setDotsPerMeterX(RecordingTextLayout::dotsPerMeter);
    plain.setDotsPerMeterY(RecordingTextLayout::dotsPerMeter);
    using Clock = std::chrono::steady_clock;
    Clock::duration drawing{};
    Clock::duration texting{};
    double time = 1;
    for (auto _ : state) {
        const auto a = Clock::now();
        painter.draw(frame, time, 1);
        benchmark::DoNotOptimize(frame.constBits());
        const auto b = Clock::now();
        {
            QPainter words(&plain);
            words.setRenderHint(QPainter::TextAntialiasing);
            words.setFont(font);
            words.setPen(Qt::white);
            words.drawText(QPointF(700, 540), text.content);
        }
        benchmark::DoNotOptimize(plain.constBits());
        const auto c = Clock::now();
        drawing += b - a;
        texting += c - b;
        time += 1.0 / 30;
    }
    state.counters["text_vs_drawtext"] = double(texting.count()) / double(drawing.count());
}
// goal: BM_TextBesideDrawText text_vs_drawtext >= 0.5
BENCHMARK(BM_TextBesideDrawText)->Unit(benchmark::kMicrosecond);

void BM_TwoHundredTexts(benchmark::State& state)
{
    const QSize size(1920, 1080);
    RecordingTexts texts;
    const std::vector<RecordingTextStyle>& styles = RecordingTextStyles::all();
    for (int i = 0; i < 200; ++i) {
        RecordingText text;
        text.start = i;
        text.end = i + 1;
        text.content = QStringLiteral("Text number %1\nwith a second line").arg(i);
        text.look = RecordingTextStyles::look(styles[std::size_t(i) % styles.size()]);
        if (i % 2 == 0)
            text.entrance.kind = RecordingTextAnimationKind::typewriter;
        texts.push_back(text);
    }
    const RecordingTextPainterOf painter(texts, size);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    qint64 cacheMost = 0;
    int frames = 0;
    for (auto _ : state) {
        for (double time = 0; time < 200; time += 1.0 / 15) {
            frame.fill(Qt::black);
            painter.draw(frame, time, 1);
            benchmark::DoNotOptimize(frame.constBits());
            cacheMost = std::max(cacheMost, RecordingTextPictures::bytes());
            ++frames;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["cache_mb"] = double(cacheMost) / double(1 << 20);
    state.counters["frames"] = frames;
}
// goal: BM_TwoHundredTexts peak_rss_mb <= 400
BENCHMARK(BM_TwoHundredTexts)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
