/*
 * Runs transfer jobs against simulated copies, volumes and clocks and checks their phases,
 * progress, files and notes at moments the test fixes. A job is scanned, waits its turn in the
 * queue and is copied on another thread; a block hook holds that thread while the test looks. An
 * item is copied under a hidden, noted name and takes its own name when complete, so names and
 * CopyLeftovers::noted() are checked together. Hooks capture locals by reference: they must be
 * cleared, or have no copy left to call them, before those locals go.
 */
#include "explorer/explorer_app.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/copy_engine.h"
#include "explorer/fileops/copy_leftovers.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/transfer_control.h"
#include "explorer/fileops/transfer_records.h"
#include "explorer/transfer_fixture.h"
#include "explorer/views/quit_progress_window.h"
#include "platform/file_system.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_trash.h"
#include "platform/sim/sim_volumes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using explorer_testing::BlockGate;
using explorer_testing::TransferTest;

QByteArray bytes(qsizetype size, char fill = 'b')
{
    return QByteArray(size, fill);
}

// The copies under a hidden name in `folder`, as paths.
QStringList hiddenIn(const QString& folder)
{
    // Hidden and System are asked for because QDir otherwise leaves out dot names and broken
    // links.
    QStringList found;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (CopyLeftovers::isHiddenName(name))
            found.append(folder + "/" + name);
    }
    return found;
}

// The first job is held in the third of its 64 blocks, so the second can be seen waiting with
// nothing of it written. Waiting for the second job's end covers both, since it starts only after
// the first has ended.
TEST_F(TransferTest, JobsRunOneAtATimeInTheOrderTheyCame)
{
    makeFile("one/a.bin", bytes(256 * 1024));
    makeFile("two/b.txt", "b");
    makeFolder("dest");
    fileCopy().setBlockSize(4096);
    BlockGate gate;
    gate.install(fileCopy(), 3);

    const auto first = start({path("one/a.bin")}, path("dest"));
    const auto second = start({path("two/b.txt")}, path("dest"));
    ASSERT_TRUE(gate.waitUntilHeld());
    EXPECT_EQ(first->phase(), TransferJob::Phase::running);
    EXPECT_EQ(second->phase(), TransferJob::Phase::queued);
    // waiting() leaves out the running job, so only the second of the two is in it.
    EXPECT_EQ(queue().waiting().size(), 1);
    EXPECT_FALSE(QFile::exists(path("dest/b.txt")));

    gate.release();
    ASSERT_TRUE(waitForEnd(second));
    EXPECT_EQ(ended, (QStringList{"job 1", "job 2"}));
    EXPECT_EQ(first->phase(), TransferJob::Phase::done);
    EXPECT_EQ(second->phase(), TransferJob::Phase::done);
    EXPECT_EQ(contents("dest/a.bin"), bytes(256 * 1024));
    EXPECT_EQ(first->copiedBytes(), 256 * 1024);
    EXPECT_EQ(first->results(), QStringList{path("dest/a.bin")});
    // pairs() keeps the source beside the path it got, results() the new path alone. Both are
    // empty for the cancelled and failed jobs checked further down.
    EXPECT_EQ(first->pairs(), (QList<FilePair>{{path("one/a.bin"), path("dest/a.bin")}}));
    EXPECT_EQ(queue().running(), nullptr);
}

TEST_F(TransferTest, ACancelledWaitingJobEndsAtOnceWithoutTouchingAFile)
{
    makeFile("one/a.bin", bytes(64 * 1024));
    makeFile("two/b.txt", "b");
    makeFolder("dest");
    fileCopy().setBlockSize(4096);
    BlockGate gate;
    gate.install(fileCopy(), 2);

    const auto first = start({path("one/a.bin")}, path("dest"));
    const auto second = start({path("two/b.txt")}, path("dest"));
    ASSERT_TRUE(gate.waitUntilHeld());
    // Cancelling a waiting job needs no answer from the copying thread: the phase, `ended` and
    // waiting() have all changed when cancel() returns, with the first job still held.
    second->cancel();
    EXPECT_EQ(second->phase(), TransferJob::Phase::cancelled);
    EXPECT_EQ(ended, QStringList{"job 2"});
    EXPECT_TRUE(queue().waiting().isEmpty());

    gate.release();
    ASSERT_TRUE(waitForEnd(first));
    EXPECT_EQ(entries("dest"), QStringList{"a.bin"});
}

TEST_F(TransferTest, PauseHoldsTheCopyAtItsNextBlockAndResumeGoesOnWithTheSameFile)
{
    const QByteArray data = bytes(512 * 1024, 'p');
    makeFile("a.bin", data);
    makeFolder("dest");
    fileCopy().setBlockSize(4096);
    BlockGate gate;
    gate.install(fileCopy(), 5);

    const auto job = start({path("a.bin")}, path("dest"));
    ASSERT_TRUE(gate.waitUntilHeld());
    // The pause is set while the fifth block is held, so it takes effect before the sixth.
    job->togglePause();
    EXPECT_TRUE(job->isPaused());
    // The speed drops to 0 at the pause itself, without a poll, and without a speed there is no
    // time left to give.
    EXPECT_EQ(job->bytesPerSecond(), 0);
    EXPECT_FALSE(job->secondsLeft().has_value());
    gate.release();

    // The block under way is written; then the copying thread waits at the gate.
    ASSERT_TRUE(testing_support::waitUntil([&] { return job->control().isWaiting(); }));
    EXPECT_EQ(gate.calls(), 5);
    // The hook runs before its block is counted: four blocks were reported during the hold, and
    // the fifth brings the count to 5 * 4096 = 20480 bytes.
    EXPECT_EQ(job->control().progress().bytes, 5 * 4096);
    EXPECT_EQ(job->control().progress().currentFile, "a.bin");
    EXPECT_EQ(job->phase(), TransferJob::Phase::running);

    job->togglePause();
    ASSERT_TRUE(waitForEnd(job));
    EXPECT_EQ(job->phase(), TransferJob::Phase::done);
    EXPECT_EQ(contents("dest/a.bin"), data);
}

