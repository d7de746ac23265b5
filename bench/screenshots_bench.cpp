// A display screenshot to a PNG file on a real X server of 2880 x 1800 pixels (an Xvfb and
// openbox started for the run, gone at its end), beside one plain PNG encode of the same picture
// with QImageWriter: capture_to_file_vs_encode is what the whole screenshot costs over the
// encode alone. And the screenshot history's listing of a folder of
// 5,000 pictures, sorted newest first, beside one plain QDir listing of the same folder:
// library_vs_listing (thumbnails are read off the main thread and do not
// count). And one cell of the library's grid reading a 2880 x 1800 screenshot and scaling it to
// its picture part at a pixel ratio of 2, as a read on the main thread would: cell_read_ms, the
// time a window would stand still for each cell it builds. And a region screenshot from the release of the drag to the PNG on disk (cut from the
// frozen picture, stored in the history and saved into the folder from one encode) beside one
// plain PNG encode of the region: region_to_file_vs_encode. And the scroll
// stitcher taking 40 frames of 1200 x 1800 pixels scrolled 120 rows apart beside converting and
// copying each frame once: stitch_vs_copy.
#include "bench_wait.h"
#include "platform/linux/x11_screen_capture.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_privacy.h"
#include "screenshots/capture.h"
#include "screenshots/capture_history.h"
#include "screenshots/capture_history_window.h"
#include "screenshots/image_export.h"
#include "screenshots/screenshot_controller.h"
#include "screenshots/scroll_stitcher.h"
#include "support/x11_session.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <xcb/xcb.h>

namespace {

constexpr QSize shotScreen(2880, 1800);

// The server with a few coloured windows, and a platform whose capture service is the real one.
class ShotDesk final {
public:
    static ShotDesk* shared()
    {
        static ShotDesk* desk = [] {
            auto* made = new ShotDesk;
            qAddPostRoutine([] { delete shared(); });
            return made;
        }();
        return desk;
    }

    const std::string& problem() const { return problem_; }
    QString folder() const { return files_.path(); }

    ~ShotDesk()
    {
        installation_.reset();
        platform_.reset();
        desktop_.reset();
        capture_.reset();
        if (connection_)
            xcb_disconnect(connection_);
    }

private:
    ShotDesk()
    {
        session_.start(shotScreen);
        if (!session_.skipReason().empty() || !session_.error().empty()) {
            problem_ = session_.skipReason() + session_.error();
            return;
        }
        connection_ = xcb_connect(session_.display().constData(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        // Windows of several colours and sizes over the background, as a desktop has.
        for (int i = 0; i < 12; ++i) {
            const xcb_window_t window = xcb_generate_id(connection_);
            const uint32_t values[] = {uint32_t((i * 0x3a5f17) & 0xffffff), 1};
            xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root,
                              int16_t(80 + i * 210), int16_t(60 + (i % 5) * 300),
                              uint16_t(600 + (i % 3) * 200), uint16_t(400 + (i % 4) * 90), 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                              XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
            xcb_map_window(connection_, window);
        }
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));

        capture_ = std::make_shared<platform::X11ScreenCapture>(
            session_.display(), platform::X11ScreenCapture::KeepApart::atFirstCapture);
        desktop_ =
            std::make_unique<platform::SimDesktop>(root_.path(), platform::SimDesktop::Time::real);
        desktop_->privacy().setGranted(platform::PrivacyAccess::screenRecording, true);
        platform::Platform::Services services = desktop_->services(platform::Bundle::main());
        services.screenCapture = capture_;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
    }

