#pragma once

#include "editor/recording_clip.h"
#include "editor/tracks/scenes/recording_scene_edits.h"
#include "editor/ui/rows/recording_row_gesture.h"
#include "editor/ui/rows/recording_row_header.h"
#include "editor/ui/rows/recording_row_scale.h"

#include <QAccessible>
#include <QFrame>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class RecordingEditorModel;

// The scene menu of one scene: its layout and transition to choose, and "Delete". Empty when
// no scene has the id any more; the marks are the scene's values when the menu is filled.
namespace RecordingSceneMenu {
void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& scene);
} // namespace RecordingSceneMenu

// The scenes row of the timeline: a block per piece of a scene on the cut. A click selects the
// scene and opens its editor under the piece, a drag moves it, a drag of an end trims it, a
// drag across the empty track draws a new scene, a secondary click opens the scene menu; each
// change one undo step when the drag ends. Nothing snaps. Dimmed while the scenes are hidden.
class RecordingSceneTrackView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double inset = RecordingTimelineScale::inset;
    static constexpr int rowHeight = 30;

    explicit RecordingSceneTrackView(RecordingEditorModel& model, QWidget* parent = nullptr);
    ~RecordingSceneTrackView() override;
    // Points per second of output time; output time t lies at x = 14 + t × pps.
    void setScale(double pps);
    double scale() const { return scale_.pps(); }

    std::vector<RecordingScenePiece> pieces() const;
    // Where a piece is drawn now, the running drag's preview included.
    QRectF frameOf(const RecordingScenePiece& piece) const;
    // "Scene: Camera only, Smooth".
    static QString spokenName(const RecordingScenePiece& piece);
    // The editor popover open under a piece, if any.
    QWidget* popover() const { return popover_; }
    // The row is on the timeline: a camera, and the track shown or holding scenes.
    static bool shownFor(const RecordingEditorModel& model);
    bool isSelected(const RecordingScenePiece& piece) const;
    // The accessible element of the piece with that key, made once while the piece lasts.
    QAccessibleInterface* pieceElement(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    using Zone = RecordingRowDrag::Zone;
    struct Hit {
        Zone zone = Zone::empty;
        std::optional<RecordingScenePiece> piece;
    };
    Hit hitAt(QPointF at) const;
    void follow();
    void openPopover();
    void cancel();
    void placeHint();

    RecordingEditorModel& model_;
    RecordingRowScale scale_{100};
    // Measured along the row alone: a drag up or down is still a click.
    RecordingRowGesture<Hit> gesture_{RecordingRowDrag::Travel::across};
    QLabel* hintWords_ = nullptr;
    QPushButton* hintButton_ = nullptr;
    // A widget pointer, as it is read while the popover is being taken apart.
    QPointer<QWidget> popover_;
    QString popoverKey_;
    std::map<QString, QAccessible::Id> elements_;
};

// The scenes row's title cell: the track's name, adding a scene at the playhead and the
// track's menu (add, hide, delete the track). Dimmed while the scenes are hidden.
class RecordingSceneTrackHeader final : public RecordingRowHeader {
    Q_OBJECT
public:
    explicit RecordingSceneTrackHeader(RecordingEditorModel& model, QWidget* parent = nullptr);
    void fillMenu(QMenu& menu) override;

protected:
    bool trackHidden() const override;
    void addAtPlayhead() override;
};
