/*
 * Draws the captions as bars on a timeline row and lets the user add, move, trim, select and
 * delete them there. `bars` computes the bars afresh from the model, the scale and the gesture
 * under way, and painting, hit testing and accessibility all use it, so they agree on what is
 * where. A press hands its hit to `gesture_`, moves change just the picture, and the release makes
 * one call on the model. The model's `stateChanged` then brings the row up to date through
 * `follow`. The track's header and a caption's context menu call the same operations.
 */
#include "editor/tracks/captions/ui/recording_caption_track_view.h"

#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "editor/ui/rows/recording_row_elements.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStringList>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

namespace Ops = RecordingCaptionOperations;
using Selection = RecordingEditorModel::Selection;
using Zone = RecordingRowDrag::Zone;
using Step = RecordingRowDrag::Step;

constexpr double barTop = 3;
constexpr double barHeight = 24;
constexpr double handleWidth = RecordingRowDrag::handleWidth;

// A bar's drag follows the pointer on the screen, a caption being drawn follows it on the row.
QPointF dragPoint(Zone zone, const QMouseEvent& event)
{
    return zone == Zone::empty ? event.position() : event.globalPosition();
}

QPainterPath rounded(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// What assistive technologies learn of the bars: one element each, "Caption: " and its words,
// its place and whether its caption is selected.
std::vector<RecordingRowElement> barElements(const QWidget& row)
{
    std::vector<RecordingRowElement> list;
    // The cast relies on this function being installed under this view's class name and no other.
    // `tr` is borrowed from the view because a free function has none.
    for (const RecordingCaptionTrackView::Bar& bar : static_cast<const RecordingCaptionTrackView&>(row).bars())
        list.push_back({RecordingCaptionTrackView::tr("Caption: ") + bar.label, bar.rect, bar.selected});
    return list;
}

} // namespace

// Adds nothing when the caption is no longer on the track, so callers must check for an empty
// menu. The actions keep a copy of the id but a reference to the model, which has to outlive the
// menu.
void RecordingCaptionMenu::fill(QMenu& menu, RecordingEditorModel& model, const QUuid& caption)
{
    const RecordingCaptions captions = Ops::track(model).captions;
    const auto found =
        std::find_if(captions.begin(), captions.end(), [&](const RecordingCaption& c) { return c.id == caption; });
    if (found == captions.end())
        return;
    QObject::connect(menu.addAction(QCoreApplication::translate("RecordingCaptionMenu", "Split at the playhead")), &QAction::triggered, &menu,
                     [&model, caption] { Ops::splitCaption(model, caption); });
    QAction* join = menu.addAction(QCoreApplication::translate("RecordingCaptionMenu", "Join with the next"));
    // Judged once, when the menu is filled: the last caption has no next one.
    join->setEnabled(std::next(found) != captions.end());
    QObject::connect(join, &QAction::triggered, &menu, [&model, caption] { Ops::joinCaption(model, caption); });
    menu.addSeparator();
    QObject::connect(menu.addAction(QCoreApplication::translate("RecordingCaptionMenu", "Delete")), &QAction::triggered, &menu,
                     [&model, caption] { Ops::deleteCaption(model, caption); });
}

RecordingCaptionTrackHeader::RecordingCaptionTrackHeader(RecordingEditorModel& model, QWidget* parent)
    : RecordingRowHeader(model,
                         {.symbol = QStringLiteral("captions.bubble"),
                          .symbolSize = 14,
                          .title = tr("Captions"),
                          .add = tr("Add a caption at the playhead"),
                          .menuTip = tr("Captions track"),
                          .menuName = tr("Captions track menu"),
                          .smallAdd = true},
                         parent)
{
    // Called here because this class's overrides are in effect by now, which they are not while
    // the base constructor runs.
    ready();
}

