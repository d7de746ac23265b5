// The recorder on a real X server (Xvfb with a window manager): the screen source's frames of
// the display, the real writers and the saver. A recording paused and resumed is saved as a
// movie as long as the time recorded; a recording process killed in the middle of a take leaves
// a take folder the saver turns into a movie. The screen's colours reach the saved movie on
// displays of 24 and 30 bits, from the whole display, an area and a window.
#include "core/atomic_flag.h"
#include "core/recording_hot_keys.h"
#include "media/media_time.h"
#include "media/movie_reader.h"
#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_screen_stream.h"
#include "platform/qt_scheduler.h"
#include "platform/sim/sim_audio_capture.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "recorder/live_recorder.h"
#include "recorder/recording_package.h"
#include "recorder/recording_piece.h"
#include "recorder/recording_pointer_tracks.h"
#include "recorder/recording_project_builder.h"
#include "recorder/recording_preview.h"
#include "recorder/recording_saver.h"
#include "recorder/recording_take_folder.h"
#include "recorder/screen_recording_source.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "x11_takes.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMargins>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;
using RecorderPhase = Recorder::Phase;

constexpr int recordedFps = 30;
constexpr QSize recordedScreen{640, 480};

// The length of a movie's video stream in seconds, as libavformat reads its container; a
// negative number when the file cannot be read.
double movieVideoSeconds(const QString& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    double seconds = -1;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index >= 0) {
            const AVStream* stream = context->streams[index];
            if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
                seconds = double(stream->duration) * av_q2d(stream->time_base);
            else if (context->duration != AV_NOPTS_VALUE)
                seconds = double(context->duration) / AV_TIME_BASE;
        }
    }
    avformat_close_input(&context);
    return seconds;
}


bool nearColour(QRgb seen, QRgb wanted)
{
    return std::abs(qRed(seen) - qRed(wanted)) < 40 && std::abs(qGreen(seen) - qGreen(wanted)) < 40
           && std::abs(qBlue(seen) - qBlue(wanted)) < 40;
}

// A recorder of the whole display of `display`, with no sound, saving through the real saver
// into `root`'s "Movies". The host times it reads are kept: the last one is the time of the
// last command.
struct DisplayRecorder {
    // `extra`: the pointer's services, for a take that logs the pointer.
    DisplayRecorder(const QByteArray& display, const QString& root,
                    const LiveRecorder::Services& extra = {})
        : stream(display), root(root)
    {
        prefs.folder = QDir(root).filePath(QStringLiteral("Movies"));
        prefs.sounds = false;
        prefs.microphone = false;
        prefs.systemAudio = false;
        prefs.fps = recordedFps;
        prefs.afterQuick = RecordingAfterQuick::nothing;
        LiveRecorder::Services services;
        services.scheduler = &scheduler;
        services.prefs = [this] { return prefs; };
        services.freeSpace = [](const QString& path) { return RecordingSpace::free(path); };
        services.inProgressFolder = QDir(root).filePath(QStringLiteral("Recordings in progress"));
        services.sources = [this](const RecordingTarget& target, const RecordingPrefs&,
                                  const RecordingStyleRules& rules, bool) {
            ScreenRecordingSource::Desktop desktop{stream, silence, {}, {}, {}, {}, QString(), {}};
            desktop.windows = [this] { return windows; };
            LiveRecorder::Sources sources;
            sources.screen = std::make_shared<ScreenRecordingSource>(
                desktop, target, rules.fps, rules.cursorInVideo, false, QStringList(),
                QStringList(), true);
            return sources;
        };
        services.save = [this](const QString& folder, const RecordingPrefs& chosen) {
            if (chosen.style == RecordingStyle::edit) {
                const RecordingProjectBuilder::Result built = RecordingProjectBuilder::build(folder, chosen);
                // The take's folder is gone before the test looks at the disk.
                if (built.removed.valid())
                    built.removed.wait();
                const std::lock_guard guard(savedMutex);
                saved.push_back({built.path, built.path.isEmpty() ? built.why : QString(), true, {}, {}});
                return saved.back();
            }
            const RecordingSaver::Result result = RecordingSaver::save(folder, chosen);
            const std::lock_guard guard(savedMutex);
            saved.push_back(
                {result.path, result.path.isEmpty() ? result.why : QString(), false, {}, {}});
            return LiveRecorder::Saved{result.path, saved.back().error, false, {}, {}};
        };
        services.pointerLocation = extra.pointerLocation;
        services.pointerButtons = extra.pointerButtons;
        services.cursorPicture = extra.cursorPicture;
        services.cursorSeed = extra.cursorSeed;
        services.hostNow = [this] {
            lastHost = media::hostSeconds();
            return lastHost;
        };
        services.quit = [] {};
        recorder = std::make_unique<LiveRecorder>(services);
    }

