/*
 * Builds one pane's widgets and keeps them in step with its state. A changed view mode goes to
 * showContent(), which swaps the list for the grid or back; changes of error, search, loading,
 * items or filter go to updateOverlay(), which picks one overlay state and shows the labels or
 * spinner it needs. The overlay and the accent strip lie outside the layouts, so they are placed
 * by hand on each resize. Key presses go to the PaneKeyboard made here, and drops go to the window
 * state.
 */
#include "explorer/views/pane_view.h"

#include "brand/tavelin_colors.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/address_row.h"
#include "explorer/views/file_grid_view.h"
#include "explorer/views/file_list_view.h"
#include "explorer/views/pane_keyboard.h"
#include "explorer/views/slow_click_rename.h"
#include "explorer/views/status_bar.h"
#include "explorer/views/view_symbols.h"
#include "explorer/window/window_state.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Keeps local files and skips other URLs, so a dragged web link gives an empty list. cleanPath()
// also strips a trailing slash: "/home/a/" becomes "/home/a", and dropEvent() needs that because
// QFileInfo::path() of the first form would give the folder itself, not its parent.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(QDir::cleanPath(url.toLocalFile()));
    }
    return paths;
}

QFrame* paneDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette colors = line->palette();
    // A plain frame line is drawn in the WindowText colour, so thinning that colour's alpha gives
    // a faint line that suits light and dark themes alike.
    QColor color = colors.color(QPalette::WindowText);
    color.setAlphaF(0.12f);
    colors.setColor(QPalette::WindowText, color);
    line->setPalette(colors);
    return line;
}

} // namespace