void RecordingCaptionTrackHeader::fillMenu(QMenu& menu)
{
    connect(menu.addAction(tr("Create captions…")), &QAction::triggered, this,
            [this] { model().openTab(RecordingEditorSidebar::captions); });
    connect(menu.addAction(tr("Add a caption at the playhead")), &QAction::triggered, this,
            [this] { Ops::addCaption(model()); });
    menu.addSeparator();
    QAction* hide = menu.addAction(tr("Hide"));
    hide->setCheckable(true);
    // Set before the connection is made, so showing the present state does not count as the user
    // switching it.
    hide->setChecked(Ops::track(model()).hidden);
    connect(hide, &QAction::toggled, this, [this](bool on) { model().hide(RecordingEffects::Family::captions, on); });
    QAction* remove = menu.addAction(tr("Delete track"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    connect(remove, &QAction::triggered, this, [this] { Ops::deleteCaptionTrack(model()); });
}

bool RecordingCaptionTrackHeader::trackHidden() const
{
    // Half drawn while the track is hidden.
    return Ops::track(model()).hidden;
}

void RecordingCaptionTrackHeader::addAtPlayhead()
{
    Ops::addCaption(model());
}

QColor RecordingCaptionTrackView::colour()
{
    static const QColor made = QColor::fromRgbF(0.05f, 0.55f, 0.6f, 1);
    return made;
}

RecordingCaptionTrackView::RecordingCaptionTrackView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // A function's static is initialised once, so the first view made installs the elements and
    // later ones skip it. The comma expression is there to give the call a value to store.
    static const bool accessible =
        (RecordingRowElements::install(QStringLiteral("RecordingCaptionTrackView"), barElements), true);
    (void)accessible;
    setFixedHeight(rowHeight);
    // Moves must arrive with no button down too, since the cursor changes over a bar's ends.
    setMouseTracking(true);
    prompt_ = new QLabel(tr("Drag here to add a caption, or"), this);
    const QFont small = BrandFonts::system(10, QFont::Normal, prompt_->font());
    prompt_->setFont(small);
    TavelinColors::inkSecondary(prompt_);
    // The label lets the mouse through, so a drag can begin on top of it. The button beside it
    // keeps its clicks.
    prompt_->setAttribute(Qt::WA_TransparentForMouseEvents);
    create_ = new QPushButton(tr("Create captions…"), this);
    create_->setFont(small);
    connect(create_, &QPushButton::clicked, this, [this] { model_.openTab(RecordingEditorSidebar::captions); });
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingCaptionTrackView::follow);
    // A new selection changes neither the bars' places nor the prompt, so a repaint is enough.
    connect(&model_, &RecordingEditorModel::selectionChanged, this, qOverload<>(&QWidget::update));
    follow();
}

void RecordingCaptionTrackView::setScale(double pps)
{
    if (scale_.set(pps))
        update();
}

// Shows or hides the prompt, then repaints. It must run whenever `prompting` may have changed: on
// a change of the model, and when drawing starts, ends or is cancelled.
void RecordingCaptionTrackView::follow()
{
    const bool prompt = prompting();
    prompt_->setVisible(prompt);
    create_->setVisible(prompt);
    if (prompt) {
        const QSize label = prompt_->sizeHint();
        const QSize button = create_->sizeHint();
        const int x = int(inset + 8);
        prompt_->setGeometry(x, (rowHeight - label.height()) / 2, label.width(), label.height());
        // The button follows the label with a gap of 8, centred on the row and no taller than it.
        create_->setGeometry(x + label.width() + 8, (rowHeight - button.height()) / 2, button.width(),
                             std::min(button.height(), rowHeight));
    }
    update();
}

bool RecordingCaptionTrackView::prompting() const
{
    // Asks for pieces on the cut, not for captions: a track whose captions give no piece still
    // shows the prompt. While a caption is being drawn the prompt is out of the way.
    return !gesture_.drawing() && RecordingCaptionPiece::pieces(Ops::track(model_).captions, model_.cut()).empty();
}

