#pragma once

#include "settings/recording_prefs.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Cameras;
class SerialQueue;
} // namespace platform

// The live picture of the camera: the big preview over the pre-recording overlay of a camera
// recording (filling the view, cut to its shape) and the camera bubble's content (`square`: the
// middle square of the camera picture). Pictures are decoded and made on a queue of the view's
// own, never on the camera's thread, at the view's pixel size, with the background effect and
// the newest person mask; one picture is in work at a time, from the camera to the screen, and
// pictures arriving meanwhile are dropped. They are drawn in
// rounded corners of `cornerShare` of the shorter side, mirrored when asked, inside a thin light
// border. Until the first picture, once the camera ended, and while it gives no picture, a
// camera symbol stands on a dark face. Clicks pass through to the window beneath.
class RecordingCameraPreview final : public QWidget {
    Q_OBJECT
public:
    // `cameras` (the shared feed) must outlive the view.
    RecordingCameraPreview(platform::Cameras& cameras, QByteArray device,
                           QWidget* parent = nullptr, bool square = false);
    ~RecordingCameraPreview() override;

    void setMirror(bool mirror);
    bool mirror() const { return mirror_; }
    void setCornerShare(double share);
    double cornerShare() const { return cornerShare_; }
    // The background effect from the next picture on; `mask`, called on the camera's thread,
    // gives the newest person mask (none, or a null picture: the whole picture is background).
    void setEffect(RecordingCameraEffect effect, std::function<QImage()> mask = {});
    // Whether the camera could be opened and has not ended since.
    bool running() const { return reader_ != 0 && !ended_; }
    // The last picture drawn, as made (not mirrored); null before the first, while the camera
    // gives none and after the end.
    const QImage& picture() const { return picture_; }
    // The camera's picture size, once its first picture came.
    std::optional<QSize> cameraSize() const { return cameraSize_; }

    // Draws a camera picture into a rectangle as the view does: the placeholder without one.
    static void paintPicture(QPainter& painter, const QRectF& rect, const QImage& picture,
                             bool mirror, double cornerShare);

signals:
    // A new picture is there to draw.
    void pictureArrived();
    // The camera's pictures ended (lost, or it stopped delivering).
    void cameraEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Inbox;
    void showPicture(QImage picture, QSize cameraSize);
    void pushSize();

    platform::Cameras& cameras_;
    int reader_ = 0;
    bool ended_ = false;
    // The camera gives no picture for now (it stays open).
    bool quiet_ = false;
    std::shared_ptr<Inbox> inbox_;
    std::unique_ptr<platform::SerialQueue> queue_;
    QImage picture_;
    std::optional<QSize> cameraSize_;
    bool mirror_ = true;
    double cornerShare_ = 0.03;
};
