#include "core/atomic_flag.h"
#include "core/capture_toast.h"
#include "core/recording_key_feed.h"
#include "core/recording_hot_keys.h"
#include "fake_movies.h"
#include "media/media_time.h"
#include "media/test_media.h"
#include "platform/pasteboard.h"
#include "platform/power_events.h"
#include "platform/scheduler.h"
#include "platform/input_event.h"
#include "platform/sim/sim_audio_capture.h"
#include "platform/sim/sim_cameras.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_volumes.h"
#include "platform/sim/sim_windows.h"
#include "recorder/live_recorder.h"
#include "recorder/recording_camera_feed.h"
#include "recorder/recording_camera_recording.h"
#include "recorder/recording_pointer_log.h"
#include "recorder/recording_pointer_tracks.h"
#include "recorder/recording_preview.h"
#include "recorder/recording_recents.h"
#include "recorder/recording_take_folder.h"
#include "scripted_source.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using RecorderPhase = Recorder::Phase;
using RecorderEvent = RecordingSession::Event;

// The entries of a take's pointer log after the one that opens it, saying its positions are
// video pixels.
std::vector<RecordingPointerEntry> loggedEntries(const QString& folder)
{
    std::vector<RecordingPointerEntry> entries = RecordingPointerEntry::read(folder);
    const auto marker = std::find_if(entries.begin(), entries.end(), [](const RecordingPointerEntry& entry) {
        return entry.e == RecordingPointerEntry::pixelsKind();
    });
    EXPECT_NE(marker, entries.end()) << folder.toStdString();
    if (marker != entries.end())
        entries.erase(marker);
    return entries;
}

constexpr double neverEnds = 1e6;

// The pointer and its buttons as a pointer log reads them on its own queue while the test moves
// them. The buttons read are those at the last read of the place, so that a sample that reads
// both while the test changes them sees them as they were together.
class FakePointer final {
public:
    QPointF location()
    {
        const std::lock_guard guard(lock_);
        ++reads_;
        buttonsRead_ = buttons_;
        threads_.insert(std::this_thread::get_id());
        return at_;
    }
    std::uint32_t pressed()
    {
        const std::lock_guard guard(lock_);
        return buttonsRead_;
    }
    void move(QPointF to)
    {
        const std::lock_guard guard(lock_);
        at_ = to;
        changedAt_ = reads_;
    }
    void press(std::uint32_t buttons)
    {
        const std::lock_guard guard(lock_);
        buttons_ = buttons;
        changedAt_ = reads_;
    }
    void set(QPointF to, std::uint32_t buttons)
    {
        const std::lock_guard guard(lock_);
        at_ = to;
        buttons_ = buttons;
        changedAt_ = reads_;
    }
    // Whether a sample read the pointer as it is now.
    bool seen()
    {
        const std::lock_guard guard(lock_);
        return reads_ > changedAt_;
    }
    // The threads it was read on.
    std::set<std::thread::id> threads()
    {
        const std::lock_guard guard(lock_);
        return threads_;
    }

private:
    std::mutex lock_;
    QPointF at_{100, 50};
    std::uint32_t buttons_ = 0;
    std::uint32_t buttonsRead_ = 0;
    int reads_ = 0;
    int changedAt_ = 0;
    std::set<std::thread::id> threads_;
};

// Ends the log into `folder` and waits until it is written; whether it could be.
bool finished(RecordingPointerRecorder& pointer, const QString& folder)
{
    auto written = std::make_shared<std::promise<bool>>();
    std::future<bool> result = written->get_future();
    pointer.finish(folder, [written](bool done) { written->set_value(done); });
    return result.wait_for(60s) == std::future_status::ready && result.get();
}

// A recorder over scripted sources, the simulated volumes and a save that only notes the folder.
class RecorderTest : public testing_support::SimDesktopTest {
protected:
    RecorderTest()
    {
        prefs.folder = QDir(root()).filePath(QStringLiteral("Movies"));
        prefs.sounds = false;
        writing.movies = movies;
        CaptureToast::shared().clearLastMessage();
        RecordingQuestion::setPanel({[this](const std::shared_ptr<RecordingQuestion>& question) {
                                         shown.push_back(question);
                                     },
                                     [](const RecordingQuestion&) {}});
    }
    ~RecorderTest() override
    {
        RecordingQuestion::setPanel({});
        screen->release();
        microphone->release();
        camera->release();
        recorder.reset();
        // The shared camera feed outlives this test's desktop: the closes it still has queued
        // run now, against this desktop's cameras, not once they are gone.
        RecordingCameraFeed::shared().settle();
    }

    LiveRecorder::Services recorderServices()
    {
        LiveRecorder::Services services;
        services.scheduler = &platform().scheduler();
        services.prefs = [this] { return prefs; };
        services.freeSpace = [](const QString& path) { return RecordingSpace::free(path); };
        services.inProgressFolder = QDir(root()).filePath(QStringLiteral("Recordings in progress"));
        services.sources = [this](const RecordingTarget&, const RecordingPrefs&,
                                  const RecordingStyleRules& rules, bool withMicrophone) {
            ++sourcesBuilt;
            sourceRules = rules;
            return LiveRecorder::Sources{screen,
                                         withMicrophone && microphoneGranted ? microphone : nullptr};
        };
        services.camera.access = [this](std::function<void(bool)> then) {
            if (cameraAccess)
                then(*cameraAccess);
            else
                pendingAccess = std::move(then);
        };
        services.camera.camera = [this](RecordingTakeTrack, const std::optional<QByteArray>&,
                                        QSize) -> std::shared_ptr<RecordingSource> { return camera; };
        services.save = [this](const QString& folder, const RecordingPrefs&) {
            const std::lock_guard guard(savedMutex);
            saved.push_back(folder);
            return LiveRecorder::Saved{
                folder + savedExtension, {}, savedExtension == ".tavelincapture", {}, savedCamera};
        };
        services.hostNow = [] { return media::hostSeconds(); };
        services.power = &power;
        services.quit = [this] { ++quits; };
        services.ownWindows = [this] { return ownWindows; };
        services.pointerLocation = [mouse = mouse] { return mouse->location(); };
        services.pointerButtons = [mouse = mouse] { return mouse->pressed(); };
        services.writing = writing;
        services.limits = {neverEnds, neverEnds, neverEnds, neverEnds};
        services.pointerLogLimit = neverEnds;
        services.play = [this](RecordingSounds::Kind kind) {
            aids << (kind == RecordingSounds::Kind::start ? QStringLiteral("start sound")
                                                          : QStringLiteral("stop sound"));
        };
        return services;
    }
    void makeRecorder()
    {
        recorder = std::make_unique<LiveRecorder>(recorderServices());
        recorder->setBarHooks(
            {[this](quint32 display) { aids << QStringLiteral("bar on %1").arg(display); },
             [this] { aids << QStringLiteral("bar closed"); }});
    }
    void setFree(std::optional<qint64> bytes)
    {
        desktop().volumes().setAvailableCapacity(QStringLiteral("SimVolume"), bytes);
    }
    bool runUntil(const std::function<bool()>& condition)
    {
        return testing_support::waitUntil(
            [&] {
                if (condition())
                    return true;
                advance(10ms);
                return condition();
            },
            60s);
    }
    // Starts recording a window; true once it records.
    bool startRecording(RecordingKind kind = RecordingKind::window,
                        std::optional<quint32> windowID = std::nullopt)
    {
        if (!recorder)
            makeRecorder();
        RecordingTarget target;
        target.kind = kind;
        target.windowID = windowID;
        target.displayID = displayID;
        target.pixelWidth = 64;
        target.pixelHeight = 36;
        target.sourceName = QStringLiteral("Notes");
        recorder->start(target);
        if (recorder->phase() == RecorderPhase::idle)
            return false;
        if (!runUntil([&] { return screen->starts > 0; }))
            return false;
        screen->deliver({picture, qint64(media::hostSeconds() * 1e9)});
        return runUntil([&] { return recorder->phase() != RecorderPhase::starting; }) &&
               recorder->phase() == RecorderPhase::recording;
    }
    static RecordingTarget screenTarget(quint32 display)
    {
        RecordingTarget target;
        target.kind = RecordingKind::screen;
        target.displayID = display;
        target.pixelWidth = 64;
        target.pixelHeight = 36;
        return target;
    }
    // The recorded display, of the video's size: a pixel a point.
    void showDisplayOfTheVideosSize()
    {
        platform::Display shown;
        shown.frame = QRectF(0, 0, 64, 36);
        shown.number = displayID;
        desktop().displays().setScreens({shown});
    }
    bool runUntilIdle()
    {
        return runUntil([&] {
            return recorder->phase() == RecorderPhase::idle && recorder->saving().isEmpty();
        });
    }
    std::vector<QString> savedFolders()
    {
        const std::lock_guard guard(savedMutex);
        return saved;
    }
    std::optional<QString> lastToast() const { return CaptureToast::shared().lastMessage(); }

    RecordingPrefs prefs;
    std::shared_ptr<FakeMovies> movies = std::make_shared<FakeMovies>();
    RecordingWriting writing;
    std::shared_ptr<ScriptedSource> screen = std::make_shared<ScriptedSource>();
    std::shared_ptr<ScriptedSource> microphone = std::make_shared<ScriptedSource>();
    std::shared_ptr<ScriptedSource> camera = [] {
        auto source = std::make_shared<ScriptedSource>();
        source->track = RecordingTakeTrack::camera;
        return source;
    }();
    // The answer to the camera access; none: kept in `pendingAccess` until the test gives it.
    std::optional<bool> cameraAccess = true;
    // Whether the microphone can be opened; refused, the sources come without it.
    bool microphoneGranted = true;
    std::function<void(bool)> pendingAccess;
    platform::PowerEvents power;
    std::unique_ptr<LiveRecorder> recorder;
    int sourcesBuilt = 0;
    // The rules the last sources were built with.
    std::optional<RecordingStyleRules> sourceRules;
    int quits = 0;
    QSet<quint32> ownWindows;
    // The pointer as the log's queue reads it.
    const std::shared_ptr<FakePointer> mouse = std::make_shared<FakePointer>();
    // The display the started takes record.
    quint32 displayID = 0;
    // What the save makes of a folder: the folder's path with this extension.
    QString savedExtension = QStringLiteral(".mp4");
    QString savedCamera;
    std::vector<std::shared_ptr<RecordingQuestion>> shown;
    // The bar's showing and closing and the sounds, in order.
    QStringList aids;
    std::mutex savedMutex;
    std::vector<QString> saved;
    media::SharedFrame picture = media::share(test_media::paintedPicture(64, 36, 0));
};

