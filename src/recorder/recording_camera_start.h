#pragma once

#include "platform/displays.h"
#include "platform/scheduler.h"
#include "recorder/recording_camera_overlay.h"
#include "recorder/recording_camera_recording.h"
#include "recorder/recording_cameras.h"
#include "recorder/recording_source.h"
#include "recorder/recording_style.h"
#include "recorder/recording_target.h"
#include "settings/recording_prefs.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class RecordingCameraFeed;

// Whether and how the camera takes part in a recording about to start, decided and built before
// the recording opens: beside the screen (its own track, drawn at the bubble's place into a
// quick recording's pictures) when the camera switch is on, or as the recording's picture when
// the camera itself is recorded. Camera access is asked only when the camera is to take part.
// Main thread.
namespace RecordingCameraStart {

using CameraSource = std::function<std::shared_ptr<RecordingSource>(
    RecordingTakeTrack track, const std::optional<QByteArray>& device, QSize wanted)>;

struct Services {
    // The user's chosen camera ("recordingCamera"; empty: none chosen), the cameras listed and
    // the one used when none is chosen.
    std::function<QByteArray()> chosen;
    std::function<QList<RecordingCamera>()> devices;
    std::function<std::optional<QByteArray>()> defaultId;
    // Asks whether the cameras may be opened; `then` runs on the main thread with the answer.
    // None: granted.
    std::function<void(std::function<void(bool granted)> then)> access;
    // The camera as a track of the recording (`camera` beside the screen, `video` when alone),
    // at the picture size a camera alone is recorded at; none for the first camera listed.
    CameraSource camera;
    // The computer's sound beside the camera alone, without pictures.
    std::function<std::unique_ptr<RecordingSource>(const RecordingTarget& target)> sound;
    // The newest live person mask, for the camera's background effect.
    RecordingCameraOverlay::Mask mask;
    // Where the camera beside the screen finds the recorded region: the display of a number,
    // and a recorded window's frame (window system's points), followed on the scheduler.
    std::function<std::optional<platform::Display>(quint32 display)> screen;
    std::function<std::optional<QRectF>(quint32 window)> windowFrame;
    platform::Scheduler* scheduler = nullptr;
};

struct Start {
    // The camera's part in the recording; none: the recording goes on without the camera.
    std::unique_ptr<RecordingCameraRecording> camera;
    // What the user is told about the camera.
    std::optional<QString> notice;
    // The frame rate the recording uses.
    int fps = 30;
};

// A camera alone records at most this many pictures a second.
inline constexpr int cameraFps = 30;

// `then` gets the start, or none when the recording cannot start at all (the camera alone
// without camera access); at once when nothing is to be asked.
void prepare(const RecordingTarget& target, const RecordingStyleRules& rules,
             const RecordingPrefs& prefs, const Services& services,
             std::function<void(std::optional<Start>)> then);

// Over the installed platform: the shared camera feed, the camera list and its access.
Services platformServices();
// Camera sources reading that feed.
CameraSource sourcesOf(RecordingCameraFeed& feed);

} // namespace RecordingCameraStart
