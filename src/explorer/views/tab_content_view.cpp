/*
 * Shows a tab's one or two panes and keeps three things in step: the tab's active side, the
 * keyboard focus and the highlighted view. rebuild() makes the pane views anew whenever the tab's
 * pane layout or the commands change. Focus moves arrive through followFocus() and selections
 * through the pane connections, and both set the tab's active side; its change signal leads to
 * followActiveSide(), which marks the views and moves the focus if needed.
 */
#include "explorer/views/tab_content_view.h"

#include "explorer/panes/pane_state.h"
#include "explorer/views/file_context_menu.h"
#include "explorer/views/pane_view.h"
#include "explorer/window/tab_state.h"
#include "explorer/window/window_state.h"

#include <QApplication>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

TabContentView::TabContentView(TabState& tab, WindowState& state, QWidget* parent)
    : QWidget(parent), tab_(&tab), state_(state), commands_(PaneCommands::forWindow(state))
{
    setObjectName(QStringLiteral("tabContentView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    layout->addWidget(splitter_);
    connect(&tab, &TabState::isDualPaneChanged, this, &TabContentView::rebuild);
    connect(&tab, &TabState::rightChanged, this, &TabContentView::rebuild);
    connect(&tab, &TabState::activeSideChanged, this, &TabContentView::followActiveSide);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { followFocus(now); });
    rebuild();
    setFocusedSide(tab.activeSide());
}

TabContentView::~TabContentView()
{
    // The panes are shared and can outlive this view, so their handlers are cut before the members
    // they use go away.
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
}

void TabContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keyboard starts on the active side, not on the first field of the window.
    if (tab_)
        QTimer::singleShot(0, this, [this] {
            if (tab_)
                setFocusedSide(tab_->activeSide());
        });
}

PaneView* TabContentView::paneView(PaneSide side) const
{
    return side == PaneSide::left ? left_.data() : right_.data();
}

void TabContentView::setCommands(PaneCommands commands)
{
    commands_ = std::move(commands);
    // A PaneView gets its commands when it is constructed, so the views have to be made again.
    rebuild();
}

void TabContentView::rebuild()
{
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
    paneConnections_.clear();
    // Both are QPointers and become null on deletion, so right_ stays null when the tab has a
    // single pane.
    delete left_;
    delete right_;
    if (!tab_)
        return;
    // The flag and the right pane have separate change signals, so both are required before a
    // second view is made.
    const bool dual = tab_->isDualPane() && tab_->right();
    const auto make = [this, dual](const std::shared_ptr<PaneState>& pane, PaneSide side) {
        const PaneSide other = side == PaneSide::left ? PaneSide::right : PaneSide::left;
        auto* view = new PaneView(
            pane, state_, commands_, dual, [this, other] { setFocusedSide(other); }, splitter_);
        splitter_->addWidget(view);
        connect(view, &PaneView::contextMenuRequested, this, &TabContentView::contextMenuRequested);
        connect(view, &PaneView::contextMenuRequested, this,
                [this, weak = std::weak_ptr<PaneState>(pane)](const QStringList& urls,
                                                              const QPoint& at) {
                    if (const std::shared_ptr<PaneState> shown = weak.lock())
                        FileContextMenu::popup(urls, shown, state_, at, this);
                });
        paneConnections_.append(
            connect(pane.get(), &PaneState::selectionChanged, this, [this, side] {
                if (tab_ && tab_->activeSide() != side)
                    tab_->setActiveSide(side);
            }));
        return view;
    };
    // The left view goes first because addWidget appends to the splitter.
    left_ = make(tab_->left(), PaneSide::left);
    if (dual)
        right_ = make(tab_->right(), PaneSide::right);
    followActiveSide();
}

void TabContentView::followActiveSide()
{
    if (!tab_)
        return;
    const PaneSide active = tab_->isDualPane() && right_ ? tab_->activeSide() : PaneSide::left;
    if (left_)
        left_->setActive(active == PaneSide::left);
    if (right_)
        right_->setActive(active == PaneSide::right);
    // Focus is moved only if a side was already recorded as focused and it is not the active one.
    if (focusedSide_ && *focusedSide_ != active)
        setFocusedSide(active);
}

void TabContentView::setFocusedSide(std::optional<PaneSide> side)
{
    // Stored before setActiveSide(), so that a resulting followActiveSide() finds the two sides
    // equal and does not call back here again.
    focusedSide_ = side;
    if (!side || !tab_)
        return;
    if (tab_->activeSide() != *side && (*side == PaneSide::left || right_))
        tab_->setActiveSide(*side);
    if (PaneView* view = paneView(*side)) {
        const QWidget* focus = QApplication::focusWidget();
        // Skipped when a child of the view has the focus already, so that a field being typed in
        // keeps it.
        if (!focus || !view->isAncestorOf(focus))
            view->takeFocus();
    }
}

void TabContentView::followFocus(QWidget* now)
{
    // There is no widget when the application loses the focus; the last side is then kept.
    if (!now || !tab_)
        return;
    for (PaneSide side : {PaneSide::left, PaneSide::right}) {
        PaneView* view = paneView(side);
        if (view && view->isAncestorOf(now)) {
            focusedSide_ = side;
            if (tab_->activeSide() != side)
                tab_->setActiveSide(side);
            return;
        }
    }
}
