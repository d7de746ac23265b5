// The editor's timeline with 500 clips and 200 texts in the text row, some over one another.
// `timeline_vs_fill`: one repaint of the timeline zoomed in, the text row with it, beside one
// plain fill of its area.
#include "editor/recording_editor_model.h"
#include "editor/tracks/text/ui/recording_text_track_view.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_timeline_view.h"
#include "editor_timeline_repaint.h"

#include <benchmark/benchmark.h>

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
    int shown = 0;
    const double ratio = timelineRepaintBesideFill(view, state, shown);
    if (!view.findChild<RecordingTextTrackView*>())
        state.SkipWithError("the text row is not shown");
    state.counters["timeline_vs_fill"] = ratio;
    RecordingEditorPanels::reset();
}
// goal: BM_TimelineWithTextsBesideFill timeline_vs_fill >= 0.3
BENCHMARK(BM_TimelineWithTextsBesideFill)->Unit(benchmark::kMicrosecond);

} // namespace
