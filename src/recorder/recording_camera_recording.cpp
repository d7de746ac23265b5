/*
 * Places the live camera bubble in the recorded picture, from the bubble's frame and the recorded
 * region's frame on screen. The two frames arrive independently and in either order: each setter
 * stores its own and calls place, which waits until both are known. A window's frame comes from a
 * repeating lookup on a pool thread, and its result returns to the main thread through the shared
 * Following. The static functions make the camera drawing for a recording and its starting
 * placement, whose proportions style also reports while no bubble rectangle is known.
 */
#include "recorder/recording_camera_recording.h"

#include "recorder/recording_area_editor.h"
#include "recorder/recording_bubble_geometry.h"
#include "recorder/recording_frame_processor.h"
#include "recorder/recording_source.h"
#include "settings/enum_names.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

RecordingCameraRecording::RecordingCameraRecording(Kind kind, RecordingTarget target,
                                                   RecordingCameraLook look,
                                                   std::shared_ptr<RecordingCameraOverlay> overlay,
                                                   Parts parts)
    : kind_(kind), target_(std::move(target)), look_(look), overlay_(std::move(overlay)),
      parts_(std::move(parts))
{
}

RecordingCameraRecording::~RecordingCameraRecording()
{
    following_->recording = nullptr;
    // The timer's callback holds a plain `this`, so it has to be cancelled before the object goes;
    // the scheduler must therefore outlive this recording.
    if (scheduler_)
        scheduler_->cancel(windowTimer_);
}

void RecordingCameraRecording::findTarget(
    const std::optional<platform::Display>& screen, platform::Scheduler* scheduler,
    std::function<std::optional<QRectF>(quint32 window)> windowFrame)
{
    if (!target_.windowID) {
        setTargetFrame(targetFrame(target_, screen));
        return;
    }
    if (!windowFrame)
        return;
    // A recorded window that moves takes the camera along within a second; one that is gone
    // leaves it where it was.
    windowFrame_ = std::move(windowFrame);
    const quint32 window = *target_.windowID;
    // The first lookup starts at once instead of a second later; without a scheduler it is the
    // only one.
    followWindow(window);
    if (!scheduler)
        return;
    // A repeated call replaces the timer, which is cancelled on the scheduler that made it before
    // that pointer is overwritten.
    if (scheduler_)
        scheduler_->cancel(windowTimer_);
    scheduler_ = scheduler;
    windowTimer_ = scheduler->every(std::chrono::seconds(1), [this, window] { followWindow(window); });
}

void RecordingCameraRecording::followWindow(quint32 window)
{
    // Listing the windows is a round trip to the window system, which may be slow to answer:
    // never on the main thread.
    if (following_->busy)
        return;
    following_->busy = true;
    const std::weak_ptr<Following> weak = following_;
    // The task takes a copy of the lookup function and only a weak reference, so it never touches
    // this object from the pool thread. The function itself must bear being called there.
    QThreadPool::globalInstance()->start([weak, window, lookUp = windowFrame_] {
        const std::optional<QRectF> frame = lookUp(window);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, frame] {
                const std::shared_ptr<Following> back = weak.lock();
                if (!back)
                    return;
                // Cleared even when no frame came back, otherwise one failed lookup would end the
                // following. The flag is set and cleared on the main thread only, so it needs no
                // lock.
                back->busy = false;
                if (back->recording && frame)
                    back->recording->setTargetFrame(RecordingDisplays::flipped(*frame));
            },
            Qt::QueuedConnection);
    });
}

void RecordingCameraRecording::setTargetFrame(std::optional<QRectF> frame)
{
    // A window that stays still reports the same frame every second; stopping here spares the
    // overlay a new placement each time.
    if (frame == targetFrame_)
        return;
    targetFrame_ = frame;
    place();
}

void RecordingCameraRecording::setBubble(std::optional<QRectF> bubble,
                                         const RecordingCameraLook& look)
{
    if (kind_ != Kind::bubble)
        return;
    // Taken even when the bubble is hidden, so a changed shape, mirror or effect still applies at
    // the bubble's last place.
    look_ = look;
    if (bubble)
        bubble_ = bubble;
    place();
}

void RecordingCameraRecording::markGone()
{
    gone_ = true;
    if (overlay_)
        overlay_->markGone();
}