TEST_F(RecorderTest, FreeSpaceDecidesWhetherAndHowARecordingStarts)
{
    struct Case {
        const char* name;
        std::optional<qint64> free;
        bool starts;
        // The start of the toast shown by then.
        std::optional<QString> toast;
    };
    const std::vector<Case> cases{
        {"just below 1 GB", 999'999'999, false,
         QStringLiteral("Not enough space to record: only ")},
        {"exactly 1 GB", 1'000'000'000, true, QStringLiteral("Only ")},
        {"just below 5 GB", 4'999'999'999, true, QStringLiteral("Only ")},
        {"exactly 5 GB", 5'000'000'000, true, std::nullopt},
        {"not known", std::nullopt, true, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        sourcesBuilt = 0;
        CaptureToast::shared().clearLastMessage();
        setFree(testCase.free);
        EXPECT_EQ(startRecording(), testCase.starts);
        EXPECT_EQ(sourcesBuilt, testCase.starts ? 1 : 0);
        EXPECT_EQ(lastToast().has_value(), testCase.toast.has_value());
        if (testCase.toast && lastToast()) {
            EXPECT_TRUE(lastToast()->startsWith(*testCase.toast)) << lastToast()->toStdString();
        }
        if (testCase.starts) {
            recorder->stop();
            EXPECT_TRUE(runUntilIdle());
        }
        screen->release();
    }
}

// One notice follows a start: the camera's wins over the microphone's, which wins over the
// space's; a GIF records no microphone, so none is missed.
TEST_F(RecorderTest, OnlyOneNoticeFollowsAStart)
{
    const QString microphoneOff =
        QStringLiteral("Microphone access is off for Tavelin: the recording goes on without it.");
    const QString cameraOff =
        QStringLiteral("Camera access is off for Tavelin: the recording goes on without it.");
    struct Case {
        const char* name;
        bool microphoneGranted;
        bool cameraRefused;
        RecordingFormat format;
        // The toast shown by then, or the start of it.
        QString toast;
        bool microphone;
    };
    const std::vector<Case> cases{
        {"little space", true, false, RecordingFormat::mp4, QStringLiteral("Only "), true},
        {"little space, no microphone", false, false, RecordingFormat::mp4, microphoneOff, false},
        {"little space, no microphone, no camera", false, true, RecordingFormat::mp4, cameraOff,
         false},
        {"a GIF misses no microphone", false, false, RecordingFormat::gif, QStringLiteral("Only "),
         false},
    };
    setFree(2'000'000'000);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        CaptureToast::shared().clearLastMessage();
        prefs.microphone = true;
        prefs.format = testCase.format;
        prefs.camera = testCase.cameraRefused;
        cameraAccess = !testCase.cameraRefused;
        microphoneGranted = testCase.microphoneGranted;
        ASSERT_TRUE(startRecording());
        ASSERT_TRUE(lastToast());
        EXPECT_TRUE(lastToast()->startsWith(testCase.toast)) << lastToast()->toStdString();
        EXPECT_FALSE(lastToast()->contains(QLatin1Char('\n'))) << lastToast()->toStdString();
        EXPECT_EQ(recorder->micActive(), testCase.microphone);
        recorder->stop();
        EXPECT_TRUE(runUntilIdle());
        screen->release();
    }
}

TEST_F(RecorderTest, OneOfTheProgramsOwnWindowsIsNeverRecordedAlone)
{
    ownWindows = {0x2a00004, 0x2a00019};
    EXPECT_FALSE(startRecording(RecordingKind::window, 0x2a00019));
    EXPECT_EQ(recorder->phase(), RecorderPhase::idle);
    EXPECT_EQ(sourcesBuilt, 0);
    EXPECT_EQ(lastToast(), QStringLiteral("Tavelin's own windows are never recorded alone."));
    EXPECT_FALSE(RecordingHotKeys::live().value());

    // Another program's window records, and so does a display the program's windows are on.
    ASSERT_TRUE(startRecording(RecordingKind::window, 0x3c00007));
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    screen = std::make_shared<ScriptedSource>();
    recorder.reset();
    ASSERT_TRUE(startRecording(RecordingKind::screen));
    recorder->stop();
    EXPECT_TRUE(runUntilIdle());
}

// A 2 x 1 GIF: one red and one blue pixel.
const QByteArray twoPixelGif = QByteArray::fromHex("4749463839610200010080000"
                                                   "0ff00000000ff2c0000000002000100000202440a003b");

TEST_F(RecorderTest, AfterASaveTheChoiceShowsTheCardCopiesOrTells)
{
    std::vector<RecordingPreview> cards;
    struct Case {
        const char* name;
        RecordingAfterQuick choice;
        std::optional<QString> notice;
        bool recovered;
        bool presenter;
        QString extension;
        // The card's title, when a card shows.
        std::optional<QString> card;
        std::optional<QString> toast;
        bool copied;
        // The save kept the camera beside the video.
        bool camera = false;
    };
    const QString disk = QStringLiteral("Disk almost full — recording saved");
    const QString kept = QStringLiteral("The camera is saved beside it as “Clip camera.mov”.");
    const std::vector<Case> cases{
        {"preview", RecordingAfterQuick::preview, std::nullopt, false, true, ".gif",
         QStringLiteral("Video saved"), std::nullopt, false},
        {"preview with a notice", RecordingAfterQuick::preview, disk, false, true, ".gif", disk,
         std::nullopt, false},
        {"recovered, whatever the choice", RecordingAfterQuick::nothing, std::nullopt, true, true,
         ".gif", QStringLiteral("Video recovered"), std::nullopt, false},
        {"no card to show: its title told", RecordingAfterQuick::preview, std::nullopt, false,
         false, ".gif", std::nullopt, QStringLiteral("Video saved"), false},
        {"copy", RecordingAfterQuick::copy, std::nullopt, false, true, ".gif", std::nullopt,
         QStringLiteral("Video saved and copied"), true},
        {"nothing", RecordingAfterQuick::nothing, std::nullopt, false, true, ".gif", std::nullopt,
         std::nullopt, false},
        {"nothing with a notice", RecordingAfterQuick::nothing, disk, false, true, ".gif",
         std::nullopt, disk, false},
        {"a project has no card", RecordingAfterQuick::preview, std::nullopt, false, true,
         ".tavelincapture", std::nullopt, std::nullopt, false},
        {"the camera kept, on the card", RecordingAfterQuick::preview, std::nullopt, false, true, ".gif",
         QStringLiteral("Video saved\n") + kept, std::nullopt, false, true},
        {"the camera kept, told whatever the choice", RecordingAfterQuick::nothing, std::nullopt, false, true,
         ".gif", std::nullopt, kept, false, true},
    };
    makeRecorder();
    int index = 0;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        cards.clear();
        CaptureToast::shared().clearLastMessage();
        platform().pasteboard().setString(QStringLiteral("before"));
        RecordingPreview::setPresenter(
            testCase.presenter ? std::function<void(const RecordingPreview&)>(
                                     [&](const RecordingPreview& card) { cards.push_back(card); })
                               : nullptr);
        prefs.afterQuick = testCase.choice;
        savedExtension = testCase.extension;
        savedCamera = testCase.camera ? QStringLiteral("/movies/Clip camera.mov") : QString();
        const QString folder = QDir(root()).filePath(QStringLiteral("take %1").arg(++index));
        QFile gif(folder + QStringLiteral(".gif"));
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
        gif.write(twoPixelGif);
        gif.close();

        recorder->save(folder, testCase.notice, testCase.recovered, 3);
        ASSERT_TRUE(runUntilIdle());
        EXPECT_EQ(RecordingRecents::shared().items().value(0), folder + testCase.extension);
        ASSERT_EQ(cards.size(), testCase.card ? 1u : 0u);
        if (testCase.card) {
            EXPECT_EQ(cards[0].title, *testCase.card);
            EXPECT_EQ(cards[0].path, folder + QStringLiteral(".gif"));
            EXPECT_EQ(cards[0].display, 3u);
            EXPECT_TRUE(cards[0].offersEdit);
            ASSERT_TRUE(cards[0].thumbnail);
            EXPECT_EQ(cards[0].thumbnail->size(), QSize(2, 1));
            EXPECT_EQ(cards[0].thumbnail->pixelColor(0, 0), QColor(Qt::red));
        }
        EXPECT_EQ(lastToast(), testCase.toast);
        EXPECT_EQ(platform().pasteboard().data(QStringLiteral("text/uri-list")).has_value(),
                  testCase.copied);
        if (testCase.copied) {
            EXPECT_EQ(platform().pasteboard().data(QStringLiteral("text/uri-list")),
                      QUrl::fromLocalFile(folder + testCase.extension).toEncoded() + "\r\n");
        }
    }
    RecordingPreview::setPresenter(nullptr);

    // A save whose picture can't be made still shows its card, without a picture.
    std::vector<RecordingPreview> shownCards;
    RecordingPreview::setPresenter(
        [&](const RecordingPreview& card) { shownCards.push_back(card); });
    prefs.afterQuick = RecordingAfterQuick::preview;
    savedExtension = QStringLiteral(".mp4");
    recorder->save(QDir(root()).filePath(QStringLiteral("unreadable")), std::nullopt, false);
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(shownCards.size(), 1u);
    EXPECT_FALSE(shownCards[0].thumbnail);
    EXPECT_FALSE(shownCards[0].display);
    RecordingPreview::setPresenter(nullptr);
}

TEST(RecordingPointerRecorderTest, ThePointerIsSampledAtThePictureRateHeldToTenToAHundredAndTwenty)
{
    for (const auto& [fps, period] :
         {std::pair{1, 0.1}, std::pair{10, 0.1}, std::pair{30, 1 / 30.0}, std::pair{120, 1 / 120.0},
          std::pair{240, 1 / 120.0}})
        EXPECT_DOUBLE_EQ(RecordingPointerRecorder::period(fps), period) << fps;
}

// A save that fails for a full disk says so, with the room the recording needs (its pieces
// joined once beside them, and the margin kept free); any other failure keeps the plain words.
TEST_F(RecorderTest, ASaveThatFailsForAFullDiskSaysHowMuchSpaceItNeeds)
{
    QString why;
    LiveRecorder::Services services = recorderServices();
    services.save = [&why](const QString&, const RecordingPrefs&) {
        return LiveRecorder::Saved{{}, why, false, {}, {}};
    };
    recorder = std::make_unique<LiveRecorder>(std::move(services));
    recorder->setBarHooks({});
    const QString folder = QDir(root()).filePath(QStringLiteral("full take"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile piece(QDir(folder).filePath(QStringLiteral("screen-0.mov")));
    ASSERT_TRUE(piece.open(QIODevice::WriteOnly));
    piece.write(QByteArray(3'000'000, 'p'));
    piece.close();
    const struct {
        QString why;
        QString toast;
    } cases[] = {
        {QStringLiteral("“joined.mp4” could not be written: No space left on device"),
         QStringLiteral("The video couldn't be saved: the disk is full. It needs %1 of free space; "
                        "Tavelin will offer to recover it at next launch.")
             .arg(QLocale().formattedDataSize(3'000'000 + RecordingSaver::spaceMargin, 1,
                                              QLocale::DataSizeSIFormat))},
        {QStringLiteral("“joined.mp4” could not be written: Input/output error"),
         QStringLiteral("The video couldn't be saved. Tavelin will offer to recover it at next launch.")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.why.toStdString());
        CaptureToast::shared().clearLastMessage();
        why = testCase.why;
        recorder->save(folder, std::nullopt, false);
        ASSERT_TRUE(runUntilIdle());
        EXPECT_EQ(lastToast(), testCase.toast);
        EXPECT_TRUE(QFileInfo::exists(piece.fileName())) << "the take stays for recovery";
    }
}

TEST_F(RecorderTest, AnEditTakeLogsThePointersMovesAndClicksIntoItsOwnFolder)
{
    // A quick take draws the pointer into its pictures and keeps no log.
    ASSERT_TRUE(startRecording());
    EXPECT_FALSE(recorder->pointer());
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_FALSE(
        QFileInfo::exists(QDir(savedFolders().back()).filePath(QStringLiteral("pointer.log"))));

    showDisplayOfTheVideosSize();
    prefs.style = RecordingStyle::edit;
    prefs.pointerSeparate = true;
    screen = std::make_shared<ScriptedSource>();
    recorder.reset();
    ASSERT_TRUE(startRecording());
    ASSERT_TRUE(recorder->pointer());
    const QString first = recorder->session()->current()->folder();
    struct Logged {
        QString e;
        double x;
        double y;
        std::optional<qint64> b;
        bool operator==(const Logged&) const = default;
    };
    const auto logOf = [](const QString& folder) {
        std::vector<Logged> logged;
        for (const RecordingPointerEntry& entry : loggedEntries(folder))
            logged.push_back({entry.e, entry.x.value_or(-1), entry.y.value_or(-1), entry.b});
        return logged;
    };
    // Each change is seen at the next sample, which the log's own queue takes as its timer
    // fires; the first sample of the take logs where the pointer stands.
    const auto sampled = [&] {
        ASSERT_TRUE(testing_support::waitUntil([&] { return mouse->seen(); }, 60s));
    };
    sampled();
    mouse->move({130, 70});
    sampled();
    // What was gathered is handed over to the log about once a second.
    ASSERT_TRUE(runUntil([&] {
        advance(std::chrono::milliseconds(40));
        return RecordingPointerEntry::read(first).size() >= 3; // its opening entry and two moves
    }));
    EXPECT_EQ(logOf(first), (std::vector<Logged>{{"m", 100, 50, {}}, {"m", 130, 70, {}}}));

    // A restarted take logs into its own folder, from the last position logged.
    recorder->restart();
    recorder->question()->finish(true);
    ASSERT_TRUE(runUntil([&] {
        return !recorder->bar().restarting && recorder->phase() == RecorderPhase::recording;
    }));
    const QString second = recorder->session()->current()->folder();
    ASSERT_NE(second, first);
    sampled();
    sampled(); // standing still writes nothing
    mouse->press(1);
    sampled();
    mouse->set({140, 75}, 0);
    sampled();
    mouse->move({11, 21}); // where it ends
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(savedFolders().back(), second);
    EXPECT_EQ(logOf(second), (std::vector<Logged>{{"m", 130, 70, {}},
                                                  {"d", 130, 70, 0},
                                                  {"m", 140, 75, {}},
                                                  {"u", 140, 75, 0},
                                                  {"m", 11, 21, {}}}));
    const std::optional<RecordingManifest> manifest =
        RecordingTakeFolder::readManifest(second, nullptr);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->pointerTrack, true);
    EXPECT_FALSE(recorder->pointer());
}

// With the click stream, a press and release that both fall between two samples are logged,
// where and when they happened, before the sample's move; the buttons' state is not read.
TEST_F(RecorderTest, ClicksFromTheStreamAreLoggedEvenWhenShorterThanASample)
{
    prefs.style = RecordingStyle::edit;
    prefs.pointerSeparate = true;
    std::mutex handlerMutex;
    RecordingPointerRecorder::ClickHandler handler;
    int subscriptions = 0;
    LiveRecorder::Services services = recorderServices();
    services.clicks = [&](RecordingPointerRecorder::ClickHandler given) -> std::shared_ptr<void> {
        std::lock_guard guard(handlerMutex);
        handler = std::move(given);
        ++subscriptions;
        return std::shared_ptr<void>(new int(0), [&](void* handle) {
            delete static_cast<int*>(handle);
            std::lock_guard released(handlerMutex);
            handler = nullptr;
        });
    };
    // The program's own controls, hidden from capture, stand right of x 500.
    services.onOwnControls = [](QPointF at) { return at.x() >= 500; };
    recorder = std::make_unique<LiveRecorder>(std::move(services));
    recorder->setBarHooks({});
    showDisplayOfTheVideosSize();
    ASSERT_TRUE(startRecording());
    ASSERT_EQ(subscriptions, 1);
    const QString folder = recorder->session()->current()->folder();
    const auto click = [&](bool down, int button, QPointF at, double time) {
        std::lock_guard guard(handlerMutex);
        ASSERT_TRUE(handler);
        handler({down, button, at, time});
    };
    // The buttons' state, which a sample would see, says nothing.
    mouse->press(4);
    click(true, 0, {120, 60}, 10.001);
    click(false, 0, {121, 60}, 10.004);
    click(true, 2, {122, 61}, 10.005);
    click(false, 2, {122, 61}, 10.006);
    click(true, 40, {122, 61}, 10.007); // no such button
    click(true, 0, {600, 61}, 10.008);  // on the program's own controls
    click(false, 0, {600, 61}, 10.009);
    mouse->move({125, 62});
    advance(40ms);
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    {
        std::lock_guard guard(handlerMutex);
        EXPECT_FALSE(handler) << "the stream is let go with the log";
    }
    struct Logged {
        QString e;
        double t;
        double x;
        double y;
        std::optional<qint64> b;
        bool operator==(const Logged&) const = default;
    };
    std::vector<Logged> logged;
    for (const RecordingPointerEntry& entry : loggedEntries(folder))
        if (entry.e != QStringLiteral("m"))
            logged.push_back({entry.e, entry.t, entry.x.value_or(-1), entry.y.value_or(-1), entry.b});
    EXPECT_EQ(logged, (std::vector<Logged>{{"d", 10.001, 120, 60, 0},
                                           {"u", 10.004, 121, 60, 0},
                                           {"d", 10.005, 122, 61, 2},
                                           {"u", 10.006, 122, 61, 2}}));
}

// The platform's clicks come from a tap on the event stream that lets every event pass.
TEST_F(RecorderTest, ThePlatformsClicksComeFromTheEventStream)
{
    std::mutex heardMutex;
    std::vector<std::pair<bool, int>> heard;
    std::shared_ptr<void> stream =
        LiveRecorder::platformClicks([&](const RecordingPointerRecorder::Click& click) {
            std::lock_guard guard(heardMutex);
            heard.emplace_back(click.down, click.button);
        });
    ASSERT_TRUE(stream);
    auto& events = desktop().eventStream();
    using platform::InputEventType;
    for (const auto& [type, button] :
         {std::pair{InputEventType::leftMouseDown, 0}, std::pair{InputEventType::leftMouseUp, 0},
          std::pair{InputEventType::mouseMoved, 0}, std::pair{InputEventType::rightMouseDown, 1},
          std::pair{InputEventType::otherMouseUp, 2}})
        events.inject(platform::InputEvent::mouse(nullptr, type, QPointF(5, 6), button));
    ASSERT_TRUE(events.waitUntilDelivered());
    stream.reset();
    std::lock_guard guard(heardMutex);
    EXPECT_EQ(heard, (std::vector<std::pair<bool, int>>{{true, 0}, {false, 0}, {true, 1},
                                                        {false, 2}}));
}

TEST_F(RecorderTest, ThePointerIsDrawnIntoThePicturesOnlyWhenItIsNotKeptOnATrack)
{
    struct Case {
        const char* name;
        RecordingStyle style;
        bool pointerSeparate;
        bool showCursor;
        bool pointerKnown;
        bool drawn;
        bool logged;
    };
    const std::vector<Case> cases{
        {"quick", RecordingStyle::quick, true, true, true, true, false},
        {"quick without the pointer", RecordingStyle::quick, true, false, true, false, false},
        {"edit with a track", RecordingStyle::edit, true, true, true, false, true},
        {"edit drawn in", RecordingStyle::edit, false, true, true, true, false},
        {"edit with no pointer to log", RecordingStyle::edit, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.style = c.style;
        prefs.pointerSeparate = c.pointerSeparate;
        prefs.showCursor = c.showCursor;
        prefs.editFps = 240;
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        LiveRecorder::Services services = recorderServices();
        if (!c.pointerKnown)
            services.pointerLocation = nullptr;
        recorder = std::make_unique<LiveRecorder>(services);
        ASSERT_TRUE(startRecording());
        ASSERT_TRUE(sourceRules);
        EXPECT_EQ(sourceRules->cursorInVideo, c.drawn);
        EXPECT_EQ(sourceRules->fps, c.style == RecordingStyle::edit ? 120 : 30);
        EXPECT_EQ(bool(recorder->pointer()), c.logged);
        recorder->stop();
        ASSERT_TRUE(runUntilIdle());
        const std::optional<RecordingManifest> manifest =
            RecordingTakeFolder::readManifest(savedFolders().back(), nullptr);
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->pointerTrack.value_or(false), c.logged);
    }
}

TEST_F(RecorderTest, AWindowsPointerLogCountsFromTheWindowsCornerAsItMoves)
{
    const QString folder = QDir(root()).filePath(QStringLiteral("take"));
    ASSERT_TRUE(QDir().mkpath(folder));
    double now = 100;
    std::optional<QPointF> corner;
    int lookedUp = 0;
    RecordingPointerRecorder::Services services;
    services.location = [mouse = mouse] { return mouse->location(); };
    services.hostNow = [&] { return now; };
    services.origin = {500, 500}; // the display's, not the window's
    services.windowOrigin = [&] {
        ++lookedUp;
        return corner;
    };
    services.folder = [&] { return folder; };
    RecordingPointerRecorder pointer(services, 30);
    const auto step = [&](double seconds, QPointF at) {
        now += seconds;
        mouse->move(at);
        pointer.sample();
    };
    step(0, {120, 80}); // the window isn't known yet: nothing is logged
    corner = QPointF(100, 50);
    step(0.1, {130, 80}); // looked up again only after a quarter of a second
    step(0.2, {140, 80});
    corner = QPointF(110, 60); // the window moves
    step(0.1, {150, 90});
    step(0.2, {150, 90});
    corner.reset(); // gone for a moment: its last place stays
    step(0.3, {160, 95});
    EXPECT_TRUE(finished(pointer, folder));
    EXPECT_EQ(lookedUp, 4);
    std::vector<QPointF> logged;
    for (const RecordingPointerEntry& entry : loggedEntries(folder))
        logged.emplace_back(entry.x.value_or(-1), entry.y.value_or(-1));
    EXPECT_EQ(logged, (std::vector<QPointF>{{40, 30}, {50, 40}, {40, 30}, {50, 35}}));
}

// Positions are logged in the video's pixels with one decimal: a display at two pixels a point,
// and a window whose first frame sets the scale for the whole take as it moves and grows.
TEST_F(RecorderTest, PositionsAreLoggedInTheVideosPixels)
{
    const QString folder = QDir(root()).filePath(QStringLiteral("pixels"));
    ASSERT_TRUE(QDir().mkpath(folder));
    double now = 100;
    RecordingPointerRecorder::Services services;
    services.location = [mouse = mouse] { return mouse->location(); };
    services.hostNow = [&] { return now; };
    services.folder = [&] { return folder; };
    services.origin = {10, 10};
    services.scale = {2, 2};
    RecordingPointerRecorder display(services, 30);
    for (const QPointF at : {QPointF(110.04, 20), QPointF(110.125, 10.5)}) {
        now += 0.5;
        mouse->move(at);
        display.sample();
    }
    EXPECT_TRUE(finished(display, folder));
    std::vector<QPointF> logged;
    for (const RecordingPointerEntry& entry : loggedEntries(folder))
        logged.emplace_back(entry.x.value_or(-1), entry.y.value_or(-1));
    // 200.08 pixels is logged as 200.1, and 200.25 as 200.3: halves away from zero.
    EXPECT_EQ(logged, (std::vector<QPointF>{{200.1, 20}, {200.3, 1}}));

    const QString windowFolder = QDir(root()).filePath(QStringLiteral("window"));
    ASSERT_TRUE(QDir().mkpath(windowFolder));
    std::optional<QRectF> frame;
    services.folder = [&] { return windowFolder; };
    services.scale = {1, 1};
    services.video = {600, 400};
    services.windowFrame = [&] { return frame; };
    RecordingPointerRecorder window(services, 30);
    const auto step = [&](QPointF at) {
        now += 0.3;
        mouse->move(at);
        window.sample();
    };
    step({60, 60}); // no frame yet: nothing
    frame = QRectF(50, 50, 0, 0);
    step({61, 60}); // no size: still nothing
    frame = QRectF(50, 50, 300, 200); // two pixels a point
    step({60, 60});
    frame = QRectF(100, 50, 600, 400); // moved and grown: the scale stays
    step({110, 60});
    EXPECT_TRUE(finished(window, windowFolder));
    logged.clear();
    for (const RecordingPointerEntry& entry : loggedEntries(windowFolder))
        logged.emplace_back(entry.x.value_or(-1), entry.y.value_or(-1));
    EXPECT_EQ(logged, (std::vector<QPointF>{{20, 20}}));
}

// A picture of the cursor, one colour, `side` pixels square.
QImage cursorOf(QColor colour, int side = 16)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

QFileDevice::Permissions ownerReadWrite()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
           QFileDevice::WriteUser;
}

TEST_F(RecorderTest, CursorPicturesAreLoggedOnceEachAndEveryMoveNamesTheCursorShown)
{
    const QString first = QDir(root()).filePath(QStringLiteral("first"));
    const QString second = QDir(root()).filePath(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));
    QString folder = first;
    double now = 100;
    platform::SimPointer& cursor = desktop().pointer();
    RecordingPointerRecorder::Services services;
    services.location = [mouse = mouse] { return mouse->location(); };
    services.hostNow = [&] { return now; };
    services.folder = [&] { return folder; };
    int fetched = 0;
    services.cursor = [&cursor, &fetched] {
        ++fetched;
        return cursor.cursorPicture();
    };
    services.cursorSeed = [&cursor] { return cursor.cursorSeed(); };
    services.pixelsPerPoint = 2;
    RecordingPointerRecorder pointer(services, 30);
    const auto step = [&] {
        now += 0.25;
        pointer.sample();
    };
    step(); // no picture known yet: the move names none; the first sample hands over at once
    cursor.setCursorPicture(cursorOf(Qt::black), {3, 4});
    step(); // the arrow, where the pointer rests
    // Then what is gathered waits for the next hand-over, a second after the first.
    EXPECT_EQ(loggedEntries(first).size(), 1u);
    step(); // nothing changed
    cursor.setCursorPicture(cursorOf(Qt::white), {8, 8});
    step(); // the text cursor
    cursor.setCursorPicture(cursorOf(Qt::black), {3, 4});
    step(); // the arrow again, with its old id
    cursor.setCursorPicture(cursorOf(Qt::red, RecordingPointerRecorder::largestCursor), {0, 0});
    step(); // too large to keep: the arrow stays named
    folder = second; // a restarted take
    mouse->move({120, 60});
    step();
    ASSERT_TRUE(finished(pointer, second));
    // The picture is fetched at the first sample and once each time the cursor changed, not at
    // the samples in between.
    EXPECT_EQ(fetched, 5);

    struct Line {
        QString e;
        double t;
        std::optional<qint64> c;
        std::optional<double> hx;
        std::optional<double> w;
        bool operator==(const Line&) const = default;
    };
    const auto linesOf = [](const QString& where) {
        std::vector<Line> lines;
        for (const RecordingPointerEntry& entry : loggedEntries(where))
            lines.push_back({entry.e, entry.t, entry.c, entry.hx, entry.w});
        return lines;
    };
    // What is gathered reaches the log about once a second: here at 101.25 s.
    EXPECT_EQ(linesOf(first), (std::vector<Line>{{"c", 0, 1, 6, 32},
                                                 {"c", 0, 2, 16, 32},
                                                 {"m", 100.25, 0, {}, {}},
                                                 {"m", 100.5, 1, {}, {}},
                                                 {"m", 101, 2, {}, {}},
                                                 {"m", 101.25, 1, {}, {}}}));
    // The second take's log starts with the last move written to the first, and holds every
    // picture known and where the pointer stands now.
    EXPECT_EQ(linesOf(second), (std::vector<Line>{{"c", 0, 1, 6, 32},
                                                  {"c", 0, 2, 16, 32},
                                                  {"m", 101.25, 1, {}, {}},
                                                  {"m", 101.75, 1, {}, {}}}));
    for (const QString& where : {first, second}) {
        SCOPED_TRACE(where.toStdString());
        const QImage arrow(QDir(where).filePath(QStringLiteral("cursor-1.png")));
        ASSERT_EQ(arrow.size(), QSize(32, 32)); // kept at the display's two pixels a point
        EXPECT_EQ(arrow.pixelColor(5, 5), QColor(Qt::black));
        EXPECT_EQ(QImage(QDir(where).filePath(QStringLiteral("cursor-2.png"))).pixelColor(5, 5),
                  QColor(Qt::white));
        EXPECT_FALSE(QFileInfo::exists(QDir(where).filePath(QStringLiteral("cursor-3.png"))));
        // What a log can tell of the user's typing is theirs alone.
        for (const QString& name : {QStringLiteral("pointer.log"), QStringLiteral("cursor-1.png")})
            EXPECT_EQ(QFileInfo(QDir(where).filePath(name)).permissions(), ownerReadWrite())
                << name.toStdString();
    }
}

// Where the system tells no cursor seed, the picture is taken at the first sample only.
TEST_F(RecorderTest, WithoutACursorSeedTheCursorPictureIsTakenAtTheFirstSampleOnly)
{
    const QString folder = QDir(root()).filePath(QStringLiteral("unseeded"));
    ASSERT_TRUE(QDir().mkpath(folder));
    double now = 100;
    platform::SimPointer& cursor = desktop().pointer();
    cursor.setCursorPicture(cursorOf(Qt::black), {3, 4});
    int fetched = 0;
    RecordingPointerRecorder::Services services;
    services.location = [mouse = mouse] { return mouse->location(); };
    services.hostNow = [&] { return now; };
    services.folder = [&] { return folder; };
    services.cursor = [&cursor, &fetched] {
        ++fetched;
        return cursor.cursorPicture();
    };
    services.cursorSeed = [] { return std::optional<std::uint32_t>(); };
    RecordingPointerRecorder pointer(services, 30);
    for (const QColor colour : {Qt::black, Qt::white, Qt::red}) {
        cursor.setCursorPicture(cursorOf(colour), {0, 0});
        now += 0.25;
        pointer.sample();
    }
    ASSERT_TRUE(finished(pointer, folder));
    EXPECT_EQ(fetched, 1);
    std::set<qint64> pictures;
    for (const RecordingPointerEntry& entry : loggedEntries(folder))
        if (entry.e == QLatin1String("c"))
            pictures.insert(*entry.c);
    EXPECT_EQ(pictures, std::set<qint64>{1});
}

// Presses and clicks wait for the next sample, however many come in the meantime.
TEST_F(RecorderTest, EveryKeyPressAndClickMadeBetweenTwoSamplesIsLogged)
{
    const QString folder = QDir(root()).filePath(QStringLiteral("busy"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const double now = 100;
    RecordingPointerRecorder::ClickHandler clicked;
    RecordingPointerRecorder::Services services;
    services.keys = true;
    services.location = [mouse = mouse] { return mouse->location(); };
    services.hostNow = [&] { return now; };
    services.folder = [&] { return folder; };
    services.clicks = [&clicked](RecordingPointerRecorder::ClickHandler handler) {
        clicked = std::move(handler);
        return std::make_shared<int>(0);
    };
    RecordingPointerRecorder pointer(services, 30);
    pointer.start();
    ASSERT_TRUE(clicked);
    constexpr int many = 5000;
    for (int i = 0; i < many; ++i) {
        RecordingKeyFeed::Press press;
        press.code = 1;
        press.down = i % 2 == 0;
        press.time = now;
        RecordingKeyFeed::shared().deliver(press);
        clicked({i % 2 == 0, 0, QPointF(100, 50), now});
    }
    ASSERT_TRUE(finished(pointer, folder));
    std::map<QString, int> counts;
    for (const RecordingPointerEntry& entry : loggedEntries(folder))
        ++counts[entry.e];
    for (const char* kind : {"k", "r", "d", "u"})
        EXPECT_EQ(counts[QString::fromLatin1(kind)], many / 2) << kind;
}

// A sample reads the pointer once: a press is judged by the place the move logs, though the
// pointer goes on moving while the sample runs.
TEST_F(RecorderTest, APressIsJudgedWhereTheSampleLogsThePointer)
{
    const QString folder = QDir(root()).filePath(QStringLiteral("moving"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // On the program's own controls at the first reading, off them ever after.
    const auto readings = std::make_shared<std::atomic<int>>(0);
    RecordingPointerRecorder::Services services;
    services.location = [readings] { return ++*readings == 1 ? QPointF(600, 50) : QPointF(100, 50); };
    services.buttons = [] { return std::uint32_t(1); };
    services.onOwnControls = [](QPointF at) { return at.x() >= 500; };
    services.hostNow = [] { return 100.0; };
    services.folder = [folder] { return folder; };
    RecordingPointerRecorder pointer(services, 30);
    pointer.start();
    pointer.sample();
    ASSERT_TRUE(finished(pointer, folder));
    std::vector<std::pair<QString, double>> logged;
    for (const RecordingPointerEntry& entry : loggedEntries(folder))
        if (entry.x)
            logged.emplace_back(entry.e, *entry.x);
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.front(), std::pair(QStringLiteral("m"), 600.0));
    for (const auto& [kind, x] : logged)
        EXPECT_FALSE(kind == QLatin1String("d") && x >= 500) << "a press logged on the controls";
}

// The log samples the pointer and writes what it gathered on its own queue: with the main
// thread held still, waiting, the samples go on and the log fills, once a second, with the
// entries a sample on the main thread made.
TEST_F(RecorderTest, ThePointerLogSamplesAndWritesOnItsOwnQueueWhileTheMainThreadWaits)
{
    const QString folder = QDir(root()).filePath(QStringLiteral("own queue"));
    ASSERT_TRUE(QDir().mkpath(folder));
    platform::SimPointer& cursor = desktop().pointer();
    cursor.setCursorPicture(cursorOf(Qt::black), {3, 4});
    // Every service notes the thread it is called on, and each sample wakes the waiting test.
    struct Calls {
        std::mutex lock;
        std::condition_variable sampled;
        std::set<std::thread::id> threads;
        void note()
        {
            {
                const std::lock_guard guard(lock);
                threads.insert(std::this_thread::get_id());
            }
            sampled.notify_all();
        }
    };
    const auto calls = std::make_shared<Calls>();
    RecordingPointerRecorder::Services services;
    services.keys = true;
    services.location = [mouse = mouse, calls] {
        calls->note();
        return mouse->location();
    };
    services.buttons = [mouse = mouse, calls] {
        calls->note();
        return mouse->pressed();
    };
    services.cursor = [&cursor, calls] {
        calls->note();
        return cursor.cursorPicture();
    };
    services.cursorSeed = [&cursor, calls] {
        calls->note();
        return cursor.cursorSeed();
    };
    services.onOwnControls = [calls](QPointF) {
        calls->note();
        return false;
    };
    services.secureInput = [calls] {
        calls->note();
        return false;
    };
    services.hostNow = [calls] {
        calls->note();
        return media::hostSeconds();
    };
    services.folder = [calls, folder] {
        calls->note();
        return folder;
    };
    RecordingPointerRecorder pointer(services, 30);
    const auto entries = [&] {
        std::vector<std::pair<QString, QPointF>> logged;
        for (const RecordingPointerEntry& entry : RecordingPointerEntry::read(folder))
            logged.emplace_back(entry.e, QPointF(entry.x.value_or(-1), entry.y.value_or(-1)));
        return logged;
    };
    // Waits, without turning the main thread's event loop, until a sample finds `condition`.
    const auto held = [&](const std::function<bool()>& condition) {
        std::unique_lock guard(calls->lock);
        return calls->sampled.wait_for(guard, 60s, condition);
    };
    const auto logHolds = [&](std::size_t count) {
        return held([&] { return entries().size() >= count; });
    };
    pointer.start();
    ASSERT_TRUE(pointer.running());
    // The opening entry, the cursor's picture and where the pointer stands, at once.
    ASSERT_TRUE(logHolds(3));
    mouse->move({130, 70});
    ASSERT_TRUE(held([&] { return mouse->seen(); }));
    RecordingKeyFeed::Press press;
    press.code = 4;
    press.down = true;
    press.time = media::hostSeconds(); // the log is read back in time order
    RecordingKeyFeed::shared().deliver(press);
    // Handed over a second after the first.
    ASSERT_TRUE(logHolds(5));
    ASSERT_TRUE(finished(pointer, folder));
    EXPECT_FALSE(pointer.running());
    const std::vector<std::pair<QString, QPointF>> logged = entries();
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged[1], std::pair(QStringLiteral("c"), QPointF(-1, -1)));
    EXPECT_EQ(logged[2], std::pair(QStringLiteral("m"), QPointF(100, 50)));
    EXPECT_EQ(logged[3], std::pair(QStringLiteral("m"), QPointF(130, 70)));
    EXPECT_EQ(logged[4], std::pair(QStringLiteral("k"), QPointF(-1, -1)));
    const std::lock_guard guard(calls->lock);
    ASSERT_EQ(calls->threads.size(), 1u) << "one queue";
    EXPECT_NE(*calls->threads.begin(), std::this_thread::get_id()) << "never the main thread";
}

TEST_F(RecorderTest, AnEditTakeThatRecordsKeysLogsTheKeyFeedsPressesWhileItRecords)
{
    prefs.style = RecordingStyle::edit;
    prefs.pointerSeparate = false;
    prefs.recordKeys = true;
    // Read on the log's queue, as a sample takes the presses that arrived.
    const auto secure = std::make_shared<std::atomic<bool>>(false);
    const auto controls = std::make_shared<std::atomic<bool>>(false);
    const auto taken = std::make_shared<std::atomic<int>>(0);
    LiveRecorder::Services services = recorderServices();
    services.secureInput = [secure, taken] {
        ++*taken;
        return secure->load();
    };
    services.controlsHaveKeyboard = [controls] { return controls->load(); };
    recorder = std::make_unique<LiveRecorder>(services);
    RecordingKeyFeed& feed = RecordingKeyFeed::shared();
    ASSERT_FALSE(feed.isRunning());
    ASSERT_TRUE(startRecording());
    ASSERT_TRUE(recorder->pointer());
    EXPECT_TRUE(feed.isRunning());
    const QString folder = recorder->session()->current()->folder();

    // Each press is taken by the next sample, unless the feed drops it at once.
    const auto press = [&](std::int64_t code, bool down, double time, bool kept = true) {
        const int before = *taken;
        RecordingKeyFeed::Press made;
        made.code = code;
        made.flags = 0x100000;
        made.down = down;
        made.typed = QStringLiteral("a");
        made.characters = QStringLiteral("a");
        made.layout = QStringLiteral("us");
        made.time = time;
        feed.deliver(made);
        if (kept) {
            ASSERT_TRUE(testing_support::waitUntil([&] { return *taken > before; }, 60s));
        }
    };
    press(1, true, 10);
    press(1, false, 10.1);
    recorder->setPaused(true);
    press(2, true, 11, false); // paused: not kept
    recorder->setPaused(false);
    *secure = true;
    press(3, true, 12); // a password field
    *secure = false;
    *controls = true;
    press(4, true, 13); // typed into the recorder's own panel
    *controls = false;
    press(5, true, 14);
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(savedFolders().back(), folder);
    EXPECT_FALSE(feed.isRunning());
    press(6, true, 15, false); // after the take was saved

    std::vector<RecordingPointerEntry> keys;
    for (const RecordingPointerEntry& entry : loggedEntries(folder))
        keys.push_back(entry);
    std::vector<RecordingPointerEntry> wanted(3);
    for (const auto& [entry, e, t, k] :
         {std::tuple{&wanted[0], "k", 10.0, 1}, {&wanted[1], "r", 10.1, 1},
          {&wanted[2], "k", 14.0, 5}}) {
        entry->e = QString::fromLatin1(e);
        entry->t = t;
        entry->k = k;
        entry->s = QStringLiteral("a");
        entry->m = 0x100000;
        // Only a key-down tells what it typed and in which layout.
        if (entry->e == "k") {
            entry->ch = QStringLiteral("a");
            entry->l = QStringLiteral("us");
        }
    }
    EXPECT_EQ(keys, wanted);
    const std::optional<RecordingManifest> manifest = RecordingTakeFolder::readManifest(folder, nullptr);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->keys, true);
    EXPECT_EQ(manifest->pointerTrack, false);

    // A quick take never takes the keys.
    prefs.style = RecordingStyle::quick;
    screen = std::make_shared<ScriptedSource>();
    recorder = std::make_unique<LiveRecorder>(services);
    ASSERT_TRUE(startRecording());
    EXPECT_FALSE(recorder->pointer());
    EXPECT_FALSE(feed.isRunning());
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(RecordingTakeFolder::readManifest(savedFolders().back(), nullptr)->keys, false);
}

// A discarded take lets the key feed go and keeps none of what it was still holding.
TEST_F(RecorderTest, ADiscardedTakeLetsTheKeyFeedGo)
{
    prefs.style = RecordingStyle::edit;
    prefs.recordKeys = true;
    makeRecorder();
    ASSERT_TRUE(startRecording());
    RecordingKeyFeed& feed = RecordingKeyFeed::shared();
    EXPECT_TRUE(feed.isRunning());
    recorder->discard();
    recorder->question()->finish(true);
    ASSERT_TRUE(runUntil([&] { return recorder->phase() == RecorderPhase::idle; }));
    EXPECT_FALSE(feed.isRunning());
}

// The camera beside the screen is written on a track of its own, and the take keeps the
// bubble's style; a camera that goes leaves the recording running without it.
TEST_F(RecorderTest, TheCameraIsRecordedOnItsOwnTrackUntilItGoes)
{
    prefs.style = RecordingStyle::edit;
    prefs.camera = true;
    prefs.cameraLook.shape = RecordingCameraShape::square;
    ASSERT_TRUE(startRecording());
    EXPECT_TRUE(recorder->cameraActive());
    EXPECT_EQ(camera->starts, 1);
    const QString folder = recorder->session()->current()->folder();
    const media::SharedFrame face = media::share(test_media::paintedPicture(32, 24, 7));
    for (int i = 0; i < 3; ++i) {
        advance(40ms);
        camera->deliver({face, qint64(media::hostSeconds() * 1e9)});
    }
    ASSERT_TRUE(runUntil([&] {
        for (const FakeMovies::Piece& piece : movies->pieces())
            if (piece.name.contains(QStringLiteral("camera")) && piece.pictureNanos.size() >= 3)
                return true;
        return false;
    }));

    // The take names the camera's look from its start, and keeps the look it has at the stop,
    // also after the camera went.
    EXPECT_EQ(RecordingTakeFolder::readManifest(folder, nullptr)->camera->value("shape").toString(),
              "square");
    camera->report(RecordingSourceEvent::lost());
    ASSERT_TRUE(runUntil([&] { return !recorder->cameraActive(); }));
    prefs.cameraLook.shape = RecordingCameraShape::roundedSquare;
    prefs.cameraLook.mirrorRecording = true;
    EXPECT_EQ(lastToast(), QStringLiteral("The camera stopped (unplugged or no picture): the "
                                          "recording goes on without it."));
    EXPECT_EQ(recorder->phase(), RecorderPhase::recording);
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    const std::optional<RecordingManifest> manifest = RecordingTakeFolder::readManifest(folder, nullptr);
    ASSERT_TRUE(manifest);
    ASSERT_TRUE(manifest->camera);
    EXPECT_EQ(manifest->camera->value("shape").toString(), "roundedSquare");
    EXPECT_EQ(manifest->camera->value("mirror").toBool(), true);
    EXPECT_EQ(manifest->camera->value("size").toDouble(), 0.2);

    // Without the camera switch no camera is built, and the manifest names none.
    prefs.camera = false;
    screen = std::make_shared<ScriptedSource>();
    recorder.reset();
    ASSERT_TRUE(startRecording());
    EXPECT_FALSE(recorder->cameraActive());
    const QString plain = recorder->session()->current()->folder();
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_FALSE(RecordingTakeFolder::readManifest(plain, nullptr)->camera);
}

// A quick recording draws the camera into its pictures: the screen's pictures go through the
// overlay into the movie, no camera piece is written that the save would have to join, and the
// take names no camera track.
TEST_F(RecorderTest, AQuickRecordingDrawsTheCameraIntoItsPictures)
{
    prefs.style = RecordingStyle::quick;
    prefs.camera = true;
    ASSERT_TRUE(startRecording());
    EXPECT_TRUE(recorder->cameraActive());
    const QString folder = recorder->session()->current()->folder();
    const media::SharedFrame face = media::share(test_media::paintedPicture(32, 24, 7));
    const auto moviePictures = [&] {
        std::size_t most = 0;
        for (const FakeMovies::Piece& piece : movies->pieces())
            if (piece.video && !piece.name.contains(QStringLiteral("camera")))
                most = std::max(most, piece.pictureNanos.size());
        return most;
    };
    // At the pace of a camera: each screen picture waits for the camera picture of its time.
    for (std::size_t i = 0; i < 4; ++i) {
        advance(40ms);
        const qint64 now = qint64(media::hostSeconds() * 1e9);
        screen->deliver({picture, now});
        camera->deliver({face, now});
        ASSERT_TRUE(runUntil([&] { return moviePictures() >= i + 2; }));
    }
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    for (const FakeMovies::Piece& piece : movies->pieces())
        EXPECT_FALSE(piece.name.contains(QStringLiteral("camera"))) << piece.name.toStdString();
    EXPECT_FALSE(RecordingTakeFolder::readManifest(folder, nullptr)->camera);
}

// The camera alone: the camera's pictures are the take's video, at scale 1, with neither a
// camera track beside them nor a pointer log; the camera that goes ends the take, which is kept.
TEST_F(RecorderTest, TheCameraAloneIsRecordedAsTheVideoAndItsLossStopsAndSaves)
{
    platform::SimCameras& cameras = desktop().cameras();
    prefs.systemAudio = false;
    prefs.style = RecordingStyle::edit;
    prefs.editFps = 60;
    prefs.pointerSeparate = true;
    prefs.camera = true; // the camera is the picture: no second camera track
    LiveRecorder::Services services = recorderServices();
    services.sources = [](const RecordingTarget& target, const RecordingPrefs& settings,
                          const RecordingStyleRules& rules, bool withMicrophone) {
        return LiveRecorder::platformSources(target, settings, rules, withMicrophone);
    };
    services.camera = RecordingCameraStart::platformServices();
    recorder = std::make_unique<LiveRecorder>(std::move(services));
    RecordingTarget target;
    target.kind = RecordingKind::camera;
    target.displayID = displayID;
    target.pixelWidth = 64;
    target.pixelHeight = 36;
    target.sourceName = QStringLiteral("Built-in Camera");
    recorder->start(target);
    ASSERT_TRUE(runUntil([&] { return cameras.runningCount() == 1; }));
    platform::CameraFrame face;
    face.width = 64;
    face.height = 36;
    face.bytesPerLine = 128;
    face.data = QByteArray(64 * 36 * 2, char(90));
    const auto giveFace = [&] {
        face.hostNanos = qint64(media::hostSeconds() * 1e9);
        cameras.feedDevice("sim-camera-0", face);
    };
    giveFace();
    ASSERT_TRUE(runUntil([&] { return recorder->phase() != RecorderPhase::starting; }));
    ASSERT_EQ(recorder->phase(), RecorderPhase::recording);
    EXPECT_FALSE(recorder->cameraActive());
    EXPECT_FALSE(recorder->pointer());
    const QString folder = recorder->session()->current()->folder();
    for (int i = 0; i < 3; ++i) {
        advance(40ms);
        giveFace();
    }
    ASSERT_TRUE(runUntil([&] {
        for (const FakeMovies::Piece& piece : movies->pieces())
            if (piece.video && piece.pictureNanos.size() >= 3)
                return true;
        return false;
    }));
    for (const FakeMovies::Piece& piece : movies->pieces())
        EXPECT_FALSE(piece.name.contains(QStringLiteral("camera"))) << piece.name.toStdString();

    cameras.removeDevice("sim-camera-0");
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(savedFolders().back(), folder);
    EXPECT_EQ(lastToast(), QStringLiteral("The camera was disconnected — recording saved"));
    const std::optional<RecordingManifest> manifest =
        RecordingTakeFolder::readManifest(folder, nullptr);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->kind, RecordingKind::camera);
    EXPECT_EQ(manifest->scale, 1);
    EXPECT_EQ(manifest->fps, 30) << "the camera's own rate, whatever the style asks";
    EXPECT_FALSE(manifest->camera);
    EXPECT_EQ(manifest->pointerTrack, false);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("pointer.log"))));
    // The camera is let go on its own queue.
    EXPECT_TRUE(runUntil([&] { return cameras.runningCount() == 0; }));
}

