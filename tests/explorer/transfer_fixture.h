#pragma once

#include "explorer/explorer_fixture.h"
#include "explorer/fileops/transfer_job.h"
#include "explorer/fileops/transfer_queue.h"
#include "platform/sim/sim_file_copy.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <semaphore>

namespace explorer_testing {

// A transfer test on the simulated desktop's volumes, Trash and file copies (faults can be
// scripted), with a queue of its own. Whatever the queue still runs is cancelled and waited
// for at the end.
class TransferTest : public ExplorerTest {
protected:
    TransferTest() : ExplorerTest(Backends::simulated) {}
    ~TransferTest() override;

    platform::SimFileCopy& fileCopy() { return desktop().fileCopy(); }
    TransferQueue& queue() { return *queue_; }

    // A job titled "job 1", "job 2"..., queued at once; its title goes to `ended` when it
    // finishes.
    std::shared_ptr<TransferJob> start(const QStringList& sources, const QString& destination,
                                       bool move = false);
    // Waits until the job has ended (bounded).
    bool waitForEnd(const std::shared_ptr<TransferJob>& job);

    // The titles of the jobs that ended, in the order they did.
    QStringList ended;

private:
    std::unique_ptr<TransferQueue> queue_ = std::make_unique<TransferQueue>();
    int started_ = 0;
};

// Holds the copying thread at a block until the test lets it go on.
class BlockGate {
public:
    // Hooks into `copy`: the `atCall`th block (from 1) waits for release().
    void install(platform::SimFileCopy& copy, int atCall);
    bool waitUntilHeld();
    void release() { go_.release(); }
    int calls() const { return calls_.load(); }

private:
    std::atomic<int> calls_{0};
    std::atomic<bool> held_{false};
    std::binary_semaphore go_{0};
};

} // namespace explorer_testing
