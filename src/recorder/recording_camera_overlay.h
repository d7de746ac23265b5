#pragma once

#include "recorder/recording_frame_processor.h"
#include "recorder/recording_frame_worker.h"
#include "settings/recording_prefs.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>

// The picture recipes of the live camera: the person kept and the background blurred or
// removed by a person mask, the centred square, mirrored when asked, and the bubble's shape.
namespace RecordingCameraDrawing {

// The picture with its background (where the mask is dark) blurred or made transparent; with
// no mask the whole picture is background. `none` leaves it as it is. The mask is any size:
// it is stretched over the picture.
QImage effect(RecordingCameraEffect effect, const QImage& picture, const QImage& mask);
// `source` scaled to cover `size` and centred in it (cut, never letterboxed), mirrored left to
// right when asked; black of that size for an empty picture.
QImage fill(const QImage& source, QSize size, bool mirror);
// The centred square of `source`, mirrored left to right when asked, scaled to `side`.
QImage square(const QImage& source, int side, bool mirror);
// The same square of a mask (scaled to the same side), so it lines up with `square`.
QImage squareMask(const QImage& mask, QSize of, int side, bool mirror);
// The coverage of the shape on a square of that side; null for the plain square.
QImage shapeMask(int side, RecordingCameraShape shape);
// The square picture cut to its shape (transparent outside it).
QImage shaped(const QImage& picture, RecordingCameraShape shape);
// The shaped square with a ring of that width (in its pixels) inside its edge; as it is at 0.
QImage ringed(const QImage& picture, RecordingCameraShape shape, double width, const QColor& colour);

} // namespace RecordingCameraDrawing

// Draws the live camera into the recorded screen pictures. Screen and camera pictures arrive
// on their own, with their own delays; each screen picture is held (as a copy in a pooled
// buffer, so the capture's own buffers go back at once) until a camera picture of its time or
// later exists, then drawn with the camera picture nearest in time, in the placement's place,
// shape, border, mirror and background effect. A screen picture is let go without waiting when
// there is no placement, nothing went out yet, the camera stalled (none in work and its newest
// picture more than 1 s older), it was held 0.18 s, the held pictures span more than 0.3 s or
// hold more than 256 MiB. A still screen sends nothing: then each camera picture later than the last output by
// 0.9 of a frame's time makes a new picture of the last screen picture. Output times only grow.
// The person mask is asked for at each camera picture (the newest, never waited for).
// Camera pictures are made into their bubble on a queue of their own, outside the screen
// pictures' budget: one is made while at most one more waits, a later one is skipped (not
// counted as dropped), so a slow camera picture or mask makes the bubble lag, never costs a
// screen picture.
class RecordingCameraOverlay final : public RecordingFrameProcessor, public RecordingFrameWorker {
public:
    struct Placement {
        // In pixels of the recorded picture, top left origin.
        QRect rect;
        RecordingCameraShape shape = RecordingCameraShape::circle;
        bool mirror = false;
        RecordingCameraEffect effect = RecordingCameraEffect::none;
        // A ring inside the shape; none at 0.
        double borderWidth = 0;
        QColor borderColour = Qt::white;
        bool operator==(const Placement&) const = default;
    };
    using Mask = std::function<QImage()>;
    using Clock = std::function<double()>;

    static constexpr double holdLimit = 0.18;
    static constexpr int maxPictures = 30;
    static constexpr int maxSide = 1280;

    // `fps` of the recording (1…120); `mask` the newest person mask (none: no mask); `now`
    // the host clock in seconds.
    RecordingCameraOverlay(double fps, bool waits, Mask mask = {}, Clock now = {});
    ~RecordingCameraOverlay() override;

    void setOutput(Output output) override;
    void main(const media::VideoSample& picture) override;
    void camera(const media::VideoSample& picture) override;
    // After the camera pictures given so far are made.
    void flush(double host, std::function<void()> then) override;
    // Camera pictures skipped while two were in work.
    qint64 cameraSkipped() const;