// With the computer's sound on, the camera alone records it beside the camera's pictures, from a
// sound-only screen source that lets both go with the stop.
TEST_F(RecorderTest, TheCameraAloneRecordsTheComputersSoundWhenItIsOn)
{
    platform::SimCameras& cameras = desktop().cameras();
    platform::SimAudioCapture& audio = desktop().audioCapture();
    prefs.systemAudio = true;
    LiveRecorder::Services services = recorderServices();
    services.sources = [](const RecordingTarget& target, const RecordingPrefs& settings,
                          const RecordingStyleRules& rules, bool withMicrophone) {
        return LiveRecorder::platformSources(target, settings, rules, withMicrophone);
    };
    services.camera = RecordingCameraStart::platformServices();
    recorder = std::make_unique<LiveRecorder>(std::move(services));
    RecordingTarget target;
    target.kind = RecordingKind::camera;
    target.displayID = displayID;
    target.pixelWidth = 64;
    target.pixelHeight = 36;
    recorder->start(target);
    ASSERT_TRUE(runUntil([&] { return cameras.runningCount() == 1; }));
    platform::CameraFrame face;
    face.width = 64;
    face.height = 36;
    face.bytesPerLine = 128;
    face.data = QByteArray(64 * 36 * 2, char(90));
    face.hostNanos = qint64(media::hostSeconds() * 1e9);
    cameras.feedDevice("sim-camera-0", face);
    ASSERT_TRUE(runUntil([&] { return recorder->phase() != RecorderPhase::starting; }));
    ASSERT_EQ(recorder->phase(), RecorderPhase::recording);
    EXPECT_EQ(audio.runningCount(), 1);
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(audio.runningCount(), 0);
    EXPECT_TRUE(runUntil([&] { return cameras.runningCount() == 0; }));
}

