#pragma once

#include "editor/ui/rows/recording_row_scale.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <vector>

class QPainter;
class RecordingEditorClock;

// The timeline's scale: where output time lies (x, time and the inset, shared with the rows),
// the scale for a zoom and the ruler's ticks.
namespace RecordingTimelineScale {

// Points added to the drawn length of the output (an inset at either end).
constexpr double endMargin = 2 * inset;

// The scale for a visible width, an output duration and a zoom of 0 (the whole output fits,
// never under 0.5 points per second) to 1 (up to 400 points per second, never over 50,000
// points of output); geometric between.
double pointsPerSecond(double visible, double duration, double zoom);
// How wide the rows are drawn: the visible width, or the output's length with its margins.
double contentWidth(double visible, double duration, double pps);

// The ruler's spacing: the first step of 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300,
// 600, 900, 1800 or 3600 s that is at least 70 points long (else 3600 s), a minor tick a fifth
// of it.
double majorStep(double pps);

struct Tick {
    double time = 0;
    bool major = false;
};
// The ticks from 0 up to the duration (with a nanosecond of tolerance), every fifth major.
std::vector<Tick> ticks(double duration, double pps);
// A major tick's label: tenths of seconds under a one-second step, whole seconds above.
QString label(double time, double step);

} // namespace RecordingTimelineScale

// The time scale along the top of the timeline: ticks and labels that follow the zoom. A press
// or drag anywhere on it reports the pointer's time (not held to the output) while it lasts,
// and then its end; the ruler does not seek by itself.
class RecordingRuler final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingRuler(QWidget* parent = nullptr);

    void setScale(double duration, double pps);

signals:
    void scrubbed(double time);
    void scrubEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double duration_ = 0;
    double pps_ = 1;
    void drawTicks(QPainter& painter, const QRect& part) const;

    // The pieces of the ruler drawn so far, by their index from the left.
    QHash<int, QPixmap> tiles_;
};

// The red line with its triangle at the clock's time, over the timeline's rows; clicks pass
// through it. Only it redraws while the preview plays.
class RecordingPlayhead final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 10;

    RecordingPlayhead(RecordingEditorClock& clock, QWidget* parent = nullptr);

    // The scale, and the top and height of the rows it crosses.
    void place(double pps, int top, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    RecordingEditorClock& clock_;
    double pps_ = 1;
    int top_ = 0;
    QPixmap head_;
};
