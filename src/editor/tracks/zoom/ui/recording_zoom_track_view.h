#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/zoom/recording_zoom_track.h"
#include "editor/ui/rows/recording_row_gesture.h"
#include "editor/ui/rows/recording_row_header.h"
#include "editor/ui/rows/recording_row_scale.h"

#include <QFrame>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The title cell of the zoom row: its name, a button that adds a zoom at the playhead and the
// track's menu (add one, find zooms around the clicks, hide, delete the track).
class RecordingZoomTrackHeader final : public RecordingRowHeader {
    Q_OBJECT

public:
    explicit RecordingZoomTrackHeader(RecordingEditorModel& model, QWidget* parent = nullptr);

    void fillMenu(QMenu& menu) override;
    double opacity() const;

protected:
    bool trackHidden() const override;
    void addAtPlayhead() override;
};

// The zoom row of the timeline: one bar per piece of a zoom in output time and a mark at each
// recorded click. A click on a bar selects its zoom and opens its popover on that bar, a drag
// of 4 points moves the zoom, a drag of 1 point on either end trims it, a drag of 4 points on
// the empty lane draws a new one, a click there unselects; each finished gesture is one undo
// step, and bars follow a gesture freely while it runs. Drawn at 45 % while the zooms are off.
class RecordingZoomTrackView final : public QWidget {
    Q_OBJECT

public:
    static constexpr double inset = RecordingTimelineScale::inset;
    static constexpr int rowHeight = 30;

    using Move = RecordingRowDrag::Move;
    using Trim = RecordingRowDrag::Trim;
    using Draw = RecordingRowDrag::Draw;
    // A bar as drawn now.
    struct Bar {
        RecordingZoomPiece piece;
        QRectF rect;
        bool selected = false;
        bool handles = false;
        bool labelled = false;
    };

    // The amount as the bar and the popover say it: 2×, 1.5×, 1.3× for 1.25.
    static QString amountText(double amount);
    // "Zoom 2×, Follow the pointer".
    static QString accessibleText(const RecordingZoom& zoom);

    explicit RecordingZoomTrackView(RecordingEditorModel& model, QWidget* parent = nullptr);
    ~RecordingZoomTrackView() override;

    void setScale(double pps);
    double pps() const { return scale_.pps(); }
    const std::optional<Move>& moving() const { return gesture_.moving(); }
    const std::optional<Trim>& trimming() const { return gesture_.trimming(); }
    const std::optional<Draw>& drawing() const { return gesture_.drawing(); }
    // Back to front (a selected zoom's bars last).
    std::vector<Bar> bars() const;
    // Output times of the click marks.
    std::vector<double> marks() const;
    bool prompting() const;
    QPushButton* findButton() const { return find_; }
    // The open popover, none when closed (tests).
    QWidget* popover() const { return popover_; }
    std::optional<QUuid> zoomAt(QPointF at) const;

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
    void followPopover();
    void cancel();

    RecordingEditorModel& model_;
    RecordingRowScale scale_;
    RecordingRowGesture<Hit> gesture_;
    QLabel* prompt_ = nullptr;
    QPushButton* find_ = nullptr;
    // A widget pointer, as it is read while the popover is being taken apart.
    QPointer<QWidget> popover_;
    QString popoverKey_;
};