TEST_F(TransferTest, CancelStopsTheCopyRemovesThePartialTargetAndKeepsEarlierItems)
{
    struct Case {
        const char* what;
        bool pausedFirst;
        bool move;
    };
    const Case cases[] = {
        {"running copy", false, false},
        {"paused copy", true, false},
        {"move across volumes", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index of the case, 0 to 2, names a folder of its own, so that no case meets the
        // files of another.
        const QString dir = QStringLiteral("case-%1").arg(&c - cases);
        const QString first = makeFile(dir + "/first.txt", "first");
        const QString big = makeFile(dir + "/big.bin", bytes(256 * 1024));
        const QString dest = makeFolder(dir + "/dest");
        // On a volume of its own the destination makes a move copy its data; within one volume no
        // block would be copied and the gate would never hold. The unknown capacity keeps the
        // space check out of the way.
        desktop().volumes().mount(dest, "Other", std::nullopt);
        fileCopy().setBlockSize(4096);
        BlockGate gate;
        gate.install(fileCopy(), 4); // first.txt takes one block, big.bin the rest

        ended.clear();
        const auto job = start({first, big}, dest, c.move);
        ASSERT_TRUE(gate.waitUntilHeld());
        if (c.pausedFirst)
            job->togglePause();
        // The cancel comes while the thread is held, so it is seen once the fourth block is let
        // go. In the paused case nobody resumes the job: the cancel alone has to end the pause.
        job->cancel();
        gate.release();
        ASSERT_TRUE(waitForEnd(job));
        // Drops the hook, which points to this round's gate, before the gate goes out of scope.
        fileCopy().reset();

        EXPECT_EQ(job->phase(), TransferJob::Phase::cancelled);
        EXPECT_EQ(entries(dir + "/dest"), QStringList{"first.txt"});
        // The item finished before the cancel stays, but the job offers nothing as placed.
        EXPECT_TRUE(job->pairs().isEmpty());
        EXPECT_TRUE(job->results().isEmpty());
        // A move never lets go of an item whose copy did not end.
        EXPECT_EQ(contents(dir + "/big.bin"), bytes(256 * 1024));
        // first.txt was complete before the cancel, so the move has already removed its source,
        // while a copy leaves it.
        EXPECT_EQ(QFile::exists(first), !c.move);
    }
}

TEST_F(TransferTest, CancelDuringTheScanEndsTheJobWithoutCopying)
{
    makeFile("a.txt", "a");
    makeFolder("dest");
    const auto job = start({path("a.txt")}, path("dest"));
    // The scan runs on its own thread; the cancel is seen when it ends.
    EXPECT_EQ(job->phase(), TransferJob::Phase::scanning);
    // Unlike a waiting job, a scanning one does not end inside cancel(), so its end is waited for.
    job->cancel();
    ASSERT_TRUE(waitForEnd(job));
    EXPECT_EQ(job->phase(), TransferJob::Phase::cancelled);
    EXPECT_TRUE(entries("dest").isEmpty());
}

TEST_F(TransferTest, SpeedIsSmoothedOverThePolls)
{
    // Each poll: seconds since the previous one, bytes copied by then, speed shown after.
    struct Step {
        double after;
        qint64 bytes;
        double speed;
        bool paused = false;
    };
    // The fourth step measures 20 MB in one second against the 10 MB/s shown before: 0.3 * 20 +
    // 0.7 * 10 = 13 MB/s. The pause throws the average away, so the 2 MB of the second after it
    // show as 2 MB/s and are not mixed with the 13.
    const Step steps[] = {
        {0, 0, 0},                                // the first sample measures nothing
        {1, 10'000'000, 10'000'000},              // the first measurement is taken as it is
        {1, 20'000'000, 10'000'000},              // steady: stays
        {1, 40'000'000, 0.3 * 20e6 + 0.7 * 10e6}, // a sudden change moves it three tenths
        {0.5, 45'000'000, 0, true},               // paused: 0, samples still taken
        {0.5, 45'000'000, 0, true},
        {1, 47'000'000, 2'000'000}, // resumed: first interval unsmoothed
        {0, 48'000'000, 2'000'000}, // no time passed: no measurement
    };
    // This job is never queued: the test plays the copying thread, reporting bytes through
    // control(), and takes the samples itself with poll().
    TransferJob job("job", {path("a")}, path("dest"), false);
    job.setTotalBytes(100'000'000);
    job.setPhase(TransferJob::Phase::running);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bytes);
        // Progress is reported only while not paused, as by the copying thread.
        if (!step.paused && job.isPaused())
            job.togglePause();
        // advanceFile() takes the bytes of the file so far, not the bytes added, so the table's
        // running totals go in as they are.
        if (step.bytes != job.control().progress().bytes)
            job.control().advanceFile(step.bytes);
        // The bytes are reported first, then the pause is set, and only then does the clock move,
        // so the whole interval counts as paused.
        if (step.paused && !job.isPaused())
            job.togglePause();
        desktop().manualClock().advance(platform::seconds(step.after));
        job.poll();
        EXPECT_DOUBLE_EQ(job.bytesPerSecond(), step.speed);
        EXPECT_EQ(job.copiedBytes(), step.bytes);
    }
}