    static RecordingTarget wholeDisplay()
    {
        RecordingTarget target;
        target.kind = RecordingKind::screen;
        target.pixelWidth = recordedScreen.width();
        target.pixelHeight = recordedScreen.height();
        target.sourceName = QStringLiteral("Display");
        return target;
    }
    // Records the whole display: the host time of the take's first picture once it records,
    // none when it does not.
    std::optional<double> recordWholeDisplay() { return record(wholeDisplay()); }
    // Records `target`: the same.
    std::optional<double> record(const RecordingTarget& target)
    {
        recorder->start(target);
        if (!testing_support::waitUntil(
                [&] { return recorder->phase() != Recorder::Phase::starting; }, 60s) ||
            recorder->phase() != Recorder::Phase::recording)
            return std::nullopt;
        return takeStart();
    }
    // The host time of the take's first picture, once the take has begun.
    std::optional<double> takeStart() const
    {
        if (!recorder->session())
            return std::nullopt;
        const std::shared_ptr<RecordingTake> take = recorder->session()->current();
        if (!take)
            return std::nullopt;
        const RecordingTimeline timeline = take->timeline();
        if (timeline.parts.empty())
            return std::nullopt;
        return timeline.parts.front().start;
    }
    // Stops the take and waits for the saver: the one movie saved, or why there is none.
    LiveRecorder::Saved stopAndSave()
    {
        recorder->stop();
        if (!testing_support::waitUntil(
                [&] {
                    return recorder->phase() == Recorder::Phase::idle &&
                           recorder->saving().isEmpty();
                },
                120s))
            return {{}, QStringLiteral("still saving"), false, {}, {}};
        const std::vector<LiveRecorder::Saved> movies = savedMovies();
        if (movies.size() != 1)
            return {{}, QStringLiteral("%1 movies saved").arg(movies.size()), false, {}, {}};
        return movies.front();
    }
    std::vector<LiveRecorder::Saved> savedMovies()
    {
        const std::lock_guard guard(savedMutex);
        return saved;
    }

    platform::X11ScreenStream stream;
    // The windows a window target may name.
    QList<RecordingExclusion::Window> windows;
    platform::SimAudioCapture silence;
    platform::QtScheduler scheduler;
    QString root;
    RecordingPrefs prefs;
    double lastHost = 0;
    std::mutex savedMutex;
    std::vector<LiveRecorder::Saved> saved;
    std::unique_ptr<LiveRecorder> recorder;
};

// Turns the event loop until `seconds` of host time have passed since `from`.
bool runUntilHost(double from, double seconds)
{
    return testing_support::waitUntil([&] { return media::hostSeconds() >= from + seconds; },
                                      std::chrono::milliseconds(qint64(seconds * 1000) + 30000));
}

// The toasts and the folders the recorder looks up come from a simulated desktop, installed for
// a test's time over a folder of its own; the pictures come from the X server.
struct RecorderSurroundings {
    RecorderSurroundings()
        : desktop(temporary.path()), system(desktop.makePlatform(platform::Bundle::main())),
          installation(*system)
    {}

