#pragma once

#include "editor/composition/recording_scene_painters.h"
#include "editor/recording_pointer_motion.h"
#include "recorder/recording_zoom.h"

#include <QRectF>
#include <QSizeF>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// The virtual camera over a recording's zooms, in recording pixels and seconds: outside the
// zooms the crop (`frame`); in a zoom a rectangle of the frame's size ÷ amount, held on the
// zoom's point or, with pointer motion, gliding after the pointer with a dead zone; smooth
// zooms ease in and out over a ramp of at most 0.5 s and a third of the zoom, and ease straight
// into the next smooth zoom less than 1 s later. Everything is worked out when it is built (the
// pointer cameras 120 samples a second); a lookup is a bisection and at most two
// interpolations, so any thread reads it, for every frame.
class RecordingZoomPlanOf final : public RecordingZoomPlan {
public:
    static constexpr double cameraRate = 120;

    // `zooms` ordered by start and apart (as the zoom edits keep them); `sourceSize` the
    // recording's size, whose fractions the zooms' points are.
    RecordingZoomPlanOf(std::vector<RecordingZoom> zooms, const QRectF& frame, const QSizeF& sourceSize,
                        std::shared_ptr<const RecordingPointerMotion> motion);

    QRectF frame() const override { return frame_; }
    QRectF view(double time) const override;
    double zoomedIn(double time) const override;

    // The seconds a zoom eases in and out over.
    static double ramp(const RecordingZoom& zoom);
    // `a` changed into `b` by `e` (0…1), the width changing geometrically.
    static QRectF blend(const QRectF& a, const QRectF& b, double e);
    // The quintic smoother step.
    static double eased(double u);

    struct Step {
        double from = 0;
        double to = 0;
        // A hold of `first`; or a blend from `first` to `second`, none being the whole frame.
        bool hold = false;
        std::optional<std::size_t> first;
        std::optional<std::size_t> second;
        bool operator==(const Step&) const = default;
    };
    const std::vector<Step>& steps() const { return steps_; }

private:
    struct Camera {
        double start = 0;
        std::vector<double> xs;
        std::vector<double> ys;
        QPointF centre(double time) const;
    };

    const Step* stepAt(double time) const;
    QRectF viewOf(std::size_t zoom, double time) const;
    Camera camera(const RecordingZoom& zoom, const RecordingPointerMotion& motion) const;

    QRectF frame_;
    std::vector<RecordingZoom> zooms_;
    QSizeF sourceSize_;
    std::vector<Step> steps_;
    std::vector<double> stepStarts_;
    std::map<std::size_t, Camera> cameras_;
};
