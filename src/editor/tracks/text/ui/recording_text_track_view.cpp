/*
 * Draws the timeline's row of texts and cards and turns mouse gestures on it into edits of the
 * model. A model signal runs follow(), which drops the cached pieces; refresh() then lays them out
 * again, compares them with the last layout and passes the changed region to redraw(). Painting
 * copies row tiles, which are made from kept drawings of single pieces, so both caches must be
 * dropped when something they show changes. During a drag only the layout follows the gesture, and
 * the model is edited once, on release. The row's header, with its menu, follows at the end.
 */
#include "editor/tracks/text/ui/recording_text_track_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "editor/recording_editor_time.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/ui/recording_text_rows.h"
#include "editor/tracks/text/ui/recording_text_menu.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

using Edge = RecordingClipEdits::Edge;
using Zone = RecordingRowDrag::Zone;

// The height of a piece within its lane; the drawn span uses it too, so a new text is previewed at
// the size it will have.
constexpr double pieceHeight = 24;
constexpr double edgeWidth = RecordingRowDrag::handleWidth;
// Pieces up to this wide keep their drawing between paints; as many drawings as this are kept
// at most beyond those just shown.
constexpr double widestKept = 2048;
constexpr int keptDrawings = 96;
// The row is kept in tiles this wide, as many as this at most.
constexpr int tileWidth = 512;
constexpr int keptTiles = 12;
// How far past its rectangle a piece's drawing may reach (its antialiased edge).
constexpr double reach = 2;

// Read by both the row and its header, so the dimming and the menu's check mark come from the same
// flag.
bool hiddenTrack(const RecordingEditorModel& model)
{
    return model.effects().texts.hidden;
}

// The label painted on a piece and spoken for it. A text without a first line still gets a word,
// so neither is ever blank.
QString pieceLabel(const RecordingText& text)
{
    const QString first = text.firstLine();
    if (!first.isEmpty())
        return first;
    return text.isCard() ? RecordingTextTrackView::tr("Card") : RecordingTextTrackView::tr("Text");
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// Builds the hint once and leaves showing it to refresh(). The closing follow() makes the first
// layout; with no earlier one to compare with, it redraws the whole row.
RecordingTextTrackView::RecordingTextTrackView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // It paints all of itself, what lies behind included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events are wanted without a button down too, for the cursor over a piece's ends.
    setMouseTracking(true);
    // A press gives the row the keyboard, which lets Escape reach keyPressEvent() during a drag.
    setFocusPolicy(Qt::ClickFocus);
    // The hint's words take no clicks: a drag across them draws as anywhere on the row.
    hintWords_ = new QLabel(tr("Drag here to add a text, or"), this);
    const QFont small = BrandFonts::system(10, QFont::Normal, hintWords_->font());
    hintWords_->setFont(small);
    TavelinColors::inkSecondary(hintWords_);
    hintWords_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hintWords_->adjustSize();
    hint_ = new QPushButton(QCoreApplication::translate("RecordingText", "Add one at the playhead"), this);
    hint_->setFont(small);
    hint_->setObjectName(QStringLiteral("addAtPlayhead"));
    hint_->adjustSize();
    connect(hint_, &QPushButton::clicked, this, [this] { RecordingTextOperations::addText(model_); });
    hintWords_->move(int(inset + 8), (30 - hintWords_->height()) / 2);
    // QRect::right() is the last pixel inside the rectangle, hence the 1 before the gap of 8:
    // words 100 wide placed at 8 end at 107, and the button starts at 116.
    hint_->move(hintWords_->geometry().right() + 1 + 8, (30 - hint_->height()) / 2);
    for (auto signal : {&RecordingEditorModel::stateChanged, &RecordingEditorModel::selectionChanged})
        connect(&model_, signal, this, &RecordingTextTrackView::follow);
    follow();
}

bool RecordingTextTrackView::shownFor(const RecordingEditorModel& model)
{
    return model.effects().texts.present();
}

// Static, so the height can be known without a view; it works out pieces and lanes afresh and
// doesn't touch the cache of a view. Overlapping texts raise the lane count and with it the
// height.
int RecordingTextTrackView::heightFor(const RecordingEditorModel& model)
{
    const RecordingTexts texts = RecordingTextOperations::track(model).texts;
    const QHash<QUuid, int> lanes = RecordingTextLanes::lanes(RecordingTextPiece::pieces(texts, model.cut()));
    return int(RecordingLanes::count(lanes) * laneHeight + 4);
}

