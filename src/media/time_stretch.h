#pragma once

#include "media/av_handles.h"

#include <QString>

#include <limits>
#include <vector>

// Plays interleaved float sound faster or slower without changing its pitch: a libavfilter
// graph of `atempo` stages (chained where one stage's range is not enough) between a buffer
// source and a sink. Sound goes in with `push` and comes out, `tempo` times shorter, with
// `pull`; the graph keeps its state between calls, so sound pushed in pieces comes out as one
// stream. Output frame k stands for input frame k × `tempo` of what was pushed.
namespace media {

class TimeStretch final {
public:
    // The range the stretch takes; outside it (or for a value that is not a number) it is not
    // valid.
    static constexpr double slowest = 1.0 / 64;
    static constexpr double fastest = 64;

    TimeStretch(double tempo, int rate, int channels);
    TimeStretch(const TimeStretch&) = delete;
    TimeStretch& operator=(const TimeStretch&) = delete;

    bool isValid() const { return sink_ != nullptr; }
    const QString& error() const { return error_; }
    double tempo() const { return tempo_; }
    // The `atempo` factors that together make `tempo`, each in that filter's own range.
    static std::vector<double> stages(double tempo);

    // Hands `frames` interleaved frames to the stretch. False on a failure (then `error`).
    bool push(const float* data, int frames);
    // Says no more sound comes, so what the stretch still holds can come out: the output is
    // then the length of all input over the tempo.
    bool finish();
    // Moves up to `frames` stretched frames into `out` (interleaved); how many it moved.
    int pull(float* out, int frames);
    // Stretched frames ready to pull.
    qsizetype available() const { return qsizetype(ready_.size()) / channels_ - readyStart_; }

private:
    bool build(const std::vector<double>& factors);
    bool pushPiece(const float* data, int frames);
    void collect();

    double tempo_ = 1;
    int rate_ = 0;
    int channels_ = 0;
    qint64 pushed_ = 0;
    qint64 made_ = 0; // frames that came out of the filter and were kept
    qint64 limit_ = std::numeric_limits<qint64>::max(); // frames kept in all, once finished
    bool finished_ = false;
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    std::vector<float> ready_;
    qsizetype readyStart_ = 0; // frames of `ready_` already pulled
    QString error_;
};

} // namespace media
