/*
 * Lays out the window's command bar and keeps it in step with the window, its active pane and the
 * settings. Clicks change the model and never the bar: the model's signals lead back to `refresh`,
 * which recomputes what is enabled, shown and switched on. `follow` comes first whenever the tab
 * or the active side may have changed, since it moves the pane connections and then refreshes. The
 * helpers that make buttons register them in `controls_` by id, and the other methods find them
 * there, so the constructor builds all of them before it connects any signal.
 */
#include "explorer/views/command_bar.h"

#include "brand/brand_spinner.h"
#include "explorer/app_settings.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/archive_format.h"
#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_ops.h"
#include "explorer/panes/pane_state.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/views/file_basket_button.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/menu_pieces.h"
#include "explorer/views/view_menu_items.h"
#include "explorer/views/view_symbols.h"
#include "explorer/window/file_basket.h"
#include "explorer/window/tab_state.h"
#include "explorer/window/window_state.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr qreal barSymbolSize = 15;
constexpr int barButtonWidth = 32;
constexpr int barButtonHeight = 30;
constexpr double switchOnOpacity = 0.18;

// A switch of the bar: its symbol in the accent colour over a faint accent plate while on. The
// on state is the model's, set from outside; a click only asks for the flip.
class BarSwitch final : public HoverButton {
public:
    BarSwitch(const QString& symbol, QWidget* parent)
        : HoverButton(symbol, barSymbolSize / 0.62, parent)
    {}
    bool isOn() const { return on_; }
    // `refresh` calls this on each change it hears of, so an unchanged state returns without a
    // repaint.
    void setOn(bool on)
    {
        if (on_ == on)
            return;
        on_ = on;
        update();
    }

protected:
    // Replaces the whole painting of the base button. The layers go from back to front: the accent
    // plate, the hover or press fill, then the symbol, so that hovering still shows on a switch
    // that is on.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = palette().color(QPalette::Highlight);
        const QColor primary = palette().color(QPalette::WindowText);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        if (on_) {
            QColor plate = accent;
            plate.setAlphaF(float(switchOnOpacity));
            painter.fillPath(shape, plate);
        }
        if (const qreal opacity = fillOpacity(isDown(), isHovered(), isEnabled()); opacity > 0) {
            QColor fill = primary;
            fill.setAlphaF(float(opacity));
            painter.fillPath(shape, fill);
        }
        // The symbol is a centred square, shrunk only when the button is smaller than it. In a
        // button of 32 by 30 the side is 15 and the box starts at (8.5, 7.5).
        const qreal side = std::min<qreal>(barSymbolSize, std::min(width(), height()));
        const QRectF box(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2),
                         QSizeF(side, side));
        ViewSymbols::paint(painter, box, symbol(), on_ ? accent : primary);
    }

private:
    bool on_ = false;
};

// The mode's own symbol, for icon sizes no layout names.
} // namespace

// Takes a snapshot of what the buttons and the "more" menu depend on, so that both judge the pane
// by the same rules.
CommandBar::Situation CommandBar::Situation::of(const PaneState& pane)
{
    Situation situation;
    situation.hasSelection = !pane.selection().isEmpty();
    situation.inArchive = pane.isInArchive();
    situation.atRecents = pane.isRecents();
    for (const FileItem& item : pane.selectedItems()) {
        // A folder whose name ends like an archive's does not count. One match is enough, so the
        // loop stops there.
        if (!item.isDirectory && ArchiveBrowser::isArchiveName(item.name)) {
            situation.archiveSelected = true;
            break;
        }
    }
    return situation;
}

