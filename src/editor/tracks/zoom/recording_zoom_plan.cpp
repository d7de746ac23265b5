/*
 * Turns an ordered list of zooms into a timetable of camera views. The constructor lays the zooms
 * out as steps, either holds or blends, and simulates a camera path for the pointer-following ones
 * when it is given motion. A lookup bisects the step starts, works out the view of one or two
 * zooms at that time and blends them with an eased weight. A time that falls in no step gets the
 * whole frame.
 */
#include "editor/tracks/zoom/recording_zoom_plan.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double joinGap = 1.0;
// The camera's velocity shrinks by this at every sample; a pull of a quarter of the excess.
constexpr double damping = 1.0933704262508612;
// Under a constant excess the velocity settles at pull ÷ (damping − 1) times that excess, about
// 2.7: a pointer kept 100 pixels outside the dead zone draws the camera at about 268 pixels a
// second. Both constants act once per sample, so changing cameraRate changes how the camera feels.
constexpr double pull = 0.25;
// Products in place of the divisions on the sampling loop's chain.
constexpr double undamped = 1 / damping;
constexpr double sampleStep = 1 / RecordingZoomPlanOf::cameraRate;

// The upper limit wins when the limits cross, a case in which std::clamp would be undefined.
double clampAxis(double value, double lower, double upper)
{
    return std::min(std::max(value, lower), upper);
}

} // namespace

// Relies on zooms ordered by start and apart: only then are the steps ordered too, as the
// bisection in stepAt needs. Zooms at 2–5 s and 5.4–8 s, both smooth, give an ease in over 2–2.5,
// a hold to 4.5, one blend to 5.9, a hold to 7.5 and an ease out to 8.
RecordingZoomPlanOf::RecordingZoomPlanOf(std::vector<RecordingZoom> zooms, const QRectF& frame,
                                         const QSizeF& sourceSize, std::shared_ptr<const RecordingPointerMotion> motion)
    : frame_(frame), zooms_(std::move(zooms)), sourceSize_(sourceSize)
{
    const auto joins = [this](std::size_t before, std::size_t after) {
        return zooms_[before].smooth && zooms_[after].smooth && zooms_[after].start - zooms_[before].end < joinGap;
    };
    std::vector<Step> steps;
    for (std::size_t i = 0; i < zooms_.size(); ++i) {
        const RecordingZoom& zoom = zooms_[i];
        const double r = ramp(zoom);
        // A zoom joined to the one before gets no ease in of its own, because that zoom's blend
        // already runs to the end of this ramp.
        if (!(i > 0 && joins(i - 1, i)) && r > 0)
            steps.push_back({zoom.start, zoom.start + r, false, std::nullopt, i});
        steps.push_back({zoom.start + r, zoom.end - r, true, i, std::nullopt});
        if (i + 1 < zooms_.size() && joins(i, i + 1))
            steps.push_back({zoom.end - r, zooms_[i + 1].start + ramp(zooms_[i + 1]), false, i, i + 1});
        else if (r > 0)
            steps.push_back({zoom.end - r, zoom.end, false, i, std::nullopt});
    }
    // Empty steps are left out, and both lists grow together so that an index found in stepStarts_
    // fits steps_.
    for (const Step& step : steps)
        if (step.to > step.from) {
            steps_.push_back(step);
            stepStarts_.push_back(step.from);
        }
    // Keyed by the zoom's index. Without motion a pointer-following zoom has no entry here, and
    // viewOf falls back to its stored point.
    if (motion)
        for (std::size_t i = 0; i < zooms_.size(); ++i)
            if (zooms_[i].mode == RecordingZoom::Mode::followPointer)
                cameras_.emplace(i, camera(zooms_[i], *motion));
}

// The cap of a third leaves at least a third of the zoom as a hold: 0.6 s gives ramps of 0.2 s,
// and from 1.5 s on the ramp stays 0.5 s. A zoom that isn't smooth has no ramp and cuts.
double RecordingZoomPlanOf::ramp(const RecordingZoom& zoom)
{
    return zoom.smooth ? std::min((zoom.end - zoom.start) / 3, 0.5) : 0.0;
}

