// The redrawn pointer.
// `smooth_vs_pass`: the spring-smoothed path of a 10-minute pointer log (60 moves a second,
// fluid smoothing) beside one plain pass over the same log that reads the recorded position at
// the path's 120 samples a second, scanning forward and leading between close moves, into
// sample lists of the same size, in this thread's processor time.
// `pointer_vs_draw`: the pointer painted on a 1080p frame at the recorded cursor's natural size
// with a ring running beside one QPainter drawImage of that cursor picture onto the frame.
#include "bench_thread_clock.h"
#include "editor/recording_pointer_motion.h"
#include "editor/tracks/pointer/recording_pointer_render.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

RecordingPointerTrack tenMinutesOfPointer()
{
    RecordingPointerTrack track;
    constexpr int rate = 60;
    constexpr int seconds = 600;
    track.moves.reserve(rate * seconds);
    for (int i = 0; i < rate * seconds; ++i) {
        const double t = double(i) / rate;
        track.moves.push_back({t, 960 + 700 * std::sin(t * 0.7) + 40 * std::sin(t * 9),
                               540 + 400 * std::cos(t * 0.45), 1});
        if (i % 90 == 0)
            track.clicks.push_back({t, 0, true, track.moves.back().x, track.moves.back().y});
    }
    return track;
}

// The recorded positions at the path's sample rate, without a spring.
std::pair<std::vector<float>, std::vector<float>> plainPass(const RecordingPointerTrack& track)
{
    const std::vector<RecordingPointerTrack::Move>& moves = track.moves;
    const double start = moves.front().t;
    const auto count = std::size_t(std::ceil((moves.back().t - start + 1.5) * 120) + 1);
    std::vector<float> xs(count), ys(count);
    std::size_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double time = start + double(k) / 120;
        while (at + 1 < moves.size() && moves[at + 1].t <= time)
            ++at;
        double x = moves[at].x;
        double y = moves[at].y;
        if (at + 1 < moves.size()) {
            const double gap = moves[at + 1].t - moves[at].t;
            if (gap > 0 && gap < 0.1) {
                const double f = (time - moves[at].t) / gap;
                x += (moves[at + 1].x - x) * f;
                y += (moves[at + 1].y - y) * f;
            }
        }
        xs[k] = float(x);
        ys[k] = float(y);
    }
    return {std::move(xs), std::move(ys)};
}

void BM_PointerSmoothBesidePass(benchmark::State& state)
{
    const RecordingPointerTrack track = tenMinutesOfPointer();
    RecordingPointerStyle style;
    style.smoothing = RecordingPointerStyle::Smoothing::fluid;
    // Processor time: a turn another program takes the core from in the middle of counts not.
    using Clock = BenchThreadClock;
    Clock::duration smoothing{};
    Clock::duration passing{};
    for (auto _ : state) {
        const auto a = Clock::now();
        const RecordingPointerMotion motion(track, style.spring());
        benchmark::DoNotOptimize(motion.xs().data());
        const auto b = Clock::now();
        const auto plain = plainPass(track);
        benchmark::DoNotOptimize(plain.first.data());
        const auto c = Clock::now();
        smoothing += b - a;
        passing += c - b;
    }
    state.counters["smooth_vs_pass"] = double(passing.count()) / double(smoothing.count());
}
// goal: BM_PointerSmoothBesidePass smooth_vs_pass >= 0.2
BENCHMARK(BM_PointerSmoothBesidePass)->Unit(benchmark::kMillisecond);

void BM_PointerBesideDraw(benchmark::State& state)
{
    // A 32-point cursor recorded at `scale` pixels a point, moving and clicked a moment ago.
    const int scale = int(state.range(0));
    QImage cursor(32 * scale, 32 * scale, QImage::Format_ARGB32_Premultiplied);
    cursor.fill(Qt::transparent);
    {
        QPainter painter(&cursor);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::black);
        painter.setPen(QPen(Qt::white, 3));
        painter.scale(scale / 2.0, scale / 2.0);
        painter.drawPolygon(QPolygonF({{4, 4}, {4, 40}, {14, 30}, {22, 46}, {28, 43}, {21, 28}, {34, 28}}));
    }
    RecordingPointerTrack track;
    for (int i = 0; i <= 120; ++i)
        track.moves.push_back({i / 60.0, 400 + 6.0 * i, 300 + 2.0 * i, 1});
    track.clicks.push_back({1.0, 0, true, 1000, 500});
    track.cursors.push_back({1, QStringLiteral("cursors/1.png"), 4.0 * scale, 4.0 * scale, 32.0 * scale, 32.0 * scale});
    RecordingPointerStyle style;
    style.clickEffect = RecordingPointerStyle::ClickEffect::ring;
    const RecordingPointerRender painter(style, std::make_shared<const RecordingPointerMotion>(track, style.spring()),
                                         {{1, cursor}}, scale);
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(200, 210, 220));

    using Clock = std::chrono::steady_clock;
    Clock::duration painting{};
    Clock::duration drawing{};
    for (auto _ : state) {
        const auto a = Clock::now();
        painter.draw(frame, 1.15, 1.0 / 120);
        benchmark::DoNotOptimize(frame.constBits());
        const auto b = Clock::now();
        {
            QPainter plain(&frame);
            plain.drawImage(QPointF(1000.0, 500.0), cursor);
        }
        benchmark::DoNotOptimize(frame.constBits());
        const auto c = Clock::now();
        painting += b - a;
        drawing += c - b;
    }
    state.counters["pointer_vs_draw"] = double(drawing.count()) / double(painting.count());
}
// goal: BM_PointerBesideDraw pointer_vs_draw >= 0.5
BENCHMARK(BM_PointerBesideDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
