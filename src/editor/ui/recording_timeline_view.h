#pragma once

#include "editor/recording_editor_model.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QToolButton;
class RecordingPlayhead;
class RecordingRuler;
class RecordingTimelineRow;

// The clips of the cut at the timeline's scale (RecordingClipView), 58 points high at the top of
// the row, a hold's tooltip saying why the video stands still there: a click
// selects a clip (in split mode it cuts the clip there), a click beside the clips clears the
// selection, a drag of a clip's edge trims it, a drag of its body moves it among the clips. The clips' boxes are laid out once per change of
// the cut or the scale.
class RecordingClipRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int clipHeight = 58;

    explicit RecordingClipRow(RecordingEditorModel& model, QWidget* parent = nullptr);

    void setScale(double pps);
    // Where each placed clip is drawn, in the row's own coordinates.
    const std::vector<QRectF>& boxes() const { return boxes_; }
    // Where a clip dragged by dx points lands in the clip list: the number of the other clips
    // whose centres lie before its new centre.
    static int moveTarget(const RecordingCut& cut, int index, double dx, double pps);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A press on a clip's body, a drag once it has gone 6 points.
    struct Moving {
        int index = 0;
        double fromX = 0;
        double dx = 0;
        bool dragging = false;
    };
    struct Trimming {
        int index = 0;
        RecordingClipEdits::Edge edge = RecordingClipEdits::Edge::end;
        double fromX = 0;
    };

    void layOut();

    RecordingEditorModel& model_;
    double pps_ = 1;
    std::vector<QRectF> boxes_;
    std::optional<Trimming> trimming_;
    std::optional<Moving> moving_;
};

// The editor window's timeline: the ruler on top, the clip row under it and the track rows the
// families add, shown as they ask, in a horizontal scroll area that only the user scrolls; the
// title column on the left stays; the playhead lies over every row. The ruler scrubs the
// preview; Ctrl with the wheel, or a touchpad pinch, zooms. It keeps no copy of the project: the
// rows and the scale follow the model's changes.
class RecordingTimelineView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int titleWidth = 120;

    explicit RecordingTimelineView(RecordingEditorModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    double pointsPerSecond() const { return pps_; }
    RecordingRuler* ruler() const { return ruler_; }
    RecordingClipRow* clipRow() const { return clips_; }
    RecordingPlayhead* playhead() const { return playhead_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        size_t row = 0;
        int height = 0;
        QWidget* header = nullptr;
        RecordingTimelineRow* view = nullptr;
    };

    void followRows();
    void layOut();
    void zoomBy(double magnification);
    // Whether the "Add track" menu offers a row's entry now.
    bool offered(size_t row) const;
    void fillAddMenu();

    RecordingEditorModel& model_;
    QWidget* titles_ = nullptr;
    QLabel* video_ = nullptr;
    QToolButton* add_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    RecordingRuler* ruler_ = nullptr;
    RecordingClipRow* clips_ = nullptr;
    RecordingPlayhead* playhead_ = nullptr;
    std::vector<Shown> shown_;
    double pps_ = 1;
    std::optional<double> zoomAtPinch_;
    double pinch_ = 1;
};
