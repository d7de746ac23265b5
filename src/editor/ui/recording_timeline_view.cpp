/*
 * Shows the recording's clips and tracks along output time and turns gestures on them into edits
 * of the model. The view lays out a column of titles beside a scroll area that holds the ruler,
 * the clip row, the registered track rows and the playhead, and hands all of them one scale. The
 * clip row mirrors the model's cut as boxes and markers, finds hits in them and holds a drag by
 * itself until release, when the model gets a single edit. The model's stateChanged then lays
 * everything out again. Painting goes through kept pictures of clips, markers and row pieces, so
 * whatever changes their look must drop them.
 */
#include "editor/ui/recording_timeline_view.h"

#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "editor/ui/recording_clip_menu.h"
#include "editor/ui/recording_clip_view.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_ruler.h"
#include "editor/ui/recording_transition_editor.h"
#include "editor/ui/rows/recording_row_elements.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QRegion>
#include <QToolTip>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int padding = 8;
constexpr int spacing = 6;
constexpr int rulerHeight = 22;
// 22 + 6 + 78 make the 106 of fixedRows. With 8 of padding above and below that is 122, which
// leaves 16 of bareHeight's 138 for the scroll bar.
constexpr int clipRowHeight = 78;
constexpr int addCellHeight = 14;
// The ruler and the clip row with the spacing between them.
constexpr int fixedRows = rulerHeight + spacing + clipRowHeight;
// The whole view without track rows: the rows, the padding and the scroll bar.
constexpr int bareHeight = 138;
// A press on a clip that moves less than this far is a click; a handle drags at once.
constexpr double dragFrom = 6;
constexpr double trimDragFrom = 1;
// How far past its box a clip's handles and outline reach.
constexpr double trimReach = 2;
// Clips up to this wide keep their drawing between paints; as many drawings as this are kept
// at most beyond those just shown.
constexpr double maxCachedWidth = 2048;
constexpr int keptDrawings = 64;
// The strip of markers is drawn in pieces this wide, and so is the row at rest; as many of
// the row's pieces as this are kept at most.
constexpr int stripTile = 512;
constexpr int rowTile = 512;
constexpr int keptRowTiles = 16;
// How far the zoom moves for the logarithm of a pinch's magnification.
constexpr double pinchZoom = 0.6;
// One wheel notch with Ctrl zooms as a pinch of this magnification.
constexpr double wheelMagnification = 1.25;

} // namespace

