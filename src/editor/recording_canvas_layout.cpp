#include "editor/recording_canvas_layout.h"

#include <QJsonObject>

namespace {

// The stored "crop" {x, y, width, height} within the recording; the whole recording without
// one, or when less than a pixel of it is inside.
QRectF storedCrop(const QJsonObject& stored, QSizeF recording)
{
    const QRectF whole(QPointF(0, 0), recording);
    const QJsonObject crop = stored.value(QLatin1String("crop")).toObject();
    if (crop.isEmpty())
        return whole;
    const QRectF rect(crop.value(QLatin1String("x")).toDouble(), crop.value(QLatin1String("y")).toDouble(),
                      crop.value(QLatin1String("width")).toDouble(),
                      crop.value(QLatin1String("height")).toDouble());
    const QRectF inside = rect.intersected(whole);
    return inside.width() >= 1 && inside.height() >= 1 ? inside : whole;
}

} // namespace

RecordingCanvasLayout::RecordingCanvasLayout(const RecordingCanvas& canvas, QSizeF recording,
                                             double pixelsPerPoint)
    : crop(storedCrop(canvas.stored, recording))
{
    // Nothing laid out yet is measured in points.
    Q_UNUSED(pixelsPerPoint);
    size = crop.size();
}
