#include "explorer/views/tab_content_view.h"

#include "explorer/panes/pane_state.h"
#include "explorer/window/tab_state.h"
#include "explorer/window/window_state.h"

#include <QListWidget>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int tabRowURLRole = Qt::UserRole;
} // namespace

TabContentView::TabContentView(TabState& tab, WindowState& state, QWidget* parent)
    : QWidget(parent), tab_(&tab), state_(state)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rows_ = new QListWidget(this);
    rows_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(rows_);

    connect(rows_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { state_.open({item->data(tabRowURLRole).toString()}); });
    connect(rows_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!tab_)
            return;
        QSet<QString> selection;
        for (const QListWidgetItem* item : rows_->selectedItems())
            selection.insert(item->data(tabRowURLRole).toString());
        tab_->activePane()->setSelection(selection);
    });
    followActivePane();
}

TabContentView::~TabContentView()
{
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
}

void TabContentView::followActivePane()
{
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
    paneConnections_.clear();
    if (!tab_)
        return;
    PaneState* pane = tab_->activePane().get();
    paneConnections_ = {
        connect(tab_, &TabState::activeSideChanged, this, &TabContentView::followActivePane),
        connect(tab_, &TabState::isDualPaneChanged, this, &TabContentView::followActivePane),
        connect(pane, &PaneState::displayedItemsChanged, this, &TabContentView::showRows),
    };
    showRows();
}

void TabContentView::showRows()
{
    if (!tab_)
        return;
    const PaneState& pane = *tab_->activePane();
    const QSignalBlocker blocker(rows_);
    rows_->clear();
    for (const FileItem& item : pane.displayedItems()) {
        auto* row =
            new QListWidgetItem(item.isDirectory ? item.name + QLatin1Char('/') : item.name, rows_);
        row->setData(tabRowURLRole, item.url);
        row->setSelected(pane.selection().contains(item.url));
    }
}
