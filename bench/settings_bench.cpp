// Settings costs that matter at start-up and on hot paths: loading and decoding a full
// settings file, salvaging a damaged one, and a snapshot read from another thread (what the event
// tap does per event).
#include "platform/sim/sim_desktop.h"
#include "settings/json_coding.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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

// A damaged file that also holds many keys the tree does not know (left by a newer version,
// or by hand): one unreadable value sends the load through the value-by-value salvage, which
// runs on the main thread at start. Arguments: the number of unknown keys, and whether they
// sit beside the damaged value inside its group (1) or at the top of the file (0).
void BM_SalvageOneBadValueAmongUnknownKeys(benchmark::State& state)
{
    Desktop desktop;
    KeyLayout::rebuild();
    QJsonObject tree = encodeJson(AppPrefs()).toObject();
    QJsonObject bar = tree.value(QStringLiteral("bar")).toObject();
    bar.insert(QStringLiteral("height"), QStringLiteral("tall"));
    const bool inGroup = state.range(1) != 0;
    QJsonObject& holder = inGroup ? bar : tree;
    for (qint64 i = 0; i < state.range(0); ++i)
        holder.insert(QStringLiteral("unknown%1").arg(i), i);
    tree.insert(QStringLiteral("bar"), bar);
    const QByteArray file = QJsonDocument(tree).toJson();
    for (auto _ : state) {
        const PrefsStore::LoadResult result = PrefsStore::decode(file);
        if (result.kind != PrefsStore::LoadKind::broken || !result.tree)
            state.SkipWithError("the file was not salvaged");
        benchmark::DoNotOptimize(result.tree);
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_SalvageOneBadValueAmongUnknownKeys)
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);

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
