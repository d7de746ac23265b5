// Settings costs that matter at start-up and on hot paths: loading and decoding a full
// settings file, and a snapshot read from another thread (what the event tap does per event).
#include "platform/sim/sim_desktop.h"
#include "settings/json_coding.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <thread>

namespace {

struct Desktop {
    QTemporaryDir folder;
    platform::SimDesktop desktop{folder.path()};
    std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle());
    platform::ScopedPlatform installed{*platform};
};

void BM_LoadAndDecodeFullSettingsFile(benchmark::State& state)
{
    Desktop desktop;
    KeyLayout::rebuild();
    const QByteArray file = QJsonDocument(encodeJson(AppPrefs()).toObject()).toJson();
    for (auto _ : state) {
        const PrefsStore::LoadResult result = PrefsStore::decode(file);
        benchmark::DoNotOptimize(result.tree);
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_LoadAndDecodeFullSettingsFile);

void BM_StoreStartWithFile(benchmark::State& state)
{
    Desktop desktop;
    const QString folder = desktop.folder.path() + QStringLiteral("/Ostrevin");
    {
        PrefsStore first(folder, AppRole::shell, desktop.platform->scheduler(),
                         desktop.platform->clock());
    }
    for (auto _ : state) {
        PrefsStore store(folder, AppRole::shell, desktop.platform->scheduler(),
                         desktop.platform->clock());
        benchmark::DoNotOptimize(store.config().pcMode);
    }
}
BENCHMARK(BM_StoreStartWithFile);

void BM_SnapshotReadFromAnotherThread(benchmark::State& state)
{
    Desktop desktop;
    PrefsStore store(desktop.platform->scheduler());
    for (auto _ : state) {
        bool pcMode = false;
        std::thread reader([&] {
            for (int i = 0; i < 1000; ++i)
                pcMode ^= store.snapshot()->pcMode;
        });
        reader.join();
        benchmark::DoNotOptimize(pcMode);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SnapshotReadFromAnotherThread);

} // namespace
