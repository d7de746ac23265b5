/*
 * Draws the key track's pieces as blocks on the timeline and turns mouse gestures on them into
 * calls to the key operations. The row keeps no copy of the pieces: painting, hit testing and the
 * accessible parts each derive them again from the model and place them through the same block
 * geometry, so they agree even in the middle of a drag. A press stores what was hit in the
 * gesture, moves just repaint, and the release makes the edit. The model's signals then bring the
 * row and its header up to date. The free functions at the end let the timeline ask whether the
 * row is there and add it.
 */
#include "editor/tracks/keys/ui/recording_keys_row.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "editor/tracks/keys/recording_key_names.h"
#include "editor/tracks/keys/recording_keys_operations.h"
#include "editor/ui/rows/recording_row_header.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace ops = RecordingKeysOperations;

namespace {

// A block is never drawn narrower, however short its piece.
constexpr double narrowestBlock = 4;

const QColor blockColour = QColor::fromRgbF(0.27f, 0.30f, 0.38f, 1);

// Shared by the hint's button and the header's menu. Both use the row class's translation context,
// so one translation serves the two places.
QString keysTabText()
{
    return RecordingKeysRow::tr("Keys tab");
}

} // namespace

RecordingKeysRow::RecordingKeysRow(RecordingEditorModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    // Without tracking, move events arrive only while a button is down, and the cursor could not
    // change when hovering over a block's end.
    setMouseTracking(true);
    // Shown while no piece is: what the track's mode would show, and the way to its settings.
    hint_ = new QWidget(this);
    auto* line = new QHBoxLayout(hint_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    hintText_ = new QLabel(hint_);
    hintText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFont font = BrandFonts::system(10, QFont::Normal, hintText_->font());
    hintText_->setFont(font);
    TavelinColors::inkSecondary(hintText_);
    auto* tab = new QPushButton(keysTabText(), hint_);
    tab->setFont(font);
    // A click on the button leaves the keyboard focus where it was.
    tab->setFocusPolicy(Qt::NoFocus);
    line->addWidget(hintText_);
    line->addWidget(tab);
    connect(tab, &QPushButton::clicked, this, [this] { model_.openTab(RecordingEditorSidebar::keys); });
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingKeysRow::follow);
    // A repaint is enough here, because neither the pieces nor the hint depend on the selection.
    connect(&model_, &RecordingEditorModel::selectionChanged, this, qOverload<>(&QWidget::update));
    // No signal has arrived yet, so the first state is read by hand.
    follow();
}

// Brings all that depends on the track's state up to date. The text is set before the hint is
// placed, because its size follows from the text.
void RecordingKeysRow::follow()
{
    const RecordingKeysEdits track = ops::track(model_);
    recordingRowDim(this, track.hidden, 0.45);
    hintText_->setText(track.mode == RecordingKeysMode::shortcuts ? tr("No shortcut to show here.") : tr("No key to show here."));
    hint_->setVisible(pieces().empty());
    placeHint();
    RecordingTextParts::tellChanged(this);
    update();
}

// Gives the hint its natural size and centres it vertically, 8 past the inset. With a row 28 high
// and a hint 20 high it lands at x = 22, y = 4. A hint taller than the row starts at the top
// instead of at a negative y.
void RecordingKeysRow::placeHint()
{
    hint_->adjustSize();
    hint_->move(int(inset + 8), std::max(0, (height() - hint_->height()) / 2));
}

void RecordingKeysRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeHint();
}

// Blocks are computed from the scale whenever they are needed, so a repaint is all that follows.
// The scale must not be zero, since a finished drag is divided by it.
void RecordingKeysRow::setScale(double pps)
{
    pps_ = pps;
    update();
}

// Computed anew on each call, from the stored segments and the current cut. One segment can give
// several pieces, which share its id.
std::vector<RecordingKeyPiece> RecordingKeysRow::pieces() const
{
    return RecordingKeyPiece::pieces(ops::track(model_).segments, model_.cut());
}

// At 100 points per second, a piece from 2 s to 3.5 s runs from x = 214 to x = 364. One lasting
// 0.02 s would be 2 wide and is widened to 4, to the right. The block leaves 3 free above and
// below.
QRectF RecordingKeysRow::blockOf(const RecordingKeyPiece& piece) const
{
    // Every piece of a dragged segment follows the drag; the stored bounds apply on release.
    const auto [left, right] = gesture_.shown(piece.segment.id, inset + piece.start * pps_, inset + piece.end * pps_);
    return QRectF(left, 3, std::max(right - left, narrowestBlock), height() - 6);
}

RecordingKeysRow::Hit RecordingKeysRow::hitAt(QPointF at) const
{
    // The selected segment is drawn above the others, so it is found first.
    const std::optional<QUuid> chosen = model_.selected(RecordingEditorModel::Selection::key);
    std::vector<RecordingKeyPiece> list = pieces();
    // The list is this call's own copy, so it can be reordered freely. The partition is stable and
    // keeps the pieces' order within each group.
    std::stable_partition(list.begin(), list.end(),
                          [&](const RecordingKeyPiece& piece) { return chosen && piece.segment.id == *chosen; });
    for (const RecordingKeyPiece& piece : list) {
        const QRectF block = blockOf(piece);
        if (block.contains(at))
            return {RecordingRowDrag::zoneIn(block, at.x()), piece};
    }
    // The default hit has the empty zone and no piece, which callers take as a miss.
    return {};
}

