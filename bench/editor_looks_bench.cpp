// The editor's colour grade.
// `grade_vs_lut3d`: a 1080p frame graded through a look's 32-step colour cube (trilinear, one
// thread) beside libavfilter's lut3d filter (trilinear, one thread) with the same cube on the
// same frame; each side starts from a fresh copy of the frame.
#include "editor_filter_graph.h"
#include "editor/tracks/looks/recording_look_render.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>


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
    const EditorFilterGraph lut("lut3d", ("file=" + cube + ":interp=trilinear").toLocal8Bit(), frame.size(),
                                AV_PIX_FMT_BGRA);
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
        if (!lut.run(in, out)) {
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
// goal: BM_GradeBesideLut3d grade_vs_lut3d >= 1.0
BENCHMARK(BM_GradeBesideLut3d)->Unit(benchmark::kMillisecond);

} // namespace