// Speed and acceleration are zero at both ends, so a blend meets the holds beside it without a
// jerk. A quarter of the way in, the result is about 0.10.
double RecordingZoomPlanOf::eased(double u)
{
    return u * u * u * (u * (6 * u - 15) + 10);
}

QRectF RecordingZoomPlanOf::blend(const QRectF& a, const QRectF& b, double e)
{
    // The share of the width change done at `e`, applied to position and height as well so that
    // the edges move in step. From 1920 to 480 wide at e = 0.5 the width is 960, so m is 960 /
    // 1440, about 0.67. Nearly equal widths would divide by almost zero and keep the plain `e`.
    double m = e;
    if (std::abs(a.width() - b.width()) > a.width() * 0.000001 && a.width() > 0 && b.width() > 0)
        m = (a.width() - a.width() * std::pow(b.width() / a.width(), e)) / (a.width() - b.width());
    return QRectF(a.x() + (b.x() - a.x()) * m, a.y() + (b.y() - a.y()) * m,
                  a.width() + (b.width() - a.width()) * m, a.height() + (b.height() - a.height()) * m);
}

// Simulates the camera sample by sample over the whole zoom. It rests while the zoom eases in,
// aimed at where the pointer will be once the ramp ends, and starts to follow only after that. The
// centre stays within limits that keep the view inside the frame.
RecordingZoomPlanOf::Camera RecordingZoomPlanOf::camera(const RecordingZoom& zoom,
                                                        const RecordingPointerMotion& motion) const
{
    const double settle = zoom.start + ramp(zoom);
    const QSizeF size = frame_.size() / zoom.amount;
    const QSizeF half = size * 0.5;
    // Half the dead zone's size: the pointer roams the middle 60 % of the view without moving the
    // camera.
    const QSizeF dead = size * 0.6 * 0.5;
    const double lowX = frame_.left() + half.width();
    const double lowY = frame_.top() + half.height();
    const double highX = frame_.right() - half.width();
    const double highY = frame_.bottom() - half.height();

    // The smoothed path read straight from its samples, as `position` does, with one index
    // for both axes; the recorded track through `position` without a spring.
    const std::vector<float>& pathX = motion.xs();
    const std::vector<float>& pathY = motion.ys();
    const bool sampled = motion.spring().has_value();
    const double pathStart = motion.start();
    const auto positionAt = [&](double t) -> std::optional<QPointF> {
        if (!sampled)
            return motion.position(t);
        // Written negated so that a time that is not a number also gives no position.
        if (pathX.empty() || !(t >= pathStart))
            return std::nullopt;
        const double f = (t - pathStart) * RecordingPointerMotion::sampleRate;
        const std::size_t last = pathX.size() - 1;
        // Past the last sample the pointer stays there; this also keeps k + 1 below in range.
        if (!(f < double(last)))
            return QPointF(pathX[last], pathY[last]);
        const auto k = std::size_t(f);
        const double u = f - double(k);
        return QPointF(pathX[k] + (double(pathX[k + 1]) - pathX[k]) * u, pathY[k] + (double(pathY[k + 1]) - pathY[k]) * u);
    };

    const std::optional<QPointF> first = positionAt(settle);
    const QPointF aim = first.value_or(frame_.center());
    double cx = clampAxis(aim.x(), lowX, highX);
    double cy = clampAxis(aim.y(), lowY, highY);
    double vx = 0;
    double vy = 0;

    Camera camera;
    camera.start = zoom.start;
    // The extra sample puts the last one at or after the zoom's end: 2 s give 241. At least one is
    // kept because Camera::centre reads a sample without checking for none.
    const long count = std::max(1L, long(std::ceil((zoom.end - zoom.start) * cameraRate)) + 1);
    camera.xs.reserve(std::size_t(count));
    camera.ys.reserve(std::size_t(count));
    for (long k = 0; k < count; ++k) {
        // Computed from k instead of summed up, so rounding errors don't build up over a long
        // zoom.
        const double t = zoom.start + double(k) * sampleStep;
        if (t > settle) {
            if (const std::optional<QPointF> p = positionAt(t)) {
                const double ex = p->x() - clampAxis(p->x(), cx - dead.width(), cx + dead.width());
                const double ey = p->y() - clampAxis(p->y(), cy - dead.height(), cy + dead.height());
                vx = (vx + pull * ex) * undamped;
                vy = (vy + pull * ey) * undamped;
                const double px = cx + vx * sampleStep;
                const double py = cy + vy * sampleStep;
                cx = clampAxis(px, lowX, highX);
                cy = clampAxis(py, lowY, highY);
                // At a limit the speed is dropped; otherwise it would keep pushing outwards and
                // delay the camera when the pointer turns back. The exact comparison works because
                // clampAxis returns a value within the limits unchanged.
                if (cx != px)
                    vx = 0;
                if (cy != py)
                    vy = 0;
            }
        }
        camera.xs.push_back(cx);
        camera.ys.push_back(cy);
    }
    return camera;
}

