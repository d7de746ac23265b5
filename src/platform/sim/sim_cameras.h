#pragma once

#include "platform/cameras.h"

#include <map>
#include <mutex>

namespace platform {

// Cameras of the simulated desktop: scripted devices (one, "Built-in Camera", at first),
// whose pictures tests hand over on their own thread, standing for the camera's. A device that
// goes ends its pictures with "camera lost". Every change of the devices is told (`changed`,
// on the caller's thread, which is the main one).
class SimCameras final : public Cameras {
public:
    SimCameras();

    QList<CameraDevice> devices() override;
    Running start(const QByteArray& device, QSize wanted, FrameHandler frames,
                  EndHandler ended) override;
    void stop(int running) override;
    quint64 droppedBuffers(int running) const override;

    // Scripting.
    void setDevices(QList<CameraDevice> devices);
    // A camera plugged in (one with the same id is replaced).
    void addDevice(const CameraDevice& device);
    void removeDevice(const QByteArray& id);
    // Hands the picture to the running camera; nothing when it does not run.
    void feed(int running, const CameraFrame& frame);
    int runningCount() const;

private:
    struct Run {
        QByteArray device;
        FrameHandler frames;
        EndHandler ended;
    };
    mutable std::mutex mutex_;
    QList<CameraDevice> devices_;
    std::map<int, Run> running_;
    int nextId_ = 1;
};

} // namespace platform