namespace {

// What assistive technologies learn of one clip or marker of the row: its text, place and, for
// a clip, whether it is selected; a marker can be pressed.
class ClipRowPartAccessible final : public RecordingRowLeafAccessible<RecordingClipRow>,
                                    public QAccessibleActionInterface {
public:
    // Holds a number, not a clip, so one object speaks for whatever now has that place. With 3
    // clips part 3 is the first marker; once there are 4 clips it is a clip. Role, text and state
    // are therefore worked out at each question.
    ClipRowPartAccessible(RecordingClipRow* row, int part) : RecordingRowLeafAccessible(row), part_(part) {}

    bool isValid() const override { return row_ && part_ < row_->partCount(); }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? row_->partText(part_) : QString();
    }
    QRect rect() const override { return isValid() ? onScreen(row_->partRect(part_)) : QRect(); }
    QAccessible::Role role() const override
    {
        return isValid() && row_->partIsMarker(part_) ? QAccessible::Button : QAccessible::ListItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selected = row_->partSelected(part_);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Clips offer no action. The cast matters because the class has two bases: the caller
        // reads the returned void pointer as the action interface, so it has to point at that
        // base.
        return type == QAccessible::ActionInterface && isValid() && row_->partIsMarker(part_)
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            row_->pressPart(part_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    int part_ = 0;
};

// Makes the parts as they are asked for and keeps their ids until the row's own interface goes.
// The list does not shrink with the cut: a part past the present count stays registered and
// reports itself invalid.
class ClipRowAccessible final : public QAccessibleWidget {
public:
    explicit ClipRowAccessible(RecordingClipRow* row) : QAccessibleWidget(row, QAccessible::List) {}
    ~ClipRowAccessible() override
    {
        // Registered interfaces are held by Qt under their ids, so they are deleted through those
        // ids.
        for (const QAccessible::Id id : parts_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return row()->partCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Fills every place up to the one asked for, so that entry i is part i: asking for part 4
        // first makes parts 0 to 4.
        while (int(parts_.size()) <= index)
            parts_.push_back(QAccessible::registerAccessibleInterface(
                new ClipRowPartAccessible(row(), int(parts_.size()))));
        return QAccessible::accessibleInterface(parts_[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Looks through the parts already made without making more; a part past the present count
        // answers -1.
        for (int i = 0; i < int(parts_.size()) && i < childCount(); ++i)
            if (QAccessible::accessibleInterface(parts_[size_t(i)]) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The first part that holds the point wins. Clips come before markers, and of two clips
        // that overlap the earlier one answers.
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }

private:
    RecordingClipRow* row() const { return static_cast<RecordingClipRow*>(widget()); }
    // Mutable because child is const in Qt's interface but makes parts on demand.
    mutable std::vector<QAccessible::Id> parts_;
};

QAccessibleInterface* clipRowAccessible(const QString& className, QObject* object)
{
    // Qt asks this for objects of other classes too; null leaves those to the other factories. The
    // checks also have to come before the static cast, which tests nothing itself.
    if (className == QLatin1String("RecordingClipRow") && object && object->isWidgetType())
        return new ClipRowAccessible(static_cast<RecordingClipRow*>(object));
    return nullptr;
}

// What lies behind the rows, covering the scroll area's viewport: the window's colour only
// where no opaque row paints (the padding, the spacing and the rows that let it show through).
class RowsBackground final : public QWidget {
public:
    // With this attribute Qt no longer clears the widget first, so paintEvent has to fill each
    // exposed pixel that no opaque row covers.
    RowsBackground() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QColor colour = palette().color(QPalette::Window);
        std::vector<std::pair<int, int>> across;
        for (const QRect& part : event->region()) {
            // The rows lie across the whole part, one under the other: what lies between them
            // is a few bands. A row that covers only some of the part's width is taken off as
            // a region.
            across.clear();
            bool banded = true;
            for (const QObject* child : children())
                if (const auto* row = qobject_cast<const QWidget*>(child);
                    row && !row->isHidden() && row->testAttribute(Qt::WA_OpaquePaintEvent)) {
                    const QRect covered = row->geometry().intersected(part);
                    if (covered.isEmpty())
                        continue;
                    banded = banded && covered.left() == part.left() && covered.right() == part.right();
                    // QRect's bottom is the last row inside it; with 1 added, each pair runs from
                    // its top up to, but not including, its end.
                    across.emplace_back(covered.top(), covered.bottom() + 1);
                }
            if (!banded) {
                QRegion open(part);
                for (const QObject* child : children())
                    if (const auto* row = qobject_cast<const QWidget*>(child);
                        row && !row->isHidden() && row->testAttribute(Qt::WA_OpaquePaintEvent))
                        open -= row->geometry();
                for (const QRect& each : open)
                    painter.fillRect(each, colour);
                continue;
            }
            std::sort(across.begin(), across.end());
            // Walks down the sorted bands and fills the gaps. For a part from 0 to 99 and rows at
            // 8 to 29 and 36 to 113, it fills 0 to 7 and 30 to 35. Taking the larger end keeps
            // overlapping rows from moving y back up.
            int y = part.top();
            for (const auto& [top, bottom] : across) {
                if (top > y)
                    painter.fillRect(QRect(part.left(), y, part.width(), top - y), colour);
                y = std::max(y, bottom);
            }
            if (y <= part.bottom())
                painter.fillRect(QRect(part.left(), y, part.width(), part.bottom() + 1 - y), colour);
        }
    }
};

} // namespace

RecordingClipRow::RecordingClipRow(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // A static local runs its initialiser once, so the factory is installed once however many rows
    // are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(clipRowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // It fills what it paints itself: the parts around the clips, then their drawings.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Window);
    // Without tracking, moves arrive just while a button is held, and the pointer could not turn
    // into the trim cursor over a handle.
    setMouseTracking(true);
    setAccessibleName(tr("Clips"));
    connect(&model_, &RecordingEditorModel::stateChanged, this, [this] {
        // A press remembers a clip by its place in the cut, which a new state may give to another
        // clip. The drag also has to end before layOut, or frame would apply the old trim to the
        // new boxes.
        cancelDrags();
        layOut();
    });
    connect(&model_, &RecordingEditorModel::selectionChanged, this, &RecordingClipRow::followSelection);
    connect(&model_, &RecordingEditorModel::filmstripChanged, this, [this] {
        // The clips' drawings and the row pieces contain frames of the film; the marker strip
        // contains none and is kept.
        drawn_.clear();
        tiles_.clear();
        update();
    });
}

RecordingClipRow::~RecordingClipRow()
{
    // Left to the parent's destructor, the popup would go after this class's members, while its
    // destroyed handler still reads and resets editingTransition_.
    delete popover_;
}

void RecordingClipRow::followSelection()
{
    // Only the clip that was selected and the one that is now are drawn again.
    const std::optional<QUuid> now = model_.selected(RecordingEditorModel::Selection::clip);
    // layOut records the selection too, so a signal that follows a new layout with the same
    // selection costs nothing.
    if (now == shownSelection_)
        return;
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    // The row's interface is looked up just while assistive technology is in use, as the lookup
    // would otherwise create one for nobody.
    QAccessibleInterface* spoken = QAccessible::isActive() ? QAccessible::queryAccessibleInterface(this) : nullptr;
    // No clip's id equals an empty selection, so clearing it redraws the old clip alone.
    for (size_t i = 0; i < placed.size() && i < boxes_.size(); ++i)
        if (placed[i].clip.id == now || placed[i].clip.id == shownSelection_) {
            redraw(boxes_[i].adjusted(-trimReach, -trimReach, trimReach, trimReach).toAlignedRect());
            // Assistive technologies hear that the clip's selected state changed.
            if (QAccessibleInterface* part = spoken ? spoken->child(int(i)) : nullptr) {
                // In this event the state names what changed, not its new value: selected is set
                // for the clip that loses the selection as well.
                QAccessible::State changed;
                changed.selected = true;
                QAccessibleStateChangeEvent told(part, changed);
                QAccessible::updateAccessibility(&told);
            }
        }
    shownSelection_ = now;
}

void RecordingClipRow::changeEvent(QEvent* event)
{
    // The drawings hold the colours, the fonts and the titles' language they were made with.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange) {
        drawn_.clear();
        strip_.clear();
        tiles_.clear();
        update();
    }
    QWidget::changeEvent(event);
}

void RecordingClipRow::setScale(double pps)
{
    // The view passes the scale at every layout; without this test each of those would throw away
    // the kept pieces.
    if (pps == pps_)
        return;
    pps_ = pps;
    layOut();
}

// A box follows the cut except while one of its edges is dragged. Trimming the start moves the
// left edge and leaves the right one in place: at 50 points per second a 4 s clip cut by 1 s
// starts 50 further right and is 150 wide instead of 200. A very short clip is still drawn
// narrowest wide.
QRectF RecordingClipRow::frame(size_t index) const
{
    const RecordingCut::Placed& placed = model_.cut().placed[index];
    double x = RecordingTimelineScale::x(placed.start, pps_);
    double w = placed.length * pps_;
    if (trimming_ && trimming_->index == placed.index) {
        const double media = model_.media() ? model_.media()->length : 0;
        const double d = shownTrim(placed, trimming_->edge, trimming_->delta, media) * pps_;
        if (trimming_->edge == RecordingClipEdits::Edge::end) {
            w += d;
        } else {
            x += d;
            w -= d;
        }
    }
    return {x, 0, std::max(w, narrowest), double(clipHeight)};
}

void RecordingClipRow::layOut()
{
    const RecordingCut& cut = model_.cut();
    std::vector<QRectF> boxes;
    std::vector<QRectF> markers;
    // There is one marker fewer than there are clips; marker i stands between clips i and i + 1
    // and shows the transition of clip i.
    for (size_t i = 0; i < cut.placed.size(); ++i) {
        boxes.push_back(frame(i));
        if (i + 1 < cut.placed.size())
            markers.emplace_back(RecordingTimelineScale::x(boundary(cut, i), pps_) - RecordingTransitionMarker::side / 2,
                                 markerTop, RecordingTransitionMarker::side, RecordingTransitionMarker::side);
    }
    // The kinds on the markers and everything else on the clips may have changed with the cut.
    boxes_ = std::move(boxes);
    markers_ = std::move(markers);
    // The clips' own drawings stay: each holds the values it was made from, and drawClip compares
    // them before using it.
    strip_.clear();
    tiles_.clear();
    shownSelection_ = model_.selected(RecordingEditorModel::Selection::clip);
    update();
}

// Ends a drag without an edit. boxes_ may still hold the trimmed box; the stateChanged handler
// sets it right with layOut straight after.
void RecordingClipRow::cancelDrags()
{
    if (!press_ && !trimming_)
        return;
    press_.reset();
    trimming_.reset();
    update();
}

std::optional<std::pair<QRectF, QRectF>> RecordingClipRow::handles(size_t placed) const
{
    // The two strips lie inside the box and would cover a narrow clip, which is why one under
    // handlesFrom gets none. paintPart decides about the grips by the same two rules, so the two
    // must change together.
    if (placed >= boxes_.size() || boxes_[placed].width() < handlesFrom)
        return std::nullopt;
    if (const std::optional<Move> moved = moving(); moved && moved->index == model_.cut().placed[placed].index)
        return std::nullopt;
    const QRectF& box = boxes_[placed];
    return std::pair{QRectF(box.left(), box.top(), handleWidth, box.height()),
                     QRectF(box.right() - handleWidth, box.top(), handleWidth, box.height())};
}

std::optional<RecordingClipRow::Move> RecordingClipRow::moving() const
{
    // A press counts as a move once it has passed the drag distance, and just on a clip's body; a
    // dragged handle is kept in trimming_ instead.
    if (!press_ || !press_->dragging || press_->hit.kind != Hit::Kind::clip ||
        press_->hit.placed >= model_.cut().placed.size())
        return std::nullopt;
    return Move{model_.cut().placed[press_->hit.placed].index, press_->dx};
}

RecordingTransitionEditor* RecordingClipRow::transitionEditor() const
{
    return popover_ ? popover_->findChild<RecordingTransitionEditor*>() : nullptr;
}

// Gives the clip's place among the others by counting those whose centre lies before its dragged
// centre. Take three clips of 10 s and a scale of 10: dragging the first by 120 points moves its
// centre from 5 to 17 s, past the second's at 15 but not the third's at 25, so it lands at 1.
int RecordingClipRow::moveTarget(const RecordingCut& cut, int index, double dx, double pps)
{
    double centre = 0;
    for (const RecordingCut::Placed& placed : cut.placed)
        if (placed.index == index)
            centre = placed.start + placed.length / 2 + dx / pps;
    return int(std::count_if(cut.placed.begin(), cut.placed.end(), [&](const RecordingCut::Placed& other) {
        return other.index != index && other.start + other.length / 2 < centre;
    }));
}

// Limits a dragged edge and returns the shift to show, in output seconds. The delta is turned into
// recording time by the speed and back again. For a clip from 2 to 10 s at speed 2 in a recording
// of 11 s, dragging the end by 1 s asks for 12, gets 11 and shows 0.5 s.
double RecordingClipRow::shownTrim(const RecordingCut::Placed& placed, RecordingClipEdits::Edge edge, double delta,
                                   double recording)
{
    const RecordingClip& clip = placed.clip;
    // Written as a negation so that a speed that is not a number is turned away along with zero
    // and negative ones; each would spoil the division below.
    if (!std::isfinite(delta) || !(clip.speed > 0))
        return 0;
    if (edge == RecordingClipEdits::Edge::end) {
        // The outer limit wins: at least 0.1 s of recording remains between the edges, whatever
        // the other limit says. The start edge keeps to the same order below.
        const double e = std::max(std::min(clip.end + delta * clip.speed, recording), clip.start + 0.1);
        return (e - clip.end) / clip.speed;
    }
    const double s = std::min(std::max(clip.start + delta * clip.speed, 0.0), clip.end - 0.1);
    return (s - clip.start) / clip.speed;
}

// Where the marker between two clips stands. In a crossfade it is the middle of the overlap: a
// clip that ends at 10 s and a next one that starts at 9 give 9.5. The index must have a clip
// after it, as at throws otherwise.
double RecordingClipRow::boundary(const RecordingCut& cut, size_t index)
{
    const RecordingCut::Placed& placed = cut.placed.at(index);
    const RecordingCut::Placed& next = cut.placed.at(index + 1);
    if (placed.overlapOut > 0)
        return (next.start + placed.start + placed.length) / 2;
    return next.start;
}

RecordingClipRow::Hit RecordingClipRow::hitAt(QPointF at) const
{
    // The order is the rule here: markers first, then handles, then clips. Handles lie inside the
    // boxes, so testing the clips earlier would hide them. A marker is hit within its circle, a
    // squared distance of at most a quarter of its squared side, not in the corners of its square.
    for (size_t i = markers_.size(); i-- > 0;) {
        const QPointF from = at - markers_[i].center();
        if (from.x() * from.x() + from.y() * from.y() <= RecordingTransitionMarker::side * RecordingTransitionMarker::side / 4)
            return {Hit::Kind::marker, i};
    }
    if (at.y() < 0 || at.y() >= clipHeight)
        return {};
    // Goes from the last clip back, so that in a crossfade the handle of the later clip is found
    // first.
    for (size_t i = boxes_.size(); i-- > 0;)
        if (const auto pair = handles(i)) {
            if (pair->second.contains(at))
                return {Hit::Kind::handle, i, RecordingClipEdits::Edge::end};
            if (pair->first.contains(at))
                return {Hit::Kind::handle, i, RecordingClipEdits::Edge::start};
        }
    // The selected clip lies over the others, later clips over earlier ones.
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::clip);
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    std::optional<size_t> found;
    // A later clip replaces the one found unless that is the selected one. The left edge belongs
    // to a box and the right one does not, so two clips that touch share no point.
    for (size_t i = 0; i < boxes_.size() && i < placed.size(); ++i)
        if (at.x() >= boxes_[i].left() && at.x() < boxes_[i].right() &&
            (!found || placed[*found].clip.id != selected))
            found = i;
    if (found)
        return {Hit::Kind::clip, *found};
    return {};
}

bool RecordingClipRow::kept(const QRectF& box)
{
    return box.width() <= maxCachedWidth;
}

void RecordingClipRow::drawGrips(QPainter& painter, const QRectF& box, bool start, bool end)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 217));
    // Each grip is a bar 3 wide and 20 high, centred in its handle; half the width as corner
    // radius rounds its ends.
    for (const auto& [on, x] : {std::pair{start, box.left() + handleWidth / 2}, std::pair{end, box.right() - handleWidth / 2}})
        if (on)
            painter.drawRoundedRect(QRectF(x - 1.5, box.center().y() - 10, 3, 20), 1.5, 1.5);
    painter.restore();
}

