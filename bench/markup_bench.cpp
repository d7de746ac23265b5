// The markup editor's undo step: a press on an annotation (one checkpoint) and a move of it, on a
// 5120 x 2880 picture beside the same on a 100 x 100 one. Snapshots share the picture, so the
// size of the picture should not show: the counter big_vs_small is the big picture's time over
// the small one's (goal ≤ 1.5).
#include "markup/markup_model.h"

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

} // namespace

BENCHMARK(checkpointAndMove)->Args({5120, 2880})->Args({100, 100});
BENCHMARK(bigVsSmall);
