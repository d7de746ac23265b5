#pragma once

#include "recorder/recording_source.h"

#include <QByteArray>
#include <QSize>

#include <memory>
#include <optional>

namespace platform {
class Cameras;
}

// The camera as a track of a recording (`camera` beside the screen, `video` when the camera is
// recorded alone): the camera's pictures made into frames and handed to the session on its
// queue, stamped when they came off the device. A camera that cannot be opened or that goes
// (unplugged, silent) is `lost`, once, and its pictures are dropped from then on, even when it
// comes back. A restart leaves the camera running.
class RecordingCameraSource final : public RecordingSource {
    Q_OBJECT
public:
    // `device`: the chosen camera; none for the first one the system lists.
    RecordingCameraSource(platform::Cameras& cameras, RecordingTakeTrack track,
                          std::optional<QByteArray> device, QSize wanted = QSize(1280, 720),
                          QObject* parent = nullptr);
    ~RecordingCameraSource() override;

    Result start(platform::SerialQueue& queue, Deliver deliver, Events events) override;
    Result restart() override;
    void stop() override;

    RecordingTakeTrack track() const { return track_; }
    // Pictures the camera gave that could not be read.
    quint64 damagedPictures() const;

private:
    struct Shared;
    void reportLost();

    platform::Cameras& cameras_;
    const RecordingTakeTrack track_;
    const std::optional<QByteArray> device_;
    const QSize wanted_;
    std::shared_ptr<Shared> shared_;
    std::mutex lock_; // guards running_
    int running_ = 0;
};

// The source of a camera-only recording: the camera as the main video track and, when there is
// one, a sound-only screen source for the computer's sound, whose sound samples and interruptions
// alone are passed on. Sound that cannot be started is logged and the recording goes on with the
// camera alone.
class RecordingCameraOnlySource final : public RecordingSource {
    Q_OBJECT
public:
    RecordingCameraOnlySource(std::shared_ptr<RecordingSource> camera,
                              std::unique_ptr<RecordingSource> sound, QObject* parent = nullptr);
    ~RecordingCameraOnlySource() override;

    Result start(platform::SerialQueue& queue, Deliver deliver, Events events) override;
    Result restart() override;
    void stop() override;

private:
    std::shared_ptr<RecordingSource> camera_;
    std::unique_ptr<RecordingSource> sound_;
};