TEST_F(TransferTest, DerivedValuesOfAJob)
{
    TransferJob job("job", {path("a")}, path("dest"), false);
    // The total is still 0 here, and the fraction is then 0 rather than the result of a division
    // by zero.
    EXPECT_EQ(job.fraction(), 0);
    job.setTotalBytes(1000);
    job.setPhase(TransferJob::Phase::running);
    job.control().advanceFile(250);
    job.poll();
    EXPECT_EQ(job.fraction(), 0.25);
    EXPECT_FALSE(job.secondsLeft()) << "no speed measured yet";
    desktop().manualClock().advance(platform::seconds(1));
    job.control().advanceFile(500);
    job.poll();
    ASSERT_TRUE(job.secondsLeft());
    // The second between the two polls brought 250 bytes and 500 of 1000 are left: 500 / 250 = 2
    // seconds.
    EXPECT_DOUBLE_EQ(*job.secondsLeft(), 2);

    // 100 hours or more is no estimate.
    TransferJob slow("slow", {path("a")}, path("dest"), false);
    // At 2 bytes a second, the 720000 bytes left after the second poll take 360000 seconds. That
    // is exactly 100 hours, the lowest value that gives no estimate.
    slow.setTotalBytes(360000 * 2 + 2);
    slow.setPhase(TransferJob::Phase::running);
    slow.poll();
    desktop().manualClock().advance(platform::seconds(1));
    slow.control().advanceFile(2);
    slow.poll();
    EXPECT_FALSE(slow.secondsLeft());
}

TEST_F(TransferTest, PollsComeEveryThreeTenthsOfASecondWhileTheJobRuns)
{
    makeFile("a.bin", bytes(64 * 1024));
    makeFolder("dest");
    fileCopy().setBlockSize(4096);
    BlockGate gate;
    gate.install(fileCopy(), 4);
    const auto job = start({path("a.bin")}, path("dest"));
    ASSERT_TRUE(gate.waitUntilHeld());
    EXPECT_EQ(job->copiedBytes(), 0) << "polled once as the copy started";
    // control().progress() is the copying thread's live count, whereas copiedBytes() stands still
    // between polls. Waiting for the live count shows that the 0 seen next is an old sample and
    // not a copy that has yet to begin.
    ASSERT_TRUE(testing_support::waitUntil([&] { return job->control().progress().bytes > 0; }));
    // Time passes only through the manual scheduler: 0.29 seconds are just short of the next poll,
    // and the 0.01 after them complete the 0.3.
    desktop().manualScheduler().advance(platform::seconds(0.29));
    EXPECT_EQ(job->copiedBytes(), 0);
    desktop().manualScheduler().advance(platform::seconds(0.01));
    // The fourth block is held and not yet counted, so the poll sees the three before it, 12288
    // bytes.
    EXPECT_EQ(job->copiedBytes(), 3 * 4096);
    EXPECT_EQ(job->currentFile(), "a.bin");
    gate.release();
    ASSERT_TRUE(waitForEnd(job));
    // The scheduler is not moved again, so the full count has to come with the job's end and not
    // from a further poll.
    EXPECT_EQ(job->copiedBytes(), 64 * 1024);
}

TEST_F(TransferTest, NotEnoughSpaceFailsBeforeCopyingAndAnUnknownCapacityDoesNot)
{
    makeFile("a.bin", bytes(3000));
    const QString dest = makeFolder("Stick");
    // With 1200 bytes free, the 3000 of a.bin do not fit. The message shows both in whole KB of
    // 1000 bytes, so 1200 reads as 1 KB.
    desktop().volumes().mount(dest, "Stick", 1200);
    const auto refused = start({path("a.bin")}, dest);
    ASSERT_TRUE(waitForEnd(refused));
    EXPECT_EQ(refused->phase(),
              TransferJob::Phase::failedWith(
                  "There is not enough space on “Stick”: 3 KB needed, 1 KB free."));
    EXPECT_TRUE(entries("Stick").isEmpty());

    desktop().volumes().setAvailableCapacity("Stick", std::nullopt);
    const auto copied = start({path("a.bin")}, dest);
    ASSERT_TRUE(waitForEnd(copied));
    EXPECT_EQ(copied->phase(), TransferJob::Phase::done);
}

