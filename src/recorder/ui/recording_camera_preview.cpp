#include "recorder/ui/recording_camera_preview.h"

#include "media/camera_pictures.h"
#include "media/media_samples.h"
#include "platform/cameras.h"
#include "recorder/recording_camera_overlay.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWindow>

#include <atomic>
#include <cmath>
#include <mutex>

// What the camera's thread hands to the view, and what the view asks of its pictures.
struct RecordingCameraPreview::Inbox {
    // On the camera's thread only.
    media::CameraPictures pictures;
    std::mutex mutex;
    // Guarded by mutex.
    QImage latest;
    QSize cameraSize;
    bool waiting = false; // a drawing turn is asked for
    int side = 0;         // of a square picture, in pixels; none drawn under 2
    RecordingCameraEffect effect = RecordingCameraEffect::none;
    std::function<QImage()> mask;
    const bool square;
    std::atomic<bool> open = true;

    explicit Inbox(bool square) : square(square) {}

    // The picture the view shows, from a decoded camera picture; null when none is drawn.
    QImage made(QImage decoded)
    {
        int wantedSide = 0;
        RecordingCameraEffect wantedEffect = RecordingCameraEffect::none;
        std::function<QImage()> masks;
        {
            std::lock_guard guard(mutex);
            wantedSide = side;
            wantedEffect = effect;
            if (wantedEffect != RecordingCameraEffect::none)
                masks = mask;
        }
        // The person mask is read only when an effect asks for it.
        const QImage person = masks ? masks() : QImage();
        if (!square)
            return RecordingCameraDrawing::effect(wantedEffect, decoded, person);
        if (wantedSide < 2)
            return {};
        const QImage cut = RecordingCameraDrawing::square(decoded, wantedSide, false);
        if (wantedEffect == RecordingCameraEffect::none)
            return cut;
        return RecordingCameraDrawing::effect(
            wantedEffect, cut,
            RecordingCameraDrawing::squareMask(person, decoded.size(), wantedSide, false));
    }
};

RecordingCameraPreview::RecordingCameraPreview(platform::Cameras& cameras, QByteArray device,
                                               QWidget* parent, bool square)
    : QWidget(parent), cameras_(cameras), inbox_(std::make_shared<Inbox>(square))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(square ? tr("Camera") : tr("Camera preview"));
    if (square)
        cornerShare_ = 0.5;
    pushSize();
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
            const QSize size = image.size();
            image = inbox->made(std::move(image));
            if (image.isNull())
                return;
            {
                std::lock_guard guard(inbox->mutex);
                inbox->latest = std::move(image);
                inbox->cameraSize = size;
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
        [inbox, self](const QString&) {
            if (!inbox->open)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (!self || self->ended_)
                        return;
                    self->ended_ = true;
                    self->picture_ = QImage();
                    self->update();
                    emit self->cameraEnded();
                },
                Qt::QueuedConnection);
        });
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
        if (inbox_->latest.isNull() || ended_)
            return;
        picture_ = std::move(inbox_->latest);
        inbox_->latest = QImage();
        cameraSize_ = inbox_->cameraSize;
    }
    update();
    emit pictureArrived();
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

void RecordingCameraPreview::setEffect(RecordingCameraEffect effect, std::function<QImage()> mask)
{
    std::lock_guard guard(inbox_->mutex);
    inbox_->effect = effect;
    inbox_->mask = std::move(mask);
}

void RecordingCameraPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pushSize();
}

void RecordingCameraPreview::pushSize()
{
    // Drawn at the pixels of the screen it is on; outside a window at twice its points.
    const double scale = window() && window()->windowHandle() ? devicePixelRatioF() : 2.0;
    std::lock_guard guard(inbox_->mutex);
    inbox_->side = int(std::lround(std::min(width(), height()) * scale));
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
    if (picture.isNull()) {
        painter.fillRect(rect, QColor::fromRgbF(0.12f, 0.12f, 0.12f, 0.92f));
        // The camera symbol: a body and its lens cone, in a 32-point square in the middle.
        QRectF symbol(0, 0, 32, 32);
        symbol.moveCenter(rect.center());
        const QColor ink = QColor::fromRgbF(1, 1, 1, 0.5f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        const QRectF body(symbol.left() + 2, symbol.top() + 9, 19, 14);
        painter.drawRoundedRect(body, 3, 3);
        const QPolygonF lens{QPointF(body.right() + 2, body.center().y() - 1.5),
                             QPointF(symbol.right() - 2, body.top() + 1),
                             QPointF(symbol.right() - 2, body.bottom() - 1),
                             QPointF(body.right() + 2, body.center().y() + 1.5)};
        painter.drawPolygon(lens);
    } else {
        // Filling the view: the picture's middle, as much as the view's shape holds.
        const QSizeF scaled = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), scaled);
        target.moveCenter(rect.center());
        painter.save();
        if (mirror) {
            painter.translate(rect.center().x() * 2, 0);
            painter.scale(-1, 1);
        }
        painter.drawImage(target, picture);
        painter.restore();
    }
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.35f), 1));
    const QRectF edge = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const double edgeRadius = std::max(radius - 0.5, 0.0);
    painter.drawRoundedRect(edge, edgeRadius, edgeRadius);
    painter.restore();
}

void RecordingCameraPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPicture(painter, QRectF(rect()), picture_, mirror_, cornerShare_);
}
