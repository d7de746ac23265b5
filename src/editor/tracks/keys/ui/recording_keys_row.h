#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/keys/recording_key_segments.h"
#include "editor/tracks/text/ui/recording_text_rows.h"
#include "editor/ui/rows/recording_row_gesture.h"

#include <QFont>
#include <QUuid>
#include <QWidget>

class QLabel;

#include <optional>
#include <vector>

// The key track's row on the timeline: a block per piece of a segment on the cut, labelled with
// its caps. A click selects the segment, a drag moves it, a drag of an edge trims it, the
// context menu deletes it; each change one undo step at the end of its drag. Without a piece it
// says what the track's mode would show, beside a button to the Keys tab. A hidden track's row
// is dimmed and stays usable. Assistive tools see each block as an element of its own.
class RecordingKeysRow : public QWidget, public RecordingTextParts {
    Q_OBJECT
public:
    static constexpr double inset = 14;

    explicit RecordingKeysRow(RecordingEditorModel& model, QWidget* parent = nullptr);
    // Points per second of output time; output time t lies at x = 14 + t × pps.
    void setScale(double pps);

    // The pieces as drawn now.
    std::vector<RecordingKeyPiece> pieces() const;
    // The font of a block's label: `base` at 10 pixels, semibold; what does not fit the block is
    // cut off at its padding.
    static QFont labelFont(QFont base);
    // A block's caps joined by two spaces, "Keys" when it has none.
    QString labelOf(const RecordingKeyPiece& piece) const;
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
        RecordingRowDrag::Zone zone = RecordingRowDrag::Zone::empty;
        std::optional<RecordingKeyPiece> piece;
    };
    Hit hitAt(QPointF at) const;
    QRectF blockOf(const RecordingKeyPiece& piece) const;
    void follow();
    void placeHint();

    RecordingEditorModel& model_;
    double pps_ = 100;
    RecordingRowGesture<Hit> gesture_;
    QWidget* hint_ = nullptr;
    QLabel* hintText_ = nullptr;
};

// The key row's title cell: the track's name and its menu (make again, the Keys tab, hide,
// delete), dimmed while the track is hidden.
class RecordingKeysRowHeader : public QWidget {
    Q_OBJECT
public:
    explicit RecordingKeysRowHeader(RecordingEditorModel& model, QWidget* parent = nullptr);
};

namespace RecordingKeysRows {
// The row is on the timeline: the recording has keys and the track is present.
bool shown(const RecordingEditorModel& model);
// The "Add track" entry's text, and what choosing it does: the keys made.
QString entry();
void add(RecordingEditorModel& model);
} // namespace RecordingKeysRows
