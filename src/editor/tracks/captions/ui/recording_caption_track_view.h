#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/captions/recording_caption_played.h"
#include "editor/ui/rows/recording_row_gesture.h"
#include "editor/ui/rows/recording_row_header.h"
#include "editor/ui/rows/recording_row_scale.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;

// The context menu of one caption: split it at the playhead, join it with the next, delete it;
// each one undo step. A caption that is gone gives no items.
namespace RecordingCaptionMenu {
void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& caption);
} // namespace RecordingCaptionMenu

// The title cell of the caption row: its name, a button that adds a caption at the playhead and
// the track's menu (make captions, add one, hide, delete the track).
class RecordingCaptionTrackHeader final : public RecordingRowHeader {
    Q_OBJECT

public:
    explicit RecordingCaptionTrackHeader(RecordingEditorModel& model, QWidget* parent = nullptr);

    void fillMenu(QMenu& menu) override;

protected:
    bool trackHidden() const override;
    void addAtPlayhead() override;
};

// The caption row of the timeline: one bar per piece of a caption in output time. A click on a
// bar selects its caption, a drag of 4 points moves it, a drag of 1 point on either end trims
// it, a drag of 4 points on the empty row draws a new one, a click there unselects; each
// finished gesture is one undo step. Bars follow a gesture freely while it runs.
class RecordingCaptionTrackView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double inset = RecordingTimelineScale::inset;
    static constexpr int rowHeight = 30;

    using Move = RecordingRowDrag::Move;
    using Trim = RecordingRowDrag::Trim;
    using Draw = RecordingRowDrag::Draw;
    // A bar as drawn now: its piece, its rectangle and whether it has handles and a label.
    struct Bar {
        RecordingCaptionPiece piece;
        QRectF rect;
        QString label;
        bool selected = false;
        bool handles = false;
        bool labelled = false;
    };

    static QColor colour();

    explicit RecordingCaptionTrackView(RecordingEditorModel& model, QWidget* parent = nullptr);

    void setScale(double pps);
    double pps() const { return scale_.pps(); }
    const std::optional<Move>& moving() const { return gesture_.moving(); }
    const std::optional<Trim>& trimming() const { return gesture_.trimming(); }
    const std::optional<Draw>& drawing() const { return gesture_.drawing(); }
    // Back to front (a selected caption's bars last).
    std::vector<Bar> bars() const;
    bool prompting() const;
    // The caption menu of the bar under `at`, none over the empty row (tests).
    std::optional<QUuid> captionAt(QPointF at) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    using Zone = RecordingRowDrag::Zone;
    struct Hit {
        Zone zone = Zone::empty;
        std::optional<Bar> bar;
    };
    Hit hitAt(QPointF at) const;
    void follow();
    void cancel();

    RecordingEditorModel& model_;
    RecordingRowScale scale_;
    RecordingRowGesture<Hit> gesture_;
    QLabel* prompt_ = nullptr;
    QPushButton* create_ = nullptr;
};
