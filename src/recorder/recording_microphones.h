#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {
class AudioCapture;
class SerialQueue;
} // namespace platform

struct RecordingMicrophone {
    // The device's identifier as the system gives it.
    QByteArray id;
    QString name;
    bool operator==(const RecordingMicrophone&) const = default;
};

struct RecordingMicrophoneStatus {
    // Also the access the camera list publishes.
    enum class Access { granted, undetermined, denied };
    bool hasDevice = false;
    Access access = Access::undetermined;
    bool operator==(const RecordingMicrophoneStatus&) const = default;
};

// The microphones the capture role can record from and the microphone permission, read again
// whenever an input comes or goes. The list is read on a queue of its own and applied on the
// main thread, in the system's order with repeated identifiers left out; a refresh that finds
// what was there changes nothing but still marks the list loaded. This system has no microphone
// permission: access is granted once the first list is read.
class RecordingMicrophones final : public QObject {
    Q_OBJECT
public:
    using Access = RecordingMicrophoneStatus::Access;

    explicit RecordingMicrophones(platform::AudioCapture& capture, QObject* parent = nullptr);
    ~RecordingMicrophones() override;

    // The one of the installed platform, made on first use (main thread).
    static RecordingMicrophones& shared();

    const QList<RecordingMicrophone>& devices() const { return devices_; }
    Access access() const { return access_; }
    bool isLoaded() const { return loaded_; }

    // Returns at once; `then` runs on the main thread once the new list is applied.
    void refresh(std::function<void()> then = {});
    // Asks for the permission; the answer's refresh follows.
    void requestAccess();

signals:
    void devicesChanged();
    void accessChanged();
    void loadedChanged();

private:
    void apply(QList<RecordingMicrophone> devices, Access access,
               const std::function<void()>& then);

    platform::AudioCapture& capture_;
    std::unique_ptr<platform::SerialQueue> queue_;
    QList<RecordingMicrophone> devices_;
    Access access_ = Access::undetermined;
    bool loaded_ = false;
};
