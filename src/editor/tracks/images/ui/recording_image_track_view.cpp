/*
 * Draws the timeline row of image overlays and turns mouse gestures and dropped files into
 * operations on the model. pieces() works out where the overlays fall on the cut timeline, lanes()
 * gives them lanes and blockOf() the rectangle; painting, hit testing and the accessible parts
 * share this path, so they agree. A press stores what it hit in gesture_, moves change only
 * gesture_, and the release takes its result, clears it and then applies one operation or
 * selection. The overlays themselves stay in the model, whose changes bring the view back through
 * follow(). The context menu and the row's header reach the same operations.
 */
#include "editor/tracks/images/ui/recording_image_track_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "editor/recording_lanes.h"
#include "editor/tracks/images/recording_image_files.h"
#include "editor/tracks/images/recording_image_operations.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace ops = RecordingImageOperations;
using Edge = RecordingClipEdits::Edge;
using Selection = RecordingEditorModel::Selection;
using Zone = RecordingRowDrag::Zone;

namespace {

constexpr double handleWidth = RecordingRowDrag::handleWidth;
constexpr double blockHeight = 24;

// Lanes are kept by overlay, so pieces of one overlay share a lane. An identifier that is not in
// the table falls to the top lane.
int laneOf(const QHash<QUuid, int>& lanes, const RecordingImagePiece& piece)
{
    return lanes.value(piece.image.id, 0);
}

// The first of the dragged or dropped files when it is a file of this computer.
std::optional<QString> firstFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    // Passes over addresses that are not local files: with a web address first and a picture file
    // second, the file is returned. Further files of the same drop are ignored, and the kind of
    // file is not checked here.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return std::nullopt;
}

// Chooses a picture without giving a time span, unlike the release of a drawn span, which passes
// its own. The hint's button and both "add" commands of the header come here.
void choose(RecordingEditorModel& model)
{
    ops::chooseImage(model);
}

} // namespace

namespace RecordingImageMenu {

void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& id)
{
    // When the overlay no longer exists the menu is left without entries, so none of its actions
    // can be offered for a stale identifier.
    const RecordingImageList images = ops::track(model).images;
    if (std::none_of(images.begin(), images.end(), [&id](const RecordingImage& image) { return image.id == id; }))
        return;
    // The actions keep a pointer to the model and a copy of the identifier, because they run after
    // this function has returned. The model has to outlive the menu.
    RecordingEditorModel* editor = &model;
    const auto tr = [](const char* text) { return QCoreApplication::translate("RecordingImageMenu", text); };
    QObject::connect(menu.addAction(tr("Show for the whole video")), &QAction::triggered, &menu,
                     [editor, id] { ops::showImageForWholeVideo(*editor, id); });
    QObject::connect(menu.addAction(tr("Replace…")), &QAction::triggered, &menu,
                     [editor, id] { ops::chooseReplacement(*editor, id); });
    menu.addSeparator();
    QAction* remove = menu.addAction(tr("Delete"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    QObject::connect(remove, &QAction::triggered, &menu, [editor, id] { ops::deleteImage(*editor, id); });
}

} // namespace RecordingImageMenu

RecordingImageTrackView::RecordingImageTrackView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // Without tracking, Qt sends moves only while a button is held, and the resize cursor over a
    // block's ends would not appear on hovering.
    setMouseTracking(true);
    setAcceptDrops(true);
    hint_ = new RecordingRowHint(tr("Drag here or drop a picture, or"), this);
    connect(hint_->addButton(), &QPushButton::clicked, this, [this] { choose(model_); });
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingImageTrackView::follow);
    // A selection changes which block is outlined and in front, not which blocks exist, so the
    // hint and the dimming need no update here.
    connect(&model_, &RecordingEditorModel::selectionChanged, this, [this] {
        RecordingTextParts::tellChanged(this);
        update();
    });
    follow();
}

