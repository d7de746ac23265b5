#pragma once

#include "explorer/fileops/copy_engine.h"
#include "explorer/fileops/transfer_job.h"
#include "platform/scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QThreadPool>

#include <chrono>
#include <memory>

// The explorer's one queue of copies and moves, shared by all its windows: one job at a
// time, first come first served. A job is scanned for its total, refused when the
// destination's volume has less space, then copied on a background thread while the main
// thread polls its progress every 0.3 seconds. Main thread only.
//
// The explorer shuts the queue down before it quits (shutDown): no job runs after that, and
// the copying thread is done with the platform before the platform goes.
//
// Each job is noted in the journal of TransferRecords as it is queued, on a thread of its own,
// and dropped from it once it ended before the shutDown (its end is shown), ended well, or was
// stopped at the user's asking; so what a quit on a signal, a crash or a kill ended is said by
// the next start.
class QEventLoop;

class TransferQueue final : public QObject {
    Q_OBJECT

public:
    static TransferQueue& shared();

    TransferQueue();
    // Cancels what is still queued or running and waits for the copying thread.
    ~TransferQueue() override;

    // Adds the job at the end and starts it when nothing runs; once the queue is shut down,
    // the job ends at once, cancelled.
    void enqueue(std::shared_ptr<TransferJob> job);

    enum class Ending {
        ended,        // every job ended within the bound
        abandoned,    // the running copy left the rest of its item for the next start
        stillRunning, // and its thread is still held (in the kernel) after the grace
    };
    // Ends every job: the waiting ones at once, the running one cancelled, taking back what it
    // made while the event loop turns (the windows keep showing it) for at most `bound`. A job
    // still taking back its part then is abandoned: what it has not taken back yet stays under
    // its hidden name, for the next start to remove, and its thread is waited for, at most
    // `grace` more. Jobs queued later end at once, cancelled. Called again, it only waits for
    // the thread again.
    Ending shutDown(std::chrono::milliseconds bound,
                    std::chrono::milliseconds grace = std::chrono::seconds(2));
    bool isShutDown() const { return shutDown_; }
    // The user asked to stop the transfers under way and waiting (a quit that does not wait for
    // them): the shutDown that ends them leaves them no note for the next start.
    void stopsAskedFor() { stopsAsked_ = true; }
    // Ends the wait of a shutDown under way at once (the user insists on quitting).
    void hurryShutDown();

    const QList<std::shared_ptr<TransferJob>>& waiting() const { return waiting_; }
    const std::shared_ptr<TransferJob>& running() const { return running_; }

signals:
    void changed();

private:
    void startNext();
    void run(const std::shared_ptr<TransferJob>& job);
    void scanned(const std::shared_ptr<TransferJob>& job, qint64 total);
    void copied(const std::shared_ptr<TransferJob>& job, const TransferOutcome& outcome);
    void jobEnded(TransferJob* job);

    QList<std::shared_ptr<TransferJob>> waiting_;
    std::shared_ptr<TransferJob> running_;
    platform::TimerId poller_ = platform::TimerId::none;
    void forget(const TransferJob& job);

    bool shutDown_ = false;
    bool stopsAsked_ = false;
    // The journal each job is noted in, and the one thread that writes them, in order.
    QHash<QUuid, QString> notedIn_;
    QThreadPool recording_;
    QEventLoop* shutDownWait_ = nullptr;
    // The scan and the copy, one after the other.
    QThreadPool pool_;
};
