#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "recorder/recording_microphones.h"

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

class RecordingCameraFeed;

// The cameras the capture role can record from, read again whenever a camera comes or goes,
// with the camera access and the user's chosen camera. The list and the access are read on a
// queue of its own (reading them opens the devices) and applied on the main thread, the list in
// the system's order with repeated identifiers left out; `devicesChanged` and `accessChanged`
// only when they are not what they were, while every refresh marks the list loaded.
class RecordingCameras final : public QObject {
    Q_OBJECT
public:
    using Access = RecordingMicrophoneStatus::Access;

    // `feed`: the one switched to the chosen camera; none for the installed platform's.
    explicit RecordingCameras(platform::Cameras& cameras, QObject* parent = nullptr,
                              RecordingCameraFeed* feed = nullptr);
    ~RecordingCameras() override;

    // The one of the installed platform, made on first use (main thread).
    static RecordingCameras& shared();

    const QList<RecordingCamera>& devices() const { return devices_; }
    Access access() const { return access_; }
    // Why the cameras cannot be opened, while access is denied.
    const QString& accessReason() const { return accessReason_; }
    bool isLoaded() const { return loaded_; }
    // The camera recorded when none is chosen: the first listed (this system names no default).
    std::optional<QByteArray> defaultId() const;

    // The chosen camera ("recordingCamera" of the user defaults); empty for the default one.
    static QString chosenId();
    // Stores the choice and switches the camera feed to the camera it resolves to, unless a
    // recording holds the feed.
    void setChosenId(const QString& id);

    // Returns at once; `then` runs on the main thread once the new list is applied.
    void refresh(std::function<void()> then = {});

signals:
    void devicesChanged();
    void accessChanged();
    void chosenChanged();

private:
    void apply(QList<RecordingCamera> devices, Access access, QString reason,
               const std::function<void()>& then);

    // Its platform's cameras are gone (the platform was destroyed): nothing more is read.
    void detach();

    platform::Cameras& cameras_;
    bool detached_ = false;
    RecordingCameraFeed* feed_;
    std::unique_ptr<platform::SerialQueue> queue_;
    QList<RecordingCamera> devices_;
    Access access_ = Access::undetermined;
    QString accessReason_;
    bool loaded_ = false;
};

// Which camera is used, and its name.
namespace RecordingCameraChoice {
// The chosen camera when it is listed, else the default one when listed, else the first; with
// nothing listed, the chosen camera (when any) or the default.
std::optional<QByteArray> resolve(const QByteArray& chosen, const QList<RecordingCamera>& available,
                                  const std::optional<QByteArray>& defaultId);
// That camera's name, or the first one's; "Camera" with none listed.
QString name(const std::optional<QByteArray>& id, const QList<RecordingCamera>& available);
} // namespace RecordingCameraChoice

// Whether the cameras may be opened. This system asks the user nothing: access is granted
// when a camera's device opens.
namespace RecordingCameraAccess {
bool ensure(platform::Cameras& cameras);
} // namespace RecordingCameraAccess
