// `prompter_frame_vs_draw`: one scrolled frame of the teleprompter's reading page (560 × 240)
// for a 5,000-word text, beside one QPainter draw of the same visible lines from a picture made
// once (the draw's time over the frame's), so that scrolling never lays the text
// out again. Part of capture_bench.
#include "recorder/ui/recording_prompter_reading.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

void BM_PrompterFrameBesideDraw(benchmark::State& state)
{
    QStringList words;
    for (int i = 0; i < 5000; ++i)
        words << QStringLiteral("word%1").arg(i % 97);
    const QSizeF page(560, 240);
    const QColor background(236, 236, 236);
    RecordingPrompterTextBlock block(words.join(QLatin1Char(' ')), 40,
                                     RecordingPrompterReading::textWidth(page.width()), 1.0,
                                     Qt::black);
    QImage target(page.toSize(), QImage::Format_ARGB32_Premultiplied);
    QImage cached(page.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        cached.fill(background);
        QPainter painter(&cached);
        RecordingPrompterReading::paintPage(painter, block, page, 0, false, background);
    }
    constexpr int frames = 120;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Two seconds of scrolling at a speed of 150 words a minute, one frame each 1/60 s.
        const double velocity = block.height() / 5000 * 150 / 60;
        for (int i = 0; i < frames; ++i) {
            target.fill(background);
            QPainter painter(&target);
            RecordingPrompterReading::paintPage(painter, block, page, 1000 + i * velocity / 60,
                                                false, background);
        }
        const double frame = timer.nsecsElapsed() / 1e9 / frames;
        timer.restart();
        for (int i = 0; i < frames; ++i) {
            target.fill(background);
            QPainter painter(&target);
            painter.drawImage(QPointF(0, 0), cached);
        }
        const double draw = timer.nsecsElapsed() / 1e9 / frames;
        benchmark::DoNotOptimize(target.constBits());
        state.SetIterationTime(frame);
        state.counters["frame_ms"] = frame * 1000;
        state.counters["draw_ms"] = draw * 1000;
        state.counters["prompter_frame_vs_draw"] = draw / frame;
    }
}
// goal: BM_PrompterFrameBesideDraw prompter_frame_vs_draw >= 0.8
BENCHMARK(BM_PrompterFrameBesideDraw)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
