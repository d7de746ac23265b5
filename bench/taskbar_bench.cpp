// The taskbar model's refresh on the simulated desktop: 30 programs of 5 windows each on two
// displays, with one entry per window and each bar listing its own display's entries. Beside it,
// one pass copying the desktop's own list of those windows; the counter refresh_vs_copy is the
// refresh's time over the copy's. The simulated reads of every window dominate a refresh, so a
// high figure means the model does work of its own per window.
#include "bench_wait.h"
#include "platform/displays.h"
#include "platform/linux/xbel_recent_documents.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "platform/test_run.h"
#include "settings/prefs_store.h"
#include "platform/manual_scheduler.h"
#include "platform/privacy.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_screen_capture.h"
#include "platform/sim/sim_workspace.h"
#include "taskbar/bar_hover_card.h"
#include "taskbar/bar_metrics.h"
#include "taskbar/taskbar_model.h"
#include "windows/window_list.h"
#include "windows/window_thumbnails.h"

#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

struct TaskbarDesktop {
    static constexpr int programs = 30;
    static constexpr int windowsEach = 5;

    TaskbarDesktop()
    {
        platform::TestRun::markActive();
        platform::Display left;
        left.frame = QRectF(0, 0, 1920, 1080);
        left.visibleFrame = left.frame;
        left.number = 1;
        platform::Display right = left;
        right.frame = QRectF(1920, 0, 1920, 1080);
        right.visibleFrame = right.frame;
        right.number = 2;
        desktop.displays().setScreens({left, right});
        for (int p = 0; p < programs; ++p) {
            platform::SimApplication program;
            program.pid = 2000 + p;
            program.name = QStringLiteral("Program %1").arg(p);
            program.bundleIdentifier = QStringLiteral("org.example.Program%1").arg(p);
            desktop.windows().addApplication(program);
            for (int w = 0; w < windowsEach; ++w) {
                platform::SimWindow window;
                window.pid = program.pid;
                window.title = QStringLiteral("Document %1 of program %2").arg(w).arg(p);
                window.frame = QRectF((p + w) % 2 * 1920 + 40 + w * 20, 60 + p * 10, 900, 640);
                window.minimized = w == 4;
                desktop.windows().addWindow(window);
            }
        }
        const platform::ScopedPlatform installed(*platform);
        PrefsStore::shared().update([](AppPrefs& prefs) {
            prefs.taskbar.pinnedApps = {QStringLiteral("org.example.Program3"),
                                        QStringLiteral("org.example.Program7")};
        });
    }
    QTemporaryDir folder;
    platform::SimDesktop desktop{folder.path()};
    std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle());
};

TaskbarDesktop& taskbarDesktop()
{
    static TaskbarDesktop desktop;
    return desktop;
}

