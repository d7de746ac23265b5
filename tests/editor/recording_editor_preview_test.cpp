/*
 * Tests how RecordingEditorModel drives its preview: builds, restyled pictures, seeks, playback,
 * scrubbing and reported problems. A fake engine stands in for the real one, and its gates hold
 * build and restyle calls on pool threads until a test releases them, so results can land in a
 * chosen order. The fake player records what the model tells it and ends a seek only when asked or
 * when a newer seek or build replaces it. The fixture installs the engine before a model is
 * constructed, and open() returns a model whose first build has landed. Each test then makes
 * edits, releases work and waits for landings before it checks the model's clock against the
 * player's records.
 */
#include "editor/editor_packages.h"
#include "editor/recording_editor_model.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_log.h"
#include "platform/user_defaults.h"
#include "recorder/recording_package.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;
using editor_testing::makePackage;

// The fakes the model plays through: named, since the fixture holds them.
namespace model_preview_testing {

// One kind of the fake engine's work, held back while closed: each call waits until the test
// lets it go.
class ModelPreviewGate {
public:
    // Holds only calls that arrive from now on. A call already past the gate runs to its end,
    // which is why tests close it after open() has let the first build through.
    void close()
    {
        const std::lock_guard guard(lock_);
        closed_ = true;
    }
    // Lets every call go, waiting or to come.
    void open()
    {
        const std::lock_guard guard(lock_);
        closed_ = false;
        changed_.notify_all();
    }
    // On the worker.
    void pass(const RecordingPreviewRequest& request)
    {
        std::unique_lock guard(lock_);
        // Counted on arrival, so calls() includes calls that are still held.
        ++calls_;
        if (!closed_)
            return;
        // The ticket is an index, not a reference, because a later push_back may move the
        // elements. Entries are never erased, so the index stays right for as long as the call
        // waits.
        const std::size_t ticket = held_.size();
        held_.push_back({request, false});
        // The wait gives up the lock, so other calls can queue and the test can look at or release
        // them meanwhile.
        changed_.wait(guard, [&] { return held_[ticket].released || !closed_; });
    }
    int calls() const
    {
        const std::lock_guard guard(lock_);
        return calls_;
    }
    // The requests of the calls held now, in the order they came.
    std::vector<RecordingPreviewRequest> waiting() const
    {
        const std::lock_guard guard(lock_);
        std::vector<RecordingPreviewRequest> requests;
        for (const Held& held : held_)
            if (!held.released)
                requests.push_back(held.request);
        return requests;
    }
    // Lets the first held call go whose request `which` picks.
    void release(const std::function<bool(const RecordingPreviewRequest&)>& which)
    {
        const std::lock_guard guard(lock_);
        for (Held& held : held_)
            if (!held.released && which(held.request)) {
                held.released = true;
                // One call per release(), even if several requests match.
                break;
            }
        // The held calls share one condition variable, so all are woken and each checks its own
        // ticket. Waking just one could pick a call that must stay held and leave the released one
        // asleep.
        changed_.notify_all();
    }

private:
    struct Held {
        RecordingPreviewRequest request;
        bool released = false;
    };
    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool closed_ = false;
    int calls_ = 0;
    std::vector<Held> held_;
};

// A build reduced to what the tests compare: the request it came from, a number standing for its
// tracks, and its length. Two builds have the same tracks when the numbers match, which the engine
// arranges by copying the number on a restyle.
class ModelPreviewBuild final : public RecordingPreviewBuild {
public:
    ModelPreviewBuild(RecordingPreviewRequest from, int tracksMade, double length)
        : request(std::move(from)), tracks(tracksMade), length_(length)
    {
    }
    double duration() const override { return length_; }
    bool sameTracks(const RecordingPreviewBuild& other) const override
    {
        // The pointer form of the cast gives null for another kind of build, so the answer is
        // false instead of an exception.
        const auto* fake = dynamic_cast<const ModelPreviewBuild*>(&other);
        return fake && fake->tracks == tracks;
    }

