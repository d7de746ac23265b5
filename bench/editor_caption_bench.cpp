// The editor's burnt-in captions.
// `caption_vs_drawtext`: a two-line caption drawn into a 1080p frame by the caption painter
// (boxed, as it plays: its picture made once, then laid over each frame) beside one QPainter
// drawText of the same two lines onto the same frame (goal ≥ 0.5).
#include "editor/tracks/captions/recording_caption_layout.h"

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
BENCHMARK(BM_CaptionBesideDrawText)->Unit(benchmark::kMicrosecond);

} // namespace
