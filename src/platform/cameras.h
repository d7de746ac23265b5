#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform {

struct CameraDevice {
    QByteArray id;
    QString name;
    bool operator==(const CameraDevice&) const = default;
};

// How a camera's pictures are coded: packed 4:2:2 (Y, U, Y, V) or a JPEG picture each.
enum class CameraPixels { yuyv, mjpeg };

// One picture as the camera gave it. Its size has been checked against the format the camera
// agreed to: a YUYV picture holds `bytesPerLine` × `height` bytes, bytesPerLine ≥ 2 × width.
struct CameraFrame {
    CameraPixels pixels = CameraPixels::yuyv;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    QByteArray data;
    // The host clock (steady, nanoseconds) when it was taken off the device.
    qint64 hostNanos = 0;
    // Counts the pictures handed over, from 0.
    quint64 sequence = 0;
};

// Whether this program may open the cameras. `denied` comes with the system's reason.
struct CameraAccess {
    enum class State { granted, undetermined, denied };
    State state = State::granted;
    QString reason;
    bool operator==(const CameraAccess&) const = default;
};

// The cameras and their pictures, each running camera on a thread of its own, where its
// handlers run. `changed` tells that cameras came or went (on the main thread).
class Cameras : public QObject {
    Q_OBJECT
public:
    using FrameHandler = std::function<void(const CameraFrame&)>;
    // The camera's pictures ended by themselves ("camera lost": unplugged, or it failed).
    using EndHandler = std::function<void(const QString& reason)>;
    // The camera gave no picture for longer than a camera takes (`true`, once), or pictures
    // come again after that (`false`, just before the first of them is handed over). The
    // camera stays open meanwhile.
    using QuietHandler = std::function<void(bool quiet)>;

    struct Running {
        // Nonzero when it started.
        int id = 0;
        CameraPixels pixels = CameraPixels::yuyv;
        QSize size;
        QString error;
    };

    using QObject::QObject;
    Cameras(const Cameras&) = delete;
    Cameras& operator=(const Cameras&) = delete;
    ~Cameras() override = default;

    virtual QList<CameraDevice> devices() = 0;
    // May open the devices to find out, as `devices` does; never asks the user anything.
    virtual CameraAccess access() { return {}; }
    // Starts the camera at the size nearest `wanted` it offers.
    virtual Running start(const QByteArray& device, QSize wanted, FrameHandler frames,
                          EndHandler ended, QuietHandler quiet = {}) = 0;
    // No handler of it runs once it returns.
    virtual void stop(int running) = 0;
    // Buffers the device handed over that were dropped unread (short, oversized, unknown).
    virtual quint64 droppedBuffers(int running) const = 0;

signals:
    // The list of devices is not what it was: a camera came or went.
    void changed();
};

} // namespace platform
