/*
 * Shows the zooms of the timeline as bars in one row, with the row's header, and turns presses,
 * drags and menus into operations on the model. bars() is the common source for painting, hit
 * tests, accessibility and the popover's anchor; it is computed anew at each call from the model,
 * the scale and the drag in progress. A press stores what it hit in gesture_, moves update the
 * gesture, and the release decides between drawing, moving, trimming, selecting and deselecting.
 * The popover is driven through the model: a click sets its key there, and followPopover() opens
 * or closes the window to match.
 */
#include "editor/tracks/zoom/ui/recording_zoom_track_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "editor/recording_clip.h"
#include "editor/tracks/zoom/recording_zoom_operations.h"
#include "editor/tracks/zoom/ui/recording_zoom_editor.h"
#include "editor/ui/rows/recording_row_elements.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace Ops = RecordingZoomOperations;
using Selection = RecordingEditorModel::Selection;

constexpr double barTop = 3;
// Leaves 3 points free below the bar as well as above it.
constexpr double barHeight = RecordingZoomTrackView::rowHeight - 6;
constexpr double narrowest = RecordingRowDrag::narrowest;
constexpr double handleWidth = RecordingRowDrag::handleWidth;
using Zone = RecordingRowDrag::Zone;
using Step = RecordingRowDrag::Step;

// A bar's drag follows the pointer on the screen, a span being drawn follows it on the row.
QPointF dragPoint(Zone zone, const QMouseEvent& event)
{
    return zone == Zone::empty ? event.position() : event.globalPosition();
}

QPainterPath roundedPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QString symbolOf(RecordingZoom::Mode mode)
{
    return mode == RecordingZoom::Mode::followPointer ? QStringLiteral("cursorarrow.motionlines") : QStringLiteral("scope");
}

// What assistive technologies learn of the bars: one element each, its zoom's amount and mode,
// its place and whether it is selected.
std::vector<RecordingRowElement> barElements(const QWidget& row)
{
    std::vector<RecordingRowElement> list;
    // The cast holds because this function is installed under the class name
    // RecordingZoomTrackView alone; installing it for another widget would break it.
    for (const RecordingZoomTrackView::Bar& bar : static_cast<const RecordingZoomTrackView&>(row).bars())
        list.push_back({RecordingZoomTrackView::accessibleText(bar.piece.zoom), bar.rect, bar.selected});
    return list;
}

} // namespace

RecordingZoomTrackHeader::RecordingZoomTrackHeader(RecordingEditorModel& model, QWidget* parent)
    : RecordingRowHeader(model,
                         {.symbol = QStringLiteral("plus.magnifyingglass"),
                          .symbolSize = 14,
                          .title = tr("Zoom"),
                          .add = tr("Add a zoom at the playhead"),
                          .menuTip = tr("Zoom track"),
                          .menuName = tr("Zoom track menu"),
                          .smallAdd = true,
                          .menuSymbol = 14},
                         parent)
{
    ready();
}

void RecordingZoomTrackHeader::fillMenu(QMenu& menu)
{
    connect(menu.addAction(tr("Add a zoom at the playhead")), &QAction::triggered, this, [this] { Ops::addZoom(model()); });
    QAction* find = menu.addAction(tr("Find zooms"));
    find->setEnabled(model().hasPointerTrack());
    connect(find, &QAction::triggered, this, [this] { Ops::findZooms(model()); });
    menu.addSeparator();
    QAction* hide = menu.addAction(tr("Hide"));
    hide->setCheckable(true);
    // Set before the connect below, so that showing the present state is not taken for a toggle by
    // the user.
    hide->setChecked(model().effects().zoom.hidden);
    connect(hide, &QAction::toggled, this, [this](bool on) { Ops::hideZooms(model(), on); });
    connect(menu.addAction(tr("Delete track")), &QAction::triggered, this, [this] { Ops::deleteZoomTrack(model()); });
}

double RecordingZoomTrackHeader::opacity() const
{
    // The dimming is read back from the graphics effect; with no such effect the header counts as
    // fully opaque.
    const auto* dim = qobject_cast<const QGraphicsOpacityEffect*>(graphicsEffect());
    return dim ? dim->opacity() : 1;
}

