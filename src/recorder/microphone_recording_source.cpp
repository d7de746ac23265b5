/*
 * Feeds one microphone's samples into a recording and keeps that up while devices fail, vanish and
 * return. Starting picks a device and opens a capture on it, whose callback hands sound straight
 * to the shared intake. When the capture ends or fails, a queued call on this object's thread
 * either reports the source lost or tries the same device again after a delay. Once lost, a change
 * in the device list reopens it and reports it back. A lock guards the device, the running
 * recording's id and a generation number that tells current notices from stale ones.
 */
#include "recorder/microphone_recording_source.h"

#include "core/log.h"
#include "platform/audio_capture.h"
#include "platform/platform.h"
#include "platform/scheduler.h"

#include <QPointer>
#include <QThread>

namespace {

// How long after a failure of its recording the microphone is started again.
constexpr platform::Duration microphoneRestartDelay = std::chrono::seconds(1);

} // namespace

// An empty chosen id counts as no choice, so start() takes the default input and replacedChosen()
// stays false.
MicrophoneRecordingSource::MicrophoneRecordingSource(platform::AudioCapture& capture,
                                                     std::optional<QByteArray> chosen,
                                                     platform::Scheduler* scheduler,
                                                     QObject* parent)
    : RecordingSource(parent), capture_(capture),
      chosen_(chosen && !chosen->isEmpty() ? chosen : std::nullopt), scheduler_(scheduler),
      intake_(std::make_shared<RecordingIntake>())
{}

MicrophoneRecordingSource::~MicrophoneRecordingSource()
{
    stop();
}

QByteArray MicrophoneRecordingSource::input() const
{
    std::lock_guard guard(lock_);
    return device_;
}

bool MicrophoneRecordingSource::replacedChosen() const
{
    std::lock_guard guard(lock_);
    return replaced_;
}

bool MicrophoneRecordingSource::present(const QByteArray& device) const
{
    const QList<platform::AudioInput> inputs = capture_.microphones();
    return std::any_of(inputs.begin(), inputs.end(),
                       [&device](const platform::AudioInput& input) { return input.id == device; });
}

RecordingSource::Result MicrophoneRecordingSource::start(platform::SerialQueue& queue,
                                                         Deliver deliver, Events events)
{
    // An intake that refuses to open ends the start before any device is looked up or opened.
    if (!intake_->open(queue, std::move(deliver), std::move(events)))
        return RecordingSourceFailure::of(RecordingError::stopped);
    QByteArray device;
    bool replaced = false;
    if (chosen_ && present(*chosen_)) {
        device = *chosen_;
    } else {
        const std::optional<QByteArray> fallback = capture_.defaultMicrophone();
        if (!fallback || fallback->isEmpty())
            return RecordingSourceFailure::of(RecordingError::noMicrophone);
        device = *fallback;
        // True only when a choice was made and is absent: chosen A missing with default B gives
        // true, no choice with default B gives false.
        replaced = chosen_.has_value();
        if (replaced)
            Log::info(QStringLiteral("Recording microphone: %1 is missing; recording the default "
                                     "input %2 instead")
                          .arg(QString::fromUtf8(*chosen_), QString::fromUtf8(device)));
    }
    {
        std::lock_guard guard(lock_);
        device_ = device;
        replaced_ = replaced;
    }
    // A Result holds a value only on failure, so a true test here means the device did not open.
    if (Result failed = open(device))
        return failed;
    // Queued because start() may run on another thread, while devicesChanged_ is touched only on
    // this object's thread. A stop that gets in first is caught by the isStopped() check, so no
    // connection is left behind.
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit inputChanged();
            if (!intake_->isStopped() && !devicesChanged_)
                devicesChanged_ = connect(&capture_, &platform::AudioCapture::microphonesChanged,
                                          this, &MicrophoneRecordingSource::microphonesChanged);
        },
        Qt::QueuedConnection);
    return std::nullopt;
}

RecordingSource::Result MicrophoneRecordingSource::open(const QByteArray& device)
{
    quint64 generation = 0;
    {
        std::lock_guard guard(lock_);
        if (intake_->isStopped())
            return RecordingSourceFailure::of(RecordingError::stopped);
        generation = ++generation_;
    }
    // The sample callback holds its own share of the intake, so it never reaches through this
    // object.
    const std::shared_ptr<RecordingIntake> intake = intake_;
    const platform::AudioCapture::Recording recording = capture_.start(
        platform::AudioCapture::Source::microphone, device,
        [intake](const float* samples, int frames, qint64 hostNanos) {
            intake->handSound(RecordingTakeTrack::microphone, samples, frames, hostNanos);
        },
        stoppedHandler(generation, &MicrophoneRecordingSource::deviceLost),
        stoppedHandler(generation, &MicrophoneRecordingSource::captureFailed));
    if (!recording.id)
        return RecordingSourceFailure::platform(recording.error);
    int before = 0;
    bool overtaken = false;
    {
        // The capture was started outside the lock, so a stop, close or newer open may have come
        // in between. Testing and storing the id under one lock means close() either finds the id
        // and stops it, or this call sees it was overtaken.
        std::lock_guard guard(lock_);
        overtaken = intake_->isStopped() || generation != generation_;
        if (!overtaken)
            before = std::exchange(recording_, recording.id);
    }
    if (overtaken) {
        // Stopped (or opened again) while it started: nothing of it stays running.
        capture_.stop(recording.id);
        return RecordingSourceFailure::of(RecordingError::stopped);
    }
    // The previous recording is stopped only after the new one has started and been stored; zero
    // means there was none.
    if (before)
        capture_.stop(before);
    return std::nullopt;
}