// The camera's part is decided before the recording opens, once camera access has answered:
// refused, a recording beside the screen goes on without the camera and says so, while the
// camera alone does not start.
TEST_F(RecorderTest, CameraAccessIsAskedBeforeTheRecordingOpens)
{
    prefs.camera = true;
    cameraAccess.reset();
    makeRecorder();
    RecordingTarget target = screenTarget(displayID);
    recorder->start(target);
    advance(100ms);
    EXPECT_EQ(recorder->phase(), RecorderPhase::starting);
    EXPECT_EQ(sourcesBuilt, 0) << "nothing opens before the answer";
    ASSERT_TRUE(pendingAccess);
    std::exchange(pendingAccess, nullptr)(false);
    ASSERT_TRUE(runUntil([&] { return screen->starts > 0; }));
    screen->deliver({picture, qint64(media::hostSeconds() * 1e9)});
    ASSERT_TRUE(runUntil([&] { return recorder->phase() == RecorderPhase::recording; }));
    EXPECT_FALSE(recorder->cameraActive());
    EXPECT_FALSE(recorder->camera());
    EXPECT_EQ(camera->starts, 0);
    EXPECT_EQ(lastToast(),
              QStringLiteral("Camera access is off for Tavelin: the recording goes on without it."));
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());

    // The camera alone without access: back to idle, nothing built.
    CaptureToast::shared().clearLastMessage();
    sourcesBuilt = 0;
    cameraAccess = false;
    target.kind = RecordingKind::camera;
    recorder->start(target);
    EXPECT_EQ(recorder->phase(), RecorderPhase::idle);
    EXPECT_EQ(sourcesBuilt, 0);
    EXPECT_EQ(lastToast(), QStringLiteral("Camera access is off for Tavelin."));

    // An answer that comes once the recorder is gone opens nothing.
    cameraAccess.reset();
    target.kind = RecordingKind::screen;
    recorder = std::make_unique<LiveRecorder>(recorderServices());
    recorder->start(target);
    ASSERT_TRUE(pendingAccess);
    const std::function<void(bool)> late = std::exchange(pendingAccess, nullptr);
    recorder.reset();
    late(true);
    EXPECT_EQ(sourcesBuilt, 0);
}

