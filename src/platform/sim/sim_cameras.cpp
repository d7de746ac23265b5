#include "platform/sim/sim_cameras.h"

#include <algorithm>

namespace platform {

SimCameras::SimCameras() : devices_{{"sim-camera-0", QStringLiteral("Built-in Camera")}} {}

QList<CameraDevice> SimCameras::devices()
{
    std::lock_guard lock(mutex_);
    return devices_;
}

Cameras::Running SimCameras::start(const QByteArray& device, QSize wanted, FrameHandler frames,
                                   EndHandler ended)
{
    std::lock_guard lock(mutex_);
    Running running;
    const bool known = std::any_of(devices_.begin(), devices_.end(),
                                   [&device](const CameraDevice& d) { return d.id == device; });
    if (!known) {
        running.error = QStringLiteral("no camera %1").arg(QString::fromUtf8(device));
        return running;
    }
    running.id = nextId_++;
    running.pixels = CameraPixels::yuyv;
    running.size = wanted.isValid() ? wanted : QSize(1280, 720);
    running_.emplace(running.id, Run{device, std::move(frames), std::move(ended)});
    return running;
}

void SimCameras::stop(int running)
{
    std::lock_guard lock(mutex_);
    running_.erase(running);
}

quint64 SimCameras::droppedBuffers(int) const { return 0; }

void SimCameras::setDevices(QList<CameraDevice> devices)
{
    {
        std::lock_guard lock(mutex_);
        devices_ = std::move(devices);
    }
    emit changed();
}

void SimCameras::addDevice(const CameraDevice& device)
{
    {
        std::lock_guard lock(mutex_);
        devices_.removeIf([&device](const CameraDevice& d) { return d.id == device.id; });
        devices_.append(device);
    }
    emit changed();
}

void SimCameras::removeDevice(const QByteArray& id)
{
    std::vector<EndHandler> ended;
    {
        std::lock_guard lock(mutex_);
        devices_.removeIf([&id](const CameraDevice& device) { return device.id == id; });
        for (auto it = running_.begin(); it != running_.end();) {
            if (it->second.device == id) {
                ended.push_back(std::move(it->second.ended));
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const EndHandler& handler : ended)
        if (handler)
            handler(QStringLiteral("camera lost"));
    emit changed();
}

void SimCameras::feed(int running, const CameraFrame& frame)
{
    FrameHandler handler;
    {
        std::lock_guard lock(mutex_);
        const auto found = running_.find(running);
        if (found == running_.end())
            return;
        handler = found->second.frames;
    }
    if (handler)
        handler(frame);
}

int SimCameras::runningCount() const
{
    std::lock_guard lock(mutex_);
    return int(running_.size());
}

} // namespace platform