void RecordingClipRow::drawClip(QPainter& painter, size_t index, const QRectF& box, bool selected, bool grips,
                                qreal ratio)
{
    const RecordingCut::Placed& placed = model_.cut().placed[index];
    // A clip wider than a picture should be is drawn straight onto the row, where only the
    // exposed part of it costs anything.
    const QColor behind = palette().color(QPalette::Window);
    if (!kept(box)) {
        RecordingClipView::paint(painter, box, placed, RecordingClipView::title(placed), selected, model_.filmstrip(),
                                 pps_, behind);
        drawGrips(painter, box, grips, grips);
        return;
    }
    // The first use of an id creates an empty entry, whose null picture leads to the drawing
    // below.
    Drawn& drawn = drawn_[placed.clip.id];
    // The mark keeps the entry when paintEvent clears out old drawings.
    drawn.used = true;
    // Everything that shapes the picture must be compared here, or an old one would be shown. The
    // film and the palette are missing on purpose: the filmstrip handler and changeEvent empty
    // drawn_ for them.
    if (drawn.picture.isNull() || drawn.placed != placed || drawn.width != box.width() || drawn.selected != selected ||
        drawn.grips != grips || drawn.pps != pps_ || drawn.ratio != ratio) {
        drawn.placed = placed;
        drawn.width = box.width();
        drawn.selected = selected;
        drawn.grips = grips;
        drawn.pps = pps_;
        drawn.ratio = ratio;
        // On the row's colour, so that the drawing is opaque and its copy onto the row cheap.
        drawn.picture = QPixmap(QSize(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio))));
        drawn.picture.setDevicePixelRatio(ratio);
        drawn.picture.fill(behind);
        QPainter into(&drawn.picture);
        // The picture starts at the box's own corner, so one drawing serves wherever the clip
        // stands.
        const QRectF inside(QPointF(0, 0), box.size());
        RecordingClipView::paint(into, inside, placed, RecordingClipView::title(placed), selected, model_.filmstrip(),
                                 pps_, behind);
        drawGrips(into, inside, grips, grips);
    }
    painter.drawPixmap(box.topLeft(), drawn.picture);
}