QColor RecordingImageTrackView::colour()
{
    static const QColor fill = QColor::fromRgbF(0.23f, 0.44f, 0.97f);
    return fill;
}

bool RecordingImageTrackView::shownFor(const RecordingEditorModel& model)
{
    return model.effects().images.present();
}

// The spans are in the time of the pieces passed in, and the table is keyed by overlay. Callers
// look up lanes for the same list of pieces they passed, so both have to come from one call of
// pieces().
QHash<QUuid, int> RecordingImageTrackView::lanes(const std::vector<RecordingImagePiece>& pieces)
{
    std::vector<RecordingLanes::Span> spans;
    spans.reserve(pieces.size());
    for (const RecordingImagePiece& piece : pieces)
        spans.push_back({piece.image.id, piece.start, piece.end});
    return RecordingLanes::lanes(spans);
}

// Counts lanes from the model by the same steps as painting, so the row has room for the lanes
// drawn. Being static, it can answer before a view exists.
int RecordingImageTrackView::heightFor(const RecordingEditorModel& model)
{
    const int count = RecordingLanes::count(lanes(RecordingImagePiece::pieces(ops::track(model).images, model.cut())));
    return int(count * laneHeight + 4);
}

// Runs once from the constructor and then on each state change. No pieces are cached in the view,
// so asking for a repaint is enough to show the new state.
void RecordingImageTrackView::follow()
{
    RecordingTextParts::tellChanged(this);
    recordingRowDim(this, model_.effects().images.hidden, 0.45);
    hint_->setVisible(hinting());
    hint_->place();
    update();
}

// The hint belongs to an empty row, but gives way while a span is being drawn over it. cancel()
// asks again, which brings it back when the drawing ends without an image.
bool RecordingImageTrackView::hinting() const
{
    return !gesture_.drawing() && pieces().empty();
}

void RecordingImageTrackView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    hint_->place();
}

void RecordingImageTrackView::setScale(double pps)
{
    // set() tells whether the scale changed, so setting the same scale again costs no repaint.
    if (scale_.set(pps))
        update();
}

std::vector<RecordingImagePiece> RecordingImageTrackView::pieces() const
{
    return RecordingImagePiece::pieces(ops::track(model_).images, model_.cut());
}

QRectF RecordingImageTrackView::blockOf(const RecordingImagePiece& piece, int lane) const
{
    // The gesture shifts the ends of the overlay being dragged, so its block follows the pointer
    // while the model still has the old times. A piece from x 100 to 102 is widened to 106: short
    // pieces stay visible and can be hit.
    const auto [x0, x1] = gesture_.shown(piece.image.id, scale_.x(piece.start), scale_.x(piece.end));
    return {x0, lane * laneHeight + 3, std::max(x1 - x0, 6.0), blockHeight};
}

QString RecordingImageTrackView::shownName(const RecordingImage& image)
{
    return image.name.isEmpty() ? tr("Image") : image.name;
}

// Gives one part for each piece, so an overlay that a cut splits in two appears twice under the
// same name. Rectangles are rounded outwards to whole points and contain the drawn block.
std::vector<RecordingTextParts::Part> RecordingImageTrackView::accessibleParts() const
{
    const std::vector<RecordingImagePiece> all = pieces();
    const QHash<QUuid, int> lanes = RecordingImageTrackView::lanes(all);
    const std::optional<QUuid> chosen = model_.selected(Selection::image);
    std::vector<Part> parts;
    for (const RecordingImagePiece& piece : all)
        parts.push_back({tr("Image: %1").arg(shownName(piece.image)), blockOf(piece, laneOf(lanes, piece)).toAlignedRect(),
                         chosen && *chosen == piece.image.id});
    return parts;
}