    // Makes the pooled buffers for screen pictures of that size ready ahead of the take, their
    // memory touched, so the first pictures of a take (while the encoder, the camera and the
    // masks start too) are not held up by fresh memory.
    void prepare(QSize picture);
    static constexpr int preparedBuffers = 8;

    // From the next picture on.
    void setPlacement(std::optional<Placement> placement);
    std::optional<Placement> placement() const { return currentPlacement(); }
    // No camera from now on: held pictures go out as they are, later ones pass unchanged.
    void markGone();

    // The side of the camera pictures made for a bubble of that width from a camera square of
    // `cameraSide`: the width rounded up to 64, at least 64, never above the camera's side or
    // 1280.
    static int pictureSide(double width, int cameraSide);
    // Draws a finished camera picture (square, any side, shaped and ringed) into `onto` at the
    // placement.
    static void drawCamera(QImage& onto, const QImage& picture, const Placement& placement);

private:
    struct Picture {
        // Square, shaped, premultiplied.
        QImage pixels;
        double host = 0;
    };
    struct Held {
        media::FramePtr pixels;
        double time = 0;
        double since = 0;
        qint64 bytes = 0;
    };
    // The last screen picture without camera: the picture and, when the camera was drawn into
    // it in place, what lay under the camera.
    struct Clean {
        media::SharedFrame pixels;
        QImage under;
        QPoint at;
    };

    std::optional<Placement> currentPlacement() const;
    void screenCame(const media::VideoSample& picture);
    // On the camera's queue: the bubble's picture, or none when there is nothing to draw.
    std::optional<Picture> bubbleOf(const media::VideoSample& picture, const std::optional<Placement>& placement) const;
    // On the worker's queue.
    void cameraCame(std::optional<Picture> picture, bool placed);
    void release(double forcingBefore);
    void compose(media::FramePtr own, double time);
    void composeClean(double time);
    void out(media::SharedFrame pixels, double time);
    const Picture* nearest(double time) const;

    const double interval_;
    const Mask mask_;
    const Clock now_;
    mutable std::mutex lock_; // guards placement_, gone_, cameraWaiting_ and cameraSkipped_
    std::optional<Placement> placement_;
    bool gone_ = false;
    int cameraWaiting_ = 0;
    qint64 cameraSkipped_ = 0;
    std::unique_ptr<platform::SerialQueue> cameraQueue_;

    // On the worker's queue only.
    std::deque<Held> held_;
    qint64 heldBytes_ = 0;
    std::deque<Picture> pictures_;
    std::optional<Clean> clean_;
    double lastOut_ = -std::numeric_limits<double>::infinity();
    bool checkScheduled_ = false;
};

// The pictures of a camera-only recording: each camera picture made into a picture of the
// recording's size, filled (cut, never letterboxed), mirrored and with its background effect as
// the look says; a picture already of that size with no look passes as it is.
class RecordingCameraOnlyFrames final : public RecordingFrameProcessor, public RecordingFrameWorker {
public:
    struct Look {
        bool mirror = false;
        RecordingCameraEffect effect = RecordingCameraEffect::none;
        bool operator==(const Look&) const = default;
    };

    RecordingCameraOnlyFrames(QSize size, std::optional<Look> look, bool waits,
                              RecordingCameraOverlay::Mask mask = {});
    ~RecordingCameraOnlyFrames() override;

    void setOutput(Output output) override;
    void main(const media::VideoSample& picture) override;
    // The camera is the main track here: nothing else comes on the camera's.
    void camera(const media::VideoSample&) override {}
    void flush(double host, std::function<void()> then) override;

private:
    std::optional<media::VideoSample> compose(const media::VideoSample& picture);

    const QSize size_;
    const std::optional<Look> look_;
    const RecordingCameraOverlay::Mask mask_;
};