bool RecordingClipRow::resting() const
{
    return !trimming_ && !moving();
}

void RecordingClipRow::redraw(const QRect& changed)
{
    // update alone would repaint from the kept pieces and show the old state, so those touched go
    // first. A change from 500 to 530 falls on pieces 0 and 1.
    for (auto it = tiles_.begin(); it != tiles_.end();)
        it = changed.intersects(QRect(it.key() * rowTile, 0, rowTile, rowHeight)) ? tiles_.erase(it) : std::next(it);
    update(changed);
}

// Copies the row from kept pieces 512 wide while nothing is dragged, and paints it directly during
// a drag. The pieces hold the row at rest, so a drag that ends can use those that redraw has not
// dropped.
void RecordingClipRow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    const qreal ratio = devicePixelRatioF();
    for (Drawn& drawn : drawn_)
        drawn.used = false;
    // Tells whether paintPart ran. When everything comes from kept pieces no clip is marked as
    // used, and the clearing at the end would then throw away all drawings.
    bool drew = false;
    if (!resting()) {
        // A dragged edge or clip changes the row with every movement: straight onto the row.
        paintPart(painter, dirty, ratio);
        drew = true;
    } else {
        // The pieces share one pixel ratio, so the first speaks for all; another ratio, as on
        // another screen, means making them again.
        if (!tiles_.isEmpty() && tiles_.begin()->devicePixelRatio() != ratio)
            tiles_.clear();
        // Both ends are pixels inside the exposed part: 0 to 1023 needs pieces 0 and 1, and 1024
        // begins piece 2.
        for (int tile = std::max(0, dirty.left() / rowTile); tile <= dirty.right() / rowTile; ++tile) {
            auto made = tiles_.find(tile);
            if (made == tiles_.end()) {
                QPixmap picture(QSize(int(std::ceil(rowTile * ratio)), int(std::ceil(rowHeight * ratio))));
                picture.setDevicePixelRatio(ratio);
                picture.fill(palette().color(QPalette::Window));
                QPainter into(&picture);
                // Moves the origin so that paintPart can work in the row's coordinates for a piece
                // as for the widget.
                into.translate(-tile * rowTile, 0);
                // Held to the piece, so that a wide clip's pictures beyond it are not drawn.
                const QRect part(tile * rowTile, 0, rowTile, rowHeight);
                into.setClipRect(part);
                paintPart(into, part, ratio);
                made = tiles_.insert(tile, picture);
                drew = true;
            }
            painter.drawPixmap(QPoint(tile * rowTile, 0), *made);
        }
        // Pieces far from the exposed part go once there are many of them.
        const auto far = [&dirty](int tile) {
            // Half of the 16 pieces times 512 is 4096 points to either side of the exposed part's
            // centre.
            return std::abs(tile * rowTile - dirty.center().x()) > keptRowTiles / 2 * rowTile;
        };
        if (tiles_.size() > keptRowTiles)
            for (auto it = tiles_.begin(); it != tiles_.end();)
                it = far(it.key()) ? tiles_.erase(it) : std::next(it);
    }

    // Drawings of clips far from what was drawn go once there are many of them.
    if (drew && drawn_.size() > keptDrawings)
        for (auto it = drawn_.begin(); it != drawn_.end();)
            it = it->used ? std::next(it) : drawn_.erase(it);
}

// Paints one stretch of the row in the row's coordinates, for the widget itself or for a kept
// piece. It has to cover all of that stretch, since nothing clears the widget beforehand.
void RecordingClipRow::paintPart(QPainter& painter, const QRect& dirty, qreal ratio)
{
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::clip);
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    const std::optional<Move> moved = moving();

    // The clips are in output order: only those from the first that reaches the exposed part
    // to the last that starts in it are looked at. Unselected clips, the selected one over
    // them, the moved one over all.
    const auto from = std::partition_point(boxes_.begin(), boxes_.end(),
                                           [&](const QRectF& box) { return box.right() + trimReach < dirty.left(); });
    // Both searches halve the list and therefore need the boxes' left and right edges to rise with
    // their index. The reach of 2 lets in a clip that lies outside the part but whose outline
    // comes into it.
    const auto to = std::partition_point(from, boxes_.end(),
                                         [&](const QRectF& box) { return box.left() - trimReach <= dirty.right() + 1; });
    const size_t first = size_t(from - boxes_.begin());
    // boxes_ follows the model at layOut and not before, so its size is checked against the cut's
    // own.
    const size_t last = std::min(size_t(to - boxes_.begin()), placed.size());
    const std::optional<size_t> top =
        moved && size_t(moved->index) < boxes_.size() ? std::optional<size_t>(size_t(moved->index)) : std::nullopt;
    // Looked for in the whole list: drawing order, not place, sets this clip apart. The moved clip
    // is likewise taken by index, because its shift can bring it into the part from far outside.
    // What misses the part is dropped below.
    std::optional<size_t> chosen;
    for (size_t i = 0; selected && i < placed.size() && i < boxes_.size(); ++i)
        if (placed[i].clip.id == *selected && i != top)
            chosen = i;
    std::vector<std::pair<size_t, QRectF>> shown;
    for (size_t i = first; i < last; ++i)
        if (i != top && i != chosen)
            shown.emplace_back(i, boxes_[i]);
    // Later entries are drawn over earlier ones, which puts the selected clip over its neighbours
    // and the moved one over both.
    for (const std::optional<size_t>& over : {chosen, top})
        if (over)
            shown.emplace_back(*over, *over == top ? boxes_[*over].translated(moved->dx, 0) : boxes_[*over]);
    std::erase_if(shown, [&](const std::pair<size_t, QRectF>& each) { return !each.second.intersects(dirty); });

    // The row's colour where no kept drawing covers it, the drawings being opaque: only between
    // the stretches they cover (a few wide fills rather than many thin ones).
    const QColor behind = palette().color(QPalette::Window);
    // Edges are rounded inwards, so that a pixel column covered in part still gets the row's
    // colour: a box from 10.2 to 50.7 counts as 11 to 50. Clips too wide to be kept are left out
    // and get the colour behind them.
    std::vector<std::pair<int, int>> covered;
    for (const auto& [i, box] : shown)
        if (kept(box) && box.top() <= 0 && box.bottom() >= clipHeight)
            covered.emplace_back(int(std::ceil(box.left())), int(std::floor(box.right())));
    std::sort(covered.begin(), covered.end());
    // The fill ends above the marker strip, whose pieces bring their own background.
    const int clipsBottom = std::min(dirty.bottom(), clipHeight - 1);
    int x = dirty.left();
    // Walks right over the sorted stretches. For a part from 0 to 99 with 10 to 40 and 35 to 80
    // covered, it fills 0 to 9 and then 80 to 99.
    for (const auto& [left, right] : covered) {
        if (left > x)
            painter.fillRect(QRect(QPoint(x, dirty.top()), QPoint(std::min(left, dirty.right() + 1) - 1, clipsBottom)),
                             behind);
        x = std::max(x, right);
    }
    if (x <= dirty.right())
        painter.fillRect(QRect(QPoint(x, dirty.top()), QPoint(dirty.right(), clipsBottom)), behind);

    // The clips with their grips; an end grip that the next clip's crossfade covers is drawn
    // again over it.
    for (const auto& [i, box] : shown) {
        const bool grips = box.width() >= handlesFrom && i != top;
        drawClip(painter, i, box, selected == placed[i].clip.id, grips, ratio);
    }
    for (const auto& [i, box] : shown)
        if (placed[i].overlapOut > 0 && box.width() >= handlesFrom && i != top)
            drawGrips(painter, box, false, true);

    // The strip of markers under the clips, drawn in pieces kept until the next layout.
    if (dirty.bottom() >= clipHeight) {
        const int stripHeight = rowHeight - clipHeight;
        // These pieces are made on the way to a row piece or straight to the widget during a drag,
        // so a drag repaints no marker.
        for (int tile = std::max(0, dirty.left() / stripTile); tile <= dirty.right() / stripTile; ++tile) {
            auto made = strip_.find(tile);
            if (made == strip_.end() || made->devicePixelRatio() != ratio) {
                QPixmap picture(QSize(int(std::ceil(stripTile * ratio)), int(std::ceil(stripHeight * ratio))));
                picture.setDevicePixelRatio(ratio);
                picture.fill(behind);
                QPainter into(&picture);
                into.translate(-tile * stripTile, -clipHeight);
                const QRect part(tile * stripTile, clipHeight, stripTile, stripHeight);
                // A marker on the border of two pieces touches both and is drawn in each, which
                // keeps its own half.
                for (size_t i = 0; i < markers_.size() && i < placed.size(); ++i)
                    if (markers_[i].intersects(part))
                        RecordingTransitionMarker::paint(into, markers_[i], placed[i].clip.transition.kind, palette());
                made = strip_.insert(tile, picture);
            }
            painter.drawPixmap(QPoint(tile * stripTile, clipHeight), *made);
        }
    }
}