    QTemporaryDir temporary;
    platform::SimDesktop desktop;
    std::unique_ptr<platform::Platform> system;
    platform::ScopedPlatform installation;
};

class X11RecorderTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession(recordedScreen); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        around_ = std::make_unique<RecorderSurroundings>();
        ASSERT_TRUE(around_->temporary.isValid());
    }
    void TearDown() override { around_.reset(); }
    QString folder() const { return around_->temporary.path(); }

    std::unique_ptr<RecorderSurroundings> around_;
};

TEST_F(X11RecorderTest, APausedRecordingIsSavedAsLongAsTheTimeRecorded)
{
    // An orange window at a known place, which the movie must show.
    constexpr QRgb orange = 0xffe07010;
    const QRect placed(96, 64, 240, 160);
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = testing_support::mapPlainWindow(connection, screen, placed, orange);
    const auto closeWindow = qScopeGuard([&] {
        xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    });

    DisplayRecorder recording(session().display(), folder());
    ASSERT_TRUE(recording.stream.isAvailable());
    LiveRecorder& recorder = *recording.recorder;
    // The saved movie's preview card, with its first picture.
    recording.prefs.afterQuick = RecordingAfterQuick::preview;
    std::vector<RecordingPreview> cards;
    RecordingPreview::setPresenter([&](const RecordingPreview& card) { cards.push_back(card); });
    const auto noPresenter = qScopeGuard([] { RecordingPreview::setPresenter(nullptr); });
    // The shell's shortcut flag follows every change between recording and idle.
    std::vector<bool> flags;
    QObject::connect(&recorder, &LiveRecorder::changed, [&] {
        const bool live = RecordingHotKeys::live().value();
        if (flags.empty() || flags.back() != live)
            flags.push_back(live);
    });

    const std::optional<double> begun = recording.recordWholeDisplay();
    ASSERT_TRUE(begun);
    EXPECT_TRUE(RecordingHotKeys::live().value());

    ASSERT_TRUE(runUntilHost(*begun, 1.5));
    recorder.setPaused(true);
    const double paused = recording.lastHost;
    ASSERT_EQ(recorder.phase(), RecorderPhase::paused);
    ASSERT_TRUE(runUntilHost(paused, 2));
    recorder.setPaused(false);
    const double resumed = recording.lastHost;
    ASSERT_EQ(recorder.phase(), RecorderPhase::recording);
    ASSERT_TRUE(runUntilHost(resumed, 1.5));
    recorder.stop();
    const double stopped = recording.lastHost;

    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return recorder.phase() == RecorderPhase::idle && recorder.saving().isEmpty(); },
        120s));
    EXPECT_FALSE(RecordingHotKeys::live().value());
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
    const std::vector<LiveRecorder::Saved> saved = recording.savedMovies();
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_TRUE(saved[0].error.isEmpty()) << saved[0].error.toStdString();
    ASSERT_TRUE(QFileInfo::exists(saved[0].path)) << saved[0].path.toStdString();

    const double recorded = (stopped - *begun) - (resumed - paused);
    const double length = movieVideoSeconds(saved[0].path);
    EXPECT_NEAR(length, recorded, 1.0 / recordedFps + 1e-3)
        << "recorded " << recorded << " s, paused " << (resumed - paused) << " s";
    // The movie shows the display: the window where it stood, the desktop around it.
    const QImage picture = x11_takes::moviePicture(saved[0].path, 1);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), recordedScreen);
    EXPECT_TRUE(nearColour(picture.pixel(placed.center()), orange))
        << std::hex << picture.pixel(placed.center());
    EXPECT_FALSE(nearColour(picture.pixel(placed.right() + 40, placed.bottom() + 40), orange));
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    picture.save(testing_support::buildPath(u"screenshots/recorded_display.png"));
    // The card shows the movie's first picture within 256 pixels, the window in its place.
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].path, saved[0].path);
    EXPECT_EQ(cards[0].title, QStringLiteral("Video saved"));
    ASSERT_TRUE(cards[0].thumbnail);
    const QImage& thumbnail = *cards[0].thumbnail;
    EXPECT_EQ(thumbnail.size(), QSize(256, 192));
    EXPECT_TRUE(nearColour(thumbnail.pixel(placed.center() * 256 / 640), orange))
        << std::hex << thumbnail.pixel(placed.center() * 256 / 640);
    thumbnail.save(testing_support::buildPath(u"screenshots/recorded_thumbnail.png"));
    // Nothing is left of the take.
    EXPECT_TRUE(QDir(QDir(folder()).filePath(QStringLiteral("Recordings in progress")))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
}

