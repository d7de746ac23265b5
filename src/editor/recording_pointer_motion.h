#pragma once

#include "editor/recording_pointer_style.h"
#include "recorder/recording_pointer_tracks.h"

#include <QPointF>

#include <optional>
#include <span>
#include <vector>

// The path the redrawn pointer follows: the recorded positions pulled through a damped spring,
// sampled 120 times a second from the first move to 1.5 s past the last one. Beside it a
// horizontal lean signal (the drawn pointer's horizontal speed, low-passed), the moments the
// user was active and the button presses. Built once and never changed, so any thread reads it.
class RecordingPointerMotion final {
public:
    using Spring = RecordingPointerStyle::Spring;
    using Click = RecordingPointerTrack::Click;

    static constexpr double sampleRate = 120;

    // Never fails; a track without moves gives empty sample lists.
    RecordingPointerMotion(RecordingPointerTrack track, std::optional<Spring> spring);

    const RecordingPointerTrack& track() const { return track_; }
    const std::optional<Spring>& spring() const { return spring_; }
    // Recording times at which the pointer moved or a button went down, ascending.
    const std::vector<double>& activity() const { return activity_; }
    // The clicks whose button went down, by time, and their times.
    const std::vector<Click>& presses() const { return presses_; }
    const std::vector<double>& pressTimes() const { return pressTimes_; }
    // Recording time of sample 0: the first move's (0 without samples).
    double start() const { return start_; }
    // Smoothed position in video pixels; sample k belongs to start() + k / sampleRate.
    const std::vector<float>& xs() const { return xs_; }
    const std::vector<float>& ys() const { return ys_; }
    // Smoothed horizontal speed of the drawn pointer, video pixels a second.
    const std::vector<float>& lean() const { return lean_; }

    // Without a spring the track's own position; with one the interpolated path. None before
    // the first move or without moves.
    std::optional<QPointF> position(double t) const;
    // One of xs(), ys() or lean() at recording time `t`, interpolated between samples and held
    // at its last value after the path's end; none when the list is empty, `t` is not finite
    // or lies before start(). Index arithmetic only.
    std::optional<double> sample(const std::vector<float>& samples, double t) const;
    // The presses with from ≤ t ≤ to, in time order.
    std::span<const Click> presses(double from, double to) const;

private:
    RecordingPointerTrack track_;
    std::optional<Spring> spring_;
    std::vector<double> activity_;
    std::vector<Click> presses_;
    std::vector<double> pressTimes_;
    double start_ = 0;
    std::vector<float> xs_;
    std::vector<float> ys_;
    std::vector<float> lean_;
};

// Fades a pointer out once it has been still for `delay` seconds (linearly over 0.3 s) and back
// in over 0.15 s from the level it had reached when it moves again. Built by the painter from a
// motion's activity.
struct RecordingPointerStillness {
    double delay = 0;
    std::vector<double> activity;
    // The activity times that end a gap longer than `delay`, and for each the visibility the
    // fade-out had reached when it came.
    std::vector<double> wakes;
    std::vector<double> wakeFrom;

    RecordingPointerStillness(std::vector<double> activity, double delay);
    // In 0 … 1: what the pointer's opacity is multiplied by at recording time `t`.
    double visibility(double t) const;
};