std::optional<RecordingImageTrackView::Hit> RecordingImageTrackView::hitAt(QPointF at) const
{
    const std::vector<RecordingImagePiece> all = pieces();
    const QHash<QUuid, int> lanes = RecordingImageTrackView::lanes(all);
    const std::optional<QUuid> chosen = model_.selected(Selection::image);
    // The selected overlay lies in front.
    std::optional<Hit> found;
    // Goes through the blocks in order: the first one under the point is kept, and only a block of
    // the selected overlay replaces it. Blocks can overlap during a drag or when a short one is
    // widened to 6 points.
    for (const RecordingImagePiece& piece : all) {
        const QRectF block = blockOf(piece, laneOf(lanes, piece));
        if (!block.contains(at))
            continue;
        // A hit starts as one on the body; the edge is filled in only at an end. zoneIn() gets
        // only x, as the test above has already settled the height.
        Hit hit{piece, block, std::nullopt};
        if (const Zone zone = RecordingRowDrag::zoneIn(block, at.x()); RecordingRowDrag::isEnd(zone))
            hit.edge = zone == Zone::start ? Edge::start : Edge::end;
        if (!found || (chosen && *chosen == piece.image.id))
            found = hit;
    }
    return found;
}

void RecordingImageTrackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ground = palette().color(QPalette::WindowText);
    ground.setAlphaF(0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);

    const std::vector<RecordingImagePiece> all = pieces();
    const QHash<QUuid, int> lanes = RecordingImageTrackView::lanes(all);
    const std::optional<QUuid> chosen = model_.selected(Selection::image);
    const QFont font = BrandFonts::system(10, QFont::DemiBold, painter.font());
    painter.setFont(font);
    const QString package = model_.url();
    // The selected overlay's blocks last, over the others.
    for (const bool front : {false, true})
        for (const RecordingImagePiece& piece : all) {
            // The outer loop runs twice over the same pieces: first those not selected, then the
            // selected ones. Without a selection the second pass draws nothing.
            const bool selected = chosen && *chosen == piece.image.id;
            if (selected != front)
                continue;
            const QRectF block = blockOf(piece, laneOf(lanes, piece));
            // Saving here and restoring at the end of the block keeps its clip from cutting the
            // next one.
            painter.save();
            painter.setClipRect(block);
            QColor fill = colour();
            fill.setAlphaF(0.9);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(block, 5, 5);
            // Narrow blocks show no picture or name. In a block 100 wide the label is inset by 10
            // on each side, the picture takes 18, and the name starts 32 from the left with 58
            // left for it.
            if (block.width() > 40) {
                const QRectF label = block.adjusted(10, 0, -10, 0);
                const QRectF thumb(label.x(), block.center().y() - 8, 18, 16);
                const std::optional<QString> file = piece.image.packageFile();
                const QImage picture = file ? RecordingImageThumbnails::image(package, *file) : QImage();
                // Without a stored file name, or without a thumbnail for it, a white photo symbol
                // stands in the same place, so the name does not move.
                if (!picture.isNull()) {
                    const QSizeF fitted = QSizeF(picture.size()).scaled(thumb.size(), Qt::KeepAspectRatio);
                    painter.setRenderHint(QPainter::SmoothPixmapTransform);
                    painter.drawImage(QRectF(thumb.center().x() - fitted.width() / 2, thumb.center().y() - fitted.height() / 2,
                                             fitted.width(), fitted.height()),
                                      picture);
                } else {
                    Symbols::paint(painter, thumb.adjusted(2, 1, -2, -1), QStringLiteral("photo"), Qt::white);
                }
                painter.setPen(Qt::white);
                const QRectF words = label.adjusted(22, 0, 0, 0);
                // In a block 41 wide the label is 21 and the room for words -1; the maximum raises
                // that to 0 before the name is shortened.
                painter.drawText(words, Qt::AlignVCenter | Qt::AlignLeft,
                                 painter.fontMetrics().elidedText(shownName(piece.image), Qt::ElideRight,
                                                                  int(std::max(words.width(), 0.0))));
            }
            painter.setBrush(Qt::NoBrush);
            if (selected)
                painter.setPen(QPen(Qt::white, 2));
            else
                painter.setPen(QPen(QColor(255, 255, 255, 64), 1));
            // Half the pen's width, so the whole outline falls inside the block and the clip does
            // not cut it: 1 for the selected pen of 2, 0.5 for the other pen of 1.
            const double inner = selected ? 1 : 0.5;
            painter.drawRoundedRect(block.adjusted(inner, inner, -inner, -inner), 5, 5);
            // The marks, 2 points wide, sit in the middle of the handle width taken from
            // RecordingRowDrag. Blocks under 22 points show none, as the two would crowd each
            // other.
            if (block.width() >= 22)
                for (const double x : {block.left() + handleWidth / 2, block.right() - handleWidth / 2}) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(QColor(255, 255, 255, 230));
                    painter.drawRoundedRect(QRectF(x - 1, block.center().y() - 6, 2, 12), 1, 1);
                }
            painter.restore();
        }

    // The span being drawn gets the top and height of a block in the first lane, and is painted
    // after the blocks so that it lies over them.
    if (const std::optional<QRectF> drawn = gesture_.drawnSpan(3, blockHeight)) {
        const QRectF& range = *drawn;
        QColor fill = Brand::accent();
        fill.setAlphaF(0.35);
        painter.setBrush(fill);
        painter.setPen(QPen(Brand::accent(), 1));
        painter.drawRoundedRect(range.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    if (dropping_) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Brand::accent(), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

void RecordingImageTrackView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<Hit> hit = hitAt(event->position());
    // Turns the hit into the zone the gesture starts from: no hit is empty ground, where a drag
    // draws a span; a hit without an edge is the body, which moves; the two edges trim.
    const Zone zone = !hit          ? Zone::empty
                      : !hit->edge  ? Zone::body
                      : *hit->edge == Edge::start ? Zone::start
                                                  : Zone::end;
    // The gesture keeps its own copy of the hit, so the release works with the piece as it was
    // when pressed.
    gesture_.press(zone, hit ? hit->piece.image.id : QUuid(), event->position(), hit);
}

void RecordingImageTrackView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // With no gesture under way a move only picks the cursor, and the view is not repainted.
    if (!gesture_.pressed()) {
        const std::optional<Hit> hit = hitAt(at);
        setCursor(hit && hit->edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    gesture_.moveTo(at);
    if (gesture_.drawing())
        hint_->setVisible(false);
    update();
}

void RecordingImageTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!gesture_.pressed() || event->button() != Qt::LeftButton)
        return;
    // The result is taken before cancel() clears the gesture, and cancel() comes before any
    // operation: otherwise the block would be shifted by the gesture on top of its new time in the
    // model. `done` is dereferenced on the strength of the pressed() check above.
    const auto done = gesture_.release();
    cancel();
    if (done->draw) {
        ops::chooseImage(model_, std::pair{scale_.time(done->draw->from), scale_.time(done->draw->to)});
        return;
    }
    const std::optional<Hit>& hit = done->hit;
    // Neither a drawn span nor a hit means a plain click on empty ground, which clears the
    // selection.
    if (!hit) {
        model_.select(Selection::image, std::nullopt);
        return;
    }
    const RecordingImagePiece& piece = hit->piece;
    const QUuid id = piece.image.id;
    // The distance in points becomes seconds on the row, and the piece's speed turns these into
    // seconds of the recording: a drag worth 2 seconds over a piece of speed 2 changes the overlay
    // by 4. A press that neither trimmed nor moved selects the overlay.
    if (done->trim)
        ops::trimImage(model_, id, done->trim->edge, scale_.seconds(done->trim->dx) * piece.speed);
    else if (done->move)
        ops::moveImage(model_, id, scale_.seconds(done->move->dx) * piece.speed);
    else
        ops::selectImage(model_, id, piece);
}

