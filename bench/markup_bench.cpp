// The markup editor's undo step: a press on an annotation (one checkpoint) and a move of it, on a
// 5120 x 2880 picture beside the same on a 100 x 100 one. Snapshots share the picture, so the
// size of the picture should not show: the counter big_vs_small is the big picture's time over
// the small one's.
//
// Flattening 100 annotations of every kind on a 5120 x 2880 picture beside one plain draw of
// that picture into a new canvas: the counter flatten_vs_draw is the flatten's time over the
// draw's; the blur's pixelation is cached, as it is while the editor repaints.
//
// Framing a 1000 x 600 picture with a shadow blurred over 20 and over 200 pixels, each beside a
// plain copy of the picture: the counters frame_r20_vs_copy and frame_r200_vs_copy should stay
// within 1.2 of each other (the shadow's cost does not grow with its radius).
//
// Text recognition of a 1920 x 1080 picture of text lines by the editor's worker, its engine
// loaded once, beside the tesseract command on the same file with the same languages: the
// counter ocr_vs_cli is the worker's time over the command's. Skipped without the
// command or language data.
//
// A markup document of a 5120 x 2880 picture with 100 annotations written and read beside the
// same picture written and read as a plain PNG file: snapdoc_write_vs_png and
// snapdoc_read_vs_png.
//
// One repaint of the editor's canvas showing a 5120 x 2880 picture with 100 annotations at the
// scale that fits it into a 1100 x 610 area, beside drawing the scaled picture alone:
// repaint_vs_picture (the picture and its annotations are painted once into a cache at
// the view's size). The first repaint after an annotation moved, which paints that cache again:
// edit_repaint_vs_picture.
//
// Opening the toolbar's Share menu over a 5120 x 2880 picture, which lists the programs that
// open a PNG, beside choosing one of them, which writes the picture's PNG file for it:
// share_open_vs_pick should stay far below 1 (opening the menu writes nothing).
#include "bench_wait.h"
#include "markup/framing.h"
#include "markup/markup_model.h"
#include "markup/snap_document.h"
#include "markup/text_recognizer.h"
#include "markup/ui/markup_canvas.h"
#include "markup/ui/markup_export.h"
#include "markup/ui/markup_toolbar.h"
#include "platform/sim/sim_desktop.h"
#include "platform/test_run.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QImage textLinesPicture()
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int line = 0; line < 24; ++line)
        painter.drawText(60, 60 + 42 * line,
                         QStringLiteral("Ligne %1 : le rapport du mardi, the quarterly figures "
                                        "and a note on deliveries")
                             .arg(line + 1));
    return picture;
}

double workerSeconds(const QImage& picture, QObject& context)
{
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    TextRecognizer::text(picture, &context, [&done](const QString& text) {
        benchmark::DoNotOptimize(text);
        done = true;
    });
    bench_wait::until([&] { return done; });
    return secondsSince(start);
}

double commandSeconds(const QString& command, const QString& file)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess process;
    process.start(command, {file, QStringLiteral("stdout"), QStringLiteral("-l"),
                            TextRecognizer::languages().join(u'+')});
    process.waitForFinished(-1);
    benchmark::DoNotOptimize(process.readAllStandardOutput());
    return secondsSince(start);
}

void ocrVsCommand(benchmark::State& state)
{
    const QString command = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (command.isEmpty() || !TextRecognizer::available()) {
        state.SkipWithError("the tesseract command or language data is missing");
        return;
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("lines.png"));
    const QImage picture = textLinesPicture();
    picture.save(file);
    QObject context;
    workerSeconds(picture, context); // loads the engine once
    double worker = 0;
    double cli = 0;
    for (auto _ : state) {
        cli += commandSeconds(command, file);
        worker += workerSeconds(picture, context);
    }
    state.counters["ocr_vs_cli"] = worker / cli;
}

// A picture with the variety of a screenshot: gradients and a grid of tiles.
QImage screenLikePicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(230, 200, 150));
    painter.fillRect(picture.rect(), gradient);
    for (int y = 0; y < size.height(); y += 90) {
        for (int x = 0; x < size.width(); x += 160)
            painter.fillRect(x + 8, y + 8, 140, 70, QColor::fromHsv((x + y) % 360, 60, 245));
    }
    painter.end();
    return picture;
}

