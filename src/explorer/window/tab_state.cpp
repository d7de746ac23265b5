/*
 * Works out which of a tab's one or two panes takes commands from three pieces of state that
 * change together: the active side, the dual-pane flag and whether the right pane exists.
 */
#include "explorer/window/tab_state.h"

#include "explorer/panes/pane_state.h"

TabState::TabState(const QString& url, QObject* parent)
    : QObject(parent), left_(std::make_shared<PaneState>(url))
{}

TabState::~TabState() = default;

void TabState::setActiveSide(PaneSide side)
{
    if (activeSide_ == side)
        return;
    activeSide_ = side;
    emit activeSideChanged();
}

const std::shared_ptr<PaneState>& TabState::activePane() const
{
    if (activeSide_ == PaneSide::right && isDualPane_ && right_)
        return right_;
    return left_;
}

std::shared_ptr<PaneState> TabState::otherPane() const
{
    if (!isDualPane_ || !right_)
        return nullptr;
    return activeSide_ == PaneSide::left ? right_ : left_;
}

void TabState::toggleDualPane()
{
    if (!right_) {
        right_ = std::make_shared<PaneState>(left_->currentURL());
        emit rightChanged();
    }
    isDualPane_ = !isDualPane_;
    emit isDualPaneChanged();
    // Comes after the flag is cleared, so listeners to activeSideChanged already find a
    // single-pane tab.
    if (!isDualPane_)
        setActiveSide(PaneSide::left);
}