PaneView::PaneView(std::shared_ptr<PaneState> pane, WindowState& state, PaneCommands commands,
                   bool isDualPane, std::function<void()> onSwitchPane, QWidget* parent)
    : QWidget(parent), pane_(std::move(pane)), state_(state), commands_(std::move(commands)),
      isDualPane_(isDualPane)
{
    setObjectName(QStringLiteral("paneView"));
    setAcceptDrops(true);
    setMinimumWidth(300);
    // The commands parameter was moved into the member above, so commands_ is what can still be
    // passed on. onSwitchPane is moved here, as the pane itself keeps no copy.
    keyboard_ = std::make_unique<PaneKeyboard>(pane_, state_, commands_, std::move(onSwitchPane));
    slowClick_ = new SlowClickRename(state_, commands_.beginRename, this);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (isDualPane_) {
        addressRow_ = new AddressRow(*pane_, true, this);
        addressRow_->setAutoFillBackground(true);
        stack->addWidget(addressRow_);
        stack->addWidget(paneDivider(this));
    }
    body_ = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(body_, 1);
    stack->addWidget(paneDivider(this));
    statusBar_ = new StatusBar(*pane_, this);
    stack->addWidget(statusBar_);

    // A child of the body but not in its layout, so it covers the list or grid instead of taking
    // room beside it. Being transparent for the mouse, it lets clicks and wheel turns reach the
    // view below.
    overlayBox_ = new QWidget(body_);
    overlayBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* overlayLayout = new QVBoxLayout(overlayBox_);
    overlayLayout->setAlignment(Qt::AlignCenter);
    overlayIcon_ = new QLabel(overlayBox_);
    overlayTitle_ = new QLabel(overlayBox_);
    overlayText_ = new QLabel(overlayBox_);
    spinner_ = new QProgressBar(overlayBox_);
    // An equal minimum and maximum of 0 makes Qt show a busy indicator without a percentage.
    spinner_->setRange(0, 0);
    spinner_->setFixedWidth(120);
    spinner_->setTextVisible(false);
    for (QLabel* label : {overlayIcon_, overlayTitle_, overlayText_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    QFont title = overlayTitle_->font();
    title.setPointSizeF(title.pointSizeF() * 1.3);
    title.setBold(true);
    overlayTitle_->setFont(title);
    overlayLayout->addWidget(overlayIcon_, 0, Qt::AlignHCenter);
    overlayLayout->addWidget(overlayTitle_);
    overlayLayout->addWidget(spinner_, 0, Qt::AlignHCenter);
    overlayLayout->addWidget(overlayText_);

    // Kept out of the layout, so that showing or hiding the strip never moves the content.
    accent_ = new QFrame(this);
    accent_->setAutoFillBackground(true);
    QPalette accentColors = accent_->palette();
    accentColors.setColor(QPalette::Window, accentColors.color(QPalette::Highlight));
    accent_->setPalette(accentColors);

    connect(pane_.get(), &PaneState::viewModeChanged, this, &PaneView::showContent);
    // The braced list needs one common pointer type, so a signal with other parameters needs a
    // connect of its own.
    for (auto signal : {&PaneState::errorMessageChanged, &PaneState::isSearchingChanged,
                        &PaneState::isLoadingChanged, &PaneState::displayedItemsChanged,
                        &PaneState::filterTextChanged})
        connect(pane_.get(), signal, this, &PaneView::updateOverlay);
    // Comes after the overlay widgets and the strip are made: showContent() ends in
    // updateOverlay(), and setActive() uses accent_ without a null check.
    showContent();
    setActive(true);
}

// Defined here, where PaneKeyboard is a complete type. The header just declares that class, and
// unique_ptr could not delete it there.
PaneView::~PaneView() = default;

// The order of the tests is the priority. An error or a running search covers rows that are
// already there, while loading shows over an empty pane alone, so reloading a filled folder leaves
// its rows in view.
PaneView::Overlay PaneView::overlayFor(const PaneState& pane)
{
    if (pane.errorMessage())
        return Overlay::error;
    if (pane.isSearching())
        return Overlay::searching;
    if (pane.displayedItems().isEmpty()) {
        if (pane.isLoading())
            return Overlay::loading;
        if (!pane.filterText().isEmpty())
            return Overlay::noResults;
        return Overlay::empty;
    }
    return Overlay::none;
}

QString PaneView::overlayText() const
{
    QStringList parts;
    for (const QLabel* label : {overlayTitle_, overlayText_}) {
        // Hidden labels keep the text of an earlier state, so they have to be left out. isHidden()
        // is used because isVisible() would also be false when the pane's window is not on screen.
        if (!label->isHidden() && !label->text().isEmpty())
            parts.append(label->text());
    }
    return parts.join(QLatin1Char('\n'));
}

QWidget* PaneView::content() const
{
    return list_ ? static_cast<QWidget*>(list_) : static_cast<QWidget*>(grid_);
}

void PaneView::setActive(bool active)
{
    isActive_ = active;
    // In a one-pane tab the strip stays hidden even though the pane is active.
    const bool shown = isDualPane_ && active;
    accent_->setVisible(shown);
    if (addressRow_) {
        QPalette colors = addressRow_->palette();
        QColor tint = palette().color(QPalette::Highlight);
        // An alpha of 0 clears the tint, so the row can keep filling its background in both
        // states.
        tint.setAlphaF(shown ? 0.1f : 0.0f);
        colors.setColor(QPalette::Window, tint);
        addressRow_->setPalette(colors);
    }
    accent_->raise();
}

void PaneView::takeFocus()
{
    if (list_)
        list_->setFocus(Qt::OtherFocusReason);
    else if (grid_)
        grid_->setPaneFocused(true);
}

void PaneView::showContent()
{
    const bool wantsList = pane_->viewMode() == ViewMode::list;
    // The second half matters on the first call: with neither view made, a grid mode gives false
    // == false, and without that test no grid would be built. Later, a change between two modes
    // that both use the grid returns here and keeps it.
    if (wantsList == (list_ != nullptr) && (list_ || grid_))
        return;
    // Read before the old view goes, so that the new one can take over the focus.
    const bool hadFocus = content() && content()->hasFocus();
    for (QWidget* old : {static_cast<QWidget*>(list_), static_cast<QWidget*>(grid_)}) {
        if (!old)
            continue;
        body_->layout()->removeWidget(old);
        old->hide();
        // Deletion waits for the event loop, in case the mode change came from a handler of the
        // old view that is still running.
        old->deleteLater();
    }
    // Both are cleared first because content() prefers list_; an old pointer would hide the new
    // grid.
    list_ = nullptr;
    grid_ = nullptr;
    if (wantsList) {
        list_ = new FileListView(pane_, state_, commands_, slowClick_, body_);
        connect(list_, &FileListView::contextMenuRequested, this, &PaneView::contextMenuRequested);
    } else {
        grid_ = new FileGridView(pane_, state_, commands_, slowClick_, body_);
        connect(grid_, &FileGridView::contextMenuRequested, this, &PaneView::contextMenuRequested);
    }
    body_->layout()->addWidget(content());
    content()->show();
    if (hadFocus)
        takeFocus();
    // The new view was stacked above the overlay, and this call ends by raising the overlay again.
    updateOverlay();
}

void PaneView::updateOverlay()
{
    overlay_ = overlayFor(*pane_);
    // Everything is hidden first, so each case below names just the parts it shows.
    overlayIcon_->hide();
    overlayTitle_->hide();
    overlayText_->hide();
    spinner_->hide();
    const QColor tertiary = TavelinColors::tertiary(palette());
    QPalette faint = overlayText_->palette();
    faint.setColor(QPalette::WindowText,
                   overlay_ == Overlay::error ? palette().color(QPalette::WindowText) : tertiary);
    overlayText_->setPalette(faint);
    switch (overlay_) {
    case Overlay::none:
        break;
    case Overlay::error:
        overlayIcon_->setPixmap(
            ViewSymbols::icon(QStringLiteral("lock"), tertiary).pixmap(QSize(40, 40)));
        overlayIcon_->show();
        overlayTitle_->setText(tr("Access denied"));
        overlayTitle_->show();
        overlayText_->setText(pane_->errorMessage().value_or(QString()));
        overlayText_->show();
        break;
    case Overlay::searching:
        spinner_->show();
        overlayText_->setText(tr("Searching…"));
        overlayText_->show();
        break;
    case Overlay::loading:
        spinner_->show();
        break;
    case Overlay::noResults:
        overlayIcon_->setPixmap(
            ViewSymbols::icon(QStringLiteral("magnifyingglass"), tertiary).pixmap(QSize(40, 40)));
        overlayIcon_->show();
        overlayTitle_->setText(tr("No Results for “%1”").arg(pane_->filterText()));
        overlayTitle_->show();
        overlayText_->setText(tr("Check the spelling or try a new search."));
        overlayText_->show();
        break;
    case Overlay::empty:
        overlayText_->setText(tr("This folder is empty."));
        overlayText_->show();
        break;
    }
    overlayBox_->setVisible(overlay_ != Overlay::none);
    placeOverlay();
}

void PaneView::placeOverlay()
{
    overlayBox_->setGeometry(body_->rect());
    overlayBox_->raise();
}

void PaneView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    accent_->setGeometry(0, 0, width(), 2);
    accent_->raise();
    placeOverlay();
}

void PaneView::keyPressEvent(QKeyEvent* event)
{
    // The pane's own text fields keep the keys they edit.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) || !keyboard_->handle(*event)) {
        // An ignored key event goes on to the parent widget, and so up to the window.
        event->ignore();
        return;
    }
    event->accept();
}

void PaneView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PaneView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PaneView::dropEvent(QDropEvent* event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    event->acceptProposedAction();
    if (paths.isEmpty())
        return;
    // Items dropped back into the folder they are in stay where they are.
    const QString folder = QDir::cleanPath(pane_->currentURL());
    const bool intoOwnFolder = std::all_of(paths.begin(), paths.end(), [&](const QString& path) {
        return QFileInfo(path).path() == folder;
    });
    // One item from elsewhere is enough to let the whole drop through. Control also lets it
    // through when every item already lies in this folder.
    if (intoOwnFolder && !(event->modifiers() & Qt::ControlModifier))
        return;
    state_.receiveDrop(paths, pane_->currentURL(), event->modifiers());
}