void snapdocVsPng(benchmark::State& state)
{
    const bool reading = state.range(0) == 1;
    QTemporaryDir folder;
    const QString documentFile = folder.filePath(QStringLiteral("shot.snapdoc"));
    const QString pictureFile = folder.filePath(QStringLiteral("shot.png"));
    SnapDocument document;
    document.picture = screenLikePicture(QSize(5120, 2880));
    document.annotations = mixedAnnotations(document.picture.size());
    SnapDocument::writeFile(documentFile, *document.encode());
    SnapDocument::writeFile(pictureFile, *SnapDocument::png(document.picture));
    double snapdoc = 0;
    double png = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (reading) {
            QFile file(pictureFile);
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(SnapDocument::decodePicture(file.readAll()));
        } else {
            SnapDocument::writeFile(pictureFile, *SnapDocument::png(document.picture));
        }
        png += secondsSince(start);
        start = std::chrono::steady_clock::now();
        if (reading)
            benchmark::DoNotOptimize(SnapDocument::read(documentFile));
        else
            SnapDocument::writeFile(documentFile, *document.encode());
        snapdoc += secondsSince(start);
    }
    state.counters[reading ? "snapdoc_read_vs_png" : "snapdoc_write_vs_png"] = snapdoc / png;
}

} // namespace

double canvasRepaintSeconds(MarkupCanvas& canvas, QImage& target)
{
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&target);
    canvas.render(painter);
    painter.end();
    benchmark::DoNotOptimize(target);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double scaledPictureSeconds(const QImage& picture, QImage& target)
{
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(target.size())), picture);
    painter.end();
    benchmark::DoNotOptimize(target);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void canvasRepaintVsPicture(benchmark::State& state)
{
    const QImage picture = MoveFixture::picture(QSize(5120, 2880));
    MarkupModel model(picture);
    model.loadDocument(mixedAnnotations(picture.size()));
    model.setTool(MarkupTool::select);
    MarkupCanvas canvas(model);
    canvas.setScale(std::min(1100.0 / picture.width(), 610.0 / picture.height()));
    QImage target(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    canvasRepaintSeconds(canvas, target);
    double repaint = 0;
    double edited = 0;
    double scaled = 0;
    int round = 0;
    for (auto _ : state) {
        scaled += scaledPictureSeconds(picture, target);
        repaint += canvasRepaintSeconds(canvas, target);
        model.beginMove(round % 100);
        model.move(QPointF(++round % 3, 0));
        model.endMove();
        edited += canvasRepaintSeconds(canvas, target);
    }
    state.counters["repaint_vs_picture"] = repaint / scaled;
    state.counters["edit_repaint_vs_picture"] = edited / scaled;
}

// The simulated desktop and the settings store in memory, for the toolbar's settings; both live
// as long as the program (the store keeps the desktop's scheduler).
struct ShareDesktop {
    ShareDesktop()
    {
        platform::TestRun::markActive();
        platform::Platform::install(platform.get());
        PrefsStore::shared();
    }
    QTemporaryDir folder;
    platform::SimDesktop desktop{folder.path()};
    std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle());
};

void shareOpenVsPick(benchmark::State& state)
{
    static ShareDesktop desktop;
    QTemporaryDir folder;
    MarkupHandoffFolder handoff(folder.path());
    MarkupModel model(MoveFixture::picture(QSize(5120, 2880)));
    model.setPointScale(1);
    MarkupExport::Context context;
    context.applications = [](const QString&) {
        return QList<platform::ApplicationChoice>{{QStringLiteral("viewer.desktop"),
                                                   QStringLiteral("Picture Viewer"), {}}};
    };
    int picks = 0;
    context.openWith = [&picks](const QString&, const QString&) { return ++picks > 0; };
    context.handoff = &handoff;
    MarkupToolbar toolbar(model, context);
    QMenu* share = toolbar.shareMenu();
    double open = 0;
    double pick = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        emit share->aboutToShow();
        open += secondsSince(start);
        start = std::chrono::steady_clock::now();
        share->actions().first()->trigger();
        pick += secondsSince(start);
        handoff.clear();
    }
    state.counters["share_open_ms"] = open * 1000 / double(state.iterations());
    state.counters["share_open_vs_pick"] = open / pick;
}

// goal: canvasRepaintVsPicture repaint_vs_picture <= 2
// goal: ocrVsCommand ocr_vs_cli <= 1.0
// goal: snapdocVsPng/0 snapdoc_write_vs_png <= 1.2
// goal: snapdocVsPng/1 snapdoc_read_vs_png <= 1.2
// goal: bigVsSmall big_vs_small <= 1.5
// goal: flattenVsDraw flatten_vs_draw <= 3
// goal: shareOpenVsPick share_open_vs_pick <= 0.01
BENCHMARK(canvasRepaintVsPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(shareOpenVsPick)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ocrVsCommand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(snapdocVsPng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(frameVsCopy)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(checkpointAndMove)->Args({5120, 2880})->Args({100, 100});
BENCHMARK(bigVsSmall);
BENCHMARK(flattenVsDraw)->Unit(benchmark::kMillisecond);