// Arguments: one entry per window (1) or per program (0); per-display lists on (1) or off (0).
void BM_TaskbarRefresh(benchmark::State& state)
{
    TaskbarDesktop& fixture = taskbarDesktop();
    const platform::ScopedPlatform installed(*fixture.platform);
    PrefsStore::shared().update([&state](AppPrefs& prefs) {
        prefs.taskbar.combineWindows = state.range(0) == 0;
        prefs.taskbar.onlyThisDisplayApps = state.range(1) == 1;
    });
    TaskbarModel model;
    using Clock = std::chrono::steady_clock;
    Clock::duration refreshing{}, copying{};
    qsizetype entries = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        model.refresh();
        const Clock::time_point refreshed = Clock::now();
        QList<platform::SimWindow> copy;
        for (const quint32 number : fixture.desktop.windows().order())
            copy.append(*fixture.desktop.windows().window(number));
        benchmark::DoNotOptimize(copy);
        const Clock::time_point copied = Clock::now();
        refreshing += refreshed - start;
        copying += copied - refreshed;
        entries = model.apps().size();
        state.SetIterationTime(std::chrono::duration<double>(refreshed - start).count());
    }
    state.counters["entries"] = double(entries);
    state.counters["refresh_vs_copy"] =
        copying.count() > 0 ? double(refreshing.count()) / double(copying.count()) : 0;
}
// The first is the case the counter's goal is set for; the others show what splitting and the
// displays add.
BENCHMARK(BM_TaskbarRefresh)
    ->ArgNames({"split", "perDisplay"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The fitting of a bar's entries: entries programs' windows, 1151 points of room (a 1440-point
// screen) and titles on, so the fitting walks every fold with titles, then with icons, before it
// settles. Beside it, one pass summing each entry's own width (its titled button with a title
// column as wide as its title would need, at 7 points a character, up to 150); the counter
// fit_vs_sum is the median round's fitting time over its pass's. Fitting is a few passes over the entries,
// so the figure stays small; a search over combinations of folds would make it grow with the
// number of applications.
void BM_BarFit(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const int windowsEach = entries >= 100 ? 4 : 3;
    QList<TaskbarApp> apps;
    for (int i = 0; i < entries; ++i) {
        TaskbarApp app;
        const int program = i / windowsEach;
        app.id = QStringLiteral("org.example.Program%1#%2").arg(program).arg(i);
        app.name = QStringLiteral("Program %1").arg(program);
        app.windowID = quint32(i + 1);
        app.windowTitle = QStringLiteral("Document %1 of program %2").arg(i).arg(program);
        apps.append(app);
    }
    const QList<TaskbarApp> grouped = groupedTaskbarApps(apps);
    constexpr double iconSize = 28;
    using Clock = std::chrono::steady_clock;
    // Each round's two times, for their medians: a round in which another program took the core
    // (for a time far longer than either) is the odd one out, not a share of the figure.
    std::vector<Clock::duration::rep> fitting, summing;
    qsizetype shown = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const BarMetrics metrics = BarMetrics::fit(apps, grouped, 1151, iconSize, true);
        benchmark::DoNotOptimize(metrics);
        const Clock::time_point fitted = Clock::now();
        double sum = 0;
        for (const TaskbarApp& app : apps)
            sum += BarMetrics::titledFixedPitch(iconSize) +
                   std::min(7.0 * double(app.windowTitle.value_or(app.name).size()),
                            BarMetrics::largestTitle);
        benchmark::DoNotOptimize(sum);
        const Clock::time_point summed = Clock::now();
        fitting.push_back((fitted - start).count());
        summing.push_back((summed - fitted).count());
        shown = metrics.shown.size();
        state.SetIterationTime(std::chrono::duration<double>(fitted - start).count());
    }
    state.counters["shown"] = double(shown);
    const auto median = [](std::vector<Clock::duration::rep>& times) {
        if (times.empty())
            return 0.0;
        const auto middle = times.begin() + std::ptrdiff_t(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        return double(*middle);
    };
    const double summed = median(summing);
    state.counters["fit_vs_sum"] = summed > 0 ? median(fitting) / summed : 0;
}
BENCHMARK(BM_BarFit)->ArgName("entries")->Arg(30)->Arg(100)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

} // namespace

// The hover card of one program with 15 windows on a screen of 3840 points (wide enough for
// thumbnails of 200 x 120), every picture already in the window list's cache: from the hover to
// the card's model and frame, after its 0.18 s (virtual) delay. Beside it, scaling those 15
// pictures once to the thumbnails' size; the counter card_vs_scale is the card's time over the
// scaling's. The card takes the cached pictures with the windows and captures none of them
// again, so the figure stays near or below 1; a card that captured or scaled every window
// itself would be several times slower.
class BenchCardSurface final : public HoverCardSurface {
public:
    bool isVisible() const override { return visible; }
    QRectF frame() const override { return place; }
    void showAt(const QRectF& frame) override
    {
        place = frame;
        visible = true;
    }
    void setFrame(const QRectF& frame) override { place = frame; }
    void orderOut() override { visible = false; }
    bool visible = false;
    QRectF place;
};

// One program with 15 windows whose pictures are in the window list's cache, made once: the
// settings store keeps the scheduler of the platform it first met.
struct CardDesktop {
    static constexpr int windows = 15;

    CardDesktop()
    {
        platform::TestRun::markActive();
        const platform::ScopedPlatform installed(*platform);
        platform::Display wide;
        wide.frame = QRectF(0, 0, 3840, 2160);
        wide.visibleFrame = wide.frame;
        wide.number = 1;
        desktop.displays().setScreens({wide});
        desktop.privacy().setGranted(platform::PrivacyAccess::screenRecording, true);
        WindowThumbnails::forget();
        PrefsStore::shared().update([](AppPrefs& prefs) {
            prefs.taskbar.pinnedApps = {QStringLiteral("org.example.Cards")};
            prefs.taskbar.combineWindows = true;
            prefs.taskbar.onlyThisDisplayApps = false;
        });
        platform::SimApplication program;
        program.pid = 4000;
        program.name = QStringLiteral("Cards");
        program.bundleIdentifier = QStringLiteral("org.example.Cards");
        desktop.windows().addApplication(program);
        for (int w = 0; w < windows; ++w) {
            platform::SimWindow window;
            window.pid = program.pid;
            window.title = QStringLiteral("Sheet %1").arg(w);
            window.frame = QRectF(40 + w * 30, 60 + w * 20, 1200, 800);
            numbers.append(desktop.windows().addWindow(window));
        }
        // The pictures, as prewarming leaves them.
        bool loaded = false;
        WindowList::loadThumbnails(numbers, BarHoverCard::thumbnailMaxSide, nullptr,
                                   [&loaded](const QHash<quint32, QImage>&) { loaded = true; });
        bench_wait::until([&] { return loaded; });
        for (quint32 number : std::as_const(numbers))
            pictures.append(WindowList::cachedThumbnail(number).value_or(QImage()));
    }
    QTemporaryDir folder;
    platform::SimDesktop desktop{folder.path()};
    std::unique_ptr<platform::Platform> platform = desktop.makePlatform(platform::Bundle());
    QList<quint32> numbers;
    QList<QImage> pictures;
};

void BM_HoverCardFromCache(benchmark::State& state)
{
    static CardDesktop fixture;
    constexpr int windows = CardDesktop::windows;
    platform::SimDesktop& desktop = fixture.desktop;
    const platform::ScopedPlatform installed(*fixture.platform);
    const QList<QImage>& pictures = fixture.pictures;
    TaskbarModel model;
    model.refresh();
    const TaskbarApp app = model.entry(QStringLiteral("org.example.Cards")).value();
    BarMiddleClick middleClick(model, HoverTracker::shared());
    BarHoverCard card(model, middleClick);
    card.setSurfaceFactory([](BarHoverCard&) { return std::make_unique<BenchCardSurface>(); });
    desktop.pointer().warp(QPointF(1920, 2140));
    desktop.screenCapture().clearRecords();
    using Clock = std::chrono::steady_clock;
    Clock::duration showing{}, scaling{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        card.hoverBegan(app);
        desktop.manualScheduler().advance(BarHoverCard::showDelay);
        benchmark::DoNotOptimize(card.model().items());
        const Clock::time_point shown = Clock::now();
        for (const QImage& picture : std::as_const(pictures))
            benchmark::DoNotOptimize(
                picture.scaled(200, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const Clock::time_point scaled = Clock::now();
        card.hoverEnded(app);
        card.hide();
        showing += shown - start;
        scaling += scaled - shown;
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
    if (card.model().items().size() != windows || card.model().asList()) {
        const std::string what = "the card did not show the windows' thumbnails: " +
                                 std::to_string(card.model().items().size()) + " items, " +
                                 (card.model().asList() ? "a list" : "thumbnails") + ", " +
                                 std::to_string(pictures.size()) + " cached";
        state.SkipWithError(what.c_str());
    }
    state.counters["captures"] = double(desktop.screenCapture().captures().size());
    state.counters["card_vs_scale"] =
        scaling.count() > 0 ? double(showing.count()) / double(scaling.count()) : 0;
}
// goal: BM_HoverCardFromCache card_vs_scale <= 1.5
BENCHMARK(BM_HoverCardFromCache)->UseManualTime()->Unit(benchmark::kMicrosecond);
namespace {

// The recent documents of one application from a recently-used list of 5,000 bookmarks (a
// quarter of them its own type, the rest spread over three others), beside one plain pass of
// QXmlStreamReader over the same file; recent_vs_parse is the search's time over the pass's.
// The search reads the list once and does little per bookmark besides, so the figure stays near
// 1.
void BM_RecentDocuments(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString root = folder.path();
    QDir().mkpath(root + "/data/applications");
    QDir().mkpath(root + "/config");
    const auto write = [&root](const QString& relative, const QByteArray& contents) {
        QFile file(root + "/" + relative);
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
    };
    write("data/applications/org.example.Notes.desktop",
          "[Desktop Entry]\nType=Application\nName=Notes\nExec=/bin/true %f\n"
          "MimeType=text/markdown;\n");
    write("config/mimeapps.list", "[Default Applications]\ntext/markdown=org.example.Notes.desktop\n");
    const char* types[] = {"text/markdown", "image/png", "application/pdf", "text/x-csrc"};
    QByteArray list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
                      "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
                      "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    const QDateTime start(QDate(2026, 9, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < 5000; ++i) {
        const QByteArray date = start.addSecs(i * 600).toString(Qt::ISODate).toUtf8();
        list += "<bookmark href=\"file:///home/user/Documents/file%20" + QByteArray::number(i) +
                "\" added=\"" + date + "\" modified=\"" + date + "\" visited=\"" + date +
                "\"><info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"" +
                types[i % 4] +
                "\"/><bookmark:applications><bookmark:application name=\"app\" "
                "exec=\"&apos;app %u&apos;\" modified=\"" +
                date + "\" count=\"1\"/></bookmark:applications></metadata></info></bookmark>\n";
    }
    list += "</xbel>\n";
    write("recently-used.xbel", list);
    const platform::XbelRecentDocuments documents(
        root + "/recently-used.xbel", {{root + "/config"}, {root + "/data"}, {}});
    const QDateTime since = start.addDays(-1);

    using Clock = std::chrono::steady_clock;
    Clock::duration searching{}, parsing{};
    qsizetype found = 0;
    for (auto _ : state) {
        const Clock::time_point begun = Clock::now();
        const QList<platform::RecentDocument> recent =
            documents.documents({QStringLiteral("text/markdown")}, since, 400);
        const Clock::time_point searched = Clock::now();
        QFile file(root + "/recently-used.xbel");
        qsizetype elements = 0;
        if (file.open(QIODevice::ReadOnly)) {
            QXmlStreamReader xml(file.readAll());
            while (!xml.atEnd())
                if (xml.readNext() == QXmlStreamReader::StartElement)
                    ++elements;
        }
        benchmark::DoNotOptimize(elements);
        const Clock::time_point parsed = Clock::now();
        searching += searched - begun;
        parsing += parsed - searched;
        found = recent.size();
        state.SetIterationTime(std::chrono::duration<double>(searched - begun).count());
    }
    state.counters["found"] = double(found);
    state.counters["recent_vs_parse"] =
        parsing.count() > 0 ? double(searching.count()) / double(parsing.count()) : 0;
}
// goal: BM_RecentDocuments recent_vs_parse <= 1.5
BENCHMARK(BM_RecentDocuments)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
