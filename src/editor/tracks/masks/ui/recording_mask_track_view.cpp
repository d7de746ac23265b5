/*
 * Draws the mask track's row and turns mouse input into edits of the model. State lives in three
 * places: the model holds the masks, scale_ maps time to x, and gesture_ holds a press and its
 * offsets until release. Painting, hit testing and the accessible parts all rebuild the pieces and
 * lanes from the model and place them through blockOf() and diamondOffset(), so they agree even in
 * the middle of a drag. A press stores the hit found under it, moves update the gesture, and the
 * release turns the result into one call to the mask operations. Model changes come back through
 * follow().
 */
#include "editor/tracks/masks/ui/recording_mask_track_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/soft_shadow.h"
#include "brand/symbols.h"
#include "editor/recording_editor_time.h"
#include "editor/tracks/masks/recording_mask_operations.h"
#include "editor/tracks/masks/ui/recording_mask_menu.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace ops = RecordingMaskOperations;
using Edge = RecordingClipEdits::Edge;
using Selection = RecordingEditorModel::Selection;
using Zone = RecordingRowDrag::Zone;

namespace {

// Shared with the gesture code; the painted bars sit half this width in from each end of a block.
constexpr double handleWidth = RecordingRowDrag::handleWidth;
// Two less than laneHeight, which leaves a gap of 2 between blocks in neighbouring lanes.
constexpr double blockHeight = 24;

// Lanes are kept by mask id, so all pieces of one mask share a lane. An id missing from the table
// falls back to the first lane.
int laneOf(const QHash<QUuid, int>& lanes, const RecordingMaskPiece& piece)
{
    return lanes.value(piece.mask.id, 0);
}

// The catalogue's "diamond.fill" at 9 points in the middle of the frame, over its shadow.
void paintDiamond(QPainter& painter, const QRectF& frame, const QColor& colour)
{
    // The frame is 12 wide, so this leaves 0.75 free on either side of the symbol.
    constexpr double side = 10.5;
    const QRectF box(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    // The symbol's own outline on its 24-point grid, for the shadow under it.
    const auto at = [&box](double x, double y) {
        return QPointF(box.left() + x / 24 * box.width(), box.top() + y / 24 * box.height());
    };
    QPainterPath outline(at(12, 2.5));
    outline.lineTo(at(20.5, 12));
    outline.lineTo(at(12, 21.5));
    outline.lineTo(at(3.5, 12));
    outline.closeSubpath();
    SoftShadow::paint(painter, outline, QColor::fromRgbF(0, 0, 0, 0.5f), 1, QPointF());
    Symbols::paint(painter, box, QStringLiteral("diamond.fill"), colour);
}

} // namespace

RecordingMaskTrackView::RecordingMaskTrackView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // Without tracking, move events arrive only while a button is held, and the resize cursor over
    // block ends would not follow a plain hover.
    setMouseTracking(true);
    setToolTip(tr("Drag here to add a mask"));
    hint_ = new RecordingRowHint(tr("Drag here to add a mask, or"), this);
    connect(hint_->addButton(), &QPushButton::clicked, this, [this] { ops::addMask(model_); });
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingMaskTrackView::follow);
    connect(&model_, &RecordingEditorModel::selectionChanged, this, qOverload<>(&QWidget::update));
    // Brings the dimming and the hint in line with the model at once, without waiting for its
    // first signal.
    follow();
}

bool RecordingMaskTrackView::shownFor(const RecordingEditorModel& model)
{
    return model.effects().masks.present();
}

int RecordingMaskTrackView::heightFor(const RecordingEditorModel& model)
{
    const QHash<QUuid, int> lanes = RecordingMaskPiece::lanes(RecordingMaskPiece::pieces(ops::track(model).masks, model.cut()));
    // One lane gives 30: 3 above the block, 24 for it and 3 below. Two lanes give 56, with the
    // second block starting at 29. Keep this in step with the offset of 3 in blockOf().
    return int(RecordingLanes::count(lanes) * laneHeight + 4);
}

void RecordingMaskTrackView::follow()
{
    RecordingTextParts::tellChanged(this);
    recordingRowDim(this, model_.effects().masks.hidden, 0.45);
    hint_->setVisible(hinting());
    hint_->place();
    update();
}

bool RecordingMaskTrackView::hinting() const
{
    // Asks for pieces on the cut and not for masks, so a track whose masks yield no piece there
    // still shows the hint. A range being drawn hides it, as the two would overlap.
    return !gesture_.drawing() && pieces().empty();
}

void RecordingMaskTrackView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    hint_->place();
}