// An edit take whose pointer passes from the desktop into a window with the text cursor: the
// take logs both pictures, and its package names both, with their pictures in "cursors/".
TEST_F(X11RecorderTest, AnEditTakeKeepsTheCursorPicturesThePointerShowed)
{
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QRect placed(320, 200, 200, 160);
    const testing_support::TextCursorWindow window =
        testing_support::mapTextCursorWindow(connection, screen, placed, 0xff3060c0);
    const auto closeWindow = qScopeGuard([&] {
        xcb_destroy_window(connection, window.window);
        xcb_free_cursor(connection, window.cursor);
        xcb_disconnect(connection);
    });

    platform::X11Pointer pointer(session().display());
    ASSERT_TRUE(pointer.isAvailable());
    pointer.warp({40, 40});
    const std::optional<platform::CursorPicture> outside = pointer.cursorPicture();
    ASSERT_TRUE(outside);
    pointer.warp(QPointF(placed.center()));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const std::optional<platform::CursorPicture> inside = pointer.cursorPicture();
        return inside && inside->serial != outside->serial && inside->image != outside->image;
    }));
    pointer.warp({40, 40});
    // The recorded display, a point a pixel, with cursor pictures at two pixels a point.
    platform::Display recorded;
    recorded.frame = QRectF(QPointF(0, 0), QSizeF(recordedScreen));
    recorded.number = 0;
    recorded.scale = 2;
    around_->desktop.displays().setScreens({recorded});

    DisplayRecorder recording(session().display(), folder(), [&] {
        LiveRecorder::Services services;
        services.pointerLocation = [&pointer] { return pointer.location(); };
        services.pointerButtons = [&pointer] { return pointer.pressedButtons(); };
        services.cursorPicture = [&pointer] { return pointer.cursorPicture(); };
        services.cursorSeed = [&pointer] { return pointer.cursorSeed(); };
        return services;
    }());
    recording.prefs.style = RecordingStyle::edit;
    recording.prefs.editFps = recordedFps;
    recording.prefs.pointerSeparate = true;
    const std::optional<double> begun = recording.recordWholeDisplay();
    ASSERT_TRUE(begun);
    ASSERT_TRUE(runUntilHost(*begun, 1));
    pointer.warp(QPointF(placed.center()));
    ASSERT_TRUE(runUntilHost(*begun, 2));
    pointer.warp({60, 50});
    ASSERT_TRUE(runUntilHost(*begun, 3));
    const std::vector<LiveRecorder::Saved> saved{recording.stopAndSave()};
    ASSERT_TRUE(saved[0].error.isEmpty()) << saved[0].error.toStdString();
    ASSERT_TRUE(saved[0].project);

    const std::optional<QByteArray> bytes =
        RecordingPackage::readMember(saved[0].path, QStringLiteral("pointer.json"));
    ASSERT_TRUE(bytes);
    const std::optional<RecordingPointerTrack> track = RecordingPointerTrack::decode(*bytes);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->cursors.size(), 2u);
    // The desktop's cursor, the text cursor, the desktop's again.
    std::vector<qint64> shown;
    for (const RecordingPointerTrack::Move& move : track->moves)
        if (shown.empty() || shown.back() != move.cursor)
            shown.push_back(move.cursor);
    EXPECT_EQ(shown, (std::vector<qint64>{1, 2, 1}));
    const QImage desktopCursor(QDir(saved[0].path).filePath(QStringLiteral("cursors/1.png")));
    const QImage text(QDir(saved[0].path).filePath(QStringLiteral("cursors/2.png")));
    ASSERT_FALSE(desktopCursor.isNull());
    ASSERT_FALSE(text.isNull());
    EXPECT_NE(desktopCursor, text);
    EXPECT_EQ(text.size(), QSizeF(track->cursors[1].width, track->cursors[1].height).toSize());
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    text.save(testing_support::buildPath(u"screenshots/recorded_text_cursor.png"));
}