CommandBar::CommandBar(WindowState& state, AppSettings& settings, QWidget* parent)
    : QWidget(parent), state_(state), settings_(settings)
{
    setObjectName(QStringLiteral("commandBar"));
    setFixedHeight(barHeight);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(4);

    row->addWidget(menuButton(Control::newMenu, QStringLiteral("plus"), tr("New")));
    row->addWidget(separator());
    row->addWidget(icon(Control::cut, QStringLiteral("scissors"), tr("Cut (Ctrl+X)")));
    row->addWidget(icon(Control::copy, QStringLiteral("doc.on.doc"), tr("Copy (Ctrl+C)")));
    row->addWidget(icon(Control::paste, QStringLiteral("doc.on.clipboard"), tr("Paste (Ctrl+V)")));
    row->addWidget(
        icon(Control::rename, QStringLiteral("character.cursor.ibeam"), tr("Rename (F2)")));
    row->addWidget(icon(Control::trash, QStringLiteral("trash"), tr("Delete (Del)")));
    row->addWidget(separator());

    // The button and its separator share one container, so hiding it removes both and leaves no
    // two separators side by side.
    extractGroup_ = new QWidget(this);
    auto* extractRow = new QHBoxLayout(extractGroup_);
    extractRow->setContentsMargins(0, 0, 0, 0);
    extractRow->setSpacing(4);
    auto* extract = new QToolButton(extractGroup_);
    extract->setObjectName(QStringLiteral("extract"));
    extract->setAutoRaise(true);
    extract->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    extract->setIcon(
        ViewSymbols::icon(QStringLiteral("archivebox"), palette().color(QPalette::WindowText)));
    extract->setStyleSheet(QStringLiteral("QToolButton { padding: 0 6px; }"));
    connect(extract, &QAbstractButton::clicked, this, [this] { state_.extract(); });
    // Registered by hand because this button is not made by one of the helpers; `refresh` looks it
    // up for its text and tooltip.
    controls_.insert(Control::extract, extract);
    extractRow->addWidget(extract);
    extractRow->addWidget(separator());
    row->addWidget(extractGroup_);

    row->addWidget(menuButton(Control::sort, QStringLiteral("arrow.up.arrow.down"), tr("Sort")));
    row->addWidget(menuButton(Control::view, QStringLiteral("list.bullet"), tr("View")));
    row->addWidget(separator());
    row->addWidget(icon(Control::refresh, QStringLiteral("arrow.clockwise"), tr("Refresh (F5)")));
    row->addWidget(separator());
    row->addWidget(icon(Control::folderSync, QStringLiteral("arrow.triangle.2.circlepath"),
                        tr("Folder Sync (Ctrl+Alt+S)")));
    row->addWidget(icon(Control::snapshots, QStringLiteral("camera"), tr("Folder Snapshots")));
    row->addWidget(
        icon(Control::diskUsage, QStringLiteral("chart.bar.xaxis"), tr("Disk Usage (Ctrl+Alt+U)")));
    row->addWidget(new FileBasketButton(state_, FileBasket::shared(), this));
    row->addWidget(icon(Control::compareFolders, QStringLiteral("arrow.triangle.branch"),
                        tr("Compare Folders")));
    row->addWidget(separator());
    QToolButton* more = menuButton(Control::more, QStringLiteral("ellipsis"), QString());
    // Overrides the text-beside-icon style that `menuButton` sets. The style sheet below also
    // hides the menu arrow, leaving the three dots alone.
    more->setToolButtonStyle(Qt::ToolButtonIconOnly);
    more->setToolTip(tr("See more"));
    more->setStyleSheet(QStringLiteral(
        "QToolButton { padding: 0 6px; } QToolButton::menu-indicator { image: none; width: 0; }"));
    row->addWidget(more);
    // The stretch takes up the spare width, which pushes the busy display and the switches to the
    // right end.
    row->addStretch(1);

    busy_ = new QWidget(this);
    auto* busyRow = new QHBoxLayout(busy_);
    busyRow->setContentsMargins(0, 0, 6, 0);
    busyRow->setSpacing(6);
    spinner_ = new BrandSpinner(14, busy_);
    busyText_ = new QLabel(busy_);
    busyText_->setObjectName(QStringLiteral("busy"));
    // The message is shown literally, so characters such as "<" in it are not taken for markup.
    busyText_->setTextFormat(Qt::PlainText);
    SheetParts::style(busyText_, SheetParts::Tone::secondary, SheetParts::Font::callout);
    busyText_->setMaximumWidth(360);
    busyRow->addWidget(spinner_);
    busyRow->addWidget(busyText_);
    row->addWidget(busy_);

    row->addWidget(toggle(Control::transfersBar, QStringLiteral("arrow.up.arrow.down.circle"),
                          tr("Transfers bar")));
    row->addWidget(
        toggle(Control::navigationPane, QStringLiteral("sidebar.left"), tr("Navigation pane")));
    row->addWidget(toggle(Control::dualPane, QStringLiteral("rectangle.split.2x1"),
                          tr("Dual pane (Ctrl+Alt+D)")));
    row->addWidget(toggle(Control::detailsPane, QStringLiteral("sidebar.right"),
                          tr("Details pane (Ctrl+Alt+P)")));

    // Cut and copy share one call; the flag is true for cut.
    connect(control(Control::cut), &QAbstractButton::clicked, this, [this] { state_.copy(true); });
    connect(control(Control::copy), &QAbstractButton::clicked, this,
            [this] { state_.copy(false); });
    connect(control(Control::paste), &QAbstractButton::clicked, this, [this] { state_.paste(); });
    connect(control(Control::rename), &QAbstractButton::clicked, this,
            [this] { state_.beginRename(); });
    connect(control(Control::trash), &QAbstractButton::clicked, this,
            [this] { state_.trashSelection(); });
    connect(control(Control::refresh), &QAbstractButton::clicked, this,
            [this] { state_.refreshAll(); });
    connect(control(Control::folderSync), &QAbstractButton::clicked, this,
            [this] { state_.startFolderSync(false); });
    // Opens the snapshots through the window's state, which the bar does not track with a switch
    // of its own.
    connect(control(Control::snapshots), &QAbstractButton::clicked, this,
            [this] { state_.setShowSnapshots(true); });
    connect(control(Control::diskUsage), &QAbstractButton::clicked, this,
            [this] { state_.showDiskUsage(); });
    connect(control(Control::compareFolders), &QAbstractButton::clicked, this,
            [this] { state_.startFolderSync(true); });
    // A click flips the setting, not the button. The setting's change signal then runs `refresh`,
    // which sets the switch, so it also follows changes made elsewhere.
    connect(control(Control::transfersBar), &QAbstractButton::clicked, this,
            [this] { settings_.setShowTransfersBar(!settings_.showTransfersBar()); });
    connect(control(Control::navigationPane), &QAbstractButton::clicked, this,
            [this] { settings_.setShowNavigationPane(!settings_.showNavigationPane()); });
    // The dual pane belongs to the tab rather than the settings. The current tab is looked up at
    // the click, so the connection stays right after a change of tab.
    connect(control(Control::dualPane), &QAbstractButton::clicked, this,
            [this] { state_.currentTab().toggleDualPane(); });
    connect(control(Control::detailsPane), &QAbstractButton::clicked, this,
            [this] { settings_.setShowDetailsPane(!settings_.showDetailsPane()); });

    // These two can change which tab and pane are current, so they go to `follow`; a plain refresh
    // would leave the connections on the old pane.
    connect(&state_, &WindowState::tabsChanged, this, &CommandBar::follow);
    connect(&state_, &WindowState::selectedTabIDChanged, this, &CommandBar::follow);
    connect(&state_, &WindowState::busyMessageChanged, this, &CommandBar::refresh);
    // The list works because these signals have the same type; one with other parameters needs a
    // connection of its own.
    for (const auto signal :
         {&AppSettings::showTransfersBarChanged, &AppSettings::showNavigationPaneChanged,
          &AppSettings::showDetailsPaneChanged, &AppSettings::iconSizeChanged,
          &AppSettings::quickAccessChanged})
        connect(&settings_, signal, this, &CommandBar::refresh);
    // Has to come last: it ends in `refresh`, which uses the controls without checking that they
    // exist.
    follow();
}