bool RecordingClipRow::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const Hit hit = hitAt(help->pos());
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    // Stays empty where there is nothing to tell, for instance on a clip at a time without a hold.
    QString tip;
    if (hit.kind == Hit::Kind::marker && hit.placed < placed.size()) {
        tip = RecordingTransitionMarker::toolTip(placed[hit.placed].clip.transition.kind);
    } else if (hit.kind == Hit::Kind::handle) {
        tip = hit.edge == RecordingClipEdits::Edge::start ? tr("Drag to trim the start") : tr("Drag to trim the end");
    } else if (hit.kind == Hit::Kind::clip && hit.placed < placed.size() &&
               placed[hit.placed].hold(RecordingTimelineScale::time(help->pos().x(), pps_))) {
        tip = tr("The video stops here while a full-screen card shows");
    }
    if (tip.isEmpty()) {
        // An old tip has to be hidden here, as the pointer may have come from a place with one.
        // Ignoring the event lets the parent widgets have it.
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

// Starts a gesture but changes no clip: trim, move and split wait for the release. Empty space in
// the clips' band clears the selection, a marker opens its popup at once, and a handle leaves the
// selection as it is.
void RecordingClipRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    const Hit hit = hitAt(at);
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    switch (hit.kind) {
    case Hit::Kind::none:
        // Beside the clips; the strip of markers under them takes no such click.
        if (at.y() < clipHeight)
            model_.select(RecordingEditorModel::Selection::clip, std::nullopt);
        return;
    case Hit::Kind::marker:
        editTransition(hit.placed);
        return;
    case Hit::Kind::handle:
    case Hit::Kind::clip:
        break;
    }
    // In split mode a click on the box cuts it where it lands, once let go without a drag; the
    // handles trim and the box moves as ever.
    press_ = Press{hit, event->globalPosition(), 0, false, std::nullopt};
    if (model_.splitMode() && hit.kind == Hit::Kind::clip) {
        const QRectF& box = boxes_[hit.placed];
        // Measured from the box's left edge and held to its width. The release turns it into time:
        // 60 points into a clip that starts at 5 s, at 20 points per second, splits at 8 s. The
        // selection is left alone; a drag selects the clip later.
        press_->splitAt = std::clamp(at.x() - box.left(), 0.0, box.width());
        return;
    }
    if (hit.kind == Hit::Kind::clip)
        model_.select(RecordingEditorModel::Selection::clip, placed[hit.placed].clip.id);
}

// Both boxes count because a trim can make the box smaller, and the area it leaves has to be
// painted too.
void RecordingClipRow::updateBox(size_t index, const QRectF& before)
{
    // The box with its handles, before and after; a little more for the outline's antialiasing.
    redraw(before.united(boxes_[index]).adjusted(-2, -2, 2, 2).toAlignedRect());
}

void RecordingClipRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_ || !(event->buttons() & Qt::LeftButton)) {
        const Hit hit = hitAt(event->position());
        if (hit.kind == Hit::Kind::handle)
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
        return;
    }
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    // The place was noted at the press and is checked against the present cut before use.
    if (press_->hit.placed >= placed.size())
        return;
    // Measured from the press in screen coordinates, so the row may move under the pointer without
    // changing it, and small steps add up to no error.
    press_->dx = event->globalPosition().x() - press_->from.x();
    const bool trim = press_->hit.kind == Hit::Kind::handle;
    // Once a drag, it stays one: moving a clip 7 points and back to 2 is still no click.
    press_->dragging = press_->dragging || std::abs(press_->dx) >= (trim ? trimDragFrom : dragFrom);
    if (!press_->dragging)
        return;
    const size_t i = press_->hit.placed;
    const QRectF before = boxes_[i];
    if (trim) {
        // frame reads trimming_, so it has to be set before the box is worked out.
        trimming_ = Trim{placed[i].index, press_->hit.edge, press_->dx / pps_};
        boxes_[i] = frame(i);
        updateBox(i, before);
        return;
    }
    // Dragging an unselected clip selects it; the moved clip follows the pointer over the others.
    if (model_.selected(RecordingEditorModel::Selection::clip) != placed[i].clip.id)
        model_.select(RecordingEditorModel::Selection::clip, placed[i].clip.id);
    // The moved clip is painted directly, so the kept pieces need not be dropped at each step.
    update();
}

