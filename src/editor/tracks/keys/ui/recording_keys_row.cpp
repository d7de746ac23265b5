#include "editor/tracks/keys/ui/recording_keys_row.h"

#include "brand/brand.h"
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

constexpr double edgeGrip = 5;
constexpr double dragStart = 3;

const QColor blockColour = QColor::fromRgbF(0.27f, 0.30f, 0.38f, 1);

QString keysTabText()
{
    return RecordingKeysRow::tr("Keys tab");
}

} // namespace

RecordingKeysRow::RecordingKeysRow(RecordingEditorModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setMouseTracking(true);
    // Shown while no piece is: what the track's mode would show, and the way to its settings.
    hint_ = new QWidget(this);
    auto* line = new QHBoxLayout(hint_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    hintText_ = new QLabel(hint_);
    hintText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = hintText_->font();
    font.setPointSizeF(10);
    hintText_->setFont(font);
    hintText_->setForegroundRole(QPalette::PlaceholderText);
    auto* tab = new QPushButton(keysTabText(), hint_);
    tab->setFont(font);
    tab->setFocusPolicy(Qt::NoFocus);
    line->addWidget(hintText_);
    line->addWidget(tab);
    connect(tab, &QPushButton::clicked, this, [this] { model_.openTab(RecordingEditorSidebar::keys); });
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingKeysRow::follow);
    connect(&model_, &RecordingEditorModel::selectionChanged, this, qOverload<>(&QWidget::update));
    follow();
}

void RecordingKeysRow::follow()
{
    const RecordingKeysEdits track = ops::track(model_);
    recordingRowDim(this, track.hidden, 0.45);
    hintText_->setText(track.mode == RecordingKeysMode::shortcuts ? tr("No shortcut to show here.") : tr("No key to show here."));
    hint_->setVisible(pieces().empty());
    placeHint();
    update();
}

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

void RecordingKeysRow::setScale(double pps)
{
    pps_ = pps;
    update();
}

std::vector<RecordingKeyPiece> RecordingKeysRow::pieces() const
{
    return RecordingKeyPiece::pieces(ops::track(model_).segments, model_.cut());
}

QRectF RecordingKeysRow::blockOf(const RecordingKeyPiece& piece) const
{
    double left = inset + piece.start * pps_;
    double right = inset + piece.end * pps_;
    if (drag_ && drag_->started && drag_->piece.segment.id == piece.segment.id) {
        if (!drag_->edge || *drag_->edge == RecordingClipEdits::Edge::start)
            left += drag_->dx;
        if (!drag_->edge || *drag_->edge == RecordingClipEdits::Edge::end)
            right += drag_->dx;
    }
    return QRectF(left, 3, std::max(right - left, 6.0), height() - 6);
}

std::optional<RecordingKeyPiece> RecordingKeysRow::pieceAt(double x) const
{
    for (const RecordingKeyPiece& piece : pieces()) {
        const QRectF block = blockOf(piece);
        if (block.left() - edgeGrip / 2 <= x && x <= block.right() + edgeGrip / 2)
            return piece;
    }
    return std::nullopt;
}

QFont RecordingKeysRow::labelFont(QFont base, const QString& label, double room)
{
    base.setWeight(QFont::DemiBold);
    // Text does not narrow in proportion to its size: half a point at a time.
    for (double size = 10; size > 6; size -= 0.5) {
        base.setPointSizeF(size);
        if (QFontMetricsF(base).horizontalAdvance(label) <= room)
            return base;
    }
    base.setPointSizeF(6);
    return base;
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
    const RecordingKeysEdits track = ops::track(model_);
    const std::optional<QUuid> chosen = model_.selected(RecordingEditorModel::Selection::key);
    const std::vector<RecordingKeyPiece> shown = pieces();
    const QFont font = painter.font();
    // The selected segment's blocks are drawn over the others.
    std::vector<const RecordingKeyPiece*> order;
    for (const RecordingKeyPiece& piece : shown)
        order.push_back(&piece);
    std::stable_partition(order.begin(), order.end(),
                          [&](const RecordingKeyPiece* piece) { return !(chosen && *chosen == piece->segment.id); });
    for (const RecordingKeyPiece* piece : order) {
        const QRectF block = blockOf(*piece);
        const bool selected = chosen && *chosen == piece->segment.id;
        painter.setPen(Qt::NoPen);
        painter.setBrush(blockColour);
        painter.drawRoundedRect(block, 5, 5);
        if (block.width() > 30) {
            QString caps = RecordingKeyLabels::caps(RecordingKeysPlayed::keys(piece->segment, model_.cut()), track.look)
                               .join(QStringLiteral("  "));
            if (caps.isEmpty())
                caps = tr("Keys");
            // Shrunk to fit; what still does not fit is cut off at the block's padding.
            painter.save();
            painter.setFont(labelFont(font, caps, block.width() - 14));
            painter.setClipRect(block.adjusted(7, 0, -7, 0));
            painter.setPen(Qt::white);
            painter.drawText(block.adjusted(7, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, caps);
            painter.restore();
        }
        // The border inside the block: white and 2 points wide when selected, else a faint line.
        const double border = selected ? 2 : 1;
        painter.setPen(QPen(selected ? QColor(Qt::white) : QColor(255, 255, 255, 64), border));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(block.adjusted(border / 2, border / 2, -border / 2, -border / 2), 5 - border / 2,
                                5 - border / 2);
    }
}

void RecordingKeysRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const double x = event->position().x();
    const std::optional<RecordingKeyPiece> piece = pieceAt(x);
    if (!piece) {
        model_.select(RecordingEditorModel::Selection::key, std::nullopt);
        return;
    }
    Drag drag{*piece, std::nullopt, x, 0, false};
    const QRectF block = blockOf(*piece);
    if (block.width() >= 22) {
        if (x <= block.left() + edgeGrip)
            drag.edge = RecordingClipEdits::Edge::start;
        else if (x >= block.right() - edgeGrip)
            drag.edge = RecordingClipEdits::Edge::end;
    }
    drag_ = drag;
}

void RecordingKeysRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_) {
        const std::optional<RecordingKeyPiece> piece = pieceAt(event->position().x());
        const bool onEdge = piece && blockOf(*piece).width() >= 22 &&
                            (event->position().x() <= blockOf(*piece).left() + edgeGrip ||
                             event->position().x() >= blockOf(*piece).right() - edgeGrip);
        setCursor(onEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    drag_->dx = event->position().x() - drag_->from;
    if (std::abs(drag_->dx) >= (drag_->edge ? 1 : dragStart))
        drag_->started = true;
    update();
}

void RecordingKeysRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_ || event->button() != Qt::LeftButton)
        return;
    const Drag drag = *drag_;
    drag_.reset();
    update();
    const QUuid id = drag.piece.segment.id;
    if (!drag.started) {
        ops::selectKeySegment(model_, id, drag.piece);
        return;
    }
    const double shift = drag.dx / pps_ * drag.piece.speed;
    if (drag.edge)
        ops::trimKeySegment(model_, id, *drag.edge, shift);
    else
        ops::moveKeySegment(model_, id, shift);
}

void RecordingKeysRow::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<RecordingKeyPiece> piece = pieceAt(event->pos().x());
    if (!piece)
        return;
    QMenu menu(this);
    const QUuid id = piece->segment.id;
    connect(menu.addAction(tr("Delete")), &QAction::triggered, this, [this, id] { ops::deleteKeySegment(model_, id); });
    menu.exec(event->globalPos());
}

RecordingKeysRowHeader::RecordingKeysRowHeader(RecordingEditorModel& model, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 4, 0);
    row->addWidget(new QLabel(tr("Keys"), this), 1);
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("\u22EF"));
    button->setToolTip(tr("Keys track"));
    button->setAccessibleName(tr("Keys track menu"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    row->addWidget(button);
    const auto follow = [this, &model] { recordingRowDim(this, ops::track(model).hidden, 0.5); };
    connect(&model, &RecordingEditorModel::stateChanged, this, follow);
    follow();
    connect(menu, &QMenu::aboutToShow, this, [menu, &model] {
        menu->clear();
        QObject::connect(menu->addAction(tr("Show keys again")), &QAction::triggered, menu, [&model] { ops::makeKeys(model); });
        QObject::connect(menu->addAction(keysTabText()), &QAction::triggered, menu,
                         [&model] { model.openTab(RecordingEditorSidebar::keys); });
        menu->addSeparator();
        QAction* hide = menu->addAction(tr("Hide"));
        hide->setCheckable(true);
        hide->setChecked(ops::track(model).hidden);
        QObject::connect(hide, &QAction::toggled, menu, [&model](bool on) { ops::hideKeys(model, on); });
        QObject::connect(menu->addAction(tr("Delete track")), &QAction::triggered, menu,
                         [&model] { ops::deleteKeysTrack(model); });
    });
}

namespace RecordingKeysRows {

bool shown(const RecordingEditorModel& model)
{
    return model.hasKeys() && model.effects().keys.present();
}

QString entry()
{
    return RecordingKeysRow::tr("Keys track");
}

void add(RecordingEditorModel& model)
{
    ops::makeKeys(model);
}

} // namespace RecordingKeysRows
