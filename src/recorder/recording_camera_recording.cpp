#include "recorder/recording_camera_recording.h"

#include <algorithm>
#include <cmath>

namespace RecordingCameraRecording {

RecordingCameraOverlay::Placement placement(QSize picture, const RecordingCameraLook& look)
{
    RecordingCameraOverlay::Placement made;
    const int w = std::max(picture.width(), 0), h = std::max(picture.height(), 0);
    const int side = int(std::lround(std::min(w, h) * 0.2));
    const double x = std::clamp(0.15 * w, side / 2.0, std::max(side / 2.0, w - side / 2.0)) - side / 2.0;
    const double y = std::clamp(0.8 * h, side / 2.0, std::max(side / 2.0, h - side / 2.0)) - side / 2.0;
    made.rect = QRect(int(std::lround(x)), int(std::lround(y)), side, side);
    made.shape = look.shape;
    made.mirror = look.mirrorRecording;
    made.effect = look.effect;
    return made;
}

std::shared_ptr<RecordingCameraOverlay> overlay(QSize picture, double fps,
                                                const RecordingCameraLook& look,
                                                RecordingCameraOverlay::Mask mask)
{
    // The producers never wait: a frame the drawing cannot take is dropped and counted.
    auto made = std::make_shared<RecordingCameraOverlay>(fps, false, std::move(mask));
    made->setPlacement(placement(picture, look));
    return made;
}

} // namespace RecordingCameraRecording
