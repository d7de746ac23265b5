// The tray's flyouts. Widgets need a QApplication: this program has a main of its own, on the
// offscreen platform unless another is asked for.
#include "platform/clock.h"
#include "platform/manual_scheduler.h"
#include "settings/prefs_store.h"
#include "tray/capture_images.h"
#include "tray/ui/recent_captures_flyout.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The recent screenshots flyout opened over six 2880 × 1800 screenshots whose thumbnails are
// already in the cache: from building the view to its first picture. Beside it, scaling the
// six decoded screenshots once to the thumbnails' size; flyout_vs_scale is the opening's time
// over the scaling's. The flyout takes its thumbnails from the cache and decodes nothing, so
// the figure stays well under 1; a flyout that decoded or scaled the pictures
// again would be several times slower.
void BM_RecentScreenshotsFromCache(benchmark::State& state)
{
    QTemporaryDir folder;
    QStringList paths;
    QList<QImage> pictures;
    for (int i = 0; i < 6; ++i) {
        QImage picture(2880, 1800, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(50 * i, 160, 230));
        const QString path = QDir(folder.path()).filePath(QStringLiteral("shot%1.png").arg(i));
        picture.save(path, "PNG");
        paths << path;
        pictures << picture;
    }
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    PrefsStore store(scheduler);
    CaptureImages images;
    for (const QString& path : std::as_const(paths))
        images.requestThumbnail(path);
    images.waitForDecodes();
    QCoreApplication::processEvents();
    for (const QString& path : std::as_const(paths))
        if (!images.cachedThumbnail(path)) {
            state.SkipWithError("a thumbnail is not in the cache");
            return;
        }

    QImage canvas(340, 204, QImage::Format_ARGB32_Premultiplied);
    std::chrono::nanoseconds opening{0};
    std::chrono::nanoseconds scaling{0};
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            RecentCapturesFlyout flyout(paths, 2, store, images, nullptr, {});
            flyout.resize(340, 204);
            QCoreApplication::sendPostedEvents();
            flyout.render(&canvas);
        }
        const std::chrono::nanoseconds opened(timer.nsecsElapsed());
        opening += opened;
        timer.restart();
        for (const QImage& picture : std::as_const(pictures)) {
            const QImage small = picture.scaled(300, 300, Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation);
            benchmark::DoNotOptimize(small.constBits());
        }
        scaling += std::chrono::nanoseconds(timer.nsecsElapsed());
        state.SetIterationTime(std::chrono::duration<double>(opened).count());
    }
    state.counters["flyout_vs_scale"] =
        scaling.count() > 0 ? double(opening.count()) / double(scaling.count()) : 0;
}
// goal: BM_RecentScreenshotsFromCache flyout_vs_scale <= 1.5
BENCHMARK(BM_RecentScreenshotsFromCache)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
