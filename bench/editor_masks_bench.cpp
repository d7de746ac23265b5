// The masks burnt into a 1080p recording.
// `blur_vs_gblur`: a blur mask over a 960×540 region of a 1080p frame beside libavfilter's
// gblur on the same region (planar, one thread) with the same sigma.
// `pixelate_vs_scale`: a pixelate mask over the same region beside one QPainter draw of the
// region scaled down to its blocks and one back up.
// Each side works on a frame already in memory; the mask draws in place, gblur gets its copy.
#include "editor_filter_graph.h"
#include "editor/tracks/masks/recording_mask_painter.h"

#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>


namespace {

const QSize hd(1920, 1080);
const QRect region(480, 270, 960, 540);

QImage maskBenchFrame()
{
    QImage picture(hd, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient across(0, 0, 1920, 1080);
    across.setColorAt(0, QColor(20, 40, 200));
    across.setColorAt(1, QColor(240, 200, 60));
    painter.fillRect(picture.rect(), across);
    for (int y = 0; y < 1080; y += 24)
        painter.fillRect(QRect(0, y, 1920, 6), QColor(250, 250, 250));
    return picture;
}

RecordingMask maskOver(RecordingMaskKind kind)
{
    RecordingMask mask;
    mask.start = 0;
    mask.end = 10;
    mask.kind = kind;
    mask.place = {region.x() / 1920.0, region.y() / 1080.0, region.width() / 1920.0, region.height() / 1080.0};
    return mask;
}

void BM_BlurMaskBesideGblur(benchmark::State& state)
{
    QImage picture = maskBenchFrame();
    // The default strength: 17 points at one pixel a point.
    const RecordingMasksPainter painter({maskOver(RecordingMaskKind::blur)}, QSizeF(hd), 1);
    const EditorFilterGraph gblur("gblur", QByteArrayLiteral("sigma=17"), region.size(), AV_PIX_FMT_GBRAP);
    if (!gblur.sink) {
        state.SkipWithError("gblur can't be made");
        return;
    }
    // The region's planes, as gblur takes them.
    const QImage part = picture.copy(region);
    std::vector<std::vector<std::uint8_t>> planes(4, std::vector<std::uint8_t>(std::size_t(part.width()) * part.height()));
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            const QRgb p = part.pixel(x, y);
            const std::size_t at = std::size_t(y) * part.width() + x;
            planes[0][at] = std::uint8_t(qGreen(p)), planes[1][at] = std::uint8_t(qBlue(p));
            planes[2][at] = std::uint8_t(qRed(p)), planes[3][at] = std::uint8_t(qAlpha(p));
        }
    AVFrame* in = av_frame_alloc();
    AVFrame* out = av_frame_alloc();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    std::int64_t pts = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        painter.draw(picture, 1);
        benchmark::DoNotOptimize(picture.constBits());
        const auto b = Clock::now();
        in->format = AV_PIX_FMT_GBRAP;
        in->width = part.width();
        in->height = part.height();
        in->pts = pts++;
        av_frame_get_buffer(in, 0);
        for (std::size_t plane = 0; plane < 4; ++plane)
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(in->data[plane] + std::ptrdiff_t(y) * in->linesize[plane],
                            planes[plane].data() + std::size_t(y) * part.width(), std::size_t(part.width()));
        if (!gblur.run(in, out)) {
            state.SkipWithError("gblur gave no frame");
            break;
        }
        benchmark::DoNotOptimize(out->data[0]);
        av_frame_unref(out);
        const auto c = Clock::now();
        ours += b - a;
        theirs += c - b;
    }
    av_frame_free(&in);
    av_frame_free(&out);
    state.counters["blur_vs_gblur"] = double(theirs.count()) / double(ours.count());
}
// goal: BM_BlurMaskBesideGblur blur_vs_gblur >= 1.1
BENCHMARK(BM_BlurMaskBesideGblur)->Unit(benchmark::kMillisecond);

void BM_PixelateMaskBesideScaledDraws(benchmark::State& state)
{
    QImage picture = maskBenchFrame();
    const QImage frame = picture;
    // The default block: 12 points at one pixel a point.
    const RecordingMasksPainter painter({maskOver(RecordingMaskKind::pixelate)}, QSizeF(hd), 1);
    QImage blocks(region.width() / 12, region.height() / 12, QImage::Format_ARGB32_Premultiplied);
    QImage scaled = frame;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        const auto a = Clock::now();
        painter.draw(picture, 1);
        benchmark::DoNotOptimize(picture.constBits());
        const auto b = Clock::now();
        {
            QPainter down(&blocks);
            down.setRenderHint(QPainter::SmoothPixmapTransform);
            down.drawImage(blocks.rect(), frame, region);
        }
        {
            QPainter up(&scaled);
            up.drawImage(region, blocks);
        }
        benchmark::DoNotOptimize(scaled.constBits());
        const auto c = Clock::now();
        ours += b - a;
        theirs += c - b;
    }
    state.counters["pixelate_vs_scale"] = double(theirs.count()) / double(ours.count());
}
// goal: BM_PixelateMaskBesideScaledDraws pixelate_vs_scale >= 0.8
BENCHMARK(BM_PixelateMaskBesideScaledDraws)->Unit(benchmark::kMillisecond);

} // namespace