    const RecordingPreviewRequest request;
    const int tracks;

private:
    double length_;
};

// Gives access to the request inside a fake build. The pointer must not be null, and a build of
// another type throws std::bad_cast.
const ModelPreviewBuild& builtFor(const std::shared_ptr<const RecordingPreviewBuild>& build)
{
    return dynamic_cast<const ModelPreviewBuild&>(*build);
}

// Plays nothing: it keeps what it was told, and its seeks end when the test says so, or at once
// when they give way to a newer seek or build.
class ModelPreviewPlayer final : public RecordingPreviewPlayer {
public:
    // The new build, time 0 and the paused state are in place before the old seeks are told they
    // failed, so their callbacks already see the new state. Playback doesn't carry over: whoever
    // installs the build has to seek and play again.
    void replace(std::shared_ptr<const RecordingPreviewBuild> build) override
    {
        replaced.push_back(build);
        current = std::move(build);
        now = 0;
        setPlaying(false);
        giveWay();
    }
    // Only recorded: current stays the installed build, so its duration and tracks remain the ones
    // to compare against.
    void restyle(std::shared_ptr<const RecordingPreviewBuild> build) override { restyles.push_back(build); }
    void seek(double time, std::function<void(bool)> done) override
    {
        // Older seeks end before this one is queued, or it would be ended along with them.
        giveWay();
        // Keeps the time even if the seek later gives way, while inFlight holds just the
        // unfinished ones. The player's own time doesn't move until endSeek().
        seeks.push_back(time);
        inFlight.push_back({time, std::move(done)});
    }
    void play() override { setPlaying(true); }
    void pause() override { setPlaying(false); }
    bool playing() const override { return playing_; }
    double time() const override { return now; }
    QImage picture() const override { return {}; }

    // The oldest seek in flight shows its picture.
    void endSeek()
    {
        // A fatal assertion returns from this method, so front() isn't called on an empty queue.
        ASSERT_FALSE(inFlight.empty());
        // Taken out of the queue before its callback runs, because the callback may start the next
        // seek. If this one were still queued, that seek would make it give way and end it a
        // second time.
        Seek seek = std::move(inFlight.front());
        inFlight.pop_front();
        now = seek.time;
        seek.done(true);
    }
    // Plays on to `time`, pausing by itself at the end of its build.
    void playTo(double time)
    {
        now = time;
        // Reaching the end exactly counts as the end. On a 10 s build, playTo(12) leaves the time
        // at 10 and the player paused.
        if (current && time >= current->duration()) {
            now = current->duration();
            setPlaying(false);
        }
    }