void RecordingMaskTrackView::setScale(double pps)
{
    if (scale_.set(pps))
        update();
}

std::vector<RecordingMaskPiece> RecordingMaskTrackView::pieces() const
{
    return RecordingMaskPiece::pieces(ops::track(model_).masks, model_.cut());
}

QRectF RecordingMaskTrackView::blockOf(const RecordingMaskPiece& piece, int lane) const
{
    // The gesture is asked by mask id, not by piece, so a drag that began on one piece applies to
    // every piece of that mask.
    const auto [x0, x1] = gesture_.shown(piece.mask.id, scale_.x(piece.start), scale_.x(piece.end));
    // The minimum of 6 keeps a very short piece visible and clickable, so a block can reach past
    // the piece's real end.
    return {x0, lane * laneHeight + 3, std::max(x1 - x0, 6.0), blockHeight};
}

double RecordingMaskTrackView::diamondOffset(const RecordingMaskPiece& piece, const QRectF& block, double at) const
{
    const std::optional<Move>& moving = gesture_.moving();
    // A move shifts the block by dx while the key's time in the model stays as it was. Adding the
    // same dx keeps the diamond at its place in the block. A trim needs no such shift, because
    // block.x() already carries the new start.
    const double d = moving && moving->id == piece.mask.id ? moving->dx : 0;
    // Centres a diamond 12 wide on its time and keeps it inside the block. For a block at 50 that
    // is 100 wide, a key at x 100 gives 44, one at 52 gives -4 and so 0, and one at 148 gives 92
    // and so 88. In a block narrower than 12 the upper limit is 0, which puts the diamonds at the
    // left end.
    return std::min(std::max(block.width() - 12, 0.0), std::max(scale_.x(at) + d - block.x() - 6, 0.0));
}

std::vector<RecordingTextParts::Part> RecordingMaskTrackView::accessibleParts() const
{
    const std::vector<RecordingMaskPiece> all = pieces();
    const QHash<QUuid, int> lanes = RecordingMaskPiece::lanes(all);
    const std::optional<QUuid> chosen = model_.selected(Selection::mask);
    std::vector<Part> parts;
    for (const RecordingMaskPiece& piece : all) {
        const QRectF block = blockOf(piece, laneOf(lanes, piece));
        parts.push_back({tr("Mask: %1").arg(RecordingMaskChoices::label(piece.mask.kind)), block.toAlignedRect(),
                         chosen && *chosen == piece.mask.id});
        // The block's key points, after it.
        for (const RecordingMaskPiece::Key& key : piece.keys)
            parts.push_back({tr("Key point at %1").arg(RecordingEditorTime::text(key.at)),
                             QRectF(block.x() + diamondOffset(piece, block, key.at), block.y(), 12, blockHeight).toRect()});
    }
    return parts;
}

// Gives the topmost target under a point: the block, and in it either a key point or an end, never
// both. The hit holds its own copy of the piece, so it can be kept from press to release.
std::optional<RecordingMaskTrackView::Hit> RecordingMaskTrackView::hitAt(QPointF at) const
{
    const std::vector<RecordingMaskPiece> all = pieces();
    const QHash<QUuid, int> lanes = RecordingMaskPiece::lanes(all);
    const std::optional<QUuid> chosen = model_.selected(Selection::mask);
    // The selected mask lies in front.
    std::optional<Hit> found;
    for (const RecordingMaskPiece& piece : all) {
        const QRectF block = blockOf(piece, laneOf(lanes, piece));
        if (!block.contains(at))
            continue;
        Hit hit{piece, block, std::nullopt, std::nullopt};
        for (const RecordingMaskPiece::Key& key : piece.keys) {
            const double x = block.x() + diamondOffset(piece, block, key.at);
            // Only x is compared, so the diamond's whole column in the block counts. Where
            // diamonds overlap the later key wins, which is also the one painted on top.
            if (at.x() >= x && at.x() < x + 12)
                hit.key = key.at;
        }
        // A diamond lying over an end takes precedence, so a click there goes to the key point and
        // does not start a trim.
        if (const Zone zone = RecordingRowDrag::zoneIn(block, at.x()); !hit.key && RecordingRowDrag::isEnd(zone))
            hit.edge = zone == Zone::start ? Edge::start : Edge::end;
        // The first block found stays unless a later one belongs to the selected mask.
        if (!found || (chosen && *chosen == piece.mask.id))
            found = hit;
    }
    return found;
}

void RecordingMaskTrackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Taking the text colour at low opacity lets the ground follow light and dark palettes.
    QColor ground = palette().color(QPalette::WindowText);
    ground.setAlphaF(0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);

    const std::vector<RecordingMaskPiece> all = pieces();
    const QHash<QUuid, int> lanes = RecordingMaskPiece::lanes(all);
    const std::optional<QUuid> chosen = model_.selected(Selection::mask);
    const QFont font = BrandFonts::system(10, QFont::DemiBold, painter.font());
    painter.setFont(font);
    // The selected mask's blocks last, over the others.
    for (const bool front : {false, true})
        for (const RecordingMaskPiece& piece : all) {
            const bool selected = chosen && *chosen == piece.mask.id;
            if (selected != front)
                continue;
            const QRectF block = blockOf(piece, laneOf(lanes, piece));
            painter.save();
            // Keeps diamonds, their shadows and the label from spilling over neighbouring blocks.
            // The restore() at the end of the pass lifts the clip again, which the range drawn
            // after the loop relies on.
            painter.setClipRect(block);
            QLinearGradient fill(block.topLeft(), block.bottomLeft());
            fill.setColorAt(0, QColor::fromRgbF(0.42f, 0.42f, 0.42f));
            fill.setColorAt(1, QColor::fromRgbF(0.28f, 0.28f, 0.28f));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(block, 5, 5);
            // Narrower blocks show no symbol or name. The text starts 26 in from the left: 10 of
            // margin, then 12 for the symbol and 4 of gap.
            if (block.width() > 40) {
                const QRectF label = block.adjusted(10, 0, -10, 0);
                Symbols::paint(painter, QRectF(label.x(), block.center().y() - 6, 12, 12), RecordingMaskMenu::symbol(piece.mask.kind),
                               Qt::white);
                painter.setPen(Qt::white);
                painter.drawText(label.adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                 painter.fontMetrics().elidedText(RecordingMaskChoices::label(piece.mask.kind),
                                                                  Qt::ElideRight, int(std::max(label.width() - 16, 0.0))));
            }
            painter.setBrush(Qt::NoBrush);
            if (selected)
                painter.setPen(QPen(Brand::accent(), 2));
            else
                painter.setPen(QPen(QColor(255, 255, 255, 64), 1));
            // Half the pen's width, so the whole outline falls inside the block; otherwise the
            // clip would cut off its outer half.
            const double inner = selected ? 1 : 0.5;
            painter.drawRoundedRect(block.adjusted(inner, inner, -inner, -inner), 5, 5);
            if (block.width() >= 22)
                for (const double x : {block.left() + handleWidth / 2, block.right() - handleWidth / 2}) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(QColor(255, 255, 255, 230));
                    painter.drawRoundedRect(QRectF(x - 1, block.center().y() - 6, 2, 12), 1, 1);
                }
            // Painted after the end bars, so that diamonds cover them, matching the precedence in
            // hitAt().
            for (const RecordingMaskPiece::Key& key : piece.keys)
                paintDiamond(painter, QRectF(block.x() + diamondOffset(piece, block, key.at), block.y(), 12, blockHeight),
                             selected ? Brand::accent() : QColor(Qt::white));
            painter.restore();
        }

    // The range sits at the height of the first lane, since the new mask has no lane before the
    // release creates it.
    if (const std::optional<QRectF> drawn = gesture_.drawnSpan(3, blockHeight)) {
        const QRectF& range = *drawn;
        QColor fill = Brand::accent();
        fill.setAlphaF(0.35);
        painter.setBrush(fill);
        painter.setPen(QPen(Brand::accent(), 1));
        painter.drawRoundedRect(range.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
}

void RecordingMaskTrackView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<Hit> hit = hitAt(event->position());
    // The order of the tests matters: a key point comes before the ends, and the ends before the
    // body. A key point maps to the still zone, so its press can end as a click but not as a move
    // or trim.
    const Zone zone = !hit        ? Zone::empty
                      : hit->key  ? Zone::still
                      : !hit->edge ? Zone::body
                      : *hit->edge == Edge::start ? Zone::start
                                                  : Zone::end;
    // The hit travels with the gesture, so the release acts on what was pressed and not on what
    // lies under the pointer by then.
    gesture_.press(zone, hit ? hit->piece.mask.id : QUuid(), event->position(), hit);
}

