#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Cameras;
class SerialQueue;
} // namespace platform

struct RecordingCamera {
    // The device's identifier as the system gives it.
    QByteArray id;
    QString name;
    bool operator==(const RecordingCamera&) const = default;
};

// The cameras the capture role can record from, read again whenever a camera comes or goes.
// The list is read on a queue of its own (reading it opens the devices) and applied on the main
// thread, in the system's order with repeated identifiers left out; `devicesChanged` only when
// it is not what it was.
class RecordingCameras final : public QObject {
    Q_OBJECT
public:
    explicit RecordingCameras(platform::Cameras& cameras, QObject* parent = nullptr);
    ~RecordingCameras() override;

    // The one of the installed platform, made on first use (main thread).
    static RecordingCameras& shared();

    const QList<RecordingCamera>& devices() const { return devices_; }
    // The camera recorded when none is chosen: the first listed.
    std::optional<QByteArray> defaultId() const;

    // Returns at once; `then` runs on the main thread once the new list is applied.
    void refresh(std::function<void()> then = {});

signals:
    void devicesChanged();

private:
    void apply(QList<RecordingCamera> devices, const std::function<void()>& then);

    platform::Cameras& cameras_;
    std::unique_ptr<platform::SerialQueue> queue_;
    QList<RecordingCamera> devices_;
};
