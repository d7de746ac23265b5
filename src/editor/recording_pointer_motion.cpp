#include "editor/recording_pointer_motion.h"

#include <algorithm>
#include <cmath>

namespace {

// Ascending, with times that are not numbers last, so a damaged track still sorts soundly.
bool earlierMotionTime(double a, double b)
{
    return a < b || (!std::isnan(a) && std::isnan(b));
}

// The path runs on this long past the last move.
constexpr double motionRunOn = 1.5;
// Integration steps are half a sample long.
constexpr double motionStep = 1.0 / (2 * RecordingPointerMotion::sampleRate);
// A recorded move farther than this within one step is taken at once, not glided across.
constexpr double motionJump = 120;
// 1 − e^(−dt / 0.08): the lean's low-pass with a time constant of 0.08 s.
constexpr double motionLeanAlpha = 0.0507502405998248;
// A move farther than a pixel's half from the last moment is a new moment.
constexpr double motionStillness = 0.5;
// The longest path made: a damaged track with a move days later cannot ask for gigabytes.
constexpr double motionLongestPath = 24 * 3600;
// A still pointer fades out over this long, and comes back over the second.
constexpr double stillnessFadeOut = 0.3;
constexpr double stillnessFadeIn = 0.15;

} // namespace

RecordingPointerMotion::RecordingPointerMotion(RecordingPointerTrack track,
                                               std::optional<Spring> spring)
    : track_(std::move(track)), spring_(spring)
{
    for (const Click& click : track_.clicks)
        if (click.down)
            presses_.push_back(click);
    std::stable_sort(presses_.begin(), presses_.end(),
                     [](const Click& a, const Click& b) { return earlierMotionTime(a.t, b.t); });
    pressTimes_.reserve(presses_.size());
    for (const Click& press : presses_)
        pressTimes_.push_back(press.t);

    const std::vector<RecordingPointerTrack::Move>& moves = track_.moves;
    if (!moves.empty()) {
        double refX = moves.front().x;
        double refY = moves.front().y;
        activity_.push_back(moves.front().t);
        for (std::size_t i = 1; i < moves.size(); ++i)
            if (std::abs(moves[i].x - refX) > motionStillness ||
                std::abs(moves[i].y - refY) > motionStillness) {
                activity_.push_back(moves[i].t);
                refX = moves[i].x;
                refY = moves[i].y;
            }
    }
    // The moments and the presses are each in order already in a sound track: one merge.
    const auto moments = std::ptrdiff_t(activity_.size());
    activity_.insert(activity_.end(), pressTimes_.begin(), pressTimes_.end());
    if (std::is_sorted(activity_.begin(), activity_.begin() + moments, earlierMotionTime))
        std::inplace_merge(activity_.begin(), activity_.begin() + moments, activity_.end(), earlierMotionTime);
    else
        std::stable_sort(activity_.begin(), activity_.end(), earlierMotionTime);

    if (moves.empty() || !std::isfinite(moves.front().t) || !std::isfinite(moves.back().t))
        return;
    start_ = moves.front().t;
    const double span = std::min(moves.back().t - start_ + motionRunOn, motionLongestPath);
    const auto count = std::size_t(std::max(1.0, std::ceil(span * sampleRate) + 1));
    xs_.assign(count, 0);
    ys_.assign(count, 0);
    lean_.assign(count, 0);

    // Implicit Euler steps of the spring, two a sample.
    double px = moves.front().x;
    double py = moves.front().y;
    double vx = 0;
    double vy = 0;
    double lean = 0;
    double qx = px;
    double qy = py;
    std::size_t at = 0; // the last move at or before the step's time
    double lead = 0;    // 1 / the gap to the next move when the target is led towards it
    // The implicit step's factors, the same for every step.
    const double dt = motionStep;
    const double pull = spring_ ? spring_->stiffness * dt / spring_->mass : 0;
    const double keep =
        1 / (spring_ ? 1 + spring_->damping * dt / spring_->mass + spring_->stiffness * dt * dt / spring_->mass : 1);
    // The place the pointer is pulled to at step `i`: the recorded move then, led towards the
    // next one when it comes less than 0.1 s later.
    const auto target = [&](std::size_t i, double& tx, double& ty) {
        const double time = start_ + double(i) * motionStep;
        bool moved = i == 0;
        while (at + 1 < moves.size() && moves[at + 1].t <= time) {
            ++at;
            moved = true;
        }
        if (moved) {
            const double gap = at + 1 < moves.size() ? moves[at + 1].t - moves[at].t : 0;
            lead = gap > 0 && gap < 0.1 ? 1 / gap : 0;
        }
        tx = moves[at].x;
        ty = moves[at].y;
        if (lead > 0) {
            const double f = (time - moves[at].t) * lead;
            tx += (moves[at + 1].x - tx) * f;
            ty += (moves[at + 1].y - ty) * f;
        }
    };
    // Squared distances: no root for the jump test.
    const auto jumps = [](double ax, double ay, double bx, double by) {
        return (ax - bx) * (ax - bx) + (ay - by) * (ay - by) > motionJump * motionJump;
    };
    // One step towards (tx, ty), a jump taken at once.
    const auto step = [&](double tx, double ty, bool jumped) {
        const double before = px;
        if (spring_ && !jumped) {
            vx = (vx + pull * (tx - px)) * keep;
            vy = (vy + pull * (ty - py)) * keep;
            px += vx * dt;
            py += vy * dt;
        } else {
            px = tx;
            py = ty;
            vx = 0;
            vy = 0;
        }
        const double speed = jumped ? 0 : (px - before) / motionStep;
        lean += (speed - lean) * motionLeanAlpha;
    };
    // Two steps at once, neither a jump, from their distances to the first step's target:
    // v1 = k(v0 + u d0) with d0 = t1 − p0, and v2 = k(v1 + u (t2 − p1)), p2 = p1 + dt v2, laid
    // out so that a pointer at rest (v0 = d0 = t2 − t1 = 0) stays exactly where it is.
    const double ku = keep * pull;
    const double v2v = keep * keep - ku * dt * keep;
    const double v2d = keep * ku + ku - ku * dt * ku;
    const double pv = dt * (keep + v2v);
    const double pd = dt * (ku + v2d);
    const double pt = dt * ku;
    const auto pair = [&](double t1x, double t1y, double t2x, double t2y) {
        const double dx = t1x - px;
        const double dy = t1y - py;
        const double ex = t2x - t1x;
        const double ey = t2y - t1y;
        const double v1x = keep * vx + ku * dx;
        const double nx = px + pv * vx + pd * dx + pt * ex;
        const double ny = py + pv * vy + pd * dy + pt * ey;
        const double nvx = v2v * vx + v2d * dx + ku * ex;
        const double nvy = v2v * vy + v2d * dy + ku * ey;
        lean += (v1x - lean) * motionLeanAlpha;
        lean += (nvx - lean) * motionLeanAlpha;
        px = nx;
        py = ny;
        vx = nvx;
        vy = nvy;
    };
    const auto keepSample = [&](std::size_t k) {
        xs_[k] = float(px);
        ys_[k] = float(py);
        lean_[k] = float(lean);
    };
    double tx = 0;
    double ty = 0;
    target(0, tx, ty);
    step(tx, ty, jumps(tx, ty, qx, qy));
    keepSample(0);
    qx = tx;
    qy = ty;
    for (std::size_t k = 1; k < count; ++k) {
        double ax = 0, ay = 0, bx = 0, by = 0;
        target(2 * k - 1, ax, ay);
        target(2 * k, bx, by);
        const bool first = jumps(ax, ay, qx, qy);
        const bool second = jumps(bx, by, ax, ay);
        if (spring_ && !first && !second) {
            pair(ax, ay, bx, by);
        } else {
            step(ax, ay, first);
            step(bx, by, second);
        }
        keepSample(k);
        qx = bx;
        qy = by;
    }
}

