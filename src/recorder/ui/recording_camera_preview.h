#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace platform {
class Cameras;
}

// The large live picture of the camera on the pre-recording overlay of a camera recording: the
// camera's pictures, decoded on the camera's thread, drawn filling the view (cut to its shape),
// in rounded corners of `cornerShare` of the shorter side, mirrored when asked. Only the latest
// picture is kept; pictures arriving while one waits to be drawn replace it. Until the first
// picture a dark face stands there. Clicks pass through to the overlay beneath.
class RecordingCameraPreview final : public QWidget {
    Q_OBJECT
public:
    // `cameras` (the shared feed) must outlive the view.
    RecordingCameraPreview(platform::Cameras& cameras, QByteArray device,
                           QWidget* parent = nullptr);
    ~RecordingCameraPreview() override;

    void setMirror(bool mirror);
    bool mirror() const { return mirror_; }
    void setCornerShare(double share);
    // Whether the camera could be opened.
    bool running() const { return reader_ != 0; }
    // The last picture drawn, as the camera gave it (not mirrored); null before the first.
    const QImage& picture() const { return picture_; }
    // The camera's picture size, once its first picture came.
    std::optional<QSize> cameraSize() const;

    // Draws a camera picture into a rectangle as the view does.
    static void paintPicture(QPainter& painter, const QRectF& rect, const QImage& picture,
                             bool mirror, double cornerShare);

signals:
    // A new picture is there to draw.
    void pictureArrived();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Inbox;
    void takePicture();

    platform::Cameras& cameras_;
    int reader_ = 0;
    std::shared_ptr<Inbox> inbox_;
    QImage picture_;
    bool mirror_ = true;
    double cornerShare_ = 0.03;
};