// The selected bars go last in the list. Painting runs forwards and hit testing backwards, so
// where bars overlap the selected one is both on top and the one grabbed.
std::vector<RecordingCaptionTrackView::Bar> RecordingCaptionTrackView::bars() const
{
    const std::optional<QUuid> selected = model_.selected(Selection::caption);
    std::vector<Bar> made;
    std::vector<Bar> front;
    for (const RecordingCaptionPiece& piece : RecordingCaptionPiece::pieces(Ops::track(model_).captions, model_.cut())) {
        // During a drag the gesture replaces the bar's ends with the ones to show; the model stays
        // as it was until the release.
        const auto [x0, x1] = gesture_.shown(piece.caption.id, scale_.x(piece.start), scale_.x(piece.end));
        Bar bar;
        bar.piece = piece;
        // At least 4 wide, so a very short caption can still be seen and hit.
        bar.rect = QRectF(x0, barTop, std::max(x1 - x0, 4.0), barHeight);
        QStringList words;
        for (const RecordingCaptionWord& word : RecordingCaptionPlayed::words(piece.caption, model_.cut()))
            words << word.text;
        // Only the words that play in the cut are listed; with none left, the bar says "Caption".
        bar.label = words.isEmpty() ? tr("Caption") : words.join(QLatin1Char(' '));
        bar.selected = selected == piece.caption.id;
        // A bar 25 wide has handles but no label; one 20 wide has neither.
        bar.labelled = bar.rect.width() > 30;
        bar.handles = bar.rect.width() >= 22;
        (bar.selected ? front : made).push_back(std::move(bar));
    }
    made.insert(made.end(), front.begin(), front.end());
    return made;
}

RecordingCaptionTrackView::Hit RecordingCaptionTrackView::hitAt(QPointF at) const
{
    const std::vector<Bar> drawn = bars();
    // Backwards through the paint order, so the topmost bar wins.
    for (auto bar = drawn.rbegin(); bar != drawn.rend(); ++bar) {
        if (bar->rect.contains(at))
            return {RecordingRowDrag::zoneIn(bar->rect, at.x()), *bar};
    }
    return {};
}

std::optional<QUuid> RecordingCaptionTrackView::captionAt(QPointF at) const
{
    const Hit hit = hitAt(at);
    if (!hit.bar)
        return std::nullopt;
    return hit.bar->piece.caption.id;
}

void RecordingCaptionTrackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so it dims the background, the bars and their labels alike.
    if (Ops::track(model_).hidden)
        painter.setOpacity(0.45);
    QColor ground = palette().color(QPalette::WindowText);
    ground.setAlphaF(0.05f);
    painter.fillPath(rounded(QRectF(0, 0, width(), rowHeight), 6), ground);
    const QColor tint = colour();
    // The caption being drawn exists just in the gesture. Bars painted after it cover it where
    // they meet.
    if (const std::optional<QRectF> drawn = gesture_.drawnSpan(barTop, barHeight)) {
        const QRectF& rect = *drawn;
        QColor fill = tint;
        fill.setAlphaF(0.35f);
        painter.fillPath(rounded(rect, 5), fill);
        painter.setPen(QPen(tint, 1));
        painter.drawPath(rounded(rect.adjusted(0.5, 0.5, -0.5, -0.5), 5));
    }
    const QFont label = BrandFonts::system(10, QFont::DemiBold, font());
    painter.setFont(label);
    for (const Bar& bar : bars()) {
        // Paired with the `restore` at the end of the loop. Without it the clip would stay on the
        // next bar, and the grips' brush would fill that bar's outline.
        painter.save();
        painter.setClipRect(bar.rect);
        painter.fillPath(rounded(bar.rect, 5), tint);
        if (bar.labelled) {
            painter.setPen(Qt::white);
            // A margin of 7 on both sides: the narrowest labelled bars, just over 30 wide, leave
            // about 16 for the text, which ends in an ellipsis when it does not fit.
            const QRectF text = bar.rect.adjusted(7, 0, -7, 0);
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             painter.fontMetrics().elidedText(bar.label, Qt::ElideRight, int(text.width())));
        }
        const double line = bar.selected ? 2 : 1;
        QColor border = Qt::white;
        border.setAlphaF(bar.selected ? 1.f : 0.25f);
        painter.setPen(QPen(border, line));
        // A pen paints half its width on either side of the path, so the border is inset by half a
        // line to stay inside the clip.
        painter.drawPath(rounded(bar.rect.adjusted(line / 2, line / 2, -line / 2, -line / 2), 5));
        if (bar.handles) {
            QColor grip = Qt::white;
            grip.setAlphaF(0.9f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(grip);
            // One grip in the middle of each handle zone, 2 wide and 12 high. The zones are
            // `handleWidth` wide, the width `RecordingRowDrag` gives.
            for (const double x : {bar.rect.left() + handleWidth / 2, bar.rect.right() - handleWidth / 2})
                painter.drawRoundedRect(QRectF(x - 1, bar.rect.center().y() - 6, 2, 12), 1, 1);
        }
        painter.restore();
    }
}