// Only the placed rectangles depend on the scale. The pieces are kept in times and stay valid, so
// zooming doesn't work them out again.
void RecordingTextTrackView::setScale(double pps)
{
    if (!scale_.set(pps))
        return;
    placed_.reset();
    redraw(rect());
}

// Worked out on first use after follow() has dropped them. The reference holds until the next
// follow(), so it must not be kept across a change of the model.
const RecordingTextTrackView::Pieces& RecordingTextTrackView::pieces() const
{
    if (!pieces_) {
        Pieces made;
        made.pieces = RecordingTextPiece::pieces(RecordingTextOperations::track(model_).texts, model_.cut());
        made.lanes = RecordingTextLanes::lanes(made.pieces);
        pieces_ = std::move(made);
    }
    return *pieces_;
}

// The layout is missing only after a change of scale or before the first refresh(). The next
// setScale() or refresh() ends the life of the returned reference.
const std::vector<RecordingTextTrackView::Placed>& RecordingTextTrackView::placed() const
{
    if (!placed_)
        placed_ = layOut();
    return *placed_;
}

// The order of the result is the order of painting, and hitAt() walks it backwards, so what lies
// on top is also what is grabbed.
std::vector<RecordingTextTrackView::Placed> RecordingTextTrackView::layOut() const
{
    const auto& [pieces, lanes] = this->pieces();
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::text);
    // The other pieces in the order of the cut, then the selected text's later pieces, then its
    // first one on top.
    std::vector<Placed> list;
    std::vector<Placed> over;
    std::optional<Placed> chosen;
    for (const RecordingTextPiece& piece : pieces) {
        // The gesture may shift the ends of the text being dragged. This is the whole preview:
        // nothing in the model has moved yet.
        const auto [x0, x1] = gesture_.shown(piece.text.id, scale_.x(piece.start), scale_.x(piece.end));
        const int lane = lanes.value(piece.text.id, 0);
        // A piece is at least 6 pixels wide, so that a very short one can still be seen and
        // grabbed: ends at 100 and 102 give a rectangle from 100 to 106.
        Placed one{piece, lane, QRectF(x0, lane * laneHeight + 3, std::max(x1 - x0, 6.0), pieceHeight),
                   selected == piece.text.id};
        // With pieces A1, B1, A2 in the cut and text A selected, the list becomes B1, A2, A1.
        if (one.selected && !chosen)
            chosen = std::move(one);
        else if (one.selected)
            over.push_back(std::move(one));
        else
            list.push_back(std::move(one));
    }
    list.insert(list.end(), std::make_move_iterator(over.begin()), std::make_move_iterator(over.end()));
    if (chosen)
        list.push_back(std::move(*chosen));
    return list;
}

bool RecordingTextTrackView::hinting() const
{
    return !gesture_.drawing() && pieces().pieces.empty();
}

// For changes of the model. Mouse moves call refresh() alone, because a gesture moves what is
// shown but not the pieces themselves.
void RecordingTextTrackView::follow()
{
    pieces_.reset();
    refresh();
}

std::optional<QRectF> RecordingTextTrackView::drawnSpan() const
{
    return gesture_.drawnSpan(3, pieceHeight);
}