// The child of the crash test: records the display named by TAVELIN_RECORDER_CRASH_DISPLAY into
// the folder TAVELIN_RECORDER_CRASH_FOLDER, says "recorded <seconds>" once 5 s are recorded,
// and waits to be killed.
TEST(X11RecorderCrashChild, RecordsUntilKilled)
{
    const QString root = qEnvironmentVariable("TAVELIN_RECORDER_CRASH_FOLDER");
    const QByteArray display = qgetenv("TAVELIN_RECORDER_CRASH_DISPLAY");
    if (root.isEmpty() || display.isEmpty())
        GTEST_SKIP() << "run by X11RecorderTest only";
    QTemporaryDir temporary;
    platform::SimDesktop desktop(temporary.path());
    const std::unique_ptr<platform::Platform> system = desktop.makePlatform(platform::Bundle::main());
    platform::ScopedPlatform installation(*system);
    DisplayRecorder recording(display, root);
    const std::optional<double> begun = recording.recordWholeDisplay();
    ASSERT_TRUE(begun);
    ASSERT_TRUE(runUntilHost(*begun, 5));
    std::printf("recorded %.3f\n", media::hostSeconds() - *begun);
    std::fflush(stdout);
    // Killed here, while the take is written.
    std::getchar();
}

TEST_F(X11RecorderTest, ATakeKilledMidRecordingIsSavedUpToItsLastFragment)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAVELIN_RECORDER_CRASH_FOLDER", folder());
    environment.insert("TAVELIN_RECORDER_CRASH_DISPLAY", QString::fromLatin1(session().display()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=X11RecorderCrashChild.RecordsUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("recorded ") && child.state() == QProcess::Running &&
           child.waitForReadyRead(120000))
        output += child.readAllStandardOutput();
    while (!output.mid(output.indexOf("recorded ")).contains('\n') && child.waitForReadyRead(10000))
        output += child.readAllStandardOutput();
    const qsizetype at = output.indexOf("recorded ");
    ASSERT_GE(at, 0) << output.toStdString();
    child.kill(); // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    const qsizetype end = output.indexOf('\n', at);
    const double recorded = output.mid(at + 9, end - at - 9).trimmed().toDouble();
    ASSERT_GE(recorded, 5);

    // The take is where the next start looks for it, its manifest readable, its pieces whole
    // up to their last fragment.
    const QDir inProgress(QDir(folder()).filePath(QStringLiteral("Recordings in progress")));
    const QStringList takes = inProgress.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(takes.size(), 1);
    const QString takePath = inProgress.filePath(takes[0]);
    QString error;
    const std::optional<RecordingManifest> manifest = RecordingTakeFolder::readManifest(takePath, &error);
    ASSERT_TRUE(manifest) << error.toStdString();
    EXPECT_EQ(manifest->state, RecordingManifest::State::recording);
    ASSERT_FALSE(RecordingPiece::all(takePath)[RecordingTakeTrack::video].empty());

    // The saver makes a movie of it, which holds what was recorded but the last fragment.
    RecordingPrefs prefs;
    prefs.folder = QDir(folder()).filePath(QStringLiteral("Movies"));
    const RecordingSaver::Result saved = RecordingSaver::save(takePath, prefs);
    ASSERT_FALSE(saved.path.isEmpty()) << saved.why.toStdString();
    const double length = movieVideoSeconds(saved.path);
    EXPECT_GE(length, recorded - 1.5) << "recorded " << recorded << " s";
    EXPECT_LE(length, recorded + 1.0) << "recorded " << recorded << " s";
    EXPECT_FALSE(QFileInfo::exists(takePath));
}

