/*
 * Builds one explorer window around its own window state and keeps the widgets in step with that
 * state and with the shared settings. The constructor makes the state, lays out the regions,
 * connects the signals and then fills everything once by calling followActivePane and showAccent.
 * From then on a change of tab, side or dual-pane mode runs followActivePane, which rewires the
 * pane connections and refreshes the title, tab content, address row and side panes, while
 * settings changes lead to showRegions, showAccent or a refresh of the listings. The show,
 * activation and close events feed ExternalOpen and the saved window size.
 */
#include "explorer/explorer_main_window.h"

#include "explorer/app_commands.h"
#include "explorer/app_settings.h"
#include "explorer/external_open.h"
#include "explorer/panes/pane_state.h"
#include "explorer/preview_window.h"
#include "explorer/views/address_row.h"
#include "explorer/views/command_bar.h"
#include "explorer/views/details_pane.h"
#include "explorer/views/sidebar_view.h"
#include "explorer/views/tab_content_view.h"
#include "explorer/views/title_tab_strip.h"
#include "explorer/views/transfers_bar.h"
#include "explorer/window/window_state.h"
#include "explorer/window_sheets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The tab strip's background: the accent at this opacity over the window's.
constexpr double titleBarTint = 0.16;

std::unique_ptr<WindowState> makeState(const std::optional<WindowSeed>& seed)
{
    // A window opened for a waiting request has that request's folder as its seed, so it matches
    // here; the seed's path alone would open the folder without the selection.
    if (const std::optional<ExternalOpen::Request> request = ExternalOpen::takePending(seed)) {
        auto state = std::make_unique<WindowState>(request->folder);
        ExternalOpen::apply(*state, *request);
        return state;
    }
    return std::make_unique<WindowState>(ExplorerMainWindow::startURL(seed));
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// A region that a view of its own fills later.
QFrame* region(const char* name, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

// Mixes each channel linearly: at opacity 0.16, black over a white channel of 1.0 gives 0.84.
// Alpha is not carried over, so the result is opaque.
QColor blend(const QColor& under, const QColor& over, double opacity)
{
    return QColor::fromRgbF(float(under.redF() * (1 - opacity) + over.redF() * opacity),
                            float(under.greenF() * (1 - opacity) + over.greenF() * opacity),
                            float(under.blueF() * (1 - opacity) + over.blueF() * opacity));
}

} // namespace

QString ExplorerMainWindow::startURL(const std::optional<WindowSeed>& seed)
{
    // The seed wins without a check that its folder exists; only the remembered folder is tested,
    // since it may have gone since it was stored.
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

ExplorerMainWindow* ExplorerMainWindow::openWindow(const std::optional<WindowSeed>& seed)
{
    // The window has no parent and deletes itself on close, so the returned pointer must not be
    // used after that.
    auto* window = new ExplorerMainWindow(seed);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

ExplorerMainWindow::ExplorerMainWindow(const std::optional<WindowSeed>& seed, QWidget* parent)
    : QMainWindow(parent), seed_(seed), state_(makeState(seed))
{
    setMinimumSize(minimumWidth, minimumHeight);
    // The size has to be set before followActivePane runs below, because showTabContent divides up
    // width() for the first splitter sizes.
    resize(AppSettings::shared().windowSize().value_or(defaultSize));
    buildLayout();
    preview_ = new PreviewWindow(*state_, this);
    // The sheets and alerts the state asks for, the error alert among them.
    new WindowSheets(*state_, this);
    AppCommands::install(*this);

    state_->setWindow(this);

    connect(state_.get(), &WindowState::tabsChanged, this, &ExplorerMainWindow::followActivePane);
    connect(state_.get(), &WindowState::selectedTabIDChanged, this,
            &ExplorerMainWindow::followActivePane);
    // Properties inside an archive show in the details pane.
    connect(state_.get(), &WindowState::showDetailsPaneRequested, this,
            [] { AppSettings::shared().setShowDetailsPane(true); });

    // The settings that shape every listing and every window.
    AppSettings& settings = AppSettings::shared();
    // The settings are shared, and each window connects for itself, so one change reaches every
    // open window. With this as the context, the connections end with the window.
    connect(&settings, &AppSettings::showHiddenChanged, this, [this] { state_->reloadAll(); });
    connect(&settings, &AppSettings::foldersFirstChanged, this, [this] { state_->reloadAll(); });
    connect(&settings, &AppSettings::calculateFolderSizesChanged, this,
            [this] { state_->updateFolderSizes(); });
    connect(&settings, &AppSettings::showNavigationPaneChanged, this,
            &ExplorerMainWindow::showRegions);
    connect(&settings, &AppSettings::showDetailsPaneChanged, this,
            &ExplorerMainWindow::showRegions);
    connect(&settings, &AppSettings::showTransfersBarChanged, this,
            &ExplorerMainWindow::showRegions);
    connect(&settings, &AppSettings::accentChanged, this, &ExplorerMainWindow::showAccent);

    followActivePane();
    showAccent();
}

ExplorerMainWindow::~ExplorerMainWindow()
{
    // Cut while state_ is still alive: the members are destroyed after this body, and a tab or
    // pane must not call back into a half-destroyed window.
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
}

void ExplorerMainWindow::buildLayout()
{
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titleBar_ = new QWidget(content);
    titleBar_->setObjectName(QStringLiteral("titleBar"));
    // Without this the palette colour that showAccent sets on the bar would not be painted.
    titleBar_->setAutoFillBackground(true);
    auto* titleLayout = new QHBoxLayout(titleBar_);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    tabStrip_ = new TitleTabStrip(*state_, titleBar_);
    titleLayout->addWidget(tabStrip_, 1);
    layout->addWidget(titleBar_);

    addressRow_ = new QWidget(content);
    addressRow_->setObjectName(QStringLiteral("addressRow"));
    auto* addressLayout = new QHBoxLayout(addressRow_);
    addressLayout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(addressRow_);
    layout->addWidget(divider(content));

    commandBar_ = new CommandBar(*state_, AppSettings::shared(), content);
    layout->addWidget(commandBar_);
    layout->addWidget(divider(content));

    splitter_ = new QSplitter(Qt::Horizontal, content);
    splitter_->setChildrenCollapsible(false);
    navigationPane_ = region("navigationPane", splitter_);
    navigationPane_->setMinimumWidth(navigationMinimumWidth);
    navigationPane_->setMaximumWidth(navigationMaximumWidth);
    navigationPane_->setBackgroundRole(QPalette::Base);
    navigationPane_->setAutoFillBackground(true);
    auto* navigationLayout = new QVBoxLayout(navigationPane_);
    navigationLayout->setContentsMargins(0, 0, 0, 0);
    detailsRegion_ = region("detailsRegion", splitter_);
    detailsRegion_->setMinimumWidth(detailsMinimumWidth);
    detailsRegion_->setMaximumWidth(detailsMaximumWidth);
    auto* detailsLayout = new QVBoxLayout(detailsRegion_);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    // The side panes take places 0 and 1 for now; showTabContent later inserts the content at 1,
    // which moves the details region to 2.
    splitter_->addWidget(navigationPane_);
    splitter_->addWidget(detailsRegion_);
    layout->addWidget(splitter_, 1);

    transfersDivider_ = divider(content);
    layout->addWidget(transfersDivider_);
    transfersBar_ = region("transfersBar", content);
    auto* transfersLayout = new QVBoxLayout(transfersBar_);
    transfersLayout->setContentsMargins(0, 0, 0, 0);
    transfersLayout->addWidget(new TransfersBar(*state_, transfersBar_));
    layout->addWidget(transfersBar_);

    setCentralWidget(content);
}

void ExplorerMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The window shown last provides the way to open windows for items opened from outside.
    ExternalOpen::setOpenWindow(
        [](const WindowSeed& seed) { ExplorerMainWindow::openWindow(seed); });
}

void ExplorerMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Activation changes are reported on losing the focus too; only a gain may move the window to
    // the front of the order.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ExternalOpen::noteActivated(this);
}

// While maximised or full screen the normal geometry is saved, so the next window does not open as
// a plain window of the screen's size.
void ExplorerMainWindow::closeEvent(QCloseEvent* event)
{
    // The next window opens at the size of the one closed last.
    AppSettings::shared().setWindowSize(isMaximized() || isFullScreen() ? normalGeometry().size()
                                                                        : size());
    QMainWindow::closeEvent(event);
}

// Runs again from its own connections when the side or the dual-pane mode changes, so the old set
// is cut first. Left in place, each run would add duplicates, and a pane no longer active would
// still trigger the title.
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
    };
    showTitle();
    showTabContent();
    // A details pane that exists is pointed at the new pane here; a missing one gets its pane when
    // showRegions creates it.
    if (detailsPane_)
        detailsPane_->setPane(state_->activePane());
    showAddressRow();
    showRegions();
}