TEST_F(RecorderTest, ATakeKeepsTheScaleOfTheDisplayItRecords)
{
    platform::Display plain;
    plain.frame = QRectF(0, 0, 1440, 900);
    plain.number = 1;
    platform::Display dense;
    dense.frame = QRectF(1440, 0, 1920, 1200);
    dense.number = 2;
    dense.scale = 1.5;
    desktop().displays().setScreens({plain, dense}, 1);
    // A display that is gone gives the scale of the usual dense screen.
    for (const auto& [display, scale] :
         {std::pair{1u, 1.0}, std::pair{2u, 1.5}, std::pair{7u, 2.0}}) {
        displayID = display;
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        ASSERT_TRUE(startRecording(RecordingKind::screen));
        const std::optional<RecordingManifest> manifest =
            RecordingTakeFolder::readManifest(recorder->session()->current()->folder(), nullptr);
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->scale, scale) << display;
        recorder->stop();
        ASSERT_TRUE(runUntilIdle());
    }

    // Where a display's or an area's recorded rectangle lies, and the video's pixels a point.
    struct Case {
        quint32 display;
        std::optional<QRectF> area;
        std::optional<quint32> window;
        std::optional<RecordingPointerGeometry> geometry;
    };
    for (const Case& c : {Case{2, QRectF(100, 50, 400, 300), {}, RecordingPointerGeometry{{1540, 50}, 2, 2}},
                          Case{1, {}, {}, RecordingPointerGeometry{{0, 0}, 800 / 1440.0, 600 / 900.0}},
                          Case{2, QRectF(100, 50, 0, 300), {}, std::nullopt},
                          Case{7, QRectF(100, 50, 400, 300), {}, std::nullopt},
                          Case{1, {}, 5u, std::nullopt}}) {
        RecordingTarget target;
        target.displayID = c.display;
        target.area = c.area;
        target.windowID = c.window;
        target.pixelWidth = 800;
        target.pixelHeight = 600;
        EXPECT_EQ(RecordingPointerGeometry::of(target), c.geometry) << c.display;
    }
}

