// The editor's timeline with 500 clips (ten minutes of output).
// `timeline_vs_fill`: one repaint of the timeline zoomed in beside one plain fill of its area
// (goal ≥ 0.3). `timeline_zoom_ms`: one zoom step, every clip laid out anew (reported).
#include "editor/recording_editor_model.h"
#include "editor/ui/recording_timeline_view.h"

#include <QImage>
#include <QPainter>
#include <QScrollArea>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int timelineClips = 500;

void fillClips(RecordingEditorModel& model)
{
    model.changeLook(false, [](RecordingEditState& state) {
        state.clips.clear();
        for (int i = 0; i < timelineClips; ++i) {
            RecordingClip clip;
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
    QImage whole(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&whole); // the first paint: the widgets take their sizes, texts and drawings are made
    // The timeline's rows as a change repaints them: the ruler, the clips and the playhead over
    // what lies behind them, in the part of the scroll area's content that shows. The title
    // column and the scroll bar stay as they are while the cut changes, and the viewport's own
    // colour is all covered by the rows' background.
    QScrollArea* scroll = view.findChild<QScrollArea*>();
    QWidget* rows = scroll->widget();
    const QRect shown(QPoint(0, 0), scroll->viewport()->size());
    QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
    using Clock = std::chrono::steady_clock;
    Clock::duration repaint{};
    Clock::duration fill{};
    for (auto _ : state) {
        const auto a = Clock::now();
        rows->render(&image, QPoint(), QRegion(shown), QWidget::DrawChildren);
        const auto b = Clock::now();
        {
            QPainter painter(&image);
            painter.fillRect(image.rect(), Qt::gray);
        }
        const auto c = Clock::now();
        repaint += b - a;
        fill += c - b;
    }
    if (view.clipRow()->boxes().size() != size_t(timelineClips) || shown.width() < 1200)
        state.SkipWithError("the clips were not laid out");
    state.counters["timeline_vs_fill"] = double(fill.count()) / double(repaint.count());
}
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
        model.setZoom(0.5 + 0.01 * (++step % 2));
        zooming += Clock::now() - a;
    }
    if (view.clipRow()->boxes().size() != size_t(timelineClips))
        state.SkipWithError("the clips were not laid out");
    state.counters["timeline_zoom_ms"] =
        std::chrono::duration<double, std::milli>(zooming).count() / double(state.iterations());
}
BENCHMARK(BM_TimelineZoomStep)->Unit(benchmark::kMicrosecond);

} // namespace
