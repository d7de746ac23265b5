#include "recorder/ui/recording_camera_preview.h"

#include "media/camera_pictures.h"
#include "media/media_samples.h"
#include "platform/cameras.h"
#include "platform/serial_queue.h"
#include "recorder/recording_camera_overlay.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWindow>

#include <atomic>
#include <cmath>
#include <mutex>

// What the camera's thread, the drawing queue and the view share.
struct RecordingCameraPreview::Inbox {
    // On the drawing queue only.
    media::CameraPictures pictures;
    std::mutex mutex;
    // Guarded by mutex.
    bool busy = false; // a picture is being drawn or handed to the view
    QSize pixels;      // of the view; nothing is drawn under 2 either way
    RecordingCameraEffect effect = RecordingCameraEffect::none;
    std::function<QImage()> mask;
    const bool square;
    std::atomic<bool> open = true;

    explicit Inbox(bool square) : square(square) {}

    struct Look {
        QSize pixels;
        RecordingCameraEffect effect = RecordingCameraEffect::none;
        std::function<QImage()> mask;
    };

    // On the camera's thread: the look of the picture to draw of the camera's newest one, and
    // the turn to draw it; none while a picture is in work or the view is too small.
    std::optional<Look> take()
    {
        std::lock_guard guard(mutex);
        if (busy || pixels.width() < 2 || pixels.height() < 2)
            return std::nullopt;
        busy = true;
        // The person mask is read only when an effect asks for it.
        return Look{pixels, effect, effect != RecordingCameraEffect::none ? mask : nullptr};
    }

    // On the drawing queue: the picture the view shows, from a decoded camera picture.
    QImage made(const QImage& decoded, const Look& look) const
    {
        const QImage person = look.mask ? look.mask() : QImage();
        if (!square)
            return RecordingCameraDrawing::effect(look.effect, decoded, person);
        const int side = look.pixels.width();
        const QImage cut = RecordingCameraDrawing::square(decoded, side, false);
        if (look.effect == RecordingCameraEffect::none)
            return cut;
        return RecordingCameraDrawing::effect(
            look.effect, cut, RecordingCameraDrawing::squareMask(person, decoded.size(), side, false));
    }
};

RecordingCameraPreview::RecordingCameraPreview(platform::Cameras& cameras, QByteArray device,
                                               QWidget* parent, bool square)
    : QWidget(parent), cameras_(cameras), inbox_(std::make_shared<Inbox>(square)),
      queue_(std::make_unique<platform::SerialQueue>(QStringLiteral("Tavelin.Recording.Camera.Preview")))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(tr("Camera"));
    if (square)
        cornerShare_ = 0.5;
    pushSize();
    const std::shared_ptr<Inbox> inbox = inbox_;
    const QPointer<RecordingCameraPreview> self(this);
    // The camera's thread only hands pictures over: it also feeds the recording and the person
    // masks. One picture at a time is drawn; those coming meanwhile are dropped, never queued,
    // so a slow machine shows fewer pictures but never lags behind the camera.
    platform::SerialQueue* queue = queue_.get();
    const platform::Cameras::Running running = cameras_.start(
        device, QSize(1280, 720),
        [inbox, self, queue](const platform::CameraFrame& frame) {
            if (!inbox->open)
                return;
            std::optional<Inbox::Look> look = inbox->take();
            if (!look)
                return;
            queue->async([inbox, self, frame, look = std::move(*look)] {
                if (!inbox->open)
                    return;
                QImage drawn;
                QSize size;
                if (const media::FramePtr decoded = inbox->pictures.picture(frame)) {
                    const QImage image = media::imageOfFrame(*decoded);
                    size = image.size();
                    if (!image.isNull())
                        drawn = inbox->made(image, look);
                }
                QMetaObject::invokeMethod(
                    self.data(),
                    [inbox, self, drawn = std::move(drawn), size] {
                        if (self && !drawn.isNull())
                            self->showPicture(drawn, size);
                        std::lock_guard guard(inbox->mutex);
                        inbox->busy = false;
                    },
                    Qt::QueuedConnection);
            });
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
        },
        [inbox, self](bool quiet) {
            if (!inbox->open)
                return;
            // A camera that gives no picture shows the placeholder until its pictures come again.
            QMetaObject::invokeMethod(
                self.data(),
                [self, quiet] {
                    if (!self || self->ended_ || self->quiet_ == quiet)
                        return;
                    self->quiet_ = quiet;
                    if (quiet) {
                        self->picture_ = QImage();
                        self->update();
                    }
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
    // A picture in work finishes; its hand-over finds the view gone.
    queue_.reset();
}

void RecordingCameraPreview::showPicture(QImage picture, QSize cameraSize)
{
    // A picture drawn before the camera ended or fell quiet is not shown after it.
    if (ended_ || quiet_)
        return;
    picture_ = std::move(picture);
    cameraSize_ = cameraSize;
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
    QSize pixels(int(std::lround(width() * scale)), int(std::lround(height() * scale)));
    if (inbox_->square)
        pixels = QSize(std::min(pixels.width(), pixels.height()), std::min(pixels.width(), pixels.height()));
    std::lock_guard guard(inbox_->mutex);
    inbox_->pixels = pixels;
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
