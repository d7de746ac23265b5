#pragma once

#include "bench_thread_clock.h"
#include "editor/ui/recording_timeline_view.h"

#include <QImage>
#include <QPainter>
#include <QScrollArea>

#include <benchmark/benchmark.h>
#include <chrono>

// The timeline's rows as a change repaints them beside one plain fill of the same area, over the
// benchmark's iterations: the fill's processor time over the repaint's. The rows are the ruler,
// the clips, the families' rows and the playhead over what lies behind them, in the part of the scroll
// area's content that shows; the title column and the scroll bar stay as they are while the cut
// changes, and the viewport's own colour is all covered by the rows' background. `shown` is the
// width of that part.
inline double timelineRepaintBesideFill(RecordingTimelineView& view, benchmark::State& state, int& shown)
{
    QImage whole(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&whole); // the first paint: the widgets take their sizes, texts and drawings are made
    QScrollArea* scroll = view.findChild<QScrollArea*>();
    QWidget* rows = scroll->widget();
    const QRect area(QPoint(0, 0), scroll->viewport()->size());
    shown = area.width();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    // Processor time: a turn another program takes the core from in the middle of counts not.
    using Clock = BenchThreadClock;
    Clock::duration repaint{};
    Clock::duration fill{};
    for (auto _ : state) {
        const auto a = Clock::now();
        rows->render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
        const auto b = Clock::now();
        {
            QPainter painter(&image);
            painter.fillRect(image.rect(), Qt::gray);
        }
        const auto c = Clock::now();
        repaint += b - a;
        fill += c - b;
    }
    return double(fill.count()) / double(repaint.count());
}