TEST(ByteCountTest, SizesInDecimalUnits)
{
    // Units are powers of 1000, and rounding decides the unit: 999499 is 999 KB, but 999500 rounds
    // to 1000 KB and so becomes 1 MB. In these cases MB show one decimal at most and GB two,
    // without zeros at the end: 2147483648 gives 2.15 GB, 1200000000 gives 1.2 GB.
    const std::pair<qint64, const char*> cases[] = {
        {0, "Zero KB"},          {1, "1 byte"},           {999, "999 bytes"},
        {1000, "1 KB"},          {1499, "1 KB"},          {999499, "999 KB"},
        {999500, "1 MB"},        {1234567, "1.2 MB"},     {1200000000, "1.2 GB"},
        {2147483648, "2.15 GB"}, {3000000000000, "3 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteCount::fileText(bytes), text) << bytes;
}

TEST_F(TransferTest, MovesWithinAVolumeCopyNothing)
{
    makeFile("from/a.txt", "a");
    makeFile("from/Photos/p.jpg", "p");
    makeFolder("to");
    const auto job = start({path("from/a.txt"), path("from/Photos")}, path("to"), true);
    ASSERT_TRUE(waitForEnd(job));
    EXPECT_EQ(job->phase(), TransferJob::Phase::done);
    // Items moved within a volume add no bytes to the total, so fraction() stays 0 even for a job
    // that is done. The phase, not the fraction, tells that such a job has ended.
    EXPECT_EQ(job->totalBytes(), 0);
    EXPECT_EQ(job->copiedBytes(), 0);
    EXPECT_EQ(job->fraction(), 0);
    EXPECT_EQ(entries("to"), (QStringList{"Photos", "a.txt"}));
    EXPECT_TRUE(entries("from").isEmpty());

    // Into the folder they are in already: nothing to do.
    const auto again = start({path("to/a.txt")}, path("to"), true);
    ASSERT_TRUE(waitForEnd(again));
    EXPECT_EQ(again->phase(), TransferJob::Phase::done);
    // The job is done and not failed, but no item got a new path, so none is offered.
    EXPECT_TRUE(again->pairs().isEmpty());
    EXPECT_TRUE(again->results().isEmpty());
}

TEST_F(TransferTest, RefusalsOfTheEngine)
{
    makeFile("Photos/Trip/p.jpg", "p");
    makeLink("into-trip", path("Photos/Trip"));
    makeFile("a.txt", "a");
    struct Case {
        const char* what;
        QStringList sources;
        QString destination;
        bool move;
        QString message;
    };
    // In the two link cases the destination lies outside Photos by its path and inside it once the
    // link is followed, so comparing path texts would not be enough. In the last case the byte
    // 0xE9 is not valid UTF-8 at that place, and the message shows it escaped as \xE9.
    const Case cases[] = {
        {"folder into its subfolder",
         {path("Photos")},
         path("Photos/Trip"),
         false,
         "Cannot move or copy “Photos” into itself."},
        {"folder into itself",
         {path("Photos")},
         path("Photos"),
         false,
         "Cannot move or copy “Photos” into itself."},
        {"through a link",
         {path("Photos")},
         path("into-trip"),
         false,
         "Cannot move or copy “Photos” into itself."},
        {"moved through a link",
         {path("Photos")},
         path("into-trip"),
         true,
         "Cannot move or copy “Photos” into itself."},
        {"missing source",
         {path("gone.txt")},
         path("Photos"),
         false,
         "Could not copy “gone.txt”: No such file or directory."},
        {"missing source whose name is no text",
         {path(platform::decodePath("gon\xe9.txt"))},
         path("Photos"),
         false,
         "Could not copy “gon\\xE9.txt”: No such file or directory."},
    };
    // A refused job must leave the destination untouched, so the listing is kept to compare with
    // after each case.
    const auto before = entries("Photos/Trip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto job = start(c.sources, c.destination, c.move);
        ASSERT_TRUE(waitForEnd(job));
        EXPECT_EQ(job->phase(), TransferJob::Phase::failedWith(c.message));
        EXPECT_EQ(entries("Photos/Trip"), before);
        EXPECT_TRUE(job->pairs().isEmpty());
    }
}

TEST_F(TransferTest, ACopyNeverReplacesAnItemAtTheDestination)
{
    makeFile("a.txt", "new");
    makeFile("dest/a.txt", "old");
    const auto job = start({path("a.txt")}, path("dest"));
    ASSERT_TRUE(waitForEnd(job));
    EXPECT_EQ(contents("dest/a.txt"), "old");
    // The number goes before the extension, and results() gives the name really used, not the one
    // asked for.
    EXPECT_EQ(contents("dest/a 2.txt"), "new");
    EXPECT_EQ(job->results(), QStringList{path("dest/a 2.txt")});
}

TEST_F(TransferTest, FaultsLeaveEarlierItemsAndRemoveOnlyThePartialTarget)
{
    struct Case {
        const char* what;
        std::function<void(platform::SimFileCopy&)> fault;
        QString message;
        bool move;
    };
    // The limits count over the whole job. first.txt takes 5 bytes, so 5 + 70000 fails 30000 bytes
    // into the album's second picture and 5 + 9000 fails within its first. The message names the
    // album, the item that was asked for, and not the picture that failed.
    const Case cases[] = {
        {"disk full mid-file", [](auto& copy) { copy.failWritesAfter(5 + 70000, ENOSPC); },
         "Could not copy “Album”: No space left on device.", false},
        {"read error", [](auto& copy) { copy.failReadsAfter(5 + 9000, EIO); },
         "Could not copy “Album”: Input/output error.", false},
        {"disk full in a move across volumes",
         [](auto& copy) { copy.failWritesAfter(5 + 70000, ENOSPC); },
         "Could not copy “Album”: No space left on device.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = QStringLiteral("case-%1").arg(&c - cases);
        const QString first = makeFile(dir + "/first.txt", "first");
        const QString album = makeFolder(dir + "/Album");
        makeFile(dir + "/Album/1.jpg", bytes(40000, '1'));
        makeFile(dir + "/Album/2.jpg", bytes(40000, '2'));
        const QString dest = makeFolder(dir + "/dest");
        desktop().volumes().mount(dest, "Other", std::nullopt);
        // Someone else puts a file into the half-made copy (under its hidden name) while it
        // runs: what is left of it then takes the item's name, so that nothing of theirs stays
        // hidden.
        int blocks = 0;
        // first.txt takes the first block, so at the second the album's hidden folder is there and
        // hiddenIn(dest) finds it.
        fileCopy().setBlockHook([&](qint64) {
            if (++blocks == 2)
                QFile(hiddenIn(dest).value(0) + "/theirs.txt").open(QIODevice::WriteOnly);
        });
        c.fault(fileCopy());

        const auto before = entries(dir + "/Album");
        const auto job = start({first, album}, dest, c.move);
        ASSERT_TRUE(waitForEnd(job));
        // The hook refers to `blocks` and `dest` of this round, so it is dropped before they go
        // out of scope.
        fileCopy().reset();

        EXPECT_EQ(job->phase(), TransferJob::Phase::failedWith(c.message));
        EXPECT_EQ(entries(dir + "/dest"), (QStringList{"Album", "first.txt"}));
        // The pictures written so far are gone again; the folder stays only because of the file
        // the job did not put there.
        EXPECT_EQ(entries(dir + "/dest/Album"), QStringList{"theirs.txt"});
        EXPECT_EQ(contents(dir + "/dest/first.txt"), "first");
        EXPECT_TRUE(job->pairs().isEmpty());
        EXPECT_TRUE(job->results().isEmpty());
        // This holds for the move as well: first.txt was complete and may leave its source, the
        // album was not.
        EXPECT_EQ(entries(dir + "/Album"), before);
        // The leftover now has an ordinary name, so its note must be gone too, or a later start
        // would look for a copy that is no longer hidden.
        EXPECT_TRUE(CopyLeftovers::noted().isEmpty());
    }
}

TEST_F(TransferTest, ShortWritesStillCopyEverything)
{
    QByteArray data;
    // Neighbouring bytes differ and the pattern repeats only after 256, so a piece lost or written
    // twice after a short write shows in the comparison, which a file of one repeated byte would
    // reveal only by its length.
    for (int i = 0; i < 100000; ++i)
        data.append(char(i * 7));
    makeFile("a.bin", data);
    makeFolder("dest");
    fileCopy().setShortWrites(true);
    const auto job = start({path("a.bin")}, path("dest"));
    ASSERT_TRUE(waitForEnd(job));
    EXPECT_EQ(job->phase(), TransferJob::Phase::done);
    EXPECT_EQ(contents("dest/a.bin"), data);
}

TEST_F(TransferTest, AMoveAcrossVolumesLetsGoOfTheSourceOnlyAfterACompleteCopy)
{
    makeFile("from/Album/1.jpg", "one");
    makeLink("from/Album/cover", "1.jpg");
    const QString dest = makeFolder("Stick");
    desktop().volumes().mount(dest, "Stick", std::nullopt);
    const auto job = start({path("from/Album")}, dest, true);
    ASSERT_TRUE(waitForEnd(job));
    EXPECT_EQ(job->phase(), TransferJob::Phase::done);
    // Only the three bytes of "one" count; the link adds nothing to the total.
    EXPECT_EQ(job->totalBytes(), 3);
    EXPECT_TRUE(entries("from").isEmpty());
    EXPECT_EQ(contents("Stick/Album/1.jpg"), "one");
    // The link is copied as a link with its relative target, so it leads to the picture beside it
    // in the copy and not back to the folder that was moved away.
    EXPECT_EQ(QFile::symLinkTarget(path("Stick/Album/cover")), path("Stick/Album/1.jpg"));
}

TEST_F(TransferTest, AFailedJobLeavesWhatItPlacedButOffersNoneOfIt)
{
    makeFile("a.txt", "a");
    makeFile("b.bin", bytes(9000));
    makeFolder("dest");
    // The byte of a.txt counts first, so b.bin fails after 100 of its 9000 bytes, when a.txt is
    // already in place.
    fileCopy().failWritesAfter(1 + 100, ENOSPC);
    const auto job = start({path("a.txt"), path("b.bin")}, path("dest"));
    ASSERT_TRUE(waitForEnd(job));
    ASSERT_EQ(job->phase().value(), TransferJob::Phase::failed);
    EXPECT_EQ(entries("dest"), QStringList{"a.txt"});
    EXPECT_TRUE(job->pairs().isEmpty());
    EXPECT_TRUE(job->results().isEmpty());
}

TEST_F(TransferTest, ACopyIsHiddenAndNotedUntilCompleteThenTakesItsName)
{
    struct Case {
        const char* what;
        QString item;
    };
    makeFile("big.bin", bytes(64 * 1024));
    makeFile("Album/1.jpg", bytes(20000, '1'));
    makeFile("Album/2.jpg", bytes(20000, '2'));
    makeFile("dest/big.bin", "taken");
    const Case cases[] = {{"file, its name taken", "big.bin"}, {"folder", "Album"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = entries("dest");
        fileCopy().setBlockSize(4096);
        BlockGate gate;
        gate.install(fileCopy(), 3);
        const auto job = start({path(c.item)}, path("dest"));
        ASSERT_TRUE(gate.waitUntilHeld());

        // Half made: nothing under the item's name, one hidden copy, noted.
        EXPECT_EQ(entries("dest").size(), before.size() + 1);
        const QStringList hidden = hiddenIn(path("dest"));
        ASSERT_EQ(hidden.size(), 1);
        // The note holds the full path of the hidden copy, which is what a later start needs to
        // find it in whatever folder it lies.
        EXPECT_EQ(CopyLeftovers::noted(), hidden);

        gate.release();
        ASSERT_TRUE(waitForEnd(job));
        fileCopy().reset();
        EXPECT_EQ(job->phase(), TransferJob::Phase::done);
        EXPECT_TRUE(hiddenIn(path("dest")).isEmpty());
        EXPECT_TRUE(CopyLeftovers::noted().isEmpty());
        // Still one entry more than before the job: the hidden copy has become the named one, and
        // no second entry is left beside it.
        EXPECT_EQ(entries("dest").size(), before.size() + 1);
        // For big.bin the name is taken, so the job must report a new one, "big 2.bin", and not
        // the item that was there already.
        EXPECT_FALSE(before.contains(FileNames::nameOf(job->results().value(0))));
    }
    EXPECT_EQ(contents("dest/big.bin"), "taken");
    EXPECT_EQ(contents("dest/big 2.bin"), bytes(64 * 1024));
    EXPECT_EQ(contents("dest/Album/2.jpg"), bytes(20000, '2'));
}

TEST_F(TransferTest, ShutDownEndsEveryJobAndLetsTheRunningOneTakeBackItsPart)
{
    makeFile("first.txt", "first");
    makeFile("Album/1.jpg", bytes(40000, '1'));
    makeFile("Album/2.jpg", bytes(40000, '2'));
    makeFile("later.txt", "later");
    makeFolder("dest");
    fileCopy().setBlockSize(4096);
    BlockGate gate;
    gate.install(fileCopy(), 4); // first.txt takes one block, the album the rest

    const auto running = start({path("first.txt"), path("Album")}, path("dest"));
    const auto waiting = start({path("later.txt")}, path("dest"));
    ASSERT_TRUE(gate.waitUntilHeld());
    // Held by a pause, so that the shut-down's cancel is what lets it go on.
    running->togglePause();
    gate.release();
    ASSERT_TRUE(testing_support::waitUntil([&] { return running->control().isWaiting(); }));

    // The shut-down's cancel also wakes the paused thread, which then has up to a minute to remove
    // the half-made album. `ended` tells that it came back in time and left no part behind.
    EXPECT_EQ(queue().shutDown(std::chrono::minutes(1)), TransferQueue::Ending::ended);
    EXPECT_EQ(running->phase(), TransferJob::Phase::cancelled);
    EXPECT_EQ(waiting->phase(), TransferJob::Phase::cancelled);
    EXPECT_EQ(queue().running(), nullptr);
    EXPECT_EQ(entries("dest"), QStringList{"first.txt"});
    EXPECT_TRUE(running->pairs().isEmpty());
    EXPECT_TRUE(CopyLeftovers::noted().isEmpty());
    // Both stay noted as unfinished, for the next start to say.
    const QList<TransferRecords::Record> unfinished =
        TransferRecords::noted(TransferRecords::journalPath());
    // The records come in the order the jobs were queued, although the waiting job was the first
    // to end.
    ASSERT_EQ(unfinished.size(), 2);
    EXPECT_EQ(unfinished[0].id, running->id());
    EXPECT_EQ(unfinished[0].count, 2);
    EXPECT_EQ(unfinished[0].firstItem, path("first.txt"));
    EXPECT_EQ(unfinished[0].destination, path("dest"));
    EXPECT_FALSE(unfinished[0].move);
    EXPECT_EQ(unfinished[1].id, waiting->id());

    // Nothing starts any more, and nothing is noted.
    const auto late = start({path("later.txt")}, path("dest"));
    EXPECT_EQ(late->phase(), TransferJob::Phase::cancelled);
    // The waiting job ends first, as it needs no thread to answer; job 1 follows when its thread
    // is back. Job 3 ends on being queued, and its onFinish is called all the same.
    EXPECT_EQ(ended, (QStringList{"job 2", "job 1", "job 3"}));
    EXPECT_EQ(entries("dest"), QStringList{"first.txt"});
    EXPECT_EQ(TransferRecords::noted(TransferRecords::journalPath()).size(), 2);
}

TEST_F(TransferTest, AtTheShutDownsBoundTheCopyIsLeftHiddenForTheNextStart)
{
    makeFile("Album/1.jpg", bytes(40000, '1'));
    makeFile("Album/2.jpg", bytes(40000, '2'));
    makeFolder("dest");
    fileCopy().setBlockSize(4096);
    // The copying thread is held in its third block until the queue gives up on it.
    std::atomic<int> blocks{0};
    std::atomic<bool> held{false};
    std::shared_ptr<TransferControl> control;
    fileCopy().setBlockHook([&](qint64) {
        if (++blocks != 3)
            return;
        held = true;
        // The deadline keeps a failing test from hanging: after a minute the thread goes on even
        // if the queue never gave up on it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!control->isAbandoned() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    });
    const auto job = start({path("Album")}, path("dest"));
    control = job->sharedControl();
    ASSERT_TRUE(testing_support::waitUntil([&] { return held.load(); }));

    // The first bound is the time the cancelled copy gets to take its part back, the second the
    // time its thread gets to return once it is abandoned. With 0 for the first, the queue gives
    // up on the copy, and the thread then returns without removing its part.
    EXPECT_EQ(queue().shutDown(std::chrono::milliseconds(0), std::chrono::minutes(1)),
              TransferQueue::Ending::abandoned);
    EXPECT_TRUE(control->isAbandoned());
    // Only a hidden copy is left, noted for a later start.
    const QStringList hidden = hiddenIn(path("dest"));
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_EQ(entries("dest").size(), 1);
    EXPECT_EQ(CopyLeftovers::noted(), hidden);
    fileCopy().reset();

    // This is the next start's step: it removes the noted copy, returns how many went, and clears
    // the note. The source album is not touched.
    EXPECT_EQ(CopyLeftovers::removeLeftovers(), 1);
    EXPECT_TRUE(entries("dest").isEmpty());
    EXPECT_TRUE(CopyLeftovers::noted().isEmpty());
    EXPECT_EQ(entries("Album"), (QStringList{"1.jpg", "2.jpg"}));
}

TEST_F(TransferTest, AShutDownSaysSoWhenTheCopyingThreadDoesNotComeBack)
{
    makeFile("a.bin", bytes(64 * 1024));
    makeFolder("dest");
    fileCopy().setBlockSize(4096);
    // Held in a block as by a disk that takes its time, whatever the queue asks.
    std::atomic<bool> held{false};
    std::atomic<bool> disk{false};
    fileCopy().setBlockHook([&](qint64) {
        // exchange() returns true from the second block on, so only the first one is held.
        if (held.exchange(true))
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!disk.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    });
    const auto job = start({path("a.bin")}, path("dest"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return held.load(); }));

    // Both bounds are 0 and the hook heeds neither cancel nor abandonment, so the call returns
    // with the thread still in its block. A caller must tell this from `abandoned`, where the
    // thread has returned and writes no more.
    EXPECT_EQ(queue().shutDown(std::chrono::milliseconds(0), std::chrono::milliseconds(0)),
              TransferQueue::Ending::stillRunning);
    EXPECT_TRUE(job->control().isAbandoned());
    // Asked again once the disk answered: the thread is back, the copy left for the next start.
    disk = true;
    EXPECT_EQ(queue().shutDown(std::chrono::milliseconds(0), std::chrono::minutes(1)),
              TransferQueue::Ending::abandoned);
    EXPECT_EQ(CopyLeftovers::noted(), hiddenIn(path("dest")));
    EXPECT_EQ(entries("dest").size(), 1);
    // Nothing of the queue holds the job any more: what its end would reach (a window's panes
    // and their timers) goes now, not when the queue goes at exit.
    EXPECT_EQ(job.use_count(), 1);
    fileCopy().reset();
}

} // namespace

namespace {

// The progress windows of a quit shown right now.
QList<QuitProgressWindow*> shownQuitProgress()
{
    QList<QuitProgressWindow*> shown;
    // topLevelWidgets() also lists windows that are hidden or closed but not yet deleted, hence
    // the check for isVisible().
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QuitProgressWindow*>(window);
            progress && progress->isVisible())
            shown << progress;
    }
    return shown;
}

TEST_F(TransferTest, QuittingWithNoWindowLeftShowsTheTakingBackUntilItEnds)
{
    enum class Then { waits, quitsNow, closesIt };
    struct Case {
        const char* what;
        Then then;
        TransferQueue::Ending ending;
    };
    const Case cases[] = {
        {"the copy takes its part back", Then::waits, TransferQueue::Ending::ended},
        {"the user quits at once", Then::quitsNow, TransferQueue::Ending::abandoned},
        {"the user closes the window", Then::closesIt, TransferQueue::Ending::abandoned},
    };
    makeFile("Album/1.jpg", bytes(40000, '1'));
    makeFile("Album/2.jpg", bytes(40000, '2'));
    fileCopy().setBlockSize(4096);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dest = path(QStringLiteral("dest-%1").arg(++round));
        makeFolder(FileNames::nameOf(dest));
        // The copying thread is held in its third block until the quit cancels it (the copy
        // then takes back its part) or, when the user insists, gives up on it.
        std::atomic<int> blocks{0};
        std::atomic<bool> held{false};
        std::shared_ptr<TransferControl> control;
        // Copied into the hook below, while the rest is captured by reference.
        const bool letGoOnCancel = c.then == Then::waits;
        fileCopy().setBlockHook([&, letGoOnCancel](qint64) {
            if (++blocks != 3)
                return;
            held = true;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            // In the waiting round a cancel is enough to let the thread go on. In the other two it
            // is ignored, which keeps the quit waiting, and its window open, until the user's
            // answer makes the queue abandon the copy.
            while (!control->isAbandoned() && !(letGoOnCancel && control->isCancelled()) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        });
        // Every round needs a new queue, because one that has been shut down starts no more jobs.
        TransferQueue transfers;
        const auto job = std::make_shared<TransferJob>("Copying “Album”",
                                                       QStringList{path("Album")}, dest, false);
        transfers.enqueue(job);
        control = job->sharedControl();
        ASSERT_TRUE(testing_support::waitUntil([&] { return held.load(); }));

        // What the user sees while the quit waits.
        QString message;
        int shownWhileWaiting = 0;
        // endTransfers() does not return until the transfers have ended or been given up, so the
        // look is queued beforehand and runs from the events handled during that wait.
        QTimer::singleShot(0, [&] {
            const QList<QuitProgressWindow*> shown = shownQuitProgress();
            shownWhileWaiting = int(shown.size());
            if (shown.size() != 1)
                return;
            message = shown.first()->messageText();
            if (c.then == Then::quitsNow)
                shown.first()->quitNowButton()->click();
            else if (c.then == Then::closesIt)
                shown.first()->close();
        });
        // Both bounds are a minute, so `abandoned` in the last two cases comes from the click or
        // the close and not from time running out.
        EXPECT_EQ(
            ExplorerApp::endTransfers(transfers, std::chrono::minutes(1), std::chrono::minutes(1)),
            c.ending);
        EXPECT_EQ(shownWhileWaiting, 1);
        EXPECT_TRUE(message.contains("Copying “Album”")) << message.toStdString();
        EXPECT_TRUE(shownQuitProgress().isEmpty());
        // Taken back, or left hidden and noted for the next start: nothing looks complete.
        for (const QString& name : QDir(dest).entryList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot))
            EXPECT_TRUE(CopyLeftovers::isHiddenName(name)) << name.toStdString();
        if (c.then == Then::waits) {
            EXPECT_TRUE(hiddenIn(dest).isEmpty());
        }
        // The hook refers to this round's locals, so it is cleared before they go.
        fileCopy().setBlockHook(nullptr);
        // The two abandoned rounds leave a noted hidden copy; it is removed here so that the next
        // round starts without any.
        CopyLeftovers::removeLeftovers();
    }
}

} // namespace

namespace {

// letTransfersFinish() answers true once the copy has ended, even by a failure, and false when the
// user stops it. A stopped job is still active at that point and is ended by the shutDown() that
// follows.
TEST_F(TransferTest, QuittingLetsTheTransfersGoOnToTheirEndOrAsks)
{
    enum class Then { waits, paused, stops, fails };
    struct Case {
        const char* what;
        Then then;
        bool finished;          // what letTransfersFinish answers
        QString failureShown;   // the text the window shows at the end; empty: none
    };
    const Case cases[] = {
        {"the copy goes on to its end", Then::waits, true, {}},
        {"a paused copy resumes and goes on to its end", Then::paused, true, {}},
        {"the user stops it", Then::stops, false, {}},
        {"the copy fails: said, and the quit waits for the user", Then::fails, true,
         "Copying “Album”: Could not copy “Album”: No space left on device."},
    };
    makeFile("Album/1.jpg", bytes(40000, '1'));
    makeFile("Album/2.jpg", bytes(40000, '2'));
    fileCopy().setBlockSize(4096);
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dest = makeFolder(QStringLiteral("on-%1").arg(++round));
        // The album has 80000 bytes, so the limit of 70005 is passed within the second picture,
        // long after the gate's third block. The window can therefore be seen going on before it
        // shows the failure.
        if (c.then == Then::fails)
            fileCopy().failWritesAfter(5 + 70000, ENOSPC);
        BlockGate gate;
        // With the copy held, the job cannot end before the window has been looked at.
        gate.install(fileCopy(), 3);
        TransferQueue transfers;
        const auto job = std::make_shared<TransferJob>("Copying “Album”",
                                                       QStringList{path("Album")}, dest, false);
        transfers.enqueue(job);
        ASSERT_TRUE(gate.waitUntilHeld());
        // The test never resumes this job itself, so it can reach its end only if
        // letTransfersFinish() does.
        if (c.then == Then::paused)
            job->togglePause();

        QString goingOn;
        QString atTheEnd;
        // What the user sees while the quit waits, and what they do.
        QTimer look;
        look.setInterval(1);
        QObject::connect(&look, &QTimer::timeout, [&] {
            const QList<QuitProgressWindow*> shown = shownQuitProgress();
            if (shown.size() != 1)
                return;
            // An empty `goingOn` marks the first look, which reads the text and acts on it. Later
            // looks only wait for the button to read "Quit", as it does once a failure is shown.
            if (goingOn.isEmpty()) {
                goingOn = shown.first()->messageText();
                // Still paused, it would never end: stopped, so the case fails rather than waits.
                const bool stop = c.then == Then::stops || job->isPaused();
                if (stop)
                    shown.first()->quitNowButton()->click();
                // The gate opens at once unless the user stops the copy. In that case the thread
                // stays held until shutDown() has cancelled it, or the copy might finish first and
                // the phase would be `done`.
                if (!stop || c.then != Then::stops)
                    gate.release();
            } else if (shown.first()->quitNowButton()->text() == "Quit") {
                atTheEnd = shown.first()->messageText();
                shown.first()->quitNowButton()->click();
            }
        });
        look.start();
        EXPECT_EQ(ExplorerApp::letTransfersFinish(transfers), c.finished);
        look.stop();
        EXPECT_TRUE(goingOn.contains("Copying “Album” goes on")) << goingOn.toStdString();
        // Only the failing case has a text here: after a copy that succeeds or is stopped, the
        // window goes without asking for a further click.
        EXPECT_EQ(atTheEnd, c.failureShown);
        EXPECT_TRUE(shownQuitProgress().isEmpty());
        if (c.then == Then::waits || c.then == Then::paused) {
            EXPECT_FALSE(job->isPaused());
            EXPECT_EQ(job->phase(), TransferJob::Phase::done);
            EXPECT_EQ(contents(FileNames::nameOf(dest) + "/Album/2.jpg"), bytes(40000, '2'));
        }
        if (c.then == Then::stops) {
            // The quit then ends it as before: cancelled, its part taken back.
            EXPECT_TRUE(job->isActive());
            // Queued rather than called, so that the gate opens from the events handled while
            // shutDown() waits, when the job is already cancelled.
            QTimer::singleShot(0, [&] { gate.release(); });
        }
        // In the cases that finished, no job is left to cancel, and the answer is `ended` as well.
        EXPECT_EQ(transfers.shutDown(std::chrono::minutes(1)), TransferQueue::Ending::ended);
        if (c.then == Then::stops) {
            EXPECT_EQ(job->phase(), TransferJob::Phase::cancelled);
            EXPECT_TRUE(entries(FileNames::nameOf(dest)).isEmpty());
        }
        // Its end was seen, or was the user's asking: nothing for the next start to say.
        EXPECT_TRUE(TransferRecords::noted(TransferRecords::journalPath()).isEmpty());
        // reset() drops the hook to this round's gate and the write fault, and the block size
        // along with them, so the size is set again for the next round.
        fileCopy().reset();
        fileCopy().setBlockSize(4096);
    }
}

} // namespace
