#pragma once

#include "editor/recording_editor_model.h"

#include <QWidget>

#include <optional>

// The clips of the cut side by side, as wide as their output time: a click selects a clip and
// moves the playhead (in split mode it cuts the clip there), a drag of a clip's edge trims it.
class RecordingClipsStrip final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingClipsStrip(RecordingEditorModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {600, 72}; }
    // Output seconds per point, and where an output time lies.
    double pointsPerSecond() const;
    double timeAt(double x) const;
    double xOf(double time) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Trimming {
        int index = 0;
        RecordingClipEdits::Edge edge = RecordingClipEdits::Edge::end;
        double fromX = 0;
    };

    RecordingEditorModel& model_;
    std::optional<Trimming> trimming_;
};
