#pragma once

#include "editor/recording_editor_model.h"

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <limits>
#include <optional>
#include <vector>

class QLabel;
class QPainter;
class QScrollArea;
class QToolButton;
class RecordingClipMenu;
class RecordingPlayhead;
class RecordingRuler;
class RecordingTimelineRow;
class RecordingTransitionEditor;

// The clips of the cut at the timeline's scale (RecordingClipView), 58 points high at the top of
// the 78-point row, and under every boundary between two clips a round marker that opens the
// transition editor. A click selects a clip (in split mode it cuts the clip there), a click
// beside the clips clears the selection; a clip's edges drag to trim it, the trimmed box
// following the pointer until the trim is made at the release; its body drags to another place
// among the clips; a secondary click opens its menu. The boxes are laid out once per change of
// the cut or the scale.
class RecordingClipRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int clipHeight = 58;
    static constexpr int rowHeight = 78;
    static constexpr double markerTop = 60;
    // Narrower boxes show no trim handles; no box is drawn narrower than 6 points.
    static constexpr double handlesFrom = 26;
    static constexpr double handleWidth = 9;
    static constexpr double narrowest = 6;

    // The edge being dragged, by how many seconds of output time; the clip being dragged, by
    // how many points.
    struct Trim {
        int index = 0;
        RecordingClipEdits::Edge edge = RecordingClipEdits::Edge::end;
        double delta = 0;
    };
    struct Move {
        int index = 0;
        double dx = 0;
    };

    explicit RecordingClipRow(RecordingEditorModel& model, QWidget* parent = nullptr);
    ~RecordingClipRow() override;

    void setScale(double pps);
    // Where each placed clip is drawn, in the row's own coordinates, a trim in progress
    // included.
    const std::vector<QRectF>& boxes() const { return boxes_; }
    // The transition markers, after every placed clip but the last.
    const std::vector<QRectF>& markers() const { return markers_; }
    // The start and end handles of a placed clip; none while it is narrower than 26 points or
    // being moved.
    std::optional<std::pair<QRectF, QRectF>> handles(size_t placed) const;
    const std::optional<Trim>& trimming() const { return trimming_; }
    std::optional<Move> moving() const;
    // The transition editor open over the row, if any, and the clip whose transition it edits.
    RecordingTransitionEditor* transitionEditor() const;
    const std::optional<QUuid>& editingTransition() const { return editingTransition_; }
    // Opens the transition editor of the boundary after a placed clip.
    void editTransition(size_t placed);
    // Opens the menu of a placed clip at a point of the screen; none for an index not placed.
    RecordingClipMenu* openMenu(size_t placed, QPoint at);

    // Where a clip dragged by dx points lands in the clip list: the number of the other clips
    // whose centres lie before its new centre.
    static int moveTarget(const RecordingCut& cut, int index, double dx, double pps);
    // The trim an edge dragged by `delta` seconds of output time shows, held where the model's
    // trim holds it: within the recording (0 … `recording` seconds) and 0.1 s of recording time
    // short of the other edge. Seconds of output time.
    static double shownTrim(const RecordingCut::Placed& placed, RecordingClipEdits::Edge edge, double delta,
                            double recording);
    // The output time of the boundary after a placed clip: the next one's start, or the middle
    // of their crossfade.
    static double boundary(const RecordingCut& cut, size_t placed);

    // The row as assistive technologies see it: each clip one element, then each marker.
    int partCount() const;
    QString partText(int part) const;
    QRect partRect(int part) const;
    bool partIsMarker(int part) const;
    bool partSelected(int part) const;
    void pressPart(int part);