// Lays the row out again and repaints only the differences, so a drag or a change to one text
// leaves the other tiles in place.
void RecordingTextTrackView::refresh()
{
    hint_->setVisible(hinting());
    // Asks whether the button would be visible within this row; isVisible() would be false as long
    // as the row itself isn't on screen.
    hintWords_->setVisible(hint_->isVisibleTo(this));
    // A moved-from optional still counts as filled, so the new layout has to be stored right after
    // this. It also has to be there before assistive technologies are told, as they read it
    // through accessibleParts().
    const std::optional<std::vector<Placed>> before = std::move(placed_);
    placed_ = layOut();
    const std::optional<QRectF> span = drawnSpan();
    const bool hidden = hiddenTrack(model_);
    // The hint is dimmed with the row it lies on.
    for (QWidget* each : {static_cast<QWidget*>(hintWords_), static_cast<QWidget*>(hint_)})
        recordingRowDim(each, hidden, 0.45);
    // With no earlier layout, or when the track was hidden or shown, every pixel may differ, so
    // the comparison is skipped.
    if (!before || hidden != shownHidden_) {
        shownHidden_ = hidden;
        shownSpan_ = span;
        redraw(rect());
        tellChanged(this);
        return;
    }
    // Only where a piece came, went, moved or changed, and where the drawn span was or is.
    QRegion changed;
    const auto mark = [&changed](const QRectF& rect) {
        changed += rect.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    };
    // Keyed by text and clip, since one text can have several pieces on the row. The pointers lead
    // into `before`, which lives until the end of this method.
    QHash<PieceKey, const Placed*> was;
    for (const Placed& one : *before)
        was.insert({one.piece.text.id, one.piece.clip}, &one);
    // Starts true when the count differs. With equal counts, an unknown key in the loop means that
    // one piece went and another came, which changes the list as well.
    bool reordered = before->size() != placed_->size();
    for (const Placed& one : *placed_) {
        // Takes the entry out, so what is left in the map after the loop are the pieces that no
        // longer exist.
        const Placed* old = was.take({one.piece.text.id, one.piece.clip});
        if (old && *old == one)
            continue;
        // Both the new place and the old one need painting: a piece moved from 100 to 300 must
        // also vanish at 100.
        mark(one.rect);
        if (old) {
            mark(old->rect);
            // Sent for the piece that lost the selection as well as for the one that gained it.
            if (old->selected != one.selected)
                tellSelected(this, partIndex(one.piece));
        }
        reordered = reordered || !old;
    }
    for (const Placed* gone : std::as_const(was))
        mark(gone->rect);
    if (span != shownSpan_) {
        for (const std::optional<QRectF>& each : {span, shownSpan_})
            if (each)
                mark(*each);
        shownSpan_ = span;
    }
    if (reordered)
        tellChanged(this);
    if (!changed.isEmpty())
        redraw(changed);
}

// The one way to repaint the row: update() by itself would copy the old tiles again. Tile 2 covers
// x from 1024 to 1535, so a change at 1500 to 1600 drops tiles 2 and 3.
void RecordingTextTrackView::redraw(const QRegion& changed)
{
    if (changed.isEmpty())
        return;
    for (auto it = tiles_.begin(); it != tiles_.end();)
        it = changed.intersects(QRect(it.key() * tileWidth, 0, tileWidth, height())) ? tiles_.erase(it) : std::next(it);
    update(changed);
}

// Goes from the topmost piece down. The hit carries its own copy of the piece, because the gesture
// holds it until release while the layout is replaced with each movement.
RecordingTextTrackView::Hit RecordingTextTrackView::hitAt(QPointF at) const
{
    const std::vector<Placed> pieces = placed();
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        if (!it->rect.contains(at))
            continue;
        Hit hit{*it, std::nullopt};
        // The edge stays empty when the point is on the body, which callers read as a move or a
        // click instead of a trim.
        if (const Zone zone = RecordingRowDrag::zoneIn(it->rect, at.x()); RecordingRowDrag::isEnd(zone))
            hit.edge = zone == Zone::start ? Edge::start : Edge::end;
        return hit;
    }
    return {};
}

// The body of a piece has no help; the empty text makes recordingTextHelp() hide a tooltip left
// from an end or from the empty row.
QString RecordingTextTrackView::helpAt(QPointF at) const
{
    const Hit hit = hitAt(at);
    if (!hit.piece)
        return tr("Drag here to add a text");
    if (!hit.edge)
        return {};
    if (hit.piece->piece.text.isCard())
        return tr("Drag to change the card's length");
    return *hit.edge == Edge::start ? tr("Drag to change when the text starts") : tr("Drag to change when the text ends");
}

