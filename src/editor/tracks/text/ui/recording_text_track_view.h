#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/text/recording_text_edits.h"
#include "editor/tracks/text/ui/recording_text_rows.h"
#include "editor/ui/rows/recording_row_gesture.h"
#include "editor/ui/rows/recording_row_header.h"
#include "editor/ui/rows/recording_row_scale.h"

#include <QPixmap>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

// The text track's row of the timeline: a coloured piece for each text over each clip it shows
// in, and for each card over its hold, stacked in lanes. A click selects a piece (or, on the
// empty row, clears the selection); a drag moves it in time, a drag on one of its ends trims
// it, and a drag across the empty row draws a new text. While a drag lasts only the drawing
// changes; its release is one edit. A secondary click opens the piece's menu. Each piece is an
// element of its own for assistive technologies. A piece's drawing is kept between paints, and
// a change repaints only the pieces it moved or changed.
class RecordingTextTrackView final : public QWidget, public RecordingTextParts {
    Q_OBJECT

public:
    static constexpr double inset = RecordingTimelineScale::inset;
    static constexpr double laneHeight = 26;

    using Move = RecordingRowDrag::Move;
    using Trim = RecordingRowDrag::Trim;
    using Draw = RecordingRowDrag::Draw;
    // One piece as drawn now, gestures included.
    struct Placed {
        RecordingTextPiece piece;
        int lane = 0;
        QRectF rect;
        bool selected = false;
        bool operator==(const Placed&) const = default;
    };

    explicit RecordingTextTrackView(RecordingEditorModel& model, QWidget* parent = nullptr);

    // Whether the timeline shows the row: while the text track is present.
    static bool shownFor(const RecordingEditorModel& model);
    // The row's height for the model: 26 points a lane, at least one, and 4 more.
    static int heightFor(const RecordingEditorModel& model);

    // Output time t lies at x = inset + t × pps.
    void setScale(double pps);
    double pps() const { return scale_.pps(); }

    // In drawing order, back to front: the selected piece last.
    const std::vector<Placed>& placed() const;
    const std::optional<Move>& moving() const { return gesture_.moving(); }
    const std::optional<Trim>& trimming() const { return gesture_.trimming(); }
    const std::optional<Draw>& drawing() const { return gesture_.drawing(); }
    // Whether the "drag here" hint shows.
    bool hinting() const;
    // The tooltip at a point of the row.
    QString helpAt(QPointF at) const;
    // What a screen reader calls a text: "Text: " or "Card: " and its label.
    static QString spokenName(const RecordingText& text);
    // What it says of a piece: the text's name and the piece's length.
    static QString accessibleText(const RecordingTextPiece& piece);

    // The pieces in the order of the cut.
    std::vector<Part> accessibleParts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Hit {
        std::optional<Placed> piece;
        std::optional<RecordingClipEdits::Edge> edge;
    };
    // The pieces of the cut and their lanes, worked out again only when the model changes.
    struct Pieces {
        std::vector<RecordingTextPiece> pieces;
        QHash<QUuid, int> lanes;
    };
    // A piece's drawing as it was last made, and what it was made of: it is made anew only when
    // one of those changed. `offset` is where the piece lies within the picture's first pixel.
    struct Look {
        QString words;
        bool card = false;
        bool selected = false;
        qreal opacity = 1;
        QSizeF size;
        QPointF offset;
        qreal ratio = 1;
        bool operator==(const Look&) const = default;
    };
    struct Drawn {
        Look look;
        QPixmap picture;
        bool used = false;
    };
    const Pieces& pieces() const;
    std::vector<Placed> layOut() const;
    Hit hitAt(QPointF at) const;
    void follow();
    // Lays the pieces out again and repaints what moved or changed.
    void refresh();
    void cancel();
    std::optional<QRectF> drawnSpan() const;
    void paintPiece(QPainter& painter, const Placed& one, const QString& label) const;
    // Where a piece is among the elements assistive technologies see: its place in the cut.
    int partIndex(const RecordingTextPiece& piece) const;
    void drawPiece(QPainter& painter, const Placed& one, qreal ratio, qreal opacity);
    void paintRow(QPainter& painter, const QRectF& dirty, qreal ratio);
    // Drops the tiles under a changed part and paints it again.
    void redraw(const QRegion& changed);

    RecordingEditorModel& model_;
    RecordingRowScale scale_;
    RecordingRowGesture<Hit> gesture_;
    QLabel* hintWords_ = nullptr;
    QPushButton* hint_ = nullptr;
    mutable std::optional<Pieces> pieces_;
    mutable std::optional<std::vector<Placed>> placed_;
    // What the last refresh laid out.
    std::optional<QRectF> shownSpan_;
    bool shownHidden_ = false;
    // A piece by its text and its clip.
    using PieceKey = std::pair<QUuid, int>;
    QHash<PieceKey, Drawn> drawn_;
    // The row in tiles, by their index from the left.
    QHash<int, QPixmap> tiles_;
};

// The header beside the row: "Text", a button adding a text at the playhead and the track's
// menu (add a text or a card, hide, delete the track).
class RecordingTextTrackHeader final : public RecordingRowHeader {
    Q_OBJECT

public:
    explicit RecordingTextTrackHeader(RecordingEditorModel& model, QWidget* parent = nullptr);

    void fillMenu(QMenu& menu) override;

protected:
    bool trackHidden() const override;
    void addAtPlayhead() override;
};
