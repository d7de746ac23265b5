#pragma once

#include "platform/cameras.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform {

// Cameras of the simulated desktop: scripted devices (one, "Built-in Camera", at first),
// whose pictures tests hand over on their own thread, standing for the camera's. A device that
// goes ends its pictures with "camera lost". Every change of the devices is told (`changed`,
// on the caller's thread, which is the main one).
class SimCameras final : public Cameras {
public:
    // `live`: each running camera gives a moving pattern 30 times a second by itself, on a
    // thread of its own (for running a program where no camera exists); else only what the
    // tests hand over.
    explicit SimCameras(bool live = false);
    ~SimCameras() override;

    QList<CameraDevice> devices() override;
    CameraAccess access() override;
    Running start(const QByteArray& device, QSize wanted, FrameHandler frames,
                  EndHandler ended, QuietHandler quiet = {}) override;
    void stop(int running) override;
    quint64 droppedBuffers(int running) const override;

    // Scripting.
    void setDevices(QList<CameraDevice> devices);
    // A camera plugged in (one with the same id is replaced).
    void addDevice(const CameraDevice& device);
    void removeDevice(const QByteArray& id);
    // Hands the picture to the running camera; nothing when it does not run.
    void feed(int running, const CameraFrame& frame);
    // Hands the picture to every running start of the device.
    void feedDevice(const QByteArray& device, const CameraFrame& frame);
    // The device gives no picture for too long: its running starts are told they are quiet
    // (once); the next picture handed to one ends its quiet first.
    void silence(const QByteArray& device);
    int runningCount() const;
    // What `access` answers (granted at first); a start while it is not granted fails.
    void setAccess(CameraAccess access);

private:
    struct Run {
        QByteArray device;
        FrameHandler frames;
        EndHandler ended;
        QuietHandler quiet;
        QSize size;
        bool quieted = false;
    };
    struct Pattern;
    void stopPattern(int running);

    const bool live_;
    mutable std::mutex mutex_;
    QList<CameraDevice> devices_;
    CameraAccess access_;
    std::map<int, Run> running_;
    std::map<int, std::unique_ptr<Pattern>> patterns_; // guarded by mutex_
    int nextId_ = 1;
};

} // namespace platform
