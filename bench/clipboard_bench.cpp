// The clipboard history's store on 100 and 300 entries, 20 of them pictures (whose files lie in
// the folder): a save (the whole list encoded, sealed and written, then the pictures' clean-up)
// beside the floor of that work, the raw JSON encoding of the same objects, one seal and one
// atomic write of the same bytes (a new file, flushed and moved over the old one: the least a
// write that cannot be torn takes); the counter save_vs_floor is the save's time over the
// floor's. A load (read, open, strict decode) beside one read, one
// open and a raw parse of the same file by Qt's JSON reader into its document:
// load_vs_floor (the history's own reader checks and reads the text in one pass).
// The picker's search over 1,000 entries at each keystroke of a query (its list filtered and in
// order) beside one case-insensitive substring scan of their texts: search_vs_scan.
#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_store.h"
#include "clipboard/sealed_box.h"
#include "platform/manual_scheduler.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pasteboard.h"
#include "settings/prefs_store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray benchKey(32, 'b');

QList<ClipEntry> historyOf(int count)
{
    QList<ClipEntry> entries;
    const QDateTime start(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);
    for (int index = 0; index < count; ++index) {
        ClipEntry entry;
        entry.id = QUuid::createUuid();
        entry.date = start.addSecs(index * 37);
        entry.sourceApp = QStringLiteral("Text Editor");
        entry.pinned = index % 25 == 0;
        if (index % (count / 20) == 0) {
            entry.kind = ClipEntry::Kind::image;
            entry.imageHash = ClipEntry::hash(QByteArray::number(index));
        } else if (index % 7 == 0) {
            entry.kind = ClipEntry::Kind::files;
            entry.files = QStringList{QStringLiteral("/home/user/Documents/Report %1.pdf").arg(index),
                                      QStringLiteral("/home/user/Pictures/holiday-%1.jpg").arg(index)};
        } else {
            entry.kind = ClipEntry::Kind::text;
            entry.text = QStringLiteral("Copied line %1: the quick brown fox jumps over the lazy "
                                        "dog, then a URL https://example.org/page?id=%1 and more.")
                             .arg(index)
                             .repeated(1 + index % 4);
        }
        entries.append(entry);
    }
    return entries;
}

// The least an atomic write of `bytes` to `path` takes: a new file, written and flushed, then
// moved over the old one.
bool writeFlushed(const QString& path, const QByteArray& bytes)
{
    const QByteArray temporary = QFile::encodeName(path + QLatin1String(".new"));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size()
                         && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written
           && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
}

struct StoreFixture {
    explicit StoreFixture(int count) : scheduler(clock), entries(historyOf(count))
    {
        store = std::make_unique<ClipboardStore>(folder.filePath("Clipboard"), benchKey, scheduler);
        for (const ClipEntry& entry : entries) {
            if (entry.kind == ClipEntry::Kind::image)
                store->writeImage(QByteArray(200'000, 'p'), entry.id);
        }
        store->save(entries);
        store->writeUnsaved(true);
        // The same objects as plain JSON, for the floor.
        raw = QJsonDocument::fromJson(ClipJson::encode(entries)).array();
    }

    QTemporaryDir folder;
    platform::ManualClock clock;
    platform::ManualScheduler scheduler;
    QList<ClipEntry> entries;
    QJsonArray raw;
    std::unique_ptr<ClipboardStore> store;
};

using Ticks = std::chrono::steady_clock;

void BM_ClipboardSave(benchmark::State& state)
{
    StoreFixture fixture(int(state.range(0)));
    const QString floorPath = fixture.folder.filePath("floor.enc");
    Ticks::duration saving{}, floor{};
    for (auto _ : state) {
        const auto start = Ticks::now();
        fixture.store->save(fixture.entries);
        fixture.store->writeUnsaved(true);
        const auto saved = Ticks::now();
        const QByteArray json = QJsonDocument(fixture.raw).toJson(QJsonDocument::Compact);
        const auto box = SealedBox::seal(json, benchKey);
        benchmark::DoNotOptimize(writeFlushed(floorPath, *box));
        const auto floored = Ticks::now();
        saving += saved - start;
        floor += floored - saved;
        state.SetIterationTime(std::chrono::duration<double>(saved - start).count());
    }
    state.counters["save_vs_floor"] = double(saving.count()) / double(floor.count());
}

void BM_ClipboardLoad(benchmark::State& state)
{
    StoreFixture fixture(int(state.range(0)));
    const QString legacy = fixture.folder.filePath("clipboard.enc");
    const QString history = fixture.store->historyPath();
    Ticks::duration loading{}, floor{};
    for (auto _ : state) {
        const auto start = Ticks::now();
        const QList<ClipEntry> loaded = fixture.store->loadNow(legacy);
        const auto done = Ticks::now();
        if (loaded.size() != fixture.entries.size())
            state.SkipWithError("the history did not load");
        QFile file(history);
        file.open(QIODevice::ReadOnly);
        const auto plain = SealedBox::open(file.readAll(), benchKey);
        benchmark::DoNotOptimize(QJsonDocument::fromJson(*plain).array().size());
        const auto floored = Ticks::now();
        loading += done - start;
        floor += floored - done;
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
    }
    state.counters["load_vs_floor"] = double(loading.count()) / double(floor.count());
}

void BM_ClipboardSearch(benchmark::State& state)
{
    QTemporaryDir root;
    platform::SimDesktop desktop(root.path());
    const std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle());
    const platform::ScopedPlatform installed(*platform);
    PrefsStore prefs(desktop.manualScheduler());
    prefs.update([](AppPrefs& config) { config.clipboard.maxItems = 1000; });
    ClipboardHistory history(prefs);
    QStringList texts;
    for (const ClipEntry& entry : historyOf(1000)) {
        const QString text = entry.text.value_or(QStringLiteral("Note %1").arg(texts.size()));
        desktop.pasteboard().setString(text);
        history.poll();
        texts.append(text);
    }
    if (history.entries().size() != 1000)
        state.SkipWithError("the history does not hold 1,000 entries");
    const QString query = QStringLiteral("URL HTTPS://EXAMPLE.ORG/PAGE?ID=4");
    Ticks::duration searching{}, scanning{};
    qsizetype shown = 0;
    for (auto _ : state) {
        for (qsizetype typed = 1; typed <= query.size(); ++typed) {
            const QString search = query.left(typed);
            const auto start = Ticks::now();
            history.setSearch(search);
            shown = history.filtered().size();
            const auto searched = Ticks::now();
            qsizetype matches = 0;
            for (const QString& text : std::as_const(texts))
                matches += text.contains(search, Qt::CaseInsensitive) ? 1 : 0;
            benchmark::DoNotOptimize(matches);
            const auto scanned = Ticks::now();
            searching += searched - start;
            scanning += scanned - searched;
        }
    }
    state.counters["shown"] = double(shown);
    state.counters["search_vs_scan"] = double(searching.count()) / double(scanning.count());
}

// goal: BM_ClipboardSearch search_vs_scan <= 2
// goal: BM_ClipboardSave save_vs_floor <= 1.3
// goal: BM_ClipboardLoad load_vs_floor <= 1.3
BENCHMARK(BM_ClipboardSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipboardSave)->ArgName("entries")->Arg(100)->Arg(300)->UseManualTime()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_ClipboardLoad)->ArgName("entries")->Arg(100)->Arg(300)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

} // namespace