CommandBar::~CommandBar()
{
    // Drops the tab and pane connections while the members still exist; QObject would do it only
    // in its own destructor, after they are gone.
    for (const QMetaObject::Connection& connection : followed_)
        disconnect(connection);
}

QToolButton* CommandBar::menuButton(Control id, const QString& symbol, const QString& label)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    // Opening a menu leaves the keyboard focus where it was, for instance in the file list.
    button->setFocusPolicy(Qt::NoFocus);
    // A press opens the menu directly, so these buttons need no click handler.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(label);
    button->setIcon(ViewSymbols::icon(symbol, palette().color(QPalette::WindowText)));
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0 6px; }"));
    auto* menu = new QMenu(button);
    // The menu stays empty until it is about to show. The button owns it, and the id picks what
    // fills it.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, id] {
        // Rebuilt each time it opens, from the window as it is then.
        menu->clear();
        switch (id) {
        case Control::newMenu:
            NewMenuItems::addTo(menu, state_);
            break;
        case Control::sort:
            SortMenuItems::addTo(menu, pane());
            break;
        case Control::view:
            ViewMenuItems::addTo(menu, state_);
            break;
        case Control::more:
            fillMoreMenu(menu);
            break;
        default:
            break;
        }
    });
    button->setMenu(menu);
    controls_.insert(id, button);
    return button;
}