bool RecordingZoomTrackHeader::trackHidden() const
{
    return model().effects().zoom.hidden;
}

void RecordingZoomTrackHeader::addAtPlayhead()
{
    Ops::addZoom(model());
}

QString RecordingZoomTrackView::amountText(double amount)
{
    // Rounded to one decimal before formatting: 1.96 becomes 19.6, then 20, then 2.
    return RecordingClip::speedText(std::round(amount * 10) / 10);
}

QString RecordingZoomTrackView::accessibleText(const RecordingZoom& zoom)
{
    return tr("Zoom %1, %2").arg(amountText(zoom.amount), RecordingZoomModes::label(zoom.mode));
}

RecordingZoomTrackView::RecordingZoomTrackView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // A static's initializer runs once, so the installation happens with the first row made and
    // not again for later ones. The comma expression only supplies a value to store.
    static const bool accessible =
        (RecordingRowElements::install(QStringLiteral("RecordingZoomTrackView"), barElements), true);
    (void)accessible;
    setFixedHeight(rowHeight);
    setMouseTracking(true);
    setAccessibleName(tr("Zoom"));
    prompt_ = new QLabel(tr("Drag here to add a zoom, or"), this);
    const QFont small = BrandFonts::system(10, QFont::Normal, prompt_->font());
    prompt_->setFont(small);
    TavelinColors::inkSecondary(prompt_);
    // Presses on the text go through to the row, so a new zoom can be drawn starting on top of the
    // prompt.
    prompt_->setAttribute(Qt::WA_TransparentForMouseEvents);
    find_ = new QPushButton(tr("Find zooms"), this);
    find_->setFont(small);
    connect(find_, &QPushButton::clicked, this, [this] { Ops::findZooms(model_); });
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingZoomTrackView::follow);
    connect(&model_, &RecordingEditorModel::loadEnded, this, &RecordingZoomTrackView::follow);
    // A repaint is enough here, since bars() reads the selection each time it is called. The
    // overload has to be picked because QWidget has several update() functions.
    connect(&model_, &RecordingEditorModel::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &RecordingEditorModel::popoverChanged, this, &RecordingZoomTrackView::followPopover);
    follow();
}

RecordingZoomTrackView::~RecordingZoomTrackView()
{
    // Its popover goes first, while the row can still hear the model forget it.
    delete popover_;
}

void RecordingZoomTrackView::setScale(double pps)
{
    if (scale_.set(pps))
        update();
}

void RecordingZoomTrackView::follow()
{
    const bool prompt = prompting();
    prompt_->setVisible(prompt);
    find_->setVisible(prompt);
    const bool pointer = model_.hasPointerTrack();
    find_->setEnabled(pointer);
    find_->setToolTip(pointer ? tr("Zooms around the clicks") : tr("This video has no pointer track: its clicks aren't known."));
    if (prompt) {
        const QSize label = prompt_->sizeHint();
        const QSize button = find_->sizeHint();
        const int x = int(inset + 8);
        prompt_->setGeometry(x, (rowHeight - label.height()) / 2, label.width(), label.height());
        // The button's height is capped at the row's, since a style may ask for more than the row
        // has; the same capped value centres it.
        find_->setGeometry(x + label.width() + 8, (rowHeight - std::min(button.height(), rowHeight)) / 2, button.width(),
                           std::min(button.height(), rowHeight));
    }
    // The change that led here may have removed the bar that the popover belongs to.
    followPopover();
    update();
}

bool RecordingZoomTrackView::prompting() const
{
    // The test is on the pieces left by the cut, not on the stored zooms, so the prompt depends on
    // whether there is a bar to show. While a span is being drawn the prompt stays away from under
    // it.
    return !gesture_.drawing() && RecordingZoomPiece::pieces(Ops::track(model_).zooms, model_.cut()).empty();
}

