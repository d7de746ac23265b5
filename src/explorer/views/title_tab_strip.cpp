/*
 * Draws a window's tabs as chips in a strip and turns mouse actions on them into calls on the
 * WindowState. Nothing is changed locally: a click, close or drop asks the state, whose signals
 * then bring showTabs() and each chip's refresh() to read the new situation. A chip listens to its
 * tab for a change of the active pane, and to that one pane for a change of folder. Dragging a
 * chip sends its tab's id as text, which the chip under the drop parses and hands to moveTab().
 * Presses on the strip's free room move or zoom the window instead.
 */
#include "explorer/views/title_tab_strip.h"

#include "brand/tavelin_colors.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/file_icon.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/view_symbols.h"
#include "explorer/window/tab_state.h"
#include "explorer/window/window_state.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace {

constexpr int chipIconSize = 16;
constexpr int chipCornerRadius = 8;
constexpr double chipHoverOpacity = 0.06;
constexpr int stripLeading = 8;
constexpr int stripTop = 6;
// Added after the stretch, so this much of the strip stays free to grab even when chips fill the
// rest.
constexpr int freeRoomWidth = 40;

// Paints the icon at the screen's resolution: at a ratio of 2 the pixmap has 32 by 32 pixels. The
// ratio is set before the painter is opened, so drawing still uses 16 by 16 coordinates, and the
// transparent fill is needed because a new pixmap's content is undefined.
QPixmap folderPicture(const QString& url, bool isFolder, qreal ratio)
{
    QPixmap picture(QSize(chipIconSize, chipIconSize) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    FileIcon::paint(painter, QRectF(0, 0, chipIconSize, chipIconSize), url, isFolder);
    return picture;
}

} // namespace

namespace ExplorerColors {

QColor navBar(const QPalette& palette)
{
    QColor color = palette.color(QPalette::Window);
    color.setAlphaF(0.75f);
    return color;
}

} // namespace ExplorerColors

TabChip::TabChip(std::shared_ptr<TabState> tab, WindowState& state, QWidget* parent)
    : QWidget(parent), tab_(std::move(tab)), state_(state)
{
    setObjectName(QStringLiteral("tabChip"));
    setAttribute(Qt::WA_Hover);
    setAcceptDrops(true);
    setMinimumHeight(minimumHeight);
    setMaximumWidth(maximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 6, 0);
    row->setSpacing(8);
    icon_ = new QLabel(this);
    icon_->setFixedSize(chipIconSize, chipIconSize);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    // Ignored keeps a long title from widening the chip; the label takes the room that the row's
    // stretch gives it.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    dualMark_ = new QLabel(this);
    dualMark_->setFixedSize(12, 12);
    close_ = new HoverButton(QStringLiteral("xmark"), 9 / 0.62, this);
    close_->setObjectName(QStringLiteral("closeTab"));
    close_->setFixedSize(18, 18);
    close_->setToolTip(tr("Close tab (Ctrl+W)"));
    connect(close_, &QAbstractButton::clicked, this, [this] { state_.closeTab(tab_->id()); });
    row->addWidget(icon_);
    row->addWidget(title_, 1);
    row->addWidget(dualMark_);
    row->addSpacing(4);
    row->addWidget(close_);

    // Any of these three can change which pane is the active one, so each leads to a new
    // subscription and not just a refresh.
    connect(tab_.get(), &TabState::activeSideChanged, this, &TabChip::followActivePane);
    connect(tab_.get(), &TabState::isDualPaneChanged, this, &TabChip::followActivePane);
    connect(tab_.get(), &TabState::rightChanged, this, &TabChip::followActivePane);
    // The selected tab is also the first one when no tab has the selected id.
    connect(&state_, &WindowState::selectedTabIDChanged, this, &TabChip::refresh);
    connect(&state_, &WindowState::tabsChanged, this, &TabChip::refresh);
    // Also does the first refresh, so it comes after all the labels and the button exist.
    followActivePane();
}

TabChip::~TabChip()
{
    // The chip shares the tab, whose panes can outlive it.
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
}

bool TabChip::isSelected() const
{
    // Compares identity, not ids: the state's current tab must be this very object.
    return &state_.currentTab() == tab_.get();
}

QString TabChip::title() const
{
    return tab_->activePane()->title();
}

bool TabChip::showsDualPaneMark() const
{
    return tab_->isDualPane();
}

QSize TabChip::sizeHint() const
{
    // The layout starts from 220 and may shrink a chip to 120 or let it grow to the maximum of
    // 240.
    return QSize(idealWidth, minimumHeight);
}

QSize TabChip::minimumSizeHint() const
{
    return QSize(minimumWidth, minimumHeight);
}

