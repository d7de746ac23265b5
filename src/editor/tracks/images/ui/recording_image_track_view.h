#pragma once

#include "editor/recording_cut.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/images/recording_images.h"
#include "editor/tracks/text/ui/recording_text_rows.h"
#include "editor/ui/rows/recording_row_gesture.h"
#include "editor/ui/rows/recording_row_header.h"
#include "editor/ui/rows/recording_row_hint.h"
#include "editor/ui/rows/recording_row_scale.h"

#include <QColor>
#include <QHash>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QMenu;

// The menu of one image overlay's piece on the timeline: showing it for the whole video,
// replacing its picture and deleting it; each choice one edit. An overlay that is gone gives
// no items.
namespace RecordingImageMenu {
void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& image);
} // namespace RecordingImageMenu

// The image overlays' row of the timeline: a block per piece of an overlay on the cut, in lanes
// so that overlays overlapping in time never share one, each with its picture's thumbnail and
// its name. A click selects an overlay (or, on the empty row, clears the selection), a drag
// moves it in time, a drag of an edge trims it, and a drag across the row asks for a picture
// for that span. A picture file dropped on the row (from the file manager) is added where it
// is dropped. While a drag lasts only the drawing changes; its release is one edit. A secondary
// click opens the overlay's menu. A hidden track's row is dimmed and stays usable. Each block
// is an element of its own for assistive technologies.
class RecordingImageTrackView final : public QWidget, public RecordingTextParts {
    Q_OBJECT

public:
    static constexpr double inset = RecordingTimelineScale::inset;
    static constexpr double laneHeight = 26;

    using Move = RecordingRowDrag::Move;
    using Trim = RecordingRowDrag::Trim;
    using Draw = RecordingRowDrag::Draw;

    explicit RecordingImageTrackView(RecordingEditorModel& model, QWidget* parent = nullptr);

    // The fill of every block.
    static QColor colour();
    // Whether the timeline shows the row: while the image track is present.
    static bool shownFor(const RecordingEditorModel& model);
    // 26 points a lane, at least one, and 4 more.
    static int heightFor(const RecordingEditorModel& model);
    // The lane of each overlay: all pieces of one overlay in one lane.
    static QHash<QUuid, int> lanes(const std::vector<RecordingImagePiece>& pieces);

    // Output time t lies at x = inset + t × pps.
    void setScale(double pps);

    std::vector<RecordingImagePiece> pieces() const;
    // The block of a piece as drawn now, gestures included.
    QRectF blockOf(const RecordingImagePiece& piece, int lane) const;
    bool hinting() const;
    bool dropping() const { return dropping_; }
    const std::optional<Move>& moving() const { return gesture_.moving(); }
    const std::optional<Trim>& trimming() const { return gesture_.trimming(); }
    const std::optional<Draw>& drawing() const { return gesture_.drawing(); }
    // The name a block shows: the overlay's, or "Image" when it has none.
    static QString shownName(const RecordingImage& image);
    // The blocks in the order of the cut: "Image: " and the name shown.
    std::vector<Part> accessibleParts() const override;
    QString helpAt(QPointF at) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Hit {
        RecordingImagePiece piece;
        QRectF block;
        std::optional<RecordingClipEdits::Edge> edge;
    };
    std::optional<Hit> hitAt(QPointF at) const;
    void follow();
    void cancel();

    RecordingEditorModel& model_;
    RecordingRowScale scale_;
    RecordingRowGesture<std::optional<Hit>> gesture_;
    bool dropping_ = false;
    RecordingRowHint* hint_ = nullptr;
};

// The header beside the row: "Image", a button adding an image at the playhead and the track's
// menu (add one, hide, delete the track), dimmed while the track is hidden.
class RecordingImageTrackHeader final : public RecordingRowHeader {
    Q_OBJECT

public:
    explicit RecordingImageTrackHeader(RecordingEditorModel& model, QWidget* parent = nullptr);
    void fillMenu(QMenu& menu) override;

protected:
    bool trackHidden() const override;
    void addAtPlayhead() override;
};