TEST_F(RecorderTest, ARunningRecordingStopsWhenTheDiskIsNearlyFull)
{
    setFree(300'000'000LL * 10);
    ASSERT_TRUE(startRecording());
    setFree(299'999'999);
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(savedFolders().size(), 1u);
    EXPECT_EQ(lastToast(), QStringLiteral("Disk almost full — recording saved"));
}

TEST_F(RecorderTest, SessionEventsStopOrOnlyTellTheUser)
{
    using Kind = RecorderEvent::Kind;
    struct Case {
        const char* name;
        RecordingKind target;
        RecorderEvent event;
        bool stops;
        QString toast;
    };
    const std::vector<Case> cases{
        {"window closed",
         RecordingKind::window,
         {Kind::targetLost, false},
         true,
         QStringLiteral("The window was closed — recording saved")},
        {"display gone",
         RecordingKind::area,
         {Kind::targetLost, false},
         true,
         QStringLiteral("The display was disconnected — recording saved")},
        {"microphone lost",
         RecordingKind::screen,
         {Kind::microphoneLost, false},
         false,
         QStringLiteral("The microphone was disconnected: the recording goes on without it.")},
        {"disk full",
         RecordingKind::screen,
         {Kind::writeFailed, true},
         true,
         QStringLiteral("Disk almost full — recording saved")},
        {"write error",
         RecordingKind::screen,
         {Kind::writeFailed, false},
         true,
         QStringLiteral("The recording stopped with an error")},
        {"capture stopped by the system",
         RecordingKind::screen,
         {Kind::stoppedBySystem, false},
         true,
         QStringLiteral("Your computer stopped the recording — recording saved")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        CaptureToast::shared().clearLastMessage();
        ASSERT_TRUE(startRecording(testCase.target));
        recorder->handle(testCase.event);
        if (!testCase.stops) {
            // Told at once; the recording goes on.
            EXPECT_EQ(lastToast(), testCase.toast);
            EXPECT_EQ(recorder->phase(), RecorderPhase::recording);
            recorder->stop();
        }
        ASSERT_TRUE(runUntilIdle());
        if (testCase.stops) { // the notice follows the save
            EXPECT_EQ(lastToast(), testCase.toast);
        }
        // Events of an ended recording change nothing.
        recorder->handle(testCase.event);
        EXPECT_EQ(recorder->phase(), RecorderPhase::idle);
        screen->release();
    }
}

// What the toast was asked to show and to take away, in order.
class ToastLog final : public CaptureToast::Presenter {
public:
    void present(const ToastNotice& notice) override { entries << notice.message; }
    void withdraw() override { entries << QStringLiteral("withdrawn"); }
    QStringList entries;
};

TEST_F(RecorderTest, ANoticeAboutTheTakeIsWithdrawnWhenTheTakeEnds)
{
    enum class End { stop, discard };
    struct Case {
        const char* name;
        std::optional<qint64> free;
        std::optional<RecorderEvent> event;
        // A notice of another part of the program shown after the take's own.
        bool otherNotice;
        End end;
        QString notice;
        bool withdrawn;
    };
    const QString space = QStringLiteral("Only 4.9 GB free: the recording will stop safely if "
                                         "space runs out.");
    const QString microphoneLost =
        QStringLiteral("The microphone was disconnected: the recording goes on without it.");
    const std::vector<Case> cases{
        {"little space, stopped", 4'900'000'000, std::nullopt, false, End::stop, space, true},
        {"little space, deleted", 4'900'000'000, std::nullopt, false, End::discard, space, true},
        {"microphone lost", std::nullopt, RecorderEvent{RecorderEvent::Kind::microphoneLost, false},
         false, End::stop, microphoneLost, true},
        {"a newer notice of another part stays", 4'900'000'000, std::nullopt, true, End::stop,
         space, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ToastLog toasts;
        CaptureToast::install(&toasts);
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        setFree(testCase.free);
        ASSERT_TRUE(startRecording(RecordingKind::screen));
        if (testCase.event)
            recorder->handle(*testCase.event);
        if (testCase.otherNotice)
            CaptureToast::shared().show(QStringLiteral("Layout saved"));
        ASSERT_FALSE(toasts.entries.isEmpty());
        EXPECT_EQ(toasts.entries.first(), testCase.notice);
        if (testCase.end == End::stop) {
            recorder->stop();
        } else {
            recorder->discard();
            ASSERT_TRUE(recorder->question());
            recorder->question()->finish(true);
        }
        ASSERT_TRUE(runUntilIdle());
        // Gone as the take ends, once, before anything the end itself tells.
        EXPECT_EQ(toasts.entries.value(1) == QStringLiteral("withdrawn"), testCase.withdrawn)
            << toasts.entries.join(" | ").toStdString();
        EXPECT_EQ(toasts.entries.count(QStringLiteral("withdrawn")), testCase.withdrawn ? 1 : 0)
            << toasts.entries.join(" | ").toStdString();
        CaptureToast::install(nullptr);
        screen->release();
    }
}

TEST_F(RecorderTest, TheBarShowsOnTheRecordedDisplayWithTheSoundsAndClosesOnceTheTakeEnded)
{
    for (const bool sounds : {true, false}) {
        SCOPED_TRACE(sounds);
        prefs.sounds = sounds;
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        aids.clear();
        makeRecorder();
        recorder->start(screenTarget(3));
        ASSERT_TRUE(runUntil([&] { return screen->starts > 0; }));
        screen->deliver({picture, qint64(media::hostSeconds() * 1e9)});
        ASSERT_TRUE(runUntil([&] { return recorder->phase() == RecorderPhase::recording; }));
        // Hidden by the user, it comes back when the controls are brought forward.
        recorder->hideBar();
        EXPECT_TRUE(recorder->barHidden());
        recorder->bringControlsForward();
        EXPECT_FALSE(recorder->barHidden());
        recorder->stop();
        // While the take is finished the bar stays, saying so.
        EXPECT_FALSE(aids.contains(QStringLiteral("bar closed")));
        ASSERT_TRUE(runUntilIdle());
        const QStringList expected =
            sounds ? QStringList{"bar on 3", "start sound", "stop sound", "bar closed"}
                   : QStringList{"bar on 3", "bar closed"};
        EXPECT_EQ(aids, expected);
        // Hiding without a recording does nothing.
        recorder->hideBar();
        EXPECT_FALSE(recorder->barHidden());
        screen->release();
    }
}

TEST_F(RecorderTest, TheBarShowsWhileTheTakePreparesAndAnEncoderThatNeverStartsIsTold)
{
    for (const bool encoderLate : {false, true}) {
        SCOPED_TRACE(encoderLate);
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        aids.clear();
        CaptureToast::shared().clearLastMessage();
        // The first piece's encoder is slow to start; late, it is given up at once.
        writing.startLimit = encoderLate ? 0ms : RecordingWriting{}.startLimit;
        writing.letGoLimit = encoderLate ? 0ms : RecordingWriting{}.letGoLimit;
        movies->createWaitsAtGate = true;
        movies->closeGate();
        makeRecorder();
        recorder->start(screenTarget(2));
        // The start gave the main thread back at once, with the bar asked for.
        bool turned = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { turned = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(runUntil([&] { return turned; }));
        EXPECT_EQ(aids, QStringList{"bar on 2"});
        if (encoderLate) {
            ASSERT_TRUE(runUntilIdle());
            EXPECT_EQ(lastToast(), QStringLiteral("The recording didn't start"));
            EXPECT_EQ(aids, (QStringList{"bar on 2", "bar closed"}));
            EXPECT_EQ(screen->starts, 0);
            movies->openGate();
            continue;
        }
        EXPECT_EQ(recorder->phase(), RecorderPhase::starting);
        EXPECT_EQ(screen->starts, 0);
        movies->openGate();
        ASSERT_TRUE(runUntil([&] { return screen->starts > 0; }));
        screen->deliver({picture, qint64(media::hostSeconds() * 1e9)});
        ASSERT_TRUE(runUntil([&] { return recorder->phase() == RecorderPhase::recording; }));
        recorder->stop();
        ASSERT_TRUE(runUntilIdle());
        screen->release();
    }
}

TEST_F(RecorderTest, SleepStopsAQuickRecordingAndPausesAnEditOne)
{
    // The simulated desktop plays the Mac and says so; another machine says "your computer".
    const struct {
        bool mac;
        const char* stopped;
        const char* woke;
    } cases[] = {
        {true, "The Mac went to sleep — recording saved", "The recording was paused while the Mac slept."},
        {false, "Your computer went to sleep — recording saved",
         "The recording was paused while your computer slept."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac ? "on the Mac" : "elsewhere");
        desktop().systemInfo().setMac(c.mac);
        prefs.style = RecordingStyle::quick;
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        CaptureToast::shared().clearLastMessage();
        ASSERT_TRUE(startRecording());
        emit power.willSleep();
        ASSERT_TRUE(runUntilIdle());
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.stopped));

        prefs.style = RecordingStyle::edit;
        screen = std::make_shared<ScriptedSource>();
        recorder.reset();
        CaptureToast::shared().clearLastMessage();
        ASSERT_TRUE(startRecording());
        emit power.willSleep();
        EXPECT_EQ(recorder->phase(), RecorderPhase::paused);
        emit power.didWake();
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.woke));
        EXPECT_EQ(recorder->phase(), RecorderPhase::paused);
        recorder->stop();
        ASSERT_TRUE(runUntilIdle());
    }
}

TEST_F(RecorderTest, ANewQuestionClosesTheOpenOneWithoutAnAnswer)
{
    makeRecorder();
    std::vector<std::pair<int, bool>> answers;
    recorder->ask({QStringLiteral("First?"), std::nullopt, QStringLiteral("Yes"), false},
                  [&](bool yes) { answers.emplace_back(1, yes); });
    const std::shared_ptr<RecordingQuestion> first = recorder->question();
    recorder->ask({QStringLiteral("Second?"), std::nullopt, QStringLiteral("Yes"), false},
                  [&](bool yes) { answers.emplace_back(2, yes); });
    EXPECT_FALSE(first->isOpen());
    EXPECT_TRUE(recorder->bar().asking);
    first->finish(true);
    recorder->question()->finish(false);
    recorder->question()->finish(true); // a second press answers nothing
    EXPECT_TRUE(answers.empty());       // answers come on a later turn of the loop
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{2, false}}));
    EXPECT_FALSE(recorder->bar().asking);
}