    struct Seek {
        double time;
        std::function<void(bool)> done;
    };
    std::vector<std::shared_ptr<const RecordingPreviewBuild>> replaced;
    std::vector<std::shared_ptr<const RecordingPreviewBuild>> restyles;
    std::vector<double> seeks;
    std::deque<Seek> inFlight;
    std::shared_ptr<const RecordingPreviewBuild> current;
    double now = 0;

private:
    void giveWay()
    {
        std::deque<Seek> ended;
        // Swapped into a local queue first, so a callback that starts a new seek adds to the
        // emptied member and not to the queue being walked.
        ended.swap(inFlight);
        for (Seek& seek : ended)
            seek.done(false);
    }
    void setPlaying(bool on)
    {
        // The signal goes out on a real change only, and after playing_ is set, so a slot that
        // asks playing() gets the new value.
        if (on == playing_)
            return;
        playing_ = on;
        emit playingChanged();
    }
    bool playing_ = false;
};

// Builds that last the cut of their clips; a restyle keeps the tracks.
class ModelPreviewEngine final : public RecordingPreviewEngine {
public:
    std::shared_ptr<const RecordingPreviewBuild> build(const RecordingPreviewRequest& request,
                                                       QString* error) const override
    {
        // Passes the gate before taking the lock. A held call that kept the lock would block the
        // other builds, and releasing them out of order would be impossible.
        builds.pass(request);
        const std::lock_guard guard(lock_);
        // Read after the gate, so a failure set while a build is held still applies to it.
        if (failure_) {
            *error = *failure_;
            return nullptr;
        }
        // A new track number for each successful build, counted under the lock because builds can
        // run side by side. The length is that of the cut made from the request's clips and cards.
        return std::make_shared<ModelPreviewBuild>(request, ++tracks_,
                                           RecordingCut(request.clips, request.effects.cards()).duration);
    }
    std::shared_ptr<const RecordingPreviewBuild> restyled(const RecordingPreviewBuild& build,
                                                          const RecordingPreviewRequest& request) const override
    {
        // Needs no lock, as it touches neither the track counter nor the failure. Track number and
        // length come from the given build, with just the request being new.
        restyles.pass(request);
        const auto& made = dynamic_cast<const ModelPreviewBuild&>(build);
        return std::make_shared<ModelPreviewBuild>(request, made.tracks, made.duration());
    }
    std::unique_ptr<RecordingPreviewPlayer> player() const override
    {
        auto made = std::make_unique<ModelPreviewPlayer>();
        // The caller owns the player; this pointer is good only while that owner lives, and the
        // next player made overwrites it.
        last = made.get();
        return made;
    }
    // Stays in force for later builds until it is changed; nullopt lets them succeed again.
    void fail(std::optional<QString> why)
    {
        const std::lock_guard guard(lock_);
        failure_ = std::move(why);
    }

    mutable ModelPreviewGate builds;
    mutable ModelPreviewGate restyles;
    mutable ModelPreviewPlayer* last = nullptr;

private:
    mutable std::mutex lock_;
    mutable int tracks_ = 0;
    std::optional<QString> failure_;
};

} // namespace model_preview_testing

using namespace model_preview_testing;

// Owns the fake engine and keeps it installed for the length of one test. player() is valid only
// after open() and while the model it returned is alive.
class EditorPreviewTest : public testing_support::SimDesktopTest {
protected:
    EditorPreviewTest() { RecordingPreviewEngine::install(engine_); }
    ~EditorPreviewTest() override
    {
        // The gates open first, since the wait below has no time limit and a held call would never
        // finish.
        engine_->builds.open();
        engine_->restyles.open();
        QThreadPool::globalInstance()->waitForDone();
        // Delivers what the finished jobs queued for this thread while the fake engine is still
        // installed.
        QCoreApplication::processEvents();
        // The installed engine is global, so it has to be taken out before the next test.
        RecordingPreviewEngine::install(nullptr);
    }

    // A loaded model whose first build is installed and shown at 0.
    std::unique_ptr<RecordingEditorModel> open(const QString& package)
    {
        auto model = std::make_unique<RecordingEditorModel>(package);
        // Read straight after construction, when the model has asked the engine for its player. A
        // model made later replaces engine_->last but not player_.
        player_ = engine_->last;
        // Connected before load() so the signal can't be missed.
        QSignalSpy ended(model.get(), &RecordingEditorModel::loadEnded);
        model->load();
        // EXPECT and not ASSERT, because gtest's fatal assertions can't be used in a function that
        // returns a value.
        EXPECT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
        EXPECT_TRUE(model->isLoaded());
        EXPECT_TRUE(testing_support::waitUntil([&] { return player_->replaced.size() == 1; }));
        // Ends the seek that came with the first build, if there is one. Left in flight, it would
        // make a test's first seek wait.
        if (!player_->inFlight.empty())
            player_->endSeek();
        return model;
    }
    // Lets every job of the preview end and its result land.
    void settle()
    {
        // More than one round, because a landed result can start another job, as a finished
        // restyle does when the look has changed meanwhile. The gates should be open: a held call
        // makes each round wait its full 10 seconds.
        for (int round = 0; round < 3; ++round) {
            QThreadPool::globalInstance()->waitForDone(10000);
            QCoreApplication::processEvents();
        }
    }
    ModelPreviewPlayer& player() { return *player_; }
    QStringList errors() const
    {
        return const_cast<EditorPreviewTest*>(this)->desktop().systemLog().errors();
    }

