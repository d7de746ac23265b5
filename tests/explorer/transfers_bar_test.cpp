/*
 * Checks the bar that shows a window's copies, from its text helpers up to a live bar over queued
 * jobs. The first tests build entries and jobs by hand and compare the headline, texts, marks and
 * colours with tables of expected results. The fixture tests send copies through the shared
 * TransferQueue, hold the copying thread with a gate, click the bar's buttons and compare its
 * lines with the jobs. Entries stand newest first, so entry(0) is the last copy sent. Queue, undo
 * record and settings are shared by the process, so the fixture brings them to a known state
 * before and after a test.
 */
#include "explorer/app_settings.h"
#include "explorer/fileops/file_undo.h"
#include "explorer/fileops/transfer_queue.h"
#include "explorer/transfer_fixture.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/transfers_bar.h"
#include "explorer/window/window_state.h"
#include "platform/manual_scheduler.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSet>

using namespace explorer_testing;

namespace {

// Makes a job that no queue runs, so its phase changes only when a test sets it. The title "job"
// is also what a live line shows as its tool tip while no file is under way.
std::shared_ptr<TransferJob> barJob(TransferJob::Phase phase, qint64 total = 0)
{
    auto job = std::make_shared<TransferJob>(QStringLiteral("job"), QStringList{"/a"},
                                             QStringLiteral("/dest"), false);
    job->setTotalBytes(total);
    // A new job already counts as queued: the live line test gets "Waiting in queue" from one that
    // had no phase set.
    if (phase.value() != TransferJob::Phase::queued)
        job->setPhase(phase);
    return job;
}

// Status and job are passed separately so that a test can make them disagree, such as a running
// entry over a finished job. Without a job the entry holds a null pointer. The id is not set here;
// the headline test tells entries apart by it.
TransferEntry barEntry(const QString& title, TransferEntry::Status status,
                       std::shared_ptr<TransferJob> job = nullptr)
{
    TransferEntry entry;
    entry.title = title;
    // The minute reads 05 in a 24-hour time (14:05) and in a 12-hour one (2:05) alike, so the
    // summary test can look for a "5" in either.
    entry.date = QDateTime(QDate(2026, 3, 4), QTime(14, 5));
    entry.status = std::move(status);
    entry.job = std::move(job);
    return entry;
}

using BarPhase = TransferJob::Phase;
const TransferEntry::Status rowRunning{TransferEntry::Status::running, QString()};
const TransferEntry::Status rowDone{TransferEntry::Status::done, QString()};

// Pins the order of choice: the oldest scanning or running job first, then the newest queued one,
// then simply the newest entry. As the list is newest first, "oldest" means the highest index: for
// done, running, scanning the answer is 2, while for done, queued, queued it is 1.
TEST(TransfersBarHeadline, ThePreferredEntryHeadsTheBar)
{
    struct Case {
        const char* what;
        // Newest first: the job's phase, or none for an entry without a job.
        QList<std::optional<BarPhase::Value>> jobs;
        int headline; // -1: none
    };
    const Case cases[] = {
        {"no entries", {}, -1},
        {"only finished entries: the newest",
         {BarPhase::done, BarPhase::cancelled, BarPhase::done},
         0},
        {"a running job under two newer queued ones",
         {BarPhase::queued, BarPhase::queued, BarPhase::running},
         2},
        {"of two busy jobs the older", {BarPhase::done, BarPhase::running, BarPhase::scanning}, 2},
        {"a scanning job before a newer queued one", {BarPhase::queued, BarPhase::scanning}, 1},
        {"no job busy: the newest queued", {BarPhase::done, BarPhase::queued, BarPhase::queued}, 1},
        {"entries without jobs: the newest", {std::nullopt, BarPhase::failed}, 0},
        {"a busy job under an entry without one", {std::nullopt, BarPhase::running}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<TransferEntry> entries;
        // The entries all get the running status, even over a finished job, so the result can
        // depend only on the phases and the order.
        for (const auto& phase : c.jobs)
            entries.append(
                barEntry("entry", rowRunning,
                         phase ? barJob(BarPhase(*phase)) : std::shared_ptr<TransferJob>()));
        const TransferEntry* head = TransfersBar::headline(entries);
        if (c.headline < 0) {
            EXPECT_EQ(head, nullptr);
        } else {
            // A null pointer would be read through in the next check, so the test stops here and
            // the later cases do not run.
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->id, entries[c.headline].id);
        }
    }
}

// Parts are joined by " · " and a part with nothing to tell is left out: speed 0 drops the speed
// but keeps an estimate that is given. Units are decimal, so 12'000'000 bytes read "12 MB". The
// speed is cut, not rounded: 999.99 stays "999 bytes/s" and does not become 1 KB/s.
TEST(TransferJobLineText, DetailsJoinSizesSpeedAndTimeLeft)
{
    const struct {
        const char* what;
        qint64 copied;
        qint64 total;
        bool paused;
        double speed;
        std::optional<double> left;
        const char* text;
    } cases[] = {
        {"all parts", 12'000'000, 40'000'000, false, 3'000'000.9, 9.5,
         "12 MB of 40 MB · 3 MB/s · 9s left"},
        {"speed still 0", 0, 40'000'000, false, 0, std::nullopt, "Zero KB of 40 MB"},
        {"speed 0 with an estimate", 1000, 2000, false, 0, 61, "1 KB of 2 KB · 1m 1s left"},
        {"paused", 5'000, 40'000, true, 0, std::nullopt, "5 KB of 40 KB · Paused"},
        {"speed cut to whole bytes", 0, 10'000, false, 999.99, std::nullopt,
         "Zero KB of 10 KB · 999 bytes/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TransferJobLine::details(c.copied, c.total, c.paused, c.speed, c.left),
                  QString::fromUtf8(c.text));
    }
}

TEST(TransferJobLineText, TimeLeftPicksItsUnitsByTheEstimate)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "1s"},     {0.4, "1s"},     {1.9, "1s"},     {59, "59s"},
        {59.9, "59s"}, {60, "1m"},      {61, "1m 1s"},   {3599, "59m 59s"},
        {3600, "1h"},  {3661, "1h 1m"}, {7260, "2h 1m"}, {90000, "25h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TransferJobLine::timeLeft(c.seconds), QString::fromUtf8(c.text));
    }
}

