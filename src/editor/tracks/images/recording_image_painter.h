#pragma once

#include "editor/composition/recording_scene_painters.h"
#include "editor/tracks/images/recording_images.h"

#include <QImage>
#include <QSizeF>
#include <QString>

// The image overlays drawn over the finished canvas (recording, background, camera and
// layout), under the texts; the preview and the export draw alike. Overlays shown at a time
// are drawn in their stored order, a later one over an earlier one. A picture that is
// missing, damaged or named outside the package draws nothing, and the frame goes on. Never
// changed once made: shared by the compositor's threads.
class RecordingImagesPainter final : public RecordingOverlayPainter {
public:
    // `frame`: the output size in pixels; `package`: the folder that holds the pictures (none
    // drawn without it). A canvas drawn on at another size gets the overlays in proportion.
    RecordingImagesPainter(RecordingImageList images, QSizeF frame, QString package);

    void draw(QImage& canvas, double time, double speed) const override;

    // How far the overlay shows at recording time `time` while its clip plays at `speed`,
    // 0 to 1: its opacity, faded in and out over its fades (playback seconds) with a
    // smootherstep; 0 outside its span.
    static double alpha(const RecordingImage& image, double time, double speed);

private:
    RecordingImageList images_;
    QSizeF frame_;
    QString package_;
};