    std::shared_ptr<ModelPreviewEngine> engine_ = std::make_shared<ModelPreviewEngine>();
    ModelPreviewPlayer* player_ = nullptr;
};

// Builds are never cancelled, and only the newest started lands.
TEST_F(EditorPreviewTest, AnOlderBuildLandingLateIsDropped)
{
    auto model = open(makePackage(root(), "Generations", 6));
    const int builds = model->buildGeneration();
    const int pictures = model->pictureGeneration();
    engine_->builds.close();
    model->split(2.0);
    model->split(4.0);
    // Both generations move when a build starts, as neither of the two has landed yet.
    EXPECT_EQ(model->buildGeneration(), builds + 2);
    EXPECT_EQ(model->pictureGeneration(), pictures + 2);
    ASSERT_TRUE(testing_support::waitUntil([&] { return engine_->builds.waiting().size() == 2; }));

    // The splits at 2 and 4 give two and then three clips, so three clips picks the newer build
    // and leaves the older one held.
    engine_->builds.release([](const RecordingPreviewRequest& request) { return request.clips.size() == 3; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return player().replaced.size() == 2; }));
    EXPECT_EQ(builtFor(player().replaced.back()).request.clips.size(), 3u);
    engine_->builds.open();
    settle();
    // The first build and one for each split: the older one did run to its end, and only its
    // result was dropped.
    EXPECT_EQ(engine_->builds.calls(), 3);
    EXPECT_EQ(player().replaced.size(), 2u) << "the older build is not installed";
    EXPECT_EQ(player().current, player().replaced.back());
}

TEST_F(EditorPreviewTest, OneSeekRunsAtATimeAndTheNewestWaits)
{
    auto model = open(makePackage(root(), "Seeks", 10));
    // Forgets any seek made while the first build landed, so the lists below start with this
    // test's own.
    player().seeks.clear();
    model->seek(0.5);
    for (int i = 1; i <= 10; ++i) {
        model->seek(i * 0.9);
        EXPECT_DOUBLE_EQ(model->clock().time(), i * 0.9) << "the playhead shows each request at once";
    }
    // The times from 0.9 to 9.0 are still waiting behind 0.5, each replacing the one before. When
    // 0.5 ends, only 9.0 goes to the player.
    EXPECT_EQ(player().seeks, std::vector<double>{0.5});
    player().endSeek();
    EXPECT_EQ(player().seeks, (std::vector<double>{0.5, 9.0}));
    player().endSeek();
    EXPECT_EQ(player().seeks.size(), 2u);
    EXPECT_DOUBLE_EQ(player().time(), 9.0);

    struct Asked {
        double time;
        double shown;
    };
    // Requests are held to the 10 s cut: 25 and infinity become 10, while negative times and NaN
    // become 0.
    const Asked asked[] = {{-3, 0},
                           {std::numeric_limits<double>::quiet_NaN(), 0},
                           {25, 10},
                           {std::numeric_limits<double>::infinity(), 10},
                           {-std::numeric_limits<double>::infinity(), 0},
                           {4.25, 4.25}};
    for (const Asked& one : asked) {
        model->seek(one.time);
        EXPECT_EQ(model->clock().time(), one.shown) << one.time;
        EXPECT_EQ(player().seeks.back(), one.shown) << one.time;
        // Without this the next seek would wait, and seeks.back() would still show the previous
        // case.
        player().endSeek();
    }
    // The old call still moves the playhead.
    model->setPlayhead(3);
    EXPECT_EQ(model->playhead(), 3);
    EXPECT_EQ(player().seeks.back(), 3);
}