// The entry's status picks the mark, and a failure whose message is exactly "Cancelled" counts as
// a cancel; one more full stop makes it an ordinary red failure. The size comes from the job's
// total, rounded (1500 bytes read "2 KB"), and stays empty without a job, for a total of 0, and
// for failed or cancelled entries.
TEST(TransferLineSummary, MarkMessageAndSizeFollowTheStatus)
{
    const QColor red(0xff, 0x3b, 0x30);
    const struct {
        const char* what;
        TransferEntry::Status status;
        std::shared_ptr<TransferJob> job;
        const char* mark;
        const char* message;
        bool redMessage;
        const char* size;
    } cases[] = {
        {"running without a job", rowRunning, nullptr, "spinner", "", false, ""},
        {"running, its job over", rowRunning, barJob(BarPhase::done, 1500), "spinner", "", false,
         "2 KB"},
        {"done with a size", rowDone, barJob(BarPhase::done, 1500), "checkmark.circle.fill", "",
         false, "2 KB"},
        {"done, nothing to copy", rowDone, barJob(BarPhase::done, 0), "checkmark.circle.fill", "",
         false, ""},
        {"done without a job", rowDone, nullptr, "checkmark.circle.fill", "", false, ""},
        {"done with a note on what was left out",
         {TransferEntry::Status::done, "1 item was not extracted."},
         nullptr,
         "checkmark.circle.fill",
         "1 item was not extracted.",
         false,
         ""},
        {"cancelled", TransferEntry::Status::failedWith("Cancelled"),
         barJob(BarPhase::cancelled, 900), "minus.circle.fill", "Cancelled", false, ""},
        {"failed", TransferEntry::Status::failedWith("The disk is full."),
         barJob(BarPhase::failedWith("The disk is full."), 900), "xmark.octagon.fill",
         "The disk is full.", true, ""},
        {"a message that only looks like a cancel", TransferEntry::Status::failedWith("Cancelled."),
         nullptr, "xmark.octagon.fill", "Cancelled.", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TransferLine line(barEntry("Copying “a” to b", c.status, c.job));
        EXPECT_TRUE(line.showsSummary());
        EXPECT_EQ(line.mark(), QLatin1String(c.mark));
        EXPECT_EQ(line.messageText(), QString::fromUtf8(c.message));
        // Without a message there is no text to colour, so redMessage is not checked in those
        // rows.
        if (!QString::fromUtf8(c.message).isEmpty()) {
            EXPECT_EQ(line.messageColor() == red, c.redMessage);
        }
        EXPECT_EQ(line.sizeText(), QString::fromUtf8(c.size));
        // Only the failure mark is red; the spinner, the check mark and the cancel mark must
        // differ from it.
        EXPECT_EQ(line.markColor() == red, QLatin1String(c.mark) == "xmark.octagon.fill");
        // The time the transfer was asked for, not when it ended.
        EXPECT_EQ(line.timeText(), TransferLine::timeOfDay(barEntry("", rowDone).date));
        EXPECT_TRUE(line.timeText().contains("5")) << line.timeText().toStdString();
    }
}

// The entry keeps its running status to the end, so it is the job's phase alone that swaps the
// live line for the summary. No events are processed between a phase change and its checks: the
// line has to follow the job directly.
TEST(TransferLineSummary, AnActiveJobShowsItsLiveLineUntilItEnds)
{
    const auto job = barJob(BarPhase::queued);
    TransferLine line(barEntry("Copying “a” to b", rowRunning, job));
    ASSERT_NE(line.jobLine(), nullptr);
    EXPECT_FALSE(line.showsSummary());
    EXPECT_EQ(line.jobLine()->stateText(), "Waiting in queue");
    EXPECT_FALSE(line.jobLine()->showsPauseButton());
    job->setPhase(BarPhase::scanning);
    EXPECT_EQ(line.jobLine()->stateText(), "Calculating…");
    EXPECT_FALSE(line.jobLine()->showsProgress());
    job->setPhase(BarPhase::running);
    EXPECT_TRUE(line.jobLine()->showsProgress());
    EXPECT_TRUE(line.jobLine()->showsPauseButton());
    EXPECT_EQ(line.jobLine()->toolTip(), "job") << "no file under way yet: the title";
    job->finish(BarPhase::done);
    EXPECT_TRUE(line.showsSummary());
}

// The bar over a window whose copies run through the explorer's queue on the simulated
// desktop, where a gate can hold the copying thread mid-file.
class TransfersBarTest : public ExplorerTest {
protected:
    // Turning showTransfers on makes the bar open expanded, which the checks on the list and the
    // Clear button count on.
    TransfersBarTest() : ExplorerTest(Backends::simulated)
    {
        FileUndo::shared().clear();
        AppSettings::shared().setShowTransfers(true);
    }
    // The order matters: jobs are cancelled first, so that a held copy finds itself cancelled when
    // the gate lets it go, and the shared queue must be idle before the objects of this test
    // disappear.
    ~TransfersBarTest() override
    {
        // There is no state to walk if the test ended before openBar().
        if (state_) {
            for (const TransferEntry& entry : state_->transfers())
                if (entry.job)
                    entry.job->cancel();
        }
        // Waiting before this would be in vain when the gate still holds the copying thread, as
        // the queue would stay busy until the wait gave up.
        gate.release();
        const TransferQueue& queue = TransferQueue::shared();
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return !queue.running() && queue.waiting().isEmpty(); }));
        // The bar was built on the state, so it goes first.
        bar_.reset();
        state_.reset();
        QApplication::processEvents();
        fileCopy().reset();
        FileUndo::shared().clear();
        AppSettings::shared().setShowTransfers(false);
    }

    platform::SimFileCopy& fileCopy() { return desktop().fileCopy(); }

    // Must come before state(), entry() and bar(), which read through the pointers set here. Call
    // it once per test: a second call would replace the state while the first bar still stands on
    // it.
    TransfersBar& openBar()
    {
        state_ = std::make_unique<WindowState>(path("src"));
        bar_ = std::make_unique<TransfersBar>(*state_);
        // The size is given by hand because only the drawing test shows the bar.
        bar_->resize(1000, 160);
        return *bar_;
    }
    WindowState& state() { return *state_; }
    // Counts from the newest, so a further send moves earlier entries down by one. Tests keep the
    // id when they need the same entry later.
    const TransferEntry& entry(qsizetype at) { return state_->transfers().at(at); }
    // Lets the queue poll the running job.
    void poll(double seconds = 0.3)
    {
        // The scheduler's clock moves only by this call, so no real time is spent. poll(0) adds no
        // time and just gives pending work a turn.
        desktop().manualScheduler().advance(platform::seconds(seconds));
        QApplication::processEvents();
    }
    // Both conditions are needed, since jobs may still be waiting when none is running. An idle
    // queue does not yet mean that the entries show their outcome, so tests wait for the status as
    // well.
    bool waitForQueue()
    {
        const TransferQueue& queue = TransferQueue::shared();
        return testing_support::waitUntil(
            [&] { return !queue.running() && queue.waiting().isEmpty(); });
    }
    TransfersBar& bar() { return *bar_; }
    // With the bar open: three copies into "dest", the first held by the gate at its third block.
    void startThreeCopies()
    {
        // 64 blocks of 4096 bytes are 262144 bytes, which the lines show as "262 KB".
        makeFile("src/big.bin", QByteArray(64 * 4096, 'b'));
        makeFile("src/second.txt", "2");
        makeFile("src/third.txt", "3");
        makeFolder("dest");
        openBar();
        fileCopy().setBlockSize(4096);
        // Installed before the first send; otherwise the copy could be past its third block, or
        // done, before the gate is in place.
        gate.install(fileCopy(), 3);
        state().send({path("src/big.bin")}, path("dest"));
        state().send({path("src/second.txt")}, path("dest"));
        state().send({path("src/third.txt")}, path("dest"));
        ASSERT_EQ(state().transfers().size(), 3);
        ASSERT_TRUE(gate.waitUntilHeld());
    }

    // The destructor releases it too, so a test may stop at a failed check while a copy is held.
    BlockGate gate;