void RecordingMaskTrackView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (!gesture_.pressed()) {
        const std::optional<Hit> hit = hitAt(at);
        // Over a diamond the hit has no edge, so the arrow stays even where the diamond covers an
        // end.
        setCursor(hit && hit->edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    // A diamond takes clicks only.
    gesture_.moveTo(at);
    if (gesture_.drawing())
        hint_->setVisible(false);
    update();
}

void RecordingMaskTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    // After Escape has cancelled the gesture, the button's later release ends here and edits
    // nothing.
    if (!gesture_.pressed() || event->button() != Qt::LeftButton)
        return;
    const auto done = gesture_.release();
    // Runs after release() has handed over the result and before the model is edited. If the
    // gesture were still active when an edit led to follow(), the blocks would be drawn with the
    // drag's offset on top of their new times.
    cancel();
    if (done->draw) {
        ops::addMask(model_, scale_.time(done->draw->from), scale_.time(done->draw->to));
        return;
    }
    const std::optional<Hit>& hit = done->hit;
    if (!hit) {
        // A press on the empty row that did not become a drawn range counts as a click that clears
        // the selection.
        model_.select(Selection::mask, std::nullopt);
        return;
    }
    const RecordingMaskPiece& piece = hit->piece;
    const QUuid id = piece.mask.id;
    if (done->trim) {
        // The distance is in output time, and the piece's speed scales it to the time the mask is
        // edited in. At 50 points a second a drag of 100 is 2 seconds, which on a piece at double
        // speed becomes 4.
        ops::trimMask(model_, id, done->trim->edge, scale_.seconds(done->trim->dx) * piece.speed);
    } else if (done->move) {
        // The speed is that of the piece that was grabbed, even if the mask has other pieces
        // running at another speed.
        ops::moveMask(model_, id, scale_.seconds(done->move->dx) * piece.speed);
    } else if (hit->key) {
        ops::selectMaskKey(model_, id, *hit->key);
    } else {
        ops::selectMask(model_, id, piece);
    }
}

// Drops the gesture and leaves the model alone. Offsets exist only in the gesture, so the blocks
// return to their places in the model at the next paint. Shared by Escape and by every release.
void RecordingMaskTrackView::cancel()
{
    gesture_.cancel();
    hint_->setVisible(hinting());
    update();
}

void RecordingMaskTrackView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<Hit> hit = hitAt(event->pos());
    if (!hit)
        return;
    QMenu menu(this);
    RecordingMaskMenu::fill(menu, model_, hit->piece.mask.id);
    menu.exec(event->globalPos());
}

// Tooltips depend on the position, so they are answered here and do not reach QWidget's single
// fixed text.
bool RecordingMaskTrackView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text = tr("Drag here to add a mask");
        if (const std::optional<Hit> hit = hitAt(help->pos())) {
            if (hit->key)
                text = tr("Key point: click to put the playhead on it");
            else if (hit->edge == Edge::start)
                text = tr("Drag to change when the mask starts");
            else if (hit->edge == Edge::end)
                text = tr("Drag to change when the mask ends");
            else
                text = tr("Mask: %1").arg(RecordingMaskChoices::label(hit->piece.mask.kind));
        }
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    // Escape is taken only during a press; at other times it goes on to the base class, so it
    // keeps its usual meaning elsewhere.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && gesture_.pressed()) {
        cancel();
        return true;
    }
    return QWidget::event(event);
}

RecordingMaskTrackHeader::RecordingMaskTrackHeader(RecordingEditorModel& model, QWidget* parent)
    : RecordingRowHeader(model,
                         {.symbol = QStringLiteral("eye.slash"),
                          .title = tr("Masks"),
                          .add = tr("Add a mask at the playhead"),
                          .menuTip = tr("Masks track"),
                          .menuName = tr("Masks track menu"),
                          .topLine = true,
                          .smallAdd = true},
                         parent)
{
    // Called from this constructor's body because virtual calls made during the base constructor
    // would not reach the overrides below.
    ready();
}

void RecordingMaskTrackHeader::fillMenu(QMenu& menu)
{
    connect(menu.addAction(tr("Add a mask at the playhead")), &QAction::triggered, this, [this] { ops::addMask(model()); });
    menu.addSeparator();
    QAction* hide = menu.addAction(tr("Hide"));
    hide->setCheckable(true);
    // Set before the connection is made: setChecked() emits toggled when the state changes, so the
    // other order would run hideMasks() just by opening the menu of a hidden track.
    hide->setChecked(model().effects().masks.hidden);
    connect(hide, &QAction::toggled, this, [this](bool on) { ops::hideMasks(model(), on); });
    QAction* remove = menu.addAction(tr("Delete track"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    connect(remove, &QAction::triggered, this, [this] { ops::deleteMaskTrack(model()); });
}

bool RecordingMaskTrackHeader::trackHidden() const
{
    return model().effects().masks.hidden;
}

void RecordingMaskTrackHeader::addAtPlayhead()
{
    ops::addMask(model());
}
