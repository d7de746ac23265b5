#pragma once

#include "editor/recording_editor_model.h"

#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

// The row under the preview: the playhead's time and the cut's length, the previous and next
// edit points around play and pause, splitting at the playhead, split mode, and the timeline's
// zoom. It only shows the model's state and hands every action to the model; the whole row is
// disabled while no project is loaded. The clock's ticks redraw only the time.
class RecordingTransportBar final : public QWidget {
    Q_OBJECT

public:
    RecordingTransportBar(RecordingEditorModel& model, RecordingEditorClock& clock,
                          QWidget* parent = nullptr);

    QLabel* timeLabel() const { return time_; }
    QToolButton* playButton() const { return play_; }
    // The symbol the play button shows: "pause.fill" while playing, else "play.fill".
    const QString& playSymbol() const { return playSymbol_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void showTime();
    void showPlaying();
    void drawSymbols();

    RecordingEditorModel& model_;
    RecordingEditorClock& clock_;
    QLabel* time_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* play_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* split_ = nullptr;
    QToolButton* splitMode_ = nullptr;
    QLabel* zoomOut_ = nullptr;
    QSlider* zoom_ = nullptr;
    QLabel* zoomIn_ = nullptr;
    QString playSymbol_;
};