private:
    std::unique_ptr<WindowState> state_;
    // Declared after the state, so that it is also the first of the two to go when members are
    // destroyed in reverse order.
    std::unique_ptr<TransfersBar> bar_;
};

// The list holds the entries other than the headline, so a bar with one entry has none to show
// even while expanded.
TEST_F(TransfersBarTest, EmptyAndSingleEntryBarsShowNoList)
{
    makeFolder("src");
    TransfersBar& bar = openBar();
    EXPECT_EQ(bar.emptyText(), "Nothing copied or moved yet");
    EXPECT_FALSE(bar.showsClear()) << "nothing to clear";
    EXPECT_FALSE(bar.showsList()) << "no list even while expanded";
    EXPECT_EQ(bar.headlineEntry(), std::nullopt);

    makeFile("src/a.txt", "A");
    makeFolder("dest");
    state().send({path("src/a.txt")}, path("dest"));
    ASSERT_TRUE(waitForQueue());
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return entry(0).status.value == TransferEntry::Status::done; }));
    EXPECT_EQ(bar.emptyText(), QString());
    EXPECT_EQ(bar.headlineEntry(), entry(0).id);
    EXPECT_TRUE(bar.showsClear());
    EXPECT_FALSE(bar.showsList()) << "the one entry is the headline";
    ASSERT_NE(bar.headlineLine(), nullptr);
    EXPECT_TRUE(bar.headlineLine()->showsSummary());
    EXPECT_EQ(bar.headlineLine()->mark(), "checkmark.circle.fill");

    // The chevron folds the list away and stores the choice at once.
    EXPECT_EQ(bar.chevronButton()->symbol(), "chevron.down");
    EXPECT_EQ(bar.chevronButton()->toolTip(), "Hide transfers");
    bar.chevronButton()->click();
    EXPECT_FALSE(AppSettings::shared().showTransfers());
    EXPECT_EQ(bar.chevronButton()->symbol(), "chevron.up");
    EXPECT_EQ(bar.chevronButton()->toolTip(), "Show transfers");
    EXPECT_FALSE(bar.showsClear()) << "Clear belongs to the expanded bar";
    bar.chevronButton()->click();
    EXPECT_TRUE(AppSettings::shared().showTransfers());
}

