// The editor's colour grade.
// `grade_vs_lut3d`: a 1080p frame graded through a look's 32-step colour cube (trilinear, one
// thread) beside libavfilter's lut3d filter (trilinear, one thread) with the same cube on the
// same frame; each side starts from a fresh copy of the frame (goal ≥ 1.0).
#include "editor/tracks/looks/recording_look_render.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

namespace {

QImage gradeBenchFrame()
{
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient across(0, 0, 1920, 1080);
    across.setColorAt(0, QColor(20, 40, 200));
    across.setColorAt(0.5, QColor(240, 200, 60));
    across.setColorAt(1, QColor(200, 30, 90));
    painter.fillRect(picture.rect(), across);
    for (int y = 0; y < 1080; y += 36)
        painter.fillRect(QRect(0, y, 1920, 10), QColor(240, 240, 240));
    return picture;
}

// The cube in the text form lut3d reads: red fastest, as the look's cube is laid out.
QString writeCube(const QString& folder, const std::vector<float>& cube)
{
    const QString path = folder + QStringLiteral("/look.cube");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QTextStream out(&file);
    out << "LUT_3D_SIZE " << RecordingLookMaths::cubeSize << "\n";
    for (std::size_t i = 0; i < cube.size(); i += 4)
        out << cube[i] << ' ' << cube[i + 1] << ' ' << cube[i + 2] << '\n';
    return path;
}

struct Lut3d {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;

    Lut3d(const QString& cube, QSize size)
    {
        graph = avfilter_graph_alloc();
        graph->nb_threads = 1;
        const QByteArray args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=1/30")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(int(AV_PIX_FMT_BGRA))
                                    .toLatin1();
        AVFilterContext* lut = nullptr;
        const QByteArray lutArgs = ("file=" + cube + ":interp=trilinear").toLocal8Bit();
        if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.constData(), nullptr,
                                         graph) < 0 ||
            avfilter_graph_create_filter(&lut, avfilter_get_by_name("lut3d"), "lut", lutArgs.constData(), nullptr,
                                         graph) < 0 ||
            avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                         graph) < 0 ||
            avfilter_link(source, 0, lut, 0) < 0 || avfilter_link(lut, 0, sink, 0) < 0 ||
            avfilter_graph_config(graph, nullptr) < 0)
            sink = nullptr;
    }
    ~Lut3d() { avfilter_graph_free(&graph); }
};

void BM_GradeBesideLut3d(benchmark::State& state)
{
    RecordingColourLook look;
    look.kind = RecordingColourLook::Kind::film;
    look.contrast = 0.4;
    look.temperature = 0.3;
    const auto grade = RecordingColourGrade::make(look, QRectF(0, 0, 1920, 1080), 30);
    QTemporaryDir folder;
    const QString cube = writeCube(folder.path(), *RecordingLookMaths::cube(look));
    const QImage frame = gradeBenchFrame();
    Lut3d lut(cube, frame.size());
    if (!grade || !lut.sink) {
        state.SkipWithError("lut3d or the grade can't be made");
        return;
    }
    AVFrame* in = av_frame_alloc();
    AVFrame* out = av_frame_alloc();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    std::int64_t pts = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        QImage picture = frame.copy();
        grade->colour(picture);
        benchmark::DoNotOptimize(picture.constBits());
        const auto b = Clock::now();
        in->format = AV_PIX_FMT_BGRA;
        in->width = frame.width();
        in->height = frame.height();
        in->pts = pts++;
        av_frame_get_buffer(in, 0);
        for (int y = 0; y < frame.height(); ++y)
            std::memcpy(in->data[0] + std::ptrdiff_t(y) * in->linesize[0], frame.constScanLine(y),
                        std::size_t(frame.bytesPerLine()));
        if (av_buffersrc_add_frame(lut.source, in) < 0 || av_buffersink_get_frame(lut.sink, out) < 0) {
            state.SkipWithError("lut3d gave no frame");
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
    state.counters["grade_vs_lut3d"] = double(theirs.count()) / double(ours.count());
}
BENCHMARK(BM_GradeBesideLut3d)->Unit(benchmark::kMillisecond);

} // namespace
