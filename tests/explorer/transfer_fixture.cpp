/*
 * Runs jobs on the fixture's own queue and lets a test stop the copying thread inside a block
 * hook, so that a half-made copy can be looked at.
 */
#include "explorer/transfer_fixture.h"

namespace explorer_testing {

TransferTest::~TransferTest()
{
    // Hooks and faults go first, so that the copying thread the queue waits for meets none of
    // them.
    fileCopy().reset();
    queue_.reset();
}

std::shared_ptr<TransferJob> TransferTest::start(const QStringList& sources,
                                                 const QString& destination, bool move)
{
    auto job = std::make_shared<TransferJob>(QStringLiteral("job %1").arg(++started_), sources,
                                             destination, move);
    job->onFinish = [this](TransferJob& finished) { ended.append(finished.title()); };
    queue_->enqueue(job);
    return job;
}

bool TransferTest::waitForEnd(const std::shared_ptr<TransferJob>& job)
{
    return testing_support::waitUntil([&] { return !job->isActive(); });
}

void BlockGate::install(platform::SimFileCopy& copy, int atCall)
{
    copy.setBlockHook([this, atCall](qint64) {
        // Only the block with exactly this number waits; later ones are just counted.
        if (++calls_ == atCall) {
            held_ = true;
            go_.acquire();
        }
    });
}

bool BlockGate::waitUntilHeld()
{
    return testing_support::waitUntil([&] { return held_.load(); });
}

} // namespace explorer_testing