TEST_F(RecorderTest, StoppingWhileTheRestartQuestionIsOpenClosesIt)
{
    ASSERT_TRUE(startRecording());
    recorder->restart();
    EXPECT_EQ(recorder->phase(), RecorderPhase::paused);
    const std::shared_ptr<RecordingQuestion> question = recorder->question();
    ASSERT_TRUE(question);
    recorder->stop();
    EXPECT_FALSE(question->isOpen());
    question->finish(true);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(savedFolders().size(), 1u);
}

TEST_F(RecorderTest, ARestartAnsweredYesRecordsAFreshTake)
{
    ASSERT_TRUE(startRecording());
    const QString first = recorder->session()->current()->folder();
    recorder->restart();
    recorder->question()->finish(true);
    ASSERT_TRUE(runUntil([&] {
        return !recorder->bar().restarting && recorder->phase() == RecorderPhase::recording;
    }));
    EXPECT_NE(recorder->session()->current()->folder(), first);
    EXPECT_TRUE(runUntil([&] { return !QFileInfo::exists(first); }));

    // Cancel resumes a recording that ran before the question.
    recorder->restart();
    EXPECT_EQ(recorder->phase(), RecorderPhase::paused);
    recorder->question()->finish(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->phase(), RecorderPhase::recording);
}