// Paints in the row's coordinates, whether onto the row or into a kept picture. It must depend
// only on what Look holds, apart from the colours, font and language that changeEvent() watches,
// or a kept picture would go stale.
void RecordingTextTrackView::paintPiece(QPainter& painter, const Placed& one, const QString& label) const
{
    const QRectF& r = one.rect;
    const bool card = one.piece.text.isCard();
    painter.save();
    painter.setClipRect(r);
    QColor fill = card ? Brand::violet() : Brand::pink();
    if (!card)
        fill.setAlphaF(0.85);
    painter.fillPath(rounded(r, 5), fill);
    // Narrower pieces show only their colour. At 60 wide the icon takes 10 to 22 and the words 26
    // to 50, which leaves them 24 pixels before they are elided.
    if (r.width() > 40) {
        const QRectF inner = r.adjusted(10, 0, -10, 0);
        const QRectF icon(inner.left(), r.center().y() - 6, 12, 12);
        Symbols::paint(painter, icon, card ? QStringLiteral("rectangle.center.inset.filled") : QStringLiteral("textformat"),
                       Qt::white);
        painter.setPen(Qt::white);
        const QRectF words = inner.adjusted(16, 0, 0, 0);
        painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(label, Qt::ElideRight, int(words.width())));
    }
    QColor outline = Qt::white;
    if (!one.selected)
        outline.setAlphaF(0.25);
    // The outline is moved in by half its pen, so that its full width lies inside the clip: 1
    // pixel for the selected piece, half a pixel for the others.
    const double width = one.selected ? 2 : 1;
    painter.setPen(QPen(outline, width));
    painter.drawPath(rounded(r.adjusted(width / 2, width / 2, -width / 2, -width / 2), 5));
    // The two grips need room to stay apart; below this width they are left out, though the ends
    // are still found by hitAt().
    if (r.width() >= 22) {
        QColor grip = Qt::white;
        grip.setAlphaF(0.9);
        for (const double x : {r.left() + edgeWidth / 2, r.right() - edgeWidth / 2})
            painter.fillPath(rounded(QRectF(x - 1, r.center().y() - 6, 2, 12), 1), grip);
    }
    painter.restore();
}

// Draws a piece from its kept picture, remaking that first if its look has changed. Both ways of
// drawing go through paintPiece() with the same opacity.
void RecordingTextTrackView::drawPiece(QPainter& painter, const Placed& one, qreal ratio, qreal opacity)
{
    const QRectF& r = one.rect;
    if (r.width() > widestKept) {
        // Straight onto the row, where only the exposed part of it costs anything.
        painter.setOpacity(opacity);
        paintPiece(painter, one, pieceLabel(one.piece.text));
        painter.setOpacity(1);
        return;
    }
    // The picture starts on the device pixel where the piece starts, so that it is drawn as the
    // piece would be straight onto the row.
    const QPointF origin(std::floor(r.left() * ratio) / ratio, std::floor(r.top() * ratio) / ratio);
    // The offset within the device pixel is part of the look, the position is not: a piece moved
    // from 10.25 to 11.25 keeps its offset of 0.25 and its picture, while a move by a fraction of
    // a pixel may need a new one.
    const Look look{one.piece.text.content, one.piece.text.isCard(), one.selected, opacity, r.size(),
                    r.topLeft() - origin, ratio};
    Drawn& drawn = drawn_[{one.piece.text.id, one.piece.clip}];
    // Marked even when nothing is redrawn, as paintEvent() throws out unmarked drawings once there
    // are too many.
    drawn.used = true;
    if (drawn.picture.isNull() || drawn.look != look) {
        drawn.look = look;
        // Measured from the floored origin and rounded up, so the last partly covered pixel fits:
        // from 10 to a right edge at 30.25, at two pixels a point, is 40.5 and becomes 41.
        drawn.picture = QPixmap(QSize(int(std::ceil((r.right() - origin.x()) * ratio)),
                                      int(std::ceil((r.bottom() - origin.y()) * ratio))));
        drawn.picture.setDevicePixelRatio(ratio);
        drawn.picture.fill(Qt::transparent);
        QPainter into(&drawn.picture);
        into.setRenderHint(QPainter::Antialiasing);
        into.setFont(painter.font());
        into.setOpacity(opacity);
        // Lets paintPiece() go on using the row's coordinates inside the small picture.
        into.translate(-origin);
        paintPiece(into, one, pieceLabel(one.piece.text));
    }
    painter.drawPixmap(origin, drawn.picture);
}