// Times outside the samples get the first or last one. A blend between joined zooms needs this, as
// it asks both cameras for the same time, before the second zoom starts or after the first has
// ended.
QPointF RecordingZoomPlanOf::Camera::centre(double time) const
{
    const double n = double(xs.size());
    const double a = std::min(std::max((time - start) * cameraRate, 0.0), n - 1);
    const auto i = std::size_t(a);
    if (i + 1 < xs.size()) {
        const double f = a - double(i);
        return {xs[i] + (xs[i + 1] - xs[i]) * f, ys[i] + (ys[i + 1] - ys[i]) * f};
    }
    return {xs[i], ys[i]};
}

QRectF RecordingZoomPlanOf::viewOf(std::size_t index, double time) const
{
    const RecordingZoom& zoom = zooms_[index];
    const auto found = cameras_.find(index);
    const QPointF centre = found != cameras_.end()
                               ? found->second.centre(time)
                               : QPointF(zoom.x * sourceSize_.width(), zoom.y * sourceSize_.height());
    // A view near the edge is pushed back inside the frame. With a 1920 wide frame at 0, amount 2
    // and a point at x = 192, the view would begin at −288 and is moved to 0.
    const QSizeF size = frame_.size() / zoom.amount;
    const double x = std::min(std::max(centre.x() - size.width() * 0.5, frame_.left()), frame_.right() - size.width());
    const double y = std::min(std::max(centre.y() - size.height() * 0.5, frame_.top()), frame_.bottom() - size.height());
    return QRectF(QPointF(x, y), size);
}

const RecordingZoomPlanOf::Step* RecordingZoomPlanOf::stepAt(double time) const
{
    // The step before the first one starting after `time` is the last that has begun. Steps are
    // half open, so a time on a border belongs to the later step.
    const auto after = std::upper_bound(stepStarts_.begin(), stepStarts_.end(), time);
    if (after == stepStarts_.begin())
        return nullptr;
    const Step& step = steps_[std::size_t(after - stepStarts_.begin()) - 1];
    return time < step.to ? &step : nullptr;
}

QRectF RecordingZoomPlanOf::view(double time) const
{
    const Step* step = stepAt(time);
    if (!step)
        return frame_;
    if (step->hold)
        return viewOf(*step->first, time);
    const double u = std::clamp((time - step->from) / (step->to - step->from), 0.0, 1.0);
    const QRectF a = step->first ? viewOf(*step->first, time) : frame_;
    const QRectF b = step->second ? viewOf(*step->second, time) : frame_;
    return blend(a, b, eased(u));
}

double RecordingZoomPlanOf::zoomedIn(double time) const
{
    const Step* step = stepAt(time);
    if (!step)
        return 0;
    // A blend between two zooms counts as fully zoomed in, since it doesn't pass through the whole
    // frame as a step.
    if (step->hold || (step->first && step->second))
        return 1;
    const double e = eased(std::clamp((time - step->from) / (step->to - step->from), 0.0, 1.0));
    return step->first ? 1 - e : e;
}