TEST_F(RecorderTest, ADiscardWithABlockedQueueStillDeletesTheTake)
{
    ASSERT_TRUE(startRecording());
    recorder->session()->limits.queue = 5;
    const QString folder = recorder->session()->current()->folder();
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    recorder->session()->queue()->async([opened] { opened.wait(); });
    recorder->discard();
    recorder->question()->finish(true);
    ASSERT_TRUE(runUntil([&] { return recorder->bar().deleting; }));
    EXPECT_EQ(recorder->phase(), RecorderPhase::stopping);
    ASSERT_TRUE(runUntilIdle());
    open.set_value();
    EXPECT_FALSE(recorder->bar().deleting);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(lastToast(), QStringLiteral("Recording deleted"));
    EXPECT_TRUE(savedFolders().empty());
}

TEST_F(RecorderTest, AQuitWaitsUntilTheTakeIsSaved)
{
    makeRecorder();
    EXPECT_EQ(recorder->terminateReply(), Recorder::TerminateReply::now);

    // The session ends: stop, save, then quit, without a question.
    ASSERT_TRUE(startRecording());
    EXPECT_TRUE(RecordingHotKeys::live().value());
    EXPECT_EQ(recorder->terminateReply(true), Recorder::TerminateReply::later);
    EXPECT_FALSE(recorder->question());
    EXPECT_EQ(quits, 0);
    ASSERT_TRUE(runUntil([&] { return quits == 1; }));
    EXPECT_EQ(savedFolders().size(), 1u);
    EXPECT_FALSE(RecordingHotKeys::live().value());

    // The user quits: a question; Cancel goes on recording, Stop and Save quits after the save.
    screen = std::make_shared<ScriptedSource>();
    ASSERT_TRUE(startRecording());
    EXPECT_EQ(recorder->terminateReply(), Recorder::TerminateReply::cancel);
    EXPECT_EQ(recorder->phase(), RecorderPhase::paused);
    recorder->question()->finish(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->phase(), RecorderPhase::recording);
    EXPECT_EQ(recorder->terminateReply(), Recorder::TerminateReply::cancel);
    recorder->question()->finish(true);
    ASSERT_TRUE(runUntil([&] { return quits == 2; }));
    EXPECT_EQ(savedFolders().size(), 2u);
    EXPECT_EQ(recorder->phase(), RecorderPhase::idle);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(RecorderTest, WithoutAPanelNothingWaitsForAnAnswerNobodyCanGive)
{
    RecordingQuestion::setPanel({});
    ASSERT_TRUE(startRecording());
    recorder->restart();
    recorder->discard();
    EXPECT_FALSE(recorder->question());
    EXPECT_EQ(recorder->phase(), RecorderPhase::recording);
    // A quit stops and saves the recording, then quits.
    EXPECT_EQ(recorder->terminateReply(), Recorder::TerminateReply::later);
    ASSERT_TRUE(runUntil([&] { return quits == 1; }));
    EXPECT_EQ(savedFolders().size(), 1u);
}

} // namespace

namespace {

// The camera beside a recorded window follows the bubble and the window as they move; the
// camera turned off keeps the take going, and the take keeps where the bubble was last.
TEST_F(RecorderTest, TheCameraFollowsTheBubbleAndTheRecordedWindow)
{
    prefs.style = RecordingStyle::edit;
    prefs.camera = true;
    // The window in the window system's points (y down from the primary display's top).
    std::optional<QRectF> window = QRectF(100, 100, 640, 360);
    LiveRecorder::Services services = recorderServices();
    services.windowFrame = [&](quint32 id) {
        EXPECT_EQ(id, 5u);
        return window;
    };
    recorder = std::make_unique<LiveRecorder>(std::move(services));
    // The bubble was placed before the recording began: 20 points in, 100 down, 100 wide.
    const double top = 900 - 100;
    recorder->setCameraBubble(QRectF(120, top - 200, 100, 100), prefs.cameraLook);
    ASSERT_TRUE(startRecording(RecordingKind::window, 5));
    ASSERT_TRUE(recorder->camera());
    // The window's frame is looked up away from the main thread.
    const auto settled = [&] { return testing_support::waitUntil([&] { return !recorder->camera()->followingWindow(); }); };
    ASSERT_TRUE(settled());
    // 640 × 360 points recorded at 64 × 36 pixels.
    EXPECT_EQ(recorder->camera()->rect(), QRectF(2, 10, 10, 10));

    struct Step {
        const char* name;
        std::function<void()> act;
        std::optional<QRectF> rect;
    };
    const std::vector<Step> steps{
        {"the bubble moved", [&] { recorder->setCameraBubble(QRectF(220, top - 200, 100, 100), prefs.cameraLook); },
         QRectF(12, 10, 10, 10)},
        {"the bubble hidden stays where it was", [&] { recorder->setCameraBubble(std::nullopt, prefs.cameraLook); },
         QRectF(12, 10, 10, 10)},
        {"the window moved right", [&] { window = QRectF(200, 100, 640, 360); }, QRectF(2, 10, 10, 10)},
        {"the window gone leaves the camera", [&] { window.reset(); }, QRectF(2, 10, 10, 10)},
        {"the camera turned off", [&] { recorder->cameraOff(); }, QRectF(2, 10, 10, 10)},
        {"a move after that is kept for the take", [&] { recorder->setCameraBubble(QRectF(420, top - 300, 100, 100), prefs.cameraLook); },
         QRectF(22, 20, 10, 10)},
    };
    for (const Step& step : steps) {
        step.act();
        advance(1s);
        ASSERT_TRUE(settled()) << step.name;
        EXPECT_EQ(recorder->camera()->rect(), step.rect) << step.name;
    }
    EXPECT_FALSE(recorder->cameraActive());
    EXPECT_TRUE(recorder->camera()->gone());
    // The camera turned off is let go for the rest of the take.
    EXPECT_TRUE(runUntil([&] { return camera->stops > 0; }));
    EXPECT_EQ(recorder->phase(), RecorderPhase::recording);
    const QString folder = recorder->session()->current()->folder();
    recorder->stop();
    ASSERT_TRUE(runUntilIdle());
    const std::optional<RecordingManifest> manifest = RecordingTakeFolder::readManifest(folder, nullptr);
    ASSERT_TRUE(manifest && manifest->camera);
    EXPECT_DOUBLE_EQ(manifest->camera->value("size").toDouble(), 10.0 / 36);
    EXPECT_DOUBLE_EQ(manifest->camera->value("centreX").toDouble(), 27.0 / 64);
    EXPECT_DOUBLE_EQ(manifest->camera->value("centreY").toDouble(), 25.0 / 36);
    EXPECT_FALSE(recorder->camera());
}

} // namespace