// Paints one stretch of the row, either straight onto the widget or into a tile whose painter is
// already shifted. Coordinates are those of the row in both cases.
void RecordingTextTrackView::paintRow(QPainter& painter, const QRectF& dirty, qreal ratio)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(dirty);
    // What lies behind the row (it paints all of itself), then the row's ground.
    painter.fillRect(dirty, palette().color(QPalette::Window));
    // Set after the window colour is filled, so a hidden track fades towards what lies behind it
    // and the row still covers all its pixels.
    const qreal opacity = hiddenTrack(model_) ? 0.45 : 1;
    painter.setOpacity(opacity);
    QColor ground = palette().color(QPalette::WindowText);
    ground.setAlphaF(0.05);
    // The path is that of the full row, not of the stretch painted, so rounded corners appear only
    // at the row's ends and not at the seams between tiles.
    painter.fillPath(rounded(QRectF(rect()), 6), ground);

    if (const std::optional<QRectF> span = drawnSpan()) {
        QColor fill = Brand::accent();
        fill.setAlphaF(0.35);
        painter.fillPath(rounded(*span, 5), fill);
        painter.setPen(QPen(Brand::accent(), 1));
        painter.drawPath(rounded(span->adjusted(0.5, 0.5, -0.5, -0.5), 5));
    }

    const QFont font = BrandFonts::system(10, QFont::DemiBold, this->font());
    // Has to come before the pieces: drawPiece() passes this painter's font on to the pictures it
    // makes.
    painter.setFont(font);
    // The pieces' drawings hold the row's opacity.
    painter.setOpacity(1);
    for (const Placed& one : placed())
        if (one.rect.right() >= dirty.left() && one.rect.left() <= dirty.right())
            drawPiece(painter, one, ratio, opacity);
}

void RecordingTextTrackView::paintEvent(QPaintEvent* event)
{
    const QRect exposed = event->rect();
    QPainter painter(this);
    // The device's pixels a point, as the painter draws onto it (a widget rendered into a
    // larger picture included).
    const QTransform onDevice = painter.deviceTransform();
    // The horizontal scale of the painter's transform is used only if it scales without rotating
    // and is positive; otherwise the widget's own ratio is.
    const qreal ratio = onDevice.isScaling() && !onDevice.isRotating() && onDevice.m11() > 0 ? onDevice.m11()
                                                                                          : devicePixelRatioF();
    for (Drawn& drawn : drawn_)
        drawn.used = false;
    // Whether a piece could have been drawn in this pass. When only finished tiles are copied no
    // drawing gets marked as used, so clearing out the unmarked ones would then empty the whole
    // cache.
    bool drew = false;
    if (gesture_.drawing()) {
        // The drawn span changes with every movement: straight onto the row.
        paintRow(painter, QRectF(exposed).adjusted(-reach, -reach, reach, reach), ratio);
        drew = true;
    } else {
        // The row in tiles kept until what they show changes.
        for (int tile = std::max(0, exposed.left() / tileWidth); tile <= exposed.right() / tileWidth; ++tile) {
            auto made = tiles_.find(tile);
            // A tile made at another pixel ratio, as after a move to a different screen, would
            // come out blurred, so it is made again.
            if (made == tiles_.end() || made->devicePixelRatio() != ratio) {
                QPixmap picture(QSize(int(std::ceil(tileWidth * ratio)), int(std::ceil(height() * ratio))));
                picture.setDevicePixelRatio(ratio);
                // Opaque, so that its copy onto the row is cheap.
                picture.fill(palette().color(QPalette::Window));
                QPainter into(&picture);
                // Shifts the row so that the tile's left edge falls on the picture's: for tile 3,
                // x 1536 of the row becomes 0.
                into.translate(-tile * tileWidth, 0);
                paintRow(into, QRectF(tile * tileWidth, 0, tileWidth, height()), ratio);
                made = tiles_.insert(tile, picture);
                drew = true;
            }
            painter.drawPixmap(QPoint(tile * tileWidth, 0), *made);
        }
        // Tiles far from the exposed part go once there are many of them.
        const auto far = [&exposed](int tile) {
            // Half of 12 tiles is 6, so a tile goes when its left edge is more than 3072 pixels
            // from the middle of the exposed part.
            return std::abs(tile * tileWidth - exposed.center().x()) > keptTiles / 2 * tileWidth;
        };
        if (tiles_.size() > keptTiles)
            for (auto it = tiles_.begin(); it != tiles_.end();)
                it = far(it.key()) ? tiles_.erase(it) : std::next(it);
    }
    // Drawings of pieces far from what was drawn go once there are many of them.
    if (drew && drawn_.size() > keptDrawings)
        for (auto it = drawn_.begin(); it != drawn_.end();)
            it = it->used ? std::next(it) : drawn_.erase(it);
}