std::optional<QPointF> RecordingPointerMotion::position(double t) const
{
    if (!spring_) {
        const std::optional<RecordingPointerTrack::Position> recorded = track_.position(t);
        if (!recorded)
            return std::nullopt;
        return QPointF(recorded->x, recorded->y);
    }
    const std::optional<double> x = sample(xs_, t);
    const std::optional<double> y = sample(ys_, t);
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

std::optional<double> RecordingPointerMotion::sample(const std::vector<float>& samples,
                                                     double t) const
{
    if (samples.empty() || !std::isfinite(t) || t < start_)
        return std::nullopt;
    const double f = (t - start_) * sampleRate;
    const std::size_t last = samples.size() - 1;
    if (!(f < double(last)))
        return samples[last];
    const auto k = std::size_t(f);
    return samples[k] + (double(samples[k + 1]) - samples[k]) * (f - double(k));
}

std::span<const RecordingPointerMotion::Click> RecordingPointerMotion::presses(double from,
                                                                               double to) const
{
    const auto first =
        std::lower_bound(pressTimes_.begin(), pressTimes_.end(), from, earlierMotionTime);
    const auto end =
        std::upper_bound(pressTimes_.begin(), pressTimes_.end(), to, earlierMotionTime);
    if (first >= end)
        return {};
    return std::span<const Click>(presses_).subspan(std::size_t(first - pressTimes_.begin()),
                                                    std::size_t(end - first));
}

RecordingPointerStillness::RecordingPointerStillness(std::vector<double> activity, double delay)
    : delay(delay), activity(std::move(activity))
{
    for (std::size_t j = 1; j < this->activity.size(); ++j) {
        const double gap = this->activity[j] - this->activity[j - 1];
        if (gap > delay) {
            wakes.push_back(this->activity[j]);
            wakeFrom.push_back(std::max(0.0, 1 - (gap - delay) / stillnessFadeOut));
        }
    }
}

double RecordingPointerStillness::visibility(double t) const
{
    const auto afterActivity =
        std::upper_bound(activity.begin(), activity.end(), t, earlierMotionTime);
    if (afterActivity == activity.begin())
        return 1;
    const double still = t - *(afterActivity - 1);
    const double fade = still <= delay ? 1 : std::max(0.0, 1 - (still - delay) / stillnessFadeOut);
    const auto afterWake = std::upper_bound(wakes.begin(), wakes.end(), t, earlierMotionTime);
    if (afterWake == wakes.begin())
        return fade;
    const double since = t - *(afterWake - 1);
    if (!(since < stillnessFadeIn))
        return fade;
    const double from = wakeFrom[std::size_t(afterWake - wakes.begin()) - 1];
    return std::min(fade, from + since * (1 - from) / stillnessFadeIn);
}