signals:
    // The clip menu's "Rename…" of a clip.
    void renameRequested(const QUuid& clip);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What lies under a point, topmost first: a marker, a trim handle, a clip.
    struct Hit {
        enum class Kind { none, marker, handle, clip } kind = Kind::none;
        size_t placed = 0;
        RecordingClipEdits::Edge edge = RecordingClipEdits::Edge::start;
    };
    // A press on a clip's body or a handle; a drag once it has gone far enough.
    struct Press {
        Hit hit;
        QPointF from; // on the screen
        double dx = 0;
        bool dragging = false;
        // In split mode, where a click on the clip's box cuts it (in the box's own points).
        std::optional<double> splitAt;
    };

    void layOut();
    void followSelection();
    // The box of a placed clip as drawn now.
    QRectF frame(size_t placed) const;
    Hit hitAt(QPointF at) const;
    void cancelDrags();
    void updateBox(size_t placed, const QRectF& before);
    // Draws a part again: the tiles it touches are made anew at the next paint.
    void redraw(const QRect& changed);
    // Whether the row shows its clips as they lie, no edge or clip being dragged: then it is
    // painted from its tiles.
    bool resting() const;

    // A clip's drawing as it was last made, and what it was made of; a clip is drawn anew only
    // when one of those changed.
    struct Drawn {
        RecordingCut::Placed placed;
        double width = 0;
        bool selected = false;
        bool grips = false;
        double pps = 0;
        qreal ratio = 1;
        QPixmap picture;
        bool used = false;
    };
    // Whether a clip's drawing is kept, and opaque.
    static bool kept(const QRectF& box);
    void drawClip(QPainter& painter, size_t placed, const QRectF& box, bool selected, bool grips, qreal ratio);
    // The clips, their grips and the strip of markers in a part of the row, onto what lies there.
    void paintPart(QPainter& painter, const QRect& dirty, qreal ratio);
    static void drawGrips(QPainter& painter, const QRectF& box, bool start, bool end);

    RecordingEditorModel& model_;
    double pps_ = 1;
    std::vector<QRectF> boxes_;
    std::vector<QRectF> markers_;
    QHash<QUuid, Drawn> drawn_;
    // The strip of markers, in pieces by their index from the left.
    QHash<int, QPixmap> strip_;
    // The whole row at rest in pieces by their index from the left, each one copy onto the
    // row; kept until what lies in them changes.
    QHash<int, QPixmap> tiles_;
    std::optional<Press> press_;
    std::optional<Trim> trimming_;
    std::optional<QUuid> editingTransition_;
    QPointer<QWidget> popover_;
    std::optional<QUuid> shownSelection_;
};

// The editor window's timeline: the ruler on top, the clip row under it and the track rows the
// families add, shown as they ask, in a horizontal scroll area that only the user scrolls; the
// title column on the left stays; the playhead lies over every row. The ruler scrubs the
// preview; Ctrl with the wheel, or a touchpad pinch, zooms. It keeps no copy of the project: the
// rows and the scale follow the model's changes.
class RecordingTimelineView final : public QWidget {
    Q_OBJECT

public:
    // The title column is at least this wide, and wider where the names of the shown rows or
    // the "Add track" button need it whole in the current language and font.
    static constexpr int leastTitleWidth = 120;

    explicit RecordingTimelineView(RecordingEditorModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The most height the window gives the timeline; its rows scroll up and down in what it
    // gets when they need more (one row at least stays in sight).
    void setHeightLimit(int limit);
    // The height of the timeline with all its rows in sight.
    int wholeHeight() const { return wholeHeight_; }
    double pointsPerSecond() const { return pps_; }
    RecordingRuler* ruler() const { return ruler_; }
    RecordingClipRow* clipRow() const { return clips_; }
    RecordingPlayhead* playhead() const { return playhead_; }
    int titleWidth() const { return titleWidth_; }
    // The clip being renamed and the alert that asks for its name, while it shows.
    const std::optional<QUuid>& renaming() const { return renaming_; }
    QDialog* renameAlert() const { return alert_; }
    // Asks for a new name of a clip, its name (or nothing) given.
    void startRenaming(const QUuid& clip);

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
    // The title column's width for what it shows now.
    int fittedTitleWidth() const;
    void layOut();
    void zoomBy(double magnification);
    // Whether the "Add track" menu offers a row's entry now.
    bool offered(size_t row) const;
    void fillAddMenu();

    RecordingEditorModel& model_;
    QWidget* titleFrame_ = nullptr;
    QWidget* titles_ = nullptr;
    QLabel* video_ = nullptr;
    QToolButton* add_ = nullptr;
    int titleWidth_ = leastTitleWidth;
    int wholeHeight_ = 0;
    int heightLimit_ = std::numeric_limits<int>::max();
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    RecordingRuler* ruler_ = nullptr;
    RecordingClipRow* clips_ = nullptr;
    RecordingPlayhead* playhead_ = nullptr;
    std::vector<Shown> shown_;
    double pps_ = 1;
    std::optional<double> zoomAtPinch_;
    double pinch_ = 1;
    std::optional<QUuid> renaming_;
    QString renameText_;
    QPointer<QDialog> alert_;
};