// Ends the gesture: a press that never became a drag splits if a place was noted and else does
// nothing; a drag trims or moves.
void RecordingClipRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !press_)
        return;
    // The press is copied and both members are emptied before the model is told, because its
    // answer comes back through stateChanged into cancelDrags and layOut.
    const Press press = *press_;
    press_.reset();
    trimming_.reset();
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    // Worked out again from the release, as the last stretch need not have brought a move event;
    // the distance is tested again below for the same reason.
    const double dx = event->globalPosition().x() - press.from.x();
    const bool trim = press.hit.kind == Hit::Kind::handle;
    if (press.hit.placed >= placed.size())
        return;
    if (!(press.dragging || std::abs(dx) >= (trim ? trimDragFrom : dragFrom))) {
        if (press.splitAt)
            model_.split(placed[press.hit.placed].index, placed[press.hit.placed].start + *press.splitAt / pps_);
        return;
    }
    // Taken before the edit, since placed refers to the model's own cut, which the edit may
    // replace.
    const int index = placed[press.hit.placed].index;
    if (trim) {
        const QRectF before = boxes_[press.hit.placed];
        // With trimming_ empty this gives the box as the model has it, so the row is right even if
        // the trim is turned down.
        boxes_[press.hit.placed] = frame(press.hit.placed);
        updateBox(press.hit.placed, before);
        model_.trim(index, press.hit.edge, dx / pps_);
        return;
    }
    // Repaints the clip at rest without waiting for the model, as a clip dropped in its old place
    // may bring no new state.
    update();
    model_.apply(RecordingClipEdits::move(model_.clips(), index, moveTarget(model_.cut(), index, dx, pps_)));
}

void RecordingClipRow::contextMenuEvent(QContextMenuEvent* event)
{
    const Hit hit = hitAt(event->pos());
    if (hit.kind != Hit::Kind::clip && hit.kind != Hit::Kind::handle)
        return;
    openMenu(hit.placed, event->globalPos());
}

RecordingClipMenu* RecordingClipRow::openMenu(size_t index, QPoint at)
{
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    if (index >= placed.size())
        return nullptr;
    const QUuid id = placed[index].clip.id;
    // The rename request carries the clip's id, because its place may change while the menu is
    // open. The menu deletes itself on closing, so the returned pointer lasts no longer than that.
    auto* menu = new RecordingClipMenu(model_, placed[index].index, [this, id] { emit renameRequested(id); }, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
    return menu;
}

void RecordingClipRow::editTransition(size_t index)
{
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    // The last clip has no transition after it, hence the need for a following clip.
    if (index + 1 >= placed.size() || index >= markers_.size())
        return;
    // The old popup goes before the new id is noted. Its destroyed handler compares ids, and
    // reopening the same marker would otherwise clear the fresh value.
    delete popover_;
    const QUuid id = placed[index].clip.id;
    editingTransition_ = id;
    // A popup under the marker, made afresh each time; a click outside closes it.
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* editor = new RecordingTransitionEditor(placed[index].clip.transition, [this, id](const RecordingTransition& chosen) {
        // Edits a copy of the list and hands it over whole. The clip is found by id, since the cut
        // can change while the popup is open; if it is gone, the choice is dropped.
        RecordingClips clips = model_.clips();
        const auto clip = std::find_if(clips.begin(), clips.end(), [&](const RecordingClip& c) { return c.id == id; });
        if (clip == clips.end())
            return;
        clip->transition = chosen;
        model_.apply(clips);
    }, popover);
    layout->addWidget(editor);
    connect(popover, &QObject::destroyed, this, [this, id] {
        // A popup that closed by itself may be destroyed after the next one has opened for another
        // clip; the test keeps it from ending that one's editing.
        if (editingTransition_ == id)
            editingTransition_.reset();
    });
    popover_ = popover;
    // Gives the popup its real size, which the placing below reads.
    popover->adjustSize();
    // Under the marker, or over it where the screen has no room below; kept on the screen.
    const QRect marker = markers_[index].toAlignedRect();
    const QPoint under = mapToGlobal(QPoint(marker.center().x(), marker.bottom() + 1));
    const QPoint over = mapToGlobal(QPoint(marker.center().x(), marker.top()));
    QPoint at(under.x() - popover->width() / 2, under.y() + 4);
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        // It goes above just when it is too tall for below and does fit above; with room in
        // neither place it stays under the marker.
        if (at.y() + popover->height() > room.bottom() && over.y() - 4 - popover->height() >= room.top())
            at.setY(over.y() - 4 - popover->height());
        // clamp needs its upper limit no lower than its lower one. The max sees to that for a
        // popup wider than the screen, which then starts at the left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - popover->width())));
    }
    popover->move(at);
    popover->show();
    editor->setFocus(Qt::PopupFocusReason);
}

int RecordingClipRow::partCount() const
{
    // Clips are numbered first and markers after them: with 3 clips, parts 0 to 2 are clips and 3
    // and 4 markers.
    return int(boxes_.size() + markers_.size());
}

bool RecordingClipRow::partIsMarker(int part) const
{
    return part >= int(boxes_.size());
}

QString RecordingClipRow::partText(int part) const
{
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    // Until layOut has followed a new cut the sizes can differ, and a part number would then name
    // the wrong clip; no text is given meanwhile.
    if (part < 0 || part >= partCount() || placed.size() != boxes_.size())
        return {};
    if (partIsMarker(part))
        return RecordingTransitionMarker::accessibleText(placed[size_t(part) - boxes_.size()].clip.transition.kind);
    const RecordingCut::Placed& clip = placed[size_t(part)];
    return RecordingClipView::accessibleText(RecordingClipView::title(clip), clip.length);
}

QRect RecordingClipRow::partRect(int part) const
{
    if (part < 0 || part >= partCount())
        return {};
    return (partIsMarker(part) ? markers_[size_t(part) - boxes_.size()] : boxes_[size_t(part)]).toAlignedRect();
}

bool RecordingClipRow::partSelected(int part) const
{
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    return part >= 0 && size_t(part) < boxes_.size() && size_t(part) < placed.size() &&
           model_.selected(RecordingEditorModel::Selection::clip) == placed[size_t(part)].clip.id;
}

void RecordingClipRow::pressPart(int part)
{
    // Pressing a clip does nothing; a marker's number less the count of clips is its place.
    if (partIsMarker(part))
        editTransition(size_t(part) - boxes_.size());
}

