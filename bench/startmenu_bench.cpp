// The start menu's search per keystroke over the applications of 1,000 and 5,000 desktop
// entries (read once into the index), beside one case-insensitive substring scan of the same
// titles. `search_vs_scan` is the search's time over the scan's. The file search is
// off: it runs off the main thread and does not count.
#include "platform/linux/desktop_entry_applications.h"
#include "platform/sim/sim_desktop.h"
#include "platform/test_run.h"
#include "settings/prefs_store.h"
#include "startmenu/app_index.h"
#include "startmenu/launcher_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// The constructor picks from this table with `i % 12` and from the one below with `(i / 12) % 10`,
// so a change in either table's length needs the matching divisor changed too.
const char* const firstWords[] = {"Alpha", "Terra", "Note", "Photo", "Sound", "Text",
                                  "Web",   "Mail",  "Disk", "Paint", "Code",  "Chess"};
const char* const secondWords[] = {"Editor", "Viewer",  "Manager", "Studio",   "Player",
                                   "Tool",   "Browser", "Monitor", "Terminal", "Reader"};

// A desktop of `count` applications, indexed once.
struct MenuDesktop {
    // The steps depend on their order: the entry files must be on disk before the index reads
    // them, and the platform is installed before the store, the index's rebuild and the model use
    // it.
    explicit MenuDesktop(int count)
    {
        platform::TestRun::markActive();
        const QString applications = data.path() + QStringLiteral("/applications");
        QDir().mkpath(applications);
        for (int i = 0; i < count; ++i) {
            // The number keeps titles distinct once the 120 word pairs repeat. For example, 13
            // gives `firstWords[1]` and `secondWords[1]`, so "Terra Viewer 13", and 133 gives
            // "Terra Viewer 133".
            const QString title = QStringLiteral("%1 %2 %3")
                                      .arg(QLatin1String(firstWords[i % 12]),
                                           QLatin1String(secondWords[(i / 12) % 10]))
                                      .arg(i);
            titles << title;
            QFile file(applications + QStringLiteral("/app%1.desktop").arg(i));
            if (file.open(QIODevice::WriteOnly))
                file.write("[Desktop Entry]\nType=Application\nName=" + title.toUtf8() +
                           "\nGenericName=Program\nKeywords=work;tool;\nExec=/bin/sh -c true\n");
        }
        // The simulated services stay as they are except for the list of applications, which comes
        // from the real reader of desktop entries over the files just written.
        platform::Platform::Services services = desktop.services(platform::Bundle());
        services.installedApplications = std::make_shared<platform::DesktopEntryApplications>(
            platform::DesktopApplications::Folders{{}, {data.path()}, {}});
        platform = std::make_unique<platform::Platform>(std::move(services));
        installed = std::make_unique<platform::ScopedPlatform>(*platform);
        store = std::make_unique<PrefsStore>(desktop.scheduler());
        store->update([](AppPrefs& config) { config.launcher.findsFiles = false; });
        index.rebuild();
        // The rebuild reports its end through the event loop, so events are processed until the
        // count leaves zero; a search before that could run over an unfilled index.
        while (index.rebuilds() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        model = std::make_unique<LauncherModel>(*store, index);
    }

    // Members are destroyed in reverse order, so the model goes before the index and store it was
    // built on, and the installed platform is withdrawn before the platform itself is freed.
    QTemporaryDir data;
    QTemporaryDir root;
    platform::SimDesktop desktop{root.path()};
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<platform::ScopedPlatform> installed;
    std::unique_ptr<PrefsStore> store;
    AppIndex index;
    std::unique_ptr<LauncherModel> model;
    QStringList titles;
};

// The keystrokes of typing "term" and of typing "edit", each text searched as it stands.
const QString keystrokes[] = {"t", "te", "ter", "term", "e", "ed", "edi", "edit"};

void BM_SearchPerKeystroke(benchmark::State& state)
{
    // Building the desktop writes and indexes every entry, so it stays ahead of the loop and
    // outside the measured time.
    MenuDesktop menu(int(state.range(0)));
    std::size_t key = 0;
    double searchSeconds = 0;
    double scanSeconds = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        // The texts repeat after eight rounds, and neighbours differ even at the wrap from "edit"
        // to "t", so no round sets the query it already has.
        const QString& text = keystrokes[key++ % std::size(keystrokes)];
        const auto start = std::chrono::steady_clock::now();
        menu.model->setQuery(text);
        // Flushing before the second clock reading puts the search itself inside the measured
        // span, not just the setting of the text.
        menu.model->flushSearch();
        const auto searched = std::chrono::steady_clock::now();
        qsizetype matches = 0;
        for (const QString& title : std::as_const(menu.titles))
            matches += title.contains(text, Qt::CaseInsensitive) ? 1 : 0;
        const auto scanned = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(matches);
        found += menu.model->results().size();
        const double search = std::chrono::duration<double>(searched - start).count();
        searchSeconds += search;
        scanSeconds += std::chrono::duration<double>(scanned - searched).count();
        // Only the search is reported as the round's time; the scan and the reading of the results
        // stay out of it.
        state.SetIterationTime(search);
    }
    benchmark::DoNotOptimize(found);
    state.counters["entries"] = double(state.range(0));
    state.counters["scan_us"] = scanSeconds / double(state.iterations()) * 1e6;
    // This is a ratio of totals over all rounds, not a mean of per-round ratios: 30 ms of
    // searching against 20 ms of scanning gives 1.5. Without any scan time it is 0.
    state.counters["search_vs_scan"] = scanSeconds > 0 ? searchSeconds / scanSeconds : 0;
}

// goal: BM_SearchPerKeystroke search_vs_scan <= 2
BENCHMARK(BM_SearchPerKeystroke)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