// Moves the folder subscription to the pane that is active now. The old connection is cut first,
// or navigating in the inactive pane would refresh the chip too and connections would pile up with
// every switch.
void TabChip::followActivePane()
{
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
    const PaneState* pane = tab_->activePane().get();
    paneConnections_ = {
        connect(pane, &PaneState::currentURLChanged, this, &TabChip::refresh),
    };
    refresh();
}

// Sets every visible part from the tab and the window state, so it can be called at any time and
// in any order with the signals that lead here.
void TabChip::refresh()
{
    const PaneState& pane = *tab_->activePane();
    const bool selected = isSelected();
    icon_->setPixmap(folderPicture(pane.currentURL(), !pane.isRecents(), devicePixelRatioF()));
    title_->setText(pane.title());
    QFont font = title_->font();
    font.setWeight(selected ? QFont::Medium : QFont::Normal);
    title_->setFont(font);
    setToolTip(pane.title());
    if (tab_->isDualPane()) {
        const QColor secondary = TavelinColors::secondary(palette());
        dualMark_->setPixmap(
            ViewSymbols::icon(QStringLiteral("rectangle.split.2x1"), secondary).pixmap(12, 12));
    }
    dualMark_->setVisible(tab_->isDualPane());
    // The close button keeps its room while hidden, so that titles do not shift under the pointer.
    QSizePolicy keep = close_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    close_->setSizePolicy(keep);
    close_->setVisible(selected || hovering_);
    // The background depends on selection and hovering, which the child widgets do not repaint.
    update();
}

void TabChip::setHovering(bool hovering)
{
    if (hovering_ == hovering)
        return;
    hovering_ = hovering;
    refresh();
}

// The actions capture the state and a shared copy of the tab, not the chip, so the tab object
// lives at least as long as the menu. Whether the last action is enabled is settled here, which is
// why a menu is made for each opening.
QMenu* TabChip::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const std::shared_ptr<TabState> tab = tab_;
    WindowState* state = &state_;
    menu->addAction(tr("New Tab"), menu, [state] { state->newTab(); });
    // Only the active pane's folder is carried over; a second pane is not.
    menu->addAction(tr("Duplicate Tab"), menu,
                    [state, tab] { state->newTab(tab->activePane()->currentURL()); });
    menu->addSeparator();
    menu->addAction(tr("Close Tab"), menu, [state, tab] { state->closeTab(tab->id()); });
    QAction* others = menu->addAction(tr("Close Other Tabs"), menu, [state, tab] {
        // A copy of the list, because closeTab() changes the window's own list during the loop.
        const QList<std::shared_ptr<TabState>> tabs = state->tabs();
        for (const std::shared_ptr<TabState>& other : tabs) {
            if (other->id() != tab->id())
                state->closeTab(other->id());
        }
    });
    others->setEnabled(state_.tabs().size() >= 2);
    return menu;
}

void TabChip::dropText(const QString& text)
{
    // Text that is not an id parses to a null id and is ignored, so any dragged text may be
    // dropped here.
    const QUuid id = QUuid::fromString(text.trimmed());
    if (!id.isNull())
        state_.moveTab(id, tab_->id());
}

void TabChip::paintEvent(QPaintEvent*)
{
    QColor fill;
    // Selection is tested before hovering, so a selected chip looks the same under the pointer. A
    // chip that is neither paints nothing and lets the strip show through.
    if (isSelected()) {
        // The window's own background, not the strip's tint.
        fill = ExplorerColors::navBar(window()->palette());
    } else if (hovering_) {
        fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(float(chipHoverOpacity));
    } else {
        return;
    }
    // Rounded at the top, square where it meets the row below.
    const QRectF box(rect());
    const qreal r = chipCornerRadius;
    QPainterPath shape;
    // Runs clockwise from the bottom left. For a chip 220 wide, the left side rises to (0, 8),
    // curves to (8, 0) with the corner as control point, and the top edge ends at (212, 0).
    shape.moveTo(box.bottomLeft());
    shape.lineTo(box.left(), box.top() + r);
    shape.quadTo(box.topLeft(), QPointF(box.left() + r, box.top()));
    shape.lineTo(box.right() - r, box.top());
    shape.quadTo(box.topRight(), QPointF(box.right(), box.top() + r));
    shape.lineTo(box.bottomRight());
    shape.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
}

void TabChip::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void TabChip::leaveEvent(QEvent* event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

void TabChip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    pressedAt_ = event->position().toPoint();
    // Selects on the press, not the release, so a tab being dragged is already the selected one.
    state_.setSelectedTabID(tab_->id());
    // Accepted so that the press does not go on to the strip, which would take it as the start of
    // a window move.
    event->accept();
}