    testing_support::X11Session session_;
    std::string problem_;
    QTemporaryDir root_;
    QTemporaryDir files_;
    xcb_connection_t* connection_ = nullptr;
    std::shared_ptr<platform::X11ScreenCapture> capture_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The CPU time this process has used, all its threads together.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The first write through Qt's image writers in a process looks through the image plugins:
// done once before any timing, so that no reference's iteration pays for it.
void warmQtImageWriter()
{
    static const bool warmed = [] {
        QImage tiny(2, 2, QImage::Format_RGB32);
        tiny.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        return QImageWriter(&buffer, "png").write(tiny);
    }();
    benchmark::DoNotOptimize(warmed);
}

void BM_DisplayToPngFileBesideOneEncode(benchmark::State& state)
{
    ShotDesk* desk = ShotDesk::shared();
    if (!desk->problem().empty()) {
        state.SkipWithError(desk->problem().c_str());
        return;
    }
    warmQtImageWriter();
    CapturePrefs prefs;
    prefs.saveFolder = desk->folder();
    prefs.imageType = ImageFormat::png;
    prefs.fileNamePattern = QStringLiteral("Bench");
    const QRectF display(QPointF(0, 0), QSizeF(shotScreen));
    double shots = 0;
    double grabs = 0;
    double grabCpu = 0;
    double encodes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        const std::optional<QImage> picture = Capture::rect(display, false);
        grabs += secondsSince(start);
        grabCpu += processCpuSeconds() - cpuStart;
        const ImageExport::SavedFile saved =
            picture ? ImageExport::saveToFolder(*picture, prefs, QDateTime::currentDateTime())
                    : ImageExport::SavedFile{};
        shots += secondsSince(start);
        if (!picture || picture->size() != shotScreen || !saved.path) {
            state.SkipWithError("the screenshot failed");
            return;
        }
        start = std::chrono::steady_clock::now();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        const bool encoded = writer.write(*picture);
        encodes += secondsSince(start);
        benchmark::DoNotOptimize(bytes.data());
        if (!encoded) {
            state.SkipWithError("the encode failed");
            return;
        }
        QFile::remove(*saved.path);
    }
    const double runs = double(state.iterations());
    state.counters["shot_s"] = shots / runs;
    state.counters["grab_s"] = grabs / runs;
    // What of the grab is this process's own work; the rest is the X server's.
    state.counters["grab_cpu_s"] = grabCpu / runs;
    state.counters["encode_s"] = encodes / runs;
    state.counters["capture_to_file_vs_encode"] = shots / encodes;
}
// goal: BM_DisplayToPngFileBesideOneEncode capture_to_file_vs_encode <= 1.2
BENCHMARK(BM_DisplayToPngFileBesideOneEncode)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RegionReleaseToPngFileBesideOneEncode(benchmark::State& state)
{
    ShotDesk* desk = ShotDesk::shared();
    if (!desk->problem().empty()) {
        state.SkipWithError(desk->problem().c_str());
        return;
    }
    warmQtImageWriter();
    // The frozen picture of a 1440 x 900 point screen at scale 2, as the overlay holds it.
    const std::optional<QImage> frozen =
        Capture::rect(QRectF(QPointF(0, 0), QSizeF(shotScreen)), false);
    if (!frozen || frozen->size() != shotScreen) {
        state.SkipWithError("the screen could not be grabbed");
        return;
    }
    platform::Display screen;
    screen.frame = QRectF(0, 0, 1440, 900);
    screen.scale = 2;
    QTemporaryDir historyFolder;
    CaptureHistory::Context historyContext;
    historyContext.folder = historyFolder.path();
    // The most the settings window offers.
    historyContext.historyLimit = [] { return qint64(300); };
    historyContext.now = [] { return QDateTime::currentDateTime(); };
    CaptureHistory history(historyContext);
    CapturePrefs prefs;
    prefs.saveFolder = desk->folder();
    prefs.imageType = ImageFormat::png;
    prefs.fileNamePattern = QStringLiteral("Region");
    prefs.autoSave = true;
    prefs.copyAfterCapture = false;
    prefs.editAfterCapture = false;
    prefs.previewAfterCapture = false;
    CaptureController::Context context = CaptureController::platformContext(history);
    context.prefs = [prefs] { return prefs; };
    context.screens = [screen] { return QList<platform::Display>{screen}; };
    context.setLastRegion = [](const QString&) {};
    std::optional<CaptureFiles::Stored> stored;
    const auto platformStore = context.store;
    context.store = [&stored, platformStore](const QImage& picture, const CapturePrefs& given,
                                             auto historyStored, auto done) {
        platformStore(picture, given, std::move(historyStored),
                      [&stored, done](CaptureFiles::Stored result) {
                          done(result);
                          stored = std::move(result);
                      });
    };
    CaptureController controller(context);
    const OverlayModel::Outcome region{OverlayModel::Outcome::Kind::region,
                                       QRectF(0, 0, 1440, 900), 0};
    double shots = 0;
    double encodes = 0;
    for (auto _ : state) {
        stored.reset();
        auto start = std::chrono::steady_clock::now();
        controller.finish(screen, *frozen, region);
        bench_wait::until([&] { return stored.has_value(); });
        shots += secondsSince(start);
        if (!stored->historyPath || !stored->saved || !stored->saved->path) {
            state.SkipWithError("the region was not stored");
            return;
        }
        start = std::chrono::steady_clock::now();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        const bool encoded = writer.write(*frozen);
        encodes += secondsSince(start);
        benchmark::DoNotOptimize(bytes.data());
        if (!encoded) {
            state.SkipWithError("the encode failed");
            return;
        }
        QFile::remove(*stored->saved->path);
        history.remove(*stored->historyPath);
    }
    const double runs = double(state.iterations());
    state.counters["shot_s"] = shots / runs;
    state.counters["encode_s"] = encodes / runs;
    state.counters["region_to_file_vs_encode"] = shots / encodes;
}
// goal: BM_RegionReleaseToPngFileBesideOneEncode region_to_file_vs_encode <= 1.2
BENCHMARK(BM_RegionReleaseToPngFileBesideOneEncode)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LibraryListingBesideQDir(benchmark::State& state)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Screenshots"));
    QDir().mkpath(folder);
    // 5,000 pictures an hour apart in no particular order of creation, a few other files.
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < 5000; ++i) {
        const int hour = (i * 7919) % 5000;
        QFile file(folder + u'/' + CaptureHistory::nameFor(start.addSecs(qint64(hour) * 3600)));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the folder could not be filled");
            return;
        }
        file.write("png");
    }
    for (const char* other : {"notes.txt", "holiday.png", "Image.PNG"})
        QFile(folder + u'/' + QString::fromLatin1(other)).open(QIODevice::WriteOnly);
    CaptureHistory::Context context;
    context.folder = folder;
    double library = 0;
    double listing = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        const CaptureHistory history(context);
        benchmark::DoNotOptimize(history.items().size());
        library += secondsSince(begin);
        if (history.items().size() != 5001) {
            state.SkipWithError("the library lists the wrong files");
            return;
        }
        begin = std::chrono::steady_clock::now();
        const QStringList plain = QDir(folder).entryList();
        benchmark::DoNotOptimize(plain.size());
        listing += secondsSince(begin);
    }
    state.counters["library_ms"] = library * 1000 / double(state.iterations());
    state.counters["listing_ms"] = listing * 1000 / double(state.iterations());
    state.counters["library_vs_listing"] = library / listing;
}
// goal: BM_LibraryListingBesideQDir library_vs_listing <= 2
BENCHMARK(BM_LibraryListingBesideQDir)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LibraryCellRead(benchmark::State& state)
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("20250314-091502-047.png"));
    // A screen of coloured boxes and rows of short dark marks standing for text.
    QImage screen(shotScreen, QImage::Format_RGB32);
    screen.fill(QColor(240, 240, 240));
    {
        QPainter painter(&screen);
        for (int i = 0; i < 200; ++i) {
            painter.fillRect(i * 13 % 2760, i * 7 % 1760, 120, 40, QColor::fromHsv(i * 37 % 360, 80, 200));
            for (int mark = 0; mark < 30; ++mark)
                painter.fillRect(20 + (i % 10) * 280 + mark * 8 + (mark * 5) % 3, 20 + (i / 10) * 80,
                                 4 + mark % 3, 9, QColor::fromHsv(i % 360, 100, 60));
        }
    }
    if (!screen.save(path, "PNG")) {
        state.SkipWithError("the screenshot could not be written");
        return;
    }
    double reading = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const QImage picture = CaptureHistory::readPicture(path, CaptureHistoryModel::pictureSize * 2);
        benchmark::DoNotOptimize(picture.constBits());
        reading += secondsSince(begin);
        if (picture.isNull()) {
            state.SkipWithError("the screenshot could not be read");
            return;
        }
    }
    state.counters["cell_read_ms"] = reading * 1000 / double(state.iterations());
}
BENCHMARK(BM_LibraryCellRead)->Unit(benchmark::kMillisecond)->Iterations(10);


