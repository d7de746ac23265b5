// The editor's timeline with 500 clips (ten minutes of output).
// `timeline_vs_fill`: one repaint of the timeline zoomed in beside one plain fill of its area.
// `timeline_zoom_ms`: one zoom step, every clip laid out anew (reported).
#include "editor/recording_editor_model.h"
#include "editor/ui/recording_timeline_view.h"
#include "editor_timeline_repaint.h"


#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Each benchmark fills a model with equal clips, lays a 1400 pixel wide timeline view over it and
// times either repaints or zoom changes. The repaint loop runs inside the shared helper, the zoom
// loop here. Both then check that there is one box per clip, so a timeline that laid out nothing
// cannot pass as a fast one.
constexpr int timelineClips = 500;

void fillClips(RecordingEditorModel& model)
{
    model.changeLook(false, [](RecordingEditState& state) {
        // Clearing first keeps the box count equal to the clips added here.
        state.clips.clear();
        for (int i = 0; i < timelineClips; ++i) {
            RecordingClip clip;
            // Clips touch without gaps: the last, number 499, runs from 598.8 to 600 s.
            clip.start = i * 1.2;
            clip.end = clip.start + 1.2;
            state.clips.push_back(clip);
        }
    });
}

void BM_TimelineBesideFill(benchmark::State& state)
{
    RecordingEditorModel model(QStringLiteral("/nonexistent/Bench.tavelincapture"));
    fillClips(model);
    RecordingTimelineView view(model);
    view.resize(1400, view.height());
    model.setZoom(1);
    int shown = 0;
    // This call runs all the iterations and sets `shown`, so the check must follow it.
    const double ratio = timelineRepaintBesideFill(view, state, shown);
    if (view.clipRow()->boxes().size() != size_t(timelineClips) || shown < 1200)
        state.SkipWithError("the clips were not laid out");
    state.counters["timeline_vs_fill"] = ratio;
}
// goal: BM_TimelineBesideFill timeline_vs_fill >= 0.3
BENCHMARK(BM_TimelineBesideFill)->Unit(benchmark::kMicrosecond);

void BM_TimelineZoomStep(benchmark::State& state)
{
    RecordingEditorModel model(QStringLiteral("/nonexistent/Bench.tavelincapture"));
    fillClips(model);
    RecordingTimelineView view(model);
    view.resize(1400, view.height());
    int step = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration zooming{};
    for (auto _ : state) {
        const auto a = Clock::now();
        // The zoom alternates between 0.51 and 0.50, so successive calls never pass the same
        // value.
        model.setZoom(0.5 + 0.01 * (++step % 2));
        zooming += Clock::now() - a;
    }
    if (view.clipRow()->boxes().size() != size_t(timelineClips))
        state.SkipWithError("the clips were not laid out");
    // The mean time of one step.
    state.counters["timeline_zoom_ms"] =
        std::chrono::duration<double, std::milli>(zooming).count() / double(state.iterations());
}
BENCHMARK(BM_TimelineZoomStep)->Unit(benchmark::kMicrosecond);

} // namespace