// Makes and registers a button without giving it an action; the constructor connects it later by
// its id.
QAbstractButton* CommandBar::icon(Control id, const QString& symbol, const QString& help)
{
    auto* button = new HoverButton(symbol, barSymbolSize / 0.62, this);
    button->setFixedSize(barButtonWidth, barButtonHeight);
    button->setToolTip(help);
    controls_.insert(id, button);
    return button;
}

// Like `icon`, but the button is a BarSwitch. The switches that `refresh` sets must come from
// here, because it casts them without a check.
QAbstractButton* CommandBar::toggle(Control id, const QString& symbol, const QString& help)
{
    auto* button = new BarSwitch(symbol, this);
    button->setFixedSize(barButtonWidth, barButtonHeight);
    button->setToolTip(help);
    controls_.insert(id, button);
    return button;
}

QFrame* CommandBar::separator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    line->setFixedHeight(22);
    // Side margins of 4 within the fixed width of 9 leave 1 pixel for the line itself.
    line->setContentsMargins(4, 0, 4, 0);
    line->setFixedWidth(9);
    return line;
}

QAbstractButton* CommandBar::control(Control control) const
{
    // Gives null for an id that was never registered.
    return controls_.value(control);
}

bool CommandBar::isOn(Control control) const
{
    // The checked cast yields null for a plain button as well as for a missing one, and both read
    // as off.
    const auto* button = dynamic_cast<const BarSwitch*>(controls_.value(control));
    return button && button->isOn();
}

QString CommandBar::extractLabel() const
{
    return control(Control::extract)->text();
}

QString CommandBar::extractHelp() const
{
    return control(Control::extract)->toolTip();
}

QString CommandBar::busyText() const
{
    // Asks whether the display would show if the bar did, so the answer holds even while the
    // window is hidden.
    return busy_->isVisibleTo(this) ? busyText_->text() : QString();
}

bool CommandBar::showsBusy() const
{
    return busy_->isVisibleTo(this);
}

PaneState& CommandBar::pane() const
{
    // The reference is taken without a check, so the window must have an active pane whenever the
    // bar is used.
    return *state_.activePane();
}

void CommandBar::follow()
{
    // The old connections go first. Otherwise a tab left behind would still trigger refreshes, and
    // a second call for the same pane would connect everything twice.
    for (const QMetaObject::Connection& connection : followed_)
        disconnect(connection);
    TabState& tab = state_.currentTab();
    PaneState* pane = tab.activePane().get();
    // The tab's two signals lead back here, since another pane may have become the active one. The
    // pane's signals change only what the bar shows, so a refresh is enough.
    followed_ = {
        connect(&tab, &TabState::activeSideChanged, this, &CommandBar::follow),
        connect(&tab, &TabState::isDualPaneChanged, this, &CommandBar::follow),
        connect(pane, &PaneState::selectionChanged, this, &CommandBar::refresh),
        connect(pane, &PaneState::displayedItemsChanged, this, &CommandBar::refresh),
        connect(pane, &PaneState::currentURLChanged, this, &CommandBar::refresh),
        connect(pane, &PaneState::archiveLocationChanged, this, &CommandBar::refresh),
        connect(pane, &PaneState::viewModeChanged, this, &CommandBar::refresh),
    };
    refresh();
}

