#pragma once

// Where output time lies along the timeline: every row and the playhead put time t at
// x = inset + t × pps, pps being the points per second of the zoom.
namespace RecordingTimelineScale {

constexpr double inset = 14;

double x(double time, double pps);
double time(double x, double pps);

} // namespace RecordingTimelineScale

// The timeline's scale as a row holds it: the points per second it was last told, a scale only
// when above 0 and finite.
class RecordingRowScale {
public:
    explicit RecordingRowScale(double pps = 50) : pps_(pps) {}

    // False when `pps` is the scale already or no scale.
    bool set(double pps);
    double pps() const { return pps_; }
    double x(double time) const { return RecordingTimelineScale::x(time, pps_); }
    double time(double x) const { return RecordingTimelineScale::time(x, pps_); }
    // The seconds of output time a drag of `dx` points covers.
    double seconds(double dx) const { return dx / pps_; }

private:
    double pps_;
};
