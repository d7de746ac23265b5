// Costs of the platform pieces that sit on hot paths: scheduling on the manual and real
// timer queues, and a user-defaults domain round trip through a property-list file.
#include "platform/linux/plist_user_defaults.h"
#include "platform/manual_scheduler.h"
#include "platform/serial_queue.h"

#include <QTemporaryDir>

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

} // namespace