// A window of four upright bands of colour side by side, framed by the window manager: a
// window of the first colour holding three of the others. The colours are the server's own for
// the display's depth.
class BandedWindow {
public:
    static constexpr int bands = 4;

    BandedWindow(xcb_connection_t* connection, const QRect& placed,
                 const std::array<QRgb, bands>& colours)
        : connection_(connection)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const auto pixel = [&](QRgb colour) {
            const auto allocated = x11Reply(xcb_alloc_color_reply(
                connection,
                xcb_alloc_color(connection, screen->default_colormap,
                                uint16_t(qRed(colour) * 257), uint16_t(qGreen(colour) * 257),
                                uint16_t(qBlue(colour) * 257)),
                nullptr));
            return allocated ? allocated->pixel : 0u;
        };
        const int width = placed.width() / bands;
        window_ = xcb_generate_id(connection);
        const uint32_t first[] = {pixel(colours[0])};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root,
                          int16_t(placed.x()), int16_t(placed.y()), uint16_t(width * bands),
                          uint16_t(placed.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, first);
        for (int band = 1; band < bands; ++band) {
            const xcb_window_t part = xcb_generate_id(connection);
            const uint32_t colour[] = {pixel(colours[std::size_t(band)])};
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, part, window_,
                              int16_t(band * width), 0, uint16_t(width), uint16_t(placed.height()),
                              0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                              XCB_CW_BACK_PIXEL, colour);
            xcb_map_window(connection, part);
        }
        // Where it was asked to be, as a program that remembers its place asks.
        const uint32_t hints[18] = {1 | 2, uint32_t(placed.x()), uint32_t(placed.y()),
                                    uint32_t(width * bands), uint32_t(placed.height())};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        xcb_map_window(connection, window_);
        xcb_flush(connection);
    }
    ~BandedWindow()
    {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
    BandedWindow(const BandedWindow&) = delete;
    BandedWindow& operator=(const BandedWindow&) = delete;

    xcb_window_t id() const { return window_; }
    // Where it shows on the root, without the manager's frame; none while it is not there.
    std::optional<QRect> shown() const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const auto geometry = x11Reply(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr));
        const auto moved = x11Reply(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window_, screen->root, 0, 0),
            nullptr));
        if (!geometry || !moved)
            return std::nullopt;
        return QRect(moved->dst_x, moved->dst_y, geometry->width, geometry->height);
    }
    // The manager's frame around it (_NET_FRAME_EXTENTS); none where it does not say.
    QMargins frame() const
    {
        const char name[] = "_NET_FRAME_EXTENTS";
        const auto atom = x11Reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr));
        if (!atom)
            return {};
        const auto reply = x11Reply(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window_, atom->atom, XCB_ATOM_CARDINAL, 0, 4),
            nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) < 16)
            return {};
        const auto* extents = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    }

private:
    template <class Reply> static std::unique_ptr<Reply, decltype(&std::free)> x11Reply(Reply* r)
    {
        return {r, &std::free};
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
};

// The display's depth is the parameter.
class X11ScreenMovieTest : public ::testing::TestWithParam<int> {};