void ExplorerMainWindow::showAddressRow()
{
    // The row belongs to the pane it navigates: another active pane gets a row of its own.
    PaneState* pane = state_->activePane().get();
    if (paneAddress_ && paneAddress_->pane() == pane)
        return;
    // Null on the first run, where delete does nothing. Deleting the widget also takes it out of
    // the layout.
    delete paneAddress_;
    paneAddress_ = new AddressRow(*pane, false, addressRow_);
    addressRow_->layout()->addWidget(paneAddress_);
}

void ExplorerMainWindow::showTitle()
{
    const PaneState& pane = *state_->activePane();
    setWindowTitle(pane.title());
}

void ExplorerMainWindow::showTabContent()
{
    // Each tab gets a view of its own, so a different tab starts from fresh view state.
    TabState& tab = state_->currentTab();
    // Tabs are compared by address, so a change of side inside the same tab keeps its view.
    if (tabContent_ && &tabContent_->tab() == &tab)
        return;
    auto* view = new TabContentView(tab, *state_);
    view->setMinimumWidth(contentMinimumWidth);
    if (tabContent_) {
        // replaceWidget gives the new view the place and size of the old one, so widths the user
        // dragged stay, and hands back the old view, which must be deleted here.
        delete splitter_->replaceWidget(splitter_->indexOf(tabContent_), view);
    } else {
        // First fill only: the content goes between the side panes, and the stretch factors give
        // it the extra width when the window grows. At the default width of 1280 it starts at 1280
        // - 260 - 290 = 730.
        splitter_->insertWidget(1, view);
        splitter_->setStretchFactor(0, 0);
        splitter_->setStretchFactor(1, 1);
        splitter_->setStretchFactor(2, 0);
        splitter_->setSizes({navigationIdealWidth,
                             width() - navigationIdealWidth - detailsIdealWidth,
                             detailsIdealWidth});
    }
    tabContent_ = view;
}