// A build lands while playing at 10 s and the new cut lasts 8 s.
TEST_F(EditorPreviewTest, ALandingKeepsThePlayheadAndPlaysOn)
{
    auto model = open(makePackage(root(), "Landing", 12));
    model->togglePlay();
    ASSERT_TRUE(model->playing());
    player().playTo(10);
    // playTo(10) sends no signal, being short of the 12 s end, so simulated time moves on to let
    // the model follow the player.
    advance(34ms);
    EXPECT_DOUBLE_EQ(model->clock().time(), 10);

    // Cutting 4 s off the end leaves 8 s, so the playhead at 10 moves to 8 at once, before the new
    // build lands.
    model->trim(0, RecordingClipEdits::Edge::end, -4);
    EXPECT_DOUBLE_EQ(model->clock().time(), 8);
    // The player still stands at 10 on the old build, and the model must not follow it past the
    // new end.
    advance(34ms);
    EXPECT_DOUBLE_EQ(model->clock().time(), 8) << "held to the new cut";
    ASSERT_TRUE(testing_support::waitUntil([&] { return player().replaced.size() == 2; }));
    EXPECT_DOUBLE_EQ(player().current->duration(), 8);
    EXPECT_EQ(player().seeks.back(), 8);
    // Seeks asked for meanwhile wait for the install's, the newest only.
    model->seek(3);
    model->seek(5);
    EXPECT_EQ(player().seeks.back(), 8);
    player().endSeek();
    // replace() paused the player, so the model itself has to start it again once the install's
    // seek has ended.
    EXPECT_TRUE(model->playing()) << "playing again after the seek";
    EXPECT_EQ(player().seeks.back(), 5);
    player().endSeek();

    // The end of the cut stops playback, the playhead at the end.
    player().playTo(9);
    // 9 is past the 8 s build, so the player stops itself at 8 and the model follows its signal.
    EXPECT_FALSE(model->playing());
    EXPECT_DOUBLE_EQ(model->clock().time(), 8);
}

TEST_F(EditorPreviewTest, ScrubbingPausesAndItsEndResumesEvenAcrossALanding)
{
    auto model = open(makePackage(root(), "Scrub", 10));
    // Dragging while paused does not start playback.
    model->scrub(2);
    player().endSeek();
    model->endScrub();
    EXPECT_FALSE(model->playing());

    model->togglePlay();
    ASSERT_TRUE(model->playing());
    model->scrub(3);
    EXPECT_FALSE(model->playing());
    // A build lands in the middle of the drag, while the drag's seek is still in flight.
    model->split(1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return player().replaced.size() == 2; }));
    // Installing the build ended the drag's seek, so the model seeks to 3 again on the new one.
    EXPECT_EQ(player().seeks.back(), 3);
    model->scrub(4);
    EXPECT_EQ(player().seeks.back(), 3) << "waiting for the install's";
    player().endSeek();
    EXPECT_FALSE(model->playing()) << "the landing leaves playback to the drag";
    EXPECT_EQ(player().seeks.back(), 4);
    player().endSeek();
    EXPECT_TRUE(player().inFlight.empty());
    model->endScrub();
    // Playback was on when the drag began, so the end of the drag resumes it, although a build
    // landed in between.
    EXPECT_TRUE(model->playing());
    EXPECT_DOUBLE_EQ(model->clock().time(), 4);
}