std::vector<RecordingZoomTrackView::Bar> RecordingZoomTrackView::bars() const
{
    // The selected bars are collected apart and appended last, which paints them over their
    // neighbours. The selection is compared by zoom, so if a zoom has several pieces they are all
    // marked.
    const std::optional<QUuid> selected = model_.selected(Selection::zoom);
    std::vector<Bar> made;
    std::vector<Bar> front;
    for (const RecordingZoomPiece& piece : RecordingZoomPiece::pieces(Ops::track(model_).zooms, model_.cut())) {
        // The gesture is given the bar's ends and returns those to show, so a drag is seen here
        // before the model is changed.
        const auto [x0, x1] = gesture_.shown(piece.zoom.id, scale_.x(piece.start), scale_.x(piece.end));
        Bar bar;
        bar.piece = piece;
        // A very short piece is widened to the right up to the least width, so the rectangle can
        // reach past the piece's real end.
        bar.rect = QRectF(x0, barTop, std::max(x1 - x0, narrowest), barHeight);
        bar.selected = selected == piece.zoom.id;
        // Grips need 22 points and the label more than 48, so a bar 30 wide has grips and no text.
        bar.labelled = bar.rect.width() > 48;
        bar.handles = bar.rect.width() >= 22;
        (bar.selected ? front : made).push_back(std::move(bar));
    }
    made.insert(made.end(), front.begin(), front.end());
    return made;
}

std::vector<double> RecordingZoomTrackView::marks() const
{
    return RecordingZoomPiece::marks(model_.pressTimes(), model_.cut());
}

RecordingZoomTrackView::Hit RecordingZoomTrackView::hitAt(QPointF at) const
{
    const std::vector<Bar> drawn = bars();
    // Walked backwards, against the order of painting, so that where bars overlap the one on top
    // is hit.
    for (auto bar = drawn.rbegin(); bar != drawn.rend(); ++bar) {
        if (bar->rect.contains(at))
            return {RecordingRowDrag::zoneIn(bar->rect, at.x()), *bar};
    }
    // A hit without a bar has to carry Zone::empty: event() reads the bar for zones other than
    // start, end and empty.
    return {};
}

std::optional<QUuid> RecordingZoomTrackView::zoomAt(QPointF at) const
{
    const Hit hit = hitAt(at);
    if (!hit.bar)
        return std::nullopt;
    return hit.bar->piece.zoom.id;
}

void RecordingZoomTrackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (model_.effects().zoom.hidden)
        painter.setOpacity(0.45);
    QColor ground = palette().color(QPalette::WindowText);
    ground.setAlphaF(0.05f);
    painter.fillPath(roundedPath(QRectF(0, 0, width(), rowHeight), 6), ground);
    const QColor accent = Brand::accent();
    if (const std::optional<QRectF> drawn = gesture_.drawnSpan(barTop, barHeight)) {
        const QRectF& rect = *drawn;
        QColor fill = accent;
        fill.setAlphaF(0.35f);
        painter.fillPath(roundedPath(rect, 5), fill);
        painter.setPen(QPen(accent, 1));
        painter.drawPath(roundedPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), 5));
    }
    const QFont label = BrandFonts::system(10, QFont::DemiBold, font());
    painter.setFont(label);
    // setOpacity replaces the value and does not multiply, so the row's own opacity is kept to be
    // combined by hand. In a hidden track a bar's fill gets 0.45 * 0.85, about 0.38.
    const double opacity = painter.opacity();
    for (const Bar& bar : bars()) {
        painter.save();
        // Keeps the symbol and text from running out of the bar; the restore at the end of the
        // loop lifts the clip and brings back the row's opacity.
        painter.setClipRect(bar.rect);
        painter.setOpacity(opacity * 0.85);
        painter.fillPath(roundedPath(bar.rect, 5), Brand::gradient(bar.rect));
        painter.setOpacity(opacity);
        if (bar.labelled) {
            const QRectF inner = bar.rect.adjusted(10, 0, -10, 0);
            const QPixmap symbol = Symbols::pixmap(symbolOf(bar.piece.zoom.mode), 11, Qt::white, devicePixelRatioF());
            painter.drawPixmap(QPointF(inner.left(), inner.center().y() - 5.5), symbol);
            painter.setPen(Qt::white);
            // The symbol is 11 wide, so a start 14 points in leaves a gap of 3 before the text.
            painter.drawText(inner.adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             amountText(bar.piece.zoom.amount));
        }
        const double line = bar.selected ? 2 : 1;
        QColor border = Qt::white;
        border.setAlphaF(bar.selected ? 1.f : 0.25f);
        painter.setPen(QPen(border, line));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the line's width, so that the whole stroke lies in the bar; on the edge
        // itself the clip would cut off its outer half.
        painter.drawPath(roundedPath(bar.rect.adjusted(line / 2, line / 2, -line / 2, -line / 2), 5));
        if (bar.handles) {
            QColor grip = Qt::white;
            grip.setAlphaF(0.9f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(grip);
            // Each grip, 2 wide and 12 high, stands in the middle of the handle zone at its end.
            for (const double x : {bar.rect.left() + handleWidth / 2, bar.rect.right() - handleWidth / 2})
                painter.drawRoundedRect(QRectF(x - 1, bar.rect.center().y() - 6, 2, 12), 1, 1);
        }
        painter.restore();
    }
    QColor mark = palette().color(QPalette::WindowText);
    mark.setAlphaF(0.55f);
    QColor edge = Qt::white;
    edge.setAlphaF(0.8f);
    painter.setPen(QPen(edge, 0.5));
    painter.setBrush(mark);
    // Drawn after the bars so that the dots stay visible on top of them. Each is 4 points across,
    // centred on its time, with 4 points left below it.
    for (const double t : marks())
        painter.drawEllipse(QRectF(scale_.x(t) - 2, rowHeight - 8, 4, 4));
}