void ExplorerMainWindow::showRegions()
{
    const AppSettings& settings = AppSettings::shared();
    // A dual-pane tab shows an address row in each pane instead.
    addressRow_->setVisible(!state_->currentTab().isDualPane());
    // The sidebar lives while the navigation pane is on: turned on again, a new one starts
    // afresh (its keyboard mode, its unfolded rows, the cloud folders read anew).
    if (settings.showNavigationPane() && !sidebar_) {
        sidebar_ = new SidebarView(*state_, nullptr, navigationPane_);
        navigationPane_->layout()->addWidget(sidebar_);
    } else if (!settings.showNavigationPane() && sidebar_) {
        // Hidden at once but deleted from the event loop, so that sidebar code still on the call
        // stack can finish. Clearing the pointer now lets the next switch-on build a new one.
        sidebar_->hide();
        sidebar_->deleteLater();
        sidebar_ = nullptr;
    }
    navigationPane_->setVisible(settings.showNavigationPane());
    // So does the details pane, which describes the active pane's selection only while it is on.
    if (settings.showDetailsPane() && !detailsPane_) {
        detailsPane_ = new DetailsPane(detailsRegion_);
        detailsPane_->setObjectName(QStringLiteral("detailsPane"));
        detailsRegion_->layout()->addWidget(detailsPane_);
        detailsPane_->setPane(state_->activePane());
    } else if (!settings.showDetailsPane() && detailsPane_) {
        detailsPane_->hide();
        detailsPane_->deleteLater();
        detailsPane_ = nullptr;
    }
    detailsRegion_->setVisible(settings.showDetailsPane());
    transfersDivider_->setVisible(settings.showTransfersBar());
    transfersBar_->setVisible(settings.showTransfersBar());
}

void ExplorerMainWindow::showAccent()
{
    // The system's accent leaves the window's colours as they are.
    const std::optional<QColor> accent = AccentChoice::color(AppSettings::shared().accent());
    QPalette palette = QApplication::palette(this);
    if (accent) {
        palette.setColor(QPalette::Highlight, *accent);
        palette.setColor(QPalette::Link, *accent);
        setPalette(palette);
    } else {
        setPalette(QPalette());
    }
    // The tint is mixed from the untinted window colour in palette, not from the bar's present
    // one, so repeated accent changes do not add up. Without an accent the highlight colour is
    // used.
    QPalette title = titleBar_->palette();
    title.setColor(QPalette::Window,
                   blend(palette.color(QPalette::Window),
                         accent.value_or(palette.color(QPalette::Highlight)), titleBarTint));
    titleBar_->setPalette(title);
}