TEST_F(EditorPreviewTest, PlayAtTheEndStartsOver)
{
    auto model = open(makePackage(root(), "End", 10));
    model->togglePlay();
    player().playTo(12);
    EXPECT_FALSE(model->playing()) << "the player paused itself at the end";
    EXPECT_DOUBLE_EQ(model->clock().time(), 10);

    struct Case {
        double at;
        bool fromStart;
    };
    // 9.96 is 0.04 s short of the end and counts as the end; 9.03 is 0.97 s short and plays on
    // from where it is.
    for (const Case& one : {Case{10, true}, Case{9.96, true}, Case{9.03, false}, Case{0, false}}) {
        model->seek(one.at);
        player().endSeek();
        // Leaves only the seeks that togglePlay() makes: one to 0 when it starts over, otherwise
        // none.
        player().seeks.clear();
        model->togglePlay();
        EXPECT_TRUE(model->playing()) << one.at;
        EXPECT_EQ(player().seeks, one.fromStart ? std::vector<double>{0} : std::vector<double>{}) << one.at;
        EXPECT_DOUBLE_EQ(model->clock().time(), one.fromStart ? 0 : one.at) << one.at;
        if (!player().inFlight.empty())
            player().endSeek();
        // Pauses again, so the next case also begins with a toggle that starts playback.
        model->togglePlay();
        EXPECT_FALSE(model->playing()) << one.at;
    }

    // Without a project nothing plays.
    RecordingEditorModel unloaded(QDir(root()).filePath("Missing.tavelincapture"));
    ASSERT_TRUE(engine_->last);
    unloaded.togglePlay();
    EXPECT_FALSE(unloaded.playing());
    EXPECT_FALSE(engine_->last->playing());
}

TEST_F(EditorPreviewTest, EditPointsAreAtLeastAMillisecondAway)
{
    auto model = open(makePackage(root(), "Points", 10));
    model->split(4);
    model->split(7);
    ASSERT_EQ(model->cut().editPoints(), (std::vector<double>{0, 4, 7, 10}));
    struct Case {
        double at;
        double previous;
        double next;
    };
    // With points at 0, 4, 7 and 10, a point less than a millisecond away is skipped: from 4.0005
    // the previous one is 0, not 4. From 4.002 it is 4, being 2 ms away. At either end of the cut
    // the playhead stays where it is.
    const Case cases[] = {{4, 0, 7},      {4.0005, 0, 7}, {3.9995, 0, 7}, {4.002, 4, 7},
                          {3.998, 0, 4},  {0.5, 0, 4},    {0, 0, 4},      {10, 7, 10}};
    for (const Case& one : cases) {
        model->seek(one.at);
        model->previousEditPoint();
        EXPECT_DOUBLE_EQ(model->clock().time(), one.previous) << one.at;
        // Goes back to the starting time, since previousEditPoint() has moved the playhead.
        model->seek(one.at);
        model->nextEditPoint();
        EXPECT_DOUBLE_EQ(model->clock().time(), one.next) << one.at;
    }
}

TEST_F(EditorPreviewTest, LookChangesWhileAPictureIsMadeGiveOneMore)
{
    auto model = open(makePackage(root(), "Looks", 6));
    const int pictures = model->pictureGeneration();
    engine_->restyles.close();
    for (int padding = 1; padding <= 10; ++padding)
        model->changeLook(false, [padding](RecordingEditState& s) { s.canvas.padding = padding; });
    // Ten changes start one picture. The other nine only leave the look changed for the next one.
    EXPECT_EQ(model->pictureGeneration(), pictures + 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return engine_->restyles.waiting().size() == 1; }));
    EXPECT_EQ(engine_->restyles.waiting().front().canvas.padding, 1);

    engine_->restyles.release([](const RecordingPreviewRequest&) { return true; });
    // The first picture's landing starts the second, which is then held at the gate in turn.
    ASSERT_TRUE(testing_support::waitUntil([&] { return engine_->restyles.waiting().size() == 1; }));
    EXPECT_EQ(player().restyles.size(), 1u);
    EXPECT_EQ(engine_->restyles.waiting().front().canvas.padding, 10)
        << "the one more starts from the look current then";
    engine_->restyles.open();
    settle();
    EXPECT_EQ(engine_->restyles.calls(), 2);
    ASSERT_EQ(player().restyles.size(), 2u);
    EXPECT_EQ(model->pictureGeneration(), pictures + 2);
    EXPECT_EQ(builtFor(player().restyles.back()).request.canvas.padding, 10);
    EXPECT_TRUE(builtFor(player().restyles.back()).sameTracks(*player().current));
    EXPECT_EQ(player().replaced.size(), 1u) << "a look alone makes no build";

    // A picture overtaken by a build start is not shown.
    engine_->restyles.close();
    model->changeLook(false, [](RecordingEditState& s) { s.canvas.padding = 20; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return engine_->restyles.waiting().size() == 1; }));
    model->split(2);
    ASSERT_TRUE(testing_support::waitUntil([&] { return player().replaced.size() == 2; }));
    engine_->restyles.open();
    settle();
    // Still the two from before: the picture with padding 20 belongs to the time before the
    // split's build and never reaches the player.
    EXPECT_EQ(player().restyles.size(), 2u);
}

TEST_F(EditorPreviewTest, ThePreviewSideFollowsTheCanvasAndTheQuality)
{
    const QString package = makePackage(root(), "Wide", 2);
    RecordingProject project = editor_testing::readProject(package);
    // Written to the package before the model opens it, so the first build already sees the wide
    // canvas.
    project.width = 3840;
    project.height = 2160;
    QString error;
    ASSERT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
    auto model = open(package);
    // The longer side is 3840, but a full quality preview stops at 2560.
    EXPECT_EQ(model->previewSide(), 2560);
    EXPECT_EQ(builtFor(player().current).request.maxSide, 2560);
    ASSERT_TRUE(model->canvasLayout());
    // The layout stays in the canvas's own pixels, whatever the preview side.
    EXPECT_EQ(model->canvasLayout()->size, QSizeF(3840, 2160));

    QSignalSpy told(model.get(), &RecordingEditorModel::qualityChanged);
    model->setQuality(RecordingPreviewQuality::half);
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(model->previewSide(), 1280);
    EXPECT_EQ(platform().defaults().value("TavelinCaptureEditorQuality").toString(), "half");
    EXPECT_EQ(RecordingPreviewQualities::saved(), RecordingPreviewQuality::half);
    settle();
    ASSERT_EQ(player().restyles.size(), 1u) << "the paused picture is drawn again";
    EXPECT_EQ(builtFor(player().restyles.back()).request.maxSide, 1280);
    // The next editor opens in half quality; what it shows is the canvas's crop.
    RecordingEditorModel next(package);
    EXPECT_EQ(next.quality(), RecordingPreviewQuality::half);
    EXPECT_EQ(next.previewSide(), 0) << "no project yet";
    model->changeLook(false, [](RecordingEditState& s) {
        s.canvas.crop = RecordingCanvas::Crop{100, 0, 1000, 1600};
    });
    // The crop's longer side is 1600, and half quality makes that 800.
    EXPECT_EQ(model->previewSide(), 800);
    EXPECT_EQ(model->canvasLayout()->crop, QRectF(100, 0, 1000, 1600));

    // A saved value that names no known quality reads as full.
    platform().defaults().setValue("TavelinCaptureEditorQuality", "quarter");
    EXPECT_EQ(RecordingPreviewQualities::saved(), RecordingPreviewQuality::full);
}