// The caps come from the keys played in the segment on the current cut, written in the track's
// look, so a change to either can change the label.
QString RecordingKeysRow::labelOf(const RecordingKeyPiece& piece) const
{
    const QString caps = RecordingKeyLabels::caps(RecordingKeysPlayed::keys(piece.segment, model_.cut()),
                                                  ops::track(model_).look)
                             .join(QStringLiteral("  "));
    return caps.isEmpty() ? tr("Keys") : caps;
}

std::vector<RecordingTextParts::Part> RecordingKeysRow::accessibleParts() const
{
    const std::optional<QUuid> chosen = model_.selected(RecordingEditorModel::Selection::key);
    std::vector<Part> parts;
    // The rectangles are rounded outwards to whole pixels, so each one covers its block entirely.
    for (const RecordingKeyPiece& piece : pieces())
        parts.push_back({tr("Keys: %1").arg(labelOf(piece)), blockOf(piece).toAlignedRect(),
                         chosen && *chosen == piece.segment.id});
    return parts;
}

QFont RecordingKeysRow::labelFont(QFont base)
{
    return BrandFonts::system(10, QFont::DemiBold, base);
}

void RecordingKeysRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ground = palette().color(QPalette::WindowText);
    ground.setAlphaF(0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    const std::optional<QUuid> chosen = model_.selected(RecordingEditorModel::Selection::key);
    const std::vector<RecordingKeyPiece> shown = pieces();
    const QFont font = painter.font();
    // The selected segment's blocks are drawn over the others.
    std::vector<const RecordingKeyPiece*> order;
    // These pointers lead into `shown`, which must stay unchanged until the painting is done.
    for (const RecordingKeyPiece& piece : shown)
        order.push_back(&piece);
    // The test is true for unselected pieces, which moves the selected ones to the end, where they
    // are painted last.
    std::stable_partition(order.begin(), order.end(),
                          [&](const RecordingKeyPiece* piece) { return !(chosen && *chosen == piece->segment.id); });
    for (const RecordingKeyPiece* piece : order) {
        const QRectF block = blockOf(*piece);
        const bool selected = chosen && *chosen == piece->segment.id;
        painter.setPen(Qt::NoPen);
        painter.setBrush(blockColour);
        painter.drawRoundedRect(block, 5, 5);
        // The padding takes 14 of the width, so narrower blocks would have hardly any room for
        // text.
        if (block.width() > 30) {
            const QString caps = labelOf(*piece);
            // What does not fit is cut off at the block's padding.
            painter.save();
            painter.setFont(labelFont(font));
            painter.setClipRect(block.adjusted(7, 0, -7, 0));
            painter.setPen(Qt::white);
            // Only the left side is inset here; the clip set above cuts the text on the right. The
            // restore that follows lifts the clip, which would otherwise cut the border and the
            // grips too.
            painter.drawText(block.adjusted(7, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caps);
            painter.restore();
        }
        // The border inside the block: white and 2 points wide when selected, else a faint line.
        const double border = selected ? 2 : 1;
        painter.setPen(QPen(selected ? QColor(Qt::white) : QColor(255, 255, 255, 64), border));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path is moved inwards by half the border. When
        // selected, the inset is 1 and the radius 4, which puts the stroke's outer edge on the
        // block's own edge.
        painter.drawRoundedRect(block.adjusted(border / 2, border / 2, -border / 2, -border / 2), 5 - border / 2,
                                5 - border / 2);
        // A grip on each end that can be trimmed.
        if (block.width() >= RecordingRowDrag::handlesFrom) {
            QColor grip = Qt::white;
            grip.setAlphaF(0.9);
            painter.setPen(Qt::NoPen);
            painter.setBrush(grip);
            for (const double centre : {block.left() + RecordingRowDrag::handleWidth / 2,
                                        block.right() - RecordingRowDrag::handleWidth / 2})
                painter.drawRoundedRect(QRectF(centre - 1, block.center().y() - 6, 2, 12), 1, 1);
        }
    }
}

// The whole hit is handed to the gesture, so the release acts on the piece as it was when pressed,
// not on what lies under the pointer by then. A press on empty ground is kept as well, with a null
// id, because a click there clears the selection.
void RecordingKeysRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position());
    gesture_.press(hit.zone, hit.piece ? hit.piece->segment.id : QUuid(), event->position(), hit);
}

