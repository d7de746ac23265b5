#include "explorer/explorer_main_window.h"

#include "explorer/app_settings.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/tab_content_view.h"
#include "explorer/window/window_state.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

QString ExplorerMainWindow::startURL(const std::optional<WindowSeed>& seed)
{
    if (seed)
        return seed->path;
    const AppSettings& settings = AppSettings::shared();
    if (settings.reopenLastFolder()) {
        if (const std::optional<QString> last = settings.lastFolder();
            last && QFileInfo(*last).isDir())
            return *last;
    }
    return QDir::homePath();
}

ExplorerMainWindow::ExplorerMainWindow(const std::optional<WindowSeed>& seed, QWidget* parent)
    : QMainWindow(parent), state_(std::make_unique<WindowState>(startURL(seed)))
{
    setMinimumSize(minimumWidth, minimumHeight);
    resize(1280, 780);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabBar_ = new QTabBar(content);
    tabBar_->setTabsClosable(true);
    tabBar_->setMovable(true);
    tabBar_->setDocumentMode(true);
    layout->addWidget(tabBar_);
    content_ = layout;
    setCentralWidget(content);
    busy_ = new QLabel(this);
    statusBar()->addWidget(busy_);

    state_->setWindow(this);

    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        if (!showingTabs_ && index >= 0 && index < state_->tabs().size())
            state_->setSelectedTabID(state_->tabs()[index]->id());
    });
    connect(tabBar_, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (index >= 0 && index < state_->tabs().size())
            state_->closeTab(state_->tabs()[index]->id());
    });
    connect(tabBar_, &QTabBar::tabMoved, this, [this](int from, int to) {
        if (showingTabs_)
            return;
        const auto& tabs = state_->tabs();
        if (from < 0 || from >= tabs.size() || to < 0 || to >= tabs.size())
            return;
        // The bar moved the tab already; the state follows it.
        const QUuid moved = tabs[from]->id();
        if (to > from)
            state_->moveTab(moved, to + 1 < tabs.size() ? tabs[to + 1]->id() : QUuid());
        else
            state_->moveTab(moved, tabs[to]->id());
    });
    connect(state_.get(), &WindowState::tabsChanged, this, &ExplorerMainWindow::followActivePane);
    connect(state_.get(), &WindowState::selectedTabIDChanged, this,
            &ExplorerMainWindow::followActivePane);
    connect(state_.get(), &WindowState::errorMessageChanged, this, &ExplorerMainWindow::showError);
    connect(state_.get(), &WindowState::busyMessageChanged, this,
            [this] { busy_->setText(state_->busyMessage().value_or(QString())); });

    // The settings that shape every listing, in every window.
    AppSettings& settings = AppSettings::shared();
    connect(&settings, &AppSettings::showHiddenChanged, this, [this] { state_->reloadAll(); });
    connect(&settings, &AppSettings::foldersFirstChanged, this, [this] { state_->reloadAll(); });
    connect(&settings, &AppSettings::calculateFolderSizesChanged, this,
            [this] { state_->updateFolderSizes(); });

    followActivePane();
}

ExplorerMainWindow::~ExplorerMainWindow()
{
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
}

void ExplorerMainWindow::followActivePane()
{
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
    paneConnections_.clear();
    TabState& tab = state_->currentTab();
    PaneState* pane = tab.activePane().get();
    paneConnections_ = {
        connect(&tab, &TabState::activeSideChanged, this, &ExplorerMainWindow::followActivePane),
        connect(&tab, &TabState::isDualPaneChanged, this, &ExplorerMainWindow::followActivePane),
        connect(pane, &PaneState::currentURLChanged, this, &ExplorerMainWindow::showTitle),
        connect(pane, &PaneState::currentURLChanged, this, &ExplorerMainWindow::showTabs),
    };
    showTitle();
    showTabs();
    showTabContent();
}

void ExplorerMainWindow::showTitle()
{
    setWindowTitle(state_->activePane()->title());
}

void ExplorerMainWindow::showTabs()
{
    // The bar announces its own changes; those made here are not the user's.
    showingTabs_ = true;
    const auto& tabs = state_->tabs();
    while (tabBar_->count() > tabs.size())
        tabBar_->removeTab(tabBar_->count() - 1);
    while (tabBar_->count() < tabs.size())
        tabBar_->addTab(QString());
    for (qsizetype i = 0; i < tabs.size(); ++i)
        tabBar_->setTabText(int(i), tabs[i]->activePane()->title());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        if (tabs[i].get() == &state_->currentTab())
            tabBar_->setCurrentIndex(int(i));
    }
    tabBar_->setVisible(tabs.size() > 1);
    showingTabs_ = false;
}

void ExplorerMainWindow::showTabContent()
{
    // Each tab gets a view of its own, so a different tab starts from fresh view state.
    TabState& tab = state_->currentTab();
    if (tabContent_ && &tabContent_->tab() == &tab)
        return;
    delete tabContent_;
    tabContent_ = new TabContentView(tab, *state_, centralWidget());
    content_->addWidget(tabContent_, 1);
}

void ExplorerMainWindow::showError()
{
    const std::optional<QString>& message = state_->errorMessage();
    if (!message)
        return;
    auto* alert = new QMessageBox(QMessageBox::Warning, tr("Tavelin Explorer"), *message,
                                  QMessageBox::Ok, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    connect(alert, &QMessageBox::finished, this, [this] { state_->setErrorMessage(std::nullopt); });
    alert->open();
}
