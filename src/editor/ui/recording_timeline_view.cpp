#include "editor/ui/recording_timeline_view.h"

#include "brand/symbols.h"
#include "editor/ui/recording_clip_view.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_ruler.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int padding = 8;
constexpr int spacing = 6;
constexpr int rulerHeight = 22;
constexpr int clipRowHeight = 78;
constexpr int addCellHeight = 14;
// The ruler and the clip row with the spacing between them.
constexpr int fixedRows = rulerHeight + spacing + clipRowHeight;
// The whole view without track rows: the rows, the padding and the scroll bar.
constexpr int bareHeight = 138;
constexpr double trimGrip = 9;
constexpr double trimHandlesFrom = 26;
// A press on a clip that moves less than this far is a click.
constexpr double dragFrom = 6;
// How far the zoom moves for the logarithm of a pinch's magnification.
constexpr double pinchZoom = 0.6;
// One wheel notch with Ctrl zooms as a pinch of this magnification.
constexpr double wheelMagnification = 1.25;

} // namespace

RecordingClipRow::RecordingClipRow(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingClipRow::layOut);
    connect(&model_, &RecordingEditorModel::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &RecordingEditorModel::filmstripChanged, this, qOverload<>(&QWidget::update));
}

void RecordingClipRow::setScale(double pps)
{
    pps_ = pps;
    layOut();
}

void RecordingClipRow::layOut()
{
    std::vector<QRectF> boxes;
    for (const RecordingCut::Placed& placed : model_.cut().placed)
        boxes.emplace_back(RecordingTimelineScale::x(placed.start, pps_), 0, placed.length * pps_, clipHeight);
    if (boxes == boxes_)
        return;
    boxes_ = std::move(boxes);
    update();
}

void RecordingClipRow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::clip);
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    for (size_t i = 0; i < placed.size() && i < boxes_.size(); ++i) {
        const bool moved = moving_ && moving_->dragging && moving_->index == placed[i].index;
        const QRectF box = moved ? boxes_[i].translated(moving_->dx, 0) : boxes_[i];
        if (box.intersects(event->rect()))
            RecordingClipView::paint(painter, box, placed[i], RecordingClipView::title(placed[i]),
                                     selected == placed[i].clip.id, model_.filmstrip(), pps_,
                                     palette().color(QPalette::Window));
    }
}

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

bool RecordingClipRow::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const double time = RecordingTimelineScale::time(help->pos().x(), pps_);
    for (const RecordingCut::Placed& placed : model_.cut().placed)
        if (help->pos().y() < clipHeight && placed.hold(time)) {
            QToolTip::showText(help->globalPos(), tr("The video stops here while a full-screen card shows"), this);
            return true;
        }
    QToolTip::hideText();
    event->ignore();
    return true;
}

void RecordingClipRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    if (at.y() >= clipHeight)
        return;
    const std::vector<RecordingCut::Placed>& placed = model_.cut().placed;
    for (size_t i = 0; i < placed.size() && i < boxes_.size(); ++i) {
        const QRectF& box = boxes_[i];
        if (at.x() < box.left() || at.x() >= box.right())
            continue;
        if (model_.splitMode()) {
            model_.split(placed[i].index, placed[i].start + std::min(at.x() - box.left(), box.width()) / pps_);
            return;
        }
        if (box.width() >= trimHandlesFrom && (at.x() < box.left() + trimGrip || at.x() >= box.right() - trimGrip)) {
            const bool start = at.x() < box.left() + trimGrip;
            trimming_ = Trimming{placed[i].index, start ? RecordingClipEdits::Edge::start : RecordingClipEdits::Edge::end,
                                 at.x()};
            return;
        }
        model_.select(RecordingEditorModel::Selection::clip, placed[i].clip.id);
        moving_ = Moving{placed[i].index, at.x()};
        return;
    }
    model_.select(RecordingEditorModel::Selection::clip, std::nullopt);
}

void RecordingClipRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!moving_ || !(event->buttons() & Qt::LeftButton))
        return;
    moving_->dx = event->position().x() - moving_->fromX;
    moving_->dragging = moving_->dragging || std::abs(moving_->dx) >= dragFrom;
    if (moving_->dragging)
        update();
}

void RecordingClipRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (moving_) {
        const Moving moved = *moving_;
        moving_.reset();
        if (!moved.dragging)
            return;
        update();
        const double dx = event->position().x() - moved.fromX;
        model_.apply(RecordingClipEdits::move(model_.clips(), moved.index, moveTarget(model_.cut(), moved.index, dx, pps_)));
        return;
    }
    if (!trimming_)
        return;
    const Trimming trimming = *trimming_;
    trimming_.reset();
    const double dx = event->position().x() - trimming.fromX;
    if (dx != 0)
        model_.trim(trimming.index, trimming.edge, dx / pps_);
}

