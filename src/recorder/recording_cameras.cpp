#include "recorder/recording_cameras.h"

#include "platform/cameras.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"

#include <QPointer>
#include <QSet>

RecordingCameras::RecordingCameras(platform::Cameras& cameras, QObject* parent)
    : QObject(parent), cameras_(cameras), queue_(std::make_unique<platform::SerialQueue>(
                                              QStringLiteral("Tavelin.Recording.Cameras")))
{
    connect(&cameras_, &platform::Cameras::changed, this, [this] { refresh(); });
}

// The queue finishes its reads first; their results find no receiver.
RecordingCameras::~RecordingCameras()
{
    queue_.reset();
}

RecordingCameras& RecordingCameras::shared()
{
    static auto* cameras = new RecordingCameras(platform::Platform::current().cameras());
    return *cameras;
}

std::optional<QByteArray> RecordingCameras::defaultId() const
{
    if (devices_.isEmpty())
        return std::nullopt;
    return devices_.first().id;
}

void RecordingCameras::refresh(std::function<void()> then)
{
    QPointer<RecordingCameras> self(this);
    platform::Cameras* cameras = &cameras_;
    queue_->async([self, cameras, then = std::move(then)] {
        QList<RecordingCamera> devices;
        QSet<QByteArray> seen;
        for (const platform::CameraDevice& device : cameras->devices()) {
            if (seen.contains(device.id))
                continue;
            seen.insert(device.id);
            devices.append({device.id, device.name});
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, devices = std::move(devices), then] {
                if (self)
                    self->apply(devices, then);
            },
            Qt::QueuedConnection);
    });
}

void RecordingCameras::apply(QList<RecordingCamera> devices, const std::function<void()>& then)
{
    if (devices != devices_) {
        devices_ = std::move(devices);
        emit devicesChanged();
    }
    if (then)
        then();
}
