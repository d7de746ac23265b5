#pragma once

class PrefsStore;
class QGroupBox;
class RecordingCameras;

// The "Camera" section of the recorder settings: the camera picker ("Computer default" and each
// camera listed), the camera's look for future recordings (shape, size, the preview's and the
// recording's mirror, the background effect), written into the settings at once, and, while the
// cameras cannot be opened, why not. The camera list is refreshed when the section is made and
// follows cameras plugged in or out. Main thread.
namespace RecordingCameraSection {

QGroupBox* make(PrefsStore& store, RecordingCameras& cameras);

} // namespace RecordingCameraSection
