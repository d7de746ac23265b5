#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/masks/recording_mask_edits.h"
#include "editor/tracks/text/ui/recording_text_rows.h"
#include "editor/ui/rows/recording_row_gesture.h"
#include "editor/ui/rows/recording_row_header.h"
#include "editor/ui/rows/recording_row_hint.h"
#include "editor/ui/rows/recording_row_scale.h"

#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;
class QLabel;

// The masks' row of the timeline: a block per piece of a mask on the cut, in lanes so that
// masks overlapping in time never share one, each with its kind and a diamond per key point. A
// click selects a mask (or, on the empty row, clears the selection), a drag moves it in time,
// a drag of an edge trims it, a click on a diamond puts the playhead on that key point, and a
// drag across the row draws a new mask. While a drag lasts only the drawing changes; its
// release is one edit. A secondary click opens the mask's menu. A hidden track's row is dimmed
// and stays usable. Each block is an element of its own for assistive technologies.
class RecordingMaskTrackView final : public QWidget, public RecordingTextParts {
    Q_OBJECT

public:
    static constexpr double inset = RecordingTimelineScale::inset;
    static constexpr double laneHeight = 26;

    using Move = RecordingRowDrag::Move;
    using Trim = RecordingRowDrag::Trim;
    using Draw = RecordingRowDrag::Draw;

    explicit RecordingMaskTrackView(RecordingEditorModel& model, QWidget* parent = nullptr);

    // Whether the timeline shows the row: while the mask track is present.
    static bool shownFor(const RecordingEditorModel& model);
    // 26 points a lane, at least one, and 4 more.
    static int heightFor(const RecordingEditorModel& model);

    // Output time t lies at x = inset + t × pps.
    void setScale(double pps);

    std::vector<RecordingMaskPiece> pieces() const;
    // The block of a piece as drawn now, gestures included.
    QRectF blockOf(const RecordingMaskPiece& piece, int lane) const;
    // The x of a key point's diamond inside its block.
    double diamondOffset(const RecordingMaskPiece& piece, const QRectF& block, double at) const;
    bool hinting() const;
    const std::optional<Move>& moving() const { return gesture_.moving(); }
    const std::optional<Trim>& trimming() const { return gesture_.trimming(); }
    const std::optional<Draw>& drawing() const { return gesture_.drawing(); }
    // The blocks in the order of the cut: "Mask: " and the kind.
    std::vector<Part> accessibleParts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Hit {
        RecordingMaskPiece piece;
        QRectF block;
        std::optional<RecordingClipEdits::Edge> edge;
        std::optional<double> key; // a diamond's output time
    };
    std::optional<Hit> hitAt(QPointF at) const;
    void follow();
    void cancel();

    RecordingEditorModel& model_;
    RecordingRowScale scale_;
    RecordingRowGesture<std::optional<Hit>> gesture_;
    RecordingRowHint* hint_ = nullptr;
};

// The header beside the row: "Masks", a button adding a mask at the playhead and the track's
// menu (add one, hide, delete the track), dimmed while the track is hidden.
class RecordingMaskTrackHeader final : public RecordingRowHeader {
    Q_OBJECT

public:
    explicit RecordingMaskTrackHeader(RecordingEditorModel& model, QWidget* parent = nullptr);
    void fillMenu(QMenu& menu) override;

protected:
    bool trackHidden() const override;
    void addAtPlayhead() override;
};