// Starts a gesture but changes nothing yet. An empty place begins a possible new text, an end a
// trim and the body a move; which of them it was, or just a click, is known on release.
void RecordingTextTrackView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Hit hit = hitAt(event->position());
    const Zone zone = !hit.piece ? Zone::empty
                      : !hit.edge ? Zone::body
                      : *hit.edge == Edge::start ? Zone::start
                                                 : Zone::end;
    gesture_.press(zone, hit.piece ? hit.piece->piece.text.id : QUuid(), event->position(), hit);
    event->accept();
}

// Without a press only the cursor is kept up to date. With one, the gesture takes the new point
// and the row is laid out again over the unchanged model.
void RecordingTextTrackView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (!gesture_.pressed()) {
        const Hit hit = hitAt(at);
        setCursor(hit.edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    gesture_.moveTo(at);
    refresh();
}

// Ends the gesture and makes at most one call that changes the model or the selection, so a whole
// drag is a single edit.
void RecordingTextTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !gesture_.pressed())
        return;
    const auto done = gesture_.release();
    // Puts the row back to what the model says before the edit is made, so no preview is left
    // behind if the edit changes nothing.
    follow();
    // A plain click on the empty row, with no span drawn, clears the selection.
    if (!done->hit.piece && !done->draw) {
        model_.select(RecordingEditorModel::Selection::text, std::nullopt);
        return;
    }
    if (done->draw) {
        RecordingTextOperations::addText(model_, scale_.time(done->draw->from), scale_.time(done->draw->to));
        return;
    }
    // Taken from the hit stored at the press, not from the layout, which follow() has just
    // replaced.
    const RecordingTextPiece& piece = done->hit.piece->piece;
    // The distance is in time on the cut and is multiplied by the piece's speed for the text: 2
    // seconds dragged over a piece at speed 1.5 trim it by 3.
    if (done->trim) {
        RecordingTextOperations::trimText(model_, piece.text.id, done->trim->edge,
                                          scale_.seconds(done->trim->dx) * piece.speed);
    } else if (done->move) {
        const double seconds = scale_.seconds(done->move->dx);
        // A card is moved by the dragged time as it is, while a text's move is multiplied by the
        // speed, as for a trim.
        if (piece.text.isCard())
            RecordingTextOperations::moveCard(model_, piece.text.id, seconds);
        else
            RecordingTextOperations::moveText(model_, piece.text.id, seconds * piece.speed);
    } else {
        // Neither trimmed nor moved: a click. The piece goes along because a text can have
        // several, and this is the one that was clicked.
        RecordingTextOperations::selectText(model_, piece.text.id, piece);
    }
}

void RecordingTextTrackView::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken only while a gesture is running; at other times it goes on to the base
    // class.
    if (event->key() == Qt::Key_Escape && gesture_.pressed()) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The model was not touched during the drag, so forgetting the gesture and laying out again is all
// the undoing needed.
void RecordingTextTrackView::cancel()
{
    gesture_.cancel();
    follow();
}

void RecordingTextTrackView::contextMenuEvent(QContextMenuEvent* event)
{
    const Hit hit = hitAt(event->pos());
    if (!hit.piece)
        return;
    QMenu menu(this);
    RecordingTextMenu::fill(menu, model_, hit.piece->piece.text.id);
    // fill() decides what the menu offers for this text; with no entries nothing pops up.
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

bool RecordingTextTrackView::event(QEvent* event)
{
    if (recordingTextHelp(this, event, [this](QPointF at) { return helpAt(at); }))
        return true;
    return QWidget::event(event);
}

void RecordingTextTrackView::changeEvent(QEvent* event)
{
    // The drawings hold the colours, the fonts and the words' language they were made with.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange) {
        // The drawings have to go as well as the tiles: Look has no field for palette, font or
        // language, so they would still match and be copied into the new tiles.
        drawn_.clear();
        redraw(rect());
    }
    QWidget::changeEvent(event);
}