// Recomputes the whole bar from the model instead of tracking what changed, so it can be called at
// any time and in any order once the controls exist.
void CommandBar::refresh()
{
    const PaneState& active = pane();
    const Situation now = Situation::of(active);
    // Inside an archive copying stays possible, while cut, paste, rename and delete are off. Paste
    // depends on the place alone and does not look at the clipboard.
    control(Control::cut)->setEnabled(now.hasSelection && !now.inArchive);
    control(Control::copy)->setEnabled(now.hasSelection);
    control(Control::paste)->setEnabled(!now.inArchive);
    control(Control::rename)->setEnabled(now.hasSelection && !now.inArchive);
    control(Control::trash)->setEnabled(now.hasSelection && !now.inArchive);
    control(Control::diskUsage)->setEnabled(!now.atRecents && !now.inArchive);

    extractGroup_->setVisible(now.extractOffered());
    QAbstractButton* extract = control(Control::extract);
    if (now.inArchive) {
        extract->setText(now.hasSelection ? tr("Extract") : tr("Extract all"));
        // Inside a folder of the archive, nothing selected: that folder's contents, loose.
        const QString inner =
            active.archiveLocation() ? active.archiveLocation()->inner : QString();
        // A selection wins over the folder, and the folder over the whole archive. With nothing
        // selected, an empty `inner` means the archive's top level and gives "everything";
        // otherwise the folder is named.
        const QString what = now.hasSelection ? tr("the selected items")
                             : inner.isEmpty()
                                 ? tr("everything")
                                 : tr("the contents of “%1”").arg(FileNames::nameOf(inner));
        //: %1 is what is extracted: the selected items, everything, or a folder's contents.
        extract->setToolTip(tr("Extract %1 next to the archive").arg(what));
    } else {
        // Set even when the group is hidden, so no wording from inside an archive is left for the
        // next time it appears.
        extract->setText(tr("Extract all"));
        extract->setToolTip(tr("Extract the selected archive here"));
    }

    // The button shows the current layout, which depends on the pane's view mode and on the icon
    // size; that is why both signals lead here.
    control(Control::view)
        ->setIcon(ViewSymbols::icon(ViewMenuItems::symbol(active, settings_.iconSize()),
                                    palette().color(QPalette::WindowText)));

    const std::optional<QString>& busy = state_.busyMessage();
    busyText_->setText(busy.value_or(QString()));
    // Visibility follows the presence of a message, not its length: an empty message still shows
    // the spinner.
    busy_->setVisible(busy.has_value());

    static_cast<BarSwitch*>(control(Control::transfersBar))->setOn(settings_.showTransfersBar());
    static_cast<BarSwitch*>(control(Control::navigationPane))
        ->setOn(settings_.showNavigationPane());
    static_cast<BarSwitch*>(control(Control::dualPane))->setOn(state_.currentTab().isDualPane());
    static_cast<BarSwitch*>(control(Control::detailsPane))->setOn(settings_.showDetailsPane());
}

// Fills the menu just after it was cleared. What is enabled is decided once, at this moment, and
// stays so while the menu is open.
void CommandBar::fillMoreMenu(QMenu* menu)
{
    PaneState& active = pane();
    const Situation now = Situation::of(active);
    const auto entry = [menu](const QString& title, bool enabled, std::function<void()> run) {
        // The menu owns the action and is the context of its handler, so clearing the menu removes
        // both.
        QAction* action = menu->addAction(title, menu, std::move(run));
        action->setEnabled(enabled);
        return action;
    };
    WindowState* state = &state_;
    entry(tr("Compress to ZIP File"), now.hasSelection,
          [state] { state->compress(ArchiveFormat::zip); });
    entry(tr("Extract Here"), now.extractOffered(), [state] { state->extract(); });
    entry(tr("Batch Rename…"), now.hasSelection, [state] { state->startBatchRename(); });
    entry(tr("Check File Fingerprints…"), now.hasSelection, [state] { state->startChecksum(); });
    entry(tr("Create Shortcut"), now.hasSelection, [state] { state->createSymlink(); });
    menu->addSeparator();
    // With two items selected this holds their two paths; with none, the current folder's path.
    // The list is fixed as the menu opens, and the entry below copies it because the handler runs
    // after this method has returned.
    const QStringList paths =
        now.hasSelection ? active.selectedURLs() : QStringList{active.currentURL()};
    entry(tr("Copy as Path"), true, [paths] { FileOps::copyPaths(paths); });
    entry(tr("Open in Terminal"), true, [state] { state->openInTerminal(); });
    entry(tr("Show in File Manager"), true, [state] { state->revealInFinder(); });
    // The path is cleaned before the lookup, so "/data/work/" matches a stored "/data/work". The
    // result chooses the title only; both titles run the same toggle.
    const bool pinned = settings_.quickAccess().contains(QDir::cleanPath(active.currentURL()));
    entry(pinned ? tr("Unpin from Quick Access") : tr("Pin to Quick Access"), true,
          [state] { state->togglePin(); });
    menu->addSeparator();
    entry(tr("Select All"), true, [state] { state->selectAll(); });
    entry(tr("Select None"), true, [state] { state->selectNone(); });
    entry(tr("Invert Selection"), true, [state] { state->invertSelection(); });
}
