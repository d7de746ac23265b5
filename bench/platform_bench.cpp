// Costs of the platform pieces that sit on hot paths: scheduling on the manual and real
// timer queues, a user-defaults domain round trip through a property-list file, and the turning
// of a 1080p screen frame's X pixels into Qt's RGB32 as the screen stream reads them (24-bit
// pixels only get their top byte set; 30-bit ones are taken apart channel by channel).
#include "platform/linux/plist_user_defaults.h"
#include "platform/linux/x11_pixel_layout.h"
#include "platform/manual_scheduler.h"
#include "platform/serial_queue.h"

#include <QTemporaryDir>

#include <vector>

#include <benchmark/benchmark.h>

namespace {

void BM_TimerQueueScheduleAndRun(benchmark::State& state)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            scheduler.after(std::chrono::milliseconds(i % 7), [&] { ++ran; });
        scheduler.advance(std::chrono::milliseconds(10));
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_TimerQueueScheduleAndRun);

void BM_SerialQueueAsync(benchmark::State& state)
{
    platform::SerialQueue queue(QStringLiteral("Tavelin.Bench"));
    std::atomic<int> ran{0};
    for (auto _ : state)
        queue.async([&] { ran.fetch_add(1, std::memory_order_relaxed); });
    queue.drain();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SerialQueueAsync);

void BM_DefaultsKeyWrite(benchmark::State& state)
{
    QTemporaryDir folder;
    platform::PlistUserDefaults defaults(folder.path(), QStringLiteral("bench"));
    for (int i = 0; i < 50; ++i)
        defaults.setValue(QStringLiteral("key%1").arg(i), i);
    qint64 n = 0;
    for (auto _ : state)
        defaults.setValue(QStringLiteral("counter"), ++n);
}
BENCHMARK(BM_DefaultsKeyWrite);

// One 1920 × 1080 frame; the argument is the display's depth (24 or 30).
void BM_X11FrameToRgb32(benchmark::State& state)
{
    constexpr int width = 1920;
    constexpr int height = 1080;
    platform::X11PixelLayout layout;
    layout.depth = int(state.range(0));
    layout.bitsPerPixel = 32;
    layout.scanlinePad = 32;
    const bool deep = layout.depth == 30;
    layout.redMask = deep ? 0x3ff00000u : 0xff0000u;
    layout.greenMask = deep ? 0xffc00u : 0xff00u;
    layout.blueMask = deep ? 0x3ffu : 0xffu;
    std::vector<quint32> frame(std::size_t(width) * height, deep ? 0x08050703u : 0x2050c0u);
    for (auto _ : state) {
        platform::x11PixelsToOpaqueRgb32(reinterpret_cast<uchar*>(frame.data()), width, height,
                                         width * 4, layout);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_X11FrameToRgb32)->Arg(24)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace
