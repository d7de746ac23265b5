// The recovery of interrupted takes: which take folders are looked at, which hold something worth
// the question, the time limit of one test, and what "Recover" and "Delete" do.
#include "media/movie_facts.h"
#include "platform/sim/sim_system_log.h"
#include "recorder/recording_join.h"
#include "recorder/recording_manifest.h"
#include "recorder/recording_package.h"
#include "recorder/recording_piece.h"
#include "recorder/recording_project.h"
#include "recorder/recording_question.h"
#include "recorder/recording_recovery.h"
#include "recorder/recording_fixtures.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using RecordingRecovery::Outcome;

// Makes the parent folders first, so a piece can be written at any depth. The assertion leaves
// only this helper: a calling test goes on, though it is marked as failed.
void writeRecoveryFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A project with all it needs, its screen movie "recording.mov".
RecordingProject recoverableProject()
{
    RecordingProject project;
    project.width = 64;
    project.height = 48;
    project.duration = 5;
    // The track names its movie relative to the package, so a test that adds the movie has to call
    // it "recording.mov" as well.
    project.tracks.push_back({RecordingProject::Track::Kind::screen, "recording.mov", 0, 0, {}});
    return project;
}

// Gives each test a folder of takes and a panel that keeps the question instead of showing it. A
// test builds takes with take() and piece(), runs an offer with services(), then answers through
// asked_ and ends the saves through finishers_.
class RecordingRecoveryTest : public testing_support::SimDesktopTest {
protected:
    RecordingRecoveryTest()
    {
        folder_ = QDir(root()).filePath("Recordings in progress");
        QDir().mkpath(folder_);
        RecordingQuestion::Panel panel;
        // Nothing is answered here: the question stays open until the test calls finish() on it,
        // with true for "Recover" and false for "Delete".
        panel.show = [this](const std::shared_ptr<RecordingQuestion>& question) {
            asked_ = question;
        };
        panel.hide = [](const RecordingQuestion&) {};
        RecordingQuestion::setPanel(std::move(panel));
    }
    // The panel is set for the whole process and its show function holds this fixture, so it has
    // to be taken away before the fixture is gone.
    ~RecordingRecoveryTest() override { RecordingQuestion::setPanel({}); }

    // Makes a take's folder and returns its path. Without a state no session.json is written,
    // which stands for a take whose manifest is missing. With joinedSounds the manifest gets a
    // list that is empty but set, as for a take joined without any sound files.
    QString take(const QString& name, std::optional<RecordingManifest::State> state,
                 bool joinedSounds = false)
    {
        const QString path = QDir(folder_).filePath(name);
        QDir().mkpath(path);
        if (state) {
            RecordingManifest manifest = RecordingManifest::starting(
                RecordingPrefs{}, RecordingKind::screen, "Display", QDateTime::currentDateTimeUtc());
            manifest.state = *state;
            if (joinedSounds)
                manifest.joinedSounds = QStringList{};
            writeRecoveryFile(QDir(path).filePath("session.json"), manifest.encode());
        }
        return path;
    }
    // The name comes from RecordingPiece itself, so the pieces made here keep matching what the
    // recovery looks for if the naming changes.
    static QString piece(const QString& take, RecordingTakeTrack track)
    {
        return QDir(take).filePath(RecordingPiece::fileName(track, 1, 0));
    }

    // The functions read the fixture when they are called, not when this is built, so a test can
    // change active_ between an offer and its answer.
    RecordingRecovery::Services services()
    {
        RecordingRecovery::Services made;
        made.scheduler = &platform().scheduler();
        made.folder = folder_;
        made.active = [this] { return active_; };
        // A save only notes the take's name and keeps its end function. It counts as running until
        // the test calls that function, which lets a test look at the state between two saves.
        made.save = [this](const QString& folder, std::function<void()> finished) {
            saves_ << QFileInfo(folder).fileName();
            finishers_.push_back(std::move(finished));
        };
        return made;
    }
    // Runs the offer until its question is shown or nothing was left to ask about.
    void offerNow(RecordingRecovery::Services made)
    {
        // Once done is set, asked_ can be read straight away: if it is still null, the offer found
        // nothing to ask about.
        bool done = false;
        RecordingRecovery::offer(made, [&] { done = true; });
        ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    }

    QString folder_;
    // Full paths of the takes in use, as opposed to saves_, which holds folder names only.
    QStringList active_;
    QStringList saves_;
    // One end function for each entry of saves_, in the same order.
    std::vector<std::function<void()>> finishers_;
    // The question shown last, null until there is one. A test that expects a further question has
    // to clear it first, or it would see the old one.
    std::shared_ptr<RecordingQuestion> asked_;
};

TEST_F(RecordingRecoveryTest, TheTestOffersEveryTakeThatHoldsSomethingRecorded)
{
    using State = RecordingManifest::State;
    struct Case {
        const char* name;
        // Fills the take's folder, which take() has already made along with its manifest. It
        // returns nothing because the assertions inside need a void function.
        std::function<void(const QString&)> make;
        std::optional<State> state;
        bool joinedSounds;
        bool recoverable;
    };
    // The state decides which files count. A joined take needs its joined output or a complete
    // project, and an empty joined.mp4 is enough. A take still recording or stopped needs a piece
    // with bytes in it, even one that cannot be read, since unreadable is not the same as empty. A
    // saved take is refused although its video piece is still there.
    const Case cases[] = {
        {"joined output present", [](const QString& t) { writeRecoveryFile(QDir(t).filePath("joined.mp4"), ""); },
         State::joined, false, true},
        {"complete project inside",
         [](const QString& t) {
             // Only the project is written here and no movie is put beside it, so the take is
             // accepted on the strength of the project.
             const QString package = QDir(t).filePath("project.tavelincapture");
             QDir().mkpath(package);
             QString error;
             ASSERT_TRUE(RecordingPackage::write(recoverableProject(), package, &error)) << error.toStdString();
         },
         State::joined, false, true},
        {"joined screen movie with a video",
         [](const QString& t) {
             // The reverse of the case before: a movie without a project file, in a take whose
             // manifest says that its sounds were joined.
             QDir().mkpath(QDir(t).filePath("project.tavelincapture"));
             recording_fixtures::writeMovie(QDir(t).filePath("project.tavelincapture/recording.mov"), 5);
         },
         State::saving, true, true},
        {"video pieces", [](const QString& t) { recording_fixtures::writeMovie(piece(t, RecordingTakeTrack::video), 5); },
         State::recording, false, true},
        {"video piece, no manifest", [](const QString& t) { recording_fixtures::writeMovie(piece(t, RecordingTakeTrack::video), 5); },
         std::nullopt, false, true},
        {"sound only", [](const QString& t) { writeRecoveryFile(piece(t, RecordingTakeTrack::sound), "sound bytes"); },
         State::stopped, false, true},
        {"a piece this build cannot read",
         [](const QString& t) { writeRecoveryFile(piece(t, RecordingTakeTrack::video), "not a movie"); },
         State::recording, false, true},
        {"nothing", [](const QString&) {}, State::recording, false, false},
        {"nothing, no manifest", [](const QString&) {}, std::nullopt, false, false},
        {"empty pieces", [](const QString& t) {
             // Both files exist but have no bytes, as when a take broke off before anything was
             // written; existing alone does not make a piece worth a question.
             writeRecoveryFile(piece(t, RecordingTakeTrack::video), "");
             writeRecoveryFile(piece(t, RecordingTakeTrack::microphone), "");
         },
         State::recording, false, false},
        {"joined without its movie", [](const QString&) {}, State::joined, false, false},
        {"saved already", [](const QString& t) { recording_fixtures::writeMovie(piece(t, RecordingTakeTrack::video), 5); },
         State::saved, false, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        // The number gives each case a folder of its own, so no case sees the files of another.
        const QString folder = take(QString::number(number++), c.state, c.joinedSounds);
        c.make(folder);
        EXPECT_EQ(RecordingRecovery::canRecover(folder), c.recoverable) << c.name;
    }
}

// What the test reads of a crashed package it reads as the package's own plain files: a member
// that is a link to a good movie outside, or the package itself a link, is refused rather than
// read (the take then holds nothing recorded), and the log says what it is. A member swapped
// for a link after a test is refused by every later reading of it as well.
TEST_F(RecordingRecoveryTest, ALinkInACrashedPackageIsRefusedAndTheLogSaysItIsALink)
{
    using State = RecordingManifest::State;
    const QString outside = QDir(root()).filePath("outside");
    QDir().mkpath(outside);
    // The movie and the project outside are both good, so each refusal below can only come from
    // the link and not from what it leads to.
    recording_fixtures::writeMovie(QDir(outside).filePath("recording.mov"), 5);
    QString error;
    ASSERT_TRUE(RecordingPackage::write(recoverableProject(), outside, &error)) << error.toStdString();

    struct Case {
        const char* name;
        State state;
        const char* linked; // the member made a link to its like outside; null: the package
        const char* said;
    };
    const Case cases[] = {
        {"the movie a link", State::saving, "recording.mov", "“recording.mov” is a link"},
        {"the project a link", State::joined, "project.json", "“project.json” is a link"},
        {"the package a link", State::saving, nullptr,
         "“recording.mov” lies in something that is not a folder of the package"},
    };
    int number = 0;
    for (const Case& c : cases) {
        const QString folder = take(QStringLiteral("link %1").arg(number++), c.state, true);
        const QString package = QDir(folder).filePath("project.tavelincapture");
        // With a member named, the package is a real folder and one entry in it is a link. Without
        // one, the package is the link: recording.mov is then a plain file reached through it,
        // which is why the log words that case differently.
        if (c.linked) {
            QDir().mkpath(package);
            ASSERT_TRUE(QFile::link(QDir(outside).filePath(c.linked), QDir(package).filePath(c.linked)));
        } else {
            ASSERT_TRUE(QFile::link(outside, package));
        }
        // The log keeps the errors of the earlier cases, so only those added from here on are
        // looked at. Exactly one is expected, so a link must not be reported twice by one test.
        const qsizetype logged = desktop().systemLog().errors().size();
        EXPECT_FALSE(RecordingRecovery::canRecover(folder)) << c.name;
        const QStringList errors = desktop().systemLog().errors().mid(logged);
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.said))) << errors.first().toStdString();
    }

    // Recoverable while its movie is its own; once the movie is swapped for a link, neither
    // the next test nor any reading of the movie follows it.
    const QString folder = take(QStringLiteral("swapped"), State::saving, true);
    const QString package = QDir(folder).filePath("project.tavelincapture");
    const QString screen = QDir(package).filePath("recording.mov");
    QDir().mkpath(package);
    recording_fixtures::writeMovie(screen, 5);
    EXPECT_TRUE(RecordingRecovery::canRecover(folder));
    // The movie has to go first, because QFile::link does not replace an existing file.
    ASSERT_TRUE(QFile::remove(screen));
    ASSERT_TRUE(QFile::link(QDir(outside).filePath("recording.mov"), screen));
    // The movie is also read directly, to show that the refusal lies in the reading itself and not
    // only in canRecover().
    EXPECT_FALSE(media::movieFacts(screen, &error));
    EXPECT_FALSE(RecordingRecovery::canRecover(folder));
}

TEST_F(RecordingRecoveryTest, LeftoversAreTheFoldersNotInUseInNameOrder)
{
    take("9", RecordingManifest::State::recording);
    take("10", RecordingManifest::State::recording);
    const QString busy = take("A", RecordingManifest::State::recording);
    writeRecoveryFile(QDir(folder_).filePath("a file"), "x");
    // The path in use is given with a slash at its end and must still match the folder "A". The
    // plain file is left out because only folders are takes.
    const QStringList found = RecordingRecovery::leftovers(folder_, {busy + "/"});
    QStringList names;
    for (const QString& path : found)
        names << QFileInfo(path).fileName();
    // The order is that of text, not of numbers: "10" comes before "9" because '1' sorts before
    // '9'.
    EXPECT_EQ(names, (QStringList{"10", "9"}));
    EXPECT_TRUE(RecordingRecovery::leftovers(QDir(root()).filePath("none"), {}).isEmpty());
}

TEST_F(RecordingRecoveryTest, EmptyTakesGoUnaskedAndTheOthersAreOfferedInOneQuestion)
{
    const QString empty = take("1", RecordingManifest::State::recording);
    const QString sound = take("2", RecordingManifest::State::stopped);
    writeRecoveryFile(piece(sound, RecordingTakeTrack::sound), "sound bytes");
    const QString video = take("3", std::nullopt);
    recording_fixtures::writeMovie(piece(video, RecordingTakeTrack::video), 5);
    // This take is as empty as "1" and would be deleted like it; being in active_ is what saves
    // it.
    const QString recording = take("4", RecordingManifest::State::recording);
    active_ = {recording};
    writeRecoveryFile(QDir(folder_).filePath("notes.txt"), "kept");

    offerNow(services());
    // The empty take is gone before any answer is given, while the text file, which is no take, is
    // left where it is.
    EXPECT_FALSE(QFileInfo::exists(empty));
    EXPECT_TRUE(QFileInfo::exists(recording));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder_).filePath("notes.txt")));
    ASSERT_TRUE(asked_);
    EXPECT_EQ(asked_->text().message, "2 recordings were interrupted");
    EXPECT_EQ(asked_->text().button, "Recover");
    EXPECT_EQ(asked_->other, "Delete");

    // "Recover" saves them in order, each once the one before has ended.
    asked_->finish(true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !saves_.isEmpty(); }));
    // Only "2" has started: "3" waits for the end function of the save before it.
    EXPECT_EQ(saves_, QStringList{"2"});
    finishers_.back()();
    // The next save begins within the call of the end function, so there is nothing to wait for
    // here.
    EXPECT_EQ(saves_, (QStringList{"2", "3"}));
    finishers_.back()();
    // After the last take the end function starts nothing more.
    EXPECT_EQ(saves_.size(), 2);
}

TEST_F(RecordingRecoveryTest, DeleteSparesATakeThatBecameActive)
{
    const QString first = take("1", std::nullopt);
    recording_fixtures::writeMovie(piece(first, RecordingTakeTrack::video), 5);
    const QString second = take("2", std::nullopt);
    recording_fixtures::writeMovie(piece(second, RecordingTakeTrack::video), 5);
    offerNow(services());
    ASSERT_TRUE(asked_);
    EXPECT_EQ(asked_->text().message, "2 recordings were interrupted");
    // The take becomes active after the question was put, so "Delete" has to read the active takes
    // again instead of relying on the list the question was made from.
    active_ = {second};
    asked_->finish(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !QFileInfo::exists(first); }));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_TRUE(saves_.isEmpty());
}

// A take that begins while the offer lists the folders (its folder made after the active ones
// were read) is recorded into, not interrupted: it is neither tested nor offered.
TEST_F(RecordingRecoveryTest, ATakeBegunWhileTheFoldersAreListedIsLeftAlone)
{
    const QString left = take("1", std::nullopt);
    recording_fixtures::writeMovie(piece(left, RecordingTakeTrack::video), 5);
    const QString begun = take("2", RecordingManifest::State::recording);
    recording_fixtures::writeMovie(piece(begun, RecordingTakeTrack::video), 5);
    RecordingRecovery::Services made = services();
    int asked = 0;
    // The first reading finds nothing in use and each later one reports the new take. The offer
    // must therefore read the active takes again after listing the folders, or "2" would be tested
    // and counted in the question.
    made.active = [&] { return ++asked == 1 ? QStringList() : QStringList{begun}; };
    QStringList tested;
    // Answers yes to everything, so a take that is missing from the question was left out before
    // its test and not because of its result.
    made.test = [&tested](const QString& folder) {
        tested << QFileInfo(folder).fileName();
        return true;
    };
    offerNow(made);
    EXPECT_EQ(tested, QStringList{"1"});
    ASSERT_TRUE(asked_);
    EXPECT_EQ(asked_->text().message, "A recording was interrupted");
    asked_->finish(true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !saves_.isEmpty(); }));
    EXPECT_EQ(saves_, QStringList{"1"});
    EXPECT_TRUE(QFileInfo::exists(begun));
}

TEST_F(RecordingRecoveryTest, ATestWithoutAnAnswerInTimeCountsAsRecoverable)
{
    const QString slow = take("1", RecordingManifest::State::recording);
    // The test function blocks until the promise is set, while this thread goes on and moves the
    // clock; the tests of takes therefore run on another thread. The future and the flag are
    // captured by value, so they stay valid for that thread even if this test ends early.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto started = std::make_shared<std::atomic<bool>>(false);
    RecordingRecovery::Services made = services();
    made.test = [released, started](const QString&) {
        *started = true;
        released.wait();
        return false;
    };
    bool done = false;
    RecordingRecovery::offer(made, [&] { done = true; });
    // The clock is moved only once the test is running, so it is a started test that fails to
    // answer and not one still waiting its turn.
    ASSERT_TRUE(testing_support::waitUntil([&] { return started->load(); }));
    // One millisecond short of the limit the offer must still be waiting; the next millisecond
    // ends it. This pins the limit exactly, without real waiting.
    advance(platform::seconds(RecordingRecovery::limitSeconds) - 1ms);
    EXPECT_FALSE(done);
    advance(1ms);
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    // Lets the blocked thread go. Its answer is false, which in time would have meant deleting the
    // take unasked; too late, it no longer counts.
    release->set_value();
    ASSERT_TRUE(asked_);
    EXPECT_EQ(asked_->text().message, "A recording was interrupted");
    EXPECT_TRUE(QFileInfo::exists(slow));

    // Within the limit the answer decides.
    Outcome outcome = Outcome::noAnswer;
    bool checked = false;
    RecordingRecovery::check(platform().scheduler(), slow, 3, [](const QString&) { return false; },
                             [&](Outcome o) {
                                 outcome = o;
                                 checked = true;
                             });
    ASSERT_TRUE(testing_support::waitUntil([&] { return checked; }));
    EXPECT_EQ(outcome, Outcome::notRecoverable);
}

TEST_F(RecordingRecoveryTest, NothingLeftAsksNothingAndTheLaunchOfferIsScheduledOnce)
{
    // With no takes in the folder the offer still reports its end, only without a question.
    offerNow(services());
    EXPECT_FALSE(asked_);

    int tests = 0;
    take("1", RecordingManifest::State::recording);
    RecordingRecovery::Services made = services();
    made.test = [&tests](const QString&) {
        ++tests;
        return true;
    };
    RecordingRecovery::offerAfterLaunch(made);
    RecordingRecovery::offerAfterLaunch(made);
    // True as soon as the offer is scheduled, well before the delay is over and any take is
    // tested.
    EXPECT_TRUE(RecordingRecovery::offered());
    advance(platform::seconds(RecordingRecovery::delaySeconds) - 1ms);
    EXPECT_FALSE(asked_);
    advance(1ms);
    ASSERT_TRUE(testing_support::waitUntil([&] { return bool(asked_); }));
    // Leaves time for a second offer to run, had the second call scheduled one; the single take
    // would then be tested twice.
    advance(10s);
    EXPECT_EQ(tests, 1);
}

// The program runs on without a window, so a take whose save failed is offered again when a later
// launch reaches it; a take still in an open question, or being saved, is not asked about twice.
TEST_F(RecordingRecoveryTest, ALaterLaunchOffersWhatWasLeftSince)
{
    const QString first = take("1", std::nullopt);
    recording_fixtures::writeMovie(piece(first, RecordingTakeTrack::video), 5);
    const RecordingRecovery::Services made = services();
    // Whether the launch offer was scheduled is kept for the whole process, so it depends on the
    // tests that ran before this one. Both branches end with the question about "1" open.
    if (!RecordingRecovery::offered()) {
        // Before the launch offer has run, a later launch leaves the offer to it.
        bool done = false;
        RecordingRecovery::offerAtRelaunch(made, [&] { done = true; });
        // The end is reported within the call itself, since there is nothing to list or test.
        EXPECT_TRUE(done);
        EXPECT_FALSE(asked_);
        RecordingRecovery::offerAfterLaunch(made);
        advance(platform::seconds(RecordingRecovery::delaySeconds));
        ASSERT_TRUE(testing_support::waitUntil([&] { return bool(asked_); }));
    } else {
        offerNow(made);
    }
    ASSERT_TRUE(asked_);
    // Keeps the first question open and empties asked_, so that the next question can be told from
    // this one.
    const std::shared_ptr<RecordingQuestion> atLaunch = std::exchange(asked_, nullptr);

    // A save fails while that question is open; a later launch asks about that take alone.
    const QString second = take("2", RecordingManifest::State::stopped);
    recording_fixtures::writeMovie(piece(second, RecordingTakeTrack::video), 5);
    bool done = false;
    RecordingRecovery::offerAtRelaunch(made, [&] { done = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    ASSERT_TRUE(asked_);
    // The wording for one recording shows that "1", still in the open question, was not counted
    // again.
    EXPECT_EQ(asked_->text().message, "A recording was interrupted");
    asked_->finish(true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !saves_.isEmpty(); }));
    EXPECT_EQ(saves_, QStringList{"2"});
    // The save of "2" has not ended yet, and still "1" starts: saves wait for each other within
    // one question, not across two. Each question holds a single take, so ending its save starts
    // no other.
    atLaunch->finish(true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return saves_.size() == 2; }));
    EXPECT_EQ(saves_.last(), "1");
    // Both saves end.
    for (const std::function<void()>& finished : finishers_)
        finished();

    // While both are being saved, a later launch asks nothing.
    active_ = {first, second};
    asked_.reset();
    done = false;
    RecordingRecovery::offerAtRelaunch(made, [&] { done = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    EXPECT_FALSE(asked_);
    EXPECT_EQ(saves_.size(), 2);
}

} // namespace
