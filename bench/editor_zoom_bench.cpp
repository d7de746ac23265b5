// The zoom plan.
// `zoomplan_vs_pass`: the plan of a 10-minute recording with 200 smooth follow-the-pointer zooms
// (2 s each, 3 s apart, so that neighbours blend into each other), over the pointer's fluid
// motion, beside one plain pass over the same pointer log that reads the recorded position at
// 120 samples a second into sample lists. A lookup of every frame of the export
// at 60 frames a second is timed beside it.
#include "editor/recording_pointer_motion.h"
#include "editor/tracks/zoom/recording_zoom_plan.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

RecordingPointerTrack tenMinutesOfPointerForZooms()
{
    RecordingPointerTrack track;
    constexpr int rate = 60;
    constexpr int seconds = 600;
    track.moves.reserve(rate * seconds);
    for (int i = 0; i < rate * seconds; ++i) {
        const double t = double(i) / rate;
        track.moves.push_back({t, 960 + 700 * std::sin(t * 0.7) + 40 * std::sin(t * 9),
                               540 + 400 * std::cos(t * 0.45), 1});
    }
    return track;
}

std::vector<RecordingZoom> twoHundredZooms()
{
    std::vector<RecordingZoom> zooms;
    for (int i = 0; i < 200; ++i) {
        RecordingZoom zoom;
        zoom.start = 1 + 3.0 * i;
        zoom.end = zoom.start + 2;
        zoom.amount = 2;
        zooms.push_back(zoom);
    }
    return zooms;
}

// The recorded positions at 120 samples a second over the log, without a spring.
std::pair<std::vector<float>, std::vector<float>> passOverLog(const RecordingPointerTrack& track)
{
    const std::vector<RecordingPointerTrack::Move>& moves = track.moves;
    const double start = moves.front().t;
    const auto count = std::size_t(std::ceil((moves.back().t - start) * 120) + 1);
    std::vector<float> xs(count), ys(count);
    std::size_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double time = start + double(k) / 120;
        while (at + 1 < moves.size() && moves[at + 1].t <= time)
            ++at;
        xs[k] = float(moves[at].x);
        ys[k] = float(moves[at].y);
    }
    return {std::move(xs), std::move(ys)};
}

void BM_ZoomPlanBesidePass(benchmark::State& state)
{
    const RecordingPointerTrack track = tenMinutesOfPointerForZooms();
    RecordingPointerStyle style;
    style.smoothing = RecordingPointerStyle::Smoothing::fluid;
    const auto motion = std::make_shared<const RecordingPointerMotion>(track, style.spring());
    const std::vector<RecordingZoom> zooms = twoHundredZooms();
    const QRectF frame(0, 0, 1920, 1080);
    using Clock = std::chrono::steady_clock;
    Clock::duration planning{};
    Clock::duration passing{};
    for (auto _ : state) {
        const auto a = Clock::now();
        const RecordingZoomPlanOf plan(zooms, frame, frame.size(), motion);
        benchmark::DoNotOptimize(plan.steps().data());
        const auto b = Clock::now();
        const auto plain = passOverLog(track);
        benchmark::DoNotOptimize(plain.first.data());
        const auto c = Clock::now();
        planning += b - a;
        passing += c - b;
    }
    state.counters["zoomplan_vs_pass"] = double(passing.count()) / double(planning.count());
}
// goal: BM_ZoomPlanBesidePass zoomplan_vs_pass >= 0.2
BENCHMARK(BM_ZoomPlanBesidePass)->Unit(benchmark::kMillisecond);

void BM_ZoomPlanEveryFrame(benchmark::State& state)
{
    const RecordingPointerTrack track = tenMinutesOfPointerForZooms();
    const auto motion = std::make_shared<const RecordingPointerMotion>(track, RecordingPointerStyle().spring());
    const QRectF frame(0, 0, 1920, 1080);
    const RecordingZoomPlanOf plan(twoHundredZooms(), frame, frame.size(), motion);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 600 * 60; ++i)
            sum += plan.view(i / 60.0).width();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ZoomPlanEveryFrame)->Unit(benchmark::kMillisecond);

} // namespace