TEST_F(TransfersBarTest, ARunningCopyHeadsTheBarAndItsButtonsReachTheJobs)
{
    startThreeCopies();
    TransfersBar& bar = this->bar();
    // Ids name the entries throughout, as their places in the bar change: the first copy starts as
    // the headline and ends as the last row of the list.
    const QUuid first = entry(2).id;
    const QUuid second = entry(1).id;
    const QUuid third = entry(0).id;
    const std::shared_ptr<TransferJob> copying = entry(2).job;
    EXPECT_EQ(copying->phase(), BarPhase::running);
    EXPECT_EQ(bar.headlineEntry(), first);
    EXPECT_TRUE(bar.showsList());
    EXPECT_EQ(bar.listedEntries(), (QList<QUuid>{third, second})) << "newest first";
    for (const QUuid& id : {second, third}) {
        TransferJobLine* line = bar.line(id)->jobLine();
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(bar.line(id)->showsSummary());
        EXPECT_EQ(line->stateText(), "Waiting in queue");
        EXPECT_FALSE(line->showsPauseButton()) << "only a cancel button";
        EXPECT_FALSE(line->cancelButton()->isHidden());
    }

    // The queue's polls bring the copied bytes to the line.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return copying->control().progress().bytes > 0; }));
    poll();
    TransferJobLine& live = *bar.headlineLine()->jobLine();
    EXPECT_TRUE(live.showsProgress());
    // With speed 0 and no estimate, details() gives only the "… of 262 KB" part, so this compares
    // the start of the text and leaves speed and time open.
    EXPECT_TRUE(live.stateText().startsWith(
        TransferJobLine::details(copying->copiedBytes(), 64 * 4096, false, 0, std::nullopt)))
        << live.stateText().toStdString();
    // Whether a speed is known after one poll is not fixed, so the text may end with the size or
    // go on with a speed.
    EXPECT_TRUE(live.stateText().endsWith(" of 262 KB") || live.stateText().contains("/s"))
        << live.stateText().toStdString();
    EXPECT_EQ(live.toolTip(), "big.bin") << "the file under way";

    // Pause: the job holds, the line says so in orange and offers to resume.
    const QColor normalTint = live.progressTint();
    // No poll runs between this click and the checks, so the pause must reach the line without the
    // queue's help.
    live.pauseButton()->click();
    EXPECT_TRUE(copying->isPaused());
    EXPECT_TRUE(live.stateText().endsWith(" · Paused")) << live.stateText().toStdString();
    EXPECT_FALSE(live.stateText().contains("left"));
    EXPECT_EQ(live.progressTint(), QColor(0xff, 0x95, 0x00));
    EXPECT_NE(normalTint, live.progressTint());
    EXPECT_EQ(live.pauseButton()->symbol(), "play.fill");
    EXPECT_EQ(live.pauseButton()->toolTip(), "Resume");
    EXPECT_EQ(live.pauseButton()->accessibleName(), "Resume transfer");

    // Cancelling the waiting second copy turns its line into a grey summary at once.
    bar.line(second)->jobLine()->cancelButton()->click();
    EXPECT_EQ(entry(1).status, TransferEntry::Status::failedWith("Cancelled"));
    // The line is looked up again by id, so the test does not depend on the earlier line object
    // outliving the change.
    TransferLine* cancelled = bar.line(second);
    ASSERT_NE(cancelled, nullptr);
    EXPECT_TRUE(cancelled->showsSummary());
    EXPECT_EQ(cancelled->mark(), "minus.circle.fill");
    EXPECT_EQ(cancelled->messageText(), "Cancelled");
    EXPECT_NE(cancelled->messageColor(), QColor(0xff, 0x3b, 0x30));
    // The first copy is still paused here: pausing does not cost a job its place as headline.
    EXPECT_EQ(bar.headlineEntry(), first);

    // Resume: the copy goes on to its end; then the third runs and the newest entry leads.
    live.pauseButton()->click();
    EXPECT_FALSE(copying->isPaused());
    EXPECT_EQ(live.pauseButton()->symbol(), "pause.fill");
    EXPECT_EQ(live.pauseButton()->toolTip(), "Pause");
    // Opened only after the resume, as a job that is still paused would not go on to its end.
    gate.release();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        poll(0);
        return entry(0).status.value == TransferEntry::Status::done &&
               entry(2).status.value == TransferEntry::Status::done;
    }));
    // No job is busy or queued any more, so the newest entry leads and the cancelled second one
    // stays in the list.
    EXPECT_EQ(bar.headlineEntry(), third);
    EXPECT_EQ(bar.listedEntries(), (QList<QUuid>{second, first}));
    EXPECT_EQ(bar.line(first)->sizeText(), "262 KB");
    EXPECT_EQ(contents("dest/big.bin"), QByteArray(64 * 4096, 'b'));
}

