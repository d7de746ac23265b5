// The tray's flyouts. Widgets need a QApplication: this program has a main of its own, on the
// offscreen platform unless another is asked for.
#include "platform/clock.h"
#include "platform/manual_scheduler.h"
#include "settings/prefs_store.h"
#include "tray/ui/recent_captures_flyout.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The recent screenshots flyout opened over six 2880 × 1800 screenshots: from building the view
// to its first picture, each thumbnail decoded from its file on the main thread as it shows.
// Beside it, reading the six files whole and scaling each to the thumbnails' size;
// flyout_vs_read is the opening's time over that. The flyout does no more than one scaled read
// of each file, so the figure stays near 1; a flyout that read or scaled the pictures twice
// would be twice as slow.
void BM_RecentScreenshotsOpening(benchmark::State& state)
{
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        QImage picture(2880, 1800, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(50 * i, 160, 230));
        const QString path = QDir(folder.path()).filePath(QStringLiteral("shot%1.png").arg(i));
        picture.save(path, "PNG");
        paths << path;
    }
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    PrefsStore store(scheduler);

    QImage canvas(340, 204, QImage::Format_ARGB32_Premultiplied);
    std::chrono::nanoseconds opening{0};
    std::chrono::nanoseconds reading{0};
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            RecentCapturesFlyout flyout(paths, 2, store, nullptr, {});
            flyout.setAttribute(Qt::WA_DontShowOnScreen);
            flyout.resize(340, 204);
            flyout.show();
            QCoreApplication::sendPostedEvents();
            for (const RecentCaptureThumb* thumb : flyout.thumbs())
                if (!thumb->loaded()) {
                    state.SkipWithError("a thumbnail did not load");
                    return;
                }
            flyout.render(&canvas);
        }
        const std::chrono::nanoseconds opened(timer.nsecsElapsed());
        opening += opened;
        timer.restart();
        for (const QString& path : std::as_const(paths)) {
            const QImage whole = QImageReader(path).read();
            const QImage small =
                whole.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            benchmark::DoNotOptimize(small.constBits());
        }
        reading += std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(std::chrono::duration<double>(opened).count());
    }
    state.counters["flyout_vs_read"] =
        reading.count() > 0 ? double(opening.count()) / double(reading.count()) : 0;
}
// goal: BM_RecentScreenshotsOpening flyout_vs_read <= 1.5
BENCHMARK(BM_RecentScreenshotsOpening)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