void TabChip::mouseMoveEvent(QMouseEvent* event)
{
    // Small movements still count as a click. With a drag distance of 10, a move by (6, 3) sums to
    // 9 and is ignored, while (7, 3) starts the drag.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() <
            QApplication::startDragDistance())
        return;
    // Cleared before exec(), which runs its own event loop until the drop, so one press starts one
    // drag at most.
    pressed_ = false;
    auto* data = new QMimeData;
    data->setText(tab_->id().toString(QUuid::WithoutBraces));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(grab());
    // The picture hangs from the point that was pressed, so it does not jump when the drag begins.
    drag->setHotSpot(pressedAt_);
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

void TabChip::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A chip only selects: the double-click does not reach the strip, which would zoom.
    event->accept();
}

void TabChip::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TabChip::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepts text of any kind; whether it is an id is found out only in dropText().
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TabChip::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TabChip::dropEvent(QDropEvent* event)
{
    // Taken whether or not it named a tab of this window.
    event->acceptProposedAction();
    dropText(event->mimeData()->text());
}

TitleTabStrip::TitleTabStrip(WindowState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("tabStrip"));
    setFixedHeight(stripHeight);
    row_ = new QHBoxLayout(this);
    // The 44-high strip less 6 at the top leaves 38, and the 34-high chips sit at the bottom of
    // that.
    row_->setContentsMargins(stripLeading, stripTop, 0, 0);
    row_->setSpacing(2);
    newTab_ = new HoverButton(QStringLiteral("plus"), 13 / 0.62, this);
    newTab_->setObjectName(QStringLiteral("newTab"));
    newTab_->setFixedSize(28, 28);
    newTab_->setToolTip(tr("New tab (Ctrl+T)"));
    connect(newTab_, &QAbstractButton::clicked, this, [this] { state_.newTab(); });
    row_->addWidget(newTab_, 0, Qt::AlignBottom);
    row_->addSpacing(4);
    row_->addStretch(1);
    row_->addSpacing(freeRoomWidth);
    connect(&state_, &WindowState::tabsChanged, this, &TitleTabStrip::showTabs);
    // tabsChanged reports later changes only, so the tabs already open are shown here.
    showTabs();
}

QList<TabChip*> TitleTabStrip::chips() const
{
    return order_;
}

// Matches the chips to the window's tabs by id. Going from tabs A, B, C to C, A, D reuses the
// chips of C and A, makes one for D and discards B's. Reuse matters because a chip being dragged
// or hovered must survive a change of order.
void TitleTabStrip::showTabs()
{
    QHash<QUuid, QPointer<TabChip>> kept;
    QList<TabChip*> order;
    for (const std::shared_ptr<TabState>& tab : state_.tabs()) {
        TabChip* chip = chips_.value(tab->id());
        if (!chip)
            chip = new TabChip(tab, state_, this);
        kept.insert(tab->id(), chip);
        order.append(chip);
    }
    for (const QPointer<TabChip>& chip : std::as_const(chips_)) {
        if (chip && !order.contains(chip.data())) {
            // Its own close button may be what closed the tab: it goes once the click is over.
            row_->removeWidget(chip);
            chip->hide();
            chip->deleteLater();
        }
    }
    // All are taken out and put back from index 0, which restores the window's order and keeps the
    // chips before the new-tab button. Removing a chip that was just made, and is not in the row
    // yet, does nothing.
    for (TabChip* chip : order)
        row_->removeWidget(chip);
    for (qsizetype i = 0; i < order.size(); ++i)
        row_->insertWidget(int(i), order[i], 0, Qt::AlignBottom);
    // A child made after its parent is visible stays hidden until it is shown.
    for (TabChip* chip : order)
        chip->show();
    // Replaced only now, as the loop above needs the old set to find the chips that are no longer
    // used.
    chips_ = kept;
    order_ = order;
}

void TitleTabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressedAt_ = event->position().toPoint();
    pressed_ = true;
    event->accept();
}

void TitleTabStrip::mouseMoveEvent(QMouseEvent* event)
{
    // The free room moves the window as a title bar does, once the pointer really moves (a
    // window move would take the second click of a double-click).
    if (!pressed_ || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() <
            QApplication::startDragDistance())
        return;
    // Cleared first, because the system takes over the move and the release may not arrive here.
    pressed_ = false;
    // The handle is null as long as the window has no native counterpart.
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemMove();
}

void TitleTabStrip::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

// Switches between maximized and normal size. It does not set pressed_, so moving the pointer
// during the second click does not start a window move.
void TitleTabStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    QWidget* top = window();
    if (top->isMaximized())
        top->showNormal();
    else
        top->showMaximized();
    event->accept();
}
