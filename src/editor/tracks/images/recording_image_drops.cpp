/*
 * Adds the first dropped file as an image, centred where it was dropped, after mapping that point
 * from the view to the canvas.
 */
#include "editor/tracks/images/recording_image_drops.h"

#include "editor/tracks/images/recording_image_operations.h"

#include <algorithm>

namespace RecordingImageDrops {

// Assumes the canvas is fitted and centred in box. Box 960 by 640, canvas 1920 by 1080: scale 0.5,
// origin (0, 50), so (480, 320) becomes (960, 540).
QPointF canvasPoint(QPointF at, QSizeF box, QSizeF canvas)
{
    const double a = std::max(box.width(), 1.0);
    const double b = std::max(box.height(), 1.0);
    const double w = canvas.width();
    const double h = canvas.height();
    const double s = std::max(std::min(a / std::max(w, 1.0), b / std::max(h, 1.0)), 0.01);
    const QPointF origin(a / 2 - w * s / 2, b / 2 - h * s / 2);
    return (at - origin) / s;
}

// True means the drop was passed on to addImage(), not that an image was added.
bool take(RecordingEditorModel& model, const QList<QUrl>& files, QPointF at, QSizeF box)
{
    if (!model.project() || files.isEmpty() || !files.front().isLocalFile())
        return false;
    const std::optional<RecordingCanvasLayout> layout = model.canvasLayout();
    const QPointF centre = canvasPoint(at, box, layout ? layout->size : QSizeF(0, 0));
    RecordingImageOperations::addImage(model, files.front().toLocalFile(), std::nullopt, std::nullopt, centre);
    return true;
}

} // namespace RecordingImageDrops