void RecordingCaptionTrackView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const Hit hit = hitAt(event->position());
    // The whole hit goes along, with its copy of the bar, so the release still knows the piece and
    // its speed if the row has changed since. On empty ground the id is a null one.
    gesture_.press(hit.zone, hit.bar ? hit.bar->piece.caption.id : QUuid(), dragPoint(hit.zone, *event), hit);
}

void RecordingCaptionTrackView::mouseMoveEvent(QMouseEvent* event)
{
    if (!gesture_.pressed()) {
        // With no press this is a hover: the resize cursor shows over a bar's ends.
        if (RecordingRowDrag::isEnd(hitAt(event->position()).zone))
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
        return;
    }
    // The zone is the one pressed, not the one now under the pointer, so the point stays in the
    // coordinates the gesture began with.
    const Step step = gesture_.moveTo(dragPoint(gesture_.zone(), *event));
    if (step == Step::none)
        return;
    // Once drawing starts the prompt has to go, and `follow` takes care of that.
    if (step == Step::started && gesture_.drawing())
        follow();
    update();
}

void RecordingCaptionTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !gesture_.pressed()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The check on `pressed` above comes first because the result is used without testing it.
    const auto done = gesture_.release();
    const std::optional<Bar>& bar = done->hit.bar;
    const QUuid id = bar ? bar->piece.caption.id : QUuid();
    // The piece's speed turns time on the row into source time, in which captions are kept. A drag
    // worth 2 seconds on the row over a piece at speed 2 moves or trims the caption by 4.
    const double speed = bar ? bar->piece.speed : 1;
    if (done->draw) {
        // The gesture is over, so the prompt is worked out anew before the caption is added.
        follow();
        // Runs from where the drawing began to where the button was let go, in output time.
        Ops::addCaption(model_, scale_.time(done->draw->from), scale_.time(event->position().x()));
    } else if (done->move) {
        Ops::moveCaption(model_, id, scale_.seconds(done->move->dx) * speed);
    } else if (done->trim) {
        Ops::trimCaption(model_, id, done->trim->edge, scale_.seconds(done->trim->dx) * speed);
    } else if (bar) {
        // A press that became no drag is a click. The piece goes along with the id to tell which
        // bar was meant.
        Ops::selectCaption(model_, id, bar->piece);
    } else {
        // A click on empty ground clears the caption selection.
        model_.select(Selection::caption, std::nullopt);
    }
    update();
}

void RecordingCaptionTrackView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click does not touch the selection; the menu acts on the caption under the pointer.
    const std::optional<QUuid> caption = captionAt(event->pos());
    if (!caption)
        return;
    QMenu menu(this);
    RecordingCaptionMenu::fill(menu, model_, *caption);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

void RecordingCaptionTrackView::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

// Drops the gesture without calling the model. The bars return to their places, and the prompt
// comes back if the row has no pieces.
void RecordingCaptionTrackView::cancel()
{
    gesture_.cancel();
    follow();
}

bool RecordingCaptionTrackView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Zone zone = hitAt(help->pos()).zone;
        // Over the middle of a bar the text stays empty, which hides a tooltip left from an end or
        // from empty ground.
        const QString text = zone == Zone::start ? tr("Drag to change when the caption starts")
                             : zone == Zone::end ? tr("Drag to change when the caption ends")
                             : zone == Zone::empty ? tr("Drag here to add a caption")
                                                 : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    // A hidden row may not get the release of its press, so the drag is dropped here; the event
    // then goes on to the base class.
    if (event->type() == QEvent::Hide)
        cancel();
    return QWidget::event(event);
}