RecordingTimelineView::RecordingTimelineView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // The titles show beside the rows in sight only, not beside the time scroll bar.
    titleFrame_ = new QWidget(this);
    titles_ = new QWidget(titleFrame_);
    titles_->setFixedWidth(titleWidth_);
    video_ = new QLabel(titles_);
    QFont label = font();
    // The title column is counted in pixels, and so are its texts.
    label.setPixelSize(11);
    label.setWeight(QFont::Medium);
    video_->setFont(label);
    TavelinColors::inkSecondary(video_);
    const QColor secondary = TavelinColors::secondary(palette());
    video_->setText(tr("Video"));
    auto* film = new QLabel(titles_);
    film->setPixmap(Symbols::pixmap(QStringLiteral("film"), 12, secondary, devicePixelRatioF()));
    film->setGeometry(12, padding + rulerHeight + spacing, 14, RecordingClipRow::clipHeight);
    video_->setGeometry(30, padding + rulerHeight + spacing, titleWidth_ - 36, RecordingClipRow::clipHeight);

    add_ = new QToolButton(titles_);
    add_->setText(tr("Add track"));
    add_->setIcon(Symbols::icon(QStringLiteral("plus"), secondary));
    add_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add_->setAutoRaise(true);
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    add_->setToolTip(tr("Add a track to the timeline"));
    QFont small = font();
    small.setPixelSize(10);
    add_->setFont(small);
    add_->setIconSize(QSize(10, 10));
    add_->setMenu(new QMenu(add_));
    // Filled each time it opens, so that it offers what the model allows at that moment.
    connect(add_->menu(), &QMenu::aboutToShow, this, &RecordingTimelineView::fillAddMenu);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Kept on at every zoom, so the height it takes, which bareHeight counts in, does not come and
    // go.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(false);
    content_ = new RowsBackground;
    ruler_ = new RecordingRuler(content_);
    clips_ = new RecordingClipRow(model_, content_);
    playhead_ = new RecordingPlayhead(model_.clock(), content_);
    scroll_->setWidget(content_);
    // setWidget turns this property on, so it has to be turned off after that call; the content
    // paints its own background.
    content_->setAutoFillBackground(false);
    // Wheel and pinch events over the rows reach the viewport, where the view can take the zooming
    // ones before the scroll area does.
    scroll_->viewport()->installEventFilter(this);
    // The row titles scroll up and down with their rows.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int y) { titles_->move(0, -y); });

    connect(clips_, &RecordingClipRow::renameRequested, this, &RecordingTimelineView::startRenaming);
    connect(ruler_, &RecordingRuler::scrubbed, &model_, &RecordingEditorModel::scrub);
    connect(ruler_, &RecordingRuler::scrubEnded, &model_, &RecordingEditorModel::endScrub);
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingTimelineView::followRows);
    connect(&model_, &RecordingEditorModel::loadEnded, this, &RecordingTimelineView::followRows);
    // A zoom changes neither which rows show nor their heights, so it needs the layout alone.
    connect(&model_, &RecordingEditorModel::zoomChanged, this, &RecordingTimelineView::layOut);
    followRows();
}

QSize RecordingTimelineView::sizeHint() const
{
    return {600, height()};
}

void RecordingTimelineView::resizeEvent(QResizeEvent*)
{
    layOut();
}

// Compares the registered rows the model wants with those shown, then makes, keeps or deletes
// their widgets and sizes the view to fit. Other changes of state come through here too, so an
// unchanged list leaves every widget alone.
void RecordingTimelineView::followRows()
{
    const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
    // Each pair is a row's place in the registry and its height; a row without a test for showing
    // is left out, and one without a height gets 30.
    std::vector<std::pair<size_t, int>> wanted;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].shown && rows[i].shown(model_))
            wanted.emplace_back(i, rows[i].height ? rows[i].height(model_) : 30);
    bool same = wanted.size() == shown_.size();
    for (size_t i = 0; same && i < wanted.size(); ++i)
        same = wanted[i].first == shown_[i].row && wanted[i].second == shown_[i].height;
    if (!same) {
        // Rows that stay keep their views (and whatever their gestures hold).
        std::vector<Shown> kept;
        for (const auto& [row, height] : wanted) {
            const auto old = std::find_if(shown_.begin(), shown_.end(), [row = row](const Shown& s) { return s.row == row; });
            if (old != shown_.end()) {
                kept.push_back({row, height, old->header, old->view});
                // The pointers are cleared because the widgets now belong to the kept entry; the
                // loop below deletes whatever is still held by the old list.
                old->header = nullptr;
                old->view = nullptr;
                continue;
            }
            QWidget* header = rows[row].header ? rows[row].header(model_, titles_) : nullptr;
            RecordingTimelineRow* view = rows[row].view ? rows[row].view(model_, content_) : nullptr;
            // A child added to a parent that is already on screen stays hidden until it is shown.
            for (QWidget* made : {static_cast<QWidget*>(header), static_cast<QWidget*>(view)})
                if (made)
                    made->show();
            kept.push_back({row, height, header, view});
        }
        for (const Shown& gone : shown_) {
            delete gone.header;
            delete gone.view;
        }
        shown_ = std::move(kept);
    }
    int rowsHeight = 0;
    for (const Shown& row : shown_)
        rowsHeight += row.height + spacing;
    wholeHeight_ = rowsHeight + bareHeight;
    // The view takes its full height up to the limit, but no less room than one row of 30 with its
    // spacing needs. Two such rows make 72 + 138 = 210; a limit of 150 is raised to 174, and the
    // rows scroll.
    setFixedHeight(std::min(wholeHeight_, std::max(heightLimit_, bareHeight + 36)));
    bool addable = false;
    for (size_t i = 0; i < rows.size() && !addable; ++i)
        addable = offered(i);
    add_->setVisible(addable);
    // Measured after the button's visibility is set, since a hidden button does not count towards
    // the width.
    titleWidth_ = fittedTitleWidth();
    titles_->setFixedWidth(titleWidth_);
    layOut();
}

void RecordingTimelineView::setHeightLimit(int limit)
{
    if (limit == heightLimit_)
        return;
    heightLimit_ = limit;
    // A changed height brings a resize event, and with it the new layout.
    setFixedHeight(std::min(wholeHeight_, std::max(heightLimit_, bareHeight + 36)));
}

int RecordingTimelineView::fittedTitleWidth() const
{
    // The headers and the button stand 12 in from the column's left and 6 from its right.
    int widest = add_->isHidden() ? 0 : add_->sizeHint().width();
    for (const Shown& row : shown_)
        if (row.header)
            widest = std::max(widest, row.header->sizeHint().width());
    return std::max(leastTitleWidth, widest + 18);
}

