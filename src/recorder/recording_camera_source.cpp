/*
 * Turns camera pictures into recording samples and passes them through an intake to the session.
 * The camera's handlers work on a state they co-own with the source, while the loss of the camera
 * is queued back to the source's own thread and reported there. Starting opens the intake before
 * the camera, and stopping closes the intake before the camera, so a picture that comes late finds
 * a closed intake. The second source wraps a camera source and an optional sound source, and
 * filters what the sound may pass on.
 */
#include "recorder/recording_camera_source.h"

#include "core/log.h"
#include "media/camera_pictures.h"
#include "recorder/recording_camera_feed.h"
#include "platform/cameras.h"

#include <QPointer>

// What the camera's thread shares with the source.
struct RecordingCameraSource::Shared {
    std::shared_ptr<RecordingIntake> intake = std::make_shared<RecordingIntake>();
    // Set by reportLost() on the source's thread and read by the picture handler, hence atomic.
    std::atomic<bool> lost = false;
    // The camera fell quiet: nothing it gives afterwards is taken.
    std::atomic<bool> quieted = false;
    // On the camera's thread only.
    media::CameraPictures pictures;
    std::atomic<quint64> damaged = 0;
};

RecordingCameraSource::RecordingCameraSource(platform::Cameras& cameras, RecordingTakeTrack track,
                                             std::optional<QByteArray> device, QSize wanted,
                                             QObject* parent)
    : RecordingSource(parent), cameras_(cameras), track_(track), device_(std::move(device)),
      wanted_(wanted), shared_(std::make_shared<Shared>())
{}

RecordingCameraSource::~RecordingCameraSource()
{
    stop();
}

quint64 RecordingCameraSource::damagedPictures() const
{
    return shared_->damaged;
}

RecordingSource::Result RecordingCameraSource::start(platform::SerialQueue& queue, Deliver deliver,
                                                     Events events)
{
    // The intake opens first, so the camera's first picture already has somewhere to go. If it
    // refuses, no camera is touched.
    if (!shared_->intake->open(queue, std::move(deliver), std::move(events)))
        return RecordingSourceFailure::of(RecordingError::stopped);
    // No device and an empty identifier mean the same: the first listed camera. With nothing
    // listed the identifier stays empty and goes to the camera call as it is.
    QByteArray device = device_.value_or(QByteArray());
    if (device.isEmpty()) {
        const QList<platform::CameraDevice> devices = cameras_.devices();
        if (!devices.isEmpty())
            device = devices.first().id;
    }
    // Copies for the handlers: they can still run while the source is being destroyed, so they
    // must not reach its members.
    const std::shared_ptr<Shared> shared = shared_;
    const RecordingTakeTrack track = track_;
    QPointer<RecordingCameraSource> self(this);
    // Through the shared feed, as a recording's reader, so a choice of camera meanwhile does not
    // change the recorded one.
    auto* feed = qobject_cast<RecordingCameraFeed*>(&cameras_);
    // Either way the returned id is later stopped through cameras_.
    auto begin = [this, feed](const QByteArray& id, QSize size, platform::Cameras::FrameHandler frames,
                              platform::Cameras::EndHandler ended,
                              platform::Cameras::QuietHandler quiet) {
        return feed ? feed->startRecording(id, size, std::move(frames), std::move(ended),
                                           std::move(quiet))
                    : cameras_.start(id, size, std::move(frames), std::move(ended),
                                     std::move(quiet));
    };
    // A camera that ends or falls quiet is lost to the take for good: pictures coming again
    // are not taken back in.
    auto lose = [self] {
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    self->reportLost();
            },
            Qt::QueuedConnection);
    };
    const platform::Cameras::Running running = begin(
        device, wanted_,
        [shared, track](const platform::CameraFrame& picture) {
            // `lost` is set by a queued call, so it lags behind the event; `quieted` drops the
            // pictures that arrive in between.
            if (shared->lost || shared->quieted || shared->intake->isStopped())
                return;
            media::FramePtr frame = shared->pictures.picture(picture);
            if (!frame) {
                // An unreadable picture is counted and skipped; it does not end the track.
                ++shared->damaged;
                return;
            }
            RecordingSample sample;
            sample.track = track;
            sample.video.frame = media::share(std::move(frame));
            sample.video.hostNanos = picture.hostNanos;
            shared->intake->hand(std::move(sample));
        },
        [lose](const QString&) { lose(); },
        [lose, shared](bool quiet) {
            if (!quiet)
                return;
            // Set here on the spot and not in the queued call, or a picture arriving before
            // reportLost() runs would still be handed over.
            shared->quieted = true;
            lose();
        });
    // An id of 0 means that nothing runs. The loss is queued, so the caller gets its successful
    // result before the event.
    if (!running.id) {
        // The camera's failures come as the loss of the source, not as a failed start.
        QMetaObject::invokeMethod(
            this, [this] { reportLost(); }, Qt::QueuedConnection);
        return std::nullopt;
    }
    // stop() may have run on another thread while the camera was starting. It then found running_
    // at 0 and could stop nothing, so the camera is stopped here. If stop() comes later, it waits
    // for the lock and finds the id.
    std::lock_guard guard(lock_);
    if (shared_->intake->isStopped()) {
        cameras_.stop(running.id);
        return RecordingSourceFailure::of(RecordingError::stopped);
    }
    running_ = running.id;
    return std::nullopt;
}

