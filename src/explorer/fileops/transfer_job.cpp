/*
 * Carries one copy or move through its phases and turns the raw counts of its TransferControl into
 * progress, speed and time left. poll() has to be called again and again: it fetches the counts
 * and measures the speed between two calls. The setters emit only on a real change, so repeated
 * polls stay quiet. finish() ends the job once, whichever caller comes first.
 */
#include "explorer/fileops/transfer_job.h"

#include "platform/file_system.h"
#include "platform/platform.h"

#include <algorithm>

namespace {

// Three tenths of each new measurement go into the speed shown.
constexpr double smoothing = 0.3;
// Longer than this (100 hours) is no estimate at all.
constexpr double longestEstimate = 360000;

} // namespace

TransferJob::Phase TransferJob::Phase::failedWith(QString message)
{
    Phase phase(failed);
    // A name in it whose bytes are no text shows them as "\xNN".
    phase.message_ = platform::shownPath(message);
    return phase;
}

TransferJob::TransferJob(QString title, QStringList sources, QString destination, bool move)
    : id_(QUuid::createUuid()), title_(std::move(title)), sources_(std::move(sources)),
      destination_(std::move(destination)), move_(move),
      control_(std::make_shared<TransferControl>())
{}

bool TransferJob::isActive() const
{
    return phase_.value() == Phase::queued || phase_.value() == Phase::scanning ||
           phase_.value() == Phase::running;
}

double TransferJob::fraction() const
{
    // Avoids a division by zero while no total is known.
    if (totalBytes_ < 1)
        return 0;
    // Capped because the count can pass the total: 120 of 100 bytes gives 1.0.
    return std::min(1.0, double(copiedBytes_) / double(totalBytes_));
}

std::optional<double> TransferJob::secondsLeft() const
{
    if (phase_.value() != Phase::running || paused_ || bytesPerSecond_ <= 1 ||
        copiedBytes_ >= totalBytes_)
        return std::nullopt;
    // 600 bytes left at 2 bytes a second gives 300 seconds.
    const double seconds = double(totalBytes_ - copiedBytes_) / bytesPerSecond_;
    if (seconds >= longestEstimate)
        return std::nullopt;
    return seconds;
}

void TransferJob::togglePause()
{
    paused_ = !paused_;
    control_->setPaused(paused_);
    // A speed of 0 makes poll() take its next measurement whole instead of blending it with the
    // speed from before the pause.
    if (paused_)
        setBytesPerSecond(0);
    emit pausedChanged();
}

void TransferJob::cancel()
{
    control_->cancel();
    // A queued job ends here at once; in a later phase only the shared flag is set, and the phase
    // stays until finish() is called.
    if (phase_.value() == Phase::queued)
        finish(Phase::cancelled);
}

void TransferJob::poll()
{
    const TransferControl::Progress progress = control_->progress();
    setCopiedBytes(progress.bytes);
    if (currentFile_ != progress.currentFile) {
        currentFile_ = progress.currentFile;
        emit currentFileChanged();
    }
    const platform::TimePoint now = platform::Platform::current().clock().now();
    if (!paused_ && lastSample_) {
        const double elapsed = platform::toSeconds(now - lastSample_->at);
        if (elapsed > 0) {
            const double instant = double(progress.bytes - lastSample_->bytes) / elapsed;
            // With 100 shown and 200 measured, the new speed is 0.3 * 200 + 0.7 * 100 = 130.
            setBytesPerSecond(bytesPerSecond_ == 0
                                  ? instant
                                  : smoothing * instant + (1 - smoothing) * bytesPerSecond_);
        }
    }
    // Renewed during a pause as well, so paused time does not drag down the first speed after it.
    lastSample_ = Sample{now, progress.bytes};
}

void TransferJob::setPhase(const Phase& phase)
{
    if (phase_ == phase)
        return;
    phase_ = phase;
    emit phaseChanged();
}

void TransferJob::setTotalBytes(qint64 bytes)
{
    if (totalBytes_ == bytes)
        return;
    totalBytes_ = bytes;
    emit totalBytesChanged();
}

void TransferJob::setPlaced(const QList<FilePair>& pairs)
{
    // The pairs are replaced even when the results are equal and no signal goes out.
    pairs_ = pairs;
    QStringList results;
    for (const FilePair& pair : pairs)
        results.append(pair.to);
    if (results_ != results) {
        results_ = results;
        emit resultsChanged();
    }
}

void TransferJob::setCopiedBytes(qint64 bytes)
{
    if (copiedBytes_ == bytes)
        return;
    copiedBytes_ = bytes;
    emit copiedBytesChanged();
}

void TransferJob::setBytesPerSecond(double speed)
{
    if (bytesPerSecond_ == speed)
        return;
    bytesPerSecond_ = speed;
    emit bytesPerSecondChanged();
}

void TransferJob::finish(const Phase& phase)
{
    if (!isActive())
        return;
    // Brings the fraction to its end, even if the last poll came before the last bytes.
    if (phase.value() == Phase::done)
        setCopiedBytes(totalBytes_);
    setPhase(phase);
    setBytesPerSecond(0);
    // The job's own state is final by now. The callback must leave the job alive, since the signal
    // is still to be emitted from it.
    if (onFinish)
        onFinish(*this);
    emit finished();
}