TEST_P(X11ScreenMovieTest, TheScreensColoursReachTheSavedMovie)
{
    const RecorderSurroundings around;
    ASSERT_TRUE(around.temporary.isValid());
    const int depth = GetParam();
    // A display of its own at that depth.
    testing_support::X11Session session;
    // Xvfb takes the last size given for a screen: this one, at the depth under test.
    session.start(recordedScreen,
                  {QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("%1x%2x%3")
                       .arg(recordedScreen.width())
                       .arg(recordedScreen.height())
                       .arg(depth)});
    if (!session.skipReason().empty())
        GTEST_SKIP() << session.skipReason();
    ASSERT_TRUE(session.error().empty()) << session.error();
    xcb_connection_t* connection = xcb_connect(session.display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const auto disconnect = qScopeGuard([&] { xcb_disconnect(connection); });
    ASSERT_EQ(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root_depth, depth);

    // Dark and light colours, each channel of them apart: a dark blue drawn with the bits of
    // another depth's layout comes out black.
    const std::array<QRgb, BandedWindow::bands> colours{0xffe07010, 0xff2050c0, 0xff20c040,
                                                        0xffd0d0d0};
    const BandedWindow window(connection, QRect(120, 100, 320, 200), colours);
    ASSERT_TRUE(testing_support::waitUntilManaged(connection, window.id()));
    std::optional<QRect> client;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (client = window.shown()).has_value(); },
                                           testing_support::managerBound));
    // The pointer in a corner away from the window, where no source's pictures look.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, int16_t(recordedScreen.width() - 1),
                     int16_t(recordedScreen.height() - 1));
    xcb_flush(connection);

    struct Source {
        const char* name;
        RecordingTarget target;
        // Where the window's client lies in the movie's pictures.
        QPoint client;
    };
    std::vector<Source> sources;
    sources.push_back({"display", DisplayRecorder::wholeDisplay(), client->topLeft()});
    {
        RecordingTarget area;
        area.kind = RecordingKind::area;
        const QRect around = client->adjusted(-40, -30, 40, 30);
        area.area = QRectF(around);
        area.pixelWidth = around.width();
        area.pixelHeight = around.height();
        area.sourceName = QStringLiteral("Area");
        sources.push_back({"area", area, QPoint(40, 30)});
    }
    {
        const QMargins frame = window.frame();
        RecordingTarget framed;
        framed.kind = RecordingKind::window;
        framed.windowID = window.id();
        framed.pixelWidth =
            RecordingTarget::pixelSize(client->width() + frame.left() + frame.right(), 1);
        framed.pixelHeight =
            RecordingTarget::pixelSize(client->height() + frame.top() + frame.bottom(), 1);
        framed.sourceName = QStringLiteral("Bands");
        sources.push_back({"window", framed, QPoint(frame.left(), frame.top())});
    }

    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const QString root =
            QDir(around.temporary.path()).filePath(QString::fromLatin1(source.name));
        DisplayRecorder recording(session.display(), root);
        ASSERT_TRUE(recording.stream.isAvailable());
        recording.windows = {RecordingExclusion::Window{window.id(), std::nullopt, 0}};
        const std::optional<double> begun = recording.record(source.target);
        ASSERT_TRUE(begun);
        ASSERT_TRUE(runUntilHost(*begun, 1));
        const LiveRecorder::Saved saved = recording.stopAndSave();
        ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();

        const QImage picture = x11_takes::moviePicture(saved.path, 0.5);
        ASSERT_FALSE(picture.isNull()) << saved.path.toStdString();
        EXPECT_EQ(picture.size(), QSize(source.target.pixelWidth, source.target.pixelHeight));
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
        picture.save(testing_support::buildPath(u"screenshots/recorded_bands_%1_%2.png")
                         .arg(depth)
                         .arg(QString::fromLatin1(source.name)));
        const int width = client->width() / BandedWindow::bands;
        for (int band = 0; band < BandedWindow::bands; ++band) {
            const QPoint middle =
                source.client + QPoint(band * width + width / 2, client->height() / 2);
            EXPECT_TRUE(nearColour(picture.pixel(middle), colours[std::size_t(band)]))
                << "band " << band << ": " << std::hex << picture.pixel(middle) << " for "
                << colours[std::size_t(band)];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, X11ScreenMovieTest, ::testing::Values(24, 30),
                         [](const ::testing::TestParamInfo<int>& depth) {
                             return "Depth" + std::to_string(depth.param);
                         });

} // namespace