TEST_F(EditorPreviewTest, AFailedBuildKeepsTheInstalledOneAndSaysSo)
{
    auto model = open(makePackage(root(), "Failing", 6));
    model->togglePlay();
    QSignalSpy told(model.get(), &RecordingEditorModel::previewProblemChanged);
    // Set before the split, so the build that the split starts is the one that fails.
    engine_->fail(QStringLiteral("“recording.mov” can't be read"));
    model->split(2);
    ASSERT_TRUE(testing_support::waitUntil([&] { return model->previewProblem().has_value(); }));
    EXPECT_EQ(*model->previewProblem(), "The preview can't be made: “recording.mov” can't be read");
    EXPECT_TRUE(errors().contains("Editor: composition not made: “recording.mov” can't be read"));
    EXPECT_EQ(player().replaced.size(), 1u) << "the installed build stays";
    EXPECT_FALSE(model->playing());
    // Taken after the failure has landed, so a retry during settle() would show as a higher
    // number.
    const int builds = model->buildGeneration();
    settle();
    EXPECT_EQ(model->buildGeneration(), builds) << "no retry";
    EXPECT_EQ(told.count(), 1);

    // The next good build clears it.
    engine_->fail(std::nullopt);
    model->split(4);
    ASSERT_TRUE(testing_support::waitUntil([&] { return player().replaced.size() == 2; }));
    EXPECT_FALSE(model->previewProblem());
    player().endSeek();

    // The playing build breaks: playback stops, the window says so, the log once.
    model->togglePlay();
    // The failed build above has already logged an error, so the check counts from here.
    const qsizetype logged = errors().size();
    emit player().failed("“recording.mov” ends early");
    emit player().failed("“recording.mov” ends early");
    EXPECT_FALSE(model->playing());
    EXPECT_EQ(*model->previewProblem(), "The preview can't be played: “recording.mov” ends early");
    EXPECT_EQ(errors().size(), logged + 1);
    EXPECT_EQ(errors().back(), "Editor: the preview stopped: “recording.mov” ends early");
}

// Without an engine there is no player, and the playhead still moves.
TEST_F(EditorPreviewTest, WithoutAnEngineOnlyThePlayheadMoves)
{
    // Must come before the model is constructed, as that is when it asks for a player. The
    // fixture's open() can't be used here because it needs one.
    RecordingPreviewEngine::install(nullptr);
    const QString package = makePackage(root(), "Alone", 4);
    RecordingEditorModel model(package);
    QSignalSpy ended(&model, &RecordingEditorModel::loadEnded);
    model.load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
    EXPECT_FALSE(model.player());
    QSignalSpy moved(&model, &RecordingEditorModel::playheadChanged);
    model.seek(2.5);
    EXPECT_EQ(model.playhead(), 2.5);
    EXPECT_EQ(moved.count(), 1);
    model.togglePlay();
    EXPECT_FALSE(model.playing());
    // The package has one uncut clip, so the next point after 2.5 is its end at 4.
    model.nextEditPoint();
    EXPECT_EQ(model.playhead(), 4);
}

TEST_F(EditorPreviewTest, EachLandingTellsWhetherTheMusicCanPlay)
{
    auto model = open(makePackage(root(), "Music", 4));
    QSignalSpy told(model.get(), &RecordingEditorModel::musicProblemChanged);
    auto music = [&](const QJsonValue& value) {
        model->changeLook(false, [&](RecordingEditState& s) { s.effects.audio.insert("music", value); });
        // A restyle leaves current alone, so this waits for a new build that carries the changed
        // audio.
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return builtFor(player().current).request.effects.audio == model->effects().audio; }));
        player().endSeek();
    };
    music(QJsonObject{{"file", "music-0badf00d.mp3"}, {"to", 3}});
    EXPECT_EQ(model->musicProblem(), RecordingMedia::Music::Problem::missing);
    EXPECT_EQ(told.count(), 1);
    // Only the end time differs, which is enough for a new build to land, but the file is still
    // missing and the problem stays the same.
    music(QJsonObject{{"file", "music-0badf00d.mp3"}, {"to", 2}});
    EXPECT_EQ(told.count(), 1) << "told when it changes";
    // A null value means no music, so the problem goes away and that change is told.
    music(QJsonValue());
    EXPECT_FALSE(model->musicProblem());
    EXPECT_EQ(told.count(), 2);
}