// The tiles are also made as tall as the row, so a new height outdates them too. The pieces'
// drawings don't depend on the row's size and are kept.
void RecordingTextTrackView::resizeEvent(QResizeEvent* event)
{
    // The row's rounded ends lie elsewhere.
    tiles_.clear();
    QWidget::resizeEvent(event);
}

// A text starting with "Hello" is spoken as "Text: Hello"; one without words falls back to its
// kind, as in "Card: Card".
QString RecordingTextTrackView::spokenName(const RecordingText& text)
{
    return (text.isCard() ? tr("Card: %1") : tr("Text: %1")).arg(pieceLabel(text));
}

QString RecordingTextTrackView::accessibleText(const RecordingTextPiece& piece)
{
    return spokenName(piece.text) + QStringLiteral(", ") + RecordingEditorTime::text(piece.end - piece.start);
}

// The place in the order of the cut, which is how accessibleParts() numbers its parts; the order
// of placed() differs as soon as a text is selected. A piece not found gives the count, for which
// tellSelected() finds no element.
int RecordingTextTrackView::partIndex(const RecordingTextPiece& piece) const
{
    const std::vector<RecordingTextPiece>& all = pieces().pieces;
    return int(std::find_if(all.begin(), all.end(),
                            [&piece](const RecordingTextPiece& p) {
                                return p.clip == piece.clip && p.text.id == piece.text.id;
                            }) -
               all.begin());
}

std::vector<RecordingTextParts::Part> RecordingTextTrackView::accessibleParts() const
{
    // In the order of the cut, each as it is drawn now.
    const std::vector<RecordingTextPiece>& all = pieces().pieces;
    // Maps each piece to its place in the cut, because placed() lists the selected text last. For
    // A1, B1, A2 with A selected, placed() gives B1, A2, A1, which go to places 1, 2 and 0.
    QHash<QString, size_t> order;
    for (size_t i = 0; i < all.size(); ++i)
        order.insert(all[i].key(), i);
    std::vector<Part> parts(all.size());
    for (const Placed& one : placed())
        if (const size_t at = order.value(one.piece.key(), all.size()); at < parts.size())
            parts[at] = Part{accessibleText(one.piece), one.rect.toAlignedRect(), one.selected};
    return parts;
}

void RecordingTextTrackView::leaveEvent(QEvent* event)
{
    // During a drag the pointer may leave the row, and the resize cursor should last until the
    // button is let go.
    if (!gesture_.pressed())
        setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

// ---- The header ----

RecordingTextTrackHeader::RecordingTextTrackHeader(RecordingEditorModel& model, QWidget* parent)
    : RecordingRowHeader(model,
                         {.symbol = QStringLiteral("textformat"),
                          .title = tr("Text"),
                          .add = tr("Add a text at the playhead"),
                          .menuTip = tr("Text track"),
                          .menuName = tr("Text track menu"),
                          .topLine = true},
                         parent)
{
    // In this body virtual calls already reach the overrides of this class, which they would not
    // do from the base's constructor.
    ready();
}

void RecordingTextTrackHeader::fillMenu(QMenu& menu)
{
    connect(menu.addAction(tr("Add a text at the playhead")), &QAction::triggered, this,
            [this] { RecordingTextOperations::addText(model()); });
    connect(menu.addAction(tr("Add a full-screen card at the playhead")), &QAction::triggered, this,
            [this] { RecordingTextOperations::addCard(model()); });
    menu.addSeparator();
    QAction* hide = menu.addAction(tr("Hide"));
    hide->setCheckable(true);
    // Setting the check doesn't emit triggered(), so filling the menu never changes the model.
    // When the user picks the entry, the signal carries the new state: on a hidden track it is
    // false, which shows the track again.
    hide->setChecked(hiddenTrack(model()));
    connect(hide, &QAction::triggered, this, [this](bool on) { model().hide(RecordingEffects::Family::texts, on); });
    QAction* remove = menu.addAction(tr("Delete track"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    connect(remove, &QAction::triggered, this, [this] { RecordingTextOperations::deleteTextTrack(model()); });
}

bool RecordingTextTrackHeader::trackHidden() const
{
    return hiddenTrack(model());
}

// Adds through the same call as the row's hint button and the first menu entry, so the three
// behave alike.
void RecordingTextTrackHeader::addAtPlayhead()
{
    RecordingTextOperations::addText(model());
}
