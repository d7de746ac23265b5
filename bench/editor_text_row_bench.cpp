// The editor's timeline with 500 clips and 200 texts in the text row, some over one another.
// `timeline_vs_fill`: one repaint of the timeline zoomed in, the text row with it, beside one
// plain fill of its area (goal ≥ 0.3).
#include "editor/recording_editor_model.h"
#include "editor/tracks/text/ui/recording_text_track_view.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_timeline_view.h"

#include <QImage>
#include <QPainter>
#include <QScrollArea>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void BM_TimelineWithTextsBesideFill(benchmark::State& state)
{
    // The editor's wiring gives the timeline its rows.
    RecordingEditorPanels::reset();
    const RecordingEditorController controller;
    RecordingEditorModel model(QStringLiteral("/nonexistent/Bench.tavelincapture"));
    model.changeLook(false, [](RecordingEditState& edit) {
        edit.clips.clear();
        for (int i = 0; i < 500; ++i) {
            RecordingClip clip;
            clip.start = i * 1.2;
            clip.end = clip.start + 1.2;
            edit.clips.push_back(clip);
        }
        RecordingTexts texts;
        for (int i = 0; i < 200; ++i) {
            RecordingText text;
            text.start = i * 3.0;
            text.end = text.start + (i % 3 == 0 ? 5 : 2);
            text.content = QStringLiteral("Text %1").arg(i);
            if (i % 10 == 0)
                text.layout = RecordingText::Layout::card;
            texts.push_back(text);
        }
        edit.effects.texts.items = RecordingTextTrack::items(texts);
    });
    RecordingTimelineView view(model);
    view.resize(1400, view.height());
    model.setZoom(1);
    QImage whole(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&whole); // the first paint: the widgets take their sizes, pieces are laid out
    // As the timeline's own figure: the rows a change repaints, in the part of the scroll area's
    // content that shows.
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
    if (!view.findChild<RecordingTextTrackView*>())
        state.SkipWithError("the text row is not shown");
    state.counters["timeline_vs_fill"] = double(fill.count()) / double(repaint.count());
    RecordingEditorPanels::reset();
}
BENCHMARK(BM_TimelineWithTextsBesideFill)->Unit(benchmark::kMicrosecond);

} // namespace
