/*
 * Takes each job from the waiting list to its end through a chain of main-thread steps, with the
 * slow work between them on a pool of one thread: startNext picks a job, run has it scanned,
 * scanned checks the space and starts the copy, and copied finishes the job. The job's finished
 * signal then brings jobEnded, which clears running_ and calls startNext again. Beside this a
 * second pool writes the journal, fed by enqueue and forget. shutDown breaks the chain by setting
 * shutDown_, after which startNext picks nothing.
 */
#include "explorer/fileops/transfer_queue.h"

#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/copy_engine.h"
#include "explorer/fileops/transfer_records.h"
#include "platform/platform.h"
#include "platform/volumes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr platform::Duration pollInterval = platform::seconds(0.3);

// Runs `work` on a background thread and `then` with its result on this object's thread.
template <typename Work, typename Then>
void runInBackground(QThreadPool& pool, QObject* owner, Work work, Then then)
{
    using Result = decltype(work());
    // As a child of the owner the watcher can be found by shutDown, which deletes those left so
    // that `then` does not run for them.
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, owner, [watcher, then] {
        then(watcher->result());
        watcher->deleteLater();
    });
    // Set only after the connection, or the end of very short work could go unnoticed.
    watcher->setFuture(QtConcurrent::run(&pool, std::move(work)));
}

} // namespace

TransferQueue& TransferQueue::shared()
{
    static TransferQueue queue;
    return queue;
}

TransferQueue::TransferQueue()
{
    pool_.setMaxThreadCount(1);
    // One thread here too, so a job's note is written before the forget that drops it.
    recording_.setMaxThreadCount(1);
}

TransferQueue::~TransferQueue()
{
    // A copy still running has nobody left to report to: it stops at its next block.
    if (running_)
        running_->control().cancel();
    for (const auto& job : waiting_)
        job->control().cancel();
    pool_.waitForDone();
}

void TransferQueue::enqueue(std::shared_ptr<TransferJob> job)
{
    if (shutDown_) {
        job->cancel();
        return;
    }
    // The raw pointer avoids a cycle: a shared one, held by the job's own connection, would keep
    // the job alive.
    connect(job.get(), &TransferJob::finished, this, [this, raw = job.get()] { jobEnded(raw); });
    // Asked for here on the main thread and kept by id, so that forget writes to the same file
    // without the platform.
    const QString journal = TransferRecords::journalPath();
    notedIn_.insert(job->id(), journal);
    const TransferRecords::Record record{job->id(), job->move(), int(job->sources().size()),
                                         job->sources().value(0), job->destination(),
                                         QDateTime::currentDateTime()};
    recording_.start([journal, record] { TransferRecords::note(journal, record); });
    waiting_.append(std::move(job));
    emit changed();
    startNext();
}

TransferQueue::Ending TransferQueue::shutDown(std::chrono::milliseconds bound,
                                              std::chrono::milliseconds grace)
{
    if (!shutDown_) {
        shutDown_ = true;
        // A copy is walked, since the end of a cancelled job can reach jobEnded, which removes it
        // from waiting_.
        for (const auto& job : QList(waiting_))
            job->cancel();
        if (running_) {
            running_->control().cancel();
            QEventLoop loop;
            QTimer deadline;
            deadline.setSingleShot(true);
            connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
            // jobEnded clears running_ before it emits changed, so this sees the end of the copy.
            connect(this, &TransferQueue::changed, &loop, [this, &loop] {
                if (!running_)
                    loop.quit();
            });
            deadline.start(bound);
            shutDownWait_ = &loop;
            loop.exec();
            shutDownWait_ = nullptr;
        }
        if (running_) {
            running_->control().abandon();
            // Once its watcher is deleted below, no jobEnded comes to drop the note, so that is
            // done here.
            if (stopsAsked_)
                forget(*running_);
        }
    }
    // The journal is written before anything goes.
    recording_.waitForDone();
    // On a timeout the watchers, running_ and the poller stay as they are, so that a later call
    // can wait again.
    if (!pool_.waitForDone(int(grace.count())))
        return Ending::stillRunning;
    // The timer holds a raw pointer to the job, so it goes before running_ is released.
    if (poller_ != platform::TimerId::none) {
        platform::Platform::current().scheduler().cancel(poller_);
        poller_ = platform::TimerId::none;
    }
    const Ending ending = running_ ? Ending::abandoned : Ending::ended;
    // An abandoned job's end is never reported now: its watcher, and the job it holds (with
    // whatever the job's end would have reached: panes, their timers), go while the platform and
    // the application are still there, not with this queue at exit.
    for (QFutureWatcherBase* watcher :
         findChildren<QFutureWatcherBase*>(Qt::FindDirectChildrenOnly))
        delete watcher;
    running_.reset();
    waiting_.clear();
    return ending;
}