// Only the gesture is dropped. Moves never touched the model, so there is nothing to undo, and the
// blocks return to their times in the model.
void RecordingImageTrackView::cancel()
{
    gesture_.cancel();
    hint_->setVisible(hinting());
    update();
}

void RecordingImageTrackView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<Hit> hit = hitAt(event->pos());
    if (!hit)
        return;
    QMenu menu(this);
    RecordingImageMenu::fill(menu, model_, hit->piece.image.id);
    // exec() returns when the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

void RecordingImageTrackView::dragEnterEvent(QDragEnterEvent* event)
{
    // An enter event left unaccepted gets no later drop here, so dropping_ is set only for drags
    // that end in a leave or a drop, and both clear it.
    if (!firstFile(event->mimeData()))
        return;
    event->acceptProposedAction();
    dropping_ = true;
    update();
}

void RecordingImageTrackView::dragLeaveEvent(QDragLeaveEvent*)
{
    dropping_ = false;
    update();
}

void RecordingImageTrackView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the outline has to be cleared here, before the
    // early return too.
    dropping_ = false;
    update();
    const std::optional<QString> file = firstFile(event->mimeData());
    if (!file)
        return;
    event->acceptProposedAction();
    // The model tells by toast a file that is not a picture, or a time with no room.
    ops::addImage(model_, *file, scale_.time(event->position().x()), std::nullopt, std::nullopt);
}