void RecordingZoomTrackView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Hit hit = hitAt(event->position());
    // The whole hit is kept, bar included, so the release works on the piece as it was when
    // pressed. Nothing is selected yet: that waits until the release shows that it was a click.
    gesture_.press(hit.zone, hit.bar ? hit.bar->piece.zoom.id : QUuid(), dragPoint(hit.zone, *event), hit);
}

void RecordingZoomTrackView::mouseMoveEvent(QMouseEvent* event)
{
    if (!gesture_.pressed()) {
        if (RecordingRowDrag::isEnd(hitAt(event->position()).zone))
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
        return;
    }
    // The zone of the press, not the one now under the pointer, chooses the coordinates. Mixing
    // row and screen positions within one gesture would make the bar jump.
    const Step step = gesture_.moveTo(dragPoint(gesture_.zone(), *event));
    if (step == Step::none)
        return;
    // The prompt has to go when a span starts to be drawn, and follow() is what hides it. Later
    // steps only need a repaint.
    if (step == Step::started && gesture_.drawing())
        follow();
    update();
}

void RecordingZoomTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !gesture_.pressed()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The pressed() test above is what allows the result to be used without a check. The gesture
    // ends before the model is changed.
    const auto done = gesture_.release();
    const std::optional<Bar>& bar = done->hit.bar;
    const QUuid id = bar ? bar->piece.zoom.id : QUuid();
    // The row runs on the time after the cut, where a piece may play faster. The pointer's
    // distance is therefore multiplied by the piece's speed: half a second on the row at speed 2
    // moves the zoom by one second of the recording. Without a bar the factor is 1.
    const double speed = bar ? bar->piece.speed : 1;
    if (done->draw) {
        follow();
        // The near end comes from the gesture and the far one from the release itself, so the last
        // bit of travel counts even without a move event before it.
        Ops::addZoom(model_, scale_.time(done->draw->from), scale_.time(event->position().x()));
    } else if (done->move) {
        Ops::changeZooms(model_, false, [&](const RecordingZooms& zooms) {
            return RecordingZoomEdits::move(zooms, id, scale_.seconds(done->move->dx) * speed, Ops::recording(model_));
        });
    } else if (done->trim) {
        Ops::trimZoom(model_, id, done->trim->edge, scale_.seconds(done->trim->dx) * speed);
    } else if (bar) {
        Ops::selectZoom(model_, id, bar->piece);
        // The key names the piece that was clicked, so the popover opens at that bar and not at
        // another piece of the same zoom.
        model_.setZoomPopover(bar->piece.key());
    } else {
        // A click on free ground clears the zoom selection.
        model_.select(Selection::zoom, std::nullopt);
    }
    update();
}