void BM_StitcherBesideConvertAndCopy(benchmark::State& state)
{
    constexpr int width = 1200;
    constexpr int height = 1800;
    constexpr int frames = 40;
    constexpr int step = 120;
    // A page of noise whose rows each have a contrast of their own, as a screen's pixels (RGB32).
    QImage page(width, height + frames * step, QImage::Format_RGB32);
    std::mt19937 random(17);
    for (int y = 0; y < page.height(); ++y) {
        const unsigned strength = 20 + random() % 236;
        auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(int(random() % strength), int(random() % strength),
                           int(random() % strength));
    }
    std::vector<QImage> views;
    for (int i = 0; i < frames; ++i)
        views.push_back(page.copy(0, i * step, width, height));
    std::vector<uchar> copied(std::size_t(width) * 4 * std::size_t(page.height()));

    double stitching = 0;
    double copying = 0;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        auto stitcher = ScrollStitcher::make(views.front(), 60000);
        for (int i = 1; i < frames; ++i)
            stitcher->add(views[std::size_t(i)]);
        stitching += secondsSince(begin);
        if (stitcher->offset() != (frames - 1) * step || stitcher->lost()) {
            state.SkipWithError("the stitcher lost its place");
            return;
        }
        begin = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            const QImage converted =
                views[std::size_t(i)].convertToFormat(QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < height; ++y)
                std::memcpy(copied.data() + std::size_t(i * step + y) * width * 4,
                            converted.constScanLine(y), std::size_t(width) * 4);
        }
        benchmark::DoNotOptimize(copied.data());
        copying += secondsSince(begin);
    }
    state.counters["stitch_ms"] = stitching * 1000 / double(state.iterations());
    state.counters["copy_ms"] = copying * 1000 / double(state.iterations());
    state.counters["stitch_vs_copy"] = stitching / copying;
}
// goal: BM_StitcherBesideConvertAndCopy stitch_vs_copy <= 3
BENCHMARK(BM_StitcherBesideConvertAndCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