void TransferQueue::hurryShutDown()
{
    if (shutDownWait_)
        shutDownWait_->quit();
}

void TransferQueue::startNext()
{
    if (running_ || shutDown_)
        return;
    while (!waiting_.isEmpty() && !waiting_.first()->isActive())
        waiting_.removeFirst();
    if (waiting_.isEmpty())
        return;
    running_ = waiting_.takeFirst();
    emit changed();
    run(running_);
}

void TransferQueue::run(const std::shared_ptr<TransferJob>& job)
{
    job->setPhase(TransferJob::Phase::scanning);
    // The background part gets copies and the shared control, not the job, which belongs to the
    // main thread.
    runInBackground(
        pool_, this,
        [sources = job->sources(), destination = job->destination(), move = job->move(),
         control = job->sharedControl()] {
            return FileOps::bytesToCopy(sources, destination, move, control.get());
        },
        [this, job](qint64 total) { scanned(job, total); });
}

void TransferQueue::scanned(const std::shared_ptr<TransferJob>& job, qint64 total)
{
    if (job->control().isCancelled()) {
        job->finish(TransferJob::Phase::cancelled);
        return;
    }
    const std::optional<qint64> available =
        platform::Platform::current().volumes().availableCapacity(job->destination());
    // Only a known capacity above 0 can refuse a job: 200 free of 500 needed fails, while 0 or no
    // answer lets the copy try.
    if (available && *available > 0 && *available < total) {
        job->finish(TransferJob::Phase::failedWith(
            QCoreApplication::translate("TransferQueue",
                                        "There is not enough space on “%1”: %2 needed, %3 free.")
                .arg(QFileInfo(job->destination()).fileName(), ByteCount::fileText(total),
                     ByteCount::fileText(*available))));
        return;
    }
    job->setTotalBytes(total);
    job->setPhase(TransferJob::Phase::running);

    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    job->poll();
    poller_ = scheduler.every(pollInterval, [raw = job.get()] { raw->poll(); });

    runInBackground(
        pool_, this,
        [sources = job->sources(), destination = job->destination(), move = job->move(),
         control = job->sharedControl()] {
            return FileOps::transfer(sources, destination, move, *control);
        },
        [this, job](const TransferOutcome& outcome) { copied(job, outcome); });
}

void TransferQueue::copied(const std::shared_ptr<TransferJob>& job, const TransferOutcome& outcome)
{
    platform::Platform::current().scheduler().cancel(poller_);
    poller_ = platform::TimerId::none;
    job->poll();
    // The outcome is tested before the cancel flag, so a cancel that came too late to stop the
    // copy still ends as done.
    if (!outcome.error) {
        job->setPlaced(outcome.pairs);
        job->finish(TransferJob::Phase::done);
    } else if (job->control().isCancelled())
        job->finish(TransferJob::Phase::cancelled);
    else
        job->finish(TransferJob::Phase::failedWith(outcome.error->message));
}

void TransferQueue::forget(const TransferJob& job)
{
    // take also removes the entry, so a second call for the same job finds no path and writes
    // nothing.
    const QString journal = notedIn_.take(job.id());
    if (!journal.isEmpty())
        recording_.start([journal, id = job.id()] { TransferRecords::forget(journal, id); });
}

void TransferQueue::jobEnded(TransferJob* job)
{
    // Ended by the shutDown, it is said by the next start, unless it ended well or the user
    // asked for its end.
    if (!shutDown_ || stopsAsked_ || job->phase().value() == TransferJob::Phase::done)
        forget(*job);
    // The job is not dereferenced here after this: the pointers dropped now and below may be the
    // last ones.
    waiting_.removeIf(
        [job](const std::shared_ptr<TransferJob>& each) { return each.get() == job; });
    if (running_.get() == job)
        running_.reset();
    emit changed();
    startNext();
}