QString RecordingImageTrackView::helpAt(QPointF at) const
{
    if (const std::optional<Hit> hit = hitAt(at)) {
        // An empty edge equals neither value, so a point on the body falls through to the image's
        // name.
        if (hit->edge == Edge::start)
            return tr("Drag to change when the image starts");
        if (hit->edge == Edge::end)
            return tr("Drag to change when the image ends");
        return tr("Image: %1").arg(shownName(hit->piece.image));
    }
    return tr("Drag here to choose a picture for that time, or drop a picture file here");
}

bool RecordingImageTrackView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), helpAt(help->pos()), this);
        return true;
    }
    // Escape is taken only during a gesture; at other times it goes on to the base class, so that
    // a parent can still act on it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && gesture_.pressed()) {
        cancel();
        return true;
    }
    return QWidget::event(event);
}

RecordingImageTrackHeader::RecordingImageTrackHeader(RecordingEditorModel& model, QWidget* parent)
    : RecordingRowHeader(model,
                         {.symbol = QStringLiteral("photo"),
                          .title = tr("Image"),
                          .add = tr("Add an image at the playhead"),
                          .menuTip = tr("Image track"),
                          .menuName = tr("Image track menu"),
                          .topLine = true,
                          .smallAdd = true},
                         parent)
{
    addButton()->setObjectName(QStringLiteral("add"));
    menuButton()->setObjectName(QStringLiteral("menu"));
    // Called from this constructor because virtual calls made in the base constructor would not
    // reach this class's overrides.
    ready();
}

void RecordingImageTrackHeader::fillMenu(QMenu& menu)
{
    connect(menu.addAction(tr("Add an image at the playhead…")), &QAction::triggered, this, [this] { choose(model()); });
    menu.addSeparator();
    QAction* hide = menu.addAction(tr("Hide"));
    hide->setCheckable(true);
    // The state is set before toggled is connected. The other way round, opening the menu on a
    // hidden track would run hideImages() without a click.
    hide->setChecked(model().effects().images.hidden);
    connect(hide, &QAction::toggled, this, [this](bool on) { ops::hideImages(model(), on); });
    QAction* remove = menu.addAction(tr("Delete track"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    connect(remove, &QAction::triggered, this, [this] { ops::deleteImageTrack(model()); });
}

bool RecordingImageTrackHeader::trackHidden() const
{
    return model().effects().images.hidden;
}

void RecordingImageTrackHeader::addAtPlayhead()
{
    choose(model());
}