RecordingSource::Result RecordingCameraSource::restart()
{
    if (shared_->intake->isStopped())
        return RecordingSourceFailure::of(RecordingError::stopped);
    return std::nullopt;
}

void RecordingCameraSource::stop()
{
    shared_->intake->close();
    int running = 0;
    {
        std::lock_guard guard(lock_);
        // Taking the id out makes a second stop(), such as the destructor's, pass the camera by.
        running = std::exchange(running_, 0);
    }
    if (running)
        cameras_.stop(running);
}

void RecordingCameraSource::reportLost()
{
    // An end and a quiet spell can both queue this call; the exchange lets the first one through.
    // After a stop nothing is reported.
    if (shared_->lost.exchange(true) || shared_->intake->isStopped())
        return;
    if (const Events events = shared_->intake->events())
        events(RecordingSourceEvent::lost());
}

RecordingCameraOnlySource::RecordingCameraOnlySource(std::shared_ptr<RecordingSource> camera,
                                                     std::unique_ptr<RecordingSource> sound,
                                                     QObject* parent)
    : RecordingSource(parent), camera_(std::move(camera)), sound_(std::move(sound))
{}

RecordingCameraOnlySource::~RecordingCameraOnlySource()
{
    stop();
}

RecordingSource::Result RecordingCameraOnlySource::start(platform::SerialQueue& queue,
                                                         Deliver deliver, Events events)
{
    // A result that holds a value is a failure, so the sound is not started when the camera's
    // start fails.
    if (Result failed = camera_->start(queue, deliver, events))
        return failed;
    if (!sound_)
        return std::nullopt;
    Result failed = sound_->start(
        queue,
        [deliver](const RecordingSample& sample) {
            if (sample.track == RecordingTakeTrack::sound && deliver)
                deliver(sample);
        },
        [events](const RecordingSourceEvent& event) {
            // The loss event names no track, so one from the sound would read as the loss of the
            // camera.
            if (event.kind == RecordingSourceEvent::Kind::interrupted && events)
                events(event);
        });
    if (failed)
        Log::error(QStringLiteral("Camera only without the computer's sound: ") + failed->reason);
    return std::nullopt;
}

RecordingSource::Result RecordingCameraOnlySource::restart()
{
    return sound_ ? sound_->restart() : std::nullopt;
}

void RecordingCameraOnlySource::stop()
{
    camera_->stop();
    if (sound_)
        sound_->stop();
}
