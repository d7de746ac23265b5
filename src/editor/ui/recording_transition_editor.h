#pragma once

#include "editor/recording_clip.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QPainter;
class QPalette;
class QRectF;
class QSlider;

// The round marker under the boundary between two clips: a plus while there is no transition,
// the kind's symbol on the accent colour once there is one.
namespace RecordingTransitionMarker {

constexpr double side = 16;

// "plus", "circle.lefthalf.filled" or "circle.fill".
QString symbol(RecordingTransition::Kind kind);
// The kind's name, or "Add a transition" when there is none.
QString toolTip(RecordingTransition::Kind kind);
// "Transition: Crossfade", "Transition: No transition".
QString accessibleText(RecordingTransition::Kind kind);
void paint(QPainter& painter, const QRectF& rect, RecordingTransition::Kind kind, const QPalette& palette);

} // namespace RecordingTransitionMarker

// The small panel that chooses the transition between two clips and its length. It edits its
// own copy and hands it on when the kind changes and when the length slider is let go; showing
// it and dragging the slider hand on nothing.
class RecordingTransitionEditor final : public QWidget {
    Q_OBJECT

public:
    using Apply = std::function<void(const RecordingTransition&)>;

    RecordingTransitionEditor(const RecordingTransition& transition, Apply apply, QWidget* parent = nullptr);

    const RecordingTransition& transition() const { return transition_; }
    QSlider* lengthSlider() const { return slider_; }
    QLabel* lengthText() const { return length_; }
    // The duration with one fraction digit in the user's number format, as "0.5 s".
    static QString lengthLabel(double duration);

private:
    void choose(RecordingTransition::Kind kind);
    void slide(int tenths);
    void follow();

    RecordingTransition transition_;
    Apply apply_;
    QButtonGroup* kinds_ = nullptr;
    QWidget* lengthRow_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* length_ = nullptr;
};
