/*
 * Keeps the list of cameras and the state of camera access, and works out which camera a choice
 * stands for. A refresh reads the system on a serial queue and posts the result to the object's
 * own thread, where it is compared with what is held and signalled if it differs. The shared list
 * follows the installed platform and is detached when that platform goes. The choice itself lives
 * in the user defaults, and the functions at the end work on their arguments alone.
 */
#include "recorder/recording_cameras.h"

#include "recorder/recording_camera_feed.h"

#include "platform/cameras.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <QSet>

RecordingCameras::RecordingCameras(platform::Cameras& cameras, QObject* parent,
                                   RecordingCameraFeed* feed)
    : QObject(parent), cameras_(cameras), feed_(feed), queue_(std::make_unique<platform::SerialQueue>(
                                              QStringLiteral("Tavelin.Recording.Cameras")))
{
    // The constructor starts no read: the list stays empty and not loaded until the first refresh,
    // asked for or set off by this signal.
    connect(&cameras_, &platform::Cameras::changed, this, [this] { refresh(); });
}

// The queue finishes its reads first; their results find no receiver.
RecordingCameras::~RecordingCameras()
{
    queue_.reset();
}

RecordingCameras& RecordingCameras::shared()
{
    // Made again when another platform was installed (tests install their own). Never
    // destroyed: the platform's cameras may be gone by the time statics are. When its platform
    // goes, its reads of that platform's cameras end first and no other starts.
    static RecordingCameras* cameras = nullptr;
    // The static initialiser registers the hook once, however many lists are made later.
    static const bool watching = [] {
        platform::Platform::whenDestroyed([](platform::Platform& going) {
            if (cameras && &cameras->cameras_ == &going.cameras())
                cameras->detach();
        });
        return true;
    }();
    (void)watching;
    platform::Cameras& current = platform::Platform::current().cameras();
    // The detached mark matters beside the address: a new platform's cameras may lie where the old
    // ones were, and the old list would then pass for the current one.
    if (!cameras || &cameras->cameras_ != &current || cameras->detached_)
        cameras = new RecordingCameras(current);
    return *cameras;
}

void RecordingCameras::detach()
{
    // Marked first so that no refresh queues another read, then drained, because reads already
    // queued hold a plain pointer to the cameras.
    detached_ = true;
    queue_->drain();
}

std::optional<QByteArray> RecordingCameras::defaultId() const
{
    if (devices_.isEmpty())
        return std::nullopt;
    return devices_.first().id;
}

QString RecordingCameras::chosenId()
{
    return platform::Platform::current().defaults().value(QStringLiteral("recordingCamera")).toString();
}

void RecordingCameras::setChosenId(const QString& id)
{
    // Stored before the signal and the switch, since both listeners and the call below read the
    // choice back through chosenId().
    platform::Platform::current().defaults().setValue(QStringLiteral("recordingCamera"), id);
    emit chosenChanged();
    RecordingCameraFeed& feed = feed_ ? *feed_ : RecordingCameraFeed::shared();
    feed.switchDevice(
        RecordingCameraChoice::resolve(chosenId().toUtf8(), devices_, defaultId()).value_or(QByteArray()));
}

void RecordingCameras::refresh(std::function<void()> then)
{
    if (detached_)
        return;
    // The list may be gone when the result arrives, so the queued work goes through this guard and
    // a separate pointer to the cameras, not through `this`.
    QPointer<RecordingCameras> self(this);
    platform::Cameras* cameras = &cameras_;
    queue_->async([self, cameras, then = std::move(then)] {
        QList<RecordingCamera> devices;
        QSet<QByteArray> seen;
        // The first entry of an identifier wins: A, B, A becomes A, B.
        for (const platform::CameraDevice& device : cameras->devices()) {
            if (seen.contains(device.id))
                continue;
            seen.insert(device.id);
            devices.append({device.id, device.name});
        }
        const platform::CameraAccess access = cameras->access();
        const Access state = access.state == platform::CameraAccess::State::granted ? Access::granted
                             : access.state == platform::CameraAccess::State::denied
                                 ? Access::denied
                                 : Access::undetermined;
        QMetaObject::invokeMethod(
            self.data(),
            [self, devices = std::move(devices), state, reason = access.reason, then] {
                if (self)
                    self->apply(devices, state, reason, then);
            },
            Qt::QueuedConnection);
    });
}

void RecordingCameras::apply(QList<RecordingCamera> devices, Access access, QString reason,
                             const std::function<void()>& then)
{
    // The loaded mark and the reason are set before any signal, so a listener to accessChanged
    // reads the reason that belongs to the new state.
    loaded_ = true;
    accessReason_ = std::move(reason);
    if (devices != devices_) {
        devices_ = std::move(devices);
        emit devicesChanged();
    }
    if (access != access_) {
        access_ = access;
        emit accessChanged();
    }
    // Comes last, so the callback sees the new list and access.
    if (then)
        then();
}

namespace RecordingCameraChoice {

std::optional<QByteArray> resolve(const QByteArray& chosen, const QList<RecordingCamera>& available,
                                  const std::optional<QByteArray>& defaultId)
{
    // With A and C listed, a chosen B is passed over: a default of C gives C, a default of D gives
    // A.
    auto listed = [&available](const QByteArray& id) {
        return std::any_of(available.begin(), available.end(),
                           [&id](const RecordingCamera& camera) { return camera.id == id; });
    };
    // An empty list cannot show that the chosen camera is missing, as before the first refresh, so
    // the choice is kept unchecked.
    if (available.isEmpty())
        return chosen.isEmpty() ? defaultId : std::optional<QByteArray>(chosen);
    if (!chosen.isEmpty() && listed(chosen))
        return chosen;
    if (defaultId && listed(*defaultId))
        return defaultId;
    return available.first().id;
}

QString name(const std::optional<QByteArray>& id, const QList<RecordingCamera>& available)
{
    if (available.isEmpty())
        return QCoreApplication::translate("RecordingCamera", "Camera");
    // An identifier that is not listed falls through to the first camera's name, the same as none.
    if (id)
        for (const RecordingCamera& camera : available)
            if (camera.id == *id)
                return camera.name;
    return available.first().name;
}

} // namespace RecordingCameraChoice

namespace RecordingCameraAccess {

// Reads the state on the calling thread; undetermined counts as not granted.
bool ensure(platform::Cameras& cameras)
{
    return cameras.access().state == platform::CameraAccess::State::granted;
}

} // namespace RecordingCameraAccess