void MicrophoneRecordingSource::close()
{
    int running = 0;
    {
        std::lock_guard guard(lock_);
        running = std::exchange(recording_, 0);
        // An end of the closed recording still on its way is not this one's.
        ++generation_;
    }
    if (running)
        capture_.stop(running);
}

RecordingSource::Result MicrophoneRecordingSource::restart()
{
    QByteArray device;
    {
        std::lock_guard guard(lock_);
        device = device_;
    }
    if (intake_->isStopped())
        return RecordingSourceFailure::of(RecordingError::stopped);
    // Only the device in use is tried again, with no fallback to the default. The intake is asked
    // once more so that a stop during the device lookup is reported as stopped, not as a missing
    // microphone.
    if (device.isEmpty() || !present(device))
        return RecordingSourceFailure::of(intake_->isStopped() ? RecordingError::stopped
                                                               : RecordingError::noMicrophone);
    close();
    return open(device);
}

void MicrophoneRecordingSource::stop()
{
    // The intake closes before the recording: in the other order, an open beginning between the
    // two steps could leave a capture running.
    intake_->close();
    if (QThread::currentThread() == thread())
        disconnect(devicesChanged_);
    else
        QMetaObject::invokeMethod(
            this, [this] { disconnect(devicesChanged_); }, Qt::QueuedConnection);
    close();
}

void MicrophoneRecordingSource::send(const RecordingSourceEvent& event)
{
    if (const Events events = intake_->events())
        events(event);
}

void MicrophoneRecordingSource::deviceLost()
{
    if (lost_ || intake_->isStopped())
        return;
    // Set until the device is back, so further ends or failures send no second lost event.
    lost_ = true;
    close();
    send(RecordingSourceEvent::lost());
}

void MicrophoneRecordingSource::captureFailed()
{
    if (lost_ || intake_->isStopped())
        return;
    // The failed recording is over; a later end or failure of it is not this one's.
    close();
    platform::Scheduler& scheduler =
        scheduler_ ? *scheduler_ : platform::Platform::current().scheduler();
    // The timer can fire after this object is gone, hence the guarded pointer.
    scheduler.after(microphoneRestartDelay, [self = QPointer<MicrophoneRecordingSource>(this)] {
        if (self)
            self->restartAfterFailure();
    });
}

void MicrophoneRecordingSource::restartAfterFailure()
{
    // Stopped meanwhile, or lost with its device (which brings it back when it returns).
    if (lost_ || intake_->isStopped())
        return;
    const Result failed = restart();
    if (!failed || intake_->isStopped())
        return;
    Log::error(QStringLiteral("Recording microphone not restarted: ") + failed->reason);
    // From here the source waits like one whose device vanished: the next device change that finds
    // it present tries again.
    lost_ = true;
    send(RecordingSourceEvent::lost());
}

void MicrophoneRecordingSource::microphonesChanged()
{
    if (!lost_ || intake_->isStopped())
        return;
    // Only the device recorded before brings the source back; a different microphone being plugged
    // in does nothing.
    const QByteArray device = input();
    if (!present(device))
        return;
    // A failed reopening leaves the source lost, without a message.
    if (open(device))
        return;
    lost_ = false;
    send(RecordingSourceEvent::back());
}

std::function<void(const QString&)>
MicrophoneRecordingSource::stoppedHandler(quint64 generation, void (MicrophoneRecordingSource::*then)())
{
    // Called on the capture's thread: logs, then acts on this object's thread unless a later
    // start has replaced the recording it came from.
    return [this, generation, then](const QString& reason) {
        Log::error(QStringLiteral("Recording microphone stopped: ") + reason);
        // The generation is compared when the queued call runs, not when the notice arrives. For
        // example, the first open takes 1, closing after a failure makes it 2, and restart()
        // closes again for 3 and opens with 4; a late notice carrying 1 is then dropped.
        QMetaObject::invokeMethod(
            this,
            [this, generation, then] {
                {
                    std::lock_guard guard(lock_);
                    if (generation != generation_)
                        return;
                }
                (this->*then)();
            },
            Qt::QueuedConnection);
    };
}