// Works from the width inwards: the room for time gives the scale, the scale gives the content's
// width, and every row is then placed with both. Rows added to the view must get their scale here.
void RecordingTimelineView::layOut()
{
    // Rows that do not fit scroll: their scroll bar takes its width from the visible time.
    const int scrollBar = height() < wholeHeight_ ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
    // The floor of 120 keeps a very narrow window from giving a zero or negative width to the
    // scale.
    const double visible = std::max(double(width() - titleWidth_ - scrollBar), 120.0);
    const double duration = model_.cut().duration;
    pps_ = RecordingTimelineScale::pointsPerSecond(visible, duration, model_.zoom());
    const int contentWidth = int(std::ceil(RecordingTimelineScale::contentWidth(visible, duration, pps_)));
    int rowsHeight = 0;
    for (const Shown& row : shown_)
        rowsHeight += row.height + spacing;

    titleFrame_->setGeometry(0, 0, titleWidth_, height() - scroll_->horizontalScrollBar()->sizeHint().height());
    // The column is shifted by the present scroll position; placing it at 0 would part the titles
    // from their rows at the next layout.
    titles_->setGeometry(0, -scroll_->verticalScrollBar()->value(), titleWidth_,
                         std::max(height(), 2 * padding + fixedRows + rowsHeight));
    video_->setGeometry(30, padding + rulerHeight + spacing, titleWidth_ - 36, RecordingClipRow::clipHeight);
    add_->setGeometry(12, padding + fixedRows - clipRowHeight + RecordingClipRow::clipHeight + spacing,
                      titleWidth_ - 18, addCellHeight);
    scroll_->setGeometry(titleWidth_, 0, width() - titleWidth_, height());
    content_->resize(contentWidth, 2 * padding + fixedRows + rowsHeight);
    ruler_->setGeometry(0, padding, contentWidth, rulerHeight);
    ruler_->setScale(duration, pps_);
    clips_->setGeometry(0, padding + rulerHeight + spacing, contentWidth, clipRowHeight);
    clips_->setScale(pps_);
    // 8 + 106 + 6 puts the first track at 120; with a height of 30 the next one starts at 156.
    int top = padding + fixedRows + spacing;
    for (const Shown& row : shown_) {
        if (row.header)
            row.header->setGeometry(12, top, titleWidth_ - 18, row.height);
        if (row.view) {
            row.view->setGeometry(0, top, contentWidth, row.height);
            row.view->setScale(pps_);
        }
        top += row.height + spacing;
    }
    // The line ends with the lowest row. One track of 30 gives 106 + 36 = 142 from a top of 8,
    // which is 150, the track's own bottom edge. Without tracks it stops at the clips and leaves
    // out the marker strip.
    playhead_->place(pps_, padding,
                     shown_.empty() ? rulerHeight + spacing + RecordingClipRow::clipHeight : fixedRows + rowsHeight);
    // Rows made since the last layout were stacked over it.
    playhead_->raise();
}

// Adds up a whole pinch and works from the zoom it began at, not from the last step. Starting at
// 0.5, two steps of 1.25 make 1.5625, whose logarithm times 0.6 adds about 0.27 and gives 0.77.
// Going through the logarithm makes equal factors equal steps.
void RecordingTimelineView::zoomBy(double magnification)
{
    if (!zoomAtPinch_)
        zoomAtPinch_ = model_.zoom();
    pinch_ *= magnification;
    model_.setZoom(std::clamp(*zoomAtPinch_ + pinchZoom * std::log(pinch_), 0.0, 1.0));
}

bool RecordingTimelineView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != scroll_->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Without Ctrl the event goes on to the scroll area, which scrolls.
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        const int notches = wheel->angleDelta().y();
        if (notches != 0) {
            // A full notch is 120: it gives the factor 1.25, about 0.13 of zoom. A finer wheel's
            // 60 gives the root of that, so two of them make one notch.
            zoomBy(std::pow(wheelMagnification, notches / 120.0));
            // Each turn stands alone: the next one starts from the model's zoom, which may have
            // been set elsewhere meanwhile.
            zoomAtPinch_.reset();
            pinch_ = 1;
        }
        // Taken even without a vertical part, so that Ctrl with the wheel does not scroll.
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::ZoomNativeGesture:
            // The gesture reports the change since its last event, so 0.05 is a factor of 1.05.
            zoomBy(1 + gesture->value());
            return true;
        case Qt::BeginNativeGesture:
        case Qt::EndNativeGesture:
            // Reset at the beginning as well as the end, so that a pinch whose end did not arrive
            // leaves nothing to the next.
            zoomAtPinch_.reset();
            pinch_ = 1;
            return true;
        default:
            return false;
        }
    }
    return false;
}

void RecordingTimelineView::startRenaming(const QUuid& clip)
{
    const RecordingClips& clips = model_.clips();
    const auto found = std::find_if(clips.begin(), clips.end(), [&](const RecordingClip& c) { return c.id == clip; });
    if (found == clips.end())
        return;
    // An alert still open goes first, since renameText_ and renaming_ serve one alert at a time.
    delete alert_;
    renameText_ = found->name.value_or(QString());
    renaming_ = clip;

    auto* alert = new QDialog(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setWindowTitle(tr("Rename the clip"));
    auto* column = new QVBoxLayout(alert);
    auto* title = new QLabel(tr("Rename the clip"), alert);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    column->addWidget(title);
    auto* field = new QLineEdit(renameText_, alert);
    field->setPlaceholderText(tr("Name"));
    field->selectAll();
    column->addWidget(field);
    auto* buttons = new QDialogButtonBox(alert);
    QPushButton* rename = buttons->addButton(tr("Rename"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    rename->setDefault(true);
    column->addWidget(buttons);
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { renameText_ = text; });
    connect(buttons, &QDialogButtonBox::accepted, alert, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, alert, &QDialog::reject);
    // Needs renaming_ to be still set, so it counts on accepted being emitted before finished,
    // whose handler clears it. The clip is looked up again because the list may have changed while
    // the alert was open.
    connect(alert, &QDialog::accepted, this, [this] {
        RecordingClips clips = model_.clips();
        const auto named = std::find_if(clips.begin(), clips.end(), [&](const RecordingClip& c) { return c.id == renaming_; });
        if (named == clips.end())
            return;
        const QString name = renameText_.trimmed();
        // A name of blanks takes the clip's own name away; surrounding blanks are cut, so " Intro
        // " becomes "Intro".
        named->name = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
        renaming_.reset();
        model_.apply(clips);
    });
    // Either answer, or any other way the alert goes, ends the renaming.
    connect(alert, &QDialog::finished, this, [this] { renaming_.reset(); });
    alert_ = alert;
    // open returns at once instead of waiting for the answer, which is why the handlers above do
    // the work.
    alert->open();
    field->setFocus();
}

bool RecordingTimelineView::offered(size_t row) const
{
    // A row can be added if it has an action and a menu text, its own test (if it has one) agrees,
    // and it is not shown already.
    const RecordingEditorPanels::TimelineRow& made = RecordingEditorPanels::timelineRows().at(row);
    return made.add && !made.entry.isEmpty() && (!made.offered || made.offered(model_)) &&
           std::none_of(shown_.begin(), shown_.end(), [row](const Shown& s) { return s.row == row; });
}

void RecordingTimelineView::fillAddMenu()
{
    QMenu* menu = add_->menu();
    // Also deletes the former entries, which belong to the menu, along with their connections.
    menu->clear();
    const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!offered(i))
            continue;
        // The entry changes the model and not the view; the new track appears when stateChanged
        // brings followRows. The place in the registry is checked again at the click, as it is
        // read afresh then.
        connect(menu->addAction(rows[i].entry), &QAction::triggered, this, [this, i] {
            const std::vector<RecordingEditorPanels::TimelineRow>& now = RecordingEditorPanels::timelineRows();
            if (i < now.size() && now[i].add)
                now[i].add(model_);
        });
    }
}
