// The markup editor's undo step: a press on an annotation (one checkpoint) and a move of it, on a
// 5120 x 2880 picture beside the same on a 100 x 100 one. Snapshots share the picture, so the
// size of the picture should not show: the counter big_vs_small is the big picture's time over
// the small one's (goal ≤ 1.5).
//
// Flattening 100 annotations of every kind on a 5120 x 2880 picture beside one plain draw of
// that picture into a new canvas: the counter flatten_vs_draw is the flatten's time over the
// draw's (goal ≤ 3); the blur's pixelation is cached, as it is while the editor repaints.
//
// Framing a 1000 x 600 picture with a shadow blurred over 20 and over 200 pixels, each beside a
// plain copy of the picture: the counters frame_r20_vs_copy and frame_r200_vs_copy should stay
// within 1.2 of each other (the shadow's cost does not grow with its radius).
#include "markup/framing.h"
#include "markup/markup_model.h"

#include <QPainter>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

struct MoveFixture {
    explicit MoveFixture(QSize size) : model(picture(size))
    {
        Annotation box;
        box.kind = AnnotationKind::rectangle;
        box.points = {QPointF(10, 10), QPointF(60, 40)};
        model.add(box);
        model.setTool(MarkupTool::select);
        model.setSelection(0);
    }
    static QImage picture(QSize size)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }
    // One press and drag: an undo step, then the move.
    void pressAndMove(int round)
    {
        model.beginMove(0);
        model.move(QPointF(round % 7, round % 5));
        model.endMove();
    }
    MarkupModel model;
};

void checkpointAndMove(benchmark::State& state)
{
    MoveFixture fixture(QSize(int(state.range(0)), int(state.range(1))));
    int round = 0;
    for (auto _ : state)
        fixture.pressAndMove(++round);
}

double secondsFor(MoveFixture& fixture, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        fixture.pressAndMove(round);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void bigVsSmall(benchmark::State& state)
{
    MoveFixture big(QSize(5120, 2880));
    MoveFixture small(QSize(100, 100));
    constexpr int rounds = 200;
    double bigSeconds = 0;
    double smallSeconds = 0;
    for (auto _ : state) {
        smallSeconds += secondsFor(small, rounds);
        bigSeconds += secondsFor(big, rounds);
    }
    state.counters["big_vs_small"] = bigSeconds / smallSeconds;
}

// Ten annotations of each of ten kinds, spread over the picture.
QList<Annotation> mixedAnnotations(QSize size)
{
    const AnnotationKind kinds[] = {
        AnnotationKind::rectangle, AnnotationKind::ellipse,   AnnotationKind::pen,
        AnnotationKind::highlighter, AnnotationKind::arrow,   AnnotationKind::counter,
        AnnotationKind::blur,      AnnotationKind::magnifier, AnnotationKind::spotlight,
        AnnotationKind::shape,
    };
    QList<Annotation> list;
    for (int i = 0; i < 100; ++i) {
        Annotation a;
        a.kind = kinds[i % 10];
        a.color = QColor::fromHsv(i * 37 % 360, 220, 230);
        a.width = 6;
        const QPointF at((i % 10) * size.width() / 10.0 + 40, (i / 10) * size.height() / 10.0 + 30);
        a.points = {at, at + QPointF(300, 180)};
        if (a.kind == AnnotationKind::pen || a.kind == AnnotationKind::highlighter)
            a.points = {at, at + QPointF(100, 150), at + QPointF(200, 20), at + QPointF(300, 180)};
        if (a.kind == AnnotationKind::counter)
            a.points = {at};
        if (a.kind == AnnotationKind::magnifier)
            a.points = {at + QPointF(100, 100), at + QPointF(190, 100)};
        if (a.kind == AnnotationKind::blur)
            a.width = 24;
        a.number = i;
        a.shape = SnapShape::rightArrow;
        a.style.fill = i % 20 < 10 ? AnnotationStyle::Fill::translucent
                                   : AnnotationStyle::Fill::outline;
        list.append(a);
    }
    return list;
}

double flattenSeconds(MarkupModel& model)
{
    const auto start = std::chrono::steady_clock::now();
    const std::optional<QImage> flat = model.flattened();
    benchmark::DoNotOptimize(flat);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double drawSeconds(const QImage& picture)
{
    const auto start = std::chrono::steady_clock::now();
    QImage canvas(picture.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, picture);
    painter.end();
    benchmark::DoNotOptimize(canvas);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void flattenVsDraw(benchmark::State& state)
{
    const QImage picture = MoveFixture::picture(QSize(5120, 2880));
    MarkupModel model(picture);
    model.loadDocument(mixedAnnotations(picture.size()));
    flattenSeconds(model);
    double flatten = 0;
    double draw = 0;
    for (auto _ : state) {
        draw += drawSeconds(picture);
        flatten += flattenSeconds(model);
    }
    state.counters["flatten_vs_draw"] = flatten / draw;
}

double composeSeconds(const Framing& framing, const QImage& picture)
{
    const auto start = std::chrono::steady_clock::now();
    const std::optional<QImage> framed = framing.compose(picture, 2);
    benchmark::DoNotOptimize(framed);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double copySeconds(const QImage& picture)
{
    const auto start = std::chrono::steady_clock::now();
    const QImage copy = picture.copy();
    benchmark::DoNotOptimize(copy);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void frameVsCopy(benchmark::State& state)
{
    const QImage picture = MoveFixture::picture(QSize(1000, 600));
    // The shadow's blur is (0.5 + strength) × 3 % of the longer side: 30 pixels here.
    const double blur = double(state.range(0));
    Framing framing;
    framing.background.kind = Framing::Background::Kind::gradient;
    framing.padding = 0.1;
    framing.cornerRadius = 12;
    framing.shadow = blur / 30 - 0.5;
    double frame = 0;
    double copy = 0;
    for (auto _ : state) {
        copy += copySeconds(picture);
        frame += composeSeconds(framing, picture);
    }
    state.counters[blur < 100 ? "frame_r20_vs_copy" : "frame_r200_vs_copy"] = frame / copy;
}

} // namespace

BENCHMARK(frameVsCopy)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(checkpointAndMove)->Args({5120, 2880})->Args({100, 100});
BENCHMARK(bigVsSmall);
BENCHMARK(flattenVsDraw)->Unit(benchmark::kMillisecond);