void RecordingKeysRow::mouseMoveEvent(QMouseEvent* event)
{
    // With no press under way a move is just hovering. During a drag the cursor stays as it was at
    // the press.
    if (!gesture_.pressed()) {
        setCursor(RecordingRowDrag::isEnd(hitAt(event->position()).zone) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    gesture_.moveTo(event->position());
    update();
}

// Finishes the gesture and makes at most one edit. On empty ground a click deselects and a drag
// does nothing.
void RecordingKeysRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!gesture_.pressed() || event->button() != Qt::LeftButton)
        return;
    const auto done = gesture_.release();
    update();
    const std::optional<RecordingKeyPiece>& piece = done->hit.piece;
    if (!piece) {
        if (done->click())
            model_.select(RecordingEditorModel::Selection::key, std::nullopt);
        return;
    }
    const QUuid id = piece->segment.id;
    if (done->click())
        ops::selectKeySegment(model_, id, *piece);
    else if (done->trim)
        ops::trimKeySegment(model_, id, done->trim->edge, done->trim->dx / pps_ * piece->speed);
    else if (done->move)
        ops::moveKeySegment(model_, id, done->move->dx / pps_ * piece->speed);
}

// Help text is offered over a block's two ends; elsewhere it is empty. Leaving the row resets the
// cursor, which may still be the resize one, and the event then goes on to the base class.
bool RecordingKeysRow::event(QEvent* event)
{
    if (recordingTextHelp(this, event, [this](QPointF at) {
            const RecordingRowDrag::Zone zone = hitAt(at).zone;
            return zone == RecordingRowDrag::Zone::start ? tr("Drag to change when the keys show")
                   : zone == RecordingRowDrag::Zone::end ? tr("Drag to change when the keys go")
                                                         : QString();
        }))
        return true;
    if (event->type() == QEvent::Leave)
        setCursor(Qt::ArrowCursor);
    return QWidget::event(event);
}

void RecordingKeysRow::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<RecordingKeyPiece> piece = hitAt(event->pos()).piece;
    if (!piece)
        return;
    // The menu runs its own event loop and may take the release of a drag under way, so the drag
    // is dropped first and the blocks are repainted at their stored places.
    gesture_.cancel();
    update();
    QMenu menu(this);
    // The action keeps the id by value and not the piece, which may be out of date if the model
    // changes while the menu is open.
    const QUuid id = piece->segment.id;
    connect(menu.addAction(tr("Delete")), &QAction::triggered, this, [this, id] { ops::deleteKeySegment(model_, id); });
    menu.exec(event->globalPos());
}

// The menu's actions refer to the model directly, so the model must outlive the header.
RecordingKeysRowHeader::RecordingKeysRowHeader(RecordingEditorModel& model, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 4, 0);
    row->setSpacing(4);
    // The symbol and the name 11 pixels high (the title column's room is counted in pixels),
    // medium, in the secondary colour.
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    const QColor secondary = TavelinColors::secondary(palette());
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("keyboard"), 12, secondary, devicePixelRatioF()));
    row->addWidget(symbol);
    auto* title = new QLabel(tr("Keys"), this);
    title->setFont(font);
    QPalette ink = title->palette();
    ink.setColor(QPalette::WindowText, secondary);
    title->setPalette(ink);
    row->addWidget(title);
    row->addStretch(1);
    auto* button = new QToolButton(this);
    button->setIcon(Symbols::icon(QStringLiteral("ellipsis.circle"), secondary));
    button->setToolTip(tr("Keys track"));
    button->setAccessibleName(tr("Keys track menu"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    // A menu button without a menu indicator.
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    row->addWidget(button);
    const auto follow = [this, &model] { recordingRowDim(this, ops::track(model).hidden, 0.5); };
    connect(&model, &RecordingEditorModel::stateChanged, this, follow);
    follow();
    connect(menu, &QMenu::aboutToShow, this, [menu, &model] {
        // The menu is filled each time it opens, so that Hide shows the current state. Clearing
        // deletes the actions the menu owns and their connections, so entries do not pile up.
        menu->clear();
        QObject::connect(menu->addAction(tr("Show keys again")), &QAction::triggered, menu, [&model] { ops::makeKeys(model); });
        QObject::connect(menu->addAction(keysTabText()), &QAction::triggered, menu,
                         [&model] { model.openTab(RecordingEditorSidebar::keys); });
        menu->addSeparator();
        QAction* hide = menu->addAction(tr("Hide"));
        hide->setCheckable(true);
        // Set before the connection below is made; the other way round, opening the menu on a
        // hidden track would already call the hide operation.
        hide->setChecked(ops::track(model).hidden);
        QObject::connect(hide, &QAction::toggled, menu, [&model](bool on) { ops::hideKeys(model, on); });
        QObject::connect(menu->addAction(tr("Delete track")), &QAction::triggered, menu,
                         [&model] { ops::deleteKeysTrack(model); });
    });
}

namespace RecordingKeysRows {

// Whether the track is hidden is not asked: a hidden track keeps its row, and with it the menu
// entry that shows it again.
bool shown(const RecordingEditorModel& model)
{
    return model.hasKeys() && model.effects().keys.present();
}

QString entry()
{
    return RecordingKeysRow::tr("Keys track");
}

// The same operation as the header menu's "Show keys again".
void add(RecordingEditorModel& model)
{
    ops::makeKeys(model);
}

} // namespace RecordingKeysRows