TEST_F(TransfersBarTest, ClearKeepsOnlyTheRunningEntries)
{
    makeFile("src/a.txt", "A");
    makeFile("src/b.txt", "B");
    makeFile("src/c.txt", "C");
    makeFile("src/big.bin", QByteArray(16 * 4096, 'b'));
    makeFolder("dest");
    TransfersBar& bar = openBar();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        state().send({path(QStringLiteral("src/") + name)}, path("dest"));
    ASSERT_TRUE(waitForQueue());
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return std::ranges::all_of(state().transfers(), [](const TransferEntry& e) {
            return e.status.value == TransferEntry::Status::done;
        });
    }));
    // Set up only after the three small copies are through, so the gate's count starts with the
    // big one.
    fileCopy().setBlockSize(4096);
    gate.install(fileCopy(), 2);
    state().send({path("src/big.bin")}, path("dest"));
    ASSERT_TRUE(gate.waitUntilHeld());
    ASSERT_EQ(state().transfers().size(), 4);
    const QUuid runningEntry = entry(0).id;
    EXPECT_EQ(bar.headlineEntry(), runningEntry);
    EXPECT_EQ(bar.listedEntries().size(), 3);

    bar.clearButton()->click();
    ASSERT_EQ(state().transfers().size(), 1);
    EXPECT_EQ(entry(0).id, runningEntry);
    EXPECT_EQ(entry(0).job->phase(), BarPhase::running) << "jobs are not touched";
    EXPECT_EQ(bar.headlineEntry(), runningEntry);
    // The entry that is left is the headline, so the list goes although the bar is still expanded.
    EXPECT_FALSE(bar.showsList());
    // Clear stays on offer while there is an entry, even if that entry is running and a click
    // would keep it.
    EXPECT_TRUE(bar.showsClear());

    gate.release();
    ASSERT_TRUE(waitForQueue());
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return entry(0).status.value == TransferEntry::Status::done; }));
    // The same button now removes the entry it kept before, because its copy has finished.
    bar.clearButton()->click();
    EXPECT_TRUE(state().transfers().isEmpty());
    EXPECT_EQ(bar.emptyText(), "Nothing copied or moved yet");
    EXPECT_FALSE(bar.showsClear());
}

// Draws the bar with a running copy over finished and waiting ones. With
// TAVELIN_VIEW_PICTURES naming a folder, the picture is kept there to be looked at.
TEST_F(TransfersBarTest, ARunningTransferDraws)
{
    startThreeCopies();
    TransfersBar& bar = this->bar();
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return entry(2).job->control().progress().bytes > 0; }));
    poll(1);
    // The newest copy is cancelled while it waits: a summary row among the live ones.
    entry(0).job->cancel();
    bar.show();
    QApplication::processEvents();
    const QImage picture = bar.grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    // An empty widget would give a single colour or a few; text, icons and the progress bar with
    // their smoothed edges give many more.
    EXPECT_GT(colours.size(), 20);
    const QString keep = qEnvironmentVariable("TAVELIN_VIEW_PICTURES");
    if (!keep.isEmpty())
        picture.save(QDir(keep).filePath("transfersBar.png"));
    bar.hide();
}

} // namespace