RecordingTimelineView::RecordingTimelineView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    titles_ = new QWidget(this);
    titles_->setFixedWidth(titleWidth);
    video_ = new QLabel(titles_);
    QFont label = font();
    label.setPointSizeF(11);
    label.setWeight(QFont::Medium);
    video_->setFont(label);
    video_->setForegroundRole(QPalette::PlaceholderText);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    video_->setText(tr("Video"));
    auto* film = new QLabel(titles_);
    film->setPixmap(Symbols::pixmap(QStringLiteral("film"), 12, secondary, devicePixelRatioF()));
    film->setGeometry(12, padding + rulerHeight + spacing, 14, RecordingClipRow::clipHeight);
    video_->setGeometry(30, padding + rulerHeight + spacing, titleWidth - 36, RecordingClipRow::clipHeight);

    add_ = new QToolButton(titles_);
    add_->setText(tr("Add track"));
    add_->setIcon(Symbols::icon(QStringLiteral("plus"), secondary));
    add_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add_->setAutoRaise(true);
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    add_->setToolTip(tr("Add a track to the timeline"));
    QFont small = font();
    small.setPointSizeF(10);
    add_->setFont(small);
    add_->setIconSize(QSize(10, 10));
    add_->setMenu(new QMenu(add_));
    connect(add_->menu(), &QMenu::aboutToShow, this, &RecordingTimelineView::fillAddMenu);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(false);
    content_ = new QWidget;
    ruler_ = new RecordingRuler(content_);
    clips_ = new RecordingClipRow(model_, content_);
    playhead_ = new RecordingPlayhead(model_.clock(), content_);
    scroll_->setWidget(content_);
    scroll_->viewport()->installEventFilter(this);

    connect(ruler_, &RecordingRuler::scrubbed, &model_, &RecordingEditorModel::scrub);
    connect(ruler_, &RecordingRuler::scrubEnded, &model_, &RecordingEditorModel::endScrub);
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingTimelineView::followRows);
    connect(&model_, &RecordingEditorModel::loadEnded, this, &RecordingTimelineView::followRows);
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

void RecordingTimelineView::followRows()
{
    const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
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
                old->header = nullptr;
                old->view = nullptr;
                continue;
            }
            QWidget* header = rows[row].header ? rows[row].header(model_, titles_) : nullptr;
            RecordingTimelineRow* view = rows[row].view ? rows[row].view(model_, content_) : nullptr;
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
    setFixedHeight(rowsHeight + bareHeight);
    bool addable = false;
    for (size_t i = 0; i < rows.size() && !addable; ++i)
        addable = offered(i);
    add_->setVisible(addable);
    layOut();
}

void RecordingTimelineView::layOut()
{
    const double visible = std::max(double(width() - titleWidth), 120.0);
    const double duration = model_.cut().duration;
    pps_ = RecordingTimelineScale::pointsPerSecond(visible, duration, model_.zoom());
    const int contentWidth = int(std::ceil(RecordingTimelineScale::contentWidth(visible, duration, pps_)));
    int rowsHeight = 0;
    for (const Shown& row : shown_)
        rowsHeight += row.height + spacing;

    titles_->setGeometry(0, 0, titleWidth, height());
    add_->setGeometry(12, padding + fixedRows - clipRowHeight + RecordingClipRow::clipHeight + spacing,
                      titleWidth - 18, addCellHeight);
    scroll_->setGeometry(titleWidth, 0, width() - titleWidth, height());
    content_->resize(contentWidth, 2 * padding + fixedRows + rowsHeight);
    ruler_->setGeometry(0, padding, contentWidth, rulerHeight);
    ruler_->setScale(duration, pps_);
    clips_->setGeometry(0, padding + rulerHeight + spacing, contentWidth, clipRowHeight);
    clips_->setScale(pps_);
    int top = padding + fixedRows + spacing;
    for (const Shown& row : shown_) {
        if (row.header)
            row.header->setGeometry(12, top, titleWidth - 18, row.height);
        if (row.view) {
            row.view->setGeometry(0, top, contentWidth, row.height);
            row.view->setScale(pps_);
        }
        top += row.height + spacing;
    }
    playhead_->place(pps_, padding,
                     shown_.empty() ? rulerHeight + spacing + RecordingClipRow::clipHeight : fixedRows + rowsHeight);
    playhead_->raise();
}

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
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        const int notches = wheel->angleDelta().y();
        if (notches != 0) {
            zoomBy(std::pow(wheelMagnification, notches / 120.0));
            zoomAtPinch_.reset();
            pinch_ = 1;
        }
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::ZoomNativeGesture:
            zoomBy(1 + gesture->value());
            return true;
        case Qt::BeginNativeGesture:
        case Qt::EndNativeGesture:
            zoomAtPinch_.reset();
            pinch_ = 1;
            return true;
        default:
            return false;
        }
    }
    return false;
}

bool RecordingTimelineView::offered(size_t row) const
{
    const RecordingEditorPanels::TimelineRow& made = RecordingEditorPanels::timelineRows().at(row);
    return made.add && !made.entry.isEmpty() && (!made.offered || made.offered(model_)) &&
           std::none_of(shown_.begin(), shown_.end(), [row](const Shown& s) { return s.row == row; });
}

void RecordingTimelineView::fillAddMenu()
{
    QMenu* menu = add_->menu();
    menu->clear();
    const std::vector<RecordingEditorPanels::TimelineRow>& rows = RecordingEditorPanels::timelineRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!offered(i))
            continue;
        connect(menu->addAction(rows[i].entry), &QAction::triggered, this, [this, i] {
            const std::vector<RecordingEditorPanels::TimelineRow>& now = RecordingEditorPanels::timelineRows();
            if (i < now.size() && now[i].add)
                now[i].add(model_);
        });
    }
}
