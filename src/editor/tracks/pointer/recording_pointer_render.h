#pragma once

#include "editor/composition/recording_scene_painters.h"
#include "editor/recording_pointer_motion.h"
#include "editor/recording_pointer_style.h"
#include "editor/tracks/pointer/recording_pointer_shapes.h"

#include <QImage>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

// The recorded pointer drawn anew into a composition's frames, in recording pixels (top-left
// origin): first the click effects of the presses still running, then the pointer picture at
// its smoothed position with its hot spot there, scaled by the style's size, leaning with its
// horizontal speed, faded when still and, when asked, blurred along its way over the shutter.
// Everything that does not change with time is prepared when it is made; it never changes
// after, so every compositor thread draws with it at once.
class RecordingPointerRender final : public RecordingPointerPainter {
public:
    // One picture ready to place, with its runs for laying it at its own size: its size when the
    // style's size is 1 and its hot spot from the top-left corner, all in recording pixels.
    struct Look {
        RecordingSparsePicture pixels;
        double width = 0;
        double height = 0;
        double hotX = 0;
        double hotY = 0;
    };

    // `style` cleaned; `motion` made with its spring; `cursors` the recorded cursor pictures by
    // id; `pixelsPerPoint` the recording's pixels per screen point.
    RecordingPointerRender(const RecordingPointerStyle& style,
                           std::shared_ptr<const RecordingPointerMotion> motion,
                           const std::map<qint64, QImage>& cursors, double pixelsPerPoint);

    void draw(QImage& picture, double time, double shutter) const override;

    // The picture drawn at `time`: the style's drawn shape, or for the recorded shape the
    // cursor shown then (the one of the smallest id when that one has no usable picture, the
    // drawn Mac arrow when none has one). None without a picture to draw.
    const Look* look(double time) const;
    // The lean in radians at `time`, counter-clockwise with y up (negative moving right).
    double angle(double time) const;
    // The pointer's opacity at `time`: its stillness, or 1.
    double opacity(double time) const;

private:
    void drawEffects(QImage& picture, double time) const;
    // The effect's picture at a progress of `step` / effectSteps, made on first use.
    std::shared_ptr<const RecordingClickEffect::Frame> effectFrame(int step) const;
    void place(QPainter& painter, const Look& look, QPointF at, double opacity, double angle) const;

    RecordingPointerStyle style_;
    std::shared_ptr<const RecordingPointerMotion> motion_;
    std::map<qint64, Look> recorded_;
    std::optional<Look> drawn_;
    std::optional<RecordingPointerStillness> stillness_;
    double pixelsPerPoint_ = 1;
    // The effect's pictures made so far by progress step; a composition's frames at any rate
    // reuse them. At most effectsKept, emptied when full.
    mutable std::mutex effectLock_;
    mutable std::map<int, std::shared_ptr<const RecordingClickEffect::Frame>> effects_;
};
