// The editor's camera.
// `bubble_vs_draw`: the camera bubble drawn into a 1080p frame by the camera painter, its
// background softly blurred through a person mask (the camera picture's mask already kept, as
// while a picture shows under several frames), in a circle with a border and a shadow, beside
// one QPainter drawImage of the 1280 × 720 camera picture into the bubble's place.
#include "editor/composition/recording_kernels.h"
#include "editor/recording_camera_style.h"
#include "editor/tracks/camera/recording_camera_masks.h"
#include "editor/tracks/camera/recording_camera_painter.h"

#include <QPainter>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>

namespace {

void BM_BubbleBesideDraw(benchmark::State& state)
{
    const QSize size(1920, 1080);
    QImage camera(1280, 720, QImage::Format_RGB32);
    camera.fill(QColor(160, 90, 40));
    QImage person(192, 108, QImage::Format_Grayscale8);
    person.fill(0);
    {
        QPainter painter(&camera);
        for (int x = 0; x < camera.width(); x += 24)
            painter.fillRect(QRect(x, 0, 12, camera.height()), QColor(240, 230, 200));
        painter.setBrush(QColor(220, 180, 150));
        painter.drawEllipse(QRect(500, 120, 280, 360));
        QPainter mask(&person);
        mask.setBrush(Qt::white);
        mask.setPen(Qt::NoPen);
        mask.drawEllipse(QRect(75, 18, 42, 54));
        mask.drawRect(QRect(50, 72, 92, 36));
    }
    auto masks = std::make_shared<RecordingCameraMasks>(RecordingCameraMasks::Quality::preview,
                                                        [person](const QImage&, double, QString*) { return person; });
    RecordingCameraStyle style;
    style.position = RecordingCameraStyle::Position::bottomRight;
    style.size = 0.25;
    style.shadow = 0.5;
    style.border = true;
    style.effect = RecordingCameraEffect::softBlur;
    const RecordingCameraPainter painter(style.toJson(), size, 1, nullptr, masks);
    const QRectF rect = painter.rect(0);
    const RecordingCameraPainter::Look look = painter.bubbleLook(rect.width());
    masks->mask(camera, 0);

    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(30, 60, 120));
    QImage target = frame;
    target.detach();
    using Clock = std::chrono::steady_clock;
    Clock::duration bubble{}, drawing{};
    for (auto _ : state) {
        const auto a = Clock::now();
        painter.draw(camera, frame, rect, look, 1, 0);
        benchmark::DoNotOptimize(frame.constBits());
        const auto b = Clock::now();
        {
            QPainter plain(&target);
            plain.setRenderHint(QPainter::SmoothPixmapTransform);
            plain.drawImage(rect, camera);
        }
        benchmark::DoNotOptimize(target.constBits());
        const auto c = Clock::now();
        bubble += b - a;
        drawing += c - b;
    }
    state.counters["bubble_vs_draw"] = double(drawing.count()) / double(bubble.count());
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["bubble_ms"] = std::chrono::duration<double, std::milli>(bubble).count() / frames;
    state.counters["draw_ms"] = std::chrono::duration<double, std::milli>(drawing).count() / frames;
}
// goal: BM_BubbleBesideDraw bubble_vs_draw >= 0.5
BENCHMARK(BM_BubbleBesideDraw)->Unit(benchmark::kMillisecond);

// The camera's middle shrunk into the bubble, the resampling the bubble starts with.
void BM_CameraShrunkIntoBubble(benchmark::State& state)
{
    QImage camera(1280, 720, QImage::Format_RGB32);
    for (int y = 0; y < camera.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(camera.scanLine(y));
        for (int x = 0; x < camera.width(); ++x)
            row[x] = qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256);
    }
    QImage bubble(270, 270, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        RecordingKernels::scaleInto(bubble, bubble.rect(), camera, QRectF(280, 0, 720, 720), false);
        benchmark::DoNotOptimize(bubble.constBits());
    }
}
BENCHMARK(BM_CameraShrunkIntoBubble)->Unit(benchmark::kMicrosecond);

} // namespace