// Brings the popup in line with the model's key. It closes one whose bar is gone or whose key has
// changed, leaves a matching one alone, and opens a new one if the key has a bar in this row.
// Calling it again with nothing changed does nothing, so it can be run from follow(), the model's
// signal and the show event alike.
void RecordingZoomTrackView::followPopover()
{
    const std::optional<QString>& key = model_.zoomPopover();
    std::optional<Bar> anchor;
    if (key)
        for (const Bar& bar : bars())
            if (bar.piece.key() == *key)
                anchor = bar;
    // The key is read only when an anchor was found, and an anchor exists only if there is a key.
    if (popover_ && (!anchor || popoverKey_ != *key)) {
        // Closed, and deleted once the event that closes it has run (it may come from inside).
        QWidget* old = popover_;
        // Forgotten before it is closed, so that a call back into this function during close()
        // does not find the old popup and close it again.
        popover_ = nullptr;
        popoverKey_.clear();
        old->close();
    }
    // A hidden row opens nothing; the Show event calls this again, and the key still waits in the
    // model.
    if (!anchor || popover_ || !isVisible())
        return;
    // A popup over the bar, made afresh each time; a click outside closes it.
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RecordingZoomEditor(model_, anchor->piece.zoom.id, popover));
    // A copy, since the handler below runs long after this call and must know which key this popup
    // was opened for.
    const QString opened = *key;
    popoverKey_ = opened;
    // However the popup goes away, the model's key is cleared with it. The comparison protects a
    // newer popover: when another bar has been clicked, the late end of the old popup finds a
    // different key and leaves it. With the model as context, the handler is dropped if the model
    // goes first.
    connect(popover, &QObject::destroyed, &model_, [model = &model_, opened] {
        if (model->zoomPopover() == opened)
            model->setZoomPopover(std::nullopt);
    });
    popover_ = popover;
    // The size must be settled here, as the placement below uses the width and height.
    popover->adjustSize();
    // Under the bar, its arrow on the bar's bottom edge; over it where the screen has no room
    // below.
    const QRect bar = anchor->rect.toAlignedRect();
    const QPoint over = mapToGlobal(QPoint(bar.center().x(), bar.top()));
    const QPoint under = mapToGlobal(QPoint(bar.center().x(), bar.bottom() + 1));
    // Centred under the bar with a gap of 4: for a centre at 500 and a width of 300 the left edge
    // is at 350.
    QPoint at(under.x() - popover->width() / 2, under.y() + 4);
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        // It flips only if it fits above; with room on neither side it stays below.
        if (at.y() + popover->height() > room.bottom() && over.y() - 4 - popover->height() >= room.top())
            at.setY(over.y() - 4 - popover->height());
        // QRect::right() is one less than left plus width, hence the + 1: on a screen from 0 with
        // width 1440 a popup 300 wide may start at 1140 at most. The inner max keeps the upper
        // bound from falling below the lower one when the popup is wider than the screen, as
        // std::clamp requires.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - popover->width())));
    }
    popover->move(at);
    popover->show();
}

void RecordingZoomTrackView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<QUuid> zoom = zoomAt(event->pos());
    if (!zoom)
        return;
    QMenu menu(this);
    RecordingZoomMenu::fill(menu, model_, *zoom);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

void RecordingZoomTrackView::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void RecordingZoomTrackView::cancel()
{
    // Dropped before follow(), which looks at the gesture to decide whether the prompt may come
    // back.
    gesture_.cancel();
    follow();
}

bool RecordingZoomTrackView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = hitAt(help->pos());
        const QString text = hit.zone == Zone::start ? tr("Drag to change when the zoom starts")
                             : hit.zone == Zone::end ? tr("Drag to change when the zoom ends")
                             : hit.zone == Zone::empty ? tr("Drag here to add a zoom")
                                                     : accessibleText(hit.bar->piece.zoom);
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    // A row hidden in the middle of a drag may not get the release, so the gesture is given up
    // here and the model stays as it was.
    if (event->type() == QEvent::Hide)
        cancel();
    if (event->type() == QEvent::Show)
        followPopover();
    return QWidget::event(event);
}
