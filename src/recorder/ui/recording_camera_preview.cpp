#include "recorder/ui/recording_camera_preview.h"

#include "media/camera_pictures.h"
#include "media/media_samples.h"
#include "platform/cameras.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <atomic>
#include <mutex>

// What the camera's thread hands to the view.
struct RecordingCameraPreview::Inbox {
    // On the camera's thread only.
    media::CameraPictures pictures;
    std::mutex mutex;
    QImage latest;           // guarded by mutex
    bool waiting = false;    // a drawing turn is asked for; guarded by mutex
    std::atomic<bool> open = true;
};

RecordingCameraPreview::RecordingCameraPreview(platform::Cameras& cameras, QByteArray device,
                                               QWidget* parent)
    : QWidget(parent), cameras_(cameras), inbox_(std::make_shared<Inbox>())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(tr("Camera preview"));
    const std::shared_ptr<Inbox> inbox = inbox_;
    const QPointer<RecordingCameraPreview> self(this);
    const platform::Cameras::Running running = cameras_.start(
        device, QSize(1280, 720),
        [inbox, self](const platform::CameraFrame& frame) {
            if (!inbox->open)
                return;
            const media::FramePtr decoded = inbox->pictures.picture(frame);
            if (!decoded)
                return;
            QImage image = media::imageOfFrame(*decoded);
            if (image.isNull())
                return;
            {
                std::lock_guard guard(inbox->mutex);
                inbox->latest = std::move(image);
                if (std::exchange(inbox->waiting, true))
                    return;
            }
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self)
                        self->takePicture();
                },
                Qt::QueuedConnection);
        },
        {});
    reader_ = running.id;
}

RecordingCameraPreview::~RecordingCameraPreview()
{
    inbox_->open = false;
    if (reader_)
        cameras_.stop(reader_);
}

void RecordingCameraPreview::takePicture()
{
    {
        std::lock_guard guard(inbox_->mutex);
        inbox_->waiting = false;
        if (inbox_->latest.isNull())
            return;
        picture_ = std::move(inbox_->latest);
        inbox_->latest = QImage();
    }
    update();
    emit pictureArrived();
}

std::optional<QSize> RecordingCameraPreview::cameraSize() const
{
    if (picture_.isNull())
        return std::nullopt;
    return picture_.size();
}

void RecordingCameraPreview::setMirror(bool mirror)
{
    if (mirror_ == mirror)
        return;
    mirror_ = mirror;
    update();
}

void RecordingCameraPreview::setCornerShare(double share)
{
    cornerShare_ = std::clamp(share, 0.0, 0.5);
    update();
}

void RecordingCameraPreview::paintPicture(QPainter& painter, const QRectF& rect,
                                          const QImage& picture, bool mirror, double cornerShare)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double radius = std::min(rect.width(), rect.height()) * cornerShare;
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.setClipPath(shape);
    painter.fillRect(rect, QColor(24, 24, 28));
    if (!picture.isNull()) {
        // Filling the view: the picture's middle, as much as the view's shape holds.
        const QSizeF scaled = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), scaled);
        target.moveCenter(rect.center());
        if (mirror) {
            painter.translate(rect.center().x() * 2, 0);
            painter.scale(-1, 1);
        }
        painter.drawImage(target, picture);
    }
    painter.restore();
}

void RecordingCameraPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPicture(painter, QRectF(rect()), picture_, mirror_, cornerShare_);
}