void RecordingCameraRecording::place()
{
    // Losing the region later also ends here, leaving rect_ and the overlay's placement as they
    // were.
    if (!bubble_ || !targetFrame_)
        return;
    rect_ = RecordingCameraPlacement::rect(*bubble_, *targetFrame_,
                                           QSizeF(target_.pixelWidth, target_.pixelHeight), margin);
    // Checked only after rect_ is updated: once the camera is gone, style still follows later
    // bubble moves while the overlay no longer does.
    if (gone_ || !overlay_)
        return;
    if (!rect_) {
        overlay_->setPlacement(std::nullopt);
        return;
    }
    RecordingCameraOverlay::Placement placed;
    placed.rect = rect_->toRect();
    placed.shape = look_.shape;
    placed.mirror = look_.mirrorRecording;
    placed.effect = look_.effect;
    overlay_->setPlacement(placed);
}

QJsonObject RecordingCameraRecording::style() const
{
    double size = 0.2, centreX = 0.15, centreY = 0.8;
    if (kind_ == Kind::only) {
        size = 1;
        centreX = centreY = 0.5;
    } else if (rect_) {
        const double width = std::max(target_.pixelWidth, 1);
        const double height = std::max(target_.pixelHeight, 1);
        // Size is a share of the shorter side and the centre a share of each side: a 216 pixel
        // bubble centred at (288, 864) in 1920 × 1080 gives 0.2, 0.15 and 0.8.
        size = std::clamp(rect_->width() / std::min(width, height), 0.05, 1.0);
        centreX = std::clamp(rect_->center().x() / width, 0.0, 1.0);
        centreY = std::clamp(rect_->center().y() / height, 0.0, 1.0);
    }
    return QJsonObject{{"shown", true},
                       {"position", "free"},
                       {"shape", rawValue(look_.shape)},
                       {"size", size},
                       {"centreX", centreX},
                       {"centreY", centreY},
                       {"corner", 0.22},
                       {"shadow", 0},
                       {"border", false},
                       {"borderWidth", 3},
                       {"borderColour", QJsonObject{{"red", 1}, {"green", 1}, {"blue", 1}, {"alpha", 1}}},
                       {"mirror", look_.mirrorRecording},
                       {"effect", rawValue(look_.effect)},
                       {"shrinkDuringZooms", true}};
}

RecordingCameraOverlay::Placement RecordingCameraRecording::placement(QSize picture,
                                                                      const RecordingCameraLook& look)
{
    RecordingCameraOverlay::Placement made;
    const int w = std::max(picture.width(), 0), h = std::max(picture.height(), 0);
    const int side = int(std::lround(std::min(w, h) * 0.2));
    // For 1920 × 1080 the side is 216, the centre (288, 864) and the top left corner (180, 756).
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const double x = std::clamp(0.15 * w, side / 2.0, std::max(side / 2.0, w - side / 2.0)) - side / 2.0;
    const double y = std::clamp(0.8 * h, side / 2.0, std::max(side / 2.0, h - side / 2.0)) - side / 2.0;
    made.rect = QRect(int(std::lround(x)), int(std::lround(y)), side, side);
    made.shape = look.shape;
    made.mirror = look.mirrorRecording;
    made.effect = look.effect;
    return made;
}

std::shared_ptr<RecordingCameraOverlay> RecordingCameraRecording::overlay(
    QSize picture, double fps, const RecordingCameraLook& look, RecordingCameraOverlay::Mask mask)
{
    // The producers never wait: a frame the drawing cannot take is dropped and counted.
    auto made = std::make_shared<RecordingCameraOverlay>(fps, false, std::move(mask));
    made->setPlacement(placement(picture, look));
    made->prepare(picture);
    return made;
}

std::shared_ptr<RecordingCameraOnlyFrames>
RecordingCameraRecording::onlyFrames(QSize picture, RecordingStyle style,
                                     const RecordingCameraLook& look,
                                     RecordingCameraOverlay::Mask mask)
{
    // Left empty for the other styles, so their pictures get neither mirroring nor a background
    // effect here.
    std::optional<RecordingCameraOnlyFrames::Look> applied;
    if (style == RecordingStyle::quick)
        applied = RecordingCameraOnlyFrames::Look{look.mirrorRecording, look.effect};
    return std::make_shared<RecordingCameraOnlyFrames>(picture, applied, false, std::move(mask));
}

std::optional<QRectF> RecordingCameraRecording::targetFrame(
    const RecordingTarget& target, const std::optional<platform::Display>& screen)
{
    if (!screen || target.windowID || target.kind == RecordingKind::camera)
        return std::nullopt;
    if (!target.area)
        return screen->frame;
    const QRectF& area = *target.area;
    // The area counts y down from the display's top, the result counts y up, where QRectF's
    // bottom() is the upper edge. On a display spanning y 0 to 900, an area from 100 to 300 below
    // the top starts at 900 - 300 = 600 and reaches 800.
    return QRectF(screen->frame.left() + area.left(), screen->frame.bottom() - area.bottom(),
                  area.width(), area.height());
}
